#pragma once
// A combo box that passes its mouse presses, moves and releases on to its
// owner (the main window's bookmark list reacts to them).

#include <QComboBox>

class QMouseEvent;

namespace tabrix {

class TMouseComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;

 signals:
  void OnMouseDown(QMouseEvent* event);
  void OnMouseMove(QMouseEvent* event);
  void OnMouseUp(QMouseEvent* event);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tabrix
