#include "document/uPropertySheetHost.h"
#include "document/DocumentTestSupport.h"
#include "common/ServiceFakes.h"
#include "common/uAltLetters.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "document/uDocumentServices.h"
#include "document/uEditorKeys.h"
#include "document/uMarkupInserts.h"
#include "support/RefusedAllocation.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <functional>
#include <map>
#include <new>

using namespace tabrix;
using namespace tabrix::test;

namespace {

using A = TEditorKeyAction;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;

TEST(EditorKeyTableTest, FirstMatchingRowWinsAndSaysWhetherTheViewSeesTheKey) {
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    A action;
    bool consumed;
  } cases[] = {
      {"Shift+Enter", Qt::Key_Return, kShift, A::LineBreak, true},
      {"Shift+keypad Enter", Qt::Key_Enter, kShift | Qt::KeypadModifier, A::LineBreak, true},
      {"Shift+Ctrl+Enter: Shift first", Qt::Key_Return, kShift | kCtrl, A::LineBreak, true},
      {"Shift+Alt+Enter: Shift first", Qt::Key_Return, kShift | kAlt, A::LineBreak, true},
      {"Ctrl+Space", Qt::Key_Space, kCtrl, A::NonBreakingSpace, true},
      {"Ctrl+Shift+Space", Qt::Key_Space, kCtrl | kShift, A::NonBreakingSpace, true},
      {"Alt+Enter", Qt::Key_Return, kAlt, A::Paragraph, true},
      {"Ctrl+Alt+Enter: Alt before Ctrl", Qt::Key_Return, kCtrl | kAlt, A::Paragraph, true},
      {"F9", Qt::Key_F9, {}, A::Preview, true},
      {"Ctrl+F9", Qt::Key_F9, kCtrl, A::Preview, true},
      {"F1", Qt::Key_F1, {}, A::Help, false},
      {"Shift+F3", Qt::Key_F3, kShift, A::FindNext, false},
      {"Ctrl+Enter", Qt::Key_Return, kCtrl, A::FocusPropertySheet, false},
      {"Alt+0", Qt::Key_0, kAlt, A::InsertClipboardSlot, true},
      {"Alt+9", Qt::Key_9, kAlt, A::InsertClipboardSlot, true},
      {"Shift+Alt+3", Qt::Key_3, kShift | kAlt, A::StoreClipboardSlot, true},
      {"Ctrl+Alt+3: not exactly Alt", Qt::Key_3, kCtrl | kAlt, A::None, false},
      {"3 alone", Qt::Key_3, {}, A::None, false},
      {"Enter alone", Qt::Key_Return, {}, A::None, false},
      {"Space alone", Qt::Key_Space, kShift, A::None, false},
  };
  for (const auto& c : cases) {
    const TEditorKey key = EditorKeyDown(c.key, c.modifiers);
    EXPECT_EQ(key.Action, c.action) << c.name;
    EXPECT_EQ(key.Consumed, c.consumed) << c.name;
  }
  EXPECT_EQ(EditorKeyDown(Qt::Key_7, kAlt).Digit, QLatin1Char('7'));
}

TEST(EditorKeyTableTest, SlotsAndTitles) {
  const std::map<char, int> cases{{'0', 0}, {'1', 1}, {'5', 5}, {'9', 9}, {'x', 0}};
  for (const auto& [key, slot] : cases) EXPECT_EQ(ClipboardSlotOfKey(QLatin1Char(key)), slot) << key;
  EXPECT_EQ(ClipboardSlotTitle(QStringLiteral("first\r\nsecond")), QStringLiteral("first"));
  EXPECT_EQ(ClipboardSlotTitle(QStringLiteral("only")), QStringLiteral("only"));
}

// A ring of ten ring and a record of what the window asked its neighbours.
class FakeNeighbours final : public TNoDocumentNeighbours, public IClipboardRing {
 public:
  bool SlotText(int slot, QString& text) override {
    if (!ring[slot]) return false;
    text = *ring[slot];
    return true;
  }
  void StoreSlot(int slot, const QString& title, const QString& text) override {
    titles[slot] = title;
    ring[slot] = text;
  }
  IClipboardRing* ClipboardRing() override { return withRing ? this : nullptr; }
  bool HasPreviewPanel() override { return true; }
  void RefreshPreview(TfrmDoc&) override { calls << QStringLiteral("RefreshPreview"); }
  void FindNext(TfrmDoc&, int from) override { calls << QStringLiteral("FindNext %1").arg(from); }

  std::optional<QString> ring[10];
  QString titles[10];
  bool withRing = true;
  QStringList calls;
};

class EditorKeysTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallDocumentNeighbours(&neighbours_);
  }
  void TearDown() override {
    InstallDocumentNeighbours(nullptr);
    DocumentTest::TearDown();
  }
  TfrmDoc* DocWith(const QString& text, int start, int length) {
    TfrmDoc* doc = CreateDocumentWindow();
    EXPECT_TRUE(doc && doc->Setup());
    doc->SetText(text);
    doc->SelectRange(start, length);
    doc->rtfDoc()->setFocus();
    return doc;
  }
  static void Press(TfrmDoc* doc, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(doc->rtfDoc(), &press);
    QApplication::sendEvent(doc->rtfDoc(), &release);
    QCoreApplication::processEvents();
  }
  FakeNeighbours neighbours_;
};

TEST_F(EditorKeysTest, ConsumedKeysChangeTheTextOnceAndTheViewAddsNothing) {
  TabrixOptions().SetParaContainer(false);
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int start, length;
    const char* result;
  } cases[] = {
      {"Shift+Enter", Qt::Key_Return, kShift, 1, 0, "a<BR>bc"},
      {"Shift+Ctrl+Enter", Qt::Key_Return, kShift | kCtrl, 1, 0, "a<BR>bc"},
      {"Ctrl+Space over a selection", Qt::Key_Space, kCtrl, 1, 1, "a&nbsp;bc"},
      {"Ctrl+Shift+Space", Qt::Key_Space, kCtrl | kShift, 3, 0, "abc&nbsp;"},
      {"Alt+Enter", Qt::Key_Return, kAlt, 1, 0, "a<P>bc"},
  };
  for (const auto& c : cases) {
    TfrmDoc* doc = DocWith(QStringLiteral("abc"), c.start, c.length);
    Press(doc, c.key, c.modifiers);
    EXPECT_EQ(doc->Text(), QString::fromLatin1(c.result)) << c.name;
    doc->CloseDocument();
  }
  TfrmDoc* doc = DocWith(QStringLiteral("abc"), 1, 0);
  Press(doc, Qt::Key_Space, kCtrl);
  EXPECT_EQ(doc->GetSelStart(), 7) << "the caret stands after the entity";
  doc->CloseDocument();

  // Inside a tag Ctrl+Space asks for completion instead of writing a space.
  doc = DocWith(QStringLiteral("<IMG "), 5, 0);
  Press(doc, Qt::Key_Space, kCtrl);
  EXPECT_EQ(doc->Text(), QStringLiteral("<IMG "));
}

// Alt with a letter, a digit or a sign no control takes types nothing, in
// the page or in a dialog's box; the character alone, and AltGr's
// characters, are still typed, and Alt with a digit in the page still
// reaches the clipboard slots.
TEST_F(EditorKeysTest, AltWithACharacterTypesNothingInThePageOrABox) {
  KeepAltLettersFromTyping(QCoreApplication::instance());
  QWidget dialog;
  auto* line = new QLineEdit(&dialog);
  auto* memo = new QPlainTextEdit(&dialog);
  auto* spin = new QSpinBox(&dialog);
  spin->setRange(0, 999);
  spin->clear();
  auto* combo = new QComboBox(&dialog);
  combo->setEditable(true);
  const auto typeInto = [](QWidget* box, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
    QCoreApplication::processEvents();
  };
  const struct {
    const char* name;
    QWidget* box;
    std::function<QString()> text;
  } boxes[] = {
      {"edit line", line, [line] { return line->text(); }},
      {"text box", memo, [memo] { return memo->toPlainText(); }},
      {"spin box", spin, [spin] { return spin->cleanText(); }},
      {"drop-down", combo, [combo] { return combo->currentText(); }},
  };
  // What Alt types nowhere: a letter, Shift or not, one of another
  // alphabet, a digit, a digit's shifted sign, signs and the space.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text;
  } altKeys[] = {
      {Qt::Key_D, kAlt, u"d"},         {Qt::Key_D, kAlt | kShift, u"D"},   {Qt::Key_Eacute, kAlt, u"\u00e9"},
      {Qt::Key_7, kAlt, u"7"},         {Qt::Key_Exclam, kAlt | kShift, u"!"}, {Qt::Key_Period, kAlt, u"."},
      {Qt::Key_Greater, kAlt | kShift, u">"}, {Qt::Key_Semicolon, kAlt, u";"}, {Qt::Key_Slash, kAlt, u"/"},
      {Qt::Key_Minus, kAlt | Qt::KeypadModifier, u"-"}, {Qt::Key_Space, kAlt, u" "},
  };
  // AltGr writes its character: Qt tells it by the group switch, not Alt.
  const Qt::KeyboardModifiers altGr = Qt::GroupSwitchModifier;
  for (const auto& b : boxes) {
    typeInto(b.box, Qt::Key_1, {}, QStringLiteral("1"));
    for (const auto& k : altKeys) typeInto(b.box, k.key, k.modifiers, QString::fromUtf16(k.text));
    typeInto(b.box, Qt::Key_2, {}, QStringLiteral("2"));
    EXPECT_EQ(b.text(), QStringLiteral("12")) << b.name;
  }
  line->clear();
  typeInto(line, Qt::Key_At, altGr, QStringLiteral("@"));
  typeInto(line, Qt::Key_unknown, altGr | kShift, QStringLiteral("\u20ac"));
  EXPECT_EQ(line->text(), QStringLiteral("@\u20ac"));

  neighbours_.ring[3] = QStringLiteral("three");
  TfrmDoc* doc = DocWith(QStringLiteral("ab"), 1, 0);
  for (const auto& k : altKeys) Press(doc, k.key, k.modifiers, QString::fromUtf16(k.text));
  EXPECT_EQ(doc->Text(), QStringLiteral("ab"));
  Press(doc, Qt::Key_D, {}, QStringLiteral("d"));
  Press(doc, Qt::Key_At, altGr, QStringLiteral("@"));
  EXPECT_EQ(doc->Text(), QStringLiteral("ad@b"));
  Press(doc, Qt::Key_3, kAlt, QStringLiteral("3"));
  EXPECT_EQ(doc->Text(), QStringLiteral("ad@threeb")) << "Alt with a digit inserts its slot of the clipboard ring";
}

TEST_F(EditorKeysTest, UnconsumedKeysReachTheirNeighbours) {
  TfrmDoc* doc = DocWith(QStringLiteral("find me here"), 5, 2);
  neighbours_.calls.clear();  // the first change's preview
  Press(doc, Qt::Key_F3, {});
  Press(doc, Qt::Key_F9, kCtrl);
  EXPECT_EQ(neighbours_.calls, (QStringList{"FindNext 7", "RefreshPreview"}));
  EXPECT_EQ(doc->Text(), QStringLiteral("find me here"));

  InstallDocumentNeighbours(nullptr);
  FakeMainWindow status;
  QStringList pages;
  TScopedDialogHook<THelpHook> help(HelpHook(), [&pages](const QString& page) {
    pages << page;
    return true;
  });
  Press(doc, Qt::Key_F1, {});
  EXPECT_EQ(pages, QStringList{HelpPageForContext(0)}) << "F1 opens the contents, as Help > Contents does";
  struct : IPropertySheetHost {
    int focused = 0;
    void FocusPropertySheet() override { ++focused; }
    void SyntaxObjectChanged(int, const QString&, const QString&) override {}
    void SelectionActivated(THTMLEditSelection*) override {}
    void SelectionClosed(THTMLEditSelection*) override {}
  } sheet;
  IPropertySheetHost* before = PropertySheetHost();
  InstallPropertySheetHost(&sheet);
  Press(doc, Qt::Key_Return, kCtrl);
  InstallPropertySheetHost(before);
  EXPECT_EQ(sheet.focused, 1) << "Ctrl+Enter gives the property sheet the focus";
  EXPECT_EQ(doc->Text(), QStringLiteral("find me here"));
}

TEST_F(EditorKeysTest, ClipboardSlotsStoreAndInsertByDigit) {
  TfrmDoc* doc = DocWith(QStringLiteral("one\r\ntwo|"), 0, 8);
  Press(doc, Qt::Key_3, kShift | kAlt);
  ASSERT_TRUE(neighbours_.ring[3]);
  EXPECT_EQ(*neighbours_.ring[3], QStringLiteral("one\r\ntwo"));
  EXPECT_EQ(neighbours_.titles[3], QStringLiteral("one"));

  neighbours_.ring[0] = QStringLiteral("zero");
  doc->SetCaretPos(9);
  // A keyboard's Alt+digit carries the digit as its text; it is not typed.
  Press(doc, Qt::Key_3, kAlt, QStringLiteral("3"));
  EXPECT_EQ(doc->Text(), QStringLiteral("one\r\ntwo|one\r\ntwo"));
  doc->SetCaretPos(0);
  Press(doc, Qt::Key_0, kAlt, QStringLiteral("0"));
  Press(doc, Qt::Key_1, kAlt, QStringLiteral("1"));  // empty slot
  EXPECT_EQ(doc->Text(), QStringLiteral("zeroone\r\ntwo|one\r\ntwo"));

  neighbours_.withRing = false;
  Press(doc, Qt::Key_0, kAlt, QStringLiteral("0"));
  EXPECT_EQ(doc->Text(), QStringLiteral("zeroone\r\ntwo|one\r\ntwo")) << "no ring: Alt+digit does nothing";
}

TEST_F(EditorKeysTest, PanelsReachThroughNeighboursInstalledAfterThem) {
  // A later piece that answers only what it knows, wrapped around the panels.
  class Later final : public TForwardingDocumentNeighbours {
   public:
    using TForwardingDocumentNeighbours::TForwardingDocumentNeighbours;
    void DocumentSaved(const QString&) override {}
  } later(neighbours_);
  InstallDocumentNeighbours(&later);
  neighbours_.ring[2] = QStringLiteral("slot two");
  TfrmDoc* doc = DocWith(QStringLiteral("|"), 0, 0);
  neighbours_.calls.clear();
  Press(doc, Qt::Key_2, kAlt);
  Press(doc, Qt::Key_F3, {});
  EXPECT_EQ(doc->Text(), QStringLiteral("slot two|"));
  EXPECT_EQ(neighbours_.calls, QStringList{"FindNext 8"});
  InstallDocumentNeighbours(&neighbours_);
}

// A key typed while memory runs out, at each of its allocations in turn,
// with what follows the key in the event loop (the view's paint, the
// panels' updates): at a place, and over lines selected from the middle of
// a page to its end while the end is shown (the view then scrolls to lines
// never coloured, in the middle of the key). Where the key went in, at most
// one box says what is not up to date; where it did not, one box says so
// and the history holds nothing of it. Nothing reaches the program's
// last-resort box (an exception out of an event), and the view always shows
// what the document holds.
TEST_F(EditorKeysTest, AKeyTypedWithoutMemoryIsToldOnceAndAsFailedOnlyWhenItDidNotGoIn) {
  const QString line = QStringLiteral("<p class=a>Brown Bread and <i>butter</i></p>\r\n");
  const struct {
    const char* name;
    QString page;
    int start, length;  // the selection the key replaces
  } cases[] = {
      {"at a place", line.repeated(40), 10, 0},
      {"over the lines from the middle to the end", line.repeated(200), int(line.size()) * 100 + 3,
       int(line.size()) * 100 - 3},
  };
  const QString kRefused = QStringLiteral("There is not enough memory to change the text.");
  const QString kNotUpToDate =
      QStringLiteral("There is not enough memory to bring the colouring and the panels up to date.");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString typed = c.page.left(c.start) + u'x' + c.page.mid(c.start + c.length);
    TfrmDoc* doc = DocWith(c.page, c.start, c.length);
    ScopedMessageAnswer ok(mrOk);
    size_t told = 0;
    int escaped = 0;
    const auto untilEscaped = [&](const std::function<void()>& step) {
      try {
        step();
      } catch (const std::bad_alloc&) {
        ++escaped;
      }
    };
    const auto type = [&] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_X, {}, QStringLiteral("x"));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, {}, QStringLiteral("x"));
      untilEscaped([&] { QApplication::sendEvent(doc->rtfDoc(), &press); });
      untilEscaped([&] { QApplication::sendEvent(doc->rtfDoc(), &release); });
      untilEscaped([] { QCoreApplication::processEvents(); });
    };
    const long allocations = ForEachRefusedAllocation(
        [&] {
          doc->SetText(c.page);
          doc->DocumentServer()->UndoManager().Reset();
          doc->SelectRange(c.start, c.length);
          QCoreApplication::processEvents();
          told = ok.Asked().size();
          escaped = 0;
        },
        type,
        [&](long n) {
          SCOPED_TRACE(n);
          untilEscaped([] { QCoreApplication::processEvents(); });
          const QString text = doc->Text();
          const bool made = text == typed;
          ASSERT_TRUE(made || text == c.page) << "a part of the key went in";
          QStringList boxes;
          for (size_t i = told; i < ok.Asked().size(); ++i) boxes << ok.Asked()[i].text;
          EXPECT_EQ(escaped, 0) << "memory that ran out reached the last-resort box";
          if (made) {
            // At most that the window is not up to date.
            EXPECT_TRUE(boxes.isEmpty() || boxes == QStringList{kNotUpToDate}) << boxes.join(u'|').toStdString();
            EXPECT_EQ(doc->UndoCount(), 1);
          } else {
            EXPECT_EQ(boxes, QStringList{kRefused});
            EXPECT_EQ(doc->UndoCount(), 0);
          }
          EXPECT_TRUE(doc->rtfDoc()->ShowDocumentAgain());
          EXPECT_TRUE(doc->rtfDoc()->text() == text) << "the view differs from the document";
        });
    EXPECT_GT(allocations, 0);
    doc->close();
  }
}

// Keys whose change makes QScintilla lay out and scroll again in the middle
// of it (lines removed at the page's end, the scroll bar's range shrinking):
// it asks for colours while it holds only a part of the change, and nothing
// is coloured by a text the view does not hold. The view and the document
// stay one.
TEST_F(EditorKeysTest, KeysThatRemoveLinesAtThePagesEndKeepTheViewAndTheDocumentOne) {
  const QString line = QStringLiteral("<p class=a>Brown Bread and <i>butter</i></p>\r\n");
  const QString page = QStringLiteral("<HTML><BODY>\r\n") + line.repeated(60) + QStringLiteral("</BODY></HTML>\r\n");
  const struct {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;  // after a typed at the end
    QString end;                                                     // what the page then ends with
  } cases[] = {
      {"a line up selected, then b", {{Qt::Key_Up, kShift}, {Qt::Key_B, {}}}, QStringLiteral("</p>\r\n<b")},
      {"three lines up selected, then b",
       {{Qt::Key_Up, kShift}, {Qt::Key_Up, kShift}, {Qt::Key_Up, kShift}, {Qt::Key_B, {}}},
       QStringLiteral("</p>\r\n<b")},
      {"a line up selected, then Backspace", {{Qt::Key_Up, kShift}, {Qt::Key_Backspace, {}}},
       QStringLiteral("</p>\r\n<")},
      {"to the top selected, then b", {{Qt::Key_Home, kShift | kCtrl}, {Qt::Key_B, {}}}, QStringLiteral("b")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmDoc* doc = DocWith(page, 0, 0);
    doc->show();
    QCoreApplication::processEvents();
    Press(doc, Qt::Key_End, kCtrl);
    Press(doc, Qt::Key_A, {}, QStringLiteral("a"));
    for (const auto& [key, modifiers] : c.keys)
      Press(doc, key, modifiers, key == Qt::Key_B ? QStringLiteral("b") : QString());
    EXPECT_TRUE(doc->Text().endsWith(c.end)) << doc->Text().right(20).toStdString();
    EXPECT_TRUE(doc->rtfDoc()->text() == doc->Text()) << "the view differs from the document";
    doc->close();
  }
}

TEST_F(EditorKeysTest, BackspaceMarksTheDocumentChanged) {
  TfrmDoc* doc = DocWith(QString(), 0, 0);
  ASSERT_FALSE(doc->Dirty());
  Press(doc, Qt::Key_Backspace, {});
  EXPECT_TRUE(doc->Dirty()) << "even though nothing was deleted";
}

// A long wrapped page in a document window: Ctrl+End and Up move at once
// and leave the rows out of view to the idle wrapping.
TEST_F(EditorKeysTest, UpAfterTheWrappedJumpToTheEndLeavesTheRestToIdleWrapping) {
  using Sci = QsciScintillaBase;
  QString text;
  for (int i = 0; i < 3000; ++i)
    text += QStringLiteral("<P>a paragraph long enough to need two or more rows in a document window, number %1, "
                           "and some more words to make sure of it in a wide one</P>\r\n")
                .arg(i);
  text += QStringLiteral("<P>the last paragraph, long enough to need two or more rows in a document window too</P>");
  TfrmDoc* doc = DocWith(text, 0, 0);
  THTMLEditView& view = *doc->rtfDoc();
  view.SetWordWrap(true);
  view.grab();
  Press(doc, Qt::Key_End, kCtrl);
  ASSERT_EQ(doc->GetSelStart(), doc->DocLength());
  Press(doc, Qt::Key_Up, {});
  const long lastLine = view.SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
  // A row up: within the last two lines.
  EXPECT_LT(doc->GetSelStart(), doc->DocLength());
  EXPECT_GT(doc->GetSelStart(), static_cast<int>(text.lastIndexOf(QStringLiteral("<P>a paragraph"))));
  EXPECT_TRUE(view.IdleWorkPending());
  view.grab();
  EXPECT_LT(view.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, lastLine), 2 * lastLine) << "a key wrapped the rows out of view";
  doc->CloseDocument();
}

class MacroClickTest : public DocumentTest {
 protected:
  void TearDown() override {
    QFile::remove(MacrosFileName());
    DocumentTest::TearDown();
  }
};

TEST_F(MacroClickTest, MacroWrapsTheSelectionAndLeavesTheCaretAfterIt) {
  {
    QFile file(MacrosFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Blocks\r\n}{Quote}}{{<BLOCKQUOTE>\x1e{{}}\x1e</BLOCKQUOTE>\r\n}{Rule}}{{<HR>\r\n");
  }
  TfrmDoc* doc = CreateDocumentWindow();
  doc->SetText(QStringLiteral("a word."));
  doc->SelectRange(2, 4);
  doc->MacroMenuClick(QStringLiteral("Quote"));
  const QString quoted = QStringLiteral("a <BLOCKQUOTE>\r\nword\r\n</BLOCKQUOTE>.");
  EXPECT_EQ(doc->Text(), quoted);
  EXPECT_EQ(doc->GetSelStart(), quoted.size() - 1);
  EXPECT_EQ(doc->GetSelLength(), 0);
  doc->MacroMenuClick(QStringLiteral("Rule"));
  EXPECT_EQ(doc->Text(), QStringLiteral("a <BLOCKQUOTE>\r\nword\r\n</BLOCKQUOTE><HR>."));
  doc->MacroMenuClick(QStringLiteral("Gone"));
  QFile::remove(MacrosFileName());
  doc->MacroMenuClick(QStringLiteral("Rule"));
  EXPECT_EQ(doc->Text(), QStringLiteral("a <BLOCKQUOTE>\r\nword\r\n</BLOCKQUOTE><HR>."));
}

}  // namespace
