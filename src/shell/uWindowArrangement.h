#pragma once
// Where the Window menu's arrangements put the document windows, worked out
// without widgets from the size of the area they share.

#include <QList>
#include <QRect>
#include <QSize>

namespace tabrix {

/// Horizontal tiling: the windows one above the other, each the area's full
/// width; the last one takes what the division leaves over.
QList<QRect> HorizontalTileRects(QSize area, int count);
/// Minimised windows in rows along the area's bottom edge, left to right,
/// a new row above when one is full.
QList<QRect> IconRects(QSize area, QSize icon, int count);

}  // namespace tabrix
