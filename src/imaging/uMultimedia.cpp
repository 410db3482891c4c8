/*
 * Works out what a paged browser of media files shows: the names on a page, each tile's place and
 * picture, its menu items and the markup for a sound. TMediaPages keeps the sorted names and the
 * index of the page's first one; Load fills them and Forward and Back move by whole pages. The
 * other functions keep no state.
 */
#include "imaging/uMultimedia.h"

#include "common/uUIChores.h"
#include "document/uMarkupInserts.h"

#include <QFileInfo>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace tabrix {

// Tile 5 is in column 1 of row 1, at (100, 111).
QPoint ThumbnailTilePosition(int n) { return QPoint((n % 4) * 100, (n / 4) * 111); }

void TMediaPages::Load(const QString& folder, TMediaCategory category) {
  SetFiles(ListMediaFiles(folder, category));
}

QStringList TMediaPages::Page() const {
  // The last index is inclusive: with 30 files and first_ at 24 it is 29, giving six names. With
  // no files it is -1 and the page is empty.
  const int last = std::min(first_ + kThumbsPerPage - 1, int(files_.size()) - 1);
  QStringList page;
  for (int i = first_; i <= last; ++i) page << files_[i];
  return page;
}

void TMediaPages::Forward() {
  if (CanForward()) first_ += kThumbsPerPage;
}

void TMediaPages::Back() { first_ = std::max(0, first_ - kThumbsPerPage); }

TMediaTile MakeMediaTile(const QString& path, TMediaCategory category, const QColor& background) {
  TMediaTile tile;
  const QSize box(70, 70);
  // Set before the picture is read, so a tile that fails still tells its file size.
  tile.FileSize = QFileInfo(path).size();
  if (category == TMediaCategory::Sounds) {
    QImage music = ResourceBitmap(QStringLiteral("bmpMusicThumb"));
    // Without the resource a note sign is drawn instead; the painter ends with this block, before
    // the picture is scaled.
    if (music.isNull()) {
      music = QImage(64, 64, QImage::Format_RGB32);
      music.fill(background);
      QPainter p(&music);
      p.setPen(Qt::black);
      QFont f = p.font();
      f.setPixelSize(40);
      p.setFont(f);
      p.drawText(music.rect(), Qt::AlignCenter, QString(QChar(0x266B)));
    }
    tile.Picture = MakeThumbnail(music.scaled(64, 64), box, true, background);
    tile.Ok = true;
    return tile;
  }
  QSize real;
  tile.Picture = ReadThumbnail(path, box, true, background, &real);
  if (tile.Picture.isNull()) return tile;
  tile.OriginalWidth = real.width();
  tile.OriginalHeight = real.height();
  tile.Ok = true;
  return tile;
}

TTileMenuItems TileMenuItems(TMediaCategory category, const QString& currentFile, bool documentOpen) {
  TTileMenuItems items;
  // Both items write into a document, so neither shows without one.
  if (!documentOpen) items.InsertImage = items.EmbedSound = false;
  if (category == TMediaCategory::Sounds) {
    items.Preview = items.InsertImage = items.PaintShop = false;
    return items;
  }
  items.EmbedSound = false;
  const QString ext = QFileInfo(currentFile).suffix().toLower();
  if (ext != QLatin1String("gif") && ext != QLatin1String("jpg") && ext != QLatin1String("png")) items.InsertImage = false;
  return items;
}

QString EmbedSoundText(const QString& soundFile, const QString& documentFile) {
  const QString address = documentFile.isEmpty() ? QUrl::fromLocalFile(soundFile).toString(QUrl::FullyEncoded)
                                                 : DocumentAddress(documentFile, soundFile);
  return QStringLiteral("<EMBED SRC=\"") + AttributeAddress(address) + QStringLiteral("\">");
}

}  // namespace tabrix
