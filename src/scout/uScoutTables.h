#pragma once
// Tables: rows of cells, each cell a list of sections of its own, with an
// optional caption above or below the grid.

#include "scout/uScoutModel.h"

#include <cstdint>
#include <vector>

namespace tabrix::scout {

/// One row of a table, made with MakeInDocument only: a page holds tens of
/// thousands, and the array of a row of several cells comes from the arena
/// the row lies in.
class TCellList : public TFreeList<TCellObj, TArenaArrays>, public TArenaObject {
 public:
  int32_t RowHeight = 0;
  /// Puts a cell at the index (the end when the index is the count).
  void Insert(int index, std::unique_ptr<TCellObj> cell);
};

class ThtmlTable : public TSectionBase {
 public:
  /// A table with the reader's paragraph alignment and the TABLE attributes.
  ThtmlTable(TSectionList& document, uint8_t alignment, const TAttributeList& attributes);

  /// More columns than this cannot be shown.
  static constexpr int32_t kMaxColumns = 30;

  int32_t PositionCount() const override { return CharCount; }

  // In an order that leaves no gaps: a long page holds thousands of tables.
  TFreeList<TCellList> Rows;
  /// The caption; nullptr for a table without one.
  std::unique_ptr<TCellObj> Caption;
  /// The width of each column from the last layout, and a 0 after the last
  /// column; zeros until the first layout, none before the grid is
  /// normalised. From the document's arena.
  std::unique_ptr<int32_t[], TArenaFree> ColumnWidths;
  int32_t BodyX = 0;
  int32_t AlignOffset = 0;
  int32_t ColumnCount = 0;
  int32_t BodyWidth = 0;
  int32_t TotalWidth = 0;
  int32_t SpecWidth = 0;
  int32_t CaptionHeight = 0;
  int32_t BodyHeight = 0;

  int32_t CaptionMinWidth = 0;
  int32_t PaintX = 0;
  /// The character positions of the last layout (see PositionCount).
  int32_t CharCount = 0;
  TColor BgColor = 0;
  TColor BorderColor = 0;
  /// CELLPADDING plus one, less one without a border: 0 to 50.
  uint8_t Padding = 2;
  /// CELLSPACING plus one: 1 to 40.
  uint8_t Spacing = 3;
  bool Normalized = false;
  bool HasBorder = false;
  bool CaptionOnTop = true;
  uint8_t Alignment = 1;
  bool SpecWidthIsPercent = false;
  bool AllAbsolute = false;
  bool HasBgColor = false;
  bool HasBorderColor = false;

  /// Fills spans with placeholders so that the k-th entry of every row is
  /// column k. Raises EProcessError for more than kMaxColumns columns.
  void Normalize();
  /// The caption's cell, made when the reader first meets a caption.
  TCell& CaptionCell();
  /// The width of column k (0 past the last column).
  int32_t ColumnWidth(int k) const {
    return ColumnWidths && k >= 0 && k < ColumnCount ? ColumnWidths[static_cast<size_t>(k)] : 0;
  }

  /// Where the last layout put the grid cell at (row, column): the width of
  /// the columns and the height of the rows it spans, and how far below the
  /// box's top its content starts. Worked out when asked, as a long page
  /// holds tens of thousands of cells.
  struct TCellBox {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t VOffset = 0;
  };
  TCellBox CellBox(int row, int column) const;

  std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const override;
  void MoveTo(TSectionList& document) override;
  void CopySelection() override;
  int32_t Layout(int32_t y, IndentManager& indents, int32_t& maxWidth, int32_t& curPos) override;
  int32_t Draw(TScoutCanvas& canvas, const QRect& clip, IndentManager& indents, int32_t x, int32_t y) override;
  bool HotSpotAt(int32_t x, std::unique_ptr<TUrlTarget>& link, int32_t y) override;
  int32_t CursorAt(int32_t x, TCell*& cell, int32_t& caretHeight, int32_t& caretY, int32_t& caretX,
                   int32_t y) override;
  int32_t FindText(int32_t from, const QString& text, bool matchCase) override;
  bool PositionToPoint(int32_t pos, int32_t& y, int32_t& x) override;
  void RefreshFonts() override;
  void GetMinMaxWidth(int32_t& minWidth, int32_t& maxWidth) override;
  void MoveBy(int32_t dy, int32_t dpos) override;

  /// The extra width of a cell over its content.
  int32_t CellExtra() const { return 2 * Padding + Spacing - 1; }

 private:
  ThtmlTable(TSectionList& document, const ThtmlTable& source);
  /// The least and the most every column needs, by the table's algorithm,
  /// and the percentages the cells ask of each column.
  void ColumnMinMax(int32_t* minW, int32_t* maxW, int32_t* percents, int64_t& totalMin, int64_t& totalMax);
  /// The column widths for W pixels to share.
  void ComputeColumnWidths(int32_t w);
  /// The grid cell at (x view, y from the grid's top), with its row top and
  /// its box.
  TCellObj* GridCellAt(int32_t x, int32_t y, int32_t& rowTop, TCellBox& box) const;
  /// Zeros for the columns, in the document's arena.
  void NewColumnWidths();
  /// The width of the columns the cell at the column spans.
  int32_t SpannedWidth(const TCellObj& cell, int column) const;
  /// The height of the rows the cell at the row spans, counted no further
  /// than past `enough` (the full height without it).
  int32_t SpannedHeight(const TCellObj& cell, int row, int64_t enough = INT64_MAX) const;
  /// How far below its box's top the cell's content starts in a box of
  /// that height.
  int32_t ContentOffset(const TCellObj& cell, int32_t height) const;
};

}  // namespace tabrix::scout
