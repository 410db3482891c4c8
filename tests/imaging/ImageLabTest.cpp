// The image converter's window-free rules: the progress bar, the zoom steps
// and Keep Ratio.
#include "imaging/uImageLabLogic.h"

#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

TEST(ImageLab, ProgressKeepsTextAndMaximumAndShowsEveryTenth) {
  TImageLabProgress bar;
  bar.Apply(QStringLiteral("Resizing"), 0, 100);
  bar.Apply(QString(), 15, 100);  // not on a tenth: unchanged
  EXPECT_EQ(bar.PartsComplete, 0);
  bar.Apply(QString(), 20, 100);
  EXPECT_EQ(bar.PartsComplete, 20);
  bar.Apply(QString(), 37, -1);  // keeps the maximum, always shown
  EXPECT_EQ(bar.Text, QStringLiteral("Resizing"));
  EXPECT_EQ(bar.TotalParts, 100);
  EXPECT_EQ(bar.PartsComplete, 37);
  EXPECT_EQ(bar.Percent(), 37);
  // A one-row picture reports a maximum of 0 and then row 1.
  bar.Apply(QString(), 0, 0);
  bar.Apply(QString(), 1, -1);
  EXPECT_EQ(bar.Percent(), 0);
}

TEST(ImageLab, ZoomStepsThroughIntegersAndUnitFractionsBelowTheCap) {
  struct Case {
    float From;
    bool In;
    float To;
  } cases[] = {{1, true, 2}, {2, true, 3}, {1, false, 0.5f}, {0.5f, false, 1.0f / 3}, {1.0f / 3, true, 0.5f},
               {0.5f, true, 1}, {3, false, 2}, {0, true, 2}, {0, false, 0.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(NextZoomFactor(c.From, c.In, 100, 100), c.To) << c.From << ' ' << c.In;
  // 4000 × 3000 at 2 is 48 megapixels; 3 would be 108: the factor stays.
  EXPECT_FLOAT_EQ(NextZoomFactor(1, true, 4000, 3000), 2);
  EXPECT_FLOAT_EQ(NextZoomFactor(2, true, 4000, 3000), 2);
}

TEST(ImageLab, KeepRatioFollowsTheCropOrTheSource) {
  const float source = KeepRatio(false, 0, 0, 100, 50);
  EXPECT_EQ(HeightForWidth(40, source), 20);
  const float crop = KeepRatio(true, -30, 10, 100, 50);
  EXPECT_EQ(WidthForHeight(5, crop), 15);
  EXPECT_FLOAT_EQ(KeepRatio(true, 30, 0, 100, 50), 1.0f);
  EXPECT_FLOAT_EQ(KeepRatio(false, 0, 0, 100, 0), 1.0f);
  EXPECT_EQ(HeightForWidth(40, 0.0f), 0);
}

}  // namespace
}  // namespace tabrix::test
