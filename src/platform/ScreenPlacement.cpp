/*
 * Moves a window back when too little of its title bar lies on a screen, and tells whether a
 * stay-on-top window is showing. The placing itself is plain geometry on rectangles;
 * KeepTitleBarOnScreen feeds it the window's frame and the screens' available areas, then applies
 * the result.
 */
#include "platform/ScreenPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace tabrix {

namespace {

// How much of the title bar must lie on a screen for the user to take it.
constexpr int kGripWidth = 40;

bool Reachable(const QRect& titleBar, const QRect& area) {
  const QRect shared = titleBar.intersected(area);
  // A title bar 800 wide and 30 high must share at least 40 by 15 with one area; a bar narrower
  // than 40 must fit in full width.
  return shared.width() >= std::min(kGripWidth, titleBar.width()) &&
         shared.height() >= std::max(1, titleBar.height() / 2);
}

// Squared distance from a point to the nearest point of an area.
qint64 Distance(const QPoint& point, const QRect& area) {
  // QRect's right() is the last column inside, so a point within the area gives 0. The 64-bit type
  // keeps the squares from overflowing.
  const qint64 dx = point.x() < area.left() ? area.left() - point.x() : std::max(0, point.x() - area.right());
  const qint64 dy = point.y() < area.top() ? area.top() - point.y() : std::max(0, point.y() - area.bottom());
  return dx * dx + dy * dy;
}

}  // namespace

QRect PlaceOnScreens(const QRect& frame, const QList<QRect>& areas, int titleHeight) {
  const QRect titleBar(frame.topLeft(), QSize(std::max(1, frame.width()), std::max(1, titleHeight)));
  const QRect* nearest = nullptr;
  qint64 best = std::numeric_limits<qint64>::max();
  for (const QRect& area : areas) {
    if (area.isEmpty()) continue;
    // One area with enough of the title bar is enough: the frame then stays as it is, even if the
    // rest hangs off the screen.
    if (Reachable(titleBar, area)) return frame;
    const qint64 distance = Distance(titleBar.center(), area);
    if (distance < best) {
      best = distance;
      nearest = &area;
    }
  }
  if (!nearest) return frame;
  // Shrinking comes first, since clamp needs its lower bound not to exceed the upper. In an area
  // 1920 wide from 0, a frame 800 wide gets a left edge from 0 to 1120.
  const QSize size = frame.size().boundedTo(nearest->size());
  const int left = std::clamp(frame.left(), nearest->left(), nearest->right() + 1 - size.width());
  const int top = std::clamp(frame.top(), nearest->top(), nearest->bottom() + 1 - size.height());
  return QRect(QPoint(left, top), size);
}

QList<QRect> AvailableScreenAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
  return areas;
}

void KeepTitleBarOnScreen(QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect placed = PlaceOnScreens(frame, AvailableScreenAreas());
  if (placed == frame) return;
  // The frame's decorations keep their size; the window inside gives way.
  if (placed.size() != frame.size()) window.resize(window.size() - (frame.size() - placed.size()));
  // QWidget's move() takes the position of the frame, so the placed corner needs no correction for
  // decorations.
  window.move(placed.topLeft());
}

bool StayOnTopWindowShown() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    // Tooltips, popups and windows that let input through do not count, even when they stay on
    // top.
    const Qt::WindowType type = window->windowType();
    if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && type != Qt::ToolTip &&
        type != Qt::Popup && !window->windowFlags().testFlag(Qt::WindowTransparentForInput))
      return true;
  }
  return false;
}

}  // namespace tabrix
