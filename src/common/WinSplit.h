#pragma once
// A thin bar beside an aligned control, its target: dragging the bar with
// the mouse resizes the target within a minimum, a maximum and, optionally,
// the parent's size. A line as thick as the bar follows the mouse during
// the drag; the target takes its new size when the button is released.

#include "platform/Align.h"

#include <QFrame>
#include <QPoint>
#include <QPointer>

class QRubberBand;

namespace tabrix {

class TWinSplit : public QFrame {
  Q_OBJECT

 public:
  explicit TWinSplit(QWidget* parent = nullptr);
  ~TWinSplit() override;

  /// The target may not grow beyond its parent.
  bool ParentSize = false;

  QWidget* TargetControl() const { return target_; }
  /// Takes the target's alignment (left, right, top or bottom); a target
  /// aligned none or client leaves the splitter without one.
  void SetTargetControl(QWidget* value);
  /// The splitter's own alignment, taken from its target.
  TAlign Align() const { return ControlAlign(this); }

  /// A vertical bar (aligned left or right) changes the target's width, a
  /// horizontal one its height.
  bool Vertical() const { return vertical_; }
  bool Splitting() const { return splitting_; }
  /// The drag offset in the splitter's own coordinates; (0, 0) outside a drag.
  QPoint SplitPos() const { return splitPos_; }

  unsigned MinTargetSize() const { return minTargetSize_; }
  /// A minimum at or above the maximum becomes the maximum.
  void SetMinTargetSize(unsigned value);
  unsigned MaxTargetSize() const { return maxTargetSize_; }
  /// 0 means no maximum; a maximum at or below the minimum becomes the minimum.
  void SetMaxTargetSize(unsigned value);

  /// Keeps the target inside its parent with 20 pixels to spare (with ParentSize).
  void CheckTargetSize();

  virtual void BeginSplit();
  virtual void MoveSplit(int x, int y);
  virtual void EndSplit();
  /// The target's size for the current drag offset; limited says the
  /// minimum or maximum was reached.
  virtual int CalcTargetSize(bool& limited) const;

  /// The line shown during a drag (hidden outside one).
  QRubberBand* SplitLine() const { return line_; }

 signals:
  void OnBeginSplit();
  void OnEndSplit();
  void OnMoveSplit();
  void OnResizedTarget();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void TargetDestroyed();
  void ShowSplitLine();
  void ApplyTargetSize(int size);

  QPointer<QWidget> target_;
  QMetaObject::Connection targetGone_;
  bool vertical_ = true;
  bool splitting_ = false;
  QPoint splitPos_;
  unsigned minTargetSize_ = 0;
  unsigned maxTargetSize_ = 0;
  QRubberBand* line_ = nullptr;
};

}  // namespace tabrix
