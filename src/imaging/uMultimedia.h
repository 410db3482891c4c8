#pragma once
// The Multimedia Manager's rules without its window: the files of a folder
// by category in pages of twelve, where each tile goes, the tile pictures,
// the pop-up menu's items, and the text that embeds a sound.

#include "imaging/uMediaReaders.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tabrix {

inline constexpr int kThumbsPerPage = 12;

/// Tile n of a page: 4 columns of 100 pixels, rows of 111.
QPoint ThumbnailTilePosition(int n);

/// The folder's files of a category and the page shown.
class TMediaPages {
 public:
  void Load(const QString& folder, TMediaCategory category);
  void SetFiles(QStringList names) { files_ = std::move(names); first_ = 0; }
  const QStringList& Files() const { return files_; }
  int First() const { return first_; }
  /// The names of the page shown.
  QStringList Page() const;
  bool CanForward() const { return files_.size() > first_ + kThumbsPerPage; }
  bool CanBack() const { return first_ > kThumbsPerPage - 1; }
  void Forward();
  void Back();
  void Restart() { first_ = 0; }

 private:
  QStringList files_;
  int first_ = 0;
};

/// A tile's picture and the full-size facts it reports.
struct TMediaTile {
  QImage Picture;  // 70 x 70
  int OriginalWidth = 0;
  int OriginalHeight = 0;
  qint64 FileSize = 0;
  bool Ok = false;
};
/// The tile of an image (placed by the thumbnail rule on the background) or
/// of a sound (the music picture). Ok is false when the picture cannot be read.
TMediaTile MakeMediaTile(const QString& path, TMediaCategory category, const QColor& background);

/// Which items of the tile menu show.
struct TTileMenuItems {
  bool Preview = true, InsertImage = true, PaintShop = true, EmbedSound = true;
};
TTileMenuItems TileMenuItems(TMediaCategory category, const QString& currentFile, bool documentOpen);

/// "<EMBED SRC="address">" for a sound, the address relative to the
/// document (its full file address when the document has no name).
QString EmbedSoundText(const QString& soundFile, const QString& documentFile);

}  // namespace tabrix
