// A user toolbar's record as the window builds it: what the record lacks
// comes from the default toolbars, never the store's mark of a missing value.

#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "shell/uToolbarRecords.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tabrix;

namespace {

class ToolbarRecords : public test::FreshRegistryTest {};

TEST_F(ToolbarRecords, AValueTheRecordLacksIsTheDefaultToolbarsOwn) {
  TTabrixOptions& options = TabrixOptions();
  // Records holding their buttons alone, as the start-up's reset leaves them.
  options.SetToolbarButtonCount(3, 5);
  options.SetToolbarButtonCount(8, 2);
  ASSERT_EQ(options.GetToolbarCaption(3), rnKeyNotExist) << "the store marks the missing value";

  const TToolbarPlacement insert = StoredToolbarPlacement(options, 3);
  EXPECT_EQ(insert.Caption, "Insert");
  EXPECT_EQ(insert.DockedTo, "dockToolbar");
  EXPECT_EQ(insert.DockRow, "0");
  EXPECT_EQ(insert.DockPos, "0");

  // A toolbar of the user's own has no default toolbar behind it.
  const TToolbarPlacement own = StoredToolbarPlacement(options, 8);
  EXPECT_EQ(own.Caption, "");
  EXPECT_EQ(own.DockedTo, "nil");
  EXPECT_EQ(own.DockPos, "-1");

  // What the record holds wins.
  options.SetToolbarCaption(3, QStringLiteral("Mine"));
  options.SetToolbarDockedTo(3, QStringLiteral("d97Left"));
  options.SetToolbarDockPos(3, QStringLiteral("40"));
  const TToolbarPlacement stored = StoredToolbarPlacement(options, 3);
  EXPECT_EQ(stored.Caption, "Mine");
  EXPECT_EQ(stored.DockedTo, "d97Left");
  EXPECT_EQ(stored.DockPos, "40");
}

// A toolbar is a tab only while it is docked in the tab dock: an index kept
// for one docked elsewhere is passed over, whatever its value.
TEST(TabStrip, TheTabsAreTheToolbarsInTheTabDockByTheirIndexes) {
  const struct {
    const char* name;
    QList<TStoredTab> bars;
    int count;
    QList<int> tabs;
  } cases[] = {
      {"by index", {{2, true}, {0, true}, {1, true}}, 3, {1, 2, 0}},
      {"an index kept for a toolbar docked elsewhere", {{0, true}, {1, false}, {2, true}}, 3, {0, 2}},
      {"no index, or one past the count", {{-1, true}, {3, true}, {1, true}}, 3, {2}},
      {"gaps left by tabs gone", {{7, true}, {4, true}}, 9, {1, 0}},
      {"one index twice: the toolbars' order", {{1, true}, {0, true}, {1, true}}, 2, {1, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RestoredTabOrder(c.bars, c.count), c.tabs);
  }
}

// A tab keeps the index it was read with while the tabs around it come and
// go, so that what another copy stored for the others stands.
TEST(TabStrip, ATabKeepsItsIndexWhileTheOthersComeAndGo) {
  const struct {
    const char* name;
    QList<int> known;
    int knownCount, shown;
    QList<int> indexes;
    int count;
  } cases[] = {
      {"the first tab gone", {1, 2, 3, 4}, 5, 4, {1, 2, 3, 4}, 5},
      {"a tab gone between", {0, 2, 3}, 4, 3, {0, 2, 3}, 4},
      {"a new tab after the last", {0, 1, -1}, 2, 3, {0, 1, 2}, 3},
      {"the last tab gone: the count stays", {0, 1}, 3, 2, {0, 1}, 3},
      {"one index twice", {1, 1, 2}, 3, 3, {1, 2, 3}, 4},
      {"the placeholder alone", {}, 0, 1, {}, 1},
      {"the highest index there is", {std::numeric_limits<int>::max() - 1, -1}, std::numeric_limits<int>::max(), 2,
       {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max() - 1}, std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TSavedTabs saved = SavedTabIndexes(c.known, c.knownCount, c.shown);
    EXPECT_EQ(saved.Indexes, c.indexes);
    EXPECT_EQ(saved.Count, c.count);
  }
}

}  // namespace
