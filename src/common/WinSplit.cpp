/*
 * Turns mouse events on the bar into a drag in three steps: a press calls BeginSplit, moves call
 * MoveSplit and the release calls EndSplit. They share splitting_ and splitPos_, the offset from
 * which CalcTargetSize works out the new size. The same calculation judges each move and gives the
 * final size, so the line and the target obey the same limits. SetTargetControl ties alignment,
 * orientation, cursor and the destroyed connection to one target, and runs again before each drag.
 */
#include "common/WinSplit.h"

#include <QLayout>
#include <QMouseEvent>
#include <QRubberBand>

namespace tabrix {

namespace {

bool IsSideAlign(TAlign a) { return a == TAlign::alLeft || a == TAlign::alRight || a == TAlign::alTop || a == TAlign::alBottom; }

}  // namespace

TWinSplit::TWinSplit(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  resize(100, 3);
  SetTargetControl(nullptr);
}

TWinSplit::~TWinSplit() { disconnect(targetGone_); }

void TWinSplit::SetTargetControl(QWidget* value) {
  if (value == this) return;
  // The old connection goes first; otherwise the destruction of a former target would clear the
  // one set after it.
  disconnect(targetGone_);
  if (!value || !IsSideAlign(ControlAlign(value))) {
    target_ = nullptr;
    SetControlAlign(this, TAlign::alNone);
    unsetCursor();
    return;
  }
  const TAlign align = ControlAlign(value);
  SetControlAlign(this, align);
  target_ = value;
  targetGone_ = connect(value, &QObject::destroyed, this, &TWinSplit::TargetDestroyed);
  vertical_ = align == TAlign::alLeft || align == TAlign::alRight;
  setCursor(vertical_ ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void TWinSplit::TargetDestroyed() {
  // By the time destroyed is emitted the QPointer target_ is already null, so EndSplit hides the
  // line and emits its signals but applies no size.
  if (splitting_) EndSplit();
  SetTargetControl(nullptr);
}

void TWinSplit::SetMinTargetSize(unsigned value) {
  // With a maximum of 100, a minimum of 150 is stored as 100; with no maximum it stays 150.
  minTargetSize_ = (maxTargetSize_ != 0 && value >= maxTargetSize_) ? maxTargetSize_ : value;
}

void TWinSplit::SetMaxTargetSize(unsigned value) {
  maxTargetSize_ = (value != 0 && minTargetSize_ >= value) ? minTargetSize_ : value;
}

void TWinSplit::CheckTargetSize() {
  QWidget* parent = parentWidget();
  if (!ParentSize || !target_ || !parent) return;
  const TAlign align = ControlAlign(target_);
  if (vertical_) {
    if (align == TAlign::alLeft && target_->width() < 20) ApplyTargetSize(20);
    else if (align != TAlign::alLeft && target_->width() > parent->width()) ApplyTargetSize(parent->width() - 20);
  } else {
    if (align == TAlign::alTop && target_->height() < 20) ApplyTargetSize(20);
    else if (align != TAlign::alTop && target_->height() > parent->height()) ApplyTargetSize(parent->height() - 20);
  }
}

void TWinSplit::BeginSplit() {
  // Takes the target's alignment afresh, as it may have changed since the target was set. If it is
  // no longer a side alignment, target_ becomes null and no drag starts.
  SetTargetControl(target_);
  if (!parentWidget() || !target_) return;
  emit OnBeginSplit();
  splitting_ = true;
  splitPos_ = QPoint(0, 0);
  // Made once and reused for later drags. The parent widget owns it, and its geometry is in the
  // parent's coordinates, hence mapToParent in ShowSplitLine.
  if (!line_) line_ = new QRubberBand(QRubberBand::Line, parentWidget());
  ShowSplitLine();
}

void TWinSplit::ShowSplitLine() {
  // The line runs along the bar from the drag offset, as thick as the bar.
  const QPoint from = mapToParent(splitPos_);
  const QSize size = vertical_ ? QSize(width(), height() - splitPos_.y()) : QSize(width() - splitPos_.x(), height());
  line_->setGeometry(QRect(from, size));
  line_->show();
  line_->raise();
}

void TWinSplit::MoveSplit(int x, int y) {
  if (!splitting_) return;
  emit OnMoveSplit();
  const QPoint saved = splitPos_;
  if (vertical_) splitPos_.setX(x);
  else splitPos_.setY(y);
  bool limited = false;
  CalcTargetSize(limited);
  // A move past a limit falls back to the last accepted offset, not to the limit itself. For a
  // left target 100 wide with a minimum of 50, offset -40 (60) is accepted and -60 (40) puts the
  // line back at -40.
  if (limited) splitPos_ = saved;
  ShowSplitLine();
}

int TWinSplit::CalcTargetSize(bool& limited) const {
  limited = false;
  if (!target_) return 0;
  const TAlign align = Align();
  int raw = 0;
  // A left or top target grows with a positive offset, a right or bottom one with a negative
  // offset: a right target 200 wide dragged to x = -30 gives 200 + 30 = 230.
  if (vertical_) raw = align == TAlign::alLeft ? target_->width() + splitPos_.x() : target_->width() - splitPos_.x();
  else raw = align == TAlign::alTop ? target_->height() + splitPos_.y() : target_->height() - splitPos_.y();
  // Compared as qint64 because an int compared with an unsigned would turn a negative raw into a
  // huge number. So -10 counts as below a minimum of 0.
  if (raw < qint64(minTargetSize_)) {
    limited = true;
    return int(minTargetSize_);
  }
  if (maxTargetSize_ != 0 && raw > qint64(maxTargetSize_)) {
    limited = true;
    return int(maxTargetSize_);
  }
  if (ParentSize && parentWidget()) {
    const int parentExtent = vertical_ ? parentWidget()->width() : parentWidget()->height();
    // limited stays false here, so the line keeps following the mouse: with a parent of 400 and a
    // raw size of 450 the result is 380.
    if (parentExtent < raw) return parentExtent - 20;
  }
  return raw;
}

void TWinSplit::EndSplit() {
  // Cleared before the signal, so a slot of OnEndSplit already sees Splitting() as false.
  splitting_ = false;
  emit OnEndSplit();
  if (line_) line_->hide();
  if (target_) {
    bool limited = false;
    ApplyTargetSize(CalcTargetSize(limited));
  }
  emit OnResizedTarget();
  // Reset last: CalcTargetSize above still needs the offset, and slots of OnResizedTarget can
  // still read it.
  splitPos_ = QPoint(0, 0);
}

void TWinSplit::ApplyTargetSize(int size) {
  // A target placed by a layout keeps the size it is given along the split;
  // one placed by hand grows away from its docked edge.
  QWidget* parent = target_->parentWidget();
  const bool laidOut = parent && parent->layout() && parent->layout()->indexOf(target_) >= 0;
  const TAlign align = ControlAlign(target_);
  if (vertical_) {
    if (laidOut) target_->setFixedWidth(size);
    else if (align == TAlign::alRight) target_->setGeometry(target_->geometry().right() + 1 - size, target_->y(), size, target_->height());
    else target_->resize(size, target_->height());
  } else {
    if (laidOut) target_->setFixedHeight(size);
    else if (align == TAlign::alBottom) target_->setGeometry(target_->x(), target_->geometry().bottom() + 1 - size, target_->width(), size);
    else target_->resize(target_->width(), size);
  }
}

void TWinSplit::mousePressEvent(QMouseEvent* event) {
  QFrame::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton &&
      event->modifiers() == Qt::NoModifier)
    BeginSplit();
}

// The default handler of QWidget would pass the event to mousePressEvent, which begins a split.
void TWinSplit::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click starts no drag.
  event->accept();
}

void TWinSplit::mouseMoveEvent(QMouseEvent* event) {
  if (parentWidget() && splitting_) MoveSplit(event->position().toPoint().x(), event->position().toPoint().y());
  QFrame::mouseMoveEvent(event);
}

void TWinSplit::mouseReleaseEvent(QMouseEvent* event) {
  if (splitting_) EndSplit();
  QFrame::mouseReleaseEvent(event);
}

}  // namespace tabrix
