#include "tagdialogs/CFramePanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace tabrix {

TFramePanel::TFramePanel(QWidget* parent) : QAbstractButton(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void TFramePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), bActive ? QColor(Qt::blue) : palette().color(QPalette::Button));
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.rect = rect();
  frame.lineWidth = 1;
  frame.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
}

// The wizard decides what a press, a move and a release mean: a click
// selects, a press on a boundary starts a drag.
void TFramePanel::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(this, event);
}

void TFramePanel::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(this, event);
}

void TFramePanel::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(this, event);
}

}  // namespace tabrix
