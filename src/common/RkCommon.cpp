/*
 * Paints frames as nested one-pixel rings of filled rectangles, moving the caller's rectangle
 * inward after each ring, so that successive calls nest.
 */
#include "common/RkCommon.h"

#include <QPainter>

namespace tabrix {

void Frame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight, int width) {
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.fillRect(QRect(l, t, rect.width(), 1), topLeft);
    painter.fillRect(QRect(l, t, 1, rect.height()), topLeft);
    // Drawn after the top and left edges, so the top-right and bottom-left corner pixels take
    // bottomRight.
    painter.fillRect(QRect(l, b, rect.width(), 1), bottomRight);
    painter.fillRect(QRect(r, t, 1, rect.height()), bottomRight);
    rect.adjust(1, 1, -1, -1);
  }
}

void FrameRect(QPainter& painter, QRect& rect, const QColor& colour, int width) {
  Frame3D(painter, rect, colour, colour, width);
}

}  // namespace tabrix
