#pragma once
// One frame on the frames wizard's layout area: a lowered panel, blue while
// selected, that reports clicks and the mouse to the wizard.

#include <QAbstractButton>
#include <functional>

namespace tabrix {

class TFramePanel : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TFramePanel(QWidget* parent = nullptr);

  /// The frame's place in the layout's list of frames.
  int Index = -1;
  bool bActive = false;

  std::function<void(TFramePanel*, QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tabrix
