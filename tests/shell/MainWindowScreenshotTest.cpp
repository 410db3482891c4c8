// Pictures of the main window on a user's paths, for a person to look at:
// written into TABRIX_SCREENSHOT_DIR when it names a folder, else into the
// test's own folder. Each path runs and is checked either way.

#include "common/uOptions.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "document/uMarkupInserts.h"
#include "shell/fMain.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/fScoutIntro.h"
#include "shell/uResourceManager.h"
#include "shell/uToolbars.h"
#include "common/uToolbar97.h"
#include "shell/uShellServices.h"
#include "platform/MessageDlg.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QComboBox>
#include <gtest/gtest.h>

namespace tabrix {
namespace {

// The main window with an open menu drawn over it where it pops up.
QImage GrabWithMenu(TfrmMain& window, QMenu& menu) {
  // A pop-up menu is a top-level window of its own, so grabbing the main window leaves it out. Its
  // pos() is therefore in screen coordinates and is mapped back into the window before the menu's
  // picture is drawn there.
  QImage picture = window.grab().toImage();
  QPainter painter(&picture);
  painter.drawPixmap(window.mapFromGlobal(menu.pos()), menu.grab());
  return picture;
}

// Runs the event loop for at least this long, so that timers, posted events and repaints are
// handled; a plain sleep would hold them all up. The 10 only limits one round of event handling,
// and the clock decides when to stop.
void Settle(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class MainWindowScreenshot : public test::FreshRegistryTest {
 protected:
  // A folder named by the variable is used as it stands and has to exist already, because saving a
  // picture does not create folders. Only the test's own folder is made here.
  QString ShotFolder() const {
    const QString chosen = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
    if (!chosen.isEmpty()) return chosen;
    const QString own = TempPath(QStringLiteral("shots"));
    QDir().mkpath(own);
    return own;
  }
};

TEST_F(MainWindowScreenshot, EditMenuOpen) {
  // The file is closed, and so fully written, when the lambda returns; the path it hands back can
  // be opened at once.
  const auto page = [this](const char* name, const char* title, const char* body) {
    const QString path = TempPath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray("<HTML>\r\n<HEAD>\r\n<TITLE>") + title + "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n" + body +
               "\r\n</BODY>\r\n</HTML>\r\n");
    return path;
  };
  const QString folder = ShotFolder();
  TabrixOptions().SetStartWithNewDoc(false);
  TfrmMain window({});
  InstallDocumentWindows(window);
  window.resize(900, 600);
  window.show();
  Settle(300);  // the deferred start-up
  OpenDocument(page("index.htm", "Index", "<P>Welcome to the home page of a small web site.</P>"));
  OpenDocument(page("about.htm", "About",
                    "<H1>About us</H1>\r\n<P>We are a small group of people who write web pages by hand, one tag "
                    "at a time, and we like it that way.</P>\r\n<P>Who we are, what we do and where to find us "
                    "is told on the pages that follow.</P>"));
  TfrmDoc* doc = MDI()->ActiveDocument();
  // Twenty characters from "one tag" give "one tag at a time, a", so the selection ends inside the
  // word "and".
  doc->SelectRange(doc->Text().indexOf(QStringLiteral("one tag")), 20);
  Settle(100);
  QMenu* edit = window.Commands->Menu(QStringLiteral("mnuEdit"));
  QAction* editItem = window.Commands->Item(QStringLiteral("mnuEdit"));
  // actionGeometry() is relative to the menu bar, so the corner below the title is mapped to the
  // screen for popup(). Unlike exec(), popup() returns at once and lets the test go on to take the
  // picture.
  const QRect place = window.menuBar()->actionGeometry(editItem);
  edit->popup(window.menuBar()->mapToGlobal(place.bottomLeft()));
  Settle(100);
  const QString file = QDir(folder).filePath(QStringLiteral("main-edit-menu.png"));
  EXPECT_TRUE(GrabWithMenu(window, *edit).save(file));
  edit->hide();
  InstallMainWindowParts(nullptr);
}

// Replace All through the Replace dialog, tags to upper case and Publish
// Document into a folder, from the menus; the published copy is opened
// beside the page and the status line keeps Replace All's count.
TEST_F(MainWindowScreenshot, ReplaceConvertAndPublish) {
  const QString folder = ShotFolder();
  TabrixOptions().SetStartWithNewDoc(false);
  TabrixOptions().SetPublishToDir(true);
  TabrixOptions().SetPublishDirectory(TempPath(QStringLiteral("published")));
  TabrixOptions().SetPublishExtChar(true);
  TabrixOptions().SetPublishCR(true);
  const QString path = TempPath(QStringLiteral("fruit.htm"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  // "apple" stands here six times, four in the paragraph and two in the PRE block, with "apples"
  // counted as well. The count checked below depends on this text. The bytes C3 A9 are an e with
  // an acute accent in UTF-8.
  file.write("<html>\r\n<head>\r\n<title>Fruit</title>\r\n</head>\r\n<body>\r\n<h1>Fruit and veg</h1>\r\n"
             "<p>An apple a day, an apple\r\nat night: caf\xc3\xa9 apples &amp; more apple pie.</p>\r\n"
             "<pre>one apple\r\ntwo apples</pre>\r\n</body>\r\n</html>\r\n");
  // The QFile object lives until the end of the test, so it is closed by hand; otherwise the text
  // could still sit in its buffer when the page is opened.
  file.close();
  std::vector<QString> boxes;
  // Message boxes are answered with OK and their texts kept, so none waits for a user. The hook
  // holds a reference to boxes, which must outlive it; the former hook is put back at the end.
  const MessageDlgHook previous = SetMessageDlgHook([&](const MessageDlgRequest& request) {
    boxes.push_back(request.text);
    return mrOk;
  });
  TfrmMain window({});
  InstallDocumentWindows(window);
  window.resize(1000, 640);
  window.show();
  Settle(300);
  OpenDocument(path);
  TfrmDoc* doc = MDI()->ActiveDocument();
  // The caret starts ahead of every match.
  doc->SetCaretPos(0);
  window.Commands->Item(QStringLiteral("mnuEditReplace"))->trigger();
  // The dialog is looked up by object name among the window's children after trigger() has
  // returned. It must therefore be open without blocking; a dialog run by exec() would hold the
  // test at the line above.
  QDialog* replace = window.findChild<QDialog*>(QStringLiteral("ReplaceDialog"));
  ASSERT_NE(replace, nullptr);
  replace->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(QStringLiteral("apple"));
  replace->findChild<QLineEdit*>(QStringLiteral("edtReplace"))->setText(QStringLiteral("pear"));
  replace->findChild<QPushButton*>(QStringLiteral("btnReplaceAll"))->click();
  window.Commands->Item(QStringLiteral("mnuFormatTagCaseUpper"))->trigger();
  window.Commands->Item(QStringLiteral("mnuFormatPublish"))->trigger();
  // The copy keeps the page's file name inside the publish directory set in the options above.
  const QString published = TempPath(QStringLiteral("published/fruit.htm"));
  OpenDocument(published);
  window.findChild<QMdiArea*>()->tileSubWindows();
  Settle(200);
  // The replace, the case change and the publishing together bring up two boxes. Only the first
  // has its text checked, and it must be Replace All's, since that command ran first.
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes.at(0), QStringLiteral("6 replacements made."));
  EXPECT_TRUE(window.grab().save(QDir(folder).filePath(QStringLiteral("replace-convert-publish.png"))));
  SetMessageDlgHook(previous);
}

// Bold and Heading 2 from the Format menu, a macro from the editor's pop-up,
// then the pop-up open over an IMG tag.
TEST_F(MainWindowScreenshot, EditorPopUpOverAnImage) {
  const QString folder = ShotFolder();
  {
    // The inner block closes the macros file before the main window is built, so the window can
    // find it complete.
    QFile macros(MacrosFileName());
    ASSERT_TRUE(macros.open(QIODevice::WriteOnly));
    macros.write("Text\r\n}{Emphasis}}{{<EM>{{}}</EM>\r\n}{Small}}{{<SMALL>{{}}</SMALL>\r\n");
  }
  TabrixOptions().SetStartWithNewDoc(false);
  TfrmMain window({});
  InstallDocumentWindows(window);
  window.resize(900, 600);
  window.show();
  Settle(300);
  const QString path = TempPath(QStringLiteral("gallery.htm"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<HTML>\r\n<HEAD>\r\n<TITLE>Gallery</TITLE>\r\n</HEAD>\r\n<BODY>\r\nOur gallery\r\n"
               "<P>The view from the hill <IMG SRC=\"hill.gif\" WIDTH=\"120\" HEIGHT=\"80\"> at dawn.</P>\r\n"
               "</BODY>\r\n</HTML>\r\n");
  }
  OpenDocument(path);
  TfrmDoc* doc = MDI()->ActiveDocument();
  // Selects the first occurrence, looked up in the current text on each call because the edits in
  // between shift positions. "hill" thus means the word in the sentence, which comes before
  // "hill.gif".
  const auto select = [doc](const QString& text) { doc->SelectRange(doc->Text().indexOf(text), text.size()); };
  select(QStringLiteral("Our gallery"));
  window.Commands->Item(QStringLiteral("mnuFormatH2"))->trigger();
  select(QStringLiteral("hill"));
  window.Commands->Item(QStringLiteral("mnuFormatBold"))->trigger();
  select(QStringLiteral("dawn"));
  // Sends a right click to a text position. The offset of two pixels and half a line moves the
  // point off the character's corner and into its line. The buttons held are the right one for the
  // press and none for the release, as with a real mouse. sendEvent() delivers at once and takes
  // no ownership, so events on the stack will do.
  const auto rightClick = [doc](int position) {
    THTMLEditView* view = doc->rtfDoc();
    const QPoint at = view->PointFromPosition(position) + QPoint(2, view->textHeight(0) / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::RightButton, {}, {});
    QCoreApplication::sendEvent(view->viewport(), &press);
    QCoreApplication::sendEvent(view->viewport(), &release);
    Settle(100);
  };
  // One character into "dawn", so the click falls within the word selected just before.
  rightClick(doc->Text().indexOf(QStringLiteral("dawn")) + 1);
  QMenu* menu = doc->popViewMain();
  QMenu* macros = menu->findChild<QMenu*>(QStringLiteral("mnuMacros"));
  // The first entry of the macros menu must itself open a submenu, as the next line triggers that
  // submenu's first action.
  ASSERT_TRUE(macros && !macros->actions().isEmpty() && macros->actions().front()->menu());
  macros->actions().front()->menu()->actions().front()->trigger();
  // Triggering an action from code does not close the menu as a click would, so it is hidden
  // before the next right click.
  menu->hide();
  Settle(50);
  // Three characters on from the "<" is still inside the tag's name, so the click lands on the tag
  // and not on the text before it.
  rightClick(doc->Text().indexOf(QStringLiteral("<IMG")) + 3);
  ASSERT_TRUE(menu->isVisible());
  const QString file = QDir(folder).filePath(QStringLiteral("editor-popup.png"));
  EXPECT_TRUE(GrabWithMenu(window, *menu).save(file));
  menu->hide();
  // Takes the two macros away again so that they do not outlast this test.
  QFile::remove(MacrosFileName());
  InstallMainWindowParts(nullptr);
}

// The welcome wizard's Beginner path page by page, then the main window it
// gives with tabs on the left and the right side stacked.
TEST_F(MainWindowScreenshot, WizardBeginnerPathThenTabbedLeftAndStackedRight) {
  const QString folder = ShotFolder();
  {
    TfrmScoutIntro wizard;
    wizard.show();
    // Waits before each grab so that the page just switched to is laid out and painted.
    const auto shot = [&](const char* name) {
      Settle(100);
      EXPECT_TRUE(wizard.grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
    };
    shot("wizard-1-level.png");
    wizard.btnBeginner->click();
    wizard.cmbRes->setCurrentIndex(2);
    shot("wizard-2-intro.png");
    wizard.btnOk->click();
    shot("wizard-3-toolbars.png");
    wizard.btnOk->click();
    shot("wizard-4-local-files.png");
    while (wizard.Wizard.Page != TIntroPage::tabScout2) wizard.btnOk->click();
    // OK is pressed as often as it takes to reach this page, so the picture does not depend on how
    // many pages lie between.
    shot("wizard-5-scout.png");
    wizard.btnOk->click();
    shot("wizard-6-finish.png");
    wizard.btnOk->click();
    EXPECT_EQ(wizard.result(), int(QDialog::Accepted));
  }
  // Set once the wizard is closed and destroyed, so that nothing it stores on its way can override
  // these choices.
  TabrixOptions().SetLeftResourceTabVisible(true);
  TabrixOptions().SetRightResourceTabVisible(false);
  TabrixOptions().SetStartWithNewDoc(false);
  TfrmMain window({});
  window.FormCreate();
  InstallDocumentWindows(window);
  window.resize(1100, 700);
  window.show();
  Settle(400);
  // Index 1 is the second tab, as tabs count from 0.
  window.Frame.tabDockLeft->setCurrentIndex(1);
  Settle(200);
  EXPECT_TRUE(window.grab().save(QDir(folder).filePath(QStringLiteral("resource-manager.png"))));
  InstallMainWindowParts(nullptr);
}

// Restore Default Settings, then the colour toolbar docked on the left.
TEST_F(MainWindowScreenshot, ColourToolbarDockedLeftAfterRestoringTheDefaults) {
  const QString folder = ShotFolder();
  TabrixOptions().SetWelcomeMessageShown(true);
  TfrmMain window({});
  window.FormCreate();
  InstallDocumentWindows(window);
  window.resize(1100, 700);
  window.show();
  Settle(400);
  // Answers Yes to any question the restore asks, so it goes ahead without waiting for a user. The
  // former hook returns straight afterwards, before the toolbar is moved.
  const MessageDlgHook previous = SetMessageDlgHook([](const MessageDlgRequest&) { return mrYes; });
  window.Toolbars->RestoreDefaultToolbars(true);
  SetMessageDlgHook(previous);
  // Docking comes after the restore; the other way round, restoring could undo the new place.
  window.Toolbars->ToolbarColors->DockTo(window.Frame.d97Left, 0, 0);
  Settle(300);
  EXPECT_TRUE(window.grab().save(QDir(folder).filePath(QStringLiteral("colour-toolbar-left.png"))));
  InstallMainWindowParts(nullptr);
}

}  // namespace
}  // namespace tabrix
