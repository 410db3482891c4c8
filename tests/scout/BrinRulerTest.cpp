// The pixel ruler: where its ticks and numbers go, what it paints, and how
// its orientation decides where its parent puts it.

#include "scout/CBrinRuler.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tabrix::scout;

namespace {

// Counts a pixel as ink when its grey value is in the darker half, so softened edges of text do
// not upset the checks.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

TEST(BrinRulerTest, HorizontalTicksEveryFivePixelsLongEveryTwentyNumberEveryForty) {
  // With the offset at 20 and a width of 100, ticks stand at 20, 25 and so on to 95, which makes
  // (100 - 20) / 5 = 16.
  const TRulerMarks marks = RulerMarks(orientHorizontal, 20, 100, 20);
  ASSERT_EQ(marks.Ticks.size(), 16u);
  for (size_t i = 0; i < marks.Ticks.size(); ++i) {
    const int x = 20 + 5 * int(i);
    EXPECT_EQ(marks.Ticks[i].From, QPoint(x, 20));
    EXPECT_EQ(marks.Ticks[i].To, QPoint(x, i % 4 == 0 ? 10 : 15)) << "tick at " << x;
  }
  // Numbers count from the offset, so 40 belongs to the tick at x 60 and starts six pixels before
  // it. 80 would fall at x 100, past the end, and zero gets no number.
  ASSERT_EQ(marks.Labels.size(), 1u);
  EXPECT_EQ(marks.Labels[0].Text, QStringLiteral("40"));
  EXPECT_EQ(marks.Labels[0].TopLeft, QPoint(54, 1));
}

TEST(BrinRulerTest, VerticalRulerRunsDownItsLeftSide) {
  const TRulerMarks marks = RulerMarks(orientVertical, 0, 20, 90);
  // Ninety pixels from offset 0 give ticks at y 0 to 85. The numbers 40 and 80 both fit, again six
  // pixels before their ticks.
  ASSERT_EQ(marks.Ticks.size(), 18u);
  EXPECT_EQ(marks.Ticks[1].From, QPoint(20, 5));
  EXPECT_EQ(marks.Ticks[1].To, QPoint(15, 5));
  EXPECT_EQ(marks.Ticks[4].To, QPoint(10, 20));
  ASSERT_EQ(marks.Labels.size(), 2u);
  EXPECT_EQ(marks.Labels[0].TopLeft, QPoint(2, 34));
  EXPECT_EQ(marks.Labels[1].Text, QStringLiteral("80"));
}

TEST(BrinRulerTest, PaintsTheTicksAndTheNumber) {
  TBrinRuler ruler;
  ruler.SetColor(Qt::white);
  ruler.SetOffset(20);
  ruler.resize(100, 20);
  QImage image(100, 20, QImage::Format_RGB32);
  ruler.render(&image);
  // A long tick is ten pixels, a short one five.
  for (int y = 10; y < 20; ++y) EXPECT_TRUE(Dark(image, 40, y)) << "long tick at y " << y;
  EXPECT_FALSE(Dark(image, 40, 9));
  for (int y = 15; y < 20; ++y) EXPECT_TRUE(Dark(image, 45, y)) << "short tick at y " << y;
  EXPECT_FALSE(Dark(image, 45, 12));
  EXPECT_FALSE(Dark(image, 42, 18));
  // "40" is written from (54, 1), to the right of and below that corner.
  int inkLeft = 100, inkTop = 20;
  // Only the band above the long ticks is searched, so tick ink cannot pass for the number. Blank
  // paper leaves the starting values, which fail the upper limits below.
  for (int y = 0; y < 10; ++y)
    for (int x = 48; x < 70; ++x)
      if (Dark(image, x, y)) {
        inkLeft = qMin(inkLeft, x);
        inkTop = qMin(inkTop, y);
      }
  EXPECT_GE(inkLeft, 54);
  EXPECT_LE(inkLeft, 57);
  EXPECT_GE(inkTop, 1);
  EXPECT_LE(inkTop, 4);
}

TEST(BrinRulerTest, OrientationDecidesTheAlignmentAndOtherValuesAreIgnored) {
  TBrinRuler ruler;
  EXPECT_EQ(ruler.Orientation(), orientHorizontal);
  EXPECT_EQ(ruler.Align(), alTop);
  ruler.SetOrientation(orientVertical);
  EXPECT_EQ(ruler.Align(), alLeft);
  // Tried while vertical, so that ignoring the value can be told from falling back to the
  // horizontal default.
  ruler.SetOrientation(7);
  EXPECT_EQ(ruler.Orientation(), orientVertical);
  ruler.SetOrientation(orientHorizontal);
  EXPECT_EQ(ruler.Align(), alTop);
}

}  // namespace
