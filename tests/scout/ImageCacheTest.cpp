// Image reading, transparency, the image cache and remote images. Decoded
// pictures are checked against what Qt's own image readers make of the same
// files.
#include "ScoutTestSupport.h"
#include "scout/uImageCache.h"
#include "scout/uImageDecoders.h"
#include "scout/uScoutUrls.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace tabrix::scout;
using tabrix::test::FixturePath;
using tabrix::test::ImagesMatch;

namespace {

QString Picture(const QString& name) { return FixturePath("scout/images/" + name); }

// Qt's reading of a file, with the format named so that a misnamed file is
// read for what it is.
QImage Reference(const QString& name, const char* format) {
  // Naming the format overrides the extension, which matters for gif-named.jpg. Both sides must be
  // ARGB32 before their pixels and alpha can be compared.
  QImageReader reader(Picture(name), format);
  return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Our picture with the mask applied, comparable with Qt's alpha channel.
QImage Masked(const QImage& image, const QImage& mask) { return ApplyMask(image, mask); }

TEST(ScoutImages, DecodersAgreeWithQtsReaders) {
  struct Case {
    const char* file;
    const char* format;
    // Zero for the lossless formats, where each pixel has one right value. JPEG decoders may round
    // differently, so those get a little room.
    int tolerance;
  } cases[] = {
      {"gif87a.gif", "gif", 0},       {"gif89a-opaque.gif", "gif", 0}, {"interlaced.gif", "gif", 0},
      {"animated.gif", "gif", 0},     {"image.png", "png", 0},         {"image.bmp", "bmp", 0},
      {"image.jpg", "jpeg", 2},       {"gray.jpg", "jpeg", 2},         {"gif-named.jpg", "gif", 0},
  };
  for (const Case& c : cases) {
    // This argument goes both ways: the caller says which transparency it wants, and the loader
    // changes it when the file brings its own.
    uint8_t transparency = kTransparencyNone;
    QImage mask;
    const QImage image = LoadImageFile(Picture(c.file), transparency, mask);
    ASSERT_FALSE(image.isNull()) << c.file;
    EXPECT_TRUE(ImagesMatch(Masked(image, mask), Reference(c.file, c.format), c.tolerance, c.file));
  }
}

TEST(ScoutImages, GifTransparencyIsFoundWhereverTheControlBlockStands) {
  struct Case {
    const char* file;
    bool transparent;
    TColor color;
  } cases[] = {
      {"gif87a.gif", false, 0},
      {"gif89a-opaque.gif", false, 0},
      {"gif89a-transparent.gif", true, clWhite},
      {"animated.gif", true, clWhite},
      {"local-table.gif", true, clWhite},
      {"interlaced.gif", false, 0},
      {"garbage.gif", false, 0},
      {"empty.gif", false, 0},
      {"truncated.gif", true, clWhite},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that reports transparency without setting the
    // colour is noticed.
    TColor color = -1;
    EXPECT_EQ(GetGIFTransparentColor(Picture(c.file), color), c.transparent) << c.file;
    if (c.transparent) {
      EXPECT_EQ(color, c.color) << c.file;
    }
  }
  TColor color = 0;
  // A file that is not there gives the same answer as one without transparency, and no error.
  EXPECT_FALSE(GetGIFTransparentColor(Picture("missing.gif"), color));
}

TEST(ScoutImages, TransparentGifsGetTheirMaskAndMatchQt) {
  for (const char* file : {"gif89a-transparent.gif", "animated.gif", "local-table.gif", "offset-frame.gif"}) {
    // No transparency is asked for here; the loader finds it in the GIF and reports
    // kTransparencyGif along with the mask.
    uint8_t transparency = kTransparencyNone;
    QImage mask;
    const QImage image = LoadImageFile(Picture(file), transparency, mask);
    ASSERT_FALSE(image.isNull()) << file;
    EXPECT_EQ(transparency, kTransparencyGif) << file;
    ASSERT_FALSE(mask.isNull()) << file;
    // Applying the mask has to give the alpha channel Qt reads, so this checks the place of each
    // clear pixel and not just that a mask exists.
    EXPECT_TRUE(ImagesMatch(Masked(image, mask), Reference(file, "gif"), 0, file));
  }
}

TEST(ScoutImages, CornerTransparencyMakesEveryPixelOfThatColourClear) {
  // Corner transparency is never found in the file: the caller asks for it, and it comes back
  // unchanged.
  uint8_t transparency = kTransparencyCorner;
  QImage mask;
  const QImage image = LoadImageFile(Picture("image.bmp"), transparency, mask);
  ASSERT_FALSE(mask.isNull());
  EXPECT_EQ(transparency, kTransparencyCorner);
  int clear = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // The alpha byte is cut off first, as only the colour decides. In the mask, index 1 means
      // clear and 0 means opaque.
      const bool white = (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
      EXPECT_EQ(mask.pixelIndex(x, y) == 1, white) << x << "," << y;
      clear += white;
    }
  // The column and the row share the bottom left pixel, which is counted once: 8 + 6 - 1 = 13.
  EXPECT_EQ(clear, 8 + 6 - 1);  // the left column and the bottom row
}

TEST(ScoutImages, UnreadableFilesGiveNoImage) {
  for (const char* file : {"garbage.gif", "garbage.png", "garbage.jpg", "empty.gif", "huge.png", "missing.png"}) {
    // Garbage, an empty file, too large a picture and a missing file look alike to callers: a null
    // image from either entry point, without an exception.
    uint8_t transparency = kTransparencyNone;
    QImage mask;
    EXPECT_TRUE(LoadImageFile(Picture(file), transparency, mask).isNull()) << file;
    EXPECT_TRUE(ReadImageFile(Picture(file)).isNull()) << file;
  }
}

TEST(ScoutImages, DamagedFilesShowWhatCanBeRead) {
  const QImage gif = ReadImageFile(Picture("truncated.gif"));
  ASSERT_FALSE(gif.isNull());
  // The picture keeps its full declared size though the data stops early, so a page's layout does
  // not depend on how much was readable.
  EXPECT_EQ(gif.size(), QSize(40, 40));
  EXPECT_EQ(gif.pixel(1, 0), qRgb(0, 160, 0));  // the first row survived
  const QImage jpeg = ReadImageFile(Picture("truncated.jpg"));
  // The cut JPEG likewise keeps its full 16 by 12 size.
  EXPECT_EQ(jpeg.size(), QSize(16, 12));
  // A screen too large to be true falls back to the frame's own size.
  EXPECT_EQ(ReadImageFile(Picture("huge-screen.gif")).size(), QSize(8, 6));
}

TEST(ScoutImages, ReadersAreChosenByExtensionWithGifLast) {
  QTemporaryDir dir;
  // A PNG under a GIF name is read by none of the readers it is offered to.
  QFile::copy(Picture("image.png"), dir.filePath("png.gif"));
  EXPECT_TRUE(ReadImageFile(dir.filePath("png.gif")).isNull());
  // A GIF under an upper-case PNG name falls through to the GIF reader.
  QFile::copy(Picture("gif87a.gif"), dir.filePath("x.PNG"));
  EXPECT_EQ(ReadImageFile(dir.filePath("x.PNG")).size(), QSize(8, 6));
  // Without an extension only the GIF reader is tried.
  QFile::copy(Picture("gif87a.gif"), dir.filePath("noext"));
  EXPECT_EQ(ReadImageFile(dir.filePath("noext")).size(), QSize(8, 6));
}

// ---- the cache ------------------------------------------------------------

std::unique_ptr<TBitmapItem> Item(int width) {
  // The width serves as the item's label: the cache tests tell images apart by it. The mask is
  // null because the item has no transparency.
  return std::make_unique<TBitmapItem>(QImage(width, 1, QImage::Format_RGB32), QImage(), kTransparencyNone);
}

TEST(ScoutImageCache, UnusedImagesSurviveTheLimitAndGoAtTheNextLoad) {
  TStringBitmapList cache;
  EXPECT_EQ(cache.CacheLimit, 4);
  // Two images are fewer than five, so it is age that removes one below: the number is how many
  // loads an image may go unused.
  cache.SetCacheCount(5);
  cache.AddObject("/a.gif", Item(1));  // page 1
  cache.AddObject("/b.gif", Item(2));
  for (int page = 2; page <= 6; ++page) {
    // Each call stands for one page load. The loop makes five, which brings /a.gif to the limit
    // but not over it.
    cache.AgeImages();
    // GetImage counts as a use and starts the image's age again. IndexOf does not, or the check
    // after the loop would keep /a.gif alive.
    if (page == 4) cache.GetImage(cache.IndexOf("/b.gif"));
  }
  EXPECT_NE(cache.IndexOf("/a.gif"), -1);
  // The sixth load since /a.gif was used takes it over five and out. /b.gif, used on page 4, is
  // only three loads old.
  cache.AgeImages();  // page 7
  EXPECT_EQ(cache.IndexOf("/a.gif"), -1);
  EXPECT_NE(cache.IndexOf("/b.gif"), -1);
  // A new limit acts at once, without waiting for the next load: /b.gif is three loads old and
  // none are allowed now.
  cache.SetCacheCount(0);
  EXPECT_EQ(cache.Count(), 0);
}

TEST(ScoutImageCache, NamesCompareExactlyAndAddingNeverLosesAnImage) {
  TStringBitmapList cache;
  cache.AddObject("/x/B.gif", Item(1));
  cache.AddObject("/x/a.gif", Item(2));
  cache.AddObject("/x/b.gif", Item(3));
  EXPECT_EQ(cache.Count(), 3);
  // An order blind to case would put a.gif first, and a lookup blind to case would confuse B.gif
  // with b.gif.
  EXPECT_EQ(cache.Strings(0), "/x/B.gif");
  EXPECT_EQ(cache.GetImage(cache.IndexOf("/x/b.gif")).width(), 3);
  // Adding under a name already there replaces the image and keeps the count. Despite the
  // variable's name, the returned item is the new one, four pixels wide; the cache owns it.
  TBitmapItem* replaced = cache.AddObject("/x/b.gif", Item(4));
  EXPECT_EQ(cache.Count(), 3);
  EXPECT_EQ(replaced->Bitmap.width(), 4);
  EXPECT_EQ(cache.GetImage(cache.IndexOf("/x/b.gif")).width(), 4);
  // No AgeImages call has come since the images were added, so even a limit of zero spares them.
  // Clear, below, spares nothing.
  cache.SetCacheCount(0);  // everything was used since the last load
  EXPECT_EQ(cache.Count(), 3);
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
}

// ---- remote images ---------------------------------------------------------

class FakeFetcher : public TImageFetcher {
 public:
  // Path of the file whose bytes are handed out as the download, whatever URL is asked for.
  QString source;
  bool fail = false;
  // Looked at before fail, so the exception wins when both are set.
  bool raise = false;
  // Filled before any failure is acted out, so refused and broken fetches are recorded too.
  QStringList asked;
  // The target the loader chose, kept so that a test can look for the file after the loader should
  // have removed it.
  QString lastFile;

  bool FetchURLToFile(const QString& url, const QString& fileName) override {
    asked << url;
    lastFile = fileName;
    if (raise) throw std::runtime_error("connection reset");
    if (fail) return false;
    QFile out(fileName);
    QFile in(source);
    // The target is opened first, so a missing source returns false with an empty file left
    // behind, much as a broken download would.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !in.open(QIODevice::ReadOnly)) return false;
    out.write(in.readAll());
    return true;
  }
};

TEST(ScoutRemoteImages, FetchedImagesAreLoadedAndTheirFilesRemoved) {
  FakeFetcher fetcher;
  fetcher.source = Picture("animated.gif");
  uint8_t transparency = kTransparencyNone;
  QImage mask;
  // The query after the file name must not hide the extension: the temporary file has to end in
  // .gif, because readers are chosen by extension.
  const QImage image = LoadImageURL("http://example.org/pics/anim.gif?size=2", &fetcher, transparency, mask);
  EXPECT_EQ(image.size(), QSize(8, 6));
  EXPECT_EQ(transparency, kTransparencyGif);
  EXPECT_FALSE(mask.isNull());
  ASSERT_EQ(fetcher.asked.size(), 1);
  EXPECT_TRUE(fetcher.lastFile.startsWith(HtmlTempFolder() + "~tx"));
  EXPECT_TRUE(fetcher.lastFile.endsWith(".gif"));
  // The fetcher did write this file, so its absence shows that the loader deletes it after
  // decoding.
  EXPECT_FALSE(QFile::exists(fetcher.lastFile));
}

TEST(ScoutRemoteImages, FailuresGiveNoImageAndLeaveNoFile) {
  FakeFetcher fetcher;
  fetcher.source = Picture("image.png");
  uint8_t transparency = kTransparencyNone;
  QImage mask;
  fetcher.fail = true;
  EXPECT_TRUE(LoadImageURL("https://example.org/a.png", &fetcher, transparency, mask).isNull());
  // The fake returned before writing anything, so a file found here could only be one the loader
  // made itself.
  EXPECT_FALSE(QFile::exists(fetcher.lastFile));
  fetcher.fail = false;
  fetcher.raise = true;
  // The exception must end inside LoadImageURL: the caller gets a null image, just as for a plain
  // false.
  EXPECT_TRUE(LoadImageURL("https://example.org/a.png", &fetcher, transparency, mask).isNull());
  EXPECT_FALSE(QFile::exists(fetcher.lastFile));
  // Having no fetcher at all is allowed and also means no image.
  EXPECT_TRUE(LoadImageURL("https://example.org/a.png", nullptr, transparency, mask).isNull());
}

TEST(ScoutRemoteImages, OnlyHttpAndHttpsReachTheFetcher) {
  FakeFetcher fetcher;
  fetcher.source = Picture("image.png");
  uint8_t transparency = kTransparencyNone;
  QImage mask;
  for (const char* url : {"ftp://example.org/a.png", "file:///etc/passwd?x=http://example.org/a.png",
                          "/tmp/a.png", "gopher://example.org/a.png"}) {
    EXPECT_TRUE(LoadImageURL(url, &fetcher, transparency, mask).isNull()) << url;
  }
  // A null image alone could also come from a failed fetch; the empty list proves that the fetcher
  // was not called.
  EXPECT_TRUE(fetcher.asked.isEmpty());
  // The same fetcher delivers for http, so the refusals above were due to the scheme.
  EXPECT_FALSE(LoadImageURL("http://example.org/a.png", &fetcher, transparency, mask).isNull());
}

// Only a page that is a file may show local images; any scheme but file:,
// in any letter case, makes a page remote.
TEST(ScoutRemoteImages, OnlyFilePagesMayReadLocalFiles) {
  const struct {
    const char* page;
    bool local;
  } cases[] = {
      {"/data/web/index.htm", true},       {"index.htm", true},
      {"file:///data/web/index.htm", true}, {"FILE:///data/web/index.htm", true},
      {"/data/x.htm?http://host/", true},  {"http://example.org/index.htm", false},
      {"HTTP://example.org/", false},      {" HTTPS://example.org/", false},
      {"ftp://example.org/a.htm", false},  {"gopher://example.org/", false},
      {"data:text/html,<p>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MayReadLocalFiles(c.page), c.local) << c.page;
}

// A header may claim a size its file cannot hold: the reader refuses it (or,
// for a GIF's screen, falls back to the frame) before making a picture of
// that size. A real file that packs well still loads.
TEST(ScoutImages, HeadersClaimingMoreThanTheFileHoldsAreRefused) {
  QTemporaryDir dir;
  auto write = [&dir](const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  };
  auto fixture = [](const char* name) {
    QFile f(Picture(QLatin1String(name)));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  };
  // Writes the low 16 bits in the order the format wants. 5000 is 0x1388, so JPEG gets 13 88 and
  // GIF gets 88 13.
  auto put16 = [](QByteArray& bytes, qsizetype at, int value, bool bigEndian) {
    bytes[at + (bigEndian ? 0 : 1)] = char(value >> 8);
    bytes[at + (bigEndian ? 1 : 0)] = char(value & 0xFF);
  };
  QByteArray png = fixture("image.png");  // IHDR: width at 16, height at 20, CRC at 29
  qToBigEndian<quint32>(5000, png.data() + 16);
  qToBigEndian<quint32>(5000, png.data() + 20);
  // The checksum covers the 4 type bytes and 13 data bytes from offset 12. Without a fresh one the
  // reader could refuse the file for its checksum, and the size check would go untested.
  qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17)), png.data() + 29);
  QByteArray jpeg = fixture("image.jpg");
  // Finds the baseline frame header. Two marker bytes, two length bytes and one precision byte
  // come before the height, hence offset 5.
  const qsizetype frame = jpeg.indexOf("\xFF\xC0");  // height at 5, width at 7
  ASSERT_GE(frame, 0);
  put16(jpeg, frame + 5, 5000, true);
  put16(jpeg, frame + 7, 5000, true);
  QByteArray gif = fixture("gif87a.gif");  // logical screen at 6 and 8
  put16(gif, 6, 5000, false);
  put16(gif, 8, 5000, false);

  EXPECT_TRUE(ReadImageFile(write("lying.png", png)).isNull());
  EXPECT_TRUE(ReadImageFile(write("lying.jpg", jpeg)).isNull());
  EXPECT_EQ(ReadImageFile(write("lying.gif", gif)).size(), QSize(8, 6));

  // A blank 1-bit 5000x5000 PNG, packed as tightly as deflate can: about 3 KB.
  auto chunk = [](const char* type, const QByteArray& data) {
    // A PNG chunk is a big-endian length, the type, the data and a checksum. The length counts the
    // data alone, while the checksum covers type and data but not the length.
    QByteArray out(4, 0);
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    out += QByteArray(type) + data;
    const QByteArray crc = out.mid(4);
    out += QByteArray(4, 0);
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(crc.constData()), uInt(crc.size()))),
                          out.data() + out.size() - 4);
    return out;
  };
  QByteArray header(13, 0);
  qToBigEndian<quint32>(5000, header.data());
  qToBigEndian<quint32>(5000, header.data() + 4);
  header[8] = 1;  // one bit per pixel, grey
  // Each row is one filter byte and 5000 / 8 = 625 bytes of pixels, so 626 bytes, or 3,130,000 for
  // the picture.
  const QByteArray rows(5000 * 626, '\0');  // every row unfiltered and black
  // Room for the worst case; compress2 then puts the real size in deflatedSize, and the buffer is
  // cut to it before it goes into the chunk.
  QByteArray deflated(int(compressBound(uLong(rows.size()))), 0);
  uLongf deflatedSize = uLongf(deflated.size());
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize,
                      reinterpret_cast<const Bytef*>(rows.constData()), uLong(rows.size()), 9),
            Z_OK);
  deflated.truncate(int(deflatedSize));
  const QString packed = write("blank.png", QByteArray("\x89PNG\r\n\x1a\n") + chunk("IHDR", header) +
                                                chunk("IDAT", deflated) + chunk("IEND", {}));
  ASSERT_LT(QFileInfo(packed).size(), 4000);
  // Twenty-five million pixels from under 4000 bytes: a size check must allow for the best deflate
  // can do, or it would refuse honest blank pictures.
  EXPECT_EQ(ReadImageFile(packed).size(), QSize(5000, 5000));
}

// Files that once broke an image reader, kept from fuzzing.
TEST(ScoutImages, RegressionInputsLoadWithoutHarm) {
  const QDir regressions(FixturePath("scout/image-regressions"));
  QTemporaryDir dir;
  for (const QString& name : regressions.entryList(QDir::Files)) {
    // The extension picks the readers, so each input is tried under all four names to bring it
    // before each of them.
    for (const char* extension : {".gif", ".png", ".jpg", ".bmp"}) {
      const QString copy = dir.filePath(name + extension);
      QFile::copy(regressions.filePath(name), copy);
      // Asking for corner transparency makes the loader build a mask as well, so that code meets
      // the damaged pictures too.
      uint8_t transparency = kTransparencyCorner;
      QImage mask;
      const QImage image = LoadImageFile(copy, transparency, mask);
      // A null image is a good result here; one that does load must stay within the pixel limit.
      // The product is taken in 64 bits so that it cannot overflow.
      if (!image.isNull()) {
        EXPECT_LE(qint64(image.width()) * image.height(), kMaxImagePixels) << name.toStdString();
      }
    }
  }
}

}  // namespace
