// The program launcher against a real program: arguments arrive unchanged,
// waits keep the event loop serving, documents only ever open.
#include "common/Execfile.h"
#include "common/uHelpContext.h"
#include "support/FixtureCheck.h"
#include "support/TestSupport.h"
#include "platform/AppPaths.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QCloseEvent>
#include <gtest/gtest.h>

#include <csignal>

using namespace tabrix;

namespace {

// Receives the documents the launcher hands to the desktop.
class DesktopCatcher : public QObject {
  Q_OBJECT
 public:
  // Catches file URLs for the whole process and calls Open by its name, so Open must stay a slot
  // under that name.
  DesktopCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  // The handler must go before the object does, or a later file URL would be sent to a destroyed
  // object.
  ~DesktopCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened << url; }
};

// A main window whose close asks its questions: here answered by keepOpen.
class QuestioningWindow : public QWidget {
 public:
  bool keepOpen = true;
  int asked = 0;

 protected:
  void closeEvent(QCloseEvent* e) override {
    // Refused and accepted closes are both counted, so a test can tell whether the window was
    // asked at all.
    ++asked;
    e->setAccepted(!keepOpen);
  }
};

// Starts the argument recorder through exec and reads back what it wrote into a folder of the
// test's own. dir is declared before exec, so the launcher is destroyed before the folder is
// removed.
class ExecFileTest : public ::testing::Test {
 protected:
  QString Output() const { return dir.path() + "/args"; }
  void Launch(int pauseMs, const QStringList& args) {
    exec.CommandLine = QStringLiteral(ARGS_RECORDER);
    // The recorder uses the first two parameters itself, as output file and pause, so only args
    // shows up in the recording.
    exec.Parameters = QStringList{Output(), QString::number(pauseMs)} + args;
  }
  // The arguments the program recorded, once it wrote them (waits at most 10 s).
  QStringList Recorded(bool wait = true) {
    // qWait keeps the event loop running between looks. The recorder renames its finished file
    // into place, so a file that exists is complete.
    QElapsedTimer t;
    t.start();
    while (wait && !QFile::exists(Output()) && t.elapsed() < 10000) QTest::qWait(20);
    QFile f(Output());
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<nothing recorded>")};
    QStringList out;
    for (const QByteArray& part : f.readAll().split('\0')) out << QString::fromUtf8(part);
    // Each argument ends with a NUL, so splitting leaves one empty part too many at the end:
    // "a\0b\0" gives "a", "b" and "". Removing just that one keeps an argument that is itself
    // empty.
    out.removeLast();
    return out;
  }
  QTemporaryDir dir;
  TExecFile exec;
};

}  // namespace

TEST_F(ExecFileTest, ArgumentsWithBlanksAndQuotesArriveUnchanged) {
  // A shell on the way would expand $HOME, split at ";" and "|", and drop the quotes.
  const QStringList args{"two words", "\"quoted\"", "it's", "$HOME", "a;b|c", "", "ünï €"};
  Launch(0, args);
  ASSERT_TRUE(exec.Execute());
  EXPECT_EQ(exec.GetLastErrorCode(), 0);
  EXPECT_GT(exec.ProcessId(), 0);
  EXPECT_EQ(Recorded(), args);
}

TEST_F(ExecFileTest, RegularWaitReturnsAfterProgramEndsWhileEventsFlow) {
  Launch(400, {"done"});
  exec.Wait = true;
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(10);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(exec.Execute());
  // The program pauses for 400 ms; the lower limit leaves some room for timer inaccuracy.
  EXPECT_GE(clock.elapsed(), 350);
  EXPECT_GT(ticks, 5);
  EXPECT_FALSE(exec.Waiting());
  // Recorded(false) does not wait, so the recording must already exist when Execute returns.
  EXPECT_EQ(Recorded(false), QStringList({"done"}));
}

TEST_F(ExecFileTest, SuspendWaitBlocksEvents) {
  Launch(300, {"done"});
  exec.Wait = true;
  exec.SetWaitStyle(wSuspend);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(10);
  ASSERT_TRUE(exec.Execute());
  // The 10 ms timer would have fired during the 300 ms pause if the wait had processed events.
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(Recorded(false), QStringList({"done"}));
}

TEST_F(ExecFileTest, IdlePriorityStartsProgramNiced) {
  // The long pause keeps the program alive while its entry in /proc is read.
  Launch(1500, {"done"});
  exec.SetPriority(pcIdle);
  ASSERT_TRUE(exec.Execute());
  // The program lowers its priority as it starts; give it a moment.
  int niceness = 0;
  QElapsedTimer clock;
  clock.start();
  while (niceness != 19 && clock.elapsed() < 1000) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(exec.ProcessId()));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    const QByteArray line = stat.readAll();
    // The program name in parentheses may hold blanks, so counting starts after the last ")". The
    // first part there is field 3 of the stat line, so index 16 is field 19, the nice value.
    niceness = line.mid(line.lastIndexOf(')') + 2).split(' ').value(16).toInt();
    if (niceness != 19) QTest::qWait(10);
  }
  EXPECT_EQ(niceness, 19);
  EXPECT_EQ(Recorded(), QStringList({"done"}));
}

TEST_F(ExecFileTest, DocumentOpensThroughDesktopOnlyWithAssociate) {
  DesktopCatcher desktop;
  const QString page = dir.path() + "/my page.html";
  // The temporary QFile closes at once and leaves an empty page, which is enough because the
  // launcher checks that the file exists.
  QFile(page).open(QIODevice::WriteOnly);
  exec.CommandLine = page;
  QSignalSpy failed(&exec, &TExecFile::OnFail);
  EXPECT_FALSE(exec.Execute());
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(exec.GetLastErrorCode(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(desktop.opened.isEmpty());

  exec.Associate = true;
  // A document gives the launcher no process to wait for, so Execute must return true with a
  // process id of 0 even with Wait set.
  exec.Wait = true;
  EXPECT_TRUE(exec.Execute());
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(exec.ProcessId(), 0);
  EXPECT_EQ(desktop.opened, QList<QUrl>({QUrl::fromLocalFile(page)}));
}

TEST_F(ExecFileTest, MissingFileFailsEvenWithAssociate) {
  DesktopCatcher desktop;
  exec.CommandLine = dir.path() + "/none.html";
  exec.Associate = true;
  QSignalSpy failed(&exec, &TExecFile::OnFail);
  EXPECT_FALSE(exec.Execute());
  EXPECT_EQ(exec.GetLastErrorCode(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(failed.count(), 1);
}

TEST_F(ExecFileTest, ExecutableFetchedIntoTempFolderIsOpenedNeverRun) {
  DesktopCatcher desktop;
  const QString fetched = PrivateTempDir() + "/setup.sh";
  // The copy keeps the execute permission, so it is the folder it lies in, not a missing
  // permission, that makes ResolveProgram refuse it.
  ASSERT_TRUE(QFile::copy(QStringLiteral(ARGS_RECORDER), fetched));
  EXPECT_EQ(ResolveProgram(fetched), QString());
  exec.CommandLine = fetched;
  exec.Parameters = {Output(), "0", "ran"};
  EXPECT_FALSE(exec.Execute());
  exec.Associate = true;
  EXPECT_TRUE(exec.Execute());
  EXPECT_EQ(desktop.opened, QList<QUrl>({QUrl::fromLocalFile(fetched)}));
  // The recorder would start with no pause, so 200 ms gives a wrongly started copy time to leave
  // its output.
  QTest::qWait(200);
  EXPECT_FALSE(QFile::exists(Output()));
  // The copy lies outside dir, so the fixture would not remove it.
  QFile::remove(fetched);
}

TEST_F(ExecFileTest, ProgramsResolveBySearchPathOrExecutablePath) {
  EXPECT_FALSE(ResolveProgram(QStringLiteral("sh")).isEmpty());
  EXPECT_EQ(ResolveProgram(QStringLiteral("no-such-program-here")), QString());
  EXPECT_EQ(ResolveProgram(QString()), QString());
  EXPECT_FALSE(ResolveProgram(QStringLiteral(ARGS_RECORDER)).isEmpty());
}

TEST_F(ExecFileTest, RefusedQuitLeavesWaitRunningUntilProgramEnds) {
  QuestioningWindow main;
  main.show();
  Launch(600, {"done"});
  exec.Wait = true;
  bool returned = false;
  // Runs Execute from inside the application's event loop, so the quit 100 ms later arrives during
  // the 600 ms wait.
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(100, [] { QCoreApplication::quit(); });
    returned = exec.Execute();
    // The refused quit leaves the outer loop running, so the test has to end it itself.
    QCoreApplication::exit(0);
  });
  QCoreApplication::exec();
  EXPECT_TRUE(returned);
  EXPECT_GE(main.asked, 1);
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(Recorded(false), QStringList({"done"}));
}

TEST_F(ExecFileTest, AcceptedQuitEndsWaitThroughWindowsClose) {
  QuestioningWindow main;
  main.keepOpen = false;
  main.show();
  // The program sleeps for 5 s, so a return within 4 s can only come from the quit. It is still
  // running then, which is why the test ends it with a signal afterwards.
  Launch(5000, {"done"});
  exec.Wait = true;
  bool returned = false;
  QElapsedTimer clock;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(100, [] { QCoreApplication::quit(); });
    clock.start();
    returned = exec.Execute();
  });
  QCoreApplication::exec();
  EXPECT_TRUE(returned);
  EXPECT_EQ(main.asked, 1);
  EXPECT_LT(clock.elapsed(), 4000);
  ::kill(pid_t(exec.ProcessId()), SIGTERM);
}

namespace {

// Help with nothing to open its pages is said to the user, not to the log.
TEST(HelpLaunch, NoPageLauncherIsReported) {
  // Only the offscreen platform is sure to have no launcher.
  TABRIX_NEED_FIXTURE(QGuiApplication::platformName() == QLatin1String("offscreen"),
                      "the offscreen platform, which has no page launcher");
  // Records the message boxes shown while it lives, so the report can be read back below.
  test::ScopedMessageAnswer boxes;
  ShowHelpContext(0);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, QStringLiteral("Unable to launch your default web browser."));
}

}  // namespace

#include "ExecFileTest.moc"

// A program started begins as one started from the desktop: the file-size
// signal the editor ignores, and signals a thread of it blocks, are not
// passed on to it.
TEST_F(ExecFileTest, AProgramBeginsWithDefaultSignalsAndNoneBlocked) {
  // Ignored signals and the blocked mask both pass through fork and exec, so the test sets one of
  // each and expects neither in the program.
  struct sigaction ignore {}, saved {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved), 0);
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
  Launch(0, {"@signals"});
  // The result is kept and checked only after the signal state is restored, because a failed
  // ASSERT_TRUE would leave the test at once and the later tests would run with the changed
  // signals.
  const bool started = exec.Execute();
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGXFSZ, &saved, nullptr);
  ASSERT_TRUE(started);
  // The recorder copies the lines in the order the kernel lists them, SigBlk before SigIgn. All
  // zeros means that no signal is in either set.
  EXPECT_EQ(Recorded(), QStringList({"SigBlk:\t0000000000000000", "SigIgn:\t0000000000000000"}));
}
