#pragma once
// Keeping windows where the user can reach them: a place stored in an
// earlier run may lie on a screen that is no longer there.

#include <QList>
#include <QRect>

class QWidget;

namespace tabrix {

/// The height of the strip at the top of a window's frame that the user
/// grips to move it.
inline constexpr int kTitleBarHeight = 24;

/// Where a window whose frame is frame should go: frame itself while a
/// grip of its title bar lies on one of areas; otherwise frame moved, and
/// shrunk where it is larger, into the area nearest to its title bar. With
/// no areas, frame.
QRect PlaceOnScreens(const QRect& frame, const QList<QRect>& areas, int titleHeight = kTitleBarHeight);

/// The areas of the screens there are now that windows may take (without
/// panels and docks).
QList<QRect> AvailableScreenAreas();

/// Moves a top-level window onto the nearest screen when its title bar
/// lies on none.
void KeepTitleBarOnScreen(QWidget& window);

/// Whether a window of the program that stays on top (and takes input) is
/// shown: a box or dialog opened now must stay on top too, or it would open
/// hidden under that window.
bool StayOnTopWindowShown();

}  // namespace tabrix
