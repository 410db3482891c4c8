#pragma once
// Bevel drawing shared by the program's own small controls: a frame of a
// given width with one colour on the top and left edges and another on the
// bottom and right, eating into the rectangle it frames.

#include <QColor>
#include <QRect>

class QPainter;

namespace tabrix {

/// Draws width one-pixel rings inside rect, topLeft on the top and left
/// edges and bottomRight on the bottom and right edges, and shrinks rect by
/// width on every side. Nothing is drawn once rect is empty.
void Frame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight, int width);

/// A plain frame of width pixels in one colour inside rect; rect shrinks by it.
void FrameRect(QPainter& painter, QRect& rect, const QColor& colour, int width);

}  // namespace tabrix
