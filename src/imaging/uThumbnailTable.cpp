/*
 * Turns a folder of images into thumbnail files and the HTML table that shows them.
 * FinishThumbnailTable makes sure the document has a file name, runs the builder and puts its text
 * into the document. Run takes the images one by one: MakeOne reads, encodes and saves a
 * thumbnail, chooses the link and hands the cell to AppendCell, which adds to the shared list of
 * lines. An image that fails is noted in the result lists and the run goes on. Text and the lists
 * describe the latest Run, so they are read after it.
 */
#include "imaging/uThumbnailTable.h"

#include "document/uMarkupInserts.h"
#include "imaging/ColorQuantizationLibrary.h"
#include "imaging/uColourReduction.h"
#include "imaging/uImageWriters.h"
#include "imaging/uMediaReaders.h"
#include "platform/AtomicSave.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tabrix {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Paths are later made by joining folder and file name directly, so the folder must end in a
// slash.
QString WithSlash(const QString& folder) {
  if (folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

// Sizes are compared first, then the bytes in blocks of 64 KiB. A file that cannot be opened
// counts as different, so MakeOne does not link to it.
bool SameContent(const QString& a, const QString& b) {
  QFile fa, fb;
  if (!OpenRegularFile(fa, a) || !OpenRegularFile(fb, b) || fa.size() != fb.size()) return false;
  while (!fa.atEnd()) {
    if (fa.read(1 << 16) != fb.read(1 << 16)) return false;
  }
  return true;
}

QString CheckFolder(const QString& folder, const QString& missing, const QString& notMade) {
  const QString trimmed = folder.trimmed();
  if (trimmed.isEmpty()) return missing;
  if (!QFileInfo(trimmed).isDir()) QDir().mkpath(trimmed);
  // The result of mkpath is not used; this second look decides, and it also catches a plain file
  // that already has the folder's name.
  if (!QFileInfo(trimmed).isDir()) return notMade;
  return {};
}

}  // namespace

QString ValidateThumbnailFolders(const QString& imageDir, const QString& thumbDir) {
  QString error =
      CheckFolder(imageDir, QStringLiteral("You have not specified the directory where your images are located."),
                  QStringLiteral("The directory where your images should be located does not exist, and could not "
                                 "be created."));
  if (!error.isEmpty()) return error;
  return CheckFolder(
      thumbDir, QStringLiteral("You have not specified the directory where you wish to save the thumbnails."),
      QStringLiteral("The directory where you wish to save the thumbnails does not exist, and could not be created."));
}

QString ThumbnailFileName(const QString& imageName, bool jpeg) {
  const QFileInfo info(imageName);
  // Only the last extension is split off: a.b.png with jpeg false gives thumb_a.b_png.gif. Keeping
  // the extension in the name holds photo.png and photo.bmp apart.
  return QStringLiteral("thumb_") + info.completeBaseName() + QLatin1Char('_') + info.suffix().left(3) +
         (jpeg ? QStringLiteral(".jpg") : QStringLiteral(".gif"));
}

TThumbnailTableBuilder::TThumbnailTableBuilder(TThumbnailTableOptions options, QString documentFile)
    : options_(std::move(options)), documentFile_(std::move(documentFile)) {
  options_.ImageDir = WithSlash(QFileInfo(options_.ImageDir.trimmed()).absoluteFilePath());
  options_.ThumbDir = WithSlash(QFileInfo(options_.ThumbDir.trimmed()).absoluteFilePath());
  // AppendCell takes a remainder by Columns, so it must never be 0.
  options_.Columns = std::clamp(options_.Columns, 1, 99);
  options_.Width = std::clamp(options_.Width, 20, 200);
  options_.Height = std::clamp(options_.Height, 20, 200);
}

QStringList TThumbnailTableBuilder::ImageNames() const {
  return ListMediaFiles(options_.ImageDir, TMediaCategory::Images);
}

// AppendCell puts Link and Thumbnail into the attributes as they come, so an address has to go
// through here first.
QString TThumbnailTableBuilder::Address(const QString& path) const {
  return AttributeAddress(DocumentAddress(documentFile_, path));
}

bool TThumbnailTableBuilder::Run() {
  // Clearing everything lets one builder run again without cells or used names from the run
  // before.
  lines_.clear();
  cells_ = 0;
  usedThumbs_.clear();
  written_.clear();
  notCopied_.clear();
  skipped_.clear();
  notWritten_.clear();
  lines_ << (options_.Border ? QStringLiteral("<TABLE BORDER=1>") : QStringLiteral("<TABLE>"));
  lines_ << QStringLiteral("\t<TR>");
  bool stopped = false;
  for (const QString& name : ImageNames()) {
    if (!MakeOne(name)) skipped_ << name;
    // Asked after the image is finished, so a stop never cuts a thumbnail short, and a stop after
    // the last image still makes Run return false.
    if (Stopped && Stopped()) {
      stopped = true;
      break;
    }
  }
  lines_ << QStringLiteral("\t</TR>") << QStringLiteral("</TABLE>");
  return !stopped;
}

QString TThumbnailTableBuilder::Text() const { return lines_.join(kCrLf) + kCrLf; }

QString TThumbnailTableBuilder::UniqueThumbnailPath(const QString& imageName) {
  const QString name = ThumbnailFileName(imageName, options_.Jpeg);
  const QFileInfo info(name);
  QString candidate = name;
  // Two images may give one name (photo.jpeg and photo.jpe): the later ones
  // of this run get a number rather than overwrite the earlier.
  for (int n = 2; usedThumbs_.contains(candidate.toLower()); ++n)
    candidate = info.completeBaseName() + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + info.suffix();
  usedThumbs_.insert(candidate.toLower());
  return options_.ThumbDir + candidate;
}

// False means the image gets no cell, and Run then adds it to skipped_. The thumbnail must be
// saved before anything else is done for the image, so no cell points to a thumbnail that failed.
bool TThumbnailTableBuilder::MakeOne(const QString& name) {
  const QString source = options_.ImageDir + name;
  const QSize box(options_.Width, options_.Height);
  if (Progress) Progress(0, QStringLiteral("Status : "));
  QSize real;
  const QImage thumb = ReadThumbnail(source, box, options_.KeepAspect, options_.Background, &real);
  if (thumb.isNull()) return false;
  if (Progress) Progress(50, QStringLiteral("Status : Saving"));
  const TRgbImage rgb = RgbImageFromQImage(thumb);
  QByteArray bytes;
  if (options_.Jpeg) {
    TJpegOptions jpeg;
    jpeg.Quality = 60;
    bytes = WriteJpeg(rgb, jpeg);
  } else {
    TIndexedImage indexed;
    // A GIF picture holds at most 256 colours, so the image is first reduced to a palette of its
    // own.
    const TPalette palette = CreateOptimizedPalette(rgb, 256, 6);
    if (!DitherToPalette(rgb, palette, indexed)) return false;
    bytes = BuildGif(std::move(indexed), std::nullopt);
  }
  if (bytes.isEmpty()) return false;
  // The name is claimed only once there are bytes to save, so an image that fails earlier uses up
  // no number.
  const QString thumbPath = UniqueThumbnailPath(name);
  QString error;
  if (!SaveFileAtomically(thumbPath, bytes, &error)) {
    // The reason is kept here for the message box; through the false result the image is listed in
    // skipped_ as well.
    notWritten_ << QFileInfo(thumbPath).fileName() + QStringLiteral(": ") + error;
    return false;
  }
  written_ << thumbPath;
  if (Progress) Progress(100, QStringLiteral("Status : "));

  QString link = source;
  if (options_.CopyOriginals) {
    const QString copy = options_.ThumbDir + name;
    // Equal canonical paths mean the copy is the original itself, as when both folders are the
    // same. A missing copy has an empty canonical path and falls through to the copying below.
    if (QFileInfo(copy).canonicalFilePath() == QFileInfo(source).canonicalFilePath()) {
      link = copy;
    } else if (QFileInfo::exists(copy)) {
      // Never overwritten: a copy made before is linked; a different file of
      // that name leaves the cell linked to the original.
      if (SameContent(copy, source)) link = copy;
      else notCopied_ << name;
    } else if (CopyFileSafely(source, copy) == TCopyResult::Copied) {
      link = copy;
    }
  }
  TThumbnailCell cell;
  cell.Link = Address(link);
  cell.Thumbnail = Address(thumbPath);
  cell.Name = name;
  cell.Size = QFileInfo(source).size();
  cell.ImageWidth = real.width();
  cell.ImageHeight = real.height();
  AppendCell(cell);
  return true;
}

void TThumbnailTableBuilder::AppendCell(const TThumbnailCell& cell) {
  // The row is broken before a cell, not after one, so a full last row is not followed by an empty
  // one. With 4 columns, cells 0 to 3 share the first row and cell 4 opens the second.
  if (cells_ != 0 && cells_ % options_.Columns == 0) lines_ << QStringLiteral("\t</TR>") << QStringLiteral("\t<TR>");
  lines_ << QStringLiteral("\t\t<TD>");
  // All four values go in with one arg call. In chained calls a %20 inside an address would be
  // taken for a place marker.
  lines_ << QStringLiteral("\t\t\t<CENTER><A HREF=\"%1\"><IMG SRC=\"%2\" WIDTH=\"%3\" HEIGHT=\"%4\" BORDER=\"0\"></A></CENTER>")
                .arg(cell.Link, cell.Thumbnail, QString::number(options_.Width), QString::number(options_.Height));
  if (options_.ShowFileName) lines_ << QStringLiteral("\t\t\t<CENTER><BR>%1</CENTER>").arg(cell.Name.toHtmlEscaped());
  if (options_.ShowFileSize) lines_ << QStringLiteral("\t\t\t<CENTER><BR>%1</CENTER>").arg(cell.Size);
  if (options_.ShowImageSize)
    lines_ << QStringLiteral("\t\t\t<CENTER><BR>%1x%2</CENTER>").arg(cell.ImageWidth).arg(cell.ImageHeight);
  lines_ << QStringLiteral("\t\t</TD>");
  ++cells_;
}

}  // namespace tabrix

namespace tabrix {

// An empty list gives an empty text, which tells FinishThumbnailTable to show no box.
QString NotCopiedMessage(const QStringList& names) {
  if (names.isEmpty()) return {};
  return QStringLiteral("These images were not copied, because a different file of the same name is already in the "
                        "thumbnail folder; the table links to the original images:\r\n") +
         names.join(QStringLiteral("\r\n"));
}

QString NotWrittenMessage(const QStringList& failures, bool inserted) {
  if (failures.isEmpty()) return {};
  return (inserted ? QStringLiteral("These thumbnails could not be written, so the table leaves out their images:\r\n")
                   : QStringLiteral("No thumbnail could be written, so no table was inserted:\r\n")) +
         failures.join(QStringLiteral("\r\n"));
}

bool FinishThumbnailTable(const TThumbnailTableOptions& options, IThumbnailTableDocument& document,
                          const std::function<void(int, const QString&)>& progress,
                          const std::function<bool()>& stopped) {
  if (!document.Exists()) return false;
  if (document.FileName().isEmpty()) {
    const int answer = MessageDlg(QStringLiteral("Your document must be saved before the Thumbnail Page can be created."),
                                  mtInformation, mbOK | mbCancel);
    // The name is asked for again after saving, because the builder writes its addresses relative
    // to that file.
    if (answer != mrOk || !document.SaveAs() || document.FileName().isEmpty()) return false;
  }
  TThumbnailTableBuilder builder(options, document.FileName());
  builder.Progress = progress;
  builder.Stopped = stopped;
  // A stopped run inserts no table, and the wizard may be gone by then: the
  // box about the table's links belongs to a finished run alone.
  if (!builder.Run()) return true;
  // Nothing made because nothing could be written: the wizard stays open
  // on its last page, so another thumbnail folder can be chosen.
  if (builder.Cells() == 0 && !builder.NotWritten().isEmpty()) {
    MessageDlg(NotWrittenMessage(builder.NotWritten(), false), mtError, mbOK);
    return false;
  }
  // The table goes in before the boxes below, which speak of it as already inserted.
  document.SetSelText(builder.Text());
  const QString notWritten = NotWrittenMessage(builder.NotWritten(), true);
  if (!notWritten.isEmpty()) MessageDlg(notWritten, mtError, mbOK);
  const QString box = NotCopiedMessage(builder.NotCopied());
  if (!box.isEmpty()) MessageDlg(box, mtInformation, mbOK);
  return true;
}

}  // namespace tabrix
