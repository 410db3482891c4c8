// The GIF and JPEG writers, read back with Qt's own readers.
#include "imaging/uColourReduction.h"
#include "imaging/uImageWriters.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

// Builds small indexed and true-colour pictures in memory and runs the palette, GIF and JPEG code
// over them. The palette tests look at the picture structures directly: reordering, choosing a
// transparent entry, snapping to another palette. The writer tests encode to a byte array and
// decode it through ReadBack, so the result is judged by Qt rather than by the program's own
// decoder. GIF pixels are compared exactly, JPEG ones within a tolerance.
constexpr TColor kRed = RGBToColor(255, 0, 0);
constexpr TColor kGreen = RGBToColor(0, 255, 0);
constexpr TColor kBlue = RGBToColor(0, 0, 255);

// A 4 × 1 picture whose pixels name the palette entries.
TIndexedImage Indexed(std::vector<std::uint8_t> indices, std::vector<TColor> colours) {
  TIndexedImage image;
  image.Width = int(indices.size());
  image.Height = 1;
  image.Indices = std::move(indices);
  image.Palette.Count = int(colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) image.Palette.Entries[i] = colours[i];
  return image;
}

QImage ReadBack(const QByteArray& data, const char* format) {
  QImage image;
  EXPECT_TRUE(image.loadFromData(data, format)) << format;
  return image;
}

TColor Rgb(QRgb rgb) { return RGBToColor(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

TEST(ImageWriters, ColourMapIsOrderedByUseWithUnusedAndRepeatedColoursDropped) {
  // Entry 0 unused, blue used three times, red once, green twice; entry 4
  // repeats green.
  TIndexedImage image = Indexed({2, 3, 4, 2, 1, 2}, {0x123456, kRed, kBlue, kGreen, kGreen});
  OptimiseColourMap(image);
  ASSERT_EQ(image.Palette.Count, 3);
  EXPECT_EQ(image.Palette.Entries[0], kBlue);
  EXPECT_EQ(image.Palette.Entries[1], kGreen);
  EXPECT_EQ(image.Palette.Entries[2], kRed);
  // Old entry 2 becomes 0, entries 3 and 4 become 1, and entry 1 becomes 2, so 2, 3, 4, 2, 1, 2
  // turns into 0, 1, 1, 0, 2, 0. The indices must move together with the palette or the pixels
  // would change colour.
  EXPECT_EQ(image.Indices, (std::vector<std::uint8_t>{0, 1, 1, 0, 2, 0}));
  // The colour transparency asks for is then found in one entry only.
  EXPECT_EQ(TransparentIndex(image, kGreen), 1);
}

TEST(ImageWriters, TransparencyFallsOnlyOnTheEntryHoldingTheColour) {
  TIndexedImage image = Indexed({0, 1, 1, 0}, {kRed, kGreen});
  EXPECT_EQ(TransparentIndex(image, kGreen), 1);
  // Missing with room: a new entry no pixel uses.
  EXPECT_EQ(TransparentIndex(image, kBlue), 2);
  EXPECT_EQ(image.Palette.Count, 3);
  // A full map without the colour gets no transparent entry at all.
  TIndexedImage full;
  full.Width = 256;
  full.Height = 1;
  full.Palette.Count = 256;
  for (int i = 0; i < 256; ++i) {
    full.Indices.push_back(std::uint8_t(i));
    full.Palette.Entries[i] = RGBToColor(i, 0, 0);
  }
  EXPECT_EQ(TransparentIndex(full, kBlue), -1);
  const QImage read = ReadBack(BuildGif(full, kBlue), "GIF");
  // Passes with no alpha channel, or with one that leaves this pixel opaque. The pixel uses index
  // 255, which is what -1 would become if it were cut down to a byte.
  EXPECT_FALSE(read.hasAlphaChannel() && qAlpha(read.pixel(255, 0)) == 0);
  EXPECT_EQ(Rgb(read.pixel(255, 0)), RGBToColor(255, 0, 0));
}

TEST(ImageWriters, GifReadsBackWithItsColoursAndItsTransparentPixels) {
  TIndexedImage image = Indexed({0, 1, 2, 1}, {kRed, kGreen, kBlue});
  image.Height = 2;
  image.Indices.insert(image.Indices.end(), {2, 2, 0, 1});
  image.Width = 4;
  QString error;
  const QByteArray plain = BuildGif(image, std::nullopt, &error);
  ASSERT_FALSE(plain.isEmpty()) << error.toStdString();
  EXPECT_TRUE(plain.startsWith("GIF8"));
  // GIF colour tables have power-of-two lengths, so three colours need a table of four; the count
  // must still be 3.
  EXPECT_EQ(GifColourCount(plain), 3);
  const QImage read = ReadBack(plain, "GIF");
  ASSERT_EQ(read.size(), QSize(4, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Rgb(read.pixel(x, y)), image.Palette.Entries[image.Indices[std::size_t(y * 4 + x)]]) << x << ',' << y;

  const QImage clear = ReadBack(BuildGif(image, kGreen), "GIF");
  ASSERT_TRUE(clear.hasAlphaChannel());
  // Green is entry 1 and the rows are 0 1 2 1 and 2 2 0 1, so (1, 0) and (3, 1) are clear, while
  // red at (0, 0) and blue at (2, 0) stay opaque.
  EXPECT_EQ(qAlpha(clear.pixel(1, 0)), 0);
  EXPECT_EQ(qAlpha(clear.pixel(3, 1)), 0);
  EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(clear.pixel(2, 0)), 255);
}

TEST(ImageWriters, EmptyPicturesAreRefusedWithAReason) {
  QString error;
  EXPECT_TRUE(WriteGif(TIndexedImage(), -1, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
  // Cleared so that the JPEG check cannot pass on the message left by the GIF writer.
  error.clear();
  EXPECT_TRUE(WriteJpeg(TRgbImage(), TJpegOptions(), {}, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TRgbImage Gradient(int width, int height) {
  TRgbImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, RGBToColor(x * 255 / width, y * 255 / height, 128));
  return image;
}

TEST(ImageWriters, JpegQualityProgressiveGreyscaleAndProgress) {
  const TRgbImage picture = Gradient(64, 48);
  QStringList texts;
  int last = -1;
  const QByteArray normal = WriteJpeg(picture, {80, false, false}, [&](const QString& text, int position, int maximum) {
    texts.append(text);
    EXPECT_EQ(maximum, -1);
    EXPECT_GE(position, last);
    last = position;
  });
  ASSERT_FALSE(normal.isEmpty());
  EXPECT_TRUE(texts.contains(QStringLiteral("Saving")));
  EXPECT_GE(last, 90);
  const QImage decoded = ReadBack(normal, "JPEG");
  ASSERT_EQ(decoded.size(), QSize(64, 48));
  const QRgb middle = decoded.pixel(32, 24);
  // Gradient gave column 32 of 64 a red of 32 * 255 / 64 = 127 in integer division; the margin of
  // 8 allows for JPEG loss.
  EXPECT_NEAR(qRed(middle), 127, 8);
  EXPECT_NEAR(qBlue(middle), 128, 8);
  EXPECT_EQ(DecodeImageData(normal).Width, 64);

  EXPECT_LT(WriteJpeg(picture, {10, false, false}).size(), WriteJpeg(picture, {95, false, false}).size());
  // A progressive file starts its frame with SOF2, a baseline one with SOF0.
  const QByteArray progressive = WriteJpeg(picture, {80, true, false});
  // Searching the whole file for the marker works because JPEG scan data puts a 00 after a data
  // byte of FF, so compressed pixels cannot produce FF C2 by chance.
  EXPECT_TRUE(progressive.contains("\xFF\xC2"));
  EXPECT_FALSE(normal.contains("\xFF\xC2"));
  EXPECT_EQ(ReadBack(progressive, "JPEG").size(), QSize(64, 48));
  const QImage grey = ReadBack(WriteJpeg(picture, {80, false, true}), "JPEG");
  EXPECT_TRUE(grey.isGrayscale());
}

TEST(ImageWriters, PaletteSnapsToTheLoadedOneAndBlacksOutTheRest) {
  TPalette reduced;
  reduced.Count = 3;
  reduced.Entries[0] = RGBToColor(250, 10, 10);
  reduced.Entries[1] = RGBToColor(100, 100, 100);
  reduced.Entries[2] = RGBToColor(0, 0, 0);
  // Lies beyond Count and is deliberately not black, so the zero expected in entry 3 below shows
  // that the unused entries are cleared, not copied.
  reduced.Entries[3] = RGBToColor(9, 9, 9);
  QStringList texts;
  const TPalette snapped = SnapToPalette(reduced, WebSafePalette(), [&](const QString& text, int, int) {
    // The callback may be given a null text; leaving those out lets the list be compared exactly
    // with the one caption.
    if (!text.isNull()) texts.append(text);
  });
  EXPECT_EQ(snapped.Count, 3);
  EXPECT_EQ(snapped.Entries[0], RGBToColor(255, 0, 0));
  EXPECT_EQ(snapped.Entries[1], RGBToColor(102, 102, 102));
  EXPECT_EQ(snapped.Entries[2], 0);
  EXPECT_EQ(snapped.Entries[3], 0);
  EXPECT_EQ(texts, QStringList{QStringLiteral("Reducing palette colors")});
}

}  // namespace
}  // namespace tabrix::test
