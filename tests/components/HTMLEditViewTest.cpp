/*
 * Drives THTMLEditView, a QScintilla editor, together with the HTMLTextDocument it shows, and
 * checks that text, positions and undo history agree whichever side a change comes from. Document
 * positions count UTF-16 units while Scintilla counts UTF-8 bytes, so many texts mix in umlauts
 * and emoji to expose a wrong conversion. The fixture attaches one document to one shown view; a
 * test then sends keys or edits the document and compares the two. Wrapping tests compare with a
 * second view that was wrapped completely beforehand. The drag and out-of-memory tests start
 * themselves again in another process, because they need an X server or a limit on address space.
 */
#include "components/uHTMLEditAccessible.h"
#include "components/uHTMLEditCompletion.h"
#include "components/uHTMLEditLexer.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"
#include "support/AddressSpace.h"
#include "support/ChildRun.h"
#include "support/RunUnderX.h"
#include "support/FixtureCheck.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciprinter.h>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <vector>

namespace tabrix {
namespace {

// Counts the pixels of a colour in a picture of the view.
int CountPixels(const QImage& image, QRgb color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    // The mask drops the alpha byte, so pixels are compared by red, green and blue alone. The
    // match is exact: the blended pixels at the edges of smoothed letters do not count, which is
    // why callers test letter colours against a low threshold and not an exact number.
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
  }
  return n;
}

// A page in a view of its own, wrapped all at once: Scintilla's own
// Ctrl+End wraps every line before it scrolls. Its idle work is done before
// the view under test is given the page.
struct TWrappedAllAtOnce {
  // The first grab() makes the view lay itself out at its final size, so the wrapping width is
  // known before SCI_DOCUMENTEND is sent. The message goes straight to Scintilla, past the view's
  // own key handling, which is what makes this view usable as a reference for that handling.
  TWrappedAllAtOnce(HTMLSyntaxManager* syntax, QSize size, const QString& text) {
    document.SetSyntaxManager(syntax);
    document.SetText(text);
    view.resize(size);
    view.SetWordWrap(true);
    view.SetDocument(&document);
    view.show();
    view.grab();
    view.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    view.grab();
    // The cap keeps a view whose idle work never ends from hanging the run. Reaching it reports
    // nothing here, so a test that depends on finished wrapping has to assert that itself.
    for (int turn = 0; turn < 100000 && view.IdleWorkPending(); ++turn) QApplication::processEvents();
  }
  // Declared before the view, so it is destroyed after it: the view was given a pointer to this
  // document.
  HTMLTextDocument document;
  THTMLEditView view;
};

class HTMLEditViewTest : public ::testing::Test {
 protected:
  // The syntax manager is in place before the view gets the document, so colouring, completion and
  // tips have their tag data from the start. The closing turn of the event loop lets the show and
  // focus events through before a test sends its first key.
  void SetUp() override {
    syntax_.Load(test::FixturePath(QStringLiteral("editview/test.stx")));
    document_.SetSyntaxManager(&syntax_);
    view_ = std::make_unique<THTMLEditView>();
    view_->SetDocument(&document_);
    view_->resize(640, 400);
    view_->show();
    view_->setFocus();
    QApplication::processEvents();
  }

  void LoadPage() {
    // The document is already attached, so the load reaches the view without another SetDocument.
    // A fixture that could not be read shows up later, as failures in At.
    document_.LoadFromFile(test::FixturePath(QStringLiteral("editview/page.html")));
    view_->ResetView();
  }

  // Where text first occurs in the document, plus offset.
  int At(const QString& text, int offset = 0) const {
    // The index counts UTF-16 units, so an emoji in front of the text adds 2. Only the first
    // occurrence is found, hence longer search texts such as "</DIV> outer" where the short one
    // would be ambiguous. A miss is recorded as a failure but does not stop the test; the result
    // is then -1 plus offset.
    const int pos = static_cast<int>(document_.Text().indexOf(text));
    EXPECT_GE(pos, 0) << text.toStdString();
    return pos + offset;
  }

  // sendEvent delivers the key before it returns, so callers can check the outcome on the next
  // line. The character to insert travels in `text`; keys that only move or delete leave it empty.
  void Press(int key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(view_.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(view_.get(), &release);
  }

  void Type(const QString& text) {
    // The key code is coarse: letters come as Key_A and everything else, digits and "<" included,
    // as Key_Space. What gets inserted is the text of the event. The loop goes by UTF-16 unit, so
    // an emoji would be torn into two keys and must not be passed here.
    for (const QChar c : text) Press(c.isLetter() ? Qt::Key_A : Qt::Key_Space, QString(c));
  }

  HTMLSyntaxManager syntax_;
  HTMLTextDocument document_;
  // Last of the three members, so it is destroyed first, while the document and the syntax manager
  // it works with still exist.
  std::unique_ptr<THTMLEditView> view_;
};

TEST_F(HTMLEditViewTest, TypingMirrorsIntoTheServerWithNonAsciiText) {
  Type(QStringLiteral("Grüße €"));
  Press(Qt::Key_Return, QStringLiteral("\r"));
  // Characters beyond the first plane come through the input method.
  QInputMethodEvent compose;
  compose.setCommitString(QStringLiteral("😀"));
  QApplication::sendEvent(view_.get(), &compose);
  Type(QStringLiteral("x"));
  EXPECT_EQ(document_.Text(), QStringLiteral("Grüße €\r\n😀x"));
  EXPECT_EQ(view_->text(), document_.Text());
  // The caret is behind 12 UTF-16 units: 7 for the first line's text, 2 for the line end, 2 for
  // the emoji and 1 for the x. In Scintilla's bytes the same place is 18, so an unconverted
  // position would fail here.
  EXPECT_EQ(view_->SelectionEnd(), document_.Length());

  // Backspace removes the whole character on both sides.
  Press(Qt::Key_Left);
  // One key has to take two units from the document and four bytes from the view. Removing half of
  // the pair would leave text that is no valid character on either side.
  Press(Qt::Key_Backspace);
  EXPECT_EQ(document_.Text(), QStringLiteral("Grüße €\r\nx"));
  EXPECT_EQ(view_->text(), document_.Text());
}

// A NUL in a page is one more character: the view holds the whole text
// past it, so its positions stay the server's.
TEST_F(HTMLEditViewTest, AWholeTextWithANulReachesTheViewWhole) {
  const QString text = QStringLiteral("<P>a") + QChar(0) + QStringLiteral("b</P>\r\nzwei");
  document_.SetText(text);
  // The whole text is ASCII, so Scintilla's length in bytes must equal the 16 characters. Passing
  // it on as a NUL-terminated string would stop at 4.
  EXPECT_EQ(view_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH), text.size());
  // A view given a document that already holds the text, as an open does.
  THTMLEditView fresh;
  fresh.SetDocument(&document_);
  EXPECT_EQ(fresh.SendScintilla(QsciScintillaBase::SCI_GETLENGTH), text.size());
  EXPECT_EQ(fresh.SelectionEnd(), 0);
  fresh.SetDocument(nullptr);
}

TEST_F(HTMLEditViewTest, ServerEditsMirrorIntoTheView) {
  document_.SetText(QStringLiteral("<P>Straße</P>\r\nzwei"));
  EXPECT_EQ(view_->text(), document_.Text());
  document_.InsertText(QStringLiteral("€ "), 3);
  // Offsets refer to the text as the edit before left it: after "€ " went in at 3, the "ße" to be
  // replaced is at 9 and 10. In the view's bytes it starts at 11, because "€" takes three bytes.
  document_.ReplaceText(9, 2, QStringLiteral("ß😀"));
  document_.ReplaceText(0, 3, QString());
  EXPECT_EQ(document_.Text(), QStringLiteral("€ Straß😀</P>\r\nzwei"));
  EXPECT_EQ(view_->text(), document_.Text());

  // Positions after the non-ASCII characters still name the same characters.
  view_->SetSelection(At(QStringLiteral("</P>")), At(QStringLiteral("zwei"), 1));
  EXPECT_EQ(view_->selectedText(), QStringLiteral("</P>\r\nz"));
  EXPECT_EQ(view_->SelectionStart(), At(QStringLiteral("</P>")));
  EXPECT_EQ(view_->SelectionEnd(), At(QStringLiteral("zwei"), 1));
  int column = -1, line = -1;
  view_->GetLineColumn(At(QStringLiteral("</P>")), column, line);
  EXPECT_EQ(line, 0);
  // Columns count UTF-16 units from 0: "€", the blank, "Stra" and "ß" make 7, and the emoji adds
  // 2.
  EXPECT_EQ(column, 9);
  view_->GetLineColumn(At(QStringLiteral("wei")), column, line);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 1);
}

// A page-wide change that grows the text goes into QScintilla in pieces; the
// pieces meet inside multi-byte characters' runs, and undo and redo give the
// texts back exactly on both sides.
TEST_F(HTMLEditViewTest, APageWideGrowingChangeMirrorsAndUndoesExactly) {
  QString before;
  // A unit of 12 characters, repeated to 1,080,000. It holds characters of one, two, three and
  // four bytes, so a piece boundary chosen by length alone can fall inside one.
  for (int i = 0; i < 90000; ++i) before += QStringLiteral("<b>é€😀</b>x");
  document_.SetText(before);
  QString after = before;
  after.replace(QStringLiteral("é"), QStringLiteral("&eacute;ü"));
  // The range leaves the first three characters and the last one untouched: it starts at 3 and its
  // length is the size less 4. Each "é" becomes nine characters, so a unit grows from 12 to 20 and
  // the text by 720,000.
  document_.ReplaceText(3, int(before.size()) - 4, after.mid(3, after.size() - 4), QStringLiteral("Convert"));
  ASSERT_EQ(document_.Text(), after);
  EXPECT_EQ(view_->text(), after);
  // A second step near the start: it shows that positions are still right after the large change,
  // and makes the history two steps deep, so two undos are needed to get back to the first text.
  document_.InsertText(QStringLiteral("ß"), 2);
  EXPECT_EQ(view_->text(), document_.Text());

  ASSERT_TRUE(document_.UndoManager().Undo());
  ASSERT_TRUE(document_.UndoManager().Undo());
  EXPECT_EQ(document_.Text(), before);
  EXPECT_EQ(view_->text(), before);
  ASSERT_TRUE(document_.UndoManager().Redo());
  EXPECT_EQ(document_.Text(), after);
  EXPECT_EQ(view_->text(), after);
  // With the changed text back, a unit is 20 characters long, so this selects 20 to 23, the "<b>"
  // of the second unit.
  view_->SetSelection(At(QStringLiteral("x<b>"), 1), At(QStringLiteral("x<b>"), 4));
  EXPECT_EQ(view_->selectedText(), QStringLiteral("<b>"));
}

// Calls on QScintilla itself, outside the view's own steps, reach the server too.
TEST_F(HTMLEditViewTest, ChangesMadeThroughQScintillaReachTheServer) {
  document_.SetText(QStringLiteral("äb\r\n😀c"));
  view_->insertAt(QStringLiteral("ß"), 1, 1);  // QScintilla's index counts code points
  EXPECT_EQ(document_.Text(), QStringLiteral("äb\r\n😀ßc"));
  view_->setSelection(0, 1, 1, 1);
  view_->removeSelectedText();
  EXPECT_EQ(document_.Text(), QStringLiteral("äßc"));
  EXPECT_EQ(view_->SelectionEnd(), 1);
}

// Far into a long non-ASCII text, after edits that move what lies behind
// them, positions still name the same characters on both sides.
TEST_F(HTMLEditViewTest, PositionsHoldFarIntoALongNonAsciiText) {
  QString text;
  for (int i = 0; text.size() < 200000; ++i) text += QStringLiteral("<P>é%1 ü😀</P>\r\n").arg(i);
  document_.SetText(text);
  // Looks the text up anew on every call, so the expected position follows the edits.
  // SelectionStart alone would miss an error made equally in both directions of the conversion;
  // comparing the selected text catches it.
  const auto checkAt = [&](const QString& what) {
    const int pos = At(what);
    view_->SetSelection(pos, pos + static_cast<int>(what.size()));
    EXPECT_EQ(view_->SelectionStart(), pos) << what.toStdString();
    EXPECT_EQ(view_->selectedText(), what);
  };
  checkAt(QStringLiteral("é9000 "));
  document_.InsertText(QStringLiteral("ß€"), 2);
  // Together the two edits move what follows by 2 - 29 = -27 characters but by 5 - 37 = -32 bytes.
  // Anything the view remembers about positions further on, after the first lookup, has to be
  // moved by both amounts separately.
  document_.ReplaceText(11, 30, QStringLiteral("x"));
  checkAt(QStringLiteral("é9000 "));
  checkAt(QStringLiteral("é500 "));

  // Typing far in, in overwrite mode (a removal and an insertion in one key).
  const int far = At(QStringLiteral("é7000"));
  view_->SetSelection(far, far);
  view_->SetOverwrite(true);
  Type(QStringLiteral("ä"));
  view_->SetOverwrite(false);
  // The "ä" has taken the place of the "é", so the digits stay where they were. The range is half
  // open: from three characters before the key's position to five after it.
  EXPECT_EQ(document_.GetTextRange(far - 3, far + 5), QStringLiteral("<P>ä7000"));
  QApplication::clipboard()->setText(QStringLiteral("€😀"));
  view_->PasteFromClipboard();
  EXPECT_EQ(document_.GetTextRange(far, far + 8), QStringLiteral("ä€😀7000"));
  // One character typed over and three units pasted, the emoji counting as two, put the caret at
  // far + 4.
  EXPECT_EQ(view_->SelectionEnd(), far + 4);
  EXPECT_EQ(view_->text(), document_.Text());
}

// Assistive technology reads and edits the text in server characters.
TEST_F(HTMLEditViewTest, AccessibleObjectCountsServerCharacters) {
  document_.SetText(QStringLiteral("😀ä<B>"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view_.get());
  // Fatal, because with some other accessible class the numbers below would say nothing about the
  // view's own conversion.
  ASSERT_NE(dynamic_cast<THTMLEditAccessible*>(accessible), nullptr);
  QAccessibleTextInterface* text = accessible->textInterface();
  // The emoji counts 2, the "ä" 1 and "<B>" 3. Counting code points would give 5, counting bytes
  // 9.
  EXPECT_EQ(text->characterCount(), 6);
  EXPECT_EQ(text->text(2, 4), QStringLiteral("ä<"));
  text->setSelection(0, 2, 4);
  EXPECT_EQ(view_->selectedText(), QStringLiteral("ä<"));
  EXPECT_EQ(text->cursorPosition(), 4);
  accessible->editableTextInterface()->insertText(2, QStringLiteral("ß"));
  EXPECT_EQ(document_.Text(), QStringLiteral("😀ßä<B>"));
  EXPECT_EQ(view_->text(), document_.Text());
}

TEST_F(HTMLEditViewTest, DocumentChangedIsRaisedAtOnceForEveryChange) {
  std::vector<int> at;
  QObject::connect(view_.get(), &THTMLEditView::DocumentChanged, [&](int, int changeAt, int) { at.push_back(changeAt); });
  document_.SetText(QStringLiteral("abc"));
  // No turn of the event loop lies between a change and its check, so a notice that was queued
  // instead of raised at once would leave the count behind.
  ASSERT_EQ(at.size(), 1u);
  view_->SetSelection(3, 3);
  Type(QStringLiteral("d"));
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at.back(), 3);
  view_->Undo();
  EXPECT_EQ(at.size(), 3u);
}

TEST_F(HTMLEditViewTest, UndoActsOnTheServerHistoryOneStepPerChange) {
  document_.SetText(QStringLiteral("one"));
  document_.ReplaceText(0, 3, QStringLiteral("zwei"));
  document_.InsertText(QStringLiteral(" drei"), 4);
  // Setting the whole text counts as a step too, which makes three with the replacement and the
  // insertion.
  EXPECT_EQ(document_.UndoManager().UndoCount(), 3);
  view_->Undo();
  EXPECT_EQ(view_->text(), QStringLiteral("zwei"));
  view_->Undo();
  EXPECT_EQ(view_->text(), QStringLiteral("one"));
  view_->Redo();
  EXPECT_EQ(view_->text(), QStringLiteral("zwei"));

  // Typing over a selection is one step, and Ctrl+Z undoes it.
  view_->SetSelection(0, 4);
  const int steps = document_.UndoManager().UndoCount();
  Type(QStringLiteral("ü"));
  EXPECT_EQ(document_.Text(), QStringLiteral("ü"));
  // Typing over a selection removes and inserts. Recorded apart, the two would add two steps, and
  // the first undo would leave an empty text.
  EXPECT_EQ(document_.UndoManager().UndoCount(), steps + 1);
  Press(Qt::Key_Z, QString(), Qt::ControlModifier);
  EXPECT_EQ(document_.Text(), QStringLiteral("zwei"));
  EXPECT_EQ(view_->text(), QStringLiteral("zwei"));
}

TEST_F(HTMLEditViewTest, TypedKeysMakeOneStepUntilTheCaretMoves) {
  document_.SetText(QString());
  // Drops the step that setting the empty text may have recorded, so the list below starts with
  // the first key.
  document_.UndoManager().Reset();
  Type("abc");
  Press(Qt::Key_Backspace);
  Press(Qt::Key_Backspace);
  Type("xy");
  Press(Qt::Key_Left);
  Type("z");
  document_.InsertText("!", 0);  // a change from elsewhere
  view_->SetSelection(document_.Length(), document_.Length());
  Type("q");
  Type("r");
  EXPECT_EQ(document_.Text(), "!axzyqr");
  const THTMLUndoManager& undo = document_.UndoManager();
  QStringList steps;
  for (int i = 0; i < undo.UndoCount(); ++i) steps << undo.UndoAction(i)->Description();
  // In order these are "abc", both Backspaces, "xy", "z", the "!" inserted through the document,
  // and "qr". The inserted "!" carries the description "Typing" as well, so the names do not show
  // where one step ends and the next begins; the undo loop below does.
  EXPECT_EQ(steps, (QStringList{"Typing", "Delete", "Typing", "Typing", "Typing", "Typing"}));
  // Each undo takes back one whole group: "qr", then "!", then "z", which the Left key had cut off
  // from "xy", then "xy", then both Backspaces at once, then "abc".
  for (const char* text : {"!axzy", "axzy", "axy", "a", "abc", ""}) {
    view_->Undo();
    EXPECT_EQ(document_.Text(), text);
  }
  EXPECT_EQ(view_->text(), document_.Text());
}

TEST_F(HTMLEditViewTest, KeysWithoutADocumentLeaveTheDocumentAlone) {
  document_.SetText("kept");
  view_->SetSelection(4, 4);
  Type("a");
  view_->SetDocument(nullptr);
  // These keys reach a view with no document behind it. Whatever they do there is gone once
  // SetDocument below fills the view from the document again.
  Type("bc");
  Press(Qt::Key_Backspace);
  EXPECT_EQ(document_.Text(), "kepta");
  view_->SetDocument(&document_);
  EXPECT_EQ(view_->text(), "kepta");
  view_->SetSelection(5, 5);
  Type("d");
  EXPECT_EQ(document_.Text(), "keptad");
  view_->Undo();
  EXPECT_EQ(document_.Text(), "kepta") << "the step from before the document went is not continued";
}

TEST_F(HTMLEditViewTest, FixturePageComesOutInItsHighlightClasses) {
  LoadPage();
  view_->SetHighlightStyle(hsSyntax);
  const struct {
    QString text;
    int offset;
    int cls;
  } cases[] = {
      {"<HTML>", 0, hcOperator},          {"<HTML>", 1, hcTag},
      {"<HTML>", 5, hcOperator},          {"BGCOLOR", 0, hcAttribute},
      {"\"#FFFFFF\"", 1, hcColor},   {"<!-- a", 5, hcComment},
      {"HREF", 0, hcAttribute},           {"\"page.html\"", 2, hcURL},
      {"=top", 0, hcOperator},            {"top>", 0, hcString},
      {">Link", 1, hcText},               {"</A>", 1, hcOperator},
      {"10 ALIGN", 0, hcInteger},         {"=LEFT", 1, hcEnumerated},
      {"é", 0, hcText},                   {"<B>", 0, hcOperator},
      {"<B>", 1, hcTag},                  {"üß", 1, hcText},
      {"</B>", 2, hcTag},                 {"& more", 0, hcText},
  };
  for (const auto& c : cases) {
    // The offset picks a character within the text found: "</A>" at 1 is the slash and counts as
    // an operator, while "</B>" at 2 is the tag's name.
    EXPECT_EQ(view_->StyleAt(At(c.text, c.offset)), c.cls) << c.text.toStdString() << " +" << c.offset;
  }

  view_->SetHighlightStyle(hsNone);
  // Switching the style off has to reach characters that were already coloured: both of these had
  // a class of their own a moment ago.
  EXPECT_EQ(view_->StyleAt(At(QStringLiteral("BGCOLOR"))), hcPlain);
  EXPECT_EQ(view_->StyleAt(At(QStringLiteral("<!--"))), hcPlain);
}

TEST_F(HTMLEditViewTest, TagHighlightingUsesEachTagsColours) {
  LoadPage();
  view_->SetTagColors(QStringLiteral("B"), QColor(0xFF, 0, 0), QColor(0xFF, 0xFF, 0xFF));
  view_->SetTagColors(QStringLiteral("div"), QColor(0, 0x80, 0), QColor(0xFF, 0xFF, 0xE0));
  // The same pair of colours as for B on purpose, to see the two tags share one of Scintilla's
  // limited styles.
  view_->SetTagColors(QStringLiteral("A"), QColor(0xFF, 0, 0), QColor(0xFF, 0xFF, 0xFF));
  view_->SetHighlightStyle(hsTag);
  const int bold = view_->StyleAt(At(QStringLiteral("<B>")));
  EXPECT_GE(bold, THTMLEditLexer::FirstTagStyle);
  // Offset 3 is the closing bracket, and in the A tag below offset 5 lies within HREF: in this
  // mode one style runs over the whole tag, brackets and attributes included.
  EXPECT_EQ(view_->StyleAt(At(QStringLiteral("</B>"), 3)), bold);
  // A tag with the same colours shares the style; one with others does not.
  EXPECT_EQ(view_->StyleAt(At(QStringLiteral("<A HREF"), 5)), bold);
  EXPECT_NE(view_->StyleAt(At(QStringLiteral("<DIV>"))), bold);
  EXPECT_EQ(view_->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, bold), 0x0000FF);  // BGR
  EXPECT_EQ(view_->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, bold), 0xFFFFFF);
  // Tags without colours of their own keep the tag class; text stays text.
  EXPECT_EQ(view_->StyleAt(At(QStringLiteral("<IMG"))), hcTag);
  EXPECT_EQ(view_->StyleAt(At(QStringLiteral("Link"))), hcText);
}

// A jump to the end of a long page leaves what it passed uncoloured until
// it is shown.
TEST_F(HTMLEditViewTest, TextPassedByAJumpIsColouredWhenShown) {
  // Four times LazyTail of filler puts both the start and the middle far from the end that the
  // jump shows.
  QString text = QStringLiteral("<B>first</B>\r\n");
  while (text.size() < 4 * THTMLEditLexer::LazyTail) text += QStringLiteral("<P ALIGN=LEFT>ä paragraph of text</P>\r\n");
  text += QStringLiteral("<B>last</B>");
  document_.SetText(text);
  const auto shownStyleAt = [&](int pos) {
    view_->SetSelection(pos, pos);
    view_->ScrollCaretIntoView();
    view_->grab();
    // Reads the style Scintilla holds at this moment. StyleAt might colour the text in order to
    // answer, and then the placeholder left by the jump could not be seen.
    return view_->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, view_->ByteFromChar(pos));
  };
  const int first = At(QStringLiteral("B>first"));
  const int middle = document_.Length() / 2;
  // The order counts: the end is shown first, and the start is read before anything shows it.
  // Length - 2 is the B of the closing tag. For the middle the character is not known, so the
  // check is just that the placeholder is gone.
  EXPECT_EQ(shownStyleAt(document_.Length() - 2), hcTag);
  EXPECT_EQ(view_->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, view_->ByteFromChar(first)),
            THTMLEditLexer::PlaceholderStyle);
  EXPECT_EQ(shownStyleAt(first), hcTag);
  EXPECT_NE(shownStyleAt(middle), THTMLEditLexer::PlaceholderStyle);
}

// The lines a jump passes get their fold levels from the walk over tags
// alone, the same levels colouring them in order gives.
TEST_F(HTMLEditViewTest, AJumpToTheEndFoldsThePassedLinesAsColouringInOrderDoes) {
  // Fold levels are wanted here, so block folding is turned on before the text arrives.
  view_->SetCollapseBlockEnable(true);
  QString text;
  while (text.size() < 4 * THTMLEditLexer::LazyTail)
    text += QStringLiteral("<DIV CLASS=\"a\">\r\n<P>ä 😀 and some more plain text</P><BR/>\r\n<DIV><B>x</B></DIV></DIV>\r\n");
  text += QStringLiteral("end");
  document_.SetText(text);
  view_->SetSelection(document_.Length(), document_.Length());
  view_->ScrollCaretIntoView();
  view_->grab();
  const long base = QsciScintillaBase::SC_FOLDLEVELBASE;
  const long header = QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
  // The levels of the three lines in one repeat. The first opens a DIV and is a header; the second
  // opens nothing that stays open; the third starts one deep, opens and closes an inner DIV and
  // closes the outer one, so it is no header and the next repeat starts at the base again.
  const long expected[] = {base | header, base + 1, base + 1};
  const long lines = view_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  // Keeps the loop from passing on a page so short that the jump would leave nothing behind.
  ASSERT_GT(lines, 300);
  for (long line = 0; line + 1 < lines; ++line)
    ASSERT_EQ(view_->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line), expected[line % 3]) << line;
  EXPECT_EQ(view_->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, lines - 1), base);
}

// A page loaded with word wrap on is wrapped where it shows at once and
// beyond that in idle time; the end is still reached and shown whole.
TEST_F(HTMLEditViewTest, WrappedPageWrapsInViewFirstAndTheRestInIdleTime) {
  view_->SetWordWrap(true);
  view_->grab();  // the view knows its wrapping width before the page comes
  QString text;
  for (int i = 0; i < 3000; ++i)
    text += QStringLiteral("<P>a paragraph long enough to need two or more rows in a narrow view, number %1</P>\r\n").arg(i);
  document_.SetText(text);
  view_->ResetView();
  view_->grab();
  // Rows above the last line: one a line until the lines above it are wrapped.
  const long lastLine = view_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 2;
  // The 3000 paragraphs and the empty line after them make 3001 lines, so lastLine is 2999, the
  // last paragraph. Unwrapped, 2999 rows lie above it; with two rows or more for each line it is
  // at least 5998, and that is how progress of the wrapping is read.
  const auto rowsAboveLast = [&] { return view_->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, lastLine); };
  EXPECT_GE(view_->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, 1), 2);
  EXPECT_LT(rowsAboveLast(), 2 * lastLine);

  for (int turn = 0; turn < 1000 && rowsAboveLast() < 2 * lastLine; ++turn) QApplication::processEvents();
  EXPECT_GE(rowsAboveLast(), 2 * lastLine);

  Press(Qt::Key_End, QString(), Qt::ControlModifier);
  view_->grab();
  EXPECT_EQ(view_->SelectionEnd(), document_.Length());
  const long firstShown = view_->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
  const long shownLines = view_->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
  // lastLine + 1 is the empty line that holds the caret. It must lie above the lower edge, and the
  // start of the last paragraph must not be scrolled off the top.
  EXPECT_LT(view_->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, lastLine + 1), firstShown + shownLines);
  EXPECT_GE(view_->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, lastLine), firstShown);
}

// With word wrap on, the jumps far away wrap only the lines they show and
// leave the rest to idle time; once that is done the view shows what a view
// wrapped all at once shows, the caret in view.
TEST_F(HTMLEditViewTest, WrappedJumpsShowWhatAViewWrappedAllAtOnceShows) {
  using Sci = QsciScintillaBase;
  QString text;
  for (int i = 0; i < 3000; ++i)
    text += QStringLiteral("<P>a paragraph long enough to need two or more rows in a narrow view, number %1</P>\r\n").arg(i);
  text += QStringLiteral("<P>the last paragraph, long enough to need two or more rows in a narrow view</P>");
  // Built at the size of the view under test, because where rows break depends on the width.
  TWrappedAllAtOnce wrapped(&syntax_, view_->size(), text);
  THTMLEditView& reference = wrapped.view;

  view_->SetWordWrap(true);
  view_->grab();
  const auto load = [&] {
    document_.SetText(text);
    view_->ResetView();
    view_->grab();
  };
  load();
  // No line end follows the last paragraph here, so the last line is count - 1, not count - 2 as
  // on a page that ends with one.
  const long lastLine = view_->SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
  const auto rowsAboveLast = [&](THTMLEditView& view) { return view.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, lastLine); };
  ASSERT_GE(rowsAboveLast(reference), 2 * lastLine);
  // The first line shown and how many of its rows are scrolled past.
  const auto shown = [](THTMLEditView& view) {
    const long first = view.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long line = view.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, first);
    return std::pair(line, first - view.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line));
  };
  const auto caretShown = [](THTMLEditView& view) {
    const long y = view.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, view.SendScintilla(Sci::SCI_GETCURRENTPOS));
    // The caret's row has to fit completely: its top not above the viewport, its top plus the row
    // height not below it.
    return y >= 0 && y + view.SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL) <= view.viewport()->height();
  };
  const auto finishIdleWork = [&] {
    for (int turn = 0; turn < 100000 && view_->IdleWorkPending(); ++turn) QApplication::processEvents();
    EXPECT_FALSE(view_->IdleWorkPending());
    view_->grab();
  };

  // The key and one turn of the event loop, which paints the end.
  Press(Qt::Key_End, QString(), Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(view_->SelectionEnd(), document_.Length());
  EXPECT_TRUE(caretShown(*view_));
  EXPECT_LT(rowsAboveLast(*view_), 2 * lastLine) << "the jump wrapped lines it does not show";
  finishIdleWork();
  // Once the idle work is done, the same width must have given the same rows, and the scroll
  // position, taken while most lines were unwrapped, must have been carried along to the same
  // place.
  EXPECT_EQ(rowsAboveLast(*view_), rowsAboveLast(reference));
  EXPECT_EQ(shown(*view_), shown(reference));
  EXPECT_TRUE(caretShown(*view_));

  // Ctrl+Shift+End selects to the end; Ctrl+Home goes back to the top.
  Press(Qt::Key_Home, QString(), Qt::ControlModifier);
  view_->grab();
  EXPECT_EQ(shown(*view_), std::pair(0L, 0L));
  Press(Qt::Key_End, QString(), Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(view_->SelectionStart(), 0);
  EXPECT_EQ(view_->SelectionEnd(), document_.Length());
  Press(Qt::Key_Home, QString(), Qt::ControlModifier);
  EXPECT_EQ(view_->SelectionEnd(), 0);

  // A jump to a line far down, as a search hit or Go to line makes it, on a
  // page wrapped again from the top.
  load();
  const int target = At(QStringLiteral("number 2000<"));
  view_->SetSelection(target, target);
  view_->ScrollCaretIntoView();
  view_->grab();
  EXPECT_TRUE(caretShown(*view_));
  EXPECT_LT(rowsAboveLast(*view_), 2 * lastLine) << "the jump wrapped lines it does not show";
  finishIdleWork();
  // How far a view scrolls to bring the caret in depends on where it stands, so the reference is
  // sent to the top first, where the reloaded view also starts.
  reference.SendScintilla(Sci::SCI_DOCUMENTSTART);
  reference.SetSelection(target, target);
  reference.ScrollCaretIntoView();
  reference.grab();
  EXPECT_EQ(shown(*view_), shown(reference));
  EXPECT_TRUE(caretShown(*view_));
}

// While QScintilla still wraps in idle time, each caret key lands where it
// lands in a view wrapped all at once, and leaves the lines out of view to
// the idle wrapping.
TEST_F(HTMLEditViewTest, CaretKeysWhileWrappingIsPendingLandAsInAViewWrappedAllAtOnce) {
  using Sci = QsciScintillaBase;
  QString text;
  for (int i = 0; i < 3000; ++i) {
    // Short lines between the long ones make Up and Down remember a column that does not fit, and
    // the indent on the other odd lines gives Home and Ctrl+Left blanks to cross. Of the lines the
    // cases start in, 1500 has no indent and 1501 has one.
    if (i % 5 == 3)
      text += QStringLiteral("<BR/>\r\n");
    else
      text += QStringLiteral("%1<P>a paragraph, long enough (ä 😀) to need two or more rows in a narrow view: number %2 of them</P>\r\n")
                  .arg(i % 2 ? QStringLiteral("    ") : QString())
                  .arg(i);
  }
  text += QStringLiteral("<P>the last paragraph, long enough to need two or more rows in a narrow view</P>");
  TWrappedAllAtOnce wrapped(&syntax_, view_->size(), text);
  THTMLEditView& reference = wrapped.view;
  // Without this, the reference could still be wrapping and would show the same unfinished state
  // it is meant to check.
  ASSERT_FALSE(reference.IdleWorkPending());
  view_->SetWordWrap(true);
  const long lastLine = reference.SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
  const auto rowsAboveLast = [&](THTMLEditView& view) { return view.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, lastLine); };
  const auto shown = [](THTMLEditView& view) {
    const long first = view.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long line = view.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, first);
    return std::pair(line, first - view.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line));
  };
  // Sends the key alone and, unless told otherwise, paints straight after it. Leaving the paint
  // out lets several keys act on a layout that has not been drawn since the first.
  const auto press = [](THTMLEditView& view, int key, Qt::KeyboardModifiers modifiers, bool paint = true) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&view, &event);
    if (paint) view.grab();
  };
  constexpr auto Shift = Qt::ShiftModifier;
  constexpr auto Ctrl = Qt::ControlModifier;
  struct TKey {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  };
  struct TCase {
    const char* name;
    const char* start;  // the caret's text to start at; none for Ctrl+End
    std::vector<TKey> keys;
    bool keySelection = true;
    // Applied to both views at the start of every case; the 0 of the other cases takes the binding
    // away again, so it does not leak into the next one.
    int boundToDown = 0;  // a key the user binds to Down's command as well
    bool paintBetween = true;  // false: the keys come faster than the paints
  };
  const TCase cases[] = {
      {"Up after Ctrl+End", nullptr, {{Qt::Key_Up}}},
      {"Up and Down keep the column over a short line", nullptr, {{Qt::Key_Up}, {Qt::Key_Up}, {Qt::Key_Up}, {Qt::Key_Up}, {Qt::Key_Down}}},
      {"Shift+Up", nullptr, {{Qt::Key_Up, Shift}, {Qt::Key_Up, Shift}}},
      {"PageUp", nullptr, {{Qt::Key_PageUp}, {Qt::Key_PageUp}}},
      {"Shift+PageUp", nullptr, {{Qt::Key_Left}, {Qt::Key_PageUp, Shift}}},
      {"Left and Right", nullptr, {{Qt::Key_Left}, {Qt::Key_Left}, {Qt::Key_Right}}},
      {"Right and Down at the end", nullptr, {{Qt::Key_Right}, {Qt::Key_Down}}},
      {"Home, End", "number 1500 ", {{Qt::Key_Home}, {Qt::Key_Home}, {Qt::Key_Home}, {Qt::Key_End}}},
      {"Shift+Home, Shift+End", "number 1501 ", {{Qt::Key_Home, Shift}, {Qt::Key_End, Shift}}},
      {"Ctrl+Left and Ctrl+Right over words, blanks and signs", "ä 😀) to need two or more rows in a narrow view: number 1500 ",
       {{Qt::Key_Left, Ctrl}, {Qt::Key_Left, Ctrl}, {Qt::Key_Left, Ctrl}, {Qt::Key_Left, Ctrl}, {Qt::Key_Right, Ctrl},
        {Qt::Key_Right, Ctrl}, {Qt::Key_Right, Ctrl}}},
      {"Ctrl+Left over a line's start and its indent", "<P>a paragraph, long enough (ä 😀) to need two or more rows in a narrow view: number 1501 ",
       {{Qt::Key_Left, Ctrl}, {Qt::Key_Left, Ctrl}, {Qt::Key_Left, Ctrl}, {Qt::Key_Right, Ctrl}, {Qt::Key_Right, Ctrl}}},
      {"Shift+Ctrl+Right", "number 1500 ", {{Qt::Key_Right, Ctrl | Shift}, {Qt::Key_Right, Ctrl | Shift}}},
      {"Left and Right collapse a selection", "number 1500 ", {{Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}, {Qt::Key_Left}, {Qt::Key_Right, Shift}, {Qt::Key_Right}}},
      {"Down and Up across rows of a line", "long enough (ä 😀) to need two or more rows in a narrow view: number 1500 ",
       {{Qt::Key_Right}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Up}, {Qt::Key_Down, Shift}}},
      {"PageDown", "number 1500 ", {{Qt::Key_Right}, {Qt::Key_PageDown}, {Qt::Key_PageDown}, {Qt::Key_PageDown, Shift}, {Qt::Key_PageUp}}},
      {"without selection by keys, shifted keys only move", "number 1500 ",
       {{Qt::Key_Right, Shift}, {Qt::Key_Down, Shift}, {Qt::Key_End, Shift}, {Qt::Key_PageUp, Shift}}, false},
      {"a key bound to Down's command", "number 1500 ", {{Qt::Key_Right}, {Qt::Key_J, Qt::AltModifier}}, true,
       (Qt::Key_J | Qt::ALT).toCombined()},
      {"keys faster than the paints", nullptr,
       {{Qt::Key_PageUp}, {Qt::Key_Up}, {Qt::Key_Up}, {Qt::Key_PageUp}, {Qt::Key_Down}, {Qt::Key_PageDown}}, true, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (THTMLEditView* view : {view_.get(), &reference}) {
      view->SetKeySelectionEnable(c.keySelection);
      view->standardCommands()->find(QsciCommand::LineDown)->setAlternateKey(c.boundToDown);
    }
    // Setting the text again makes wrapping pending in the view under test. The reference keeps
    // its text and is just moved to the top, since loading it anew would cost it its finished
    // wrapping.
    document_.SetText(text);
    view_->ResetView();
    view_->grab();
    reference.SendScintilla(Sci::SCI_DOCUMENTSTART);
    reference.grab();
    if (c.start) {
      // The offset is the length of the decoded text, which places the caret behind it. The byte
      // length of the literal would be too large, as "ä" and the emoji take more bytes than units.
      const int at = At(QString::fromUtf8(c.start), static_cast<int>(QString::fromUtf8(c.start).size()));
      for (THTMLEditView* view : {view_.get(), &reference}) {
        view->SetSelection(at, at);
        view->ScrollCaretIntoView();
        view->grab();
      }
    } else {
      press(*view_, Qt::Key_End, Ctrl);
      press(reference, Qt::Key_End, Ctrl);
    }
    for (size_t i = 0; i < c.keys.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "key " << i + 1);
      // Checked before every key, so a pass cannot come from a page that had finished wrapping
      // meanwhile. The loop never turns the event loop itself, which leaves the idle work waiting.
      ASSERT_TRUE(view_->IdleWorkPending());
      ASSERT_FALSE(reference.IdleWorkPending());
      press(*view_, c.keys[i].key, c.keys[i].modifiers, c.paintBetween);
      press(reference, c.keys[i].key, c.keys[i].modifiers, c.paintBetween);
      EXPECT_EQ(view_->SelectionEnd(), reference.SelectionEnd());
      EXPECT_EQ(view_->SelectionStart(), reference.SelectionStart());
      // Without a paint the scroll position may still be outstanding, so in that case it is
      // compared once, after the final grabs; caret and selection are compared after each key
      // regardless.
      if (c.paintBetween) {
        EXPECT_EQ(shown(*view_), shown(reference));
      }
    }
    view_->grab();
    reference.grab();
    EXPECT_EQ(shown(*view_), shown(reference));
    // Both views show the same by now, yet the one under test must have fewer rows above the last
    // line: landing right by wrapping the whole page would fail here.
    EXPECT_LT(rowsAboveLast(*view_), rowsAboveLast(reference)) << "a key wrapped the lines out of view";
  }
  view_->SetKeySelectionEnable(true);
}

TEST_F(HTMLEditViewTest, ClassColoursAreKeptAndReadBack) {
  view_->SetHighlightBackColor(0, QColor(0x10, 0x20, 0x30));
  view_->SetHighlightTextColor(hcAttribute, QColor(0xAB, 0xCD, 0xEF));
  view_->SetHighlightFontStyle(hcAttribute, 1);
  EXPECT_EQ(view_->GetHighlightBackColor(0), QColor(0x10, 0x20, 0x30));
  // Scintilla gives colours with blue in the high byte, so 0xABCDEF comes back as 0xEFCDAB.
  EXPECT_EQ(view_->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, hcAttribute), 0xEFCDAB);
  EXPECT_TRUE(view_->lexer()->font(hcAttribute).bold());
  // An invalid colour or a style of -1 keeps what the class had.
  view_->SetHighlightBackColor(0, QColor());
  view_->SetHighlightFontStyle(hcAttribute, -1);
  EXPECT_EQ(view_->GetHighlightBackColor(0), QColor(0x10, 0x20, 0x30));
  EXPECT_TRUE(view_->lexer()->font(hcAttribute).bold());
}

TEST_F(HTMLEditViewTest, BookmarksSurviveSaveAndLoadAndFollowTheirLine) {
  LoadPage();
  view_->SetBookmark(QStringLiteral("Bookmark one"), At(QStringLiteral("üß")));
  // Five characters into the tag, so a bookmark that remembered its line alone would come back at
  // the wrong place.
  view_->SetBookmark(QStringLiteral("Bookmark two"), At(QStringLiteral("<IMG"), 5));
  ASSERT_EQ(view_->BookmarkCount(), 2);
  EXPECT_EQ(view_->GetBookmarkName(1), QStringLiteral("Bookmark two"));

  document_.InsertText(QStringLiteral("Ä\r\n"), 0);
  // The insertion adds a line and three characters before both bookmarks. At searches the changed
  // text, so the expected position has moved by 3 as well.
  EXPECT_EQ(view_->BookmarkPosition(QStringLiteral("Bookmark one")), At(QStringLiteral("üß")));
  const QByteArray block = view_->SaveBookmarks();

  THTMLEditView other;
  other.SetDocument(&document_);
  // Bookmarks belong to the view: a second view on the same document starts with none until it
  // loads the saved block.
  EXPECT_EQ(other.BookmarkCount(), 0);
  other.LoadBookmarks(block);
  ASSERT_EQ(other.BookmarkCount(), 2);
  EXPECT_EQ(other.GetBookmarkName(0), QStringLiteral("Bookmark one"));
  EXPECT_EQ(other.BookmarkPosition(QStringLiteral("Bookmark one")), At(QStringLiteral("üß")));
  EXPECT_EQ(other.BookmarkPosition(QStringLiteral("Bookmark two")), At(QStringLiteral("<IMG"), 5));
  other.GotoBookmark(QStringLiteral("Bookmark two"));
  EXPECT_EQ(other.SelectionEnd(), At(QStringLiteral("<IMG"), 5));

  // A damaged block changes nothing.
  other.LoadBookmarks(QByteArray("garbage"));
  EXPECT_EQ(other.BookmarkCount(), 2);
}

TEST_F(HTMLEditViewTest, MatchingTagsAreFoundAcrossNesting) {
  LoadPage();
  const int outer = At(QStringLiteral("<DIV><DIV>"));
  const int inner = outer + 5;
  const int innerClose = At(QStringLiteral("</DIV> outer"));
  const int outerClose = At(QStringLiteral("</DIV>\r\nCaf"));
  // A position anywhere inside a tag will do, here on its name, and the answer is where the
  // partner begins. Taking the nearest closing tag would give innerClose, so the nesting has to be
  // counted.
  EXPECT_EQ(view_->GetMatchingPosition(outer + 2), outerClose);
  EXPECT_EQ(view_->GetMatchingPosition(outerClose + 3), outer);
  EXPECT_EQ(view_->GetMatchingPosition(inner), innerClose);
  EXPECT_EQ(view_->GetMatchingPosition(innerClose), inner);
  // IMG has no closing tag and plain text is no tag at all; both give -1.
  EXPECT_EQ(view_->GetMatchingPosition(At(QStringLiteral("<IMG"))), -1);
  EXPECT_EQ(view_->GetMatchingPosition(At(QStringLiteral("Link"))), -1);

  document_.SetText(QStringLiteral("é(a[b]c)"));
  // Outside tags, brackets are matched. The characters are é 0, ( 1, a 2, [ 3, b 4, ] 5, c 6, ) 7,
  // so 1 leads to 7 and, going backwards, 5 to 3.
  EXPECT_EQ(view_->GetMatchingPosition(1), 7);
  EXPECT_EQ(view_->GetMatchingPosition(5), 3);
}

TEST_F(HTMLEditViewTest, BlocksOfRequiredTagsFold) {
  view_->SetCollapseBlockEnable(true);
  document_.SetText(QStringLiteral("<DIV>\r\n<B>ä\U0001F600</B><DIV>\r\n</DIV></DIV>\r\nafter"));
  // Called for its effect and not its result: colouring has to reach the last line before the fold
  // levels are read.
  view_->StyleAt(document_.Length() - 1);
  const auto level = [&](int line) { return view_->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line); };
  const long base = QsciScintillaBase::SC_FOLDLEVELBASE;
  const long header = QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
  EXPECT_EQ(level(0), base | header);
  // This line starts inside the first DIV, and the B closes where it opened, so the DIV it opens
  // makes it a header at one deep. The next line starts two deep and closes both, which brings the
  // last line back to the base.
  EXPECT_EQ(level(1), (base + 1) | header);
  EXPECT_EQ(level(2), base + 2);
  EXPECT_EQ(level(3), base);
  view_->foldAll();
  EXPECT_FALSE(view_->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1));
}

TEST_F(HTMLEditViewTest, ABlockFoldedByAClickShowsItsMarker) {
  view_->SetCollapseBlockEnable(true);
  view_->SetHighlightBackColor(hcCollapsed, QColor(0xC0, 0xFF, 0xC0));
  document_.SetText(QStringLiteral("<DIV>\r\none\r\n</DIV>\r\nafter"));
  view_->StyleAt(document_.Length() - 1);
  const auto countMarker = [&] {
    QApplication::processEvents();
    return CountPixels(view_->grab().toImage(), qRgb(0xC0, 0xFF, 0xC0));
  };
  EXPECT_EQ(countMarker(), 0);
  emit view_->SCN_MARGINCLICK(0, 0, 2);
  EXPECT_FALSE(view_->SendScintilla(QsciScintillaBase::SCI_GETFOLDEXPANDED, 0));
  EXPECT_FALSE(view_->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1));
  // How many pixels the marker covers depends on font and drawing, so a low bound is enough; the
  // count of 0 before the click shows that nothing else has this colour.
  EXPECT_GT(countMarker(), 20);
  emit view_->SCN_MARGINCLICK(0, 0, 2);
  EXPECT_TRUE(view_->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1));
}

TEST_F(HTMLEditViewTest, CompletionContextsAndTheirWords) {
  const struct {
    QString text;
    int kind;
    QStringList items;
  } cases[] = {
      {"x <D", ckTagName, {"DIV"}},
      {"<IMG ", ckAttribute, {"SRC", "WIDTH", "ALIGN"}},
      {"<IMG SRC=\"a b.gif\" w", ckAttribute, {"WIDTH"}},
      {"<IMG ALIGN=", ckValue, {"LEFT", "RIGHT", "MIDDLE"}},
      {"<DIV align=\"c", ckValue, {"CENTER"}},
      {"<B>text", ckNone, {}},
  };
  for (const auto& c : cases) {
    document_.SetText(c.text);
    // The caret is taken at the end of each text. In the third case the blank inside the quotes
    // must not end the value, and "w" finds WIDTH although its case differs; in the fifth an open
    // quote still counts as being in the value.
    const TCompletionContext context = CompletionContextAt(document_, document_.Length());
    EXPECT_EQ(context.Kind, c.kind) << c.text.toStdString();
    EXPECT_EQ(CompletionItems(context, &syntax_), c.items) << c.text.toStdString();
  }
}

TEST_F(HTMLEditViewTest, CompletionListsAttributesAndRequestsAUrl) {
  view_->SetCodeCompletionTimeDelay(0);
  Type(QStringLiteral("<IMG "));
  view_->ShowCodeCompletion();
  EXPECT_EQ(view_->CompletionItems(), (QStringList{"SRC", "WIDTH", "ALIGN"}));
  EXPECT_TRUE(view_->isListActive());
  view_->ClosePopups();

  int requests = 0;
  QString answer = QStringLiteral("pictures/ü.gif");
  bool accept = false;
  // The slot answers through its reference parameters, so it has to run during the signal. Setting
  // `dispatched` says that someone handled the request, `accepted` whether the value is to be
  // used.
  QObject::connect(view_.get(), &THTMLEditView::RequestURL, [&](bool& dispatched, QString& value, bool& accepted) {
    ++requests;
    dispatched = true;
    value = answer;
    accepted = accept;
  });
  document_.SetText(QStringLiteral("<A HREF="));
  // Completion looks at the caret, so it is put behind the "=" before asking.
  view_->SetSelection(document_.Length(), document_.Length());
  view_->ShowCodeCompletion();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(document_.Text(), QStringLiteral("<A HREF="));  // cancelled: nothing inserted

  accept = true;
  view_->ShowCodeCompletion();
  EXPECT_EQ(requests, 2);
  // The value goes in with quotes on both sides, since none had been typed, and the caret ends
  // behind the closing one.
  EXPECT_EQ(document_.Text(), QStringLiteral("<A HREF=\"pictures/ü.gif\""));
  EXPECT_EQ(view_->SelectionEnd(), document_.Length());
}

// Passive completion waits for Ctrl+Space; active completion starts by
// itself inside a tag; tag-active completion also on a tag's name. Ctrl+Space
// asks in every mode, but only inside a tag.
TEST_F(HTMLEditViewTest, CompletionStartsAsItsModeSays) {
  view_->SetCodeCompletionTimeDelay(0);
  const struct {
    int mode;
    const char* typed;
    bool byItself;
  } cases[] = {
      {cmPassive, "<IMG ", false}, {cmPassive, "<", false},       {cmPassive, "<IMG ALIGN=", false},
      {cmActive, "<IMG ", true},   {cmActive, "<", false},        {cmActive, "<IMG ALIGN=", true},
      {cmTagActive, "<IMG ", true}, {cmTagActive, "<", true},     {cmTagActive, "text ", false},
  };
  for (const auto& c : cases) {
    // A list left open by the case before would be taken for one that this case started.
    view_->ClosePopups();
    document_.SetText(QString());
    view_->SetCodeCompletionMode(c.mode);
    Type(QString::fromLatin1(c.typed));
    // Even with a delay of 0 the start can wait for the event loop. Giving it a turn makes "did
    // not start" a real answer.
    QApplication::processEvents();
    EXPECT_EQ(view_->isListActive(), c.byItself) << c.mode << " " << c.typed;
    // Where the list is already open there is nothing left for Ctrl+Space to show.
    if (c.byItself) continue;
    Press(Qt::Key_Space, QStringLiteral(" "), Qt::ControlModifier);
    const bool inTag = QByteArray(c.typed).startsWith('<');
    EXPECT_EQ(view_->isListActive(), inTag) << c.mode << " " << c.typed << " with Ctrl+Space";
    if (inTag) {
      EXPECT_EQ(document_.Text(), QString::fromLatin1(c.typed)) << "Ctrl+Space types nothing in a tag";
    }
  }
  view_->ClosePopups();
  view_->SetCodeCompletion(false);
  document_.SetText(QString());
  Type(QStringLiteral("<IMG "));
  Press(Qt::Key_Space, QStringLiteral(" "), Qt::ControlModifier);
  EXPECT_FALSE(view_->isListActive()) << "completion turned off";
}

TEST_F(HTMLEditViewTest, TipsNameErrorsAndDescribeTagsAndAttributes) {
  document_.SetText(QStringLiteral("<IMG SRC=\"a.gif\" ALIGN=LEFT> text </B <!-- open"));
  const struct {
    QString at;
    int offset;
    bool errors, descriptions;
    QString tip;
  } cases[] = {
      {"IMG", 1, false, true, "Image"},
      {"SRC", 3, false, true, "Picture"},
      {"a.gif", 0, false, true, "Picture"},
      {"ALIGN", 2, false, true, "Alignment"},
      {"ALIGN", 2, true, false, ""},
      {"text", 0, true, true, ""},
      {"</B", 1, true, false, "Tag without its end: \">\" is missing."},
      {"<!--", 2, true, true, "Comment without its end: \"-->\" is missing."},
      {"<!--", 2, false, true, ""},
  };
  for (const auto& c : cases) {
    // An attribute's value shares the tip of its attribute, so "a.gif" gives "Picture". With
    // errors alone asked for, a sound attribute gives nothing. "</B" is in error because the next
    // "<" comes before any ">".
    EXPECT_EQ(ElementTipAt(document_, &syntax_, At(c.at, c.offset), c.errors, c.descriptions), c.tip)
        << c.at.toStdString() << " +" << c.offset;
  }

  // Resting the mouse on a tag shows its tip; moving on hides it.
  view_->SetAutoDoc(true);
  // Raises the signal Scintilla sends when the mouse rests, which carries a byte position; hence
  // the conversion from the document's character position.
  emit view_->SCN_DWELLSTART(view_->ByteFromChar(At(QStringLiteral("IMG"))), 0, 0);
  EXPECT_TRUE(view_->SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));
  emit view_->SCN_DWELLEND(0, 0, 0);
  EXPECT_FALSE(view_->SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));
}

TEST_F(HTMLEditViewTest, SelectionHandleFollowsTheCaretTag) {
  document_.SetText(QStringLiteral("ä <IMG SRC=x> text"));
  THTMLEditSelection* selection = view_->Selection();
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->Document(), &document_);
  int changes = 0;
  QObject::connect(selection, &THTMLEditSelection::Changed, [&] { ++changes; });
  view_->SetSelection(At(QStringLiteral("SRC")), At(QStringLiteral("=x")));
  // Both ends of the selection move in this call, but it must be announced once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(selection->Start(), At(QStringLiteral("SRC")));
  EXPECT_EQ(selection->End(), At(QStringLiteral("=x")));
  int start = -1, length = -1;
  ASSERT_TRUE(selection->CaretTag(start, length));
  // The caret stands behind SRC, yet the whole tag is found: start 2, length 11. In plain text
  // CaretTag returns false, as checked below.
  EXPECT_EQ(document_.GetTextRange(start, start + length), QStringLiteral("<IMG SRC=x>"));
  view_->SetSelection(At(QStringLiteral("text")), At(QStringLiteral("text")));
  EXPECT_FALSE(selection->CaretTag(start, length));
}

TEST_F(HTMLEditViewTest, WithoutKeySelectionShiftedKeysOnlyMove) {
  document_.SetText(QStringLiteral("abcdef"));
  view_->SetSelection(2, 2);
  view_->SetKeySelectionEnable(false);
  Press(Qt::Key_Right, QString(), Qt::ShiftModifier);
  EXPECT_EQ(view_->SelectionStart(), 3);
  EXPECT_EQ(view_->SelectionEnd(), 3);
  view_->SetKeySelectionEnable(true);
  Press(Qt::Key_Right, QString(), Qt::ShiftModifier);
  EXPECT_EQ(view_->SelectionStart(), 3);
  EXPECT_EQ(view_->SelectionEnd(), 4);
}

TEST_F(HTMLEditViewTest, AutoCloseBracketClosesOnlyRequiredTags) {
  // Completion is turned off so that no list can take part in the typing.
  view_->SetCodeCompletion(false);
  view_->SetAutoCloseBracket(true);
  Type(QStringLiteral("<B>"));
  EXPECT_EQ(document_.Text(), QStringLiteral("<B></B>"));
  // The closing tag goes in behind the caret, which stays at 3, so the BR typed next lands between
  // the two tags. BR needs no closing tag and gets none.
  EXPECT_EQ(view_->SelectionEnd(), 3);
  Type(QStringLiteral("<BR>"));
  EXPECT_EQ(document_.Text(), QStringLiteral("<B><BR></B>"));
}

// A drag the view starts itself: the mouse pressed on the selection and
// moved away. While the drag waits for the pointer, `during` runs; Escape
// then ends the drag. False when the view started no drag.
bool DragSelection(THTMLEditView& view, const std::function<void()>& during) {
  QWidget* area = view.viewport();
  // One character into the selection, so that the press lands on selected text and can begin a
  // drag; the selection has to be longer than that.
  const long pos = view.SelectionStart() + 1;
  const QPoint at(static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)),
                  static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 3);
  bool dragging = false;
  QTimer inDrag;
  inDrag.setSingleShot(true);
  QObject::connect(&inDrag, &QTimer::timeout, [&] {
    dragging = true;
    during();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(area, &escape);
  });
  // Started before the mouse moves, because the move does not return while the drag lasts. The
  // timer then fires inside the drag's own event loop, which is the one chance to run `during` and
  // send Escape.
  inDrag.start(200);
  QMouseEvent press(QEvent::MouseButtonPress, at, area->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(area, &press);
  // Well beyond the distance from which the platform counts a movement as a drag.
  const QPoint away = at + QPoint(QApplication::startDragDistance() * 4, 0);
  QMouseEvent move(QEvent::MouseMove, away, area->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  // Returns once the drag has ended.
  QApplication::sendEvent(area, &move);
  // If no drag began, the timer is still waiting. Stopping it keeps `during` from running outside
  // a drag, and `dragging` stays false.
  inDrag.stop();
  // Tells the view that the button is up again, so the next call does not start with a pressed
  // one.
  QMouseEvent release(QEvent::MouseButtonRelease, away, area->mapToGlobal(away), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(area, &release);
  return dragging;
}

// Only a drag in flight gives the view's drag events their source, and the
// offscreen platform ends a drag as it starts; so the case runs itself
// again under a virtual X server, where the drag waits while the view is
// asked.
TEST_F(HTMLEditViewTest, TextDraggedInsideTheViewWithMovingOffShowsNoDrop) {
  if (!test::OnX()) {
    const test::TRunUnderX run = test::RunCaseUnderX(120000);
    // Two different outcomes are kept apart: the X server could not be started, or the case ran
    // there and failed. In the second, the other process's output is shown with the failure.
    TABRIX_NEED_FIXTURE(run.Started, "xvfb-run (package xvfb) cannot start");
    EXPECT_TRUE(run.Passed) << run.Output.toStdString();
    return;
  }
  // The drag blocks in an event loop of its own, so an Escape that did not end it would hang the
  // run.
  const test::Watchdog watchdog(60, "a drag that does not end");
  document_.SetText(QStringLiteral("drag me here"));
  const QString text = document_.Text();
  QMimeData dragged;
  dragged.setText(QStringLiteral("drag"));
  const QPoint target = view_->viewport()->rect().center();
  // The platform hands an event on as accepted when the one before it was:
  // only an ignored event shows that nothing drops.
  auto deliver = [&](QDropEvent&& event) {
    event.accept();
    QApplication::sendEvent(view_->viewport(), &event);
    return event.isAccepted();
  };
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  for (const bool moving : {true, false}) {
    SCOPED_TRACE(moving ? "moving by dragging on" : "moving by dragging off");
    view_->SetDragDropEdit(moving);
    view_->SetSelection(0, 4);
    // Each flag starts as the opposite of what is expected, so a drag in which the callback never
    // ran cannot pass.
    bool enterAccepted = !moving, moveAccepted = !moving, dropAccepted = true;
    ASSERT_TRUE(DragSelection(*view_, [&] {
      enterAccepted = deliver(QDragEnterEvent(target, actions, &dragged, Qt::LeftButton, Qt::NoModifier));
      moveAccepted = deliver(QDragMoveEvent(target, actions, &dragged, Qt::LeftButton, Qt::NoModifier));
      // The drop is tried with moving off alone, since accepting it with moving on could change
      // the text that the next round selects from.
      if (!moving) dropAccepted = deliver(QDropEvent(QPointF(target), actions, &dragged, Qt::LeftButton, Qt::NoModifier));
    })) << "the view started no drag";
    EXPECT_EQ(enterAccepted, moving);
    EXPECT_EQ(moveAccepted, moving);
    if (!moving) {
      EXPECT_FALSE(dropAccepted);
      EXPECT_EQ(document_.Text(), text);
    }
  }
}

TEST_F(HTMLEditViewTest, KeyDownCanConsumeAKey) {
  QObject::connect(view_.get(), &THTMLEditView::KeyDown, [](int& key, Qt::KeyboardModifiers) {
    // The key comes by reference, and setting it to 0 makes the view drop it. Type sends the blank
    // as Key_Space and the letters as Key_A, so just the blank is caught.
    if (key == Qt::Key_Space) key = 0;
  });
  Type(QStringLiteral("a b"));
  EXPECT_EQ(document_.Text(), QStringLiteral("ab"));
}

TEST_F(HTMLEditViewTest, WordBoundsAndGutter) {
  document_.SetText(QStringLiteral("<P>Größe_2 x</P>"));
  int a = 0, b = 0;
  view_->GetWordBounds(5, a, b);
  EXPECT_EQ(a, 3);
  // The end is exclusive: the word covers 3 to 9, with umlauts, underscore and digit as part of
  // it, and 10 is the blank.
  EXPECT_EQ(b, 10);
  view_->SelectWordAt(4);
  EXPECT_EQ(view_->selectedText(), QStringLiteral("Größe_2"));

  view_->SetIndentSize(85);
  view_->SetShowLineNumber(true);
  // The 85 pixels are the width of both margins together, so showing line numbers must not widen
  // the gutter.
  EXPECT_EQ(view_->marginWidth(0) + view_->marginWidth(1), 85);
  EXPECT_TRUE(view_->IsPointInGutter(84, 5));
  EXPECT_FALSE(view_->IsPointInGutter(86, 5));
}

// The pictures go to TABRIX_SCREENSHOT_DIR when it is set, for a look.
TEST_F(HTMLEditViewTest, ScreenshotsShowSyntaxAndTagColours) {
  LoadPage();
  view_->SetHighlightTextColor(hcTag, QColor(0, 0, 0xFF));
  view_->SetHighlightStyle(hsSyntax);
  QApplication::processEvents();
  const QImage syntax = view_->grab().toImage();
  view_->SetTagColors(QStringLiteral("B"), QColor(0xFF, 0, 0), QColor(0xFF, 0xFF, 0xC0));
  view_->SetHighlightStyle(hsTag);
  QApplication::processEvents();
  const QImage tags = view_->grab().toImage();
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  // Saved before the counts are checked, so the pictures are there when a check fails.
  if (!dir.isEmpty()) {
    syntax.save(dir + QStringLiteral("/editview-syntax.png"));
    tags.save(dir + QStringLiteral("/editview-tags.png"));
  }
  // Letters in pure blue are thin and mostly blended at their edges, hence the modest bound. The
  // tag background is a filled area and gives exact pixels.
  EXPECT_GT(CountPixels(syntax, qRgb(0, 0, 0xFF)), 50);
  EXPECT_EQ(CountPixels(syntax, qRgb(0xFF, 0xFF, 0xC0)), 0);
  EXPECT_GT(CountPixels(tags, qRgb(0xFF, 0xFF, 0xC0)), 50);
}

TEST_F(HTMLEditViewTest, PrintsToPdf) {
  LoadPage();
  QTemporaryDir dir;
  QsciPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
  view_->PrintTo(printer, QStringLiteral("page.html"));
  QFile pdf(printer.outputFileName());
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // The five characters a PDF begins with; the size check after it rules out a file with little
  // more than a header.
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_GT(pdf.size(), 1000);
}

// QScintilla tells of memory it did not find only in its status. A text it
// found no room for is not shown cut short: the view shows none and the one
// who gave it hears why; a paste it found no room for leaves the text as it
// was, and the user is told.
TEST(HTMLEditViewMemory, ATextOrPasteQScintillaHasNoRoomForIsNotTakenAndIsSaid) {
  // A limit on address space holds for the whole process, so the case runs in a child and the
  // other tests keep their memory.
  if (!test::InChildRun()) {
    test::RunCaseInChild();
    return;
  }
  const QString text = QStringLiteral("<P>words and words</P>\r\n").repeated(1 << 20);  // 24 MB
  HTMLTextDocument document;
  document.SetText(text);
  // Prepared before the limit is set, so what fails for lack of room is taking the text into the
  // view and not getting it ready.
  TViewText prepared = MakeViewText(document.Length(), [&](int from, int to) { return document.GetTextRange(from, to); });
  THTMLEditView view;
  {
    // 8 MB of room against a text of 24 MB. The braces end the limit before the checks, which need
    // memory themselves.
    test::ScopedAddressSpaceRoom room(8ULL * 1024 * 1024);
    ASSERT_TRUE(room.Set);
    EXPECT_THROW(view.SetDocument(&document, &prepared), std::bad_alloc);
  }
  // After the failure the view must be empty and without a document, not attached to one whose
  // text it does not show.
  EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH), 0);
  EXPECT_EQ(view.Document(), nullptr);

  HTMLTextDocument small;
  small.SetText(QStringLiteral("<P>kept</P>"));
  view.SetDocument(&small);
  EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH), 11);
  QApplication::clipboard()->setText(text);
  // Answers the message in place of a user and records it; the checks below read what was asked.
  test::ScopedMessageAnswer ok(mrOk);
  {
    test::ScopedAddressSpaceRoom room(8ULL * 1024 * 1024);
    ASSERT_TRUE(room.Set);
    view.PasteFromClipboard();
  }
  ASSERT_EQ(ok.Asked().size(), 1u);
  EXPECT_EQ(ok.Asked().front().text, QStringLiteral("There is not enough memory to paste the text."));
  EXPECT_EQ(small.Text(), QStringLiteral("<P>kept</P>"));
  EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH), 11);
  EXPECT_EQ(view.text(), small.Text());
  QApplication::clipboard()->clear();
  // `small` is declared after the view and so is destroyed before it. Detaching here keeps the
  // view from outliving the document it points to.
  view.SetDocument(nullptr);
}

// A change the document makes that QScintilla finds no room for is not
// left half shown: the view takes the whole text anew, the user is told once
// the change is over, and typing goes on into both. The document keeps the
// change, so what is saved is what the view shows.
TEST(HTMLEditViewMemory, AChangeTheDocumentPushesThatQScintillaHasNoRoomForLeavesViewAndDocumentOne) {
  if (!test::InChildRun()) {
    test::RunCaseInChild();
    return;
  }
  // Large blocks each get a mapping of their own, given back when freed:
  // the room the view lets go of is there again for the text anew.
  ASSERT_EQ(::mallopt(M_MMAP_THRESHOLD, 256 * 1024), 1);
  HTMLTextDocument document;
  // 24 MB in long lines; a view that has just shown it holds it with no room
  // to spare, so any growth makes QScintilla copy its buffers.
  document.SetText(QStringLiteral("<P>%1</P>\r\n").arg(QString(240, u'w')).repeated(100000) +
                   QStringLiteral("<P>end</P>\r\n"));
  std::unique_ptr<THTMLEditView> view;
  const auto showAnew = [&] {
    // The old view goes first, so its buffers are free before the new one allocates; a plain
    // assignment would hold both at once.
    view.reset();
    view = std::make_unique<THTMLEditView>();
    view->SetDocument(&document);
  };
  const QString more = QStringLiteral("<P>more</P>\r\n");
  struct TPush {
    const char* name;
    std::function<void()> before;  // outside the limit
    std::function<void()> change;  // under it
    QString shown;                 // what the document holds after it
  };
  // The order matters, as all four share one document and its history. The undo case leaves
  // Replace All on top of the history, so the undo before the last case takes that back and the
  // redo brings "the very end" in again.
  const TPush pushes[] = {
      {"a change of the document's own", [] {}, [&] { document.InsertText(more, document.Length()); }, more},
      {"Replace All", [] {},
       [&] { EXPECT_EQ(document.ReplaceAll(QStringLiteral("end"), QStringLiteral("the very end"), false, true), 1); },
       QStringLiteral("<P>the very end</P>")},
      {"an undo", [&] { document.ReplaceText(0, 3, QString()); }, [&] { ASSERT_TRUE(document.UndoManager().Undo()); },
       QStringLiteral("<P>") + QString(240, u'w')},
      {"a redo", [&] { ASSERT_TRUE(document.UndoManager().Undo()); },
       [&] { ASSERT_TRUE(document.UndoManager().Redo()); }, QStringLiteral("<P>the very end</P>")},
  };
  for (const TPush& push : pushes) {
    SCOPED_TRACE(push.name);
    push.before();
    // Comes after `before`, since an edit made in an existing view could leave spare room in its
    // buffers, and then the change under the limit might fit.
    showAnew();
    test::ScopedMessageAnswer ok(mrOk);
    {
      test::ScopedAddressSpaceRoom room(8ULL * 1024 * 1024);
      ASSERT_TRUE(room.Set);
      push.change();
    }
    // The message has to wait until the change is over: a box shown in the middle would run an
    // event loop while document and view differ. The next turn of the event loop brings it.
    EXPECT_TRUE(ok.Asked().empty()) << "told while the document was still changing";
    QApplication::processEvents();
    ASSERT_EQ(ok.Asked().size(), 1u);
    EXPECT_EQ(ok.Asked().front().text, QStringLiteral("There is not enough memory to show the change."));
    EXPECT_TRUE(document.Text().contains(push.shown));
    EXPECT_TRUE(view->ShowsDocument());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, some 25 MB each, on
    // failure.
    EXPECT_TRUE(view->text() == document.Text()) << "the view differs from the document";
  }
  view->SetSelection(0, 0);
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  // An ordinary key after the four failures shows that the link between view and document still
  // works in both directions.
  QApplication::sendEvent(view.get(), &typed);
  EXPECT_EQ(document.GetTextRange(0, 4), QStringLiteral("x<P>"));
  EXPECT_TRUE(view->text() == document.Text()) << "the view differs from the document";
  view->SetDocument(nullptr);
}

}  // namespace
}  // namespace tabrix
