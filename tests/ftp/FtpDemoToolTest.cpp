// The ftpdemo tool reviewers use, against the scripted server.

#include "FtpTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tabrix::test;

namespace {

// Runs ftpdemo while the fake server, living in this thread, answers it.
int RunDemo(TFakeFtpServer& server, const QStringList& commands, QString* errors) {
  QProcess demo;
  demo.start(QStringLiteral(FTPDEMO_PROGRAM),
             QStringList{QStringLiteral("127.0.0.1"), QString::number(server.Port()), QStringLiteral("web"),
                         QStringLiteral("pw")} +
                 commands);
  QElapsedTimer clock;
  clock.start();
  // The server needs this thread's event loop to answer, so waiting for the process alone would
  // leave both sides stuck. Each turn serves events for up to 20 ms, then gives the process 5 ms.
  while (demo.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    demo.waitForFinished(5);
  }
  if (demo.state() != QProcess::NotRunning) demo.kill();
  demo.waitForFinished();
  *errors = QString::fromLocal8Bit(demo.readAllStandardError()) + QString::fromLocal8Bit(demo.readAllStandardOutput());
  // A demo killed after 30 seconds counts as crashed and gives -1, which neither test expects.
  return demo.exitStatus() == QProcess::NormalExit ? demo.exitCode() : -1;
}

TEST(FtpDemoTool, CommandAfterTheServerHungUpConnectsAgain) {
  TFakeFtpServer server;
  server.On(QStringLiteral("MKD"), [](TFakeFtpServer& s, const QString& folder) {
    // The reply goes out before the hang-up, so the first command succeeds and the second one
    // finds the connection closed.
    s.Send("257 Created\r\n");
    if (folder == QLatin1String("first")) s.CloseControl();
  });
  QString errors;
  EXPECT_EQ(RunDemo(server, {"mkdir", "first", "+", "mkdir", "second"}, &errors), 0) << errors.toStdString();
  EXPECT_EQ(server.Connections, 2);
  EXPECT_TRUE(server.Commands.contains(QStringLiteral("MKD second")));
}

TEST(FtpDemoTool, FailureIsReportedAndTheNextCommandStillRuns) {
  TFakeFtpServer server;
  server.Reply(QStringLiteral("DELE"), "550 No such file\r\n");
  QString errors;
  // The exit code stays 1 although the later command succeeds.
  EXPECT_EQ(RunDemo(server, {"delete", "gone.htm", "+", "mkdir", "new"}, &errors), 1);
  // RunDemo puts the error output ahead of the normal output, so the message comes first.
  EXPECT_TRUE(errors.startsWith(QStringLiteral("failed: "))) << errors.toStdString();
  EXPECT_TRUE(server.Commands.contains(QStringLiteral("MKD new")));
  EXPECT_EQ(server.Connections, 1);
}

}  // namespace
