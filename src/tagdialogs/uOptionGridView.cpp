#include "tagdialogs/uOptionGridView.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>

namespace tabrix {

TOptionGridView::TOptionGridView(const QStringList& headers, const QList<int>& widths, QWidget* parent)
    : QTableWidget(0, 3, parent) {
  setHorizontalHeaderLabels(headers);
  verticalHeader()->setVisible(false);
  // A column is never narrower than its heading (as the header sizes it,
  // bold for a selected column), and the grid shows every column whole.
  int total = 0;
  for (int i = 0; i < 3; ++i) {
    setColumnWidth(i, std::max(widths.value(i), horizontalHeader()->sectionSizeHint(i)));
    total += columnWidth(i);
  }
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setMinimumWidth(total + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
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
