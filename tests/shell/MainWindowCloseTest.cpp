// Closing the running main window as a user and the desktop do: File > Exit
// with documents open, floating toolbars and a floating panel, round after
// round; and a close request from outside while a dialog of a document is
// open. The suite is also built with AddressSanitizer, so a widget touched
// after the close took it down fails the run.

#include "ShellTestSupport.h"
#include "common/CToolForm.h"
#include "common/CToolPanel.h"
#include "common/uToolbar97.h"
#include "document/fDoc.h"
#include "document/fSpellDlg.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "document/uSpelling.h"
#include "platform/MessageDlg.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/uResourceManager.h"
#include "shell/uToolbars.h"
#include "support/OpenTestPage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class MainWindowCloseTest : public MainWindowTest {
 protected:
  void TearDown() override {
    main_.reset();
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }

  // A running main window with documents open, whose stored toolbars float.
  void Start(const QStringList& floatingToolbars) {
    SeedEarlierRun();
    TTabrixOptions& options = TabrixOptions();
    options.SetStartWithNewDoc(false);
    options.SetTotalToolbars(int(floatingToolbars.size()));
    for (int n = 1; n <= floatingToolbars.size(); ++n) {
      options.SetToolbarCaption(n, floatingToolbars[n - 1]);
      options.SetToolbarDockedTo(n, QStringLiteral("+"));
      options.SetToolbarDockRow(n, QStringLiteral("0"));
      options.SetToolbarDockPos(n, QString::number(40 * n));
      options.SetToolbarButtonType(n, 0, QStringLiteral("Defined"));
      options.SetToolbarButtonCaption(n, 0, QStringLiteral("Cut"));
      options.SetToolbarButtonCount(n, 1);
    }
    closed_ = false;
    main_ = Create();
    main_->OnClosed = [this] { closed_ = true; };
    InstallDocumentWindows(*main_);
    RunDeferredStartup(*main_);
  }

  TfrmDoc* Open(const QString& name, const QByteArray& text) { return OpenTestPage(TempPath(name), text); }

  std::unique_ptr<TfrmMain> main_;
  bool closed_ = false;
};

TEST_F(MainWindowCloseTest, FileExitWithDocumentsAndFloatingWindowsClosesEveryRound) {
  for (int round = 0; round < 4; ++round) {
    Start({QStringLiteral("Floating One"), QStringLiteral("Floating Two")});
    for (int n = 0; n < 3; ++n) Open(QStringLiteral("page%1.html").arg(n), "<P>page</P>\r\n");
    ASSERT_EQ(MDI()->Count(), 3) << round;
    int floating = 0;
    for (TToolbar97* bar : main_->Toolbars->Toolbars()) floating += bar->Floating() ? 1 : 0;
    ASSERT_EQ(floating, 2) << round;
    TToolPanel* panel = main_->Resources->BuildPanel(TResourcePanel::Files);
    ASSERT_NE(panel, nullptr);
    panel->DockOrFloat(false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel->FloatingForm) << round;

    main_->Commands->Item(QStringLiteral("mnuFileExit"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed_) << round;
    EXPECT_FALSE(main_->isVisible()) << round;
    EXPECT_FALSE(main_->StartupComplete) << round;
    EXPECT_EQ(MDI()->Count(), 0) << round;
    // A second request finds the window gone and does nothing.
    main_->Commands->Item(QStringLiteral("mnuFileExit"))->trigger();
    QCoreApplication::processEvents();
    main_.reset();
    InstallMainWindowParts(nullptr);
    QCoreApplication::processEvents();
  }
}

// A close from outside (the bus, the session ending) while Spelling is open
// would take the document from under its dialog: it is refused, the program
// runs on, and once the dialog is closed a new request closes it whole.
TEST_F(MainWindowCloseTest, CloseRequestWhileSpellingIsOpenIsRefusedUntilItCloses) {
  Start({});
  InstallSpellEngine(nullptr);
  TfrmDoc* doc = Open(QStringLiteral("spell.html"), "<P>A wrold page.</P>\r\n");
  ASSERT_NE(doc, nullptr);
  const QPointer<TfrmDoc> guard(doc);
  bool spellingShown = false, closedUnderIt = true, documentKept = false;
  const ModalHook previous = SetModalHook([&](QDialog& dialog) {
    if (!qobject_cast<TfrmSpell*>(&dialog)) return int(QDialog::Rejected);
    spellingShown = true;
    QTimer::singleShot(0, &dialog, [&] {
      QCoreApplication::postEvent(main_.get(), new QEvent(CloseRequestEvent()));
      QCoreApplication::processEvents();
      closedUnderIt = closed_ || !main_->StartupComplete;
      documentKept = !guard.isNull() && MDI()->Count() == 1;
      dialog.reject();
    });
    return dialog.exec();
  });
  ScopedMessageAnswer answers;
  doc->SpellCheck();
  SetModalHook(previous);
  EXPECT_TRUE(spellingShown);
  EXPECT_FALSE(closedUnderIt);
  EXPECT_TRUE(documentKept);
  ASSERT_FALSE(guard.isNull());
  EXPECT_FALSE(closed_);
  EXPECT_FALSE(main_->Closing);
  EXPECT_TRUE(main_->isVisible());

  QCoreApplication::postEvent(main_.get(), new QEvent(CloseRequestEvent()));
  QCoreApplication::processEvents();
  EXPECT_TRUE(closed_);
  EXPECT_TRUE(guard.isNull() || guard->Closed());
  FreeSpellSession();
}

}  // namespace
