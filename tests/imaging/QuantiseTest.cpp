// Colour reduction: the octree palette, the nearest-colour search, flat
// mapping and error diffusion, cancelling them, and the 3×3 blur.
#include "imaging/ColorQuantizationLibrary.h"
#include "imaging/uColourReduction.h"
#include "imaging/ucluster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace tabrix::test {
namespace {

TRgbImage Flat(int w, int h, int r, int g, int b) {
  TRgbImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, RGBToColor(r, g, b));
  return image;
}

// Smooth colour fields with a little noise: thousands of distinct colours.
TRgbImage Photo(int w, int h) {
  // A fixed seed gives the same picture on each run, so the error comparisons below don't vary
  // from run to run.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-6, 6);
  TRgbImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto c = [&](int v) { return std::clamp(v + noise(random), 0, 255); };
      // Red rises from left to right, green from top to bottom, and blue swings between 28 and 228
      // along the diagonal. The noise of up to 6 either way could leave the range at the borders,
      // hence the clamp.
      image.SetPixel(x, y, RGBToColor(c(x * 255 / w), c(y * 255 / h), c(128 + int(100 * std::sin(0.05 * (x + y))))));
    }
  return image;
}

// The list must fit in Entries, as nothing here checks its length. Order matters, because tests
// expect particular indices.
TPalette PaletteOf(std::initializer_list<TColor> colours) {
  TPalette palette;
  palette.Count = int(colours.size());
  int i = 0;
  for (TColor c : colours) palette.Entries[i++] = c;
  return palette;
}

// The mean is taken over pixels and the three channels, unweighted, so it is independent of the
// weights the nearest-colour search uses. Both images must have the same size.
double MeanSquaredError(const TRgbImage& image, const TIndexedImage& mapped) {
  double sum = 0;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const TColor a = image.Pixel(x, y), b = mapped.Palette.Entries[mapped.Row(y)[x]];
      sum += std::pow(RedOf(a) - RedOf(b), 2) + std::pow(GreenOf(a) - GreenOf(b), 2) + std::pow(BlueOf(a) - BlueOf(b), 2);
    }
  return sum / (3.0 * image.Width * image.Height);
}

TEST(Quantise, FewColoursGiveOneTruncatedAverageEachInTreeOrder) {
  TRgbImage image(3, 1);
  image.SetPixel(0, 0, RGBToColor(200, 0, 0));
  image.SetPixel(1, 0, RGBToColor(8, 20, 30));  // 8 and 11 share their top six bits
  image.SetPixel(2, 0, RGBToColor(11, 20, 31));
  // Sixteen colours are allowed but only two groups exist at six bits per channel. The pair
  // averages to (9.5, 20, 30.5), cut to (9, 20, 30). It comes before the red because 200 has the
  // top red bit set and 8 and 11 do not, although the red pixel was added first.
  const TPalette palette = CreateOptimizedPalette(image, 16, 6);
  ASSERT_EQ(palette.Count, 2);
  EXPECT_EQ(palette.Entries[0], RGBToColor(9, 20, 30));
  EXPECT_EQ(palette.Entries[1], RGBToColor(200, 0, 0));
  // A request for no colours gives an empty palette, not one with a single entry.
  EXPECT_EQ(CreateOptimizedPalette(image, 0, 6).Count, 0);
}

TEST(Quantise, ExactlyTheRequestedCountAndErrorFallsWithIt) {
  const TRgbImage image = Photo(96, 64);
  TColorQuantizer probe(256, 6);
  probe.AddBitmap(image);
  // An exact count can be demanded only if the picture has more distinct colours than the largest
  // request; with fewer, the palette would come out smaller, as in the test above.
  ASSERT_GT(probe.DistinctColours(), 256);
  // The start value is above any possible error, at most 255² = 65,025, so the first round passes.
  // After the loop it holds the error for 256 colours, which the web-safe comparison uses.
  double previous = 1e9;
  for (int count : {2, 4, 16, 256}) {
    SCOPED_TRACE(count);
    const TPalette palette = CreateOptimizedPalette(image, count, 6);
    ASSERT_EQ(palette.Count, count);
    // Only the first count entries belong to the palette. A duplicate among them would waste a
    // place while Count still looked right.
    std::set<TColor> distinct(palette.Entries.begin(), palette.Entries.begin() + count);
    EXPECT_EQ(int(distinct.size()), count);
    TIndexedImage mapped;
    ASSERT_TRUE(MapToPalette(palette, image, mapped));
    const double error = MeanSquaredError(image, mapped);
    EXPECT_LT(error, previous);
    previous = error;
  }
  // 256 colours fitted to the picture beat the fixed web-safe cube by far.
  TIndexedImage webSafe;
  ASSERT_TRUE(MapToPalette(WebSafePalette(), image, webSafe));
  EXPECT_LT(previous, MeanSquaredError(image, webSafe) / 2);
}

TEST(Quantise, TwoColoursFromADarkAndALightHalfKeepBoth) {
  TRgbImage image = Photo(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const TColor c = image.Pixel(x, y);
      // A third of a channel is 0 to 85, so the dark half ends at 0 to 85 and the light half at
      // 200 to 255. Channel sums are then at most 255 and at least 600, and an entry that mixed
      // the halves would fall between the two limits checked below.
      const int shift = x < 32 ? -100 : 100;
      image.SetPixel(x, y, RGBToColor(std::clamp(RedOf(c) / 3 + 100 + shift, 0, 255),
                                      std::clamp(GreenOf(c) / 3 + 100 + shift, 0, 255),
                                      std::clamp(BlueOf(c) / 3 + 100 + shift, 0, 255)));
    }
  const TPalette palette = CreateOptimizedPalette(image, 2, 6);
  ASSERT_EQ(palette.Count, 2);
  const auto level = [](TColor c) { return RedOf(c) + GreenOf(c) + BlueOf(c); };
  EXPECT_LT(std::min(level(palette.Entries[0]), level(palette.Entries[1])), 200);
  EXPECT_GT(std::max(level(palette.Entries[0]), level(palette.Entries[1])), 600);
}

TEST(Quantise, NineMillionWhitePixelsStayWhite) {
  // Each channel's sum is 9,000,000 × 255 = 2,295,000,000, more than a signed 32-bit integer holds
  // (2,147,483,647). An overflowing sum would give an average other than white.
  const TPalette palette = CreateOptimizedPalette(Flat(3000, 3000, 255, 255, 255), 256, 6);
  ASSERT_EQ(palette.Count, 1);
  EXPECT_EQ(palette.Entries[0], RGBToColor(255, 255, 255));
}

TEST(Quantise, ColourDistanceWeighsGreenRedBlueAndStopsAtTheLimit) {
  // The squared difference is 4 in each case, so the results show the weights: 10 for green, 3 for
  // red and 1 for blue. Together they make 56.
  EXPECT_EQ(ColorDistance(0, 0, 0, 0, 2, 0, INT_MAX), 40);
  EXPECT_EQ(ColorDistance(0, 0, 0, 2, 0, 0, INT_MAX), 12);
  EXPECT_EQ(ColorDistance(0, 0, 0, 0, 0, 2, INT_MAX), 4);
  EXPECT_EQ(ColorDistance(0, 0, 0, 2, 2, 2, INT_MAX), 56);
  EXPECT_EQ(ColorDistance(0, 0, 0, 2, 2, 2, 40), 40);  // green alone reaches the limit
}

TEST(Quantise, NearestEntryTiesGoToTheHigherIndex) {
  const TPalette blackWhite = PaletteOf({RGBToColor(0, 0, 0), RGBToColor(255, 255, 255)});
  const TPalette twins = PaletteOf({RGBToColor(0, 0, 0), RGBToColor(9, 9, 9), RGBToColor(9, 9, 9)});
  // Red 1 is equally far from 0 and 2, a weighted distance of 3 each way, so this palette tests a
  // tie between different colours, while the twins test one between equal colours.
  const TPalette halfway = PaletteOf({RGBToColor(0, 0, 0), RGBToColor(2, 0, 0)});
  struct Case {
    const TPalette* Palette;
    int R, G, B, Expected;
  } cases[] = {{&blackWhite, 128, 128, 128, 1}, {&blackWhite, 127, 127, 127, 0}, {&twins, 8, 8, 8, 2},
               {&halfway, 1, 0, 0, 1},          {&halfway, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    TPaletteCluster cluster;
    // The prepared search answers from what Build sets up, so Build has to come first. Both
    // searches are held to the same expectations, ties included.
    cluster.Build(*c.Palette);
    EXPECT_EQ(NearestPaletteIndex(*c.Palette, c.R, c.G, c.B), c.Expected) << c.R;
    EXPECT_EQ(cluster.NearestIndex(c.R, c.G, c.B), c.Expected) << c.R;
  }
  // An empty palette also yields 0, so callers can't take the result as proof that the entry
  // exists.
  EXPECT_EQ(NearestPaletteIndex(TPalette{0, {}}, 5, 5, 5), 0);
}

TEST(Quantise, PreparedSearchFindsWhatTheFullSearchFinds) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> byte(0, 255);
  // Count 2 stands for a palette of twins, made below.
  for (int count : {1, 7, 216, 256, 2}) {
    TPalette palette;
    palette.Count = count;
    for (int i = 0; i < count; ++i) palette.Entries[i] = RGBToColor(byte(random), byte(random) & 0xF0, byte(random));
    // The random entries are replaced here, but drawing them has still moved the generator on;
    // changing the list of counts changes the colours of the later rounds.
    if (count == 216) palette = WebSafePalette();
    if (count == 2) {
      // Every colour twice, on the corners of the look-up's boxes: ties
      // everywhere, and entries just inside and just outside each box.
      palette.Count = 256;
      // Entries i and 255 - i share a colour, so 128 rounds fill all 256 places. The low bits put
      // red at either end of a block of eight (0 or 7) and green at either end of a block of four
      // (0 or 3).
      for (int i = 0; i < 128; ++i)
        palette.Entries[i] = palette.Entries[255 - i] =
            RGBToColor((byte(random) & 0xF8) | (i & 1 ? 7 : 0), (byte(random) & 0xFC) | (i & 2 ? 3 : 0),
                       byte(random) & 0xF0);
    }
    TPaletteCluster cluster;
    cluster.Build(palette);
    for (int n = 0; n < 20000; ++n) {
      const int r = byte(random), g = byte(random), b = byte(random);
      // The full search serves as the reference. Indices are compared, not distances, so choosing
      // the other twin of a pair counts as a failure.
      ASSERT_EQ(cluster.NearestIndex(r, g, b), NearestPaletteIndex(palette, r, g, b)) << count << ' ' << r << ',' << g
                                                                                      << ',' << b;
    }
  }
}

TEST(Quantise, DitherOfThreeByTwoCarriesTheErrorOfTheWrittenColour) {
  // Worked by hand: black/white palette; row 0 left to right, row 1 right to
  // left. Row 0: 100 → black (+100 ahead), 143 → white (−112), 51 → black.
  TRgbImage image(3, 2);
  // Ahead goes 7/16 of the error: 100 passes on 43, and 100 + 43 = 143 turns white; 143 - 255 =
  // -112 passes on -49, and 100 - 49 = 51 stays black. Mapping without diffusion would leave that
  // middle pixel black.
  const int values[2][3] = {{100, 100, 100}, {130, 100, 200}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.SetPixel(x, y, RGBToColor(values[y][x], values[y][x], values[y][x]));
  TIndexedImage out;
  ASSERT_TRUE(DitherToPalette(image, PaletteOf({RGBToColor(0, 0, 0), RGBToColor(255, 255, 255)}), out));
  EXPECT_EQ(std::vector<std::uint8_t>(out.Indices.begin(), out.Indices.end()),
            (std::vector<std::uint8_t>{0, 1, 0, 1, 0, 1}));
}

TEST(Quantise, FlatColourInThePaletteStaysOneColourWhenDithered) {
  const TPalette palette = PaletteOf({RGBToColor(0, 0, 0), RGBToColor(128, 128, 128), RGBToColor(255, 255, 255),
                                      RGBToColor(200, 10, 10)});
  TIndexedImage out;
  ASSERT_TRUE(DitherToPalette(Flat(40, 30, 128, 128, 128), palette, out));
  // A colour that is in the palette leaves no error to pass on, so not a single pixel may stray to
  // a neighbouring entry.
  EXPECT_EQ(std::set<std::uint8_t>(out.Indices.begin(), out.Indices.end()), std::set<std::uint8_t>{1});
  ASSERT_TRUE(DitherToPalette(Flat(40, 30, 255, 255, 255), WebSafePalette(), out));
  // White is the web-safe palette's entry 215.
  EXPECT_EQ(std::set<std::uint8_t>(out.Indices.begin(), out.Indices.end()), std::set<std::uint8_t>{215});
}

TEST(Quantise, DitherKeepsTheAverageToneOfAGreyBetweenEntries) {
  const TPalette blackWhite = PaletteOf({RGBToColor(0, 0, 0), RGBToColor(255, 255, 255)});
  TIndexedImage out;
  ASSERT_TRUE(DitherToPalette(Flat(64, 64, 64, 64, 64), blackWhite, out));
  const double white = double(std::count(out.Indices.begin(), out.Indices.end(), 1)) / out.Indices.size();
  // Grey 64 needs 64/255, about 25 per cent, of the pixels white: some 1,028 of 4,096. The
  // tolerance allows about 82 either way for error lost at the borders and in rounding.
  EXPECT_NEAR(white, 64.0 / 255.0, 0.02);
}

TEST(Quantise, EscStopsMappingAndDitheringWithinARow) {
  // White maps to index 1, so a row that was written can be told from one still at 0.
  const TRgbImage image = Flat(8, 20, 255, 255, 255);
  const TPalette palette = PaletteOf({RGBToColor(0, 0, 0), RGBToColor(255, 255, 255)});
  for (bool dither : {false, true}) {
    SCOPED_TRACE(dither);
    TCancelFlag cancel{false};
    const TProgressFn progress = [&](const QString&, int position, int maximum) {
      // Calls with a maximum of -1 carry the row as their position. Setting the flag at row 10
      // lets that row's first pixel be written, while rows 11 to 19 stay untouched and the call
      // returns false.
      if (maximum == -1 && position == 10) cancel = true;
    };
    TIndexedImage out;
    EXPECT_FALSE(dither ? DitherToPalette(image, palette, out, progress, &cancel)
                        : MapToPalette(palette, image, out, progress, &cancel));
    for (int y = 0; y < 20; ++y) EXPECT_EQ(out.Row(y)[0], y <= 10 ? 1 : 0) << y;
  }
}

TEST(Quantise, EmptyPaletteWritesIndexZero) {
  TIndexedImage out;
  ASSERT_TRUE(DitherToPalette(Flat(3, 3, 40, 50, 60), TPalette{0, {}}, out));
  ASSERT_TRUE(MapToPalette(TPalette{0, {}}, Flat(3, 3, 40, 50, 60), out));
  // Having no entry to choose from is not a failure: the call returns true and each pixel gets
  // index 0. Whoever reads the image must look at Count before using that index.
  EXPECT_EQ(std::set<std::uint8_t>(out.Indices.begin(), out.Indices.end()), std::set<std::uint8_t>{0});
}

TEST(Quantise, BlurRepeatsEdgePixelsAndRows) {
  TRgbImage column(1, 3);
  column.SetPixel(0, 0, RGBToColor(0, 0, 0));
  column.SetPixel(0, 1, RGBToColor(120, 120, 120));
  column.SetPixel(0, 2, RGBToColor(240, 240, 240));
  TRgbImage out;
  BlurBitmap(column, out, 8, {});  // divisor 20; a one-pixel row is its own left and right
  // The row above and the row below each weigh 4 of the 20. At the top, the row above repeats the
  // black one, so only 4 × 120 / 20 = 24 comes in. At the bottom it is (4 × 120 + 16 × 240) / 20 =
  // 216.
  EXPECT_EQ(RedOf(out.Pixel(0, 0)), 24);
  EXPECT_EQ(RedOf(out.Pixel(0, 1)), 120);
  EXPECT_EQ(RedOf(out.Pixel(0, 2)), 216);
  // A flat picture must come back unchanged at each weight, which holds only if the divisor
  // follows the weight and equals the sum of all weights, at the edges too.
  for (int weight : {0, 8, 20}) {
    BlurBitmap(Flat(5, 4, 255, 7, 100), out, weight, {});
    EXPECT_EQ(out.Pixels, Flat(5, 4, 255, 7, 100).Pixels) << weight;
  }
}

TEST(Quantise, SizeTextAndAspectRatio) {
  EXPECT_EQ(ImageSizeText(640, 480), QStringLiteral("640 by 480 pixels"));
  EXPECT_FLOAT_EQ(AspectRatio(640, 480), 640.0f / 480.0f);
  // A height of 0 gives the ratio 1 instead of a division by zero.
  EXPECT_FLOAT_EQ(AspectRatio(640, 0), 1.0f);
}

}  // namespace
}  // namespace tabrix::test
