/*
 * Reads screen pixels through Qt's primary screen and lets a caller put another source in its
 * place. ScreenSource looks up the installed source on each call and falls back to one shared
 * desktop object, so a change takes effect at the next call. PixelAt goes through the virtual Grab
 * and so works with either.
 */
#include "imaging/uScreenSource.h"

#include "common/uColorText.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace tabrix {

namespace {

class TDesktopScreen final : public IScreenSource {
 public:
  bool CanRead() const override {
    // Wayland gives no program the pixels of other windows.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           QGuiApplication::primaryScreen() != nullptr;
  }
  QString Hint() const override {
    return CanRead() ? QString() : QStringLiteral("This desktop does not let programs read the screen.");
  }
  QRect Geometry() const override {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Covers all screens of the virtual desktop, so left and top can be negative.
    return screen ? screen->virtualGeometry() : QRect();
  }
  QImage Grab(const QRect& area) const override {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !CanRead()) return {};
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  }
};

IScreenSource*& Installed() {
  static IScreenSource* installed = nullptr;
  return installed;
}

}  // namespace

qint32 IScreenSource::PixelAt(const QPoint& point) const {
  const QImage pixel = Grab(QRect(point, QSize(1, 1)));
  // A grab that failed gives a null picture, which has no pixel to read.
  if (pixel.isNull() || pixel.width() < 1 || pixel.height() < 1) return -1;
  const QRgb rgb = pixel.pixel(0, 0);
  return RGBToColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

IScreenSource& ScreenSource() {
  static TDesktopScreen desktop;
  return Installed() ? *Installed() : desktop;
}

void InstallScreenSource(IScreenSource* source) { Installed() = source; }

}  // namespace tabrix
