// The splitter bar: drags resize the target within its limits.
#include "ControlTestSupport.h"
#include "common/WinSplit.h"

#include <QRubberBand>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tabrix;
using tabrix::test::SendMouse;

namespace {

class SplitterTest : public ::testing::Test {
 protected:
  // The target fills the left 150 pixels of a 400 x 300 parent, with the bar 4 pixels wide right
  // beside it. The alignment has to be set before SetTargetControl, which takes it over from the
  // target. Parent owns both widgets and deletes them.
  void SetUp() override {
    parent.resize(400, 300);
    target = new QWidget(&parent);
    target->setGeometry(0, 0, 150, 300);
    SetControlAlign(target, TAlign::alLeft);
    split = new TWinSplit(&parent);
    split->setGeometry(150, 0, 4, 300);
    split->SetTargetControl(target);
  }
  // Points are in the splitter's own coordinates, so x = 0 is the bar's left edge and a negative x
  // lies over the target.
  void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    SendMouse(split, QEvent::MouseButtonPress, at, button, button, mods);
  }
  void MoveTo(QPoint at) { SendMouse(split, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
  void Release(QPoint at) { SendMouse(split, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
  // Moves the way a mouse does, a pixel at a time.
  void Drag(int dx) {
    Press({0, 10});
    const int step = dx < 0 ? -1 : 1;
    // Stops after dx itself in either direction: -3 gives -1, -2, -3. A dx of 0 sends no move at
    // all.
    for (int x = step; x != dx + step; x += step) MoveTo({x, 10});
    Release({dx, 10});
  }

  QWidget parent;
  QWidget* target = nullptr;
  TWinSplit* split = nullptr;
};

}  // namespace

TEST_F(SplitterTest, TakesTargetAlignmentAndCursor) {
  EXPECT_EQ(split->Align(), TAlign::alLeft);
  EXPECT_TRUE(split->Vertical());
  EXPECT_EQ(split->cursor().shape(), Qt::SplitHCursor);
  QWidget top(&parent);
  SetControlAlign(&top, TAlign::alTop);
  split->SetTargetControl(&top);
  EXPECT_FALSE(split->Vertical());
  EXPECT_EQ(split->cursor().shape(), Qt::SplitVCursor);
}

TEST_F(SplitterTest, ClientAlignedTargetLeavesSplitterWithoutTarget) {
  QWidget client(&parent);
  SetControlAlign(&client, TAlign::alClient);
  split->SetTargetControl(&client);
  // A client-aligned target has no edge to drag, so it is not accepted, and the bar drops the
  // alignment and cursor taken from the earlier target.
  EXPECT_EQ(split->TargetControl(), nullptr);
  EXPECT_EQ(split->Align(), TAlign::alNone);
  EXPECT_FALSE(split->testAttribute(Qt::WA_SetCursor));
}

TEST_F(SplitterTest, PressAndReleaseWithoutMoveKeepsSizeAndFiresEvents) {
  QSignalSpy begin(split, &TWinSplit::OnBeginSplit), end(split, &TWinSplit::OnEndSplit),
      resized(split, &TWinSplit::OnResizedTarget);
  Press({1, 10});
  EXPECT_TRUE(split->Splitting());
  Release({1, 10});
  EXPECT_FALSE(split->Splitting());
  EXPECT_EQ(target->width(), 150);
  EXPECT_EQ(begin.count(), 1);
  EXPECT_EQ(end.count(), 1);
  // The resize signal comes at the end of each split, even when the width stays 150.
  EXPECT_EQ(resized.count(), 1);
  EXPECT_EQ(split->SplitPos(), QPoint(0, 0));
}

TEST_F(SplitterTest, DragResizesTargetAndLineFollows) {
  Press({1, 10});
  MoveTo({41, 10});
  EXPECT_EQ(split->SplitPos(), QPoint(41, 0));
  ASSERT_NE(split->SplitLine(), nullptr);
  EXPECT_FALSE(split->SplitLine()->isHidden());
  // The line stands at the bar's left edge plus the mouse position, 150 + 41 = 191. The pixel at
  // which the bar was pressed is not subtracted, and the width on release follows the same sum.
  EXPECT_EQ(split->SplitLine()->geometry().left(), 191);
  Release({41, 10});
  EXPECT_EQ(target->width(), 191);
  EXPECT_TRUE(split->SplitLine()->isHidden());
}

TEST_F(SplitterTest, MinimumStopsTheLineAndTheSize) {
  split->SetMinTargetSize(50);
  Press({1, 10});
  MoveTo({-90, 10});
  EXPECT_EQ(split->SplitPos().x(), -90);
  // 150 - 400 would fall below the minimum, so the move is ignored and the line stays at -90
  // instead of going to the limit. The release then gives 150 - 90 = 60.
  MoveTo({-400, 10});
  EXPECT_EQ(split->SplitPos().x(), -90);
  Release({-400, 10});
  EXPECT_EQ(target->width(), 60);
  // Moving a pixel at a time does reach the limit itself, because each step down to 50 is
  // accepted.
  Drag(-400);
  EXPECT_EQ(target->width(), 50);
}

TEST_F(SplitterTest, ParentSizeLimitsFinalSizeButNotTheLine) {
  split->ParentSize = true;
  Press({1, 10});
  MoveTo({500, 10});
  EXPECT_EQ(split->SplitPos().x(), 500);
  Release({500, 10});
  // ParentSize keeps 20 pixels of the parent free, and this is applied on release, not while the
  // line moves.
  EXPECT_EQ(target->width(), 400 - 20);
}

TEST_F(SplitterTest, OnlyPlainLeftPressStartsDrag) {
  Press({1, 10}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_FALSE(split->Splitting());
  Press({1, 10}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_FALSE(split->Splitting());
  Press({1, 10}, Qt::RightButton);
  EXPECT_FALSE(split->Splitting());
  // The button and modifiers are those of a plain left press, so it is the event type that is
  // turned down.
  SendMouse(split, QEvent::MouseButtonDblClick, {1, 10}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(split->Splitting());
}

TEST_F(SplitterTest, MinAndMaxClampEachOther) {
  split->SetMinTargetSize(100);
  // A maximum below the minimum is raised to it, here from 60 to 100. A maximum of 0 is exempt
  // from this and stays 0.
  split->SetMaxTargetSize(60);
  EXPECT_EQ(split->MaxTargetSize(), 100u);
  split->SetMaxTargetSize(0);
  EXPECT_EQ(split->MaxTargetSize(), 0u);
  split->SetMaxTargetSize(200);
  // The minimum is cut to the maximum in turn, so both are now 200 and the drag from 150 towards
  // 350 can only end there.
  split->SetMinTargetSize(300);
  EXPECT_EQ(split->MinTargetSize(), 200u);
  Drag(200);
  EXPECT_EQ(target->width(), 200);
}

TEST_F(SplitterTest, RightAlignedTargetGrowsWhenDraggedLeft) {
  target->setGeometry(250, 0, 150, 300);
  SetControlAlign(target, TAlign::alRight);
  split->setGeometry(246, 0, 4, 300);
  // Setting the same target again makes the bar take over its new alignment. The right edge must
  // stay at 399, so the target's left side moves as its width grows by 30.
  split->SetTargetControl(target);
  Drag(-30);
  EXPECT_EQ(target->width(), 180);
  EXPECT_EQ(target->geometry().right(), 399);
}

TEST_F(SplitterTest, TargetGoingAwayEndsDragAndClearsTarget) {
  QSignalSpy end(split, &TWinSplit::OnEndSplit);
  Press({1, 10});
  // Deleting the target in mid-drag must end the drag with its usual signal and leave no pointer
  // to the dead widget.
  delete target;
  EXPECT_FALSE(split->Splitting());
  EXPECT_EQ(end.count(), 1);
  EXPECT_EQ(split->TargetControl(), nullptr);
}

TEST_F(SplitterTest, CheckTargetSizeKeepsTargetInsideParent) {
  split->ParentSize = true;
  target->resize(10, 300);
  split->CheckTargetSize();
  // A width of 10 is raised to 20, and further down 500 is cut to 400 - 20 = 380.
  EXPECT_EQ(target->width(), 20);
  SetControlAlign(target, TAlign::alRight);
  split->SetTargetControl(target);
  target->resize(500, 300);
  split->CheckTargetSize();
  EXPECT_EQ(target->width(), 380);
}
