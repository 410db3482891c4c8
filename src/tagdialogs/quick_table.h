#pragma once
// The quick table: a grid that drops down at the mouse; moving over it picks
// a size, releasing the mouse over a cell makes an empty table of that size.
// It is a popup that has the mouse to itself while it is open, so a click
// anywhere else, Esc or the caption panel cancels it.

#include "tagdialogs/uTableModels.h"

#include <QDialog>
#include <QWidget>

class QLabel;

namespace tabrix {

/// The grid of the quick table: cells of 20 × 20 pixels between lines 2
/// pixels wide, the chosen block highlighted.
class TQuickGrid : public QWidget {
  Q_OBJECT
 public:
  explicit TQuickGrid(QWidget* parent = nullptr);
  static constexpr int kCell = 20;
  static constexpr int kLine = 2;
  int RowCount() const { return rows_; }
  int ColCount() const { return cols_; }
  void SetSize(int cols, int rows);
  /// The cells from (0, 0) to (col, row) show as chosen.
  void Select(int col, int row);
  /// The cell under a point of the grid, kept inside the grid.
  QPoint CellAt(const QPoint& point) const;
  QSize sizeHint() const override;

 signals:
  void CellMoved(int col, int row);
  void Released();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int rows_ = 4, cols_ = 5;
  int selCol_ = -1, selRow_ = -1;
};

class TfrmQuickTable : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmQuickTable(QWidget* parent = nullptr);
  TQuickTableModel Model;
  /// The area the grid may grow to; the screen the form is on when empty.
  QRect ScreenArea;

  /// Places the top left corner at the screen point and shows the form
  /// modally; mrOk when a size was picked.
  int ShowAt(int x, int y);

  QLabel* Panel2;
  TQuickGrid* grdTable;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void grdTableMouseMove(int col, int row);
  void grdTableMouseUp();
  void FitToGrid();
  QRect Screen() const;
};

}  // namespace tabrix
