/*
 * Divides an area into full-width strips or icon-sized cells for document windows by integer
 * arithmetic alone; a count of zero or less gives an empty list.
 */
#include "shell/uWindowArrangement.h"

#include <algorithm>

namespace tabrix {

QList<QRect> HorizontalTileRects(QSize area, int count) {
  QList<QRect> rects;
  if (count <= 0) return rects;
  const int height = area.height() / count;
  for (int i = 0; i < count; ++i) {
    const int top = i * height;
    // A height of 100 for three windows gives 33, 33 and 34.
    const int bottom = i == count - 1 ? area.height() : top + height;
    rects.append(QRect(0, top, area.width(), bottom - top));
  }
  return rects;
}

QList<QRect> IconRects(QSize area, QSize icon, int count) {
  QList<QRect> rects;
  if (count <= 0 || icon.width() <= 0 || icon.height() <= 0) return rects;
  // An area narrower than one icon still gets one per row, which also keeps the divisor above
  // zero.
  const int perRow = std::max(1, area.width() / icon.width());
  for (int i = 0; i < count; ++i) {
    const int row = i / perRow;
    const int column = i % perRow;
    rects.append(QRect(QPoint(column * icon.width(), area.height() - (row + 1) * icon.height()), icon));
  }
  return rects;
}

}  // namespace tabrix
