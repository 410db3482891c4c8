/*
 * Turns Qt's drag and drop events on a control into calls of OnDragOver and OnDragDrop. An event
 * filter on the surface that receives the drags handles them, so the control itself does not see
 * them. One ToleDragObject lasts from entering to leaving or dropping, while the drop gets an
 * object of its own.
 */
#include "document/oledrop.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSet>
#include <QWidget>

namespace tabrix {

const QString DefaultDropText = QStringLiteral("Data Object");

namespace {

QSet<const QWidget*>& Registered() {
  static QSet<const QWidget*> registered;
  return registered;
}

// Left button (1) with Ctrl (0x04000000) gives 0x04000001.
int KeyStateOf(const QDropEvent& event) { return int(event.buttons()) | int(event.modifiers()); }

}  // namespace

IWCDropTarget::IWCDropTarget(QWidget* control) : QObject(control), control_(control) {
  if (!control) throw EOleDropError(QStringLiteral("RegisterDragDrop failed, invalide hwnd "));
  // Both checks come before the insert, so a refused construction registers nothing.
  if (Registered().contains(control)) throw EOleDropError(QStringLiteral("RegisterDragDrop failed, already registered"));
  Registered().insert(control);
  // A scrolling control such as a grid gets its drags on its viewport.
  auto* area = qobject_cast<QAbstractScrollArea*>(control);
  surface_ = area ? area->viewport() : control;
  control->setAcceptDrops(true);
  surface_->setAcceptDrops(true);
  surface_->installEventFilter(this);
}

IWCDropTarget::~IWCDropTarget() {
  Registered().remove(control_.data());
  if (surface_) surface_->removeEventFilter(this);
}

bool IWCDropTarget::Accepts(ToleDragObject& source, QPoint point) {
  // Without a handler, or with one that leaves the flag alone, the drag is refused.
  bool accept = false;
  if (OnDragOver) OnDragOver(source, point, accept);
  return accept;
}

bool IWCDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != surface_ || !control_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Moves reuse the object made on entry, so what a handler keeps in it lasts through the
      // drag.
      if (event->type() == QEvent::DragEnter || !dragObject_) dragObject_ = std::make_unique<ToleDragObject>();
      dragObject_->DataObject = drag->mimeData();
      dragObject_->KeyState = KeyStateOf(*drag);
      // Handlers get control coordinates: with the viewport at (40, 20), a point (5, 5) becomes
      // (45, 25).
      const QPoint point = surface_->mapTo(control_, drag->position().toPoint());
      if (Accepts(*dragObject_, point)) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::DragLeave:
      dragObject_.reset();
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      ToleDragObject source;
      source.DataObject = drop->mimeData();
      source.KeyState = KeyStateOf(*drop);
      if (drop->mimeData() && drop->mimeData()->hasText()) source.Text = drop->mimeData()->text();
      // Covers data without text as well as an empty text, so the handler gets the default wording
      // in both cases.
      if (source.Text.isEmpty()) source.Text = DefaultDropText;
      const QPoint point = surface_->mapTo(control_, drop->position().toPoint());
      if (OnDragDrop) OnDragDrop(source, point);
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      dragObject_.reset();
      return true;
    }
    default: return QObject::eventFilter(watched, event);
  }
}

}  // namespace tabrix
