#pragma once
// What the image dialogs need of an image file: its size read from the
// header, a preview decoded no larger than it is shown, and a small JPEG
// copy. GIF, JPEG, PNG and BMP are read through Qt's image readers.

#include <QImage>
#include <QRect>
#include <QString>

namespace tabrix {

/// The side of the image dialog's preview box.
inline constexpr int kPreviewWidth = 204;
inline constexpr int kPreviewHeight = 198;

/// Where an image of width × height is drawn in the 204 × 198 preview box:
/// a larger image is scaled down to fit and centred on the other axis, a
/// smaller one drawn at its own size around the box's centre. An image
/// without a size fills the whole box.
QRect PreviewRect(int width, int height);

/// An image file as the dialogs show it. Valid only when the file decoded:
/// a damaged file, or one whose header lies, gives no preview and no size.
struct TImagePreview {
  bool valid = false;
  int width = 0, height = 0;  ///< the image's own size in pixels
  qint64 fileSize = 0;        ///< in bytes
  QImage picture;             ///< 204 × 198, the image drawn on the button face
};

/// Reads the file and draws its preview; the image is decoded at the size it
/// is drawn, so a large photograph costs little more than a thumbnail.
TImagePreview LoadImagePreview(const QString& path);

/// Writes a JPEG copy of quality 10 of the image source to target, full
/// size, replacing target whole or not at all. False with the reason in
/// error when the source does not decode or the file cannot be written.
bool WriteLowResolutionCopy(const QString& source, const QString& target, QString* error = nullptr);

/// True when both names lead to the same file (links followed).
bool SameFile(const QString& a, const QString& b);

}  // namespace tabrix
