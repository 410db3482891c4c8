/*
 * Runs searches and replacements on real document windows while the dialogs are replaced by a
 * recorder and the message boxes by prepared answers. Opening Find or Replace takes the starting
 * position from the document, and the later button calls move on from the position, text and count
 * that the logic object keeps between calls. That object asks for its document through a callback
 * at each use, so a new window, or none, is picked up without further setup. The last tests put
 * the real modeless dialogs in the recorder's place and work their boxes and buttons.
 */
#include "document/DocumentTestSupport.h"
#include "document/uFindReplace.h"
#include "support/RefusedAllocation.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace tabrix;
using namespace tabrix::test;

namespace {

const QString kFinished = QStringLiteral("Finished Searching Document.");
const QString kWrap =
    QStringLiteral("The end of the document has been reached. Do you wish to continue searching from the beginning?");

class RecordingDialogs : public IFindReplaceDialogs {
 public:
  // Without a selection the text is empty and the entry ends in a space: "ShowFind ".
  void ShowFind(const QString& findText) override { calls << QStringLiteral("ShowFind ") + findText; }
  void ShowReplace() override { calls << QStringLiteral("ShowReplace"); }
  void CloseFind() override { calls << QStringLiteral("CloseFind"); }
  void CloseReplace() override { calls << QStringLiteral("CloseReplace"); }
  QStringList calls;
};

class FindReplaceTest : public DocumentTest {
 protected:
  // The undo history is reset after the text is set, so UndoCount starts at 0 and counts just what
  // a test does. Each call opens another window and makes it the one the logic works on.
  TfrmDoc* DocWith(const QString& text) {
    TfrmDoc* doc = CreateDocumentWindow();
    EXPECT_TRUE(doc && doc->Setup());
    doc->SetText(text);
    doc->DocumentServer()->UndoManager().Reset();
    doc_ = doc;
    return doc;
  }
  RecordingDialogs dialogs_;
  // Becomes null by itself once the window is deleted, which is how the logic learns that its
  // document has gone. It is declared, like dialogs_, before logic_, which refers to both.
  QPointer<TfrmDoc> doc_;
  TFindReplaceLogic logic_{dialogs_, [this] { return doc_.data(); }};
};

}  // namespace

TEST_F(FindReplaceTest, FindOffersTheFirstLineOfTheSelectionAndStartsThere) {
  TfrmDoc* doc = DocWith(QStringLiteral("alpha beta\r\ngamma"));
  // The 11 characters from position 6 are "beta", the line break and "gamma", so the selection
  // spans two lines and only "beta" may be offered.
  doc->SelectRange(6, 11);
  logic_.Find();
  EXPECT_EQ(dialogs_.calls, QStringList{"ShowFind beta"});
  EXPECT_EQ(logic_.StartPos, 6);
  EXPECT_EQ(logic_.SearchPos, 6);
  doc->SetCaretPos(3);
  logic_.Find();
  EXPECT_EQ(dialogs_.calls.last(), QStringLiteral("ShowFind "));
}

TEST_F(FindReplaceTest, SearchFromTheMiddleWrapsOnceWithTheUsersLeave) {
  const struct {
    int answer;
    std::vector<QString> asked;
    int selected;
  } cases[] = {
      {mrYes, {kWrap}, 0},
      {mrNo, {kWrap}, 8},  // the caret stays where it was
  };
  for (const auto& c : cases) {
    TfrmDoc* doc = DocWith(QStringLiteral("word is before the caret"));
    // The only hit, at 0 to 3, lies before the caret, so the search from 8 reaches the end and has
    // to ask. After Yes it finds 0; the next search runs up to 8, where it began, and reports the
    // end without asking again.
    doc->SetCaretPos(8);
    logic_.Find();
    ScopedMessageSequence answers({c.answer, mrOk});
    logic_.FindDialogFind(QStringLiteral("word"), false, false);
    EXPECT_EQ(answers.asked, c.asked);
    EXPECT_EQ(doc->GetSelStart(), c.selected);
    if (c.answer != mrYes) continue;
    EXPECT_EQ(doc->SelText(), QStringLiteral("word"));
    logic_.FindDialogFind(QStringLiteral("word"), false, false);
    EXPECT_EQ(answers.asked.back(), kFinished);
    EXPECT_EQ(dialogs_.calls.last(), QStringLiteral("CloseFind"));
  }
}

TEST_F(FindReplaceTest, FindNextFromTheKeyboardNeverOffersToWrap) {
  TfrmDoc* doc = DocWith(QStringLiteral("one two one"));
  logic_.FindNext();  // no text yet: the Find dialog opens
  EXPECT_EQ(dialogs_.calls, QStringList{"ShowFind "});
  logic_.FindText = QStringLiteral("one");
  // Starting at 1 passes over the hit at 0, so the first search finds 8. The second reports the
  // end although the hit at 0 was never visited, where a search from the dialog would have offered
  // to wrap.
  logic_.SetSearchPos(1);  // as the window reports the caret moving there
  ScopedMessageSequence answers({mrOk});
  logic_.FindNext();
  EXPECT_EQ(doc->GetSelStart(), 8);
  logic_.FindNext();
  EXPECT_EQ(answers.asked, std::vector<QString>{kFinished});
}

TEST_F(FindReplaceTest, WholeWordAndMatchCaseCombine) {
  // Each combination has its own first hit: "Catx" at 0 satisfies neither option, "CAT" at 5 is a
  // whole word, the end of "xcat" at 10 has the right case, and the last "cat" at 14 meets both.
  const struct {
    bool matchCase, wholeWord;
    int hit;
  } cases[] = {{false, false, 0}, {true, false, 10}, {false, true, 5}, {true, true, 14}};
  for (const auto& c : cases) {
    TfrmDoc* doc = DocWith(QStringLiteral("Catx CAT xcat cat"));
    doc->SetCaretPos(0);
    logic_.Find();
    ScopedMessageSequence answers({mrOk});
    logic_.FindDialogFind(QStringLiteral("cat"), c.matchCase, c.wholeWord);
    EXPECT_EQ(doc->GetSelStart(), c.hit) << c.matchCase << c.wholeWord;
    EXPECT_TRUE(answers.asked.empty());
  }
}

TEST_F(FindReplaceTest, ReplaceChangesTheSelectedHitAndSelectsTheNext) {
  TfrmDoc* doc = DocWith(QStringLiteral("a cat, a cat"));
  doc->SetCaretPos(0);
  logic_.Replace();
  // No hit is selected yet, so the first press only searches. The second replaces the selection at
  // 2 and goes on to the hit at 9, which has not moved because both words have three letters.
  ScopedMessageSequence answers({mrOk});
  logic_.ReplaceDialogReplace(QStringLiteral("cat"), QStringLiteral("dog"), true, false, false);
  EXPECT_EQ(doc->Text(), QStringLiteral("a cat, a cat"));  // the first press finds
  EXPECT_EQ(doc->GetSelStart(), 2);
  logic_.ReplaceDialogReplace(QStringLiteral("cat"), QStringLiteral("dog"), true, false, false);
  EXPECT_EQ(doc->Text(), QStringLiteral("a dog, a cat"));
  EXPECT_EQ(doc->GetSelStart(), 9);
  EXPECT_EQ(doc->SelText(), QStringLiteral("cat"));
}

TEST_F(FindReplaceTest, ReplaceAllIsOneUndoStepWithTheCountOfItsRun) {
  TfrmDoc* doc = DocWith(QStringLiteral("a banana"));
  logic_.Find();
  ScopedMessageSequence answers({mrOk});
  logic_.FindDialogFind(QStringLiteral("a"), true, false);  // a hit before: not counted by Replace All
  // The replacement contains the text searched for, so the run must continue behind what it has
  // just inserted or it would never end. The four hits at 0, 3, 5 and 7 give a count of 4, not 5,
  // despite the earlier find.
  logic_.ReplaceDialogReplace(QStringLiteral("a"), QStringLiteral("aa"), true, false, true);
  EXPECT_EQ(doc->Text(), QStringLiteral("aa baanaanaa"));
  EXPECT_EQ(logic_.Count, 4);
  EXPECT_EQ(answers.asked, std::vector<QString>{QStringLiteral("4 replacements made.")});
  EXPECT_EQ(dialogs_.calls.last(), QStringLiteral("CloseReplace"));
  EXPECT_EQ(doc->UndoCount(), 1);
  doc->Undo();
  EXPECT_EQ(doc->Text(), QStringLiteral("a banana"));
}

// Memory running out at any one allocation of Replace All: "not enough
// memory" is said only over a page left as it was, and the view shows what
// the page holds.
TEST_F(FindReplaceTest, ReplaceAllWithoutMemoryIsToldOnlyOverAnUnchangedPage) {
  // Each line holds six hits, 3600 in all. The run below, with memory available, supplies the
  // complete result against which the failing runs are compared.
  const QString page = QStringLiteral("a banana, <b>a</b> cat\r\n").repeated(600);
  TfrmDoc* doc = DocWith(page);
  ScopedMessageAnswer ok(mrOk);
  logic_.ReplaceDialogReplace(QStringLiteral("a"), QStringLiteral("aa"), true, false, true);
  const QString replaced = doc->Text();
  ASSERT_NE(replaced, page);
  size_t told = 0;
  bool escaped = false;
  // Takes three steps for each round: restore the page, try the replacement, check the outcome.
  // The recorded boxes pile up over the rounds, so told marks where those of the current round
  // begin.
  ForEachRefusedAllocation(
      [&] {
        doc->SetText(page);
        doc->DocumentServer()->UndoManager().Reset();
        told = ok.Asked().size();
      },
      [&] {
        escaped = false;
        try {
          logic_.ReplaceDialogReplace(QStringLiteral("a"), QStringLiteral("aa"), true, false, true);
        } catch (const std::bad_alloc&) {
          escaped = true;  // after the change: the count's box found no room
        }
      },
      [&](long n) {
        SCOPED_TRACE(n);
        const QString text = doc->Text();
        ASSERT_TRUE(text == page || text == replaced) << "a part of the change was made";
        bool noMemory = false;
        for (size_t i = told; i < ok.Asked().size(); ++i)
          noMemory |= ok.Asked()[i].text == QStringLiteral("There is not enough memory to replace the text.");
        // The message must appear exactly when the page is unchanged and no exception came out.
        // The undo count follows the same rule: an abandoned run may not leave a step behind.
        EXPECT_EQ(noMemory, text == page && !escaped) << "the box does not tell what became of the page";
        EXPECT_EQ(doc->UndoCount(), text == page ? 0 : 1);
        EXPECT_TRUE(doc->rtfDoc()->text() == text) << "the view differs from the document";
      });
}

TEST_F(FindReplaceTest, AnEmptyFindTextDoesNothing) {
  TfrmDoc* doc = DocWith(QStringLiteral("abc"));
  ScopedMessageSequence answers({mrOk});
  logic_.ReplaceDialogReplace(QString(), QStringLiteral("x"), false, false, true);
  logic_.ReplaceDialogReplace(QString(), QStringLiteral("x"), false, false, false);
  logic_.FindDialogFind(QString(), false, false);
  EXPECT_EQ(doc->Text(), QStringLiteral("abc"));
  EXPECT_EQ(doc->UndoCount(), 0);
  EXPECT_TRUE(answers.asked.empty());
}

TEST_F(FindReplaceTest, TheDocumentClosedWhileADialogIsOpenLeavesTheButtonsHarmless) {
  TfrmDoc* doc = DocWith(QStringLiteral("abc"));
  logic_.Replace();
  {
    // The answers for closing live in their own block and are gone before the next sequence is
    // installed.
    ScopedMessageSequence dontSave({mrNo});
    ASSERT_TRUE(doc->CloseDocument());
  }
  // Deferred deletion waits for an event loop, which does not run here. Delivering the event by
  // hand destroys the window now, so doc_ is null for the calls below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ScopedMessageSequence answers({mrOk});
  logic_.FindDialogFind(QStringLiteral("a"), false, false);
  logic_.ReplaceDialogReplace(QStringLiteral("a"), QStringLiteral("b"), false, false, false);
  logic_.ReplaceDialogReplace(QStringLiteral("a"), QStringLiteral("b"), false, false, true);
  logic_.FindNext();
  EXPECT_TRUE(answers.asked.empty());
}

TEST_F(FindReplaceTest, TheReplaceDialogsButtonsDriveTheActiveDocument) {
  TfrmDoc* doc = DocWith(QStringLiteral("x x x"));
  QWidget owner;
  // The finder is given only an owner widget and no document: it finds the active one itself.
  TFindReplace finder(&owner);
  doc->SetCaretPos(0);
  finder.Replace();
  QDialog* dialog = finder.ReplaceDialog();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  dialog->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(QStringLiteral("x"));
  dialog->findChild<QLineEdit*>(QStringLiteral("edtReplace"))->setText(QStringLiteral("yy"));
  dialog->findChild<QCheckBox*>(QStringLiteral("chkMatchCase"))->setChecked(true);
  ScopedMessageSequence answers({mrOk});
  dialog->findChild<QPushButton*>(QStringLiteral("btnReplaceAll"))->click();
  EXPECT_EQ(doc->Text(), QStringLiteral("yy yy yy"));
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(answers.asked, std::vector<QString>{QStringLiteral("3 replacements made.")});
}

// Ctrl+F or Ctrl+R and the keys typed at once: they go into "Find what",
// over the text it held, also when the dialog comes back after the user
// last worked in another of its boxes. Typed into "Replace with" instead, a
// Replace All would replace the old find text by the one meant to be found.
TEST_F(FindReplaceTest, AReopenedDialogHasTheFindBoxTakeTheKeys) {
  TfrmDoc* doc = DocWith(QStringLiteral("node and more"));
  QWidget owner;
  TFindReplace finder(&owner);
  doc->SelectRange(0, 4);
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "Replace" : "Find");
    const auto open = [&] { replace ? finder.Replace() : finder.Find(); };
    open();
    QDialog* dialog = replace ? finder.ReplaceDialog() : finder.FindDialog();
    auto* find = dialog->findChild<QLineEdit*>(QStringLiteral("edtFind"));
    // Setting the text leaves nothing selected, and the focus then goes to another box. Reopening
    // therefore has to restore both, and the assertion on the focus makes sure that it really had
    // moved away.
    find->setText(QStringLiteral("node"));
    QWidget* other = replace ? static_cast<QWidget*>(dialog->findChild<QLineEdit*>(QStringLiteral("edtReplace")))
                             : dialog->findChild<QCheckBox*>(QStringLiteral("chkMatchCase"));
    other->setFocus();
    ASSERT_EQ(dialog->focusWidget(), other);
    dialog->close();
    open();
    EXPECT_EQ(dialog->focusWidget(), find);
    EXPECT_EQ(find->selectedText(), find->text());
    dialog->close();
  }
}
