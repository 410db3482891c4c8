#pragma once
// Whether a widget is in sight: shown, and not cut by any widget it lies in
// up to its window (a dock's parent clips what lies past the dock's end).

#include <QRect>
#include <QWidget>

namespace tabrix::test {

/// The part of the widget the widgets it lies in leave in sight, in its
/// own coordinates.
inline QRect SeenPart(const QWidget* widget) {
  QRect seen = widget->rect();
  QPoint offset;
  for (const QWidget* at = widget; !at->isWindow() && at->parentWidget(); at = at->parentWidget()) {
    offset += at->pos();
    seen &= at->parentWidget()->rect().translated(-offset);
  }
  return seen;
}

/// Shown and seen whole; or, where it is longer or taller than what its
/// parent shows, seen from its start to the end of what the parent shows.
inline bool InSight(const QWidget* widget) {
  if (!widget->isVisible() || widget->rect().isEmpty()) return false;
  const QRect seen = SeenPart(widget);
  if (seen == widget->rect()) return true;
  if (seen.isEmpty() || !widget->parentWidget()) return false;
  const QRect room = SeenPart(widget->parentWidget());
  const QRect at = widget->geometry();
  const bool acrossFits = seen.width() == widget->width() || (at.left() == room.left() && at.width() > room.width());
  const bool downFits = seen.height() == widget->height() || (at.top() == room.top() && at.height() > room.height());
  return acrossFits && downFits;
}

}  // namespace tabrix::test
