#pragma once
// The images of a page: reading them from files or through the HTTP layer,
// their transparency masks, the per-document cache that spares re-reading
// images shared by consecutive pages, and drawing them.

#include "scout/uScoutCanvas.h"
#include "scout/uScoutTypes.h"

#include <QImage>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace tabrix::scout {

/// Transparency of an image: none, a mask from the bottom-left pixel's
/// colour (the IMG's TRANSP attribute), or a mask from the GIF's own
/// transparent colour.
enum : uint8_t { kTransparencyNone = 0, kTransparencyCorner = 1, kTransparencyGif = 2 };

/// One cached image.
struct TBitmapItem {
  TBitmapItem(QImage bitmap, QImage mask, uint8_t transparency)
      : Transparency(transparency), Bitmap(std::move(bitmap)), Mask(std::move(mask)) {}
  /// Document loads since the image was last used; 0 when new or used.
  int32_t Age = 0;
  uint8_t Transparency;
  QImage Bitmap;
  /// Monochrome, white where the image is transparent; null when none.
  QImage Mask;
};

/// The image cache of one document, keyed by resolved image name (compared
/// exactly, as file names are) and kept sorted.
class TStringBitmapList {
 public:
  /// Document loads an unused image survives.
  int32_t CacheLimit = 4;

  int Count() const { return static_cast<int>(items_.size()); }
  const QString& Strings(int index) const { return items_[static_cast<size_t>(index)].first; }
  TBitmapItem* Objects(int index) const { return items_[static_cast<size_t>(index)].second.get(); }
  /// True when the name is cached; index is where it is, or where it would go.
  bool Find(const QString& name, int& index) const;
  /// The index of the name, or -1.
  int IndexOf(const QString& name) const;
  /// Adds an image under a name and returns it. Adding never fails: an image
  /// already cached under the name is replaced.
  TBitmapItem* AddObject(const QString& name, std::unique_ptr<TBitmapItem> item);
  void Delete(int index);
  void Clear();

  /// Drops every image whose age is above n; then CacheLimit := n.
  void SetCacheCount(int n);
  /// The image at the index, marked as used.
  QImage GetImage(int index);
  /// Called before every document load: every image ages by one, and those
  /// now older than CacheLimit are dropped.
  void AgeImages();

 private:
  void DropOlderThan(int limit);
  std::vector<std::pair<QString, std::unique_ptr<TBitmapItem>>> items_;
};

/// Fetches a remote file for the image loader. The HTTP layer installs one;
/// it writes the body of the URL into the given file, which exists already
/// (empty and private), and answers false on any failure.
class TImageFetcher {
 public:
  virtual ~TImageFetcher() = default;
  virtual bool FetchURLToFile(const QString& url, const QString& fileName) = 0;
};

/// The display's colour depth class. Every display Qt draws on is true
/// colour, so it is always 24 and the engine palette is never made.
inline constexpr int ColorBits = 24;
/// Made only on 8-bit displays; there is none, so this does nothing.
inline void CreateEnginePalette() {}

/// Decodes one file by its extension: ".bmp" with the BMP reader only;
/// ".png" and ".jpg"/".jpeg" with their readers, and GIF for anything else
/// or when those fail. Null when nothing could read it.
QImage ReadImageFile(const QString& fileName);

/// A local image with its mask. A ".gif" whose own transparent colour is
/// found gets transparency 2. With transparency 1 or 2 the mask is made,
/// and the image is null when that fails. Null for a missing or unreadable
/// file.
QImage LoadImageFile(const QString& fileName, uint8_t& transparency, QImage& mask);

/// A remote image: only http and https addresses are fetched, into a new
/// private temporary file that is removed afterwards. Null when the address
/// is refused, the fetch fails or the file is unreadable.
QImage LoadImageURL(const QString& url, TImageFetcher* fetcher, uint8_t& transparency, QImage& mask);

/// True when a page at this address may read local files for its images:
/// only a page that is a file (a path, or a "file:" URL) may.
bool MayReadLocalFiles(const QString& documentName);

/// The transparent colour of a GIF89a file's first image, found wherever its
/// graphic control extension stands before the image, from the image's own
/// colour table or else the global one.
bool GetGIFTransparentColor(const QString& fileName, TColor& color);
bool GetGIFTransparentColorOf(const QByteArray& data, TColor& color);

/// A monochrome mask of the bitmap's size, white where its pixels have the
/// colour (or, without a given colour, the colour of the bottom-left pixel).
/// Null for a null bitmap.
QImage MakeTransparentMask(const QImage& bitmap, bool useColor, TColor color);

/// The bitmap stretched into the rectangle, the destination kept where the
/// mask is white.
void DrawTransparentImage(TScoutCanvas& canvas, const QImage& bitmap, const QImage& mask, int x, int y, int width,
                          int height);
/// The bitmap stretched into the rectangle.
void DrawDIB(TScoutCanvas& canvas, int x, int y, const QImage& bitmap, int height, int width);

}  // namespace tabrix::scout
