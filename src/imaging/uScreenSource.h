#pragma once
// Where the colour pickers read the screen: one pixel for sampling, an area
// for the magnifier. The desktop decides whether that is possible at all
// (an X11 desktop lets a program read the screen, a Wayland one does not);
// tests install a picture of their own.

#include <QImage>
#include <QRect>
#include <QString>
#include <utility>

namespace tabrix {

class IScreenSource {
 public:
  virtual ~IScreenSource() = default;
  /// True when the screen can be read here.
  virtual bool CanRead() const = 0;
  /// Why it cannot, for the controls' hints.
  virtual QString Hint() const = 0;
  /// The whole screen's area, in screen coordinates.
  virtual QRect Geometry() const = 0;
  /// The area (screen coordinates) as a picture of its size; a null picture
  /// when it cannot be read.
  virtual QImage Grab(const QRect& area) const = 0;
  /// The colour of one screen pixel (red in the low byte); -1 when unknown.
  qint32 PixelAt(const QPoint& point) const;
};

/// A picture standing in for the screen, its top-left corner at (0, 0).
class TPictureScreen final : public IScreenSource {
 public:
  explicit TPictureScreen(QImage picture) : picture_(std::move(picture)) {}
  bool CanRead() const override { return true; }
  QString Hint() const override { return {}; }
  QRect Geometry() const override { return picture_.rect(); }
  QImage Grab(const QRect& area) const override { return picture_.copy(area); }

 private:
  QImage picture_;
};

/// The installed source; the desktop's screen unless a test installed one.
IScreenSource& ScreenSource();
/// Installs a source the caller keeps alive; nullptr puts the desktop's back.
void InstallScreenSource(IScreenSource* source);

}  // namespace tabrix
