/*
 * Checks the rules for dragging, dropping, rolling, resizing and laying out dock panels as plain
 * functions on numbers and rectangles, with no window involved. The later tests save a panel's
 * placement to a fresh registry and load it again, including from missing and malformed values.
 * Expected rectangles follow QRect, whose right and bottom edges are inclusive, so a width of 120
 * from x = 112 ends at 231.
 */
#include "common/CDockModel.h"
#include "platform/Registry.h"
#include "support/TestSupport.h"

using namespace tabrix;
using tabrix::test::FreshRegistryTest;

namespace {

using A = TAlign;

TEST(DockModel, DragStartsOnlyBeyondFivePixels) {
  struct Case {
    QPoint now;
    bool drag;
  } cases[] = {{{5, 5}, false}, {{-5, 5}, false}, {{6, 0}, true}, {{0, -6}, true}, {{0, 0}, false}};
  // Each axis is compared on its own and must exceed 5: the move (5, 5) is about 7 pixels long and
  // still starts no drag.
  for (const Case& c : cases) EXPECT_EQ(ExceedsDragThreshold({10, 10}, QPoint(10, 10) + c.now), c.drag) << c.now.x() << "," << c.now.y();
}

TEST(DockModel, DragFrameSnapsToTheFirstDockSiteUnderTheCursor) {
  // The first two sites overlap from x = 50 to 99, so a cursor at 60 is in both and the list order
  // decides. At 140 only the second holds it, and the empty third never matches.
  const QList<QRect> sites{QRect(0, 0, 100, 300), QRect(50, 0, 100, 300), QRect()};
  const QRect start(QPoint(10, 10), QPoint(129, 215));

  TDragTarget t = FindDragTarget(sites, {60, 20}, start, {7, 8});
  EXPECT_TRUE(t.OverDockSite);
  EXPECT_EQ(t.DropTargetIndex, 0);
  // Over a site the frame is the site's own rectangle, and the start rectangle and the offset (7,
  // 8) play no part.
  EXPECT_EQ(t.DragRect, sites[0]);
  EXPECT_EQ(DragFrameThickness(t.OverDockSite), 1);

  t = FindDragTarget(sites, {140, 20}, start, {7, 8});
  EXPECT_EQ(t.DropTargetIndex, 1);

  t = FindDragTarget(sites, {400, 20}, start, {7, -8});
  EXPECT_FALSE(t.OverDockSite);
  EXPECT_EQ(t.DropTargetIndex, -1);
  EXPECT_EQ(t.DragRect, start.translated(7, -8));
  EXPECT_EQ(DragFrameThickness(t.OverDockSite), 3);
}

TEST(DockModel, DockedDragFrameIsTheFloatingWindowAtThePressPoint) {
  const QRect r = DockedDragStartRect({100, 50}, 12, 120, 180);
  EXPECT_EQ(r.topLeft(), QPoint(112, 50));
  // The bottom lies 205 below the top, so the frame is 206 high for a panel height of 180.
  EXPECT_EQ(r.bottomRight(), QPoint(112 + 119, 50 + 205));
}

TEST(DockModel, DropActionFollowsWhereThePanelIsAndWhereItLands) {
  // The first argument tells whether the panel is docked now, the second whether it is dropped on
  // a dock site.
  EXPECT_EQ(ChooseDropAction(false, true), TDropAction::daDockFloating);
  EXPECT_EQ(ChooseDropAction(false, false), TDropAction::daMoveWindow);
  EXPECT_EQ(ChooseDropAction(true, false), TDropAction::daFloatDocked);
  EXPECT_EQ(ChooseDropAction(true, true), TDropAction::daRedock);
}

TEST(DockModel, RollingUpKeepsTheCaptionBar) {
  const TRollResult docked = DockedRollUp(200, 22);
  // The remembered height is 176, two less than the 178 pixels by which the panel shrinks from 200
  // to 22.
  EXPECT_EQ(docked.RolledHeight, 176);
  EXPECT_EQ(docked.NewHeight, 22);
  // Window 207 high, panel 187 above the 20-pixel bottom bar.
  const TRollResult floating = FloatingRollUp(187, 207, 22);
  EXPECT_EQ(floating.RolledHeight, 164);
  // 207 - 164 = 43: the 22-pixel caption, the 20-pixel bottom bar and one pixel more.
  EXPECT_EQ(floating.NewHeight, 43);
  EXPECT_EQ(floating.NewHeight + floating.RolledHeight, 207);  // unrolling gives all of it back
  EXPECT_EQ(RolledHeightWhenFloated(22), 18);
}

TEST(DockModel, GripNeverMakesTheWindowTooSmallAndSparesARolledHeight) {
  const QSize start(137, 207);
  // The new size is the start size plus the mouse movement. A side that would come out too small
  // keeps the value from the second argument, the current size.
  EXPECT_EQ(GripResize(start, start, {10, 20}, false), QSize(147, 227));
  // 207 - 126 = 81 is accepted. The width is the start's 137, not the current 140, because the
  // movement is always counted from the start.
  EXPECT_EQ(GripResize(start, QSize(140, 100), {0, -126}, false), QSize(137, 81));
  EXPECT_EQ(GripResize(start, QSize(140, 100), {0, -127}, false), QSize(137, 100));  // 80 is refused
  // 137 - 86 = 51 is accepted; one pixel further gives 50 and the current width of 60 stays.
  EXPECT_EQ(GripResize(start, QSize(60, 207), {-86, 0}, false), QSize(51, 207));
  EXPECT_EQ(GripResize(start, QSize(60, 207), {-87, 0}, false), QSize(60, 207));  // 50 is refused
  // While rolled up, the 40 pixels of vertical movement are ignored and only the width grows, from
  // 137 to 167.
  EXPECT_EQ(GripResize({137, 43}, {137, 43}, {30, 40}, true), QSize(167, 43));
}

TEST(DockModel, AccordionExpandsOnePanelBetweenTheOthers) {
  struct Case {
    QVector<int> positions;
    int position;
    QVector<A> aligns;
    int expanded;
  } cases[] = {
      {{0, 1, 2, 3}, 1, {A::alTop, A::alClient, A::alBottom, A::alBottom}, 1},
      {{0, 1, 2, 3}, 0, {A::alClient, A::alBottom, A::alBottom, A::alBottom}, 0},
      {{0, 1, 2, 3}, 3, {A::alTop, A::alTop, A::alTop, A::alClient}, 3},
      {{0, 1, 1, 2}, 1, {A::alTop, A::alTop, A::alClient, A::alBottom}, 2},  // the last one bearing it
      {{0, 1, 2}, 5, {A::alClient, A::alTop, A::alBottom}, 0},              // no panel bears it: the first
      {{-1, -1, -1}, -1, {A::alTop, A::alTop, A::alClient}, 2},
      {{4}, 4, {A::alClient}, 0},
      {{}, 4, {}, 0},
  };
  // Each non-empty case has exactly one alClient, at the expanded index. An empty list also
  // reports index 0, so the index alone does not prove that a panel exists.
  for (const Case& c : cases) {
    const TArrangement a = ArrangeAccordion(c.positions, c.position);
    EXPECT_EQ(a.Aligns, c.aligns) << "positions " << c.positions.size() << " at " << c.position;
    EXPECT_EQ(a.ExpandedIndex, c.expanded);
  }
}

TEST(DockModel, DockLayoutStacksTopAndBottomAroundTheClient) {
  // Each item gives alignment, height and visibility. The client's 22 is not used, since it takes
  // whatever the others leave.
  const QVector<TDockItem> items{{A::alTop, 22, true},    {A::alTop, 22, false}, {A::alClient, 22, true},
                                 {A::alBottom, 22, true}, {A::alBottom, 30, true}, {A::alNone, 40, true}};
  const QVector<QRect> r = LayoutDock(QRect(0, 0, 150, 400), items);
  EXPECT_EQ(r[0], QRect(0, 0, 150, 22));
  EXPECT_TRUE(r[1].isNull());  // hidden
  // The visible top panel takes 22 and the bottom ones 22 + 30 = 52, which leaves 326 of the 400
  // for the client. The hidden panel takes no room.
  EXPECT_EQ(r[2], QRect(0, 22, 150, 400 - 22 - 52));
  EXPECT_EQ(r[3], QRect(0, 400 - 52, 150, 22));
  EXPECT_EQ(r[4], QRect(0, 400 - 30, 150, 30));  // the last is lowest
  EXPECT_TRUE(r[5].isNull());
}

TEST(DockModel, SortingByDockPositionKeepsTheOrderOfEqualOnes) {
  QList<QPair<int, char>> items{{2, 'a'}, {1, 'b'}, {2, 'c'}, {-1, 'd'}, {1, 'e'}};
  SortByDockPosition(items, [](const QPair<int, char>& p) { return p.first; });
  QString order;
  for (const auto& p : items) order += QLatin1Char(p.second);
  // Sorted by number this is -1 d, 1 b, 1 e, 2 a, 2 c. An unstable sort could swap b with e or a
  // with c.
  EXPECT_EQ(order, QStringLiteral("dbeac"));
}

class PlacementTest : public FreshRegistryTest {};

TEST_F(PlacementTest, SavesNineTextValuesInTheirOrder) {
  TPanelPlacement p;
  p.Docked = false;
  p.DockedTo = QStringLiteral("dockLeft");  // not written while floating
  p.LastDocked = QStringLiteral("dockRight");
  p.Left = -20;
  p.Top = 40;
  p.Width = 150;
  p.Height = 260;
  p.Rolled = false;
  p.Visible = true;
  p.Save(QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config\\Resource\\Files"), QStringLiteral("tpnlFiles"));

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config\\Resource\\Files\\tpnlFiles"), false));
  const QStringList names{"Docked", "DockedTo", "LastDocked", "Left", "Top", "Width", "Height", "Rolled", "Visible"};
  EXPECT_EQ(reg.GetValueNames(), names);
  for (const QString& n : names) EXPECT_EQ(reg.GetDataType(n), RegDataType::String) << n.toStdString();
  EXPECT_EQ(reg.ReadString("Docked"), "0");
  // The value exists, as the name list above shows, but is empty although p.DockedTo was set.
  EXPECT_EQ(reg.ReadString("DockedTo"), "");
  EXPECT_EQ(reg.ReadString("LastDocked"), "dockRight");
  EXPECT_EQ(reg.ReadString("Left"), "-20");
  EXPECT_EQ(reg.ReadString("Visible"), "1");

  TPanelPlacement back;
  // The path has no leading backslash here, unlike in Save, and must still lead to the same key.
  ASSERT_TRUE(back.Load(QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Resource\\Files"), QStringLiteral("tpnlFiles")));
  EXPECT_FALSE(back.Docked);
  EXPECT_EQ(back.LastDocked, "dockRight");
  EXPECT_EQ(QRect(back.Left, back.Top, back.Width, back.Height), QRect(-20, 40, 150, 260));
  EXPECT_FALSE(back.Rolled);
}

TEST_F(PlacementTest, MissingKeyReadsNothingAndBadValuesGiveDefaults) {
  TPanelPlacement p;
  p.Left = 7;
  EXPECT_FALSE(p.Load(QStringLiteral("\\Software\\Brindle"), QStringLiteral("tpnlX")));
  // A failed Load leaves the fields as they were, so the 7 set above survives.
  EXPECT_EQ(p.Left, 7);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Brindle\\tpnlX"), true));
  reg.WriteString("Left", "abc");
  reg.WriteString("Top", " 12 ");
  reg.WriteInteger("Width", 99);  // a number stored by another writer still reads
  reg.WriteString("Rolled", "0");
  reg.WriteString("Visible", "2");  // any non-zero number is true
  reg.WriteString("Docked", "yes");
  ASSERT_TRUE(p.Load(QStringLiteral("\\Software\\Brindle"), QStringLiteral("tpnlX")));
  // Once the key exists, an unreadable number gives the default 300, not the 7 the field held
  // before. The missing Height gives its default, 180, in the same way.
  EXPECT_EQ(p.Left, 300);
  EXPECT_EQ(p.Top, 12);
  EXPECT_EQ(p.Width, 99);
  EXPECT_EQ(p.Height, 180);
  EXPECT_FALSE(p.Rolled);
  EXPECT_TRUE(p.Visible);
  // "yes" is no number, so this is the default for Docked and not a reading of the word.
  EXPECT_TRUE(p.Docked);
  EXPECT_EQ(p.DockedTo, QString());
}

}  // namespace
