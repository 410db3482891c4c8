#include "tagdialogs/uTableSketch.h"

#include "tagdialogs/uTableModels.h"

#include <QPainter>
#include <algorithm>

namespace tabrix {

TTableSketch TableSketchOf(int layout) {
  TTableSketch sketch;
  switch (layout) {
    case tlToolBar:
      // A narrow heading over the buttons, a wide one over the page, the
      // buttons down the left margin beside the page.
      sketch = {5, 6, {{0, 0, 1, 1}, {1, 0, 4, 1}, {1, 1, 4, 5}}};
      for (int row = 1; row < 6; ++row) sketch.cells.push_back({0, row, 1, 1});
      break;
    case tlCalendar:
      // The year, the four quarters, the twelve months, then the days.
      sketch = {12, 6, {{0, 0, 12, 1}}};
      for (int quarter = 0; quarter < 4; ++quarter) sketch.cells.push_back({quarter * 3, 1, 3, 1});
      for (int row = 2; row < 6; ++row)
        for (int month = 0; month < 12; ++month) sketch.cells.push_back({month, row, 1, 1});
      break;
    case tlPresentation:
      // A title over its caption, the picture beside both.
      sketch = {10, 5, {{0, 0, 3, 1}, {0, 1, 3, 4}, {3, 0, 7, 5}}};
      break;
    case tlHeaderFooter:
      sketch = {1, 7, {{0, 0, 1, 1}, {0, 1, 1, 5}, {0, 6, 1, 1}}};
      break;
    case tlMargin:
      // The margin, the main text and what is left of the width.
      sketch = {8, 1, {{0, 0, 2, 1}, {2, 0, 5, 1}, {7, 0, 1, 1}}};
      break;
    default:
      sketch = {3, 3, {}};
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) sketch.cells.push_back({col, row, 1, 1});
      break;
  }
  return sketch;
}

QImage TableLayoutPicture(int layout, QSize size, int spacing, int padding) {
  QImage picture(size, QImage::Format_ARGB32);
  picture.fill(QColor::fromRgba(sketch::kEdge));
  if (size.width() < 3 || size.height() < 3) return picture;
  QPainter paint(&picture);
  // The table: a dark line around its frame.
  const QRect table = QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1);
  paint.fillRect(table, QColor::fromRgba(sketch::kFrame));
  const TTableSketch sketch = TableSketchOf(layout);
  // Grid lines share out what the spacing leaves: each cell starts a spacing
  // after the line before it and ends at the next line.
  const int across = std::max(0, spacing), inside = std::max(0, padding);
  const auto line = [&](int at, int count, int length) { return at * (length - across) / count; };
  for (const TSketchCell& cell : sketch.cells) {
    const int left = table.left() + line(cell.col, sketch.cols, table.width()) + across;
    const int right = table.left() + line(cell.col + cell.cols, sketch.cols, table.width());
    const int top = table.top() + line(cell.row, sketch.rows, table.height()) + across;
    const int bottom = table.top() + line(cell.row + cell.rows, sketch.rows, table.height());
    const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (box.width() < 3 || box.height() < 3) continue;
    paint.fillRect(box, QColor::fromRgba(sketch::kEdge));
    const QRect room = box.adjusted(1, 1, -1, -1);
    paint.fillRect(room, QColor::fromRgba(sketch::kPadding));
    const QRect data = room.adjusted(inside, inside, -inside, -inside);
    if (data.width() > 0 && data.height() > 0) paint.fillRect(data, QColor::fromRgba(sketch::kData));
  }
  return picture;
}

QImage TableLayoutThumbnail(int layout) { return TableLayoutPicture(layout, QSize(72, 54), 2, 1); }

QImage TableCellDiagram(int layout, int spacing, int padding) {
  // Beyond these the cells of the busier layouts would no longer show.
  constexpr int kMostSpacing = 8, kMostPadding = 8;
  return TableLayoutPicture(layout, QSize(160, 120), std::clamp(spacing, 0, kMostSpacing),
                            std::clamp(padding, 0, kMostPadding));
}

}  // namespace tabrix
