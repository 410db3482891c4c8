// The status-bar gadget: its texts (durations, the days since 2000, memory,
// the gauge, the population), the stored display mode, scrolling, the eyes
// and the picture.
#include "common/CoolEyes.h"
#include "common/uRegistry.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

TEST(CoolEyesTexts, DurationsAndTheDaysSinceTwoThousand) {
  EXPECT_EQ(DurationText(0), QStringLiteral("0 Days, 0 Hours, 0 Min, 0 Seconds"));
  EXPECT_EQ(DurationText(2 * 86400 + 3 * 3600 + 4 * 60 + 5), QStringLiteral("2 Days, 3 Hours, 4 Min, 5 Seconds"));
  // An hour before the year 2000 counts as one hour to go. Afterwards only the days turn negative:
  // two days and one second past midnight reads "-2 Days" with "1 Seconds".
  const QDateTime before(QDate(1999, 12, 31), QTime(23, 0), Qt::LocalTime);
  EXPECT_EQ(Y2KText(before), QStringLiteral("0 Days, 1 Hours, 0 Min, 0 Seconds"));
  const QDateTime after(QDate(2000, 1, 3), QTime(0, 0, 1), Qt::LocalTime);
  EXPECT_EQ(Y2KText(after), QStringLiteral("-2 Days, 0 Hours, 0 Min, 1 Seconds"));
}

TEST(CoolEyesTexts, MemoryFromMeminfo) {
  // MemFree is there to be passed over: the available figure must be the 8000 of MemAvailable, not
  // the 1 of MemFree.
  const TMemoryFigures f = ParseMemInfo(
      "MemTotal:       16000 kB\nMemFree:  1 kB\nMemAvailable:    8000 kB\nSwapTotal:  4000 kB\nSwapFree: 3000 kB\n");
  EXPECT_EQ(MemoryText(f), QStringLiteral("Total Physical Memory: 16000Kb  Available Physical Memory: 8000Kb  Page "
                                          "File Size: 4000Kb  Available Page File Size: 3000Kb"));
  // The facts in between depend on the machine, so only the fixed start and end are compared.
  const QString system = SystemText(CurrentSystemFacts());
  EXPECT_TRUE(system.startsWith(QStringLiteral("Operating System: ")));
  EXPECT_TRUE(system.endsWith(QStringLiteral("Screensaver Activate Delay: Unknown")));
}

TEST(CoolEyesTexts, GaugeByWeekdayAndHour) {
  struct Case {
    QDate homeDay;
    QTime homeTime;
    const char* shown;
  } cases[] = {
      {QDate(2026, 12, 18), QTime(19, 20), "0.07"},  // Friday: 1.0 x (0.06 + 20/2000)
      {QDate(2026, 12, 14), QTime(2, 30), "0.03"},   // Monday: 0.3 x (0.10 - 30/3000)
      {QDate(2026, 12, 16), QTime(12, 0), "0.00"},   // the middle of the day
      {QDate(2026, 12, 20), QTime(23, 0), "0.12"},   // Sunday: 0.9 x 0.13
      {QDate(2026, 12, 17), QTime(4, 0), "0.06"},    // Thursday: 0.8 x 0.07
  };
  for (const Case& c : cases) {
    // The table holds times ten hours ahead of UTC, and the gauge takes UTC. Thursday 04:00
    // becomes Wednesday 18:00, so a gauge that took the weekday from UTC would use the wrong
    // factor. Before rounding to two places, Monday gives 0.027, Sunday 0.117 and Thursday 0.056.
    const QDateTime utc = QDateTime(c.homeDay, c.homeTime, Qt::UTC).addSecs(-10 * 3600);
    EXPECT_EQ(GaugeText(utc), QLatin1String(c.shown)) << c.homeDay.toString().toStdString();
  }
}

TEST(CoolEyesTexts, PopulationGrowsThroughTwoThousandAndOneOnly) {
  const QTime midnight(0, 0);
  EXPECT_EQ(WorldPopulation(QDateTime(QDate(1998, 1, 1), midnight)), 5925770871LL);
  // The whole growth of 1998 is added by the first midnight of 1999. The half day in the next case
  // is 77230943 / 730 = 105795.8, cut to 105795.
  EXPECT_EQ(WorldPopulation(QDateTime(QDate(1999, 1, 1), midnight)), 5925770871LL + 78001123LL);
  // Half a day into 1999 at 77 230 943 a year.
  EXPECT_EQ(WorldPopulation(QDateTime(QDate(1999, 1, 1), QTime(12, 0))), 5925770871LL + 78001123LL + 105795LL);
  // From 2002 on the figure is back at the 1998 start and no longer depends on the date.
  EXPECT_EQ(WorldPopulation(QDateTime(QDate(2002, 6, 1), midnight)), 5925770871LL);
  EXPECT_EQ(WorldPopulation(QDateTime(QDate(2026, 12, 14), midnight)), 5925770871LL);
}

TEST(CoolEyesTexts, PupilsFollowTheMouseToTheRim) {
  EXPECT_EQ(PupilCentre(QPoint(10, 10), QPoint(11, 10), 15, 3), QPoint(11, 10));  // inside: at the mouse
  EXPECT_EQ(PupilCentre(QPoint(10, 10), QPoint(110, 10), 15, 3), QPoint(14, 10));  // (15-1)/2 - 3 = 4 along
  // The mouse is 100 pixels above the centre, so the pupil stops 4 pixels up, at 10 - 4 = 6.
  EXPECT_EQ(PupilCentre(QPoint(10, 10), QPoint(10, -90), 15, 3), QPoint(10, 6));
}

// Writes and reads the display mode in the same registry value the gadget uses, so a test can set
// it before a gadget exists and check it after one is gone.
class CoolEyesGadget : public FreshRegistryTest {
 protected:
  // A failed ASSERT_TRUE leaves only this helper, not the test that called it. It also needs a
  // void function, which is why StoredMode uses EXPECT_TRUE.
  static void StoreMode(int mode) {
    TTabrixReg& reg = TabrixReg();
    ASSERT_TRUE(reg.OpenSection(QStringLiteral("Options\\General"), true));
    reg.WriteInteger(QStringLiteral("StatusBar"), mode);
    reg.CloseSection();
  }
  static int StoredMode() {
    TTabrixReg& reg = TabrixReg();
    EXPECT_TRUE(reg.OpenSection(QStringLiteral("Options\\General"), false));
    const int mode = reg.ReadInteger(QStringLiteral("StatusBar"));
    reg.CloseSection();
    return mode;
  }
};

TEST_F(CoolEyesGadget, StoredModeIsReadCheckedAndWrittenBack) {
  // 14 is not accepted as a mode, so the gadget must fall back to CaretPosition, the menu's first
  // entry.
  StoreMode(14);
  {
    // The inner block destroys this gadget before the stored mode is read and before a second
    // gadget loads it.
    TCoolEyes gadget;
    EXPECT_EQ(gadget.DisplayMode(), TCoolEyes::CaretPosition);
    EXPECT_TRUE(gadget.Menu()->actions()[0]->isChecked());
    // The menu index is also the stored number: entry 9 is stored as 9 and comes back as DrugEyes.
    gadget.Menu()->actions()[9]->trigger();
    EXPECT_TRUE(gadget.Menu()->actions()[9]->isChecked());
    EXPECT_FALSE(gadget.Menu()->actions()[0]->isChecked());
  }
  EXPECT_EQ(StoredMode(), 9);
  TCoolEyes again;
  EXPECT_EQ(again.DisplayMode(), TCoolEyes::DrugEyes);
  EXPECT_EQ(again.Menu()->actions().size(), TCoolEyes::kModes);
  EXPECT_EQ(again.Menu()->actions()[6]->text(), QStringLiteral("Time at Brindle Software"));
}

TEST_F(CoolEyesGadget, CaretTextAndALongTextThatScrolls) {
  TCoolEyes gadget;
  // The width matters below: a text too wide for 107 pixels scrolls, and it starts at x = 107.
  gadget.resize(107, 19);
  gadget.SetCustomText(QStringLiteral("3 : 14"));
  EXPECT_EQ(gadget.CurrentText(), QStringLiteral("3 : 14"));
  // The caret text is pushed in by SetCustomText, so this mode needs no timer to refresh it.
  EXPECT_FALSE(gadget.MainTimerActive());
  gadget.SetCustomText(QString());  // no document open
  EXPECT_EQ(gadget.CurrentText(), QString());
  // Fixed figures replace the machine's own, and their length makes the text wider than the
  // gadget.
  gadget.Memory = [] { return TMemoryFigures{16000000, 8000000, 2000000, 1000000}; };
  gadget.SetDisplayMode(TCoolEyes::MemoryInformation);
  EXPECT_TRUE(gadget.MainTimerActive());
  EXPECT_EQ(gadget.MainInterval(), 5000);
  ASSERT_TRUE(gadget.Scrolling());
  EXPECT_EQ(gadget.ScrollX(), 107);
  gadget.ScrollTick();
  EXPECT_EQ(gadget.ScrollX(), 105);
  // Once the text has left on the left it starts again from the right edge.
  const int textWidth = gadget.fontMetrics().horizontalAdvance(gadget.CurrentText());
  while (gadget.ScrollX() >= -textWidth) gadget.ScrollTick();
  // The loop stops at the first position below -textWidth, so this tick is the one that restarts
  // the text. It lands on 106, not on the 107 of the first start.
  gadget.ScrollTick();
  EXPECT_EQ(gadget.ScrollX(), 106);
  // A refresh while scrolling replaces the text only.
  gadget.Memory = [] { return TMemoryFigures{1, 2, 3, 4}; };
  gadget.MainTick();
  EXPECT_TRUE(gadget.CurrentText().contains(QStringLiteral("Total Physical Memory: 1Kb")));
  EXPECT_EQ(gadget.ScrollX(), 106);
  // Switching modes cancels the scrolling.
  gadget.SetDisplayMode(TCoolEyes::CaretPosition);
  EXPECT_FALSE(gadget.Scrolling());
  EXPECT_FALSE(gadget.MainTimerActive());
}

TEST_F(CoolEyesGadget, EyesRestWhileTheMouseRestsAndDrugEyesChangeColours) {
  TCoolEyes gadget;
  gadget.resize(107, 19);
  QPoint mouse(500, 500);
  // The lambda holds mouse by reference, so assigning to mouse later moves the pointer the gadget
  // sees.
  gadget.CursorPos = [&] { return mouse; };
  gadget.SetDisplayMode(TCoolEyes::Eyes);
  // grab() paints at once without a shown window, so each pupil position is read after a completed
  // paint.
  gadget.grab();
  const QPoint first = gadget.Pupil(0);
  gadget.MainTick();
  gadget.grab();
  EXPECT_EQ(gadget.Pupil(0), first);
  mouse = gadget.mapToGlobal(QPoint(0, 0));
  gadget.MainTick();
  gadget.grab();
  EXPECT_NE(gadget.Pupil(0), first);
  // A fixed seed gives the same colours in each run, so the two compared below cannot be equal by
  // chance in one run and differ in another.
  gadget.Random.seed(7);
  gadget.SetDisplayMode(TCoolEyes::DrugEyes);
  const QColor a = gadget.WhiteColour();
  gadget.MainTick();
  EXPECT_NE(gadget.WhiteColour(), a);
  EXPECT_EQ(gadget.MainInterval(), 50);
}

TEST_F(CoolEyesGadget, PictureScrollsUpThreePixelsATickFromBelow) {
  TCoolEyes gadget;
  gadget.resize(107, 19);
  gadget.SetDisplayMode(TCoolEyes::Picture);
  EXPECT_EQ(gadget.PictureOffset(), -19 + 3);  // started below, one tick painted at once
  gadget.MainTick();
  // Two ticks of three pixels bring the offset from -19 to -13.
  EXPECT_EQ(gadget.PictureOffset(), -19 + 6);
  gadget.grab();  // the window at a negative offset paints without running off the picture
}

}  // namespace
}  // namespace tabrix::test
