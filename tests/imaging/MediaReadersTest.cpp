// The media readers: folder listings by kind, header sizes, TGA and PCX in
// their raw and run-length forms, damaged files, JPEG read at a smaller
// scale, and the thumbnail placement rule.
#include "imaging/uImageWriters.h"
#include "imaging/uMediaReaders.h"
#include "imaging/uImageLabLogic.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>

namespace tabrix::test {
namespace {

void Put16(QByteArray& b, int v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}

QByteArray TgaHeader(int type, int bits, int w, int h, int descriptor, int mapLength = 0) {
  QByteArray b;
  b.append(char(0));                    // no id
  b.append(char(mapLength ? 1 : 0));    // colour map
  b.append(char(type));
  Put16(b, 0);
  Put16(b, mapLength);
  b.append(char(mapLength ? 24 : 0));
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, w);
  Put16(b, h);
  b.append(char(bits));
  b.append(char(descriptor));
  return b;
}

QByteArray PcxHeader(int bits, int planes, int w, int h, int bytesPerLine, bool rle) {
  QByteArray b(128, '\0');
  b[0] = 0x0A;
  b[1] = 5;
  b[2] = rle ? 1 : 0;
  b[3] = char(bits);
  b[8] = char((w - 1) & 0xFF);
  b[9] = char((w - 1) >> 8);
  b[10] = char((h - 1) & 0xFF);
  b[11] = char((h - 1) >> 8);
  b[65] = char(planes);
  b[66] = char(bytesPerLine & 0xFF);
  b[67] = char(bytesPerLine >> 8);
  return b;
}

QByteArray OneColourGif(int w, int h) {
  TIndexedImage image;
  image.Width = w;
  image.Height = h;
  image.Indices.assign(size_t(w) * size_t(h), 0);
  image.Palette.Count = 2;
  image.Palette.Entries[0] = RGBToColor(255, 0, 0);
  return WriteGif(image, -1);
}

// The same frame twice: an animation of two frames.
QByteArray TwoFrameGif() {
  QByteArray gif = OneColourGif(4, 4);
  const int tableBytes = 3 * (1 << ((uchar(gif[10]) & 7) + 1));
  const int frame = 13 + tableBytes;
  EXPECT_EQ(gif[frame], ',');
  const QByteArray data = gif.mid(frame, gif.size() - 1 - frame);
  return gif.left(gif.size() - 1) + data + ';';
}

TEST(MediaReaders, TgaTrueColourRawAndRunLength) {
  // 2 x 2, bottom-up: the first stored row is the picture's bottom row.
  QByteArray raw = TgaHeader(2, 24, 2, 2, 0);
  for (QRgb c : {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(10, 11, 12)}) {
    raw.append(char(qBlue(c)));
    raw.append(char(qGreen(c)));
    raw.append(char(qRed(c)));
  }
  QImage image = ReadTGAImage(raw);
  ASSERT_EQ(image.size(), QSize(2, 2));
  EXPECT_EQ(image.pixel(0, 1), qRgb(1, 2, 3));
  EXPECT_EQ(image.pixel(1, 0), qRgb(10, 11, 12));
  // Run-length, top-down: a run of three, then one raw pixel.
  QByteArray rle = TgaHeader(10, 24, 2, 2, 0x20);
  rle.append(char(0x82));
  rle.append("\x30\x20\x10", 3);
  rle.append(char(0x00));
  rle.append("\x03\x02\x01", 3);
  image = ReadTGAImage(rle);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
  EXPECT_EQ(image.pixel(0, 1), qRgb(0x10, 0x20, 0x30));
  EXPECT_EQ(image.pixel(1, 1), qRgb(1, 2, 3));
  // Colour-mapped and grey.
  QByteArray mapped = TgaHeader(1, 8, 2, 1, 0x20, 2);
  mapped.append("\x00\x00\xFF\x00\xFF\x00", 6);
  mapped.append("\x01\x00", 2);
  image = ReadTGAImage(mapped);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(255, 0, 0));
  QByteArray grey = TgaHeader(3, 8, 1, 1, 0);
  grey.append(char(77));
  EXPECT_EQ(ReadTGAImage(grey).pixel(0, 0), qRgb(77, 77, 77));
}

TEST(MediaReaders, PcxEightBitPaletteTrueColourAndMonochrome) {
  // 3 x 1, eight bits: a run of two index 1, then index 0xC5 escaped.
  QByteArray pcx = PcxHeader(8, 1, 3, 1, 4, true);
  pcx.append("\xC2\x01\xC1\xC5\x00", 5);
  pcx.append(char(12));
  QByteArray palette(768, '\0');
  palette[3] = char(200);      // entry 1 red
  palette[0xC5 * 3 + 2] = 99;  // entry 0xC5 blue
  pcx.append(palette);
  QImage image = ReadPCXImage(pcx);
  ASSERT_EQ(image.size(), QSize(3, 1));
  EXPECT_EQ(image.pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(200, 0, 0));
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 99));
  // 24 bits as three raw planes of 2 bytes each.
  QByteArray rgb = PcxHeader(8, 3, 2, 1, 2, false);
  rgb.append("\x0A\x0B\x14\x15\x1E\x1F", 6);
  image = ReadPCXImage(rgb);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(0, 0), qRgb(0x0A, 0x14, 0x1E));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0x0B, 0x15, 0x1F));
  QByteArray mono = PcxHeader(1, 1, 8, 1, 2, false);
  mono.append("\xA0\x00", 2);
  image = ReadPCXImage(mono);
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(2, 0), qRgb(255, 255, 255));
}

TEST(MediaReaders, DamagedAndHugeFilesAreRefusedOrCutShort) {
  EXPECT_TRUE(ReadTGAImage(QByteArray("\0\0\2", 3)).isNull());
  EXPECT_TRUE(ReadTGAImage(TgaHeader(2, 24, 30000, 30000, 0)).isNull());  // claims far more than it holds
  EXPECT_TRUE(ReadTGAImage(TgaHeader(7, 24, 2, 2, 0)).isNull());          // unknown type
  EXPECT_TRUE(ReadPCXImage(PcxHeader(8, 1, 30000, 30000, 30000, true)).isNull());
  EXPECT_TRUE(ReadPCXImage(PcxHeader(4, 1, 2, 2, 2, true)).isNull());
  // Ends early: what was read stays, the rest black.
  QByteArray cut = TgaHeader(2, 24, 2, 2, 0x20);
  cut.append("\x10\x20\x30", 3);
  const QImage image = ReadTGAImage(cut);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(0, 0), qRgb(0x30, 0x20, 0x10));
  EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
  QByteArray pcxCut = PcxHeader(8, 1, 4, 4, 4, true);
  pcxCut.append("\xC9", 1);  // a run whose value is missing
  EXPECT_FALSE(ReadPCXImage(pcxCut).isNull());
}

class MediaFolder : public ::testing::Test {
 protected:
  void Write(const QString& name, const QByteArray& data) {
    QFile file(dir_.path() + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  }
  QTemporaryDir dir_;
};

TEST_F(MediaFolder, ListsByKindInAnyCaseSortedWithoutRegardToCase) {
  QImage png(5, 3, QImage::Format_RGB32);
  png.fill(Qt::white);
  ASSERT_TRUE(png.save(dir_.path() + QStringLiteral("/Zebra.PNG")));
  ASSERT_TRUE(png.save(dir_.path() + QStringLiteral("/apple.jpeg"), "JPEG"));
  ASSERT_TRUE(png.save(dir_.path() + QStringLiteral("/.hidden.png")));
  Write(QStringLiteral("still.gif"), OneColourGif(6, 4));
  Write(QStringLiteral("moving.gif"), TwoFrameGif());
  Write(QStringLiteral("broken.gif"), QByteArray("GIF89a\x05"));
  Write(QStringLiteral("beep.WAV"), QByteArray("RIFF"));
  Write(QStringLiteral("notes.txt"), QByteArray("x"));
  QDir(dir_.path()).mkdir(QStringLiteral("folder.png"));
  EXPECT_EQ(ListMediaFiles(dir_.path(), TMediaCategory::Images),
            (QStringList{"apple.jpeg", "broken.gif", "moving.gif", "still.gif", "Zebra.PNG"}));
  EXPECT_EQ(ListMediaFiles(dir_.path(), TMediaCategory::Animations), QStringList{"moving.gif"});
  EXPECT_EQ(ListMediaFiles(dir_.path(), TMediaCategory::Sounds), QStringList{"beep.WAV"});
  EXPECT_EQ(GifFrameCount(dir_.path() + QStringLiteral("/moving.gif")), 2);
  EXPECT_EQ(GifFrameCount(dir_.path() + QStringLiteral("/still.gif")), 1);
  EXPECT_EQ(GifFrameCount(dir_.path() + QStringLiteral("/broken.gif")), -1);
  EXPECT_EQ(ReadImageSize(dir_.path() + QStringLiteral("/Zebra.PNG")), QSize(5, 3));
  EXPECT_EQ(ReadImageSize(dir_.path() + QStringLiteral("/still.gif")), QSize(6, 4));
  Write(QStringLiteral("p.tga"), TgaHeader(2, 24, 300, 200, 0));
  EXPECT_EQ(ReadImageSize(dir_.path() + QStringLiteral("/p.tga")), QSize(300, 200));
  Write(QStringLiteral("p.pcx"), PcxHeader(8, 1, 640, 480, 640, true));
  EXPECT_EQ(ReadImageSize(dir_.path() + QStringLiteral("/p.pcx")), QSize(640, 480));
}

// A folder may hold, under pictures' names, a FIFO (whose open waits for a
// writer) or a device (which never ends): each gives no picture and no
// size, at once.
TEST_F(MediaFolder, AFifoOrADeviceUnderAPicturesNameGivesNothingAtOnce) {
  const Watchdog watchdog(30, "reading pictures that are a FIFO or a device");
  for (const char* extension : {"gif", "jpg", "png", "bmp", "tif", "tga", "pcx"}) {
    SCOPED_TRACE(extension);
    const QString fifo = dir_.path() + QStringLiteral("/fifo.") + QLatin1String(extension);
    const QString zero = dir_.path() + QStringLiteral("/zero.") + QLatin1String(extension);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {fifo, zero}) {
      EXPECT_TRUE(ReadMediaImage(path).isNull());
      EXPECT_FALSE(ReadImageSize(path).isValid());
    }
  }
  EXPECT_EQ(GifFrameCount(dir_.path() + QStringLiteral("/fifo.gif")), -1);
  EXPECT_EQ(GifFrameCount(dir_.path() + QStringLiteral("/zero.gif")), -1);
}

// A picture saved under another kind's name (a PNG called .gif, a JPEG
// called .png) is read by what it holds, as browsers and the converter read
// it, so its thumbnail is not left out. Real installed pictures.
TEST_F(MediaFolder, APictureUnderAnotherKindsNameIsReadByWhatItHolds) {
  const struct {
    const char* installed;
    const char* name;
    QSize size;
  } cases[] = {
      {"/usr/share/pixmaps/debian-logo.png", "logo.gif", {48, 48}},
      {"/usr/share/doc/libsndfile1-dev/markdown/libsndfile.jpg", "banner.png", {367, 98}},
      {"/usr/share/doc/cmake-data/CMakeLogo.gif", "cmake.jpg", {150, 61}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.path() + QLatin1Char('/') + QLatin1String(c.name);
    ASSERT_TRUE(QFile::copy(QLatin1String(c.installed), path)) << "real material missing: " << c.installed;
    EXPECT_EQ(ReadMediaImage(path).size(), c.size);
    EXPECT_EQ(ReadImageSize(path), c.size);
    QSize real;
    EXPECT_FALSE(ReadThumbnail(path, QSize(70, 70), true, Qt::white, &real).isNull());
    EXPECT_EQ(real, c.size);
  }
}

// A photograph of more pixels than a whole picture may hold here (a phone's
// 35 or 48 megapixels) still gets its thumbnail: a JPEG read at an eighth of
// its size is far smaller than the limit. The converter, which needs the
// whole picture, says it is too large rather than no picture.
TEST_F(MediaFolder, AJpegLargerThanAWholePictureMayBeStillGetsItsThumbnail) {
  const QString path = dir_.path() + QStringLiteral("/phone.jpg");
  {
    QImage photo(7000, 5000, QImage::Format_Grayscale8);
    for (int y = 0; y < photo.height(); ++y) std::memset(photo.scanLine(y), y % 256, size_t(photo.bytesPerLine()));
    ASSERT_TRUE(photo.save(path, "JPEG", 50));
  }
  EXPECT_EQ(ReadMediaImage(path, QSize(70, 70)).size(), QSize(875, 625));
  QSize real;
  EXPECT_FALSE(ReadThumbnail(path, QSize(70, 70), true, Qt::white, &real).isNull());
  EXPECT_EQ(real, QSize(7000, 5000));
  EXPECT_TRUE(ReadMediaImage(path).isNull());
  TImageLabModel model;
  QString message;
  EXPECT_FALSE(model.OpenImage(path, QString(), &message));
  EXPECT_EQ(message, QStringLiteral("The picture phone.jpg is too large to be opened: 7000 by 5000 pixels."));
}

TEST_F(MediaFolder, JpegIsReadAtTheSmallestScaleCoveringTheThumbnail) {
  QImage big(800, 600, QImage::Format_RGB32);
  big.fill(Qt::darkGreen);
  const QString path = dir_.path() + QStringLiteral("/big.jpg");
  ASSERT_TRUE(big.save(path, "JPEG"));
  EXPECT_EQ(ReadMediaImage(path, QSize(70, 70)).size(), QSize(100, 75));
  EXPECT_EQ(ReadMediaImage(path, QSize(200, 200)).size(), QSize(400, 300));
  EXPECT_EQ(ReadMediaImage(path).size(), QSize(800, 600));
  EXPECT_EQ(ReadImageSize(path), QSize(800, 600));
}

TEST(MediaReaders, ThumbnailPlacementKeepsProportionsWithRoundedEdges) {
  // 140 x 35 fills the width between rows 26 and 44 (margins of 26.25).
  EXPECT_EQ(ThumbnailPlacement(QSize(140, 35), QSize(70, 70), true), QRect(0, 26, 70, 18));
  EXPECT_EQ(ThumbnailPlacement(QSize(35, 140), QSize(70, 70), true), QRect(26, 0, 18, 70));
  EXPECT_EQ(ThumbnailPlacement(QSize(20, 10), QSize(70, 70), true), QRect(25, 30, 20, 10));
  EXPECT_EQ(ThumbnailPlacement(QSize(20, 10), QSize(70, 70), false), QRect(0, 0, 70, 70));
  EXPECT_EQ(ThumbnailPlacement(QSize(0, 0), QSize(70, 70), true), QRect(0, 0, 70, 70));
  const QImage thumb = MakeThumbnail(QImage(), QSize(70, 70), true, Qt::gray);
  EXPECT_EQ(thumb.pixelColor(3, 3), QColor(Qt::gray));
}

}  // namespace
}  // namespace tabrix::test
