// The commands over real document windows: the main window with its
// document list, driven through its menus and toolbar commands.

#include "common/ServiceFakes.h"
#include "common/ToolbarCommandNumbers.h"
#include "components/uHTMLTextDocument.h"
#include "components/uHTMLEditView.h"
#include "document/fDoc.h"
#include "common/uDialogHook.h"
#include "document/fNew.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "shell/fMain.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/uShellServices.h"
#include "support/TestSupport.h"
#include "ShellTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace tabrix {
namespace {

// Each test gets a main window of its own with real document windows, reached through the same
// menu items and toolbar commands a user would use. Texts are therefore results of the real editor
// and not of a fake.
class DocumentCommandsTest : public test::FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    frmMain = std::make_unique<TfrmMain>(QStringList());
    // Needs the finished main window, and comes before show() so that the window appears with its
    // document list in place.
    InstallDocumentWindows(*frmMain);
    frmMain->resize(900, 600);
    frmMain->show();
  }
  void TearDown() override {
    // The window goes first, while the installed parts are still there for it to call during
    // destruction; only then are they removed and the base class torn down.
    frmMain.reset();
    InstallMainWindowParts(nullptr);
    FreshRegistryTest::TearDown();
  }

  TMainCommands& Commands() { return *frmMain->Commands; }
  QAction* Item(const char* name) { return Commands().Item(QString::fromLatin1(name)); }

  static void Type(TfrmDoc* doc, const QString& text) {
    for (const QChar c : text) {
      // The character travels in the event's text, so the same key code does for all of them. The
      // event goes straight to the editor, which needs no focus for it.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
      QApplication::sendEvent(doc->rtfDoc(), &press);
    }
  }

  std::unique_ptr<TfrmMain> frmMain;
};

TEST_F(DocumentCommandsTest, NewTypeUndoAndCloseThroughTheMenus) {
  Commands().Router().ToolbarCommandClick(tcNew);
  ASSERT_EQ(MDI()->Count(), 1);
  TfrmDoc* doc = MDI()->ActiveDocument();
  const QString skeleton = doc->Text();

  Type(doc, QStringLiteral("x"));
  // Item states are refreshed only when their menu opens, so the menu is opened again before each
  // look at them.
  Commands().MenuOpened(QStringLiteral("mnuEdit"));
  EXPECT_TRUE(Item("mnuEditUndo")->isEnabled());
  EXPECT_TRUE(Item("mnuEditUndo")->text().startsWith(QStringLiteral("&Undo ")));
  EXPECT_FALSE(Item("mnuEditCut")->isEnabled());
  Item("mnuEditUndo")->trigger();
  // A single undo takes back the typed character and leaves the new page's starting text intact.
  EXPECT_EQ(doc->Text(), skeleton);

  Item("mnuEditSelAll")->trigger();
  EXPECT_EQ(doc->GetSelLength(), skeleton.size());
  Commands().MenuOpened(QStringLiteral("mnuEdit"));
  EXPECT_TRUE(Item("mnuEditCut")->isEnabled());
  Item("mnuEditClear")->trigger();
  EXPECT_TRUE(doc->Text().isEmpty());

  // Answers the question about unsaved changes that closing the edited document brings up; it
  // stays in force to the end of the test.
  test::ScopedMessageAnswer answer(mrNo);  // do not save the changes
  Item("mnuFileClose")->trigger();
  // No event loop runs here, so deletions put off until later are carried out by hand before the
  // documents are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(MDI()->Count(), 0);
  Commands().MenuOpened(QStringLiteral("mnuFile"));
  EXPECT_FALSE(Item("mnuFileClose")->isVisible());
}

std::vector<QString> AskedTexts(const test::ScopedMessageAnswer& answer) {
  std::vector<QString> texts;
  for (const MessageDlgRequest& request : answer.Asked()) texts.push_back(request.text);
  return texts;
}

TEST_F(DocumentCommandsTest, FormatMenuConversionsReportTheirCounts) {
  Commands().Router().ToolbarCommandClick(tcNew);
  TfrmDoc* doc = MDI()->ActiveDocument();
  // An empty asked list means the conversion must finish without any message, as changing the tag
  // case and stripping tags do. The counts are single replacements: in "a\b\" both backslashes
  // change, which makes 2.
  const struct {
    const char* item;
    const char* text;
    const char* after;
    std::vector<QString> asked;
  } cases[] = {
      {"mnuFormatCR", "a\r\nb", "a b", {"Document Formatted: 1 changes were made."}},
      {"mnuFormatExt", "c\xc3\xa9 & d", "c&eacute; &amp; d", {"Document Formatted: 2 changes were made."}},
      {"mnuFormatSlash", "a\\b\\", "a/b/", {"Document Formatted: 2 changes were made."}},
      {"mnuFormatSlash", "none", "none", {"No changes were made to the current document."}},
      {"mnuFormatTagCaseUpper", "<p>x</p>", "<P>x</P>", {}},
      {"mnuFormatStrip", "<p>x</p>", "x", {}},
  };
  for (const auto& c : cases) {
    doc->SetText(QString::fromUtf8(c.text));
    doc->SetCaretPos(0);
    // Created anew for each row, so the list of questions starts empty and holds only this
    // conversion's messages.
    test::ScopedMessageAnswer answer(mrOk);
    Item(c.item)->trigger();
    EXPECT_EQ(doc->Text(), QString::fromUtf8(c.after)) << c.item;
    EXPECT_EQ(AskedTexts(answer), c.asked) << c.item;
  }
  // With a selection, Remove Carriage Returns asks whether to keep to it.
  doc->SetText(QStringLiteral("a\r\nb\r\nc"));
  // Four characters, "a", CR, LF and "b", so the first line break is inside the selection and the
  // second is outside. Answering Yes changes only the first, and no count is reported afterwards.
  doc->SelectRange(0, 4);
  test::ScopedMessageAnswer yes(mrYes);
  Item("mnuFormatCR")->trigger();
  EXPECT_EQ(doc->Text(), QStringLiteral("a b\r\nc"));
  EXPECT_EQ(AskedTexts(yes), std::vector<QString>{"Remove Carriage Returns only from selected text?"});
}

TEST_F(DocumentCommandsTest, FormatMenuWrapsAndUnwrapsTheSelection) {
  Commands().Router().ToolbarCommandClick(tcNew);
  TfrmDoc* doc = MDI()->ActiveDocument();
  doc->SetText(QStringLiteral("one word"));
  // Position 4 and length 4 cover "word". The selection stays with the text as tags are added,
  // which lets the heading go around the bold tags and the second Bold remove them again.
  doc->SelectRange(4, 4);
  Item("mnuFormatBold")->trigger();
  EXPECT_EQ(doc->Text(), QStringLiteral("one <B>word</B>"));
  Item("mnuFormatH2")->trigger();
  EXPECT_EQ(doc->Text(), QStringLiteral("one <H2><B>word</B></H2>"));
  doc->FormatHeading(0);  // the heading button's "Normal"
  EXPECT_EQ(doc->Text(), QStringLiteral("one <B>word</B>"));
  Item("mnuFormatBold")->trigger();
  EXPECT_EQ(doc->Text(), QStringLiteral("one word"));
}

TEST_F(DocumentCommandsTest, TabClicksWaitForTheEndOfTheStartUp) {
  Commands().Router().ToolbarCommandClick(tcNew);
  TfrmDoc* first = MDI()->ActiveDocument();
  Commands().Router().ToolbarCommandClick(tcNew);
  ASSERT_NE(MDI()->ActiveDocument(), first);
  // Taken while the second document is active; the same index is clicked before and after the
  // start-up flag changes, so only the flag can make the difference.
  const int firstTab = MDI()->TabIndexOf(first);

  frmMain->StartupComplete = false;
  MDI()->TabClicked(firstTab);
  EXPECT_NE(MDI()->ActiveDocument(), first);

  frmMain->StartupComplete = true;
  MDI()->TabClicked(firstTab);
  EXPECT_EQ(MDI()->ActiveDocument(), first);
}

TEST_F(DocumentCommandsTest, FileNewAsksTheNewDialog) {
  // Replaces the dialog for this test with an immediate choice of a new document. The toolbar's
  // tcNew, used in the tests above, creates one without such a hook.
  TScopedDialogHook<TNewDialogHook> hook(NewDialogHook(), [](const TNewDialogModel&) {
    return TNewDialogResult{TNewDialogResult::naNewDocument, QString()};
  });
  Item("mnuFileNew")->trigger();
  ASSERT_EQ(MDI()->Count(), 1);
  EXPECT_FALSE(MDI()->ActiveDocument()->Text().isEmpty());
}

class StartedMainWindowTest : public test::MainWindowTest {};

// Freeing a running main window with documents open (as the program's end
// and every test do) hides the MDI area after the window's own part is gone.
TEST_F(StartedMainWindowTest, FreeingTheWindowWithDocumentsOpenIsSafe) {
  auto main = Create();
  InstallDocumentWindows(*main);
  RunDeferredStartup(*main);
  NewDocument();
  // At least one, not exactly one, since all that matters is that a document is open when the
  // window is freed.
  ASSERT_GE(MDI()->Count(), 1);
  main.reset();
  // Gone together with the window, even before the parts are removed below.
  EXPECT_EQ(MDI(), nullptr);
  InstallMainWindowParts(nullptr);
}

// The document windows answer the document members themselves and must hand
// every other member on to the parts installed before them.
class DocumentPartsTest : public test::FreshRegistryTest {};

TEST_F(DocumentPartsTest, MembersOtherThanDocumentsReachTheEarlierParts) {
  // Declared outside the inner block so that it outlives the main window and its log can be read
  // after the window is destroyed.
  test::ScopedRecordingParts recording;
  {
    // The braces matter: with parentheses, this line would declare a function instead of creating
    // a window.
    TfrmMain frmMain{QStringList()};
    InstallDocumentWindows(frmMain);
    TMainWindowParts& parts = MainWindowParts();
    // A true answer can then only have come from the recording parts, which proves the question
    // was passed on.
    recording.fake->Connecting = true;
    EXPECT_TRUE(parts.InternetFilesConnecting());
    parts.AbortInternetFiles();
    parts.EnableToolbarCommand(7, false);
    parts.ToggleResourceTabs(true);
    parts.ShowWelcomeWizard();
    parts.SaveConfiguration();
    parts.NewDocument();
    EXPECT_EQ(parts.DocumentCount(), 1);
  }
  // NewDocument and DocumentCount are missing because the document windows answer them themselves.
  // SaveRecentFiles is there although the test does not call it directly: it is reached along the
  // way and handed on like the rest.
  EXPECT_EQ(recording.log, (std::vector<std::string>{"AbortInternetFiles", "EnableToolbarCommand:7:off",
                                                     "ToggleResourceTabs:left", "ShowWelcomeWizard",
                                                     "SaveConfiguration", "SaveRecentFiles"}));
}

}  // namespace
}  // namespace tabrix
