// The running main window as a user drives it: keys pressed in the focused
// editor go through Qt's shortcut handling, close requests arrive while a
// document asks whether to save, and the mouse opens the editor's pop-up
// menus (on a tag, in the gutter, on a colour value) whose items run.

#include "ShellTestSupport.h"
#include "common/uColourControls.h"
#include "components/uHTMLTextDocument.h"
#include "components/uHTMLEditView.h"
#include "document/fDoc.h"
#include "document/fSpellDlg.h"
#include "document/fThesaurus.h"
#include "document/uSpelling.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "document/uMarkupInserts.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/uToolbars.h"
#include "shell/uColourToolbar.h"
#include "common/CommandStateServices.h"
#include "common/ToolbarCommandNumbers.h"
#include "platform/Registry.h"
#include "support/OpenTestPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Runs a started main window with real document windows and works it through keys, clicks, a drag
// and close requests, then reads back the text, the focus, the saved files and the menu actions
// that ran. SetUp brings the window through its deferred startup; a case then opens a page, gives
// its editor the focus and acts, with Press leaving in triggered_ the names of the actions its key
// set off. Message boxes and dialogs are answered by hooks, so no case waits for a person. A hook
// set with SetMessageDlgHook or SetModalHook lasts until the case puts the previous one back.
class MainWindowKeysTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SeedEarlierRun();
    // Set before the window starts, so that no blank document opens and the counts of open
    // documents start from zero.
    TabrixOptions().SetStartWithNewDoc(false);
    main_ = Create();
    main_->OnClosed = [this] { closed_ = true; };
    InstallDocumentWindows(*main_);
    main_->resize(900, 600);
    RunDeferredStartup(*main_);
    // Only the actions that exist once the startup is over are recorded. Items of a pop-up menu
    // made later do not show in triggered_, so cases for those menus check the text or the options
    // instead.
    for (QAction* action : main_->findChildren<QAction*>()) {
      QObject::connect(action, &QAction::triggered, main_.get(),
                       [this, action] { triggered_.push_back(action->objectName().toStdString()); });
    }
  }
  void TearDown() override {
    // One case writes a macros file; left behind, it would give the next case's pop-up menu macros
    // it does not expect.
    QFile::remove(MacrosFileName());
    // The window is destroyed first, and only then are the parts it was given taken away.
    main_.reset();
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }

  // The same file name serves each call, so a case that needs two documents at once has to write
  // files of its own.
  TfrmDoc* Open(const QByteArray& text) { return OpenTestPage(TempPath("page.html"), text); }

  // The editor of doc with the keyboard focus in the active main window.
  bool Focus(TfrmDoc* doc) {
    // Activation is granted by the window system and may come later than the call, so the focus is
    // waited for and not read straight away. Callers assert the result, because keys sent without
    // it would go elsewhere.
    main_->activateWindow();
    doc->rtfDoc()->setFocus();
    return WaitFor([&] { return QApplication::focusWidget() == doc->rtfDoc(); });
  }

  // A key pressed and released where the focus is, shortcuts first, as
  // the window system delivers it.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Emptied first, so that afterwards triggered_ tells of this key alone and a comparison with
    // one name also proves that nothing else ran.
    triggered_.clear();
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
  }

  void Type(const QString& text) {
    // The focused widget is asked for again at each character, so the typing follows a focus that
    // moves. Only Latin-1 characters can be sent, and without modifiers. Unlike Press this leaves
    // triggered_ as it was.
    for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }

  std::unique_ptr<TfrmMain> main_;
  bool closed_ = false;
  // Object names of the actions triggered since the last Press began, in the order they ran.
  std::vector<std::string> triggered_;
};

TEST_F(MainWindowKeysTest, MenuKeysInTheFocusedEditorRunTheMenuItems) {
  TfrmDoc* doc = Open("<P>Hello World</P>\r\n<P>Second Line</P>\r\n");
  ASSERT_TRUE(Focus(doc));
  struct TCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* item;
  };
  const TCase cases[] = {
      {Qt::Key_U, Qt::ControlModifier, "mnuFormatUnderline"},
      {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, "mnuInsertList"},
      {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, "mnuInsertTable"},
      {Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, "mnuPublishField"},
  };
  for (const TCase& c : cases) {
    // Position 3 is just behind the opening tag, and 11 is the length of "Hello World". The page
    // is not reset between the cases, so from the second on the same range covers text that
    // earlier items have changed.
    doc->SelectRange(3, 11);
    // An item that ran in the round before may have moved the focus, and Press sends its key
    // wherever the focus is.
    ASSERT_TRUE(Focus(doc));
    Press(c.key, c.modifiers);
    EXPECT_EQ(triggered_, std::vector<std::string>{c.item}) << c.item;
    // None of the editor's own bindings for these keys ran.
    const QString text = doc->Text();
    // A change of case or a doubled or lost line would betray the editor's own binding. The first
    // line may be split by inserted markup, so it is allowed to appear once or not at all; the
    // second lies outside the selection and must stay.
    EXPECT_FALSE(text.contains("hello world") || text.contains("HELLO WORLD")) << c.item;
    EXPECT_LE(text.count("Hello World"), 1) << c.item;
    EXPECT_EQ(text.count("Second Line"), 1) << c.item;
  }
}

TEST_F(MainWindowKeysTest, MenuKeysWorkBeforeTheirMenuIsOpenedAgain) {
  // The menus opened with no document disable their items; the keys must
  // still work once a document is open and edited.
  main_->Commands->MenuOpened("mnuFile");
  main_->Commands->MenuOpened("mnuEdit");
  main_->Commands->MenuOpened("mnuFormat");
  // Makes sure that the items really are off; otherwise the keys below would prove nothing.
  ASSERT_FALSE(main_->Commands->Item("mnuFileSave")->isEnabled());
  TfrmDoc* doc = Open("<P>page</P>\r\n");
  const QString path = doc->FileName();
  ASSERT_TRUE(Focus(doc));
  doc->SetCaretPos(0);
  Type("ab");
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(triggered_, std::vector<std::string>{"mnuEditUndo"});
  // One undo takes back both typed letters.
  EXPECT_FALSE(doc->Text().startsWith("ab"));
  Type("x");
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(triggered_, std::vector<std::string>{"mnuFileSave"});
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The file is compared with the document as bytes, so line ends and encoding count too.
  EXPECT_EQ(saved.readAll(), doc->Text().toUtf8());
  EXPECT_TRUE(doc->Text().startsWith("x"));
  EXPECT_FALSE(doc->Dirty());
  Press(Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(triggered_, std::vector<std::string>{"mnuFormatBold"});
  // With nothing selected, Bold puts an empty pair of tags at the caret, which stands behind the
  // typed x.
  EXPECT_TRUE(doc->Text().startsWith("x<B></B>")) << doc->Text().toStdString();
  // Saved again after the Bold, so that Ctrl+W finds a clean page and closes it without asking.
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(doc->Dirty());
  Press(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(triggered_, std::vector<std::string>{"mnuFileClose"});
  // Outside a running event loop processEvents leaves deferred deletions waiting, so they are run
  // here before the documents are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(MDI()->Count(), 0);
}

TEST_F(MainWindowKeysTest, KeysFollowTheMenuItemsNotTheToolbarButtons) {
  // The toolbar must really hold a Save button, or the later check that the button is off while
  // the key works would have nothing to compare.
  ASSERT_NE(main_->Toolbars->ToolbarCommand(tcSave), nullptr);
  ASSERT_NE(main_->Toolbars->ToolbarCommand(tcSave)->Button.data(), nullptr);
  main_->Commands->MenuOpened("mnuFile");
  main_->Commands->MenuOpened("mnuEdit");
  ASSERT_FALSE(main_->Commands->Item("mnuEditCut")->isEnabled());
  TfrmDoc* doc = Open("<P>Hello World</P>\r\n");
  ASSERT_TRUE(Focus(doc));
  // Six characters from position 3 are "Hello " with its blank, so the cut leaves "World" directly
  // behind the tag and the clipboard ends in a blank.
  doc->SelectRange(3, 6);
  Press(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(triggered_, std::vector<std::string>{"mnuEditCut"});
  EXPECT_EQ(doc->Text(), "<P>World</P>\r\n");
  EXPECT_EQ(QApplication::clipboard()->text(), "Hello ");
  Press(Qt::Key_S, Qt::ControlModifier);
  ASSERT_FALSE(doc->Dirty());
  // A clean page: its Save button is off, its menu item and key are not.
  QFile::remove(doc->FileName());
  // Brings the toolbar buttons up to date with the clean page by hand.
  CommandStateServices().UpdateCommandStates();
  EXPECT_FALSE(main_->Toolbars->ToolbarCommand(tcSave)->Button->isEnabled());
  // The page is clean and its file was just removed, so the file can be there again only if the
  // key really saved.
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(triggered_, std::vector<std::string>{"mnuFileSave"});
  EXPECT_TRUE(QFile::exists(doc->FileName()));
}

TEST_F(MainWindowKeysTest, ColourSwatchDraggedOntoThePageInsertsItsColour) {
  TfrmDoc* doc = Open("<P>page</P>\r\n");
  TColourSwatch* swatch = main_->Toolbars->Colours()->Swatches().front();
  swatch->SetColour(0x0000FF);  // red: the stored value keeps blue in its high byte
  const QPointF from = QRectF(swatch->rect()).center();
  // Only the press and the move that starts the drag go to the swatch. The rest of the drag is
  // played by hand on the editor, with the data the swatch put into it.
  QMouseEvent press(QEvent::MouseButtonPress, from, swatch->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(swatch, &press);
  // Four pixels beyond the distance at which Qt counts a move with the button down as a drag, so a
  // shorter move would start none.
  const QPointF to = from + QPointF(QApplication::startDragDistance() + 4, 0);
  QMouseEvent move(QEvent::MouseMove, to, swatch->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(swatch, &move);
  // The drag the swatch started carries its colour; dropped where "page" begins.
  auto* drag = swatch->findChild<QDrag*>();
  ASSERT_NE(drag, nullptr);
  ASSERT_NE(drag->mimeData(), nullptr);
  QWidget* view = doc->rtfDoc()->viewport();
  view->window()->show();
  // Position 3 is the p of "page"; the small offset puts the point inside that character and not
  // on its edge.
  const QPoint at = doc->rtfDoc()->PointFromPosition(3) + QPoint(1, 3);
  QDragEnterEvent enter(at, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
  // The view sees enter, move and drop in the order a real drag brings them, and must have
  // accepted the move before the drop is worth sending.
  QApplication::sendEvent(view, &enter);
  QDragMoveEvent over(at, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
  QApplication::sendEvent(view, &over);
  ASSERT_TRUE(over.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
  QApplication::sendEvent(view, &drop);
  // The low byte of 0x0000FF is red and is written first, so the text reads #FF0000 and not
  // #0000FF.
  EXPECT_EQ(doc->Text(), "<P>#FF0000page</P>\r\n");
}

TEST_F(MainWindowKeysTest, F11BringsTheFocusBackToTheEditor) {
  TfrmDoc* doc = Open("<P>page</P>\r\n");
  ASSERT_TRUE(Focus(doc));
  auto* elsewhere = main_->findChild<QTabBar*>("tabPages");
  ASSERT_NE(elsewhere, nullptr);
  // Set here so that the case does not depend on whether the tab bar normally takes the focus.
  elsewhere->setFocusPolicy(Qt::StrongFocus);
  elsewhere->setFocus();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == elsewhere; }));
  Press(Qt::Key_F11, Qt::NoModifier);
  EXPECT_EQ(QApplication::focusWidget(), doc->rtfDoc());
}

// A widget that keeps the focus when asked to pass it on, as a web page's
// render widget does.
class TKeepsFocus final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  // When a focused widget is hidden, Qt asks it to pass the focus on. True claims that this was
  // done although nothing else took it, so the focus is left on a hidden widget.
  bool focusNextPrevChild(bool) override { return true; }
};

// A focused widget put away and then taken down leaves the window without
// a focus; the keys typed next would reach no one, and the menu bar keeps
// them after a menu used by keys. The active document's editor takes the
// focus instead.
TEST_F(MainWindowKeysTest, TheEditorTakesTheKeysWhenTheFocusedWidgetGoesAway) {
  TfrmDoc* doc = Open("<P>page</P>\r\n");
  ASSERT_TRUE(Focus(doc));
  // The document's deferred activation, which focuses its editor, is over.
  QTest::qWait(500);
  // Placed beside the page tabs inside the main window, so that its loss concerns this window's
  // focus.
  auto* going = new TKeepsFocus(main_->findChild<QTabBar*>("tabPages")->parentWidget());
  going->show();
  going->setFocus();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == going; }));
  // Hiding comes before deleting: the first leaves the focus where it is, the second then takes
  // away the widget that holds it.
  going->hide();
  delete going;
  EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == doc->rtfDoc(); }));
  Type(QStringLiteral("xy"));
  EXPECT_TRUE(doc->Text().contains(QStringLiteral("xy"))) << doc->Text().toStdString();
}

TEST_F(MainWindowKeysTest, F9InTheEditorShowsThePageInTheListedBrowserOnce) {
  // A browser that adds its arguments, one a line, to a log beside itself.
  const QString browser = TempPath("browser");
  QFile script(browser);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.log\"\n");
  // The script must be closed before it is started: the text has to reach the disk, and a program
  // file still open for writing may not be run.
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Brindle\\Tabrix5\\Options\\Browsers"), true));
  // Lists the script under the name Fake, which makes it a browser that F9 can start.
  reg.WriteString(QStringLiteral("Fake"), browser);

  TfrmDoc* doc = Open("<P>page</P>\r\n");
  ASSERT_TRUE(Focus(doc));
  // The typed letter is not saved, so a preview equal to the document's text must have been
  // written from the editor and not copied from the page's file.
  Type("x");
  Press(Qt::Key_F9, Qt::NoModifier);
  QFile log(browser + ".log");
  // The browser is a process of its own, so its log appears some time after the key has been dealt
  // with.
  ASSERT_TRUE(WaitFor([&] { return log.size() > 0; }));
  // A second start, had the window's own F9 seen the key too, comes at once.
  QThread::msleep(300);
  QCoreApplication::processEvents();
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The script appends one line for each argument, so a second start or a further argument would
  // make the log longer than this one line.
  EXPECT_EQ(QString::fromUtf8(log.readAll()), doc->PreviewFileName() + "\n") << "the browser starts once";
  QFile preview(doc->PreviewFileName());
  ASSERT_TRUE(preview.open(QIODevice::ReadOnly));
  EXPECT_EQ(preview.readAll(), doc->Text().toUtf8());
  EXPECT_TRUE(doc->Text().startsWith("x"));
}

// With no browser chosen, F9 asks for one as File > Preview Document does,
// from the editor and from the window alike.
TEST_F(MainWindowKeysTest, F9WithoutABrowserOffersTheChoice) {
  TfrmDoc* doc = Open("<P>page</P>\r\n");
  ASSERT_TRUE(Focus(doc));
  {
    // The inner block takes this answer down before the next one is set up, so that each counts
    // only the boxes of its own key.
    ScopedMessageAnswer answer(mrNo);
    Press(Qt::Key_F9, Qt::NoModifier);
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_TRUE(answer.Asked()[0].text.startsWith("You need to select a browser before you can do an external preview."));
  }
  main_->setFocus();
  ScopedMessageAnswer answer(mrNo);
  // Sent to the window itself, not through Press, which would look for the focused widget.
  QTest::keyClick(main_.get(), Qt::Key_F9);
  EXPECT_EQ(answer.Asked().size(), 1u);
}

TEST_F(MainWindowKeysTest, CloseRequestWhileTheSaveQuestionIsOpenIsRefused) {
  TabrixOptions().SetTabrixCrashed(true);  // as while running
  TfrmDoc* doc = Open("<P>page</P>\r\n");
  ASSERT_TRUE(Focus(doc));
  Type("x");
  ASSERT_TRUE(doc->Dirty());
  bool asked = false;
  const MessageDlgHook previous = SetMessageDlgHook([&](const MessageDlgRequest& request) {
    // Boxes other than the save question are waved through. The question is answered twice in this
    // case: Cancel for Ctrl+W, during which the close request comes in, and No for the real close
    // at the end.
    if (!request.text.startsWith("Save changes")) return mrOk;
    if (asked) return mrNo;  // the later, real close
    asked = true;
    // A session logout or a bus request to close, while the box is up.
    QCoreApplication::postEvent(main_.get(), new QEvent(CloseRequestEvent()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(closed_);
    EXPECT_TRUE(main_->StartupComplete);
    return mrCancel;
  });
  Press(Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(asked);
  // Turns the event loop once more, so that a request merely put off until the box was gone would
  // show itself here.
  QCoreApplication::processEvents();
  EXPECT_FALSE(closed_);
  EXPECT_FALSE(main_->Closing);
  EXPECT_TRUE(main_->isVisible());
  EXPECT_TRUE(TabrixOptions().TabrixCrashed());
  ASSERT_EQ(MDI()->Count(), 1);
  // Cancel keeps the typed x as an unsaved change, which is why the close below asks again.
  EXPECT_TRUE(MDI()->ActiveDocument()->Dirty());
  // The close handler is still in place: a later close goes through.
  EXPECT_TRUE(main_->close());
  EXPECT_TRUE(closed_);
  SetMessageDlgHook(previous);
}

// Each opened document asks for a deferred refresh of its activation; the
// one opened first must not take the focus back from the one opened after
// it, in the same turn of the event loop or in the next, so that typing
// goes into the document the user opened last.
TEST_F(MainWindowKeysTest, TheLastDocumentOpenedKeepsTheFocusAfterTheDeferredActivations) {
  // Writes a small page under the given name and returns its path. The file is closed as the
  // lambda ends, so its text is on disk before the document is opened.
  const auto file = [this](const QString& name) {
    const QString path = TempPath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<P>page</P>\r\n");
    return path;
  };
  main_->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == main_.get(); }));
  // The flag also goes into the file names, as 0 or 1, because the two documents of the first
  // round are still open during the second.
  for (const bool turnBetween : {false, true}) {
    const QString first = file(QStringLiteral("first%1.html").arg(turnBetween));
    const QString second = file(QStringLiteral("second%1.html").arg(turnBetween));
    ASSERT_TRUE(OpenDocument(first));
    // Gives the first document's deferred refresh a chance to run before the second document
    // exists.
    if (turnBetween) QCoreApplication::processEvents();
    ASSERT_TRUE(OpenDocument(second));
    // Leaves time for the deferred activations, so that a late one that takes the focus back is
    // caught.
    QTest::qWait(400);
    TfrmDoc* active = MDI()->ActiveDocument();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->FileName(), second) << turnBetween;
    EXPECT_EQ(QApplication::focusWidget(), active->rtfDoc()) << turnBetween;
    // The selected tab has to agree with the active document, not only the keyboard focus.
    EXPECT_EQ(MDI()->tabPages()->currentIndex(), MDI()->TabIndexOf(active)) << turnBetween;
    Type("x");
    EXPECT_TRUE(active->Text().startsWith("x")) << turnBetween;
    // Had the letter gone into the first document, that one would now be changed.
    EXPECT_FALSE(MDI()->FindByFileName(first)->Dirty()) << turnBetween;
  }
}

TEST_F(MainWindowKeysTest, FindAndReplaceAllFromTheFocusedEditor) {
  TfrmDoc* doc = Open("<P>a cat and a cat</P>\r\n");
  ASSERT_TRUE(Focus(doc));
  // Three characters from position 5 are the first "cat"; the dialog takes the selection over as
  // the text to look for.
  doc->SelectRange(5, 3);
  Press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(triggered_, std::vector<std::string>{"mnuEditFind"});
  auto* find = main_->findChild<QDialog*>("FindDialog");
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  EXPECT_EQ(find->findChild<QLineEdit*>("edtFind")->text(), QStringLiteral("cat"));
  find->findChild<QPushButton*>("btnFindNext")->click();
  // The first search starts early enough to find the selected word itself, so it stays at 5 and
  // does not skip to the next hit.
  EXPECT_EQ(doc->GetSelStart(), 5);
  // F3 in the editor goes on from the hit without asking.
  ASSERT_TRUE(Focus(doc));
  Press(Qt::Key_F3, Qt::NoModifier);
  // The second "cat" begins ten characters after the first, at 15.
  EXPECT_EQ(doc->GetSelStart(), 15);

  Press(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(triggered_, std::vector<std::string>{"mnuEditReplace"});
  auto* replace = main_->findChild<QDialog*>("ReplaceDialog");
  ASSERT_NE(replace, nullptr);
  ASSERT_TRUE(replace->isVisible());
  replace->findChild<QLineEdit*>("edtFind")->setText("cat");
  replace->findChild<QLineEdit*>("edtReplace")->setText("dog");
  std::vector<QString> asked;
  // Collects what the message boxes say, so that the number of replacements can be checked and no
  // box waits for an answer.
  const MessageDlgHook previous = SetMessageDlgHook([&](const MessageDlgRequest& request) {
    asked.push_back(request.text);
    return mrOk;
  });
  replace->findChild<QPushButton*>("btnReplaceAll")->click();
  SetMessageDlgHook(previous);
  EXPECT_EQ(asked, std::vector<QString>{"2 replacements made."});
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>a dog and a dog</P>\r\n"));
  EXPECT_FALSE(replace->isVisible());
  // Both replacements form one step, so a single undo takes the whole Replace All back.
  EXPECT_EQ(doc->UndoCount(), 1);
}

// A right click in the middle of character position of doc's text.
void RightClickAt(TfrmDoc* doc, int position) {
  THTMLEditView* view = doc->rtfDoc();
  // The point for a position lies at the character's upper left; two pixels to the right and half
  // a line down it is well inside.
  const QPoint at = view->PointFromPosition(position) + QPoint(2, view->textHeight(0) / 2);
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
  QCoreApplication::processEvents();
}

// Texts of the visible items, top to bottom, with the ampersands that mark their keys. Separators
// are left out, but disabled items are not.
QStringList ShownItems(const QMenu* menu) {
  QStringList shown;
  for (const QAction* action : menu->actions())
    if (action->isVisible() && !action->isSeparator()) shown << action->text();
  return shown;
}

TEST_F(MainWindowKeysTest, RightClickOnAnImageOffersItsItemsAndAMacroRunsFromThePopUp) {
  {
    QFile macros(MacrosFileName());
    ASSERT_TRUE(macros.open(QIODevice::WriteOnly));
    macros.write("Text\r\n}{Emphasis}}{{<EM>{{}}</EM>\r\n");
  }
  const QByteArray page = "<P>Hello <IMG SRC=\"a.gif\"> World</P>\r\n";
  TfrmDoc* doc = Open(page);
  ASSERT_TRUE(Focus(doc));
  // A position inside the tag is enough for the menu to offer the items for an image.
  RightClickAt(doc, page.indexOf("IMG"));
  QMenu* menu = doc->popViewMain();
  ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  const QStringList shown = ShownItems(menu);
  EXPECT_EQ(shown.mid(0, 2), (QStringList{"Edit Image Tag", "Preview &Image"}));
  EXPECT_TRUE(shown.contains(QStringLiteral("&Macros")));
  // Put away before the next click, so that the wait for a visible menu cannot be met by this
  // showing.
  menu->hide();

  doc->SelectRange(page.indexOf("World"), 5);
  // The click lands on the second letter of the selected word, inside the selection, which must
  // survive it: the macro is to wrap the whole word.
  RightClickAt(doc, page.indexOf("World") + 1);
  ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  QMenu* macros = menu->findChild<QMenu*>(QStringLiteral("mnuMacros"));
  ASSERT_TRUE(macros && macros->isEnabled());
  ASSERT_EQ(macros->actions().size(), 1);
  QMenu* category = macros->actions().front()->menu();
  ASSERT_TRUE(category);
  EXPECT_EQ(macros->actions().front()->text(), QStringLiteral("Text"));
  ASSERT_EQ(category->actions().size(), 1);
  category->actions().front()->trigger();
  menu->hide();
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>Hello <IMG SRC=\"a.gif\"> <EM>World</EM></P>\r\n"));
  // The inserted text is 14 characters long, an opening tag of 4, the word of 5 and a closing tag
  // of 5, and the caret ends up behind it.
  EXPECT_EQ(doc->GetSelStart(), page.indexOf("World") + 14);
}

TEST_F(MainWindowKeysTest, ContextMenuKeyInTheFocusedEditorOpensThePopUpAtTheCaret) {
  const QByteArray page = "<P>text <!-- a note --> more</P>\r\n";
  TfrmDoc* doc = Open(page);
  ASSERT_TRUE(Focus(doc));
  // The caret is put inside the comment. No mouse takes part in this case, so the menu has to
  // choose its items by the caret's position.
  doc->SetCaretPos(page.indexOf("a note"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
  QMenu* menu = doc->popViewMain();
  ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  EXPECT_EQ(ShownItems(menu).front(), QStringLiteral("Remove Comment Tags"));
  EXPECT_EQ(QApplication::activePopupWidget(), menu) << "the editor's own menu stays shut";
  menu->hide();
  // Opening and closing the menu must not touch the page.
  EXPECT_EQ(doc->Text(), QString::fromLatin1(page));
}

TEST_F(MainWindowKeysTest, RightClickInTheGutterOpensTheGutterMenu) {
  // Both options are set before the page is opened, so that its view is built with a gutter.
  TabrixOptions().SetLineGutter(true);
  TabrixOptions().SetLineGutterNumber(3);
  TfrmDoc* doc = Open("<P>one</P>\r\n<P>two</P>\r\n");
  ASSERT_TRUE(Focus(doc));
  THTMLEditView* view = doc->rtfDoc();
  // Checks that the point to be clicked really lies in the gutter; otherwise the ordinary menu
  // would be the right answer.
  ASSERT_TRUE(view->IsPointInGutter(3, 5));
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(3, 5));
  QMenu* gutter = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    // Looked up afresh on each try, because the menu does not exist until the click has been
    // handled.
    gutter = doc->findChild<QMenu*>(QStringLiteral("popGutter"));
    return gutter && gutter->isVisible();
  }));
  EXPECT_FALSE(doc->popViewMain()->isVisible());
  gutter->findChild<QAction*>(QStringLiteral("popLine2"))->trigger();
  gutter->close();
  // The stored number was set to 3 above, so a 2 can only come from the item just triggered.
  EXPECT_EQ(TabrixOptions().LineGutterNumber(), 2);
  EXPECT_TRUE(view->ShowLineNumber());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(doc->findChild<QMenu*>(QStringLiteral("popGutter")), nullptr) << "made for one showing";
}

TEST_F(MainWindowKeysTest, EditColorFromThePopUpReplacesTheSelectedValue) {
  const QByteArray page = "<FONT COLOR=\"#FF8000\">x</FONT>\r\n";
  TfrmDoc* doc = Open(page);
  ASSERT_TRUE(Focus(doc));
  // Seven characters: the # and its six digits, without the quotes around them.
  doc->SelectRange(page.indexOf("#"), 7);
  RightClickAt(doc, page.indexOf("#") + 2);
  QMenu* menu = doc->popViewMain();
  ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  QAction* editColor = menu->findChild<QAction*>(QStringLiteral("popEditColor"));
  ASSERT_TRUE(editColor->isVisible());
  EXPECT_EQ(editColor->text(), QStringLiteral("Edit Color"));
  // Stands in for the colour picker until the case ends and returns a fixed choice: 0, 0x66 and
  // 0xCC are written as #0066CC, red first.
  TScopedDialogHook colours(ColourPickerHook(), [](const QColor&) { return std::optional<QColor>(QColor(0, 0x66, 0xCC)); });
  editColor->trigger();
  menu->hide();
  EXPECT_EQ(doc->Text(), QStringLiteral("<FONT COLOR=\"#0066CC\">x</FONT>\r\n"));
}

TEST_F(MainWindowKeysTest, FormatMenuBoldThenHeadingTwo) {
  const QByteArray page = "<P>a word</P>\r\n";
  TfrmDoc* doc = Open(page);
  ASSERT_TRUE(Focus(doc));
  doc->SelectRange(page.indexOf("word"), 4);
  main_->Commands->Item(QStringLiteral("mnuFormatBold"))->trigger();
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>a <B>word</B></P>\r\n"));
  main_->Commands->Item(QStringLiteral("mnuFormatH2"))->trigger();
  // The heading goes around the bold tags, not between them and the word: after Bold the selection
  // includes the tags it added.
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>a <H2><B>word</B></H2></P>\r\n"));
}

TEST_F(MainWindowKeysTest, F7ChecksTheSpellingAndShiftF7LooksUpTheWordAtTheCaret) {
  InstallSpellEngine(nullptr);
  TfrmDoc* doc = Open("<P>A wrold page with a mistaek.</P>\r\n");
  ASSERT_TRUE(Focus(doc));
  QStringList shown;
  const ModalHook previous = SetModalHook([&](QDialog& dialog) {
    if (auto* spell = qobject_cast<TfrmSpell*>(&dialog)) {
      // No event loop runs inside this hook to fire the dialog's timer, so its handler is called
      // by hand before the first word is read.
      spell->Timer1Timer();
      // Each click on Change moves the check to its next word; the loop ends when no word waits
      // for an answer. The entries pair the word found with the change first suggested.
      while (spell->Check().Waiting()) {
        shown << spell->txtWord->text() + QStringLiteral(">") + spell->txtChange->text();
        spell->butChange->click();
      }
      return spell->result();
    }
    if (auto* thesaurus = qobject_cast<TfrmThesaurus*>(&dialog)) {
      thesaurus->show();
      shown << thesaurus->cmbWord->currentText();
      if (thesaurus->lstCategories->count() > 0) shown << thesaurus->lstCategories->item(0)->text();
      thesaurus->btnCancel->click();
      return thesaurus->result();
    }
    // Any other dialog is turned down, so that one opened by mistake cannot hold up the run.
    return int(QDialog::Rejected);
  });
  ScopedMessageAnswer answer;
  Press(Qt::Key_F7, Qt::NoModifier);
  EXPECT_EQ(triggered_, std::vector<std::string>{"mnuEditSpell"});
  EXPECT_EQ(shown, (QStringList{"wrold>world", "mistaek>mistake"}));
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>A world page with a mistake.</P>\r\n"));
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Tabrix has finished checking the spelling in this document."));

  shown.clear();
  // With both words corrected, position 12 is the a of "page", so the word is found from a caret
  // in its middle.
  doc->SetCaretPos(12);
  ASSERT_TRUE(Focus(doc));
  Press(Qt::Key_F7, Qt::ShiftModifier);
  // Put back before the ASSERT below, which could leave the case early while the hook still refers
  // to its local variables.
  SetModalHook(previous);
  EXPECT_EQ(triggered_, std::vector<std::string>{"mnuEditThesaurus"});
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0], QStringLiteral("page"));
  // Only the ending is checked, so the case does not depend on which meaning the thesaurus lists
  // first, only on its being a noun.
  EXPECT_TRUE(shown[1].endsWith(QStringLiteral(" (noun)"))) << shown[1].toStdString();
  FreeSpellSession();
}

}  // namespace
