// Resizing: the seven filters keep flat colours, same-size copies, one-pixel
// sources and destinations, clamping of overshoot, and the contribution
// lists when shrinking.
#include "imaging/resample.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace tabrix::test {
namespace {

// Runs Stretch and Contributions on small made-up images whose results can be worked out by hand.
// Flat and Noise make the sources, and Resized allocates the target, whose size alone tells
// Stretch how far to scale. The tests pick filters by position in ResampleFilters, and the lookup
// test ties position 5 to lanczos3.
TRgbImage Flat(int w, int h, TColor colour) {
  TRgbImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, colour);
  return image;
}

// The fixed seed gives the same pixels on each run, so a failure can be repeated.
TRgbImage Noise(int w, int h) {
  std::mt19937 random(11);
  TRgbImage image(w, h);
  for (auto& byte : image.Pixels) byte = std::uint8_t(random() & 0xFF);
  return image;
}

TRgbImage Resized(const TRgbImage& source, int w, int h, const TResampleFilter& filter) {
  TRgbImage out(w, h);
  Stretch(source, out, filter.Filter, filter.Support);
  return out;
}

TEST(Resample, FlatColoursStayExactWithEveryFilterAndSize) {
  // Pairs of source and target size: shrinking, growing, down to one pixel, up from one pixel, a
  // single row, and a change in height only.
  const std::pair<int, int> sizes[][2] = {
      {{100, 80}, {50, 40}}, {{37, 5}, {90, 13}}, {{2, 3}, {7, 9}}, {{3, 2}, {1, 1}}, {{1, 1}, {4, 6}},
      {{60, 1}, {7, 1}},     {{5, 5}, {5, 1}}};
  for (const TResampleFilter& filter : ResampleFilters)
    for (TColor colour : {RGBToColor(255, 255, 255), RGBToColor(200, 100, 50), RGBToColor(0, 0, 0)})
      for (const auto& size : sizes) {
        const TRgbImage out = Resized(Flat(size[0].first, size[0].second, colour), size[1].first, size[1].second, filter);
        // Exact equality holds only if the weights for a pixel add up to one; a small error in the
        // sum would shift 200 or 255.
        EXPECT_EQ(out.Pixels, Flat(size[1].first, size[1].second, colour).Pixels)
            << filter.Name << ' ' << size[0].first << 'x' << size[0].second << " -> " << size[1].first << 'x'
            << size[1].second;
      }
}

// At equal size both filters give the pixel itself full weight and its neighbours none, so even
// noise must come back unchanged.
TEST(Resample, SameSizeWithBoxOrTriangleCopies) {
  const TRgbImage source = Noise(13, 9);
  for (const char* name : {"Box", "Triangle"}) {
    const TResampleFilter* filter = FindResampleFilter(QString::fromLatin1(name));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(Resized(source, 13, 9, *filter).Pixels, source.Pixels) << name;
  }
  EXPECT_EQ(FindResampleFilter(QStringLiteral("lanczos3")), &ResampleFilters[5]);
  EXPECT_EQ(FindResampleFilter(QStringLiteral("Cubic")), nullptr);
}

TEST(Resample, OnePixelSidesTakeTheSourceColourOrTheLineAverage) {
  TRgbImage column(1, 4);
  for (int y = 0; y < 4; ++y) column.SetPixel(0, y, RGBToColor(10 * y, 20, 30));
  const TRgbImage wide = Resized(column, 6, 4, ResampleFilters[1]);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(wide.Pixel(x, y), column.Pixel(0, y)) << x << ',' << y;

  TRgbImage line(9, 1);
  for (int x = 0; x < 9; ++x) line.SetPixel(x, 0, RGBToColor(30 * x, 0, 255 - 30 * x));
  // Red runs 0, 30 up to 240, which averages 1080 / 9 = 120; blue is 255 less that, 135.
  EXPECT_EQ(Resized(line, 1, 1, ResampleFilters[0]).Pixel(0, 0), RGBToColor(120, 0, 135));
}

TEST(Resample, OvershootIsClampedNotWrapped) {
  TRgbImage edge(4, 1);
  for (int x = 0; x < 4; ++x) edge.SetPixel(x, 0, x < 2 ? RGBToColor(0, 0, 0) : RGBToColor(255, 255, 255));
  // These filters have negative weights, so values near the edge pass below 0 or above 255.
  // Wrapped to a byte, -3 would become 253, a bright dot in the black half.
  for (int f : {5, 6}) {
    const TRgbImage out = Resized(edge, 20, 1, ResampleFilters[f]);
    for (int x = 0; x < 20; ++x) {
      const int v = RedOf(out.Pixel(x, 0));
      // Four pixels become twenty, so the edge falls at column 10. Columns 6 to 13 are the
      // transition and are left unchecked.
      if (x <= 5) {
        EXPECT_LE(v, 8) << ResampleFilters[f].Name << ' ' << x;
      }
      if (x >= 14) {
        EXPECT_GE(v, 247) << ResampleFilters[f].Name << ' ' << x;
      }
    }
  }
}

TEST(Resample, ShrinkingHalfWithLanczos3UsesAtMostThirteenPixelsWeighingOne) {
  const auto lists = Contributions(100, 50, ResampleFilters[5].Filter, ResampleFilters[5].Support);
  ASSERT_EQ(lists.size(), 50u);
  for (const TContributions& c : lists) {
    // At half size the support of 3 covers 6 source pixels to either side, so 2 * 6 + 1 = 13 at
    // most.
    EXPECT_LE(c.Index.size(), 13u);
    // This holds at the ends of the line too, where only about seven source pixels are in reach,
    // so places outside must be mapped back into the line.
    EXPECT_GE(c.Index.size(), 11u);
    EXPECT_NEAR(std::accumulate(c.Weight.begin(), c.Weight.end(), 0.0f), 1.0f, 1e-5f);
    for (int i : c.Index) EXPECT_TRUE(i >= 0 && i < 100);
  }
  // Tiny lines behind a wide filter stay inside the line.
  for (const TContributions& c : Contributions(2, 9, ResampleFilters[5].Filter, 3.0f))
    for (int i : c.Index) EXPECT_TRUE(i == 0 || i == 1);
}

TEST(Resample, EmptySourceIsRefusedAndProgressNamesThePhases) {
  TRgbImage out(4, 4);
  EXPECT_THROW(Stretch(TRgbImage(), out, ResampleFilters[5].Filter, 3.0f), TResampleError);
  QStringList texts;
  const TProgressFn progress = [&](const QString& text, int, int) {
    // A null text reports progress within a phase; only a named one starts a new phase.
    if (!text.isNull()) texts << text;
  };
  TRgbImage wide(8, 2);
  // Width grows from 4 to 8 and height shrinks from 4 to 2, so one run shows both the
  // super-sampling and the sub-sampling name, horizontal first.
  Stretch(Flat(4, 4, 0), wide, ResampleFilters[5].Filter, 3.0f, progress);
  EXPECT_EQ(texts, (QStringList{"Horizontal super-sampling", "Horizontal Resize", "Vertical sub-sampling",
                                "Vertical Resize"}));
}

}  // namespace
}  // namespace tabrix::test
