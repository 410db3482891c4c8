/*
 * Checks what a document window reports to the rest of the program as its text, selection and
 * state change. The fixture puts a fake main window and a recording set of command services in
 * place, so the tests edit, move the caret or close, and then read the toolbar states, caret
 * position and save indicator that reached them. The preview is watched through a neighbour
 * installed for one test, while the insert and line end buttons are read from the window's own
 * panel. A last test follows the kept clipboard answer.
 */
#include "common/CommandStateServices.h"
#include "common/ServiceFakes.h"
#include "document/DocumentTestSupport.h"
#include "document/uClipboardText.h"
#include "document/uDocViewButtons.h"

#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QGuiApplication>

#include <QToolButton>

#include <map>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class RecordingCommandStates final : public ICommandStateServices {
 public:
  // The object registers itself for its lifetime; the destructor clears the registration so no
  // later call reaches a destroyed recorder.
  RecordingCommandStates() { InstallCommandStateServices(this); }
  ~RecordingCommandStates() override { InstallCommandStateServices(nullptr); }
  void UpdateCommandStates() override { ++refreshes; }
  void UpdateSaveIndicator(bool show) override { indicator.push_back(show); }
  int refreshes = 0;
  std::vector<bool> indicator;
};

class DocumentEventsTest : public DocumentTest {
 protected:
  // The last state each toolbar command was given.
  std::map<int, bool> Commands() const {
    // The toolbar log is replayed in order, so a later state replaces an earlier one. A command
    // absent from the log reads as false through operator[].
    std::map<int, bool> last;
    for (const auto& [command, enabled] : main_.toolbar) last[command] = enabled;
    return last;
  }

  // Members go in reverse order: states_ unregisters before main_ is destroyed.
  FakeMainWindow main_;
  RecordingCommandStates states_;
};

constexpr int kSave = 6, kCut = 10, kCopy = 11, kUndo = 15, kRedo = 16;

TEST_F(DocumentEventsTest, CommandStatesFollowTheDocument) {
  TfrmDoc* doc = FindOrOpenDocument(CopyFixture("crlf.htm", "page.htm"));
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(Commands()[kSave]);
  EXPECT_FALSE(Commands()[kCut]);
  EXPECT_FALSE(Commands()[kUndo]);

  Type(doc, "ab");
  doc->rtfDoc()->SetSelection(0, 3);
  EXPECT_TRUE(Commands()[kSave]);
  EXPECT_TRUE(Commands()[kCut]);
  EXPECT_TRUE(Commands()[kCopy]);
  EXPECT_TRUE(Commands()[kUndo]);
  EXPECT_FALSE(Commands()[kRedo]);

  // Moving the caret to 0 leaves no selection, which turns Cut off again, while the undone typing
  // turns Redo on.
  doc->rtfDoc()->Undo();
  doc->SetCaretPos(0);
  EXPECT_FALSE(Commands()[kCut]);
  EXPECT_TRUE(Commands()[kRedo]);

  // The flag decides whether the services are told: true leaves their count alone, false adds
  // exactly one.
  const int before = states_.refreshes;
  doc->UpdateCommandStates(true);
  EXPECT_EQ(states_.refreshes, before);
  doc->UpdateCommandStates(false);
  EXPECT_EQ(states_.refreshes, before + 1);
  EXPECT_TRUE(states_.indicator.back());
}

TEST_F(DocumentEventsTest, UntitledDocumentCanAlwaysBeSaved) {
  TfrmDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->Dirty());
  EXPECT_TRUE(Commands()[kSave]);
}

TEST_F(DocumentEventsTest, SelectionShowsTheCaretColumnThenLine) {
  TfrmDoc* doc = NewDocument();
  // The expected pair puts the column first: three characters into the tag gives 3, so a tag at
  // the start of its line counts columns from 0.
  doc->SetCaretPos(doc->Text().indexOf("<TITLE>") + 3);
  EXPECT_EQ(main_.caret, std::make_pair(3, 2));
}

TEST_F(DocumentEventsTest, ChangesMarkTheDocumentForSavingAndThePreview) {
  struct TPreview final : TNoDocumentNeighbours {
    void RefreshPreview(TfrmDoc&) override { ++refreshes; }
    int refreshes = 0;
  } preview;
  InstallDocumentNeighbours(&preview);
  TfrmDoc* doc = FindOrOpenDocument(CopyFixture("crlf.htm", "page.htm"));
  ASSERT_NE(doc, nullptr);
  // Loading sets this flag, so it is cleared here to prove that the edits set it again.
  doc->SetScoutDirty(false);
  const int afterLoad = preview.refreshes;
  EXPECT_FALSE(doc->PreviewPending());
  doc->InsertTextAt("a", 0);
  doc->InsertTextAt("b", 0);
  EXPECT_TRUE(doc->Dirty());
  EXPECT_TRUE(doc->ScoutDirty());
  EXPECT_EQ(preview.refreshes, afterLoad);  // only the first change of a text is pushed at once
  InstallDocumentNeighbours(nullptr);
}

TEST_F(DocumentEventsTest, OverwriteModeShowsOnItsButton) {
  TfrmDoc* doc = NewDocument();
  QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
  QApplication::sendEvent(doc->rtfDoc(), &insert);
  EXPECT_TRUE(doc->Overwriting());
  EXPECT_TRUE(doc->panButtons()->spdInsert->isChecked());
}

TEST_F(DocumentEventsTest, LineEndButtonCyclesTheType) {
  // A new page starts with this platform's line ends.
  TfrmDoc* doc = NewDocument();
  // The button shows the type's glyph and says the type's name.
  EXPECT_EQ(doc->panButtons()->spdFormat->accessibleName(), "UNIX");
  EXPECT_EQ(doc->EOLGlyph(), "bmpUNIX");
  doc->panButtons()->spdFormat->click();
  EXPECT_EQ(doc->EOLType(), eolMac);
  EXPECT_EQ(doc->panButtons()->spdFormat->accessibleName(), "MAC");
  EXPECT_EQ(doc->EOLGlyph(), "bmpMAC");
  EXPECT_TRUE(doc->panButtons()->spdFormat->text().isEmpty());
}

TEST_F(DocumentEventsTest, ClosingHidesTheSaveIndicator) {
  TfrmDoc* doc = NewDocument();
  ASSERT_TRUE(doc->CloseDocument());
  EXPECT_FALSE(states_.indicator.back());
}

// The answer is kept between questions but never outlives a change of the
// clipboard, whoever makes it.
TEST(ClipboardTextTest, AnswerFollowsEveryClipboardChange) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("x"));
  EXPECT_TRUE(ClipboardHasText());
  EXPECT_TRUE(ClipboardHasText());
  clipboard->clear();
  EXPECT_FALSE(ClipboardHasText());
  // The clipboard takes ownership of the mime data, so it is not deleted here. An image without
  // text must answer false although the clipboard is not empty.
  auto* image = new QMimeData;
  image->setImageData(QImage(1, 1, QImage::Format_RGB32));
  clipboard->setMimeData(image);
  EXPECT_FALSE(ClipboardHasText());
  clipboard->setText(QStringLiteral("again"));
  EXPECT_TRUE(ClipboardHasText());
  clipboard->clear();
}

}  // namespace
