// Dialogs of the real program as a user's hands meet them under X: the
// password box's Keep taken by its key with Enter pressed right after, and
// the Thesaurus at one size whether it opens on a word it knows or after
// its Suggestions.

#include "DesktopFixture.h"
#include "ftp/PyFtpd.h"
#include "support/PrivateKeyringSession.h"

#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

class DialogsDesktopTest : public DesktopFixture {};

// With a desktop keyring, the password box of a site without a kept
// password: the password typed, then Alt+K and Enter back to back. The
// password is kept: the program started again connects to the site without
// asking.
TEST_F(DialogsDesktopTest, KeepTakenByItsKeyRightBeforeEnterKeepsThePassword) {
  tabrix::test::PrivateKeyringSession keyring;
  QString why;
  TABRIX_NEED_FIXTURE(keyring.Start(why), why.toStdString());
  TSandbox box;
  const QString served = box.Path(QStringLiteral("served"));
  ASSERT_TRUE(QDir().mkpath(served + QStringLiteral("/sub")));
  tabrix::test::TPyFtpd ftpd;
  ASSERT_TRUE(ftpd.Start(served, QStringLiteral("newbie"), QStringLiteral("s3cret"))) << ftpd.Error().toStdString();
  ASSERT_TRUE(WriteInternetSite(box, QStringLiteral("kept"), ftpd.Port(), QStringLiteral("newbie"),
                                QStringLiteral("TimeOut=20\n")));
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "started again" : "first start");
    auto program = StartOnPage(box);
    ASSERT_FALSE(program->MainWindow().isEmpty());
    OpenFirstInternetSite(program->MainWindow());
    const bool asked = WaitActive(QStringLiteral("kept"), again ? 4000 : 10000);
    Screen(QStringLiteral("password-box-keep-%1").arg(int(again)));
    if (!again) {
      ASSERT_TRUE(asked) << "the password box; shown: " << WindowName(ActiveWindow()).toStdString();
      Type(QStringLiteral("s3cret"));
      // Back to back, as fast as a hand gives them: a button's access key
      // lets its pressed look show a moment before it acts.
      ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"),
                                                     QStringLiteral("alt+k"), QStringLiteral("Return")})
                      .Ok);
      ASSERT_TRUE(WaitUntil([&] { return !WindowName(ActiveWindow()).contains(QStringLiteral("kept")); }, 5000));
      // Logged in; the keyring gets it on a worker.
      QThread::msleep(2000);
    } else {
      EXPECT_FALSE(asked) << "the password kept in the keyring is asked for again";
      if (asked) Key(QStringLiteral("Escape"));
    }
    Exit(*program);
  }
}

// The thesaurus on a word it does not know shows its Suggestions first;
// the one chosen is looked up, and the Thesaurus then stands at the size it
// has when opened on a word it knows, its lists as wide.
TEST_F(DialogsDesktopTest, TheThesaurusAfterItsSuggestionsHasTheSizeItOpensWith) {
  TSandbox box;
  PageAlone(box);
  box.Write(QStringLiteral("page.html"), "big\nhapy\n<html><body><p>words</p></body></html>\n");
  auto program = Start(box, {box.File(QStringLiteral("page.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  QSize sizes[2];
  for (const bool suggested : {false, true}) {
    SCOPED_TRACE(suggested ? "after the Suggestions" : "on a known word");
    ASSERT_TRUE(ActivateWindow(program->MainWindow()));
    // The first line's word, or the second's.
    Key(QStringLiteral("ctrl+Home"));
    if (suggested) Key(QStringLiteral("Down"));
    Key(QStringLiteral("shift+End"));
    Key(QStringLiteral("shift+F7"));
    if (suggested) {
      ASSERT_TRUE(WaitActive(QStringLiteral("Suggestions"))) << "shown: " << WindowName(ActiveWindow()).toStdString();
      Screen(QStringLiteral("thesaurus-suggestions"));
      // The first suggestion, taken.
      Key({QStringLiteral("Down"), QStringLiteral("Return")});
    }
    ASSERT_TRUE(WaitActive(QStringLiteral("Thesaurus"))) << "shown: " << WindowName(ActiveWindow()).toStdString();
    // Placed and drawn by the window manager.
    QThread::msleep(800);
    const QString thesaurus = ActiveWindow();
    sizes[suggested] = WindowGeometry(thesaurus).size();
    Screen(QStringLiteral("thesaurus-%1").arg(suggested ? QStringLiteral("suggested") : QStringLiteral("direct")));
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 5000));
  }
  EXPECT_GE(sizes[0].width(), 300);
  EXPECT_GE(sizes[0].height(), 200);
  EXPECT_EQ(sizes[1], sizes[0]) << "after the Suggestions " << sizes[1].width() << "x" << sizes[1].height()
                                << ", opened directly " << sizes[0].width() << "x" << sizes[0].height();
  Exit(*program);
}

}  // namespace
