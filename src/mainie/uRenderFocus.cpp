#include "mainie/uRenderFocus.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tabrix {

namespace {

bool Holds(const QWidget* outer, const QWidget* widget) {
  return outer && widget && (widget == outer || outer->isAncestorOf(widget));
}

}  // namespace

TRenderFocusHandOver::TRenderFocusHandOver(QWidget* view) : QObject(view), view_(view) {
  view->installEventFilter(this);
  for (QWidget* render : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) Watch(render);
}

void TRenderFocusHandOver::Watch(QWidget* render) {
  if (render) render->installEventFilter(this);
}

bool TRenderFocusHandOver::Inside(QWidget* widget) const { return Holds(view_, widget); }

void TRenderFocusHandOver::ExpectReplacement() {
  if (view_ && Inside(view_->window()->focusWidget())) waiting_ = true;
  HandOverLater();
}

bool TRenderFocusHandOver::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    // Each render widget the engine makes arrives as a child of the view;
    // it becomes the view's focus proxy only once it is in place.
    if (event->type() == QEvent::ChildAdded) {
      static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
      HandOverLater();
    }
    return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !view_) return false;
  if (event->type() == QEvent::Hide) {
    // Put away while it holds only the focus its window gives back.
    if (!widget->isVisibleTo(view_) && !Holds(widget, QApplication::focusWidget()) &&
        Holds(widget, widget->window()->focusWidget())) {
      waiting_ = true;
      HandOverLater();
    }
  } else if (event->type() == QEvent::Show && waiting_) {
    // The one shown in its place.
    HandOverLater();
  }
  return false;
}

void TRenderFocusHandOver::HandOverLater() {
  QTimer::singleShot(0, this, [this] { HandOver(); });
}

void TRenderFocusHandOver::HandOver() {
  if (!waiting_ || !view_) return;
  QWidget* focus = view_->window()->focusWidget();
  // The window's keys went elsewhere meanwhile (the user is typing in the
  // editor): this hand-over is over, and a later swap takes nothing.
  if (focus && !Inside(focus)) {
    waiting_ = false;
    return;
  }
  QWidget* proxy = view_->focusProxy();
  // Not shown yet: its showing asks again.
  if (!proxy || !proxy->isVisibleTo(view_)) return;
  waiting_ = false;
  // Already there when the engine's widget passed it on itself.
  if (!Holds(proxy, focus)) proxy->setFocus(Qt::OtherFocusReason);
}

}  // namespace tabrix
