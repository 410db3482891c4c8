#pragma once
// The colour picker's "Zoom" window: the user drags from it to any place on
// the screen and sees that area magnified inside it, then points at a
// magnified pixel and clicks to make its colour the picker's current colour.

#include "common/uColorText.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <optional>

class QLabel;
class QSlider;
class QTimer;

namespace tabrix {

class TfrmColorPicker;

/// Where the magnifier reads the screen: w = area width div factor by
/// h = area height div factor pixels around the point, held inside the
/// screen. Nothing when that would show the magnifier itself.
std::optional<QRect> ZoomSource(QSize area, int factor, QPoint point, QRect screen, QRect magnifier);
/// The part of a source that is shown: one pixel in from each side.
inline QRect ZoomShownPart(const QRect& source) { return source.adjusted(1, 1, -1, -1); }

/// The frame around the area being read: a frameless window that lets input
/// through, drawn beside the screen's pixels rather than into them.
class TSourceFrame final : public QWidget {
 public:
  TSourceFrame();
  /// Frames the area (screen coordinates); an empty one hides the frame.
  void Frame(const QRect& area);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TfrmZoom final : public QDialog {
  Q_OBJECT
 public:
  /// The owner is the picker.
  explicit TfrmZoom(TfrmColorPicker* picker);
  ~TfrmZoom() override;

  QPointer<TfrmColorPicker> Picker;
  /// Shows the window modally; ends when a colour was clicked or on Escape.
  void ShowZoom();

  QLabel* lblHowTo;
  QSlider* trZoom;
  QTimer* tmrRefresh;
  QTimer* tmrDelayed;

  /// The area inside the bevels that shows the magnified picture.
  QRect MagnifiedArea() const;
  /// Magnifies the screen around a point of the window (the last point when
  /// none is given); with frame the source area is framed on the screen.
  void Magnify(std::optional<QPoint> point, bool withFrame);
  bool HasImage() const { return hasImage_; }
  /// The screen area last shown; empty before the first.
  QRect LastSource() const { return lastSource_; }
  const QImage& Picture() const { return picture_; }
  /// The colour last taken from the magnified picture.
  TColor LastColour() const { return lastColour_; }
  void mnuHowToUseClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormClick();
  void tmrDelayedTimer();
  void ShowSourceFrame(bool on);

  TSourceFrame frame_;
  QImage picture_;
  QImage mouseUp_;
  QImage mouseDown_;
  int animationFrame_ = 0;
  TColor lastColour_ = 0;
  bool hasImage_ = false;
  bool shown_ = false;
  bool dragging_ = false;
  bool sampleCursor_ = false;
  std::optional<QPoint> lastPoint_;  // window coordinates; may lie outside it
  QRect lastSource_;
};

}  // namespace tabrix
