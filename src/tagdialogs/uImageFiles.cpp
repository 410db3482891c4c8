/*
 * Turns an image file into a fixed-size preview, writes reduced JPEG copies and tells whether two
 * names reach one file. The preview code uses the same rectangle calculation twice, first to
 * choose the size to decode at and then to place the decoded picture on its background. The JPEG
 * copy is encoded completely in memory before its bytes go to the atomic save, so an image that
 * fails to decode or encode leaves the target untouched.
 */
#include "tagdialogs/uImageFiles.h"

#include "platform/AtomicSave.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace tabrix {

QRect PreviewRect(int width, int height) {
  const QRect box(0, 0, kPreviewWidth, kPreviewHeight);
  if (width <= 0 || height <= 0) return box;
  if (width <= kPreviewWidth && height <= kPreviewHeight) {
    // Both halves are integer divisions: a width of 101 gives 102 - 50 = 52 as the left edge.
    const int left = kPreviewWidth / 2 - width / 2;
    const int top = kPreviewHeight / 2 - height / 2;
    return QRect(left, top, width, height);
  }
  // Single precision and halves to even, so an edge lands on the same pixel
  // whichever way the sum is written.
  const float sx = float(kPreviewWidth) / float(width);
  const float sy = float(kPreviewHeight) / float(height);
  if (sx > sy) {
    const float m = (float(kPreviewWidth) - float(width) * sy) / 2.0f;
    const int left = int(std::nearbyint(m)), right = int(std::nearbyint(float(kPreviewWidth) - m));
    return QRect(left, 0, right - left, kPreviewHeight);
  }
  // A 408 x 100 image has sx 0.5 and sy 1.98, so its width sets the scale: m is (198 - 50) / 2 =
  // 74, and the picture spans 74 to 124.
  const float m = (float(kPreviewHeight) - float(height) * sx) / 2.0f;
  const int top = int(std::nearbyint(m)), bottom = int(std::nearbyint(float(kPreviewHeight) - m));
  return QRect(0, top, kPreviewWidth, bottom - top);
}

TImagePreview LoadImagePreview(const QString& path) {
  TImagePreview preview;
  const QFileInfo info(path);
  if (!info.isFile()) return preview;
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  const QRect target = PreviewRect(size.width(), size.height());
  // A reader that cannot tell the size beforehand decodes at full size, and drawImage does the
  // scaling below.
  if (size.isValid() && target.size() != size) reader.setScaledSize(target.size());
  const QImage image = reader.read();
  if (image.isNull()) return preview;
  // The decoded image may already be scaled down, so the size the reader reported comes first.
  preview.width = size.isValid() ? size.width() : image.width();
  preview.height = size.isValid() ? size.height() : image.height();
  preview.fileSize = info.size();
  // The palette belongs to a GUI application; without one the background is plain light gray.
  const QColor face = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::palette().color(QPalette::Button)
                          : QColor(Qt::lightGray);
  preview.picture = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
  preview.picture.fill(face);
  QPainter painter(&preview.picture);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(PreviewRect(preview.width, preview.height), image);
  preview.valid = true;
  return preview;
}

bool WriteLowResolutionCopy(const QString& source, const QString& target, QString* error) {
  QImageReader reader(source);
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  if (image.isNull()) {
    if (error) *error = reader.errorString();
    return false;
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(10);
  if (!writer.write(image)) {
    if (error) *error = writer.errorString();
    return false;
  }
  return SaveFileAtomically(target, buffer.data(), error);
}

bool SameFile(const QString& a, const QString& b) {
  const auto key = [](const QString& path) {
    const QFileInfo file(ResolveSaveTarget(path));
    const QString canonical = file.canonicalFilePath();
    // The canonical path is empty for a file that does not exist, so a copy not yet written is
    // compared by its cleaned absolute path.
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
  };
  return key(a) == key(b);
}

}  // namespace tabrix
