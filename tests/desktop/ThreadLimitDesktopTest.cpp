// The real program started by a user allowed only a few threads (a limit
// on processes, as `prlimit --nproc` sets): it runs without what needs a
// thread it cannot have, or refuses to start, saying why; it is never
// ended by the thread it could not make.

#include "DesktopFixture.h"
#include "support/ThreadLimit.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

TEST(ThreadLimitDesktopTest, TheProgramWithFewThreadsRunsWithoutWhatNeedsMoreOrRefusesInWords) {
  const tabrix::test::TThreadLimitedUser limited;
  TABRIX_NEED_ROOT(limited.kWhyRoot);
  TABRIX_NEED_FIXTURE(limited.MissingTools().isEmpty(), limited.MissingTools());
  const struct {
    int tasks;
    bool starts;
    const char* said;
  } cases[] = {
      // Not even the threads the windows are drawn with.
      {1, false, "cannot start: no thread could be made"},
      // Those, and none for the session bus or the preview's reading.
      {4, true, "no thread could be made for the session bus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tasks << " tasks");
    TSandbox box;
    const QString page = box.Write(QStringLiteral("page.html"), "<html><body><p>a page</p></body></html>\n");
    const QString grab = box.Path(QStringLiteral("out/started.png"));
    // The user runs a copy of its own: the build may lie where only the
    // suite's user may enter.
    const QStringList copy = limited.ReachableCopy(TProgram::Path(), QStringLiteral(TABRIX_SHIPPED_DATA),
                                                   box.Path(QStringLiteral("program")));
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(limited.Give(box.Path(QStringLiteral("."))));
    QProcessEnvironment env = box.Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QStringList command = limited.Prefix(c.tasks) + copy + QStringList{page, QStringLiteral("--grab-after-start"), grab};
    program.start(command.takeFirst(), command);
    ASSERT_TRUE(program.waitForStarted(10000));
    if (c.starts) {
      EXPECT_TRUE(WaitUntil([&] { return QFile::exists(grab) || program.state() == QProcess::NotRunning; }, 60000));
      EXPECT_TRUE(QFile::exists(grab)) << "the main window was shown";
      ::kill(pid_t(program.processId()), SIGTERM);
    }
    const bool ended = program.waitForFinished(30000);
    const std::string output = program.readAll().toStdString();
    if (!ended) program.kill(), program.waitForFinished();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), c.starts ? 0 : 1) << output;
    EXPECT_NE(output.find(c.said), std::string::npos) << output;
  }
}

}  // namespace
