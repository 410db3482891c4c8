// The transfer progress window's figures, the window itself, and the frame
// every long web-site operation runs in.
#include "common/MainWindowServices.h"
#include "website/fProgress.h"
#include "website/uLongOperation.h"
#include "website/uProgressFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace tabrix {
namespace {

// The formatting functions are checked first with plain numbers, then the window that shows such
// figures, then the long operation that runs with the window open. The window tests call
// StartFile, ShowProgress, EndFile and the status methods in the order a transfer would and read
// the labels after each step. One test depends on real time and keeps the event loop running while
// it waits. FakeMainWindow takes the main window's place, so the last test can see it disabled
// during the work and enabled again after an exception.
TEST(ProgressFigures, KilobytesRoundUpAndGroupThousands) {
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {
      {0, "0KB"}, {1, "1KB"}, {1024, "1KB"}, {1025, "2KB"}, {1024LL * 1024 * 5, "5,120KB"},
      {1024LL * 1024 * 1024 * 6, "6,291,456KB"},  // past 32 bits
  };
  // The default locale belongs to the whole process. A default-made QLocale is a copy of it, kept
  // so that later tests get it back; the grouping commas expected above need the US one.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  for (const auto& c : cases) EXPECT_EQ(FormatTransferKB(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
  QLocale::setDefault(previous);
}

TEST(ProgressFigures, RatesAndTimes) {
  // 50 bytes a millisecond is 48.83 kilobytes a second.
  EXPECT_EQ(FormatFileRate(50'000, 1'000), QStringLiteral("48.83 KB/Sec"));
  // No time has passed yet, so there is no rate to divide out and zero is shown.
  EXPECT_EQ(FormatFileRate(5'000, 0), QStringLiteral("0.00 KB/Sec"));
  // A large file far into its transfer: no overflow.
  EXPECT_EQ(FormatFileRate(3'000'000'000LL, 400'000), QStringLiteral("7324.22 KB/Sec"));

  // Below one whole second the total rate is withheld. From then on 900 bytes in 2 s give 450
  // bytes a second, while 3072 bytes in 2 s give 1536, shown as 1.50 K.
  EXPECT_EQ(FormatTotalRate(900, 999), QStringLiteral("???"));
  EXPECT_EQ(FormatTotalRate(900, 2'000), QStringLiteral("450 bytes/sec"));
  EXPECT_EQ(FormatTotalRate(3 * 1024, 2'000), QStringLiteral("1.50 K/sec"));

  // The leading space is part of the text, so callers that compare or align these strings must
  // allow for it.
  EXPECT_EQ(FormatHms(0), QStringLiteral(" 0:00:00"));
  EXPECT_EQ(FormatHms(3 * 3600 + 7 * 60 + 5), QStringLiteral(" 3:07:05"));
  // A quarter done in 10 s leaves 30 s.
  EXPECT_EQ(FormatTimeLeft(1000, 250, 10'000), QStringLiteral(" 0:00:30"));
  // With nothing transferred there is no speed to estimate from, and the result is zero rather
  // than a division by zero.
  EXPECT_EQ(FormatTimeLeft(1000, 0, 10'000), QStringLiteral(" 0:00:00"));
  // 3 GB of 6 GB after 2000 s: no overflow in the product.
  EXPECT_EQ(FormatTimeLeft(6'000'000'000LL, 3'000'000'000LL, 2'000'000), QStringLiteral(" 0:33:20"));

  // A total of zero bytes, as for an empty file, must not be divided by.
  EXPECT_EQ(ProgressPercent(0, 0), 0);
  EXPECT_EQ(ProgressPercent(200, 50), 25);
  EXPECT_EQ(ProgressPercent(6'000'000'000LL, 3'000'000'000LL), 50);
}

TEST(ProgressWindow, CaptionBeforeShowingIsDroppedAndFiguresFollowTheFile) {
  TfrmFTPProgress window;
  // The caption is set before Show and must not survive it: the title is expected to be empty
  // until StartFile sets one.
  window.SetCaption(QStringLiteral("WebSite Uploader"));
  window.Show({});
  EXPECT_TRUE(window.windowTitle().isEmpty());
  EXPECT_EQ(window.parentWidget(), nullptr);

  window.StartFile(QStringLiteral("/site/images/logo.gif"), 4096, true);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Uploading file..."));
  EXPECT_EQ(window.lblFileName->text(), QStringLiteral("logo.gif"));
  // 2048 of 4096 bytes in 1000 ms is 50 percent at 2 KB a second, which leaves 2048 bytes and so
  // one more second.
  window.ShowProgress(2048, 1000);
  EXPECT_EQ(window.pbProgress->value(), 50);
  EXPECT_EQ(window.lblTransferredCaption->text(), QStringLiteral("Transferred:"));
  EXPECT_EQ(window.lblTransferred->text(), QStringLiteral("2KB"));
  EXPECT_EQ(window.lblRate->text(), QStringLiteral("2.00 KB/Sec"));
  EXPECT_EQ(window.lblTimeLeft->text(), QStringLiteral(" 0:00:01"));
  // The totals must keep what was reported for this file, not the size announced: 2048 and then
  // 1024 bytes make 3KB, where the announced sizes would make 5KB. The two reports of 1000 ms each
  // make the 2 s.
  window.EndFile();
  window.StartFile(QStringLiteral("b.htm"), 1024, false);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Downloading file..."));
  window.ShowProgress(1024, 1000);
  // The totals hold the finished file and this one.
  EXPECT_EQ(window.lblTotalTransferred->text(), QStringLiteral("3KB"));
  EXPECT_EQ(window.lblTotalTime->text(), QStringLiteral(" 0:00:02"));

  // A status shows the path as given, while StartFile above cut its path down to the file name. It
  // also empties the bar, which still stood at 100 percent.
  window.ShowFileStatus(QStringLiteral("a/page.html"));
  EXPECT_EQ(window.lblTransferredCaption->text(), QStringLiteral("Status:"));
  EXPECT_EQ(window.lblFileName->text(), QStringLiteral("a/page.html"));
  EXPECT_EQ(window.pbProgress->value(), 0);
  window.ShowStatus(QStringLiteral("Parsing HTML Tags..."));
  EXPECT_EQ(window.lblTransferred->text(), QStringLiteral("Parsing HTML Tags..."));
}

// While a file is under way its time counts even when no data is reported
// (the connection full, the server finishing): after a whole second the
// window shows the time and a rate, not "???".
TEST(ProgressWindow, TheTimeOfTheFileUnderWayCountsBetweenReports) {
  TfrmFTPProgress window;
  window.Show({});
  window.StartFile(QStringLiteral("big.bin"), 8 * 1024 * 1024, true);
  // Only 9 ms are reported, far below the second a total rate needs.
  window.ShowProgress(4 * 1024 * 1024, 9);
  EXPECT_EQ(window.lblTotalRate->text(), QStringLiteral("???"));
  // Waiting 1600 ms passes the first whole second with 600 ms to spare and stays 400 ms short of
  // the next, so the time shown should be one second. Events must be processed meanwhile, or the
  // window would get no chance to refresh itself.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1600) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(window.lblTotalTime->text(), QStringLiteral(" 0:00:01"));
  EXPECT_NE(window.lblTotalRate->text(), QStringLiteral("???"));
  // A status of the next step ends the file's clock.
  window.ShowStatus(QStringLiteral("Preparing to Upload File..."));
  // The time is read after the status call. The wait that follows is longer than a second, so a
  // clock still running would change the text.
  const QString time = window.lblTotalTime->text();
  clock.restart();
  while (clock.elapsed() < 1100) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(window.lblTotalTime->text(), time);
  EXPECT_EQ(window.lblTransferred->text(), QStringLiteral("Preparing to Upload File..."));
}

TEST(ProgressWindow, CancelCallsTheHookThenCloses) {
  TfrmFTPProgress window;
  int called = 0;
  window.Show([&] {
    ++called;
    // The hook runs while the window is still open; closing comes after it.
    EXPECT_TRUE(window.isVisible());
  });
  ASSERT_TRUE(window.isVisible());
  window.buttCancel->click();
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(window.isVisible());
}

// Only the widget is of interest to the test, which is why it is public: its enabled state shows
// whether the main window is blocked. The panel, caret and toolbar calls do nothing, and the
// recent files need a member because the interface returns a reference.
class FakeMainWindow final : public IMainWindowServices {
 public:
  void SetStatusPanelText(const QString&) override {}
  void ShowCaretPosition(int, int) override {}
  void EnableToolbarCommand(int, bool) override {}
  QStringList& RecentFiles() override { return recent_; }
  QWidget* MainWidget() override { return &widget; }
  QWidget widget;

 private:
  QStringList recent_;
};

TEST(LongOperation, ClearsTheStopFlagDisablesTheMainWindowAndCleansUpAfterAnError) {
  FakeMainWindow main;
  InstallMainWindowServices(&main);
  InstallWebSiteProgressWindow();
  // The flag starts as a cancelled earlier run would leave it. Were it not cleared, the new
  // operation would stop before it began.
  bool stop = true;
  int cancelled = 0;
  TfrmFTPProgress* shown = nullptr;
  EXPECT_THROW(RunLongOperation(stop, QStringLiteral("Checking WebSite..."), [&] { ++cancelled; },
                                [&](TLongOperation& operation) {
                                  EXPECT_FALSE(stop);
                                  EXPECT_FALSE(main.widget.isEnabled());
                                  shown = dynamic_cast<TfrmFTPProgress*>(&operation.Progress());
                                  // In a lambda this assertion leaves only the lambda. The
                                  // exception below is then not thrown, so EXPECT_THROW fails as
                                  // well.
                                  ASSERT_NE(shown, nullptr);
                                  // The window stays usable while the main window is disabled.
                                  EXPECT_TRUE(shown->isEnabled());
                                  EXPECT_TRUE(shown->buttCancel->isEnabled());
                                  // One click must do both things at once: raise the stop flag the
                                  // work looks at and call the caller's own cancel hook.
                                  shown->buttCancel->click();
                                  EXPECT_TRUE(stop);
                                  EXPECT_EQ(cancelled, 1);
                                  throw std::runtime_error("failed half way");
                                }),
               std::runtime_error);
  EXPECT_TRUE(main.widget.isEnabled());
  // Both registrations outlast the test, while the fake main window lives on its stack, so they
  // are taken back before it goes.
  InstallFtpProgressFactory({});
  InstallMainWindowServices(nullptr);
}

}  // namespace
}  // namespace tabrix
