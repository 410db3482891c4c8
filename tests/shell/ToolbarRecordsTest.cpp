// A user toolbar's record as the window builds it: what the record lacks
// comes from the default toolbars, never the store's mark of a missing value.

#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "shell/uToolbarRecords.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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

}  // namespace
