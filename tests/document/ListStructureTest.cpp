// The alignment the list dialogs edit a page's list by: which item each line
// of the dialog is, whatever the user did to the lines.

#include "document/uListStructure.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

QStringList Entries(const char* joined) {
  const QString text = QString::fromUtf8(joined);
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

TEST(AlignEntries, EachLineIsTheItemTheUserMeant) {
  const struct {
    const char* name;
    const char* before;
    const char* after;
    QList<int> map;
  } cases[] = {
      {"untouched", "a|b|c", "a|b|c", {0, 1, 2}},
      {"one edited in its place", "a|b|c", "a|B|c", {0, 1, 2}},
      {"all edited in their places", "a|b", "A|B", {0, 1}},
      {"two swapped", "a|b", "b|a", {1, 0}},
      {"two swapped among others", "a|b|c|d", "a|c|b|d", {0, 2, 1, 3}},
      {"the last moved first", "a|b|c", "c|a|b", {2, 0, 1}},
      {"one added at the end", "a|b", "a|b|n", {0, 1, -1}},
      {"one added at the start", "a|b", "n|a|b", {-1, 0, 1}},
      {"one added in the middle", "a|b", "a|n|b", {0, -1, 1}},
      {"one removed", "a|b|c", "a|c", {0, 2}},
      {"one removed, one edited", "a|b|c", "A|c", {0, 2}},
      {"equal entries kept in order", "x|a|x", "a|x", {1, 2}},
      {"an edit beside an added line", "a|b|c", "a|B|n|c", {0, 1, -1, 2}},
      {"empty to some", "", "a|b", {-1, -1}},
      {"some to empty", "a|b", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AlignEntries(Entries(c.before), Entries(c.after)), c.map);
  }
}

// The walk writes the old entries none of the new ones is where they stood,
// and a moved entry once.
TEST(AlignEntries, TheWalkPutsRemovedEntriesWhereTheyStood) {
  const auto walk = [](const char* was, const char* now) {
    const QStringList before = Entries(was), after = Entries(now);
    QStringList steps;
    WalkAlignedEntries(
        AlignEntries(before, after), before.size(),
        [&](qsizetype j, int i) { steps << after[j] + QLatin1Char('=') + (i < 0 ? QStringLiteral("new") : before[i]); },
        [&](int i) { steps << QStringLiteral("gone ") + before[i]; });
    return steps;
  };
  EXPECT_EQ(walk("a|b|c|d", "a|d|n"), QStringList({"a=a", "gone b", "gone c", "d=d", "n=new"}));
  EXPECT_EQ(walk("a|b|c", "c|a"), QStringList({"c=c", "a=a", "gone b"}));
  EXPECT_EQ(walk("a|b", "b|a"), QStringList({"b=b", "a=a"}));
}

// Lists of 20,000 lines: an added, an edited, a moved line, the list
// reversed and a list of repeated lines rewritten each align line for line.
// (How long they take is measured by bench/listdialogs.)
TEST(AlignEntries, LongListsAlignEveryLine) {
  QStringList before;
  for (int i = 0; i < 20000; ++i) before << QStringLiteral("item %1").arg(i);
  QStringList added = before, edited = before, moved = before, reversed = before, repeated, repeatedEdited;
  added.insert(10000, QStringLiteral("new"));
  edited[123] = QStringLiteral("changed");
  moved.move(0, 19999);
  std::reverse(reversed.begin(), reversed.end());
  for (int i = 0; i < 20000; ++i) repeated << QStringLiteral("line %1").arg(i % 7);
  for (int i = 0; i < 20000; ++i) repeatedEdited << QStringLiteral("line %1").arg((i * 3) % 7);
  const QList<int> a = AlignEntries(before, added);
  EXPECT_EQ(a[10000], -1);
  EXPECT_EQ(a[10001], 10000);
  const QList<int> e = AlignEntries(before, edited);
  EXPECT_EQ(e[123], 123);
  const QList<int> m = AlignEntries(before, moved);
  EXPECT_EQ(m[19999], 0);
  EXPECT_EQ(m[0], 1);
  const QList<int> r = AlignEntries(before, reversed);
  EXPECT_EQ(r[0], 19999);
  EXPECT_EQ(r[19999], 0);
  const QList<int> p = AlignEntries(repeated, repeatedEdited);
  EXPECT_EQ(std::count(p.begin(), p.end(), -1), 0);
}

}  // namespace
