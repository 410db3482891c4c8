// The drop-down undo and redo lists over a document's history.

#include "tagdialogs/uUndoListModel.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// A history kept as two counts only. Index 0 is the oldest step and the highest index the newest,
// and the descriptions carry the index, so a test can see which step was asked for.
class TFakeSteps final : public IUndoSteps {
 public:
  TFakeSteps(int undo, int redo) : undo_(undo), redo_(redo) {}
  int UndoCount() const override { return undo_; }
  int RedoCount() const override { return redo_; }
  QString UndoDescription(int i) const override { return QStringLiteral("undo %1").arg(i); }
  QString RedoDescription(int i) const override { return QStringLiteral("redo %1").arg(i); }
  void UndoTo(int index) override {
    if (index < 0 || index >= undo_) return;
    // Undoes the step at index and those above it. With 25 steps and index 22, three move to redo
    // and 22 stay; undo_ must be read here before it is overwritten.
    redo_ += undo_ - index;
    undo_ = index;
  }
  void RedoTo(int index) override {
    if (index < 0 || index >= redo_) return;
    undo_ += redo_ - index;
    redo_ = index;
  }

 private:
  int undo_, redo_;
};

TEST(UndoList, ShowsTheNewestStepsAndUndoesDownToTheChosenOne) {
  TFakeSteps steps(25, 0);
  const QStringList entries = UndoListEntries(&steps, true, 10);
  ASSERT_EQ(entries.size(), 10);
  EXPECT_EQ(entries.first(), QStringLiteral("undo 24"));
  EXPECT_EQ(entries.last(), QStringLiteral("undo 15"));
  // The list starts at the newest step, so entry 2 is step 25 - 1 - 2 = 22.
  ChooseUndoListEntry(&steps, true, 2);  // the third entry
  EXPECT_EQ(steps.UndoCount(), 22);
  EXPECT_EQ(steps.RedoCount(), 3);
  // The redo list now holds those three; its first entry redoes one.
  EXPECT_EQ(UndoListEntries(&steps, false, 10), QStringList({"redo 2", "redo 1", "redo 0"}));
  // Entry 0 is "redo 2", so one step moves back: 22 + 1 = 23.
  ChooseUndoListEntry(&steps, false, 0);
  EXPECT_EQ(steps.UndoCount(), 23);
}

TEST(UndoList, EmptyListsChangeNothing) {
  TFakeSteps steps(4, 0);
  EXPECT_TRUE(UndoListEntries(&steps, false, 10).isEmpty());
  ChooseUndoListEntry(&steps, false, -1);
  ChooseUndoListEntry(&steps, true, -1);
  EXPECT_EQ(steps.UndoCount(), 4);
  // The limit of 10 is only an upper bound.
  EXPECT_EQ(UndoListEntries(&steps, true, 10).size(), 4);
  // No document open.
  EXPECT_TRUE(UndoListEntries(nullptr, true, 10).isEmpty());
  // Has nothing to compare; it passes by returning without a crash.
  ChooseUndoListEntry(nullptr, true, 0);
}

}  // namespace
