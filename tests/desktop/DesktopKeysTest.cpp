// Keys a user types straight after a command, in the real program: none is
// lost while the window the command brought forward settles.

#include "DesktopFixture.h"

#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

class DesktopKeys : public DesktopFixture {};

// Ctrl+W closes the page in front; what is typed at once goes whole into
// the page brought forward, not into a button of its window while its
// refresh is still to come.
TEST_F(DesktopKeys, ClosingAPageLeavesTheKeysToThePageBroughtForward) {
  TSandbox box;
  PageAlone(box);
  box.AddSettings(QStringLiteral("[Options\\Save]\n\"AllowMultiTrix\"=dword:00000001\n"));
  box.Write(QStringLiteral("A.html"), Page());
  box.Write(QStringLiteral("B.html"), Page());
  auto program = Start(box, {box.File(QStringLiteral("A.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const QProcessEnvironment env = box.Environment();
  EXPECT_EQ(RunTool(TProgram::Path(), {box.File(QStringLiteral("B.html"))}, 20000, &env).Code, 0);
  ASSERT_TRUE(WaitUntil([&] { return WindowName(program->MainWindow()).contains(QStringLiteral("B.html")); }, 10000));
  ActivateWindow(program->MainWindow());
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // B again in front, then closed with the keys straight after.
    if (round > 1) {
      ASSERT_EQ(RunTool(TProgram::Path(), {box.File(QStringLiteral("B.html"))}, 20000, &env).Code, 0);
      ASSERT_TRUE(
          WaitUntil([&] { return WindowName(program->MainWindow()).contains(QStringLiteral("B.html")); }, 10000));
      ActivateWindow(program->MainWindow());
    }
    Key(QStringLiteral("ctrl+w"));
    const QString typed = QStringLiteral("typed%1").arg(round);
    Type(typed);
    EXPECT_TRUE(WaitUntil([&] { return WindowName(program->MainWindow()).contains(QStringLiteral("A.html")); }, 5000));
    Screen(QStringLiteral("closed-and-typed-%1").arg(round));
    EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("A.html"), typed.toUtf8())) << box.Read(QStringLiteral("A.html")).toStdString();
    EXPECT_EQ(box.Read(QStringLiteral("B.html")), Page()) << "nothing went into the closed page";
  }
}

}  // namespace
