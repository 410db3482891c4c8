#include "tagdialogs/uOptionGridView.h"

#include <QHeaderView>
#include <algorithm>

namespace tabrix {

TOptionGridView::TOptionGridView(const QStringList& headers, const QList<int>& widths, QWidget* parent)
    : QTableWidget(0, 3, parent) {
  setHorizontalHeaderLabels(headers);
  verticalHeader()->setVisible(false);
  // A column is never narrower than its heading.
  for (int i = 0; i < widths.size() && i < 3; ++i)
    setColumnWidth(i, std::max(widths[i], horizontalHeader()->fontMetrics().horizontalAdvance(headers.value(i)) + 16));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (showing_ || !OnCellEdited) return;
    OnCellEdited(item->row(), item->column(), item->text());
  });
}

void TOptionGridView::ShowGrid(const TOptionGrid& grid) {
  showing_ = true;
  setRowCount(grid.RowCount());
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int column = 0; column < 3; ++column) {
      QTableWidgetItem* cell = item(row, column);
      if (!cell) setItem(row, column, cell = new QTableWidgetItem);
      cell->setText(grid.Cell(row, column));
    }
  showing_ = false;
}

}  // namespace tabrix
