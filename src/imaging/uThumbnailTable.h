#pragma once
// The thumbnail table: a small picture of every image of a folder, written
// as JPEG or GIF into a second folder, and an HTML table in which each
// thumbnail links to its full-size image, with the image's name, byte size
// and pixel size under it as chosen. No widgets: the wizard and the
// thumbtable tool drive it.

#include <QColor>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace tabrix {

struct TThumbnailTableOptions {
  QString ImageDir;
  QString ThumbDir;
  bool CopyOriginals = false;
  int Width = 70;
  int Height = 70;
  bool KeepAspect = true;
  bool Jpeg = false;  // else GIF
  bool ShowFileName = true;
  bool ShowFileSize = true;
  bool ShowImageSize = true;
  int Columns = 4;  // held to 1..99
  bool Border = false;
  QColor Background = QColor(0xF0, 0xF0, 0xF0);
};

/// Checks the two folders as leaving the folder page does, making a folder
/// that is missing (with its parents). The first error's text, or empty.
QString ValidateThumbnailFolders(const QString& imageDir, const QString& thumbDir);

/// "thumb_" + the name without folder and extension + "_" + the extension's
/// first three characters + ".jpg" or ".gif" (photo.jpeg: thumb_photo_jpe.jpg).
QString ThumbnailFileName(const QString& imageName, bool jpeg);

/// The full-size image's details a cell shows.
struct TThumbnailCell {
  QString Link;       // the address of the full-size image (or its copy)
  QString Thumbnail;  // the address of the thumbnail
  QString Name;       // file name without folder
  qint64 Size = 0;
  int ImageWidth = 0;
  int ImageHeight = 0;
};

class TThumbnailTableBuilder {
 public:
  /// documentFile: the saved document the table goes into; addresses are
  /// written relative to it.
  TThumbnailTableBuilder(TThumbnailTableOptions options, QString documentFile);

  /// Called while a picture is read and written: percent and a status text.
  std::function<void(int percent, const QString& status)> Progress;
  /// Asked after each image; true ends the run.
  std::function<bool()> Stopped;

  /// The images the run makes thumbnails of, in order (names without folder).
  QStringList ImageNames() const;
  /// Makes the thumbnails and the table; false when stopped (the text is
  /// then not to be inserted; thumbnails written stay).
  bool Run();

  /// The table: every line ended by CR LF.
  QString Text() const;
  QStringList Lines() const { return lines_; }
  /// Thumbnail files written, full paths.
  QStringList Written() const { return written_; }
  /// Originals that were not copied because a different file of their name
  /// was in the thumbnail folder; their cells link to the originals.
  QStringList NotCopied() const { return notCopied_; }
  /// The images that could not be read or written (left out of the table).
  QStringList Skipped() const { return skipped_; }
  /// The thumbnails that could not be written, each with the reason.
  QStringList NotWritten() const { return notWritten_; }
  /// The number of cells in the table.
  int Cells() const { return cells_; }

  /// The lines of one cell, appended after the row break the cell counter asks.
  void AppendCell(const TThumbnailCell& cell);

 private:
  bool MakeOne(const QString& name);
  QString UniqueThumbnailPath(const QString& imageName);
  QString Address(const QString& path) const;

  TThumbnailTableOptions options_;
  QString documentFile_;
  QStringList lines_;
  int cells_ = 0;
  QSet<QString> usedThumbs_;
  QStringList written_;
  QStringList notCopied_;
  QStringList skipped_;
  QStringList notWritten_;
};

}  // namespace tabrix

namespace tabrix {

/// The document a table goes into (the active document window).
class IThumbnailTableDocument {
 public:
  virtual ~IThumbnailTableDocument() = default;
  /// False when no document is open.
  virtual bool Exists() = 0;
  virtual QString FileName() = 0;
  /// The document's Save As; true when it was saved.
  virtual bool SaveAs() = 0;
  virtual void SetSelText(const QString& text) = 0;
};

/// The wizard's Finish: asks for an untitled document to be saved first,
/// makes the thumbnails and puts the table in place of the selection unless
/// stopped. True when the wizard should close; false leaves it on its last
/// page (no document, or saving refused).
bool FinishThumbnailTable(const TThumbnailTableOptions& options, IThumbnailTableDocument& document,
                          const std::function<void(int, const QString&)>& progress,
                          const std::function<bool()>& stopped);

/// The one box after a run naming the originals that were not copied; empty
/// when all were.
QString NotCopiedMessage(const QStringList& names);
/// The box naming the thumbnails that could not be written, with their
/// reasons; inserted tells whether a table of the others went in.
QString NotWrittenMessage(const QStringList& failures, bool inserted);

}  // namespace tabrix
