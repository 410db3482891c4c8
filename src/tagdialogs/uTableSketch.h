#pragma once
// The tables wizard's drawings, made without widgets: each layout as a small
// table of panels, and the diagram of cell spacing and padding.

#include <QImage>
#include <QSize>
#include <vector>

namespace tabrix {

/// One cell of a layout's drawing on a grid of columns and rows.
struct TSketchCell {
  int col = 0, row = 0, cols = 1, rows = 1;
};

/// The cells of a layout (a TTableLayout), as its generator writes them.
struct TTableSketch {
  int cols = 1, rows = 1;
  std::vector<TSketchCell> cells;
};
TTableSketch TableSketchOf(int layout);

/// A layout drawn as its table: the table's frame, its cells spacing pixels
/// apart, and in each cell its data padding pixels in from the cell's edge.
/// Spacing and padding below 0 count as 0; too much of either leaves the
/// data or the cells out rather than drawing over one another.
QImage TableLayoutPicture(int layout, QSize size, int spacing, int padding);

/// The small drawing beside a layout's option.
QImage TableLayoutThumbnail(int layout);

/// The diagram beside the spacing and padding boxes: the chosen layout drawn
/// large, with the spacing and padding the boxes hold (up to what the
/// drawing can show).
QImage TableCellDiagram(int layout, int spacing, int padding);

/// The colours the drawings use, for whoever reads them back.
namespace sketch {
inline constexpr QRgb kFrame = 0xFF8A97AB;   ///< the table around its cells
inline constexpr QRgb kEdge = 0xFF3C3C3C;    ///< a cell's own edge
inline constexpr QRgb kPadding = 0xFFFFFFFF; ///< room inside a cell around its data
inline constexpr QRgb kData = 0xFFC9DCF5;    ///< the data of a cell
}  // namespace sketch

}  // namespace tabrix
