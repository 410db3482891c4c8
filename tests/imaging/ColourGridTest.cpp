// The colour grid: its cells, the keys and their wraps, the two marks and
// the mouse.
#include "imaging/bkcolorgrd.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>

namespace tabrix::test {
namespace {

TEST(ColourGrid, CellsInTwoRowsOfEight) {
  TColorGridLogic grid;
  grid.SetGridOrdering(TGridOrdering::go8x2);
  EXPECT_EQ(grid.Columns(), 8);
  EXPECT_EQ(grid.Rows(), 2);
  // Cells are numbered along the rows, so with eight columns index 8 is the first cell of the
  // second row.
  EXPECT_EQ(grid.ColorToIndex(HexToColor(QStringLiteral("808080"))), 8) << "grey starts the bottom row";
  EXPECT_EQ(grid.ColorToIndex(HexToColor(QStringLiteral("FFFFFF"))), 15);
  EXPECT_EQ(grid.ColorToIndex(HexToColor(QStringLiteral("C0C0C0"))), 7);
  // A colour that is not in the grid gives -1, not the nearest cell.
  EXPECT_EQ(grid.ColorToIndex(HexToColor(QStringLiteral("123456"))), -1);
  // At 160 by 40 each cell is 20 by 20, so y 25 falls in row 1 and x 0 in column 0: 1 * 8 + 0 = 8.
  EXPECT_EQ(grid.CellAt(QPoint(0, 25), QSize(160, 40)), 9 - 1);
  EXPECT_EQ(grid.CellAt(QPoint(500, 500), QSize(160, 40)), 15) << "a point outside is held inside";
  EXPECT_EQ(grid.CellAt(QPoint(-3, -3), QSize(160, 40)), 0);
}

struct KeyCase {
  TGridOrdering ordering;
  int from;
  int key;
  int to;
};

// Up from the top row goes to the bottom of the column before, and Down from the bottom row to the
// top of the column after. In four columns, Up from 2 gives 12 + 1 = 13; in eight, Down from 12,
// which is column 4, gives 5. The corners 0 and 15 lead to each other.
TEST(ColourGrid, KeysMoveTheSelectionWithTheirWraps) {
  const KeyCase cases[] = {
      {TGridOrdering::go4x4, 15, Qt::Key_Right, 0},  {TGridOrdering::go4x4, 15, Qt::Key_Space, 0},
      {TGridOrdering::go4x4, 0, Qt::Key_Left, 15},   {TGridOrdering::go4x4, 6, Qt::Key_Home, 0},
      {TGridOrdering::go4x4, 6, Qt::Key_End, 15},    {TGridOrdering::go4x4, 6, Qt::Key_Up, 2},
      {TGridOrdering::go4x4, 2, Qt::Key_Up, 13},     {TGridOrdering::go4x4, 0, Qt::Key_Up, 15},
      {TGridOrdering::go4x4, 6, Qt::Key_Down, 10},   {TGridOrdering::go4x4, 13, Qt::Key_Down, 2},
      {TGridOrdering::go4x4, 15, Qt::Key_Down, 0},   {TGridOrdering::go8x2, 3, Qt::Key_Up, 10},
      {TGridOrdering::go8x2, 12, Qt::Key_Down, 5},   {TGridOrdering::go8x2, 9, Qt::Key_Up, 1},
      {TGridOrdering::go8x2, 0, Qt::Key_Up, 15},     {TGridOrdering::go8x2, 15, Qt::Key_Down, 0},
  };
  for (const KeyCase& c : cases) {
    TColorGridLogic grid;
    grid.SetGridOrdering(c.ordering);
    grid.SetSelection(c.from);
    EXPECT_TRUE(grid.KeyDown(c.key, QChar()));
    EXPECT_EQ(grid.Selection(), c.to) << "from " << c.from << " key " << c.key << " in " << grid.Columns() << " columns";
  }
  TColorGridLogic grid;
  // False tells the caller that the grid has no use for the key.
  EXPECT_FALSE(grid.KeyDown(Qt::Key_X, QLatin1Char('x')));
}

TEST(ColourGrid, MarksTheirTextsAndKeys) {
  TColorGridLogic grid;
  int changes = 0, clicks = 0;
  grid.OnChange = [&changes] { ++changes; };
  grid.OnClick = [&clicks] { ++clicks; };
  grid.SetForegroundIndex(5);
  grid.SetBackgroundIndex(5);
  EXPECT_EQ(grid.MarkTexts(5), QStringList({QStringLiteral("BG"), QStringLiteral("FG")})) << "both drawn over each other";
  // Each mark that moves reports one change, even when both land on the same cell.
  EXPECT_EQ(changes, 2);
  grid.SetBackgroundIndex(6);
  EXPECT_EQ(grid.MarkTexts(5), QStringList({QStringLiteral("FG")}));
  EXPECT_EQ(grid.MarkTexts(6), QStringList({QStringLiteral("BG")}));

  // Disabling a mark keeps its index but hides its text, and later attempts to set it are ignored.
  grid.SetForegroundEnabled(false);
  grid.SetForegroundIndex(9);
  EXPECT_EQ(grid.ForegroundIndex(), 5) << "a disabled mark does not move";
  EXPECT_TRUE(grid.MarkTexts(5).isEmpty());
  // The letter keys put a mark on the selected cell, so the selection has to move to 9 first.
  grid.SetSelection(9);
  grid.KeyDown(Qt::Key_F, QLatin1Char('f'));
  EXPECT_EQ(grid.ForegroundIndex(), 5);
  EXPECT_EQ(clicks, 1) << "the key still clicks";
  // With this set, the key turns the disabled mark back on before moving it. Capital F works like
  // the small one.
  grid.ClickEnablesColor = true;
  grid.KeyDown(Qt::Key_F, QLatin1Char('F'));
  EXPECT_TRUE(grid.ForegroundEnabled());
  EXPECT_EQ(grid.ForegroundIndex(), 9);
  grid.KeyDown(Qt::Key_B, QLatin1Char('b'));
  EXPECT_EQ(grid.BackgroundIndex(), 9);

  // In this example a channel of 80 becomes 00 and one of 00 becomes FF, so the text stands out
  // from its cell.
  EXPECT_EQ(TColorGridLogic::MarkTextColour(HexToColor(QStringLiteral("808000"))), HexToColor(QStringLiteral("0000FF")));
}

TEST(ColourGrid, RightButtonDragMovesTheBackgroundMarkAndClicksOnRelease) {
  TBKColorGrid grid;
  grid.resize(100, 100);
  grid.show();
  int clicks = 0;
  QObject::connect(&grid, &TBKColorGrid::OnClick, [&clicks] { ++clicks; });
  // sendEvent delivers at once, so the grid can be checked right after each call. As in Qt's own
  // move events, the button is NoButton and the held ones are in buttons.
  const auto send = [&grid](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, grid.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&grid, &event);
  };
  send(QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(grid.Logic().BackgroundIndex(), 0);
  send(QEvent::MouseMove, QPoint(60, 10), Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(grid.Logic().BackgroundIndex(), 2);
  // Cells are 25 pixels wide and high here, so (60, 35) is column 2 of row 1: 1 * 4 + 2 = 6.
  send(QEvent::MouseMove, QPoint(60, 35), Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(grid.Logic().BackgroundIndex(), 6);
  EXPECT_EQ(grid.Logic().Selection(), 6);
  EXPECT_EQ(grid.Logic().ForegroundIndex(), 0) << "the foreground mark stays";
  // Dragging moves the mark without a click; the one click comes with the release.
  EXPECT_EQ(clicks, 0);
  send(QEvent::MouseButtonRelease, QPoint(60, 35), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(clicks, 1);
  send(QEvent::MouseMove, QPoint(90, 90), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(grid.Logic().BackgroundIndex(), 6) << "no drag after the release";

  grid.SetGridOrdering(TGridOrdering::go8x2);
  // 163 / 8 and 41 / 2 both round down to 20, which gives 160 by 40.
  grid.resize(163, 41);
  EXPECT_EQ(grid.size(), QSize(160, 40)) << "the size becomes whole cells";
}

}  // namespace
}  // namespace tabrix::test
