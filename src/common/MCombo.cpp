/*
 * Passes each mouse event first to directly connected slots and then to QComboBox, so a slot runs
 * before the box's own reaction.
 */
#include "common/MCombo.h"

#include <QMouseEvent>

namespace tabrix {

void TMouseComboBox::mousePressEvent(QMouseEvent* event) {
  emit OnMouseDown(event);
  QComboBox::mousePressEvent(event);
}

void TMouseComboBox::mouseMoveEvent(QMouseEvent* event) {
  emit OnMouseMove(event);
  QComboBox::mouseMoveEvent(event);
}

void TMouseComboBox::mouseReleaseEvent(QMouseEvent* event) {
  emit OnMouseUp(event);
  QComboBox::mouseReleaseEvent(event);
}

}  // namespace tabrix
