// A fixture that cannot start fails the case under CI and skips it elsewhere:
// broken fixture commands started the way the suites start their servers.
#include "support/FixtureCheck.h"
#include "support/FixtureProcess.h"
#include "support/ScopedEnv.h"

#include <QProcess>
#include <vector>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace tabrix::test;

namespace {

// What the check reported for a fixture that started or not: its results,
// caught before they reach the running case.
std::vector<::testing::TestPartResult> Check(bool started, const QString& reason) {
  ::testing::TestPartResultArray caught;
  {
    // This reporter takes the thread's results only while it lives. The inner block ends its life,
    // so assertions made after Check report to the running case again.
    const ::testing::ScopedFakeTestPartResultReporter catcher(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &caught);
    // A skip or a fatal failure in gtest returns from the enclosing function. The lambda takes
    // that return, so Check itself carries on and collects what was reported.
    [&] { TABRIX_NEED_FIXTURE(started, reason); }();
  }
  // TestPartResultArray cannot be copied, so the results go into a vector that can be returned.
  std::vector<::testing::TestPartResult> results;
  for (int i = 0; i < caught.size(); ++i) results.push_back(caught.GetTestPartResult(i));
  return results;
}

}  // namespace

TEST(FixtureCheck, ABrokenFixtureCommandFailsUnderCiAndSkipsElsewhere) {
  // The text in inReason must turn up twice: in the error of the failed start and in the message
  // the check reports, so the cause is not lost on the way.
  const struct {
    const char* what;
    QString program;
    QStringList args;
    const char* inReason;
  } broken[] = {
      {"no interpreter", QStringLiteral("/nonexistent/python3"), {QStringLiteral("-c"), QStringLiteral("pass")},
       "/nonexistent/python3"},
      {"no script", FixturePython(), {QStringLiteral("/nonexistent/fixture.py")}, "/nonexistent/fixture.py"},
      {"ends without a port", FixturePython(), {QStringLiteral("-c"), QStringLiteral("print('listening')")},
       "listening"},
      {"a script that breaks", FixturePython(),
       {QStringLiteral("-c"), QStringLiteral("raise SystemExit('port taken')")}, "port taken"},
  };
  // An empty CI counts as no CI, just like an unset one, while both "true" and "1" turn the skip
  // into a failure.
  const struct {
    const char* ci;  // null: not set
    bool fails;
  } environments[] = {{nullptr, false}, {"", false}, {"true", true}, {"1", true}};
  for (const auto& fixture : broken) {
    QProcess process;
    QString error;
    // An empty line is the sign of a failed start; the reason is then in error.
    const bool started = !StartFixtureProgram(process, fixture.program, fixture.args, error).isEmpty();
    StopFixtureServer(process);
    ASSERT_FALSE(started) << fixture.what;
    EXPECT_TRUE(error.contains(QLatin1String(fixture.inReason))) << fixture.what << ": " << error.toStdString();
    for (const auto& environment : environments) {
      // The guard is built for the unset row too, with an empty value, and the variable is removed
      // after that.
      const ScopedEnv ci("CI", QByteArray(environment.ci ? environment.ci : ""));
      if (!environment.ci) qunsetenv("CI");
      const std::vector<::testing::TestPartResult> results = Check(started, error);
      const std::string where = std::string(fixture.what) + ", CI=" + (environment.ci ? environment.ci : "(unset)");
      // This has to stop the case when it fails, because results[0] is read next.
      ASSERT_EQ(results.size(), 1u) << where;
      const ::testing::TestPartResult& result = results[0];
      EXPECT_EQ(result.fatally_failed(), environment.fails) << where;
      EXPECT_EQ(result.skipped(), !environment.fails) << where;
      EXPECT_NE(std::string(result.message()).find(fixture.inReason), std::string::npos) << where << ": " << result.message();
    }
  }
}

TEST(FixtureCheck, AFixtureThatStartsGoesOnUnderCi) {
  QProcess process;
  QString error;
  // The script flushes because Python holds back output written to a pipe, then blocks reading its
  // input, so it stays up until that input closes.
  const QByteArray line = StartFixtureProgram(
      process, FixturePython(),
      {QStringLiteral("-c"), QStringLiteral("import sys; print('PORT 1234', flush=True); sys.stdin.read()")}, error);
  EXPECT_EQ(line, "PORT 1234") << error.toStdString();
  const ScopedEnv ci("CI", QByteArray("true"));
  // An empty vector means neither a skip nor a failure, although CI is set.
  EXPECT_TRUE(Check(!line.isEmpty(), error).empty());
  StopFixtureServer(process);
  EXPECT_EQ(process.state(), QProcess::NotRunning) << "the server ends when its input closes";
}
