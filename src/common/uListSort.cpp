/*
 * Compares two rows of a list by one column, giving -1, 0 or 1. The two public row comparers each
 * own a table with one text comparer per column, and CompareRows picks from it, fetches both texts
 * and turns the comparison round according to the stored sort order. Dates, sizes and priorities
 * are first read into optional values, so unreadable texts have a fixed place and the order stays
 * consistent for the sort.
 */
#include "common/uListSort.h"

#include <QDateTime>
#include <QLocale>
#include <optional>

#include "common/SortOrderQuery.h"

namespace tabrix {

namespace {

using TComparer = int (*)(const QString&, const QString&);

// QString::compare promises only the sign of its result, not its size; this brings it to -1, 0 or
// 1.
int Sign(int value) { return (value > 0) - (value < 0); }

// Compares two values that may be unreadable: readable ones by their order,
// every unreadable one after them and equal to the others.
template <class T>
int CompareReadable(const std::optional<T>& a, const std::optional<T>& b) {
  if (a && b) return (*a > *b) - (*a < *b);
  // Reached when at least one value is unreadable. With only a unreadable this is 1 - 0 = 1, so a
  // comes after b; with both unreadable it is 1 - 1 = 0.
  return (!a) - (!b);
}

std::optional<QDateTime> ReadDate(const QString& text) {
  const QDateTime value = QLocale::system().toDateTime(text.trimmed(), QLocale::ShortFormat);
  if (value.isValid()) return value;
  return std::nullopt;
}

std::optional<qint64> ReadSize(const QString& text) {
  // The last two characters are taken for the unit and cut off: "1,024KB" becomes "1,024", then
  // "1024". The number alone decides the order.
  QString digits = text.left(text.size() - 2);
  digits.remove(QLatin1Char(','));
  bool ok = false;
  const qint64 value = digits.trimmed().toLongLong(&ok);
  if (ok) return value;
  return std::nullopt;
}

// The numbers only give the rank for the comparison and are not stored.
std::optional<int> ReadPriority(const QString& text) {
  const QString word = text.toLower();
  if (word == QLatin1String("low")) return 0;
  if (word == QLatin1String("normal")) return 1;
  if (word == QLatin1String("high")) return 2;
  return std::nullopt;
}

// Compares the column; the order text that turns the comparison round is
// "Normal" for the task list (its first header click sets "Reverse" and
// sorts ascending) and anything else for the Internet file list.
int CompareRows(const TListRow& row1, const TListRow& row2, int column, const ISortOrderQuery& orders,
                const TComparer (&comparers)[7], bool reversedWhenNormal) {
  // The tables hold seven comparers, for columns 0 to 6. Any other column makes all rows equal
  // instead of reading past the table.
  if (column < 0 || column > 6) return 0;
  const TComparer compare = comparers[column];
  const QString a = row1.ColumnText(column);
  const QString b = row2.ColumnText(column);
  const bool normal = orders.GetSortOrder(column) == QLatin1String("Normal");
  // The arguments are swapped, not the result negated. With "Normal" and reversedWhenNormal false
  // the rows compare as (a, b), with it true as (b, a). In a reversed column the unreadable values
  // therefore come first.
  return normal == reversedWhenNormal ? compare(b, a) : compare(a, b);
}

}  // namespace

// value() gives an empty text for an index outside the list, so a short row is allowed. Column 3
// reads sub-item 2.
QString TListRow::ColumnText(int column) const { return column == 0 ? Caption : SubItems.value(column - 1); }

int CompareItemText(const QString& a, const QString& b) { return Sign(QString::compare(a, b, Qt::CaseSensitive)); }

int CompareItemNames(const QString& a, const QString& b) { return CompareItemText(a, b); }

// Two comparisons are used because a - b could overflow for values far apart.
int CompareItemInts(qint64 a, qint64 b) { return (a > b) - (a < b); }

int CompareItemDates(const QString& a, const QString& b) { return CompareReadable(ReadDate(a), ReadDate(b)); }

int CompareItemSizes(const QString& a, const QString& b) { return CompareReadable(ReadSize(a), ReadSize(b)); }

int ComparePriorityText(const QString& a, const QString& b) {
  return CompareReadable(ReadPriority(a), ReadPriority(b));
}

int CompareInternetFileItems(const TListRow& row1, const TListRow& row2, int column) {
  // The position in the table is the column number: column 1 compares as sizes, column 3 as dates,
  // the others as text. A change of the list's columns must be made here too.
  static const TComparer comparers[7] = {CompareItemText,  CompareItemSizes, CompareItemText, CompareItemDates,
                                         CompareItemNames, CompareItemText,  CompareItemText};
  return CompareRows(row1, row2, column, InternetFilesSortOrder(), comparers, false);
}

int CompareProjectFileItems(const TListRow& row1, const TListRow& row2, int column) {
  // Column 1 holds the priority, and columns 3 and 4 both hold dates.
  static const TComparer comparers[7] = {CompareItemText,  ComparePriorityText, CompareItemText, CompareItemDates,
                                         CompareItemDates, CompareItemText,     CompareItemText};
  return CompareRows(row1, row2, column, WebSiteTaskSortOrder(), comparers, true);
}

}  // namespace tabrix
