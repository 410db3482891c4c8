/*
 * Checks the comparison functions behind sortable lists: text, sizes, priorities, dates and whole
 * rows compared by column. Single values are compared through a table with exact results of -1, 0
 * or 1, and rows are sorted with the standard algorithms and then inspected. The task comparison
 * also reads a sort order installed from outside, which ScopedTaskOrder puts in place for the
 * length of a block.
 */
#include "common/uListSort.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

#include "common/ServiceFakes.h"

using namespace tabrix;
using tabrix::test::FakeSortOrder;

namespace {

struct Case {
  int (*compare)(const QString&, const QString&);
  const char* a;
  const char* b;
  int expected;
};

// A short-format date text of this machine's locale.
QString ShortDate(int year, int month, int day, int hour) {
  return QLocale::system().toString(QDateTime(QDate(year, month, day), QTime(hour, 0)), QLocale::ShortFormat);
}

TListRow Task(const QString& name, const QString& priority) { return {name, {priority}}; }

// Installs a pointer to its own member, so it must outlive the sort and not be copied. The
// destructor leaves no order installed rather than the one before, so two of these must not
// overlap.
class ScopedTaskOrder {
 public:
  explicit ScopedTaskOrder(const QStringList& orders) {
    fake_.orders = orders;
    InstallWebSiteTaskSortOrder(&fake_);
  }
  ~ScopedTaskOrder() { InstallWebSiteTaskSortOrder(nullptr); }

 private:
  FakeSortOrder fake_;
};

}  // namespace

TEST(ListComparers, Table) {
  // Sizes compare as numbers: as text, 1,024KB would come before 999KB. Plain text compares by
  // character code, which puts B before a.
  const Case cases[] = {
      {CompareItemText, "a", "B", 1},
      {CompareItemText, "B", "a", -1},
      {CompareItemText, "same", "same", 0},
      {CompareItemNames, "index.htm", "Index.htm", 1},
      {CompareItemSizes, "1,024KB", "999KB", 1},
      {CompareItemSizes, "999KB", "1,024KB", -1},
      {CompareItemSizes, "12KB", "12KB", 0},
      {CompareItemSizes, "", "12KB", 1},         // a folder shows no size: after every size
      {CompareItemSizes, "12KB", "<DIR>", -1},
      {CompareItemSizes, "", "<DIR>", 0},
      {ComparePriorityText, "High", "LOW", 1},
      {ComparePriorityText, "low", "normal", -1},
      {ComparePriorityText, "NORMAL", "normal", 0},
      {ComparePriorityText, "urgent", "high", 1},  // an unknown word sorts after the known ones
      {ComparePriorityText, "high", "urgent", -1},
      {ComparePriorityText, "urgent", "later", 0},
      {CompareItemDates, "not a date", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected) << c.a << " vs " << c.b;
}

TEST(ListComparers, DatesCompareByTimeAndNonDatesSortLast) {
  const QString early = ShortDate(2024, 3, 1, 9);
  const QString late = ShortDate(2025, 1, 2, 18);
  EXPECT_EQ(CompareItemDates(early, late), -1);
  EXPECT_EQ(CompareItemDates(late, early), 1);
  EXPECT_EQ(CompareItemDates(late, late), 0);
  EXPECT_EQ(CompareItemDates(QStringLiteral("soon"), early), 1);
  EXPECT_EQ(CompareItemDates(early, QStringLiteral("soon")), -1);
  EXPECT_EQ(CompareItemInts(-3, 2), -1);
}

// The task list turns its comparison round while a column's order text is
// "Normal" (as it is before the first header click).
TEST(ListComparers, TaskListByPriorityInNormalOrderPutsHighFirstAndReverseLowFirst) {
  std::vector<TListRow> rows{Task("a", "High"), Task("b", "low"), Task("c", "Normal"), Task("d", "LOW")};
  // Column 0 is the caption, so column 1 is the priority, the first sub-item.
  const auto byPriority = [](const TListRow& x, const TListRow& y) { return CompareProjectFileItems(x, y, 1) < 0; };
  {
    ScopedTaskOrder order({"Normal", "Normal"});
    std::stable_sort(rows.begin(), rows.end(), byPriority);
    EXPECT_EQ(rows[0].Caption, "a");
    EXPECT_EQ(rows[1].Caption, "c");
    EXPECT_EQ(rows[3].Caption, "d");
  }
  {
    ScopedTaskOrder order({"Normal", "Reverse"});
    // The second order text belongs to column 1. The rows now stand as a, c, b, d; stable sorting
    // keeps the equal lows b and d in that order, giving b, d, c, a.
    std::stable_sort(rows.begin(), rows.end(), byPriority);
    EXPECT_EQ(rows[0].Caption, "b");
    EXPECT_EQ(rows[1].Caption, "d");
    EXPECT_EQ(rows[3].Caption, "a");
  }
}

TEST(ListComparers, UnknownColumnComparesEqual) {
  EXPECT_EQ(CompareInternetFileItems({"a", {}}, {"b", {}}, 7), 0);
  EXPECT_EQ(CompareProjectFileItems({"a", {}}, {"b", {}}, -1), 0);
}

// Sorting a list with unreadable sizes and priorities never raises, and the
// order is consistent: every readable value comes first, ascending.
TEST(ListComparers, MixedListSortsConsistentlyWithoutRaising) {
  std::vector<TListRow> files;
  const QStringList sizes{"1,024KB", "", "<DIR>", "3KB", "KB", "999KB", "x", "12,000KB", "0KB", "-"};
  for (int i = 0; i < 200; ++i) files.push_back({QString::number(i), {sizes[i % sizes.size()]}});
  // The fixed seed gives the same random numbers on each run.
  std::mt19937 random(7);
  std::shuffle(files.begin(), files.end(), random);
  ASSERT_NO_THROW(std::sort(files.begin(), files.end(), [](const TListRow& x, const TListRow& y) {
    return CompareInternetFileItems(x, y, 1) < 0;
  }));
  QStringList seen;
  for (const TListRow& row : files)
    if (seen.isEmpty() || seen.last() != row.SubItems[0]) seen << row.SubItems[0];
  // The unreadable sizes compare equal and std::sort is not stable, so they may end in any
  // mixture; that is why just the first five runs, the readable sizes, are checked by name.
  EXPECT_EQ(seen.mid(0, 5), (QStringList{"0KB", "3KB", "999KB", "1,024KB", "12,000KB"}));
  for (int i = 1; i < int(files.size()); ++i)
    EXPECT_LE(CompareInternetFileItems(files[i - 1], files[i], 1), 0);
}
