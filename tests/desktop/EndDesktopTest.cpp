// The real program's end by routes other than its own menu: a close asked
// for on the session bus while a dialog is open waits for the dialog, and
// SIGTERM, SIGHUP and SIGINT end the program as a close that cannot ask
// does (an open dialog cancelled, the settings of the session written,
// nothing left beside the page or in the temporary folder). Work on an
// Internet Site that waits on a silent server holds up neither.

#include "DesktopFixture.h"
#include "ftp/PyFtpd.h"
#include "support/PrivateSessionBus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

class EndDesktopTest : public DesktopFixture {
 protected:
  // The program's Close on the bus, as another program asks for it.
  static bool AskToClose(const TSandbox& box) {
    const QProcessEnvironment env = box.Environment();
    const TToolResult call = RunTool(
        QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
         QStringLiteral("net.tabrix.TabrixProfessional5"), QStringLiteral("--object-path"),
         QStringLiteral("/net/tabrix/Shell"), QStringLiteral("--method"), QStringLiteral("net.tabrix.Shell.Close")},
        10000, &env);
    EXPECT_TRUE(call.Ok) << call.Err.toStdString();
    return call.Ok;
  }
  // How long an end may take while work waits on a silent server: far
  // below the site's time-out of ten minutes.
  static constexpr int kEndBoundMs = 15000;
  // The program's private temporary folders left in the sandbox.
  static QStringList TemporaryFolders(const TSandbox& box) {
    return QDir(box.Path(QStringLiteral("."))).entryList({QStringLiteral("tabrix-*")}, QDir::Dirs | QDir::Hidden);
  }
};

// Thesaurus, Print, Page Setup and the Publish Document notice, each over
// a page: a close asked for on the bus leaves the dialog up and comes once
// the dialog is cancelled; SIGTERM cancels the dialog and ends the
// program. Either way the program ends with status 0.
TEST_F(EndDesktopTest, ACloseUnderAnOpenDialogWaitsForItOrEndsIt) {
  struct Dialog {
    const char* name;
    const char* key;
  } dialogs[] = {
      {"thesaurus", "shift+F7"},
      {"print", "ctrl+p"},
      {"page setup", "ctrl+shift+p"},
      {"publish notice", "ctrl+shift+b"},
  };
  for (const Dialog& dialog : dialogs) {
    for (const bool bySignal : {false, true}) {
      SCOPED_TRACE(testing::Message() << dialog.name << (bySignal ? ", SIGTERM" : ", Close on the bus"));
      TSandbox box;
      auto program = StartOnPage(box);
      ASSERT_FALSE(program->MainWindow().isEmpty());
      const int shown = program->Windows().size();
      // A word selected for the thesaurus.
      Key({QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+shift+Right")});
      Key(QString::fromLatin1(dialog.key));
      ASSERT_TRUE(program->WaitMoreWindows(shown)) << "the dialog opens";
      if (bySignal) {
        ASSERT_EQ(::kill(program->Pid(), SIGTERM), 0);
      } else {
        ASSERT_TRUE(AskToClose(box));
        QThread::msleep(1500);
        ASSERT_TRUE(program->Running()) << program->Output().toStdString();
        EXPECT_GT(program->Windows().size(), shown) << "the dialog stays up";
        Screen(QStringLiteral("close-waits-for-") + QString::fromLatin1(dialog.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        // The thesaurus may have its suggestions open over it.
        for (int i = 0; i < 4 && program->Running(); ++i) {
          Key(QStringLiteral("Escape"));
          WaitUntil([&] { return !program->Running(); }, 2000);
        }
      }
      EXPECT_EQ(program->WaitEnded(), 0) << program->Output().toStdString();
    }
  }
}

// A previewed page changed and not saved, a toolbar dragged off its dock
// (its place is stored as the program ends), then the end: by each of the
// three signals, and by File > Exit. The program ends with status 0, the
// toolbar's new place is in the settings, the page's preview file and the
// temporary folder are gone, the page's changes not saved are let go (a
// signal asks nothing), and the web engine is not told of a page outliving
// its profile.
TEST_F(EndDesktopTest, AnEndBySignalOrExitWritesTheSettingsAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    int signal;  // 0: File > Exit
    bool browserWindow;
  } cases[] = {
      {"SIGTERM, browser-window preview", SIGTERM, true},
      {"SIGHUP, built-in preview", SIGHUP, false},
      {"SIGINT, built-in preview", SIGINT, false},
      {"File > Exit, browser-window preview", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSandbox box;
    box.AddSettings(QStringLiteral("[Options\\Scout]\n\"UseIEScout\"=dword:%1\n").arg(c.browserWindow ? 1 : 0, 8, 10, QLatin1Char('0')));
    auto program = StartOnPage(box);
    ASSERT_FALSE(program->MainWindow().isEmpty());
    const QString preview = box.File(QStringLiteral("~txprev.htm"));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(preview); }, 10000)) << "the page is previewed";
    ASSERT_EQ(TemporaryFolders(box).size(), 1);

    // The first toolbar's grip, left on its row below the menu bar.
    const QPoint client = WindowGeometry(program->MainWindow()).topLeft();
    const int shown = program->Windows().size();
    Drag(client + QPoint(3, 34), client + QPoint(420, 420));
    ASSERT_TRUE(program->WaitMoreWindows(shown)) << "the toolbar floats";
    const QString floating = QStringLiteral("\"DockedTo\"=\"+\"");
    ASSERT_FALSE(box.Settings().contains(floating)) << "stored only as the program ends";
    Screen(QStringLiteral("toolbar-floated"));

    if (c.signal) {
      ActivateWindow(program->MainWindow());
      Type(QStringLiteral("not saved "));
      ASSERT_EQ(::kill(program->Pid(), c.signal), 0);
      EXPECT_EQ(program->WaitEnded(), 0) << program->Output().toStdString();
    } else {
      Exit(*program);
    }
    EXPECT_TRUE(box.Settings().contains(floating)) << box.Settings().toStdString();
    EXPECT_FALSE(QFileInfo::exists(preview));
    EXPECT_TRUE(TemporaryFolders(box).isEmpty()) << TemporaryFolders(box).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(box.Read(QStringLiteral("page.html")), Page());
    EXPECT_FALSE(program->Output().contains(QLatin1String("WebEnginePage still not deleted"))) << program->Output().toStdString();
  }
}

// An Internet Site whose server answers every LIST with 150 and then
// sends nothing, opened in the Internet Files panel: while the listing of
// its start folder waits on the server (the site's time-out is ten
// minutes), a close asked for on the bus and SIGTERM each stop it, and the
// program ends with status 0 within seconds, its settings written.
TEST_F(EndDesktopTest, ACloseOrASignalDuringAStalledListingEndsTheProgram) {
  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "SIGTERM" : "Close on the bus");
    // No keyring on the bus: the password is asked for in its box.
    tabrix::test::PrivateSessionBus bus;
    QString why;
    ASSERT_TRUE(bus.Start(why)) << why.toStdString();
    TSandbox box;
    const QString served = box.Path(QStringLiteral("served"));
    ASSERT_TRUE(QDir().mkpath(served + QStringLiteral("/sub")));
    qputenv("TABRIX_FTPD_STALL_LIST", "1");
    tabrix::test::TPyFtpd ftpd;
    const bool serving = ftpd.Start(served, QStringLiteral("newbie"), QStringLiteral("s3cret"));
    qunsetenv("TABRIX_FTPD_STALL_LIST");
    ASSERT_TRUE(serving) << ftpd.Error().toStdString();
    ASSERT_TRUE(WriteInternetSite(box, QStringLiteral("silent"), ftpd.Port(), QStringLiteral("newbie"),
                                  QStringLiteral("TimeOut=600\nKeepAlive=0\n")));

    auto program = StartOnPage(box);
    ASSERT_FALSE(program->MainWindow().isEmpty());
    OpenFirstInternetSite(program->MainWindow());
    const bool asked = WaitActive(QStringLiteral("silent"));
    Screen(QStringLiteral("stalled-listing-password"));
    ASSERT_TRUE(asked) << "the password box; shown: " << WindowName(ActiveWindow()).toStdString();
    Type(QStringLiteral("s3cret"));
    Key(QStringLiteral("Return"));
    // Logged in, the start folder's listing waits on the server.
    ASSERT_TRUE(WaitUntil([&] { return !WindowName(ActiveWindow()).contains(QStringLiteral("silent")); }, 5000));
    QThread::msleep(2000);
    Screen(QStringLiteral("stalled-listing"));
    ASSERT_TRUE(program->Running()) << program->Output().toStdString();
    const QString written = QStringLiteral("\"FTPSplit\"");
    ASSERT_FALSE(box.Settings().contains(written)) << "stored only as the program ends";

    QElapsedTimer clock;
    clock.start();
    if (bySignal) {
      ASSERT_EQ(::kill(program->Pid(), SIGTERM), 0);
    } else {
      ASSERT_TRUE(AskToClose(box));
    }
    EXPECT_EQ(program->WaitEnded(kEndBoundMs), 0) << "still running after " << clock.elapsed() << " ms\n"
                                                  << program->Output().toStdString();
    EXPECT_TRUE(box.Settings().contains(written)) << box.Settings().toStdString();
  }
}

}  // namespace
