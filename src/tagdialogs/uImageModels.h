#pragma once
// What the image dialog and the image wizard do, without their windows: an
// IMG tag read into the boxes, the boxes written back into the tag, the
// wizard's pages and buttons, and its low-resolution copy.

#include <QString>
#include <QStringList>
#include <functional>

#include "tagdialogs/uImageFiles.h"

namespace tabrix {

/// The filter of the image file choosers.
QString ImageFileFilter();

/// The largest border and spacing both image windows take, in pixels.
inline constexpr int kMaxImageSpacing = 999;

/// The alignments both image windows offer, "Top" to "Absbottom".
QStringList ImageAlignments();

/// The file a file box names: a "file:///" URL's path, an absolute path as
/// it stands, a relative name beside the document (never in the working
/// folder, and nowhere for an untitled document). Empty when no such file
/// exists.
QString ImageFileOnDisk(const QString& box, const QString& documentFile);

/// What both windows read of an IMG tag.
struct TImageBoxes {
  QString FileName;     ///< the file box
  QString Height, Width;
  QString Description;  ///< ALT
  QString Border = QStringLiteral("0");
  QString HDist = QStringLiteral("0"), VDist = QStringLiteral("0");
  int AlignIndex = -1;  ///< in ImageAlignments(); -1 when none is chosen
  /// The SRC as the tag wrote it and what the file box showed of it: while
  /// the box still shows that, the address goes back as written.
  QString ReadAddress, ReadFileName;
  /// The address the file box stands for: the one read while the box is
  /// untouched, a web address, data: URI or fragment as typed, else a file.
  bool KeepsReadAddress() const { return !ReadAddress.isEmpty() && FileName == ReadFileName; }
};

/// The image dialog.
class TImageModel {
 public:
  QString TagText;       ///< the result; empty after Cancel
  QString SourceTag;     ///< the IMG tag to edit; empty for a new image
  QString DocumentFile;  ///< empty when untitled
  TImageBoxes Boxes;

  /// Answers of the "Absolute File Reference" question (its modal results).
  enum TAbsoluteAnswer { aaOk = 1, aaCancel = 2, aaSave = 6 };
  /// Asks the question; unset counts as "Ok".
  std::function<int()> AskAbsoluteReference;
  /// Saves the document under a new name and gives it; empty when none.
  std::function<QString()> SaveDocumentAs;

  /// Reads SourceTag into the boxes.
  void FormShow();
  /// A file chosen with the file button: the box gets its name relative to
  /// the document, and the size boxes and the description follow the image
  /// when it decodes (else they keep what they held).
  void ChooseFile(const QString& file, const TImagePreview& image);
  /// The file the file box names on disk; empty when there is none.
  QString ImageFile() const { return ImageFileOnDisk(Boxes.FileName, DocumentFile); }
  /// The tag the boxes describe; empty when the user cancelled the question
  /// about an absolute reference.
  QString CreateTag();
  /// "a.gif - 1900 Bytes"
  static QString DescriptionFor(const QString& file, qint64 size);
};

/// The pages of the image wizard.
enum TImageWizPage { iwIntro, iwFile, iwText, iwSize, iwAlign, iwLowRes, iwPageCount };

/// Which page shows and how its buttons stand. Next and Finish share one
/// place; the one shown is in front.
struct TWizardButtons {
  int Page = 0;
  bool BackEnabled = false;
  bool NextShown = true;
  bool NextEnabled = true;
  bool FinishShown = false;
  bool operator==(const TWizardButtons&) const = default;
};

/// The image wizard.
class TImageWizModel {
 public:
  QString TagText;
  QString SourceTag;     ///< the image dialog's tag
  QString DocumentFile;  ///< empty when untitled
  TImageBoxes Boxes;
  QString Href;          ///< the link box
  bool LowSrcChecked = false;
  QString LowSrc;        ///< the low-resolution file box
  TWizardButtons Buttons;
  /// The image the preview shows (its full path), and its size.
  QString LoadedFile;
  int LoadedWidth = 0, LoadedHeight = 0;

  TImageWizModel();
  /// Reads SourceTag into the boxes.
  void FormShow();
  /// The file the file box names on disk; empty when there is none.
  QString ImageFile() const { return ImageFileOnDisk(Boxes.FileName, DocumentFile); }

  void Next();
  void Back();
  void Advanced();

  /// What the low-resolution copy would be called: the file box's image with
  /// "_sm.jpg" in place of its extension.
  static QString LowSrcNameFor(const QString& file);
  /// Writes the low-resolution copy of the file box's image when the box is
  /// ticked. False with a message when the name is the image's own (nothing
  /// written: the user may give another) or the copy could not be written
  /// (LOWSRC is then left out of the tag).
  bool MakeLowSrc(QString& message);
  /// The tag the boxes describe, in a link when the link box is filled. The
  /// tag's own LOWSRC stays as written while the check box is unticked and
  /// the low-resolution box shows what the tag named.
  QString MakeFull() const;
  /// Finish: the copy, then the tag. False (and the wizard stays) when the
  /// copy's name was refused; message then says why, as it does for a copy
  /// that failed.
  bool Finish(QString& message);

 private:
  /// A path the document links to: relative to it, or a file URL for an
  /// untitled document.
  QString LinkTo(const QString& path) const;
  QString LowSrcTarget() const;
  bool lowSrcFailed_ = false;
  QString readLowSrc_;  ///< the low-resolution box as the tag's LOWSRC filled it
};

}  // namespace tabrix
