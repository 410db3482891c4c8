#pragma once
// The option grid as a table: a header row, editable cells, and the rows
// of a TOptionGrid; an edited cell goes through the grid's typing rule and
// the view reports it.

#include "tagdialogs/uFormFieldModels.h"

#include <QTableWidget>
#include <functional>

namespace tabrix {

class TOptionGridView : public QTableWidget {
  Q_OBJECT
 public:
  TOptionGridView(const QStringList& headers, const QList<int>& widths, QWidget* parent = nullptr);

  /// Shows the grid's rows.
  void ShowGrid(const TOptionGrid& grid);
  /// Called after a cell was edited (row from 0, column from 0, typed text).
  std::function<void(int, int, const QString&)> OnCellEdited;

 private:
  bool showing_ = false;
};

}  // namespace tabrix
