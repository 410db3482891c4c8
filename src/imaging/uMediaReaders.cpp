/*
 * Turns media files into name lists, frame counts, sizes, pictures and thumbnails. The extension
 * table ranks a file name, and ReadImageSize and ReadMediaImage choose their reader by that rank;
 * GIF, JPEG, PNG and BMP pictures are then told apart by their first bytes. TGA and PCX are
 * decoded here from bytes in memory, the rest by the scout readers or QImageReader. ReadThumbnail
 * joins the steps: size from the header, picture, placement in the box. The functions share no
 * state but the constant table, and report failure as a null image, an invalid size or -1.
 */
#include "imaging/uMediaReaders.h"

#include "platform/RegularFile.h"
#include "scout/uImageDecoders.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include <gif_lib.h>

namespace tabrix {

namespace {

// The searching order of the image kinds, each with its spellings.
const QList<QStringList>& ImageKinds() {
  // A kind's position in this list is its rank, so the order must stay in step with the Kind
  // values below.
  static const QList<QStringList> kinds = {
      {QStringLiteral("gif")},
      {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe")},
      {QStringLiteral("png")},
      {QStringLiteral("tif"), QStringLiteral("tiff")},
      {QStringLiteral("tga")},
      {QStringLiteral("bmp")},
      {QStringLiteral("pcx")},
      {QStringLiteral("pcd")},
  };
  return kinds;
}

// Each value equals a position in ImageKinds(): tga stands fifth there, so kTga is 4. A kind added
// to one must be added to the other at the same place.
enum Kind { kGif, kJpeg, kPng, kTiff, kTga, kBmp, kPcx, kPcd };

QString Extension(const QString& fileName) { return QFileInfo(fileName).suffix().toLower(); }

quint16 Le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }

bool SizeAllowed(qint64 width, qint64 height, qint64 fileBytes) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
  // The product is taken in 64 bits. The limit per file byte stops a tiny file from claiming a
  // huge picture and its memory; an empty file counts as one byte.
  const qint64 pixels = width * height;
  return pixels <= scout::kMaxImagePixels && pixels <= std::max<qint64>(fileBytes, 1) * scout::kPixelsPerFileByte;
}

// A file that cannot be read gives an empty array, which the TGA and PCX readers both refuse by
// its length.
QByteArray ReadAll(const QString& fileName) {
  // Our own readers take the whole file; larger files than the biggest
  // picture allowed could hold are not pictures of theirs.
  return ReadRegularFile(fileName, scout::kMaxImagePixels * 4 + (1 << 20)).value_or(QByteArray());
}

// ---- TGA -----------------------------------------------------------------

struct TgaHeader {
  int idLength, mapType, imageType, mapFirst, mapLength, mapBits, width, height, bits, descriptor;
};

bool ReadTgaHeader(const QByteArray& data, TgaHeader& h) {
  // The fixed header is 18 bytes; this test keeps the offsets up to 17 below inside the data.
  if (data.size() < 18) return false;
  const auto* p = reinterpret_cast<const uchar*>(data.constData());
  h = {p[0], p[1], p[2], Le16(p + 3), Le16(p + 5), p[7], Le16(p + 12), Le16(p + 14), p[16], p[17]};
  // Bit 8 only marks run-length coding, so it is taken off before the type is tested: 10 becomes
  // 2, true colour.
  const int type = h.imageType & ~8;
  if (h.mapType > 1 || (type != 1 && type != 2 && type != 3) || (h.imageType & ~11)) return false;
  if (type == 1 && (h.mapType != 1 || h.bits != 8)) return false;
  if (type == 2 && h.bits != 15 && h.bits != 16 && h.bits != 24 && h.bits != 32) return false;
  if (type == 3 && h.bits != 8) return false;
  if (h.mapType == 1 && h.mapBits != 15 && h.mapBits != 16 && h.mapBits != 24 && h.mapBits != 32) return false;
  return h.width > 0 && h.height > 0;
}

// Colours are stored blue first. The caller must make sure that (bits + 7) / 8 bytes can be read
// at p.
QRgb TgaColour(const uchar* p, int bits) {
  switch (bits) {
    case 15:
    case 16: {
      const int v = Le16(p);
      // Widens five bits to eight by repeating the top bits at the bottom, so that the range stays
      // full: 31 gives 248 | 7 = 255 and 0 stays 0.
      auto five = [](int x) { return (x << 3) | (x >> 2); };
      return qRgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
    }
    case 24: return qRgb(p[2], p[1], p[0]);
    default: return qRgba(p[2], p[1], p[0], p[3]);
  }
}

// ---- PCX -----------------------------------------------------------------

// One scan line's bytes for all planes, run-length decoded (or copied).
bool PcxLine(const uchar*& p, const uchar* end, bool rle, uchar* out, int count) {
  // p is the caller's own pointer, so the next line goes on where this one ended. False means the
  // data ran out and out is only partly filled.
  int n = 0;
  while (n < count) {
    if (p >= end) return false;
    uchar b = *p++;
    int run = 1;
    // Two set top bits mark a run, with its length in the low six: 0xC5 0x07 stores five bytes of
    // 7. A single value of 0xC0 or above must therefore be written as a run too.
    if (rle && (b & 0xC0) == 0xC0) {
      run = b & 0x3F;
      if (p >= end) return false;
      b = *p++;
    }
    // A run may spill over the end of a line in some writers: keep only
    // what the line holds.
    for (int i = 0; i < run && n < count; ++i) out[n++] = b;
  }
  return true;
}

}  // namespace

QStringList MediaExtensions(TMediaCategory category) {
  switch (category) {
    case TMediaCategory::Animations: return {QStringLiteral("gif")};
    case TMediaCategory::Sounds: return {QStringLiteral("wav"), QStringLiteral("au")};
    case TMediaCategory::Images: break;
  }
  QStringList all;
  for (const QStringList& kind : ImageKinds()) all += kind;
  return all;
}

bool IsNormalFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isReadable() && !info.isHidden();
}

int ImageKindRank(const QString& fileName) {
  const QString ext = Extension(fileName);
  const auto& kinds = ImageKinds();
  for (int i = 0; i < kinds.size(); ++i)
    if (kinds[i].contains(ext)) return i;
  return -1;
}

QStringList ListMediaFiles(const QString& folder, TMediaCategory category) {
  const QStringList extensions = MediaExtensions(category);
  QStringList names;
  const QDir dir(folder);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::NoSort)) {
    if (!extensions.contains(info.suffix().toLower()) || !IsNormalFile(info.filePath())) continue;
    if (category == TMediaCategory::Animations) {
      // Each GIF is walked to its end here. Unreadable files (-1) and still pictures (1) drop out,
      // while a count of 0 stays listed.
      const int frames = GifFrameCount(info.filePath());
      if (frames < 0 || frames == 1) continue;
    }
    names << info.fileName();
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Names that differ only in case compare as equal above; the exact comparison gives them a
    // fixed order, "A.gif" before "a.gif".
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

int GifFrameCount(const QString& fileName) {
  int error = 0;
  // The library closes the descriptor, also when it refuses the file.
  const int fd = OpenRegularDescriptor(fileName);
  if (fd < 0) return -1;
  GifFileType* gif = DGifOpenFileHandle(fd, &error);
  if (!gif) return -1;
  const qint64 bytes = QFileInfo(fileName).size();
  // The screen size in the header must pass the same limits as a picture to be decoded, although
  // no pixels are kept here.
  if (!SizeAllowed(gif->SWidth, gif->SHeight, bytes)) {
    DGifCloseFile(gif, &error);
    return -1;
  }
  // Walk the records without keeping pixels: count the images.
  int frames = 0;
  bool ok = true;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
      // A file cut off between records still counts if it showed at least one image.
      ok = frames > 0;
      break;
    }
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) {
        ok = frames > 0;
        break;
      }
      ++frames;
      GifByteType* code = nullptr;
      int codeSize = 0;
      // The compressed data must be read to its end before the next record can be found; code
      // turns null after the last block.
      if (DGifGetCode(gif, &codeSize, &code) == GIF_ERROR) {
        // The broken image is already counted, so more than one means that an earlier image was
        // whole. Data failing in the third image gives 3, in the first -1.
        ok = frames > 1;
        break;
      }
      while (code) {
        if (DGifGetCodeNext(gif, &code) == GIF_ERROR) {
          code = nullptr;
          ok = false;
        }
      }
      if (!ok) {
        ok = frames > 1;
        break;
      }
    } else if (record == EXTENSION_RECORD_TYPE) {
      int extCode = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &extCode, &ext) == GIF_ERROR) break;
      // Extension data is only passed over, to reach the record after it.
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
          ext = nullptr;
        }
      }
    }
  }
  DGifCloseFile(gif, &error);
  return ok ? frames : -1;
}

QSize ReadImageSize(const QString& fileName) {
  const int kind = ImageKindRank(fileName);
  if (kind == kTga || kind == kPcx) {
    QFile file;
    if (!OpenRegularFile(file, fileName)) return {};
    // 128 bytes hold the whole PCX header, and more than the 18 bytes TGA needs.
    const QByteArray head = file.read(128);
    if (kind == kTga) {
      TgaHeader h;
      return ReadTgaHeader(head, h) ? QSize(h.width, h.height) : QSize();
    }
    if (head.size() < 128 || uchar(head[0]) != 0x0A) return {};
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    // The header stores the first and last column and row, both inclusive: 0 to 639 is 640 wide.
    // Corners in the wrong order come out as zero or less and are refused.
    const int w = Le16(p + 8) - Le16(p + 4) + 1, h = Le16(p + 10) - Le16(p + 6) + 1;
    return w > 0 && h > 0 ? QSize(w, h) : QSize();
  }
  if (kind < 0 || kind == kPcd) return {};
  QFile file;
  if (!OpenRegularFile(file, fileName)) return {};
  QImageReader reader(&file);
  // The size comes from the header, without decoding the pixels.
  const QSize size = reader.size();
  return size.isValid() ? size : QSize();
}

QImage ReadPictureByContent(const QString& fileName, QSize atLeast) {
  QFile file;
  if (!OpenRegularFile(file, fileName)) return {};
  const QByteArray head = file.read(8);
  // The readers below take the file name and not this handle, so it is closed first.
  file.close();
  if (head.startsWith("GIF8")) return scout::ReadGIFImage(fileName);
  // Only the JPEG reader gets atLeast; the other formats come at their full size.
  if (head.startsWith("\xFF\xD8")) return scout::ReadJPEGImage(fileName, atLeast);
  if (head.startsWith("\x89PNG")) return scout::ReadPNGImage(fileName);
  if (head.startsWith("BM")) return scout::ReadBMPImage(fileName);
  return {};
}

QImage ReadMediaImage(const QString& fileName, QSize atLeast) {
  switch (ImageKindRank(fileName)) {
    case kGif:
    case kJpeg:
    case kPng:
    case kBmp: return ReadPictureByContent(fileName, atLeast);
    case kTiff: {
      QFile file;
      if (!OpenRegularFile(file, fileName)) return {};
      QImageReader reader(&file);
      const QSize size = reader.size();
      // Tested before read() takes memory for the pixels. An unknown size is -1 by -1 and fails
      // here as well.
      if (!SizeAllowed(size.width(), size.height(), QFileInfo(fileName).size())) return {};
      QImage image = reader.read();
      return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
    }
    case kTga: return ReadTGAImage(ReadAll(fileName));
    case kPcx: return ReadPCXImage(ReadAll(fileName));
    default: return {};
  }
}

QImage ReadTGAImage(const QByteArray& data) {
  TgaHeader h;
  if (!ReadTgaHeader(data, h) || !SizeAllowed(h.width, h.height, data.size())) return {};
  const auto* p = reinterpret_cast<const uchar*>(data.constData());
  const uchar* end = p + data.size();
  // The optional identification text follows the header, then the colour map, then the pixels; at
  // moves over each in turn.
  const uchar* at = p + 18 + h.idLength;
  QList<QRgb> map;
  if (h.mapType == 1) {
    // Rounds up to whole bytes: 15 bits take 2, 24 bits take 3.
    const int entryBytes = (h.mapBits + 7) / 8;
    if (at + qint64(h.mapLength) * entryBytes > end) return {};
    for (int i = 0; i < h.mapLength; ++i, at += entryBytes) map << TgaColour(at, h.mapBits);
  }
  const int type = h.imageType & ~8;
  const bool rle = h.imageType & 8;
  const int pixelBytes = (h.bits + 7) / 8;
  QImage image(h.width, h.height, h.bits == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  // Pixels the file does not reach stay black.
  image.fill(Qt::black);
  const bool topDown = h.descriptor & 0x20;
  const bool rightToLeft = h.descriptor & 0x10;
  auto colour = [&](const uchar* px) -> QRgb {
    if (type == 1) {
      // Pixel values count from the map's first entry: with mapFirst 16, a pixel of 18 takes
      // map[2]. Values outside the map turn black.
      const int index = px[0] - h.mapFirst;
      return index >= 0 && index < map.size() ? map[index] : qRgb(0, 0, 0);
    }
    if (type == 3) return qRgb(px[0], px[0], px[0]);
    return TgaColour(px, h.bits);
  };
  const qint64 total = qint64(h.width) * h.height;
  qint64 n = 0;
  // Places pixel n, counted in file order, and moves on. Rows run bottom up unless the descriptor
  // says otherwise: in a 10 by 5 picture pixel 13 is row 1, column 3, and lands at y = 3. Counting
  // this way also lets a packet run on into the next row.
  auto store = [&](QRgb c) {
    const int row = int(n / h.width), col = int(n % h.width);
    const int y = topDown ? row : h.height - 1 - row;
    const int x = rightToLeft ? h.width - 1 - col : col;
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = c;
    ++n;
  };
  // A file that ends early keeps what was read.
  while (n < total) {
    if (!rle) {
      if (at + pixelBytes > end) break;
      store(colour(at));
      at += pixelBytes;
      continue;
    }
    if (at >= end) break;
    const uchar packet = *at++;
    // The low seven bits hold the count less one: 0x83 repeats one pixel four times, 0x03 is
    // followed by four separate pixels.
    const int count = (packet & 0x7F) + 1;
    if (packet & 0x80) {
      if (at + pixelBytes > end) break;
      const QRgb c = colour(at);
      at += pixelBytes;
      for (int i = 0; i < count && n < total; ++i) store(c);
    } else {
      for (int i = 0; i < count && n < total; ++i) {
        if (at + pixelBytes > end) {
          // The break leaves only the inner loop; setting n to total ends the outer one too.
          n = total;
          break;
        }
        store(colour(at));
        at += pixelBytes;
      }
    }
  }
  return image;
}

QImage ReadPCXImage(const QByteArray& data) {
  if (data.size() < 128) return {};
  const auto* p = reinterpret_cast<const uchar*>(data.constData());
  if (p[0] != 0x0A || p[2] > 1) return {};
  const bool rle = p[2] == 1;
  const int bits = p[3];
  const int width = Le16(p + 8) - Le16(p + 4) + 1, height = Le16(p + 10) - Le16(p + 6) + 1;
  const int planes = p[65];
  const int bytesPerLine = Le16(p + 66);
  const bool known = (bits == 1 && (planes == 1 || planes == 4)) || (bits == 8 && (planes == 1 || planes == 3));
  if (!known || !SizeAllowed(width, height, data.size())) return {};
  // A line must hold the full width, or the pixel loop would read past its plane: 10 pixels of 1
  // bit need 2 bytes.
  if (bytesPerLine * 8 < width * bits || bytesPerLine > 65535) return {};
  const uchar* end = p + data.size();
  QList<QRgb> palette;
  if (bits == 8 && planes == 1) {
    // The 256-colour palette follows a 12 at the end of the file; without it grey.
    if (data.size() >= 128 + 769 && end[-769] == 12)
      for (int i = 0; i < 256; ++i) palette << qRgb(end[-768 + 3 * i], end[-767 + 3 * i], end[-766 + 3 * i]);
    else
      for (int i = 0; i < 256; ++i) palette << qRgb(i, i, i);
  } else if (bits == 1 && planes == 4) {
    // The sixteen colours stand in the header itself, from byte 16.
    for (int i = 0; i < 16; ++i) palette << qRgb(p[16 + 3 * i], p[17 + 3 * i], p[18 + 3 * i]);
  }
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.fill(Qt::black);
  // One buffer holds a scan line of all planes, one after another; plane k starts at k *
  // bytesPerLine.
  std::vector<uchar> line(size_t(bytesPerLine) * size_t(planes));
  const uchar* at = p + 128;
  const uchar* dataEnd = (bits == 8 && planes == 1 && palette.size() == 256 && end - 769 >= at) ? end - 769 : end;
  for (int y = 0; y < height; ++y) {
    // A line the data cannot fill is dropped whole, and the rows from there on stay black.
    if (!PcxLine(at, dataEnd, rle, line.data(), int(line.size()))) break;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (bits == 8 && planes == 1) {
        out[x] = palette[line[size_t(x)]];
      } else if (bits == 8) {
        out[x] = qRgb(line[size_t(x)], line[size_t(bytesPerLine + x)], line[size_t(2 * bytesPerLine + x)]);
      } else if (planes == 1) {
        // The leftmost pixel is the top bit: x = 10 reads byte 1 with mask 0x20.
        const bool on = line[size_t(x / 8)] & (0x80 >> (x % 8));
        out[x] = on ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      } else {
        // Each plane gives one bit of the index, plane 0 the lowest: bits set in planes 0 and 2
        // make colour 5.
        int index = 0;
        for (int plane = 0; plane < 4; ++plane)
          if (line[size_t(plane * bytesPerLine + x / 8)] & (0x80 >> (x % 8))) index |= 1 << plane;
        out[x] = palette[index];
      }
    }
  }
  return image;
}

QRect ThumbnailPlacement(QSize image, QSize box, bool keepAspect) {
  const QRect whole(QPoint(0, 0), box);
  if (!keepAspect || image.width() <= 0 || image.height() <= 0) return whole;
  if (image.width() <= box.width() && image.height() <= box.height())
    return QRect((box.width() - image.width()) / 2, (box.height() - image.height()) / 2, image.width(),
                 image.height());
  const double sx = double(box.width()) / image.width();
  const double sy = double(box.height()) / image.height();
  // The height is the tighter side here. A 140 by 280 picture in a 70 by 70 box has scales 0.5 and
  // 0.25 and a margin of 17.5, so its edges round to 18 and 53 and it is 35 wide.
  if (sx > sy) {
    const double margin = (box.width() - sy * image.width()) / 2;
    const int left = int(std::lround(margin)), right = int(std::lround(box.width() - margin));
    return QRect(left, 0, std::max(right - left, 1), box.height());
  }
  // The width is the tighter side, or both are equal. 280 by 70 in the same box leaves a margin of
  // 26.25, so the edges are 26 and 44. A very flat picture still keeps one row.
  const double margin = (box.height() - sx * image.height()) / 2;
  const int top = int(std::lround(margin)), bottom = int(std::lround(box.height() - margin));
  return QRect(0, top, box.width(), std::max(bottom - top, 1));
}

QImage MakeThumbnail(const QImage& picture, QSize box, bool keepAspect, const QColor& background, QSize original) {
  QImage thumb(box, QImage::Format_RGB32);
  thumb.fill(background);
  if (picture.isNull()) return thumb;
  QPainter painter(&thumb);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The painter scales whatever was decoded into the rectangle worked out for the original size,
  // so a reduced JPEG lands where the full one would.
  painter.drawImage(ThumbnailPlacement(original.isValid() ? original : picture.size(), box, keepAspect), picture);
  return thumb;
}

QImage ReadThumbnail(const QString& fileName, QSize box, bool keepAspect, const QColor& background, QSize* original) {
  const QSize header = ReadImageSize(fileName);
  const QImage picture = ReadMediaImage(fileName, box);
  if (picture.isNull()) return {};
  // The header is preferred because the decoded picture may be smaller than the real one; the
  // picture's own size serves when the header tells none.
  const QSize real = header.isValid() ? header : picture.size();
  if (original) *original = real;
  return MakeThumbnail(picture, box, keepAspect, background, real);
}

}  // namespace tabrix
