/*
 * Loads images from local files or through a fetcher, builds their transparency masks, keeps
 * decoded images in a sorted list, and hands them to the canvas for drawing. A fetched image goes
 * to a temporary file and then takes the local path: probe a GIF for its transparent colour,
 * decode by extension, build the mask. The probe walks the GIF's blocks itself, apart from the
 * decoder. The list measures disuse by an age that grows with each ageing call and returns to zero
 * when an image is taken by index.
 */
#include "scout/uImageCache.h"

#include "platform/RegularFile.h"
#include "scout/uImageDecoders.h"
#include "scout/uScoutUrls.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tabrix::scout {

namespace {

// How much of a GIF the transparency probe reads: far more than the blocks
// that come before a first image in any real file.
constexpr qint64 kGifProbeLimit = 4 * 1024 * 1024;

bool HasExtension(const QString& name, const char* extension) {
  return GetURLExtension(name).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

QImage ReadByExtension(const QString& fileName) {
  // Five characters hold ".jpeg" whole; a longer extension is matched by its first five only.
  const QString extension = GetURLExtension(fileName).toLower().left(5);
  // A BMP that fails to decode returns here, so the GIF fallback below never tries it.
  if (extension == QLatin1String(".bmp")) return ReadBMPImage(fileName);
  QImage image;
  if (extension == QLatin1String(".png")) image = ReadPNGImage(fileName);
  if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg")) image = ReadJPEGImage(fileName);
  if (image.isNull()) image = ReadGIFImage(fileName);
  return image;
}

// The colour table entry at an index, bounds checked.
bool TableColor(const QByteArray& data, qsizetype table, int entries, int index, TColor& color) {
  // The whole three-byte entry must lie inside the data: index 2 of a table at 13 needs at least
  // 22 bytes.
  if (index >= entries || table + 3 * (index + 1) > data.size()) return false;
  const auto* bytes = reinterpret_cast<const uchar*>(data.constData()) + table + 3 * index;
  color = RGBColor(bytes[0], bytes[1], bytes[2]);
  return true;
}

// The low three bits give the size as a power of two: 0 means 2 entries, 7 means 256.
int TableEntries(uchar packed) { return 1 << ((packed & 7) + 1); }

// Skips the data sub-blocks that start at pos; false when the data ends first.
bool SkipSubBlocks(const QByteArray& data, qsizetype& pos) {
  while (pos < data.size()) {
    const auto length = static_cast<uchar>(data[pos]);
    // Steps over the length byte and its data. A zero length is the terminator, which leaves pos
    // just after it; a length running past the end stops the loop with false.
    pos += 1 + length;
    if (length == 0) return true;
  }
  return false;
}

}  // namespace

bool TStringBitmapList::Find(const QString& name, int& index) const {
  const auto found = std::lower_bound(items_.begin(), items_.end(), name,
                                      [](const auto& item, const QString& key) { return item.first < key; });
  // On a miss this is the insertion point that keeps the list sorted, which AddObject relies on.
  index = static_cast<int>(found - items_.begin());
  return found != items_.end() && found->first == name;
}

int TStringBitmapList::IndexOf(const QString& name) const {
  int index = 0;
  return Find(name, index) ? index : -1;
}

// The returned pointer survives later insertions, since the vector moves only the owning pointers.
// It dangles once the entry is replaced, deleted or aged out.
TBitmapItem* TStringBitmapList::AddObject(const QString& name, std::unique_ptr<TBitmapItem> item) {
  int index = 0;
  auto& slot = Find(name, index) ? items_[static_cast<size_t>(index)].second
                                 : items_.emplace(items_.begin() + index, name, nullptr)->second;
  slot = std::move(item);
  return slot.get();
}

void TStringBitmapList::Delete(int index) { items_.erase(items_.begin() + index); }

void TStringBitmapList::Clear() { items_.clear(); }

void TStringBitmapList::DropOlderThan(int limit) {
  // Runs backwards because Delete shifts the later entries down by one.
  for (int i = Count() - 1; i >= 0; --i) {
    if (Objects(i)->Age > limit) Delete(i);
  }
}

void TStringBitmapList::SetCacheCount(int n) {
  DropOlderThan(n);
  CacheLimit = n;
}

QImage TStringBitmapList::GetImage(int index) {
  TBitmapItem* item = Objects(index);
  item->Age = 0;
  return item->Bitmap;
}

void TStringBitmapList::AgeImages() {
  for (auto& item : items_) ++item.second->Age;
  // With a limit of 4, an image left unused goes at the fifth call, when its age reaches 5.
  DropOlderThan(CacheLimit);
}

QImage ReadImageFile(const QString& fileName) { return ReadByExtension(fileName); }

QImage LoadImageFile(const QString& fileName, uint8_t& transparency, QImage& mask) {
  mask = QImage();
  if (!QFileInfo(fileName).isFile()) return {};
  TColor gifColor = clBlack;
  const bool gifTransparent = HasExtension(fileName, ".gif") && GetGIFTransparentColor(fileName, gifColor);
  // Overrides whatever the caller asked for, corner transparency included.
  if (gifTransparent) transparency = kTransparencyGif;
  QImage image = ReadImageFile(fileName);
  if (transparency == kTransparencyNone || image.isNull()) return image;
  // If the caller asked for GIF transparency but the file names no colour, the bottom-left pixel's
  // colour is used instead.
  mask = MakeTransparentMask(image, transparency == kTransparencyGif && gifTransparent, gifColor);
  if (mask.isNull()) return {};
  return image;
}

QImage LoadImageURL(const QString& url, TImageFetcher* fetcher, uint8_t& transparency, QImage& mask) {
  mask = QImage();
  if (!fetcher || !IsFetchableURL(url)) return {};
  // The temporary name carries the URL's extension because the decoder is chosen by it.
  const QString fileName = HtmlTempFileName(GetURLExtension(url));
  if (fileName.isEmpty()) return {};
  bool fetched = false;
  try {
    fetched = fetcher->FetchURLToFile(url, fileName);
  } catch (...) {
    // A failed fetch shows the image's placeholder like any other failure.
    fetched = false;
  }
  QImage image;
  if (fetched) image = LoadImageFile(fileName, transparency, mask);
  // Runs after a failed fetch too; the decoded image no longer needs the file.
  QFile::remove(fileName);
  return image;
}

// Whatever is not plainly local counts as remote.
bool MayReadLocalFiles(const QString& documentName) {
  const QString scheme = URLScheme(documentName);
  return scheme.isEmpty() || scheme == QLatin1String("file");
}

bool GetGIFTransparentColor(const QString& fileName, TColor& color) {
  QFile file;
  if (!OpenRegularFile(file, fileName)) return false;
  return GetGIFTransparentColorOf(file.read(kGifProbeLimit), color);
}

bool GetGIFTransparentColorOf(const QByteArray& data, TColor& color) {
  if (data.size() < 13 || !data.startsWith("GIF8") || data[4] != '9') return false;
  const auto screenPacked = static_cast<uchar>(data[10]);
  const bool hasGlobalTable = screenPacked & 0x80;
  const int globalEntries = hasGlobalTable ? TableEntries(screenPacked) : 0;
  // The first block follows the 13 header bytes and the global table: a packed byte of 0x81 means
  // 4 entries, so pos is 25.
  qsizetype pos = 13 + 3 * globalEntries;
  int transparentIndex = -1;
  while (pos + 1 < data.size()) {
    const auto introducer = static_cast<uchar>(data[pos]);
    if (introducer == 0x2C) {
      // An image reached with no transparent index ends the search, as only the first image
      // counts. Its descriptor takes 10 bytes, and a local colour table follows directly.
      if (transparentIndex < 0 || pos + 10 > data.size()) return false;
      const auto imagePacked = static_cast<uchar>(data[pos + 9]);
      if (imagePacked & 0x80) return TableColor(data, pos + 10, TableEntries(imagePacked), transparentIndex, color);
      return hasGlobalTable && TableColor(data, 13, globalEntries, transparentIndex, color);
    }
    if (introducer != 0x21) return false;
    const auto label = static_cast<uchar>(data[pos + 1]);
    pos += 2;
    if (label == 0xF9 && pos + 5 <= data.size() && static_cast<uchar>(data[pos]) >= 4) {
      const bool flagged = static_cast<uchar>(data[pos + 1]) & 1;
      // A later control block replaces an earlier one, and one without the flag clears the index.
      // pos stays on the size byte, where SkipSubBlocks has to start.
      transparentIndex = flagged ? static_cast<uchar>(data[pos + 4]) : -1;
    }
    if (!SkipSubBlocks(data, pos)) return false;
  }
  return false;
}

QImage MakeTransparentMask(const QImage& bitmap, bool useColor, TColor color) {
  if (bitmap.isNull()) return {};
  const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
  const QRgb key = useColor ? ToQColor(color & 0xFFFFFF).rgb() : source.pixel(0, source.height() - 1);
  QImage mask(source.size(), QImage::Format_Mono);
  if (mask.isNull()) return {};
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // Clears every bit first, since the loop only sets the bits of matching pixels.
  mask.fill(0);
  for (int y = 0; y < source.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    uchar* bits = mask.scanLine(y);
    for (int x = 0; x < source.width(); ++x) {
      // Mono rows hold the leftmost pixel in the highest bit: x = 10 sets 0x20 in byte 1. The
      // alpha byte is left out of the comparison.
      if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) bits[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
    }
  }
  return mask;
}

void DrawTransparentImage(TScoutCanvas& canvas, const QImage& bitmap, const QImage& mask, int x, int y, int width,
                          int height) {
  canvas.DrawMaskedImage(bitmap, mask, QRect(x, y, width, height));
}

// Height comes before width here, the reverse of DrawTransparentImage.
void DrawDIB(TScoutCanvas& canvas, int x, int y, const QImage& bitmap, int height, int width) {
  canvas.StretchImage(bitmap, QRect(x, y, width, height));
}

}  // namespace tabrix::scout
