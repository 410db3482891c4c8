#include "document/fToolTip.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace tabrix {

namespace {

// The nearest integer, halves to the even one.
int Nearest(long double x) { return int(std::nearbyint(x)); }

}  // namespace

TTipTarget TipTarget(int width, int height) {
  constexpr int size = kTipThumbnailSize;
  if (width > size || height > size) {
    if (width <= 0 || height <= 0) return {0, 0, size, size};
    const float sx = float(size) / float(width);
    const float sy = float(size) / float(height);
    if (sx > sy) {
      const long double margin = (size - (long double)width * sy) / 2;
      return {Nearest(margin), 0, Nearest(size - margin), size};
    }
    const long double margin = (size - (long double)height * sx) / 2;
    return {0, Nearest(margin), size, Nearest(size - margin)};
  }
  const int left = 32 - width / 2;
  const int top = 32 - height / 2;
  return {left, top, left + width, top + height};
}

QPoint KeepOnScreen(QPoint point, QSize size, const QRect& screen) {
  int left = point.x();
  int top = point.y();
  if (top + size.height() > screen.y() + screen.height()) top = screen.y() + screen.height() - size.height();
  if (left + size.width() > screen.x() + screen.width()) left = screen.x() + screen.width() - size.width();
  if (left < screen.x()) left = screen.x();
  if (top < screen.y()) top = screen.y();
  return {left, top};
}

TfrmTooltip::TfrmTooltip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmTooltip"));
  setWindowTitle(QStringLiteral("frmTooltip"));
  pmimgPreview = new QLabel(this);
  pmimgPreview->setObjectName(QStringLiteral("pmimgPreview"));
  pmimgPreview->hide();
}

void TfrmTooltip::ShowImage(const QString& FileName, QPoint ScreenPoint) {
  thumbnail_ = QImage(kTipThumbnailSize, kTipThumbnailSize, QImage::Format_RGB32);
  thumbnail_.fill(palette().color(QPalette::Button));
  // Only the size is read first, so a big picture is decoded straight to
  // the thumbnail's size.
  // Opened as every file a page names: a regular one only, never waited
  // on. Left closed otherwise, it gives no size and no picture.
  QFile file;
  OpenRegularFile(file, FileName);
  QImageReader reader(&file);
  reader.setAutoTransform(true);
  // The size read is the stored one; a picture its file says to turn a
  // quarter is shown, and so fitted, the other way round.
  const QSize stored = reader.size();
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  const QSize picture = turned ? stored.transposed() : stored;
  if (picture.isValid()) {
    target_ = TipTarget(picture.width(), picture.height());
    const QRect rect(target_.Left, target_.Top, target_.Right - target_.Left, target_.Bottom - target_.Top);
    if (rect.width() > 0 && rect.height() > 0) {
      // The decoder scales before it turns.
      if (picture.width() > kTipThumbnailSize || picture.height() > kTipThumbnailSize)
        reader.setScaledSize(turned ? rect.size().transposed() : rect.size());
      const QImage image = reader.read();
      if (!image.isNull()) {
        QPainter painter(&thumbnail_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, image);
      }
    }
  } else {
    target_ = TipTarget(0, 0);
  }
  pmimgPreview->setFrameStyle(QFrame::Box | QFrame::Plain);
  pmimgPreview->setLineWidth(1);
  pmimgPreview->setPixmap(QPixmap::fromImage(thumbnail_));
  pmimgPreview->adjustSize();
  pmimgPreview->move(0, 0);
  pmimgPreview->show();
  pmimgPreview->raise();
  resize(pmimgPreview->size());
  const QScreen* screen = QGuiApplication::screenAt(ScreenPoint);
  if (!screen) screen = QGuiApplication::primaryScreen();
  move(screen ? KeepOnScreen(ScreenPoint, size(), screen->geometry()) : ScreenPoint);
}

}  // namespace tabrix
