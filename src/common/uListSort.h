#pragma once
// The comparers with which the Internet Files list and the WebSites task
// list sort their rows when a column heading is clicked. Every comparer is a
// total order: a value it cannot read (a size that is no number, a text that
// is no date or no priority) sorts after every value it can, all such values
// count as equal, and nothing raises.

#include <QString>
#include <QStringList>

namespace tabrix {

/// One row of a list view: its caption (column 0) and its sub-item texts
/// (column i is sub-item i - 1).
struct TListRow {
  QString Caption;
  QStringList SubItems;
  /// The text of the column; empty for a column the row does not have.
  QString ColumnText(int column) const;
};

/// -1, 0 or 1 in exact character order (case-sensitive: capitals first).
int CompareItemText(const QString& a, const QString& b);
/// The same as CompareItemText.
int CompareItemNames(const QString& a, const QString& b);
/// -1, 0 or 1 for a below, equal to or above b.
int CompareItemInts(qint64 a, qint64 b);
/// Both read as date and time in the system's short format.
int CompareItemDates(const QString& a, const QString& b);
/// Sizes shown as a number with thousands separators and two unit
/// characters ("1,024KB"), compared by number.
int CompareItemSizes(const QString& a, const QString& b);
/// "low" before "normal" before "high", in any case.
int ComparePriorityText(const QString& a, const QString& b);

/// The sort callback of the Internet Files list; the column's order comes
/// from the remote-files object ("Normal" ascending, else descending).
int CompareInternetFileItems(const TListRow& row1, const TListRow& row2, int column);
/// The sort callback of the WebSites task list; the order comes from the web site.
int CompareProjectFileItems(const TListRow& row1, const TListRow& row2, int column);

}  // namespace tabrix
