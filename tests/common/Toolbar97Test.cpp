// Dockable toolbars: rows and pixel positions in a dock, the one-row dock,
// floating and docking back, the dock's insert and remove events, the grip
// drag, and the placement records read back through a fresh store.
#include "ControlTestSupport.h"
#include "common/uToolbar97.h"
#include "platform/RegStore.h"
#include "platform/Registry.h"
#include "platform/ScreenPlacement.h"
#include "support/InSight.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

using namespace tabrix;
using tabrix::test::SendMouse;
using tabrix::test::InSight;

namespace {

const QString kBase = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Toolbars");

class Toolbar97Test : public tabrix::test::FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    window.resize(800, 600);
    top = MakeDock("d97Top", TDockPosition::dpTop);
    left = MakeDock("d97Left", TDockPosition::dpLeft);
    window.show();
    // A floating toolbar's window is shown once its owner is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  TDock97* MakeDock(const char* name, TDockPosition position) {
    auto* dock = new TDock97(position, &window);
    dock->setObjectName(QString::fromLatin1(name));
    dock->setGeometry(0, position == TDockPosition::dpTop ? 0 : 100, 400, 300);
    return dock;
  }
  // A toolbar with buttons 23 wide, so its length is known.
  TToolbar97* MakeBar(const char* name, int buttons) {
    auto* bar = new TToolbar97(&window);
    bar->setObjectName(QString::fromLatin1(name));
    bar->SetCaption(QString::fromLatin1(name));
    for (int i = 0; i < buttons; ++i) bar->AddControl(new TToolbarButton97);
    bars.append(bar);
    return bar;
  }

  QWidget window;
  TDock97* top = nullptr;
  TDock97* left = nullptr;
  QList<TToolbar97*> bars;
};

TEST_F(Toolbar97Test, RowsStackAndPositionsPushAlongARow) {
  TToolbar97* a = MakeBar("a", 3);
  TToolbar97* b = MakeBar("b", 2);
  TToolbar97* c = MakeBar("c", 1);
  a->DockTo(top, 0, 0);
  b->DockTo(top, 0, 10);  // overlaps a: pushed to a's end
  c->DockTo(top, 2, 50);  // a row of its own below, even numbered 2
  EXPECT_EQ(b->DockPos, a->DockPos + a->width());
  EXPECT_EQ(b->y(), a->y());
  EXPECT_EQ(c->x(), 50);
  EXPECT_EQ(c->y(), a->height());
  EXPECT_EQ(top->RowCount(), 2);
  EXPECT_EQ(top->height(), a->height() + c->height());
  EXPECT_EQ(top->Toolbars(), (QList<TToolbar97*>{a, b, c}));

  // A negative position puts the toolbar at the end of its row.
  TToolbar97* d = MakeBar("d", 1);
  d->DockTo(top, 2, -1);
  EXPECT_EQ(d->DockPos, c->DockPos + c->width());

  // A hidden toolbar takes no room; the dock shrinks when a row empties.
  c->hide();
  d->hide();
  EXPECT_EQ(top->height(), a->height());
}

// A toolbar coming in is never pushed past the dock's end, where the dock's
// parent would hide it: it takes a free stretch of its row inside the dock,
// else a row of its own below the others. One given a free place past the
// end keeps it (held to a place a dock keeps) and is drawn in sight.
TEST_F(Toolbar97Test, ToolbarComingInOntoAFullRowTakesARowOfItsOwn) {
  TToolbar97* wide = MakeBar("wide", 15);
  TToolbar97* second = MakeBar("second", 1);
  wide->DockTo(top, 0, 0);
  second->DockTo(top, 1, 0);
  ASSERT_GT(wide->width() + 80, top->width());

  constexpr int kAfterSecond = -2;  // right behind the one-button toolbar of row 1
  struct Case {
    const char* name;
    int row, pos;
    int wantRow, wantPos;
  };
  const Case cases[] = {
      {"covered at the start of a full row", 0, 0, 2, 0},
      {"end of a full row", 0, -1, 2, 0},
      {"covered, room after the toolbar it meets", 1, 0, 1, kAfterSecond},
      {"free, though past the dock's end", 0, 500, 0, 500},
      {"free, at the far end of the integer", 1, INT_MAX, 1, kFarthestDockPlace},
  };
  for (const Case& c : cases) {
    TToolbar97* bar = MakeBar(c.name, 3);
    bar->DockTo(top, c.row, c.pos);
    EXPECT_EQ(bar->DockRow, c.wantRow) << c.name;
    const int wantPos = c.wantPos == kAfterSecond ? second->x() + second->width() : c.wantPos;
    EXPECT_EQ(bar->DockPos, wantPos) << c.name;
    EXPECT_LE(bar->geometry().right(), top->width()) << c.name;
    EXPECT_TRUE(InSight(bar)) << c.name;
    for (TToolbar97* other : top->Toolbars()) {
      if (other == bar) continue;
      EXPECT_FALSE(other->geometry().intersects(bar->geometry())) << c.name;
    }
    bar->DockTo(left, 0, 0);
  }
}

TEST_F(Toolbar97Test, SideDocksStandToolbarsUpright) {
  TToolbar97* a = MakeBar("a", 3);
  a->DockTo(left, 0, 0);
  EXPECT_TRUE(a->Vertical());
  EXPECT_GT(a->height(), a->width());
  EXPECT_EQ(left->width(), a->width());
  a->DockTo(top, 0, 0);
  EXPECT_FALSE(a->Vertical());
  EXPECT_GT(a->width(), a->height());
}

TEST_F(Toolbar97Test, OneRowDockKeepsEveryToolbarInRowZero) {
  auto* tabs = MakeDock("dockToolbar", TDockPosition::dpBottom);
  tabs->LimitToOneRow = true;
  TToolbar97* a = MakeBar("a", 2);
  TToolbar97* b = MakeBar("b", 2);
  a->DockTo(tabs, 0, 0);
  b->DockTo(tabs, 3, 0);
  EXPECT_EQ(b->DockRow, 0);
  EXPECT_EQ(tabs->RowCount(), 1);
}

TEST_F(Toolbar97Test, InsertAndRemoveEventsFollowDockingAndFloating) {
  TToolbar97* a = MakeBar("a", 2);
  QSignalSpy topEvents(top, &TDock97::InsertRemoveBar);
  QSignalSpy leftEvents(left, &TDock97::InsertRemoveBar);
  a->DockTo(top, 0, 0);
  a->DockTo(top, 0, 40);  // a move within the dock is no insert
  a->DockTo(left, 0, 0);
  a->FloatAt(QPoint(300, 200));
  ASSERT_EQ(topEvents.size(), 2);
  EXPECT_TRUE(topEvents.at(0).at(1).toBool());
  EXPECT_FALSE(topEvents.at(1).at(1).toBool());
  ASSERT_EQ(leftEvents.size(), 2);
  EXPECT_FALSE(leftEvents.at(1).at(1).toBool());
  EXPECT_TRUE(a->Floating());
  EXPECT_EQ(a->DockedTo(), nullptr);
  EXPECT_TRUE(a->window()->isVisible());
  EXPECT_NE(a->window(), &window);

  // Closing the floating window only hides the toolbar; docking it back
  // brings it home, still hidden until shown.
  a->window()->close();
  EXPECT_FALSE(a->Shown());
  a->DockTo(top, 1, 0);
  EXPECT_FALSE(a->Floating());
  EXPECT_EQ(a->parentWidget(), top);
  a->show();
  EXPECT_TRUE(a->isVisible());
  EXPECT_EQ(topEvents.size(), 3);
}

TEST_F(Toolbar97Test, DockRestrictionsAreHonouredByTheGripDrag) {
  TToolbar97* a = MakeBar("a", 2);
  a->DockTo(top, 0, 0);
  a->DockableTo = {TDockPosition::dpTop};
  EXPECT_FALSE(a->MayDockTo(left));
  // Dragged by the grip onto the left dock, which it may not use: it floats.
  const QPoint grip(3, 5);
  SendMouse(a, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
  const QPoint target = a->mapFromGlobal(left->mapToGlobal(QPoint(5, 50)));
  SendMouse(a, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
  SendMouse(a, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(a->Floating());
}

TEST_F(Toolbar97Test, SmallMovesOfTheGripAreNoDrag) {
  TToolbar97* a = MakeBar("a", 2);
  a->DockTo(top, 0, 30);
  SendMouse(a, QEvent::MouseButtonPress, QPoint(3, 5), Qt::LeftButton, Qt::LeftButton);
  SendMouse(a, QEvent::MouseMove, QPoint(6, 7), Qt::NoButton, Qt::LeftButton);
  SendMouse(a, QEvent::MouseButtonRelease, QPoint(6, 7), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(a->DockedTo(), top);
  EXPECT_EQ(a->DockPos, 30);
}

TEST_F(Toolbar97Test, HintsSplitIntoTooltipAndStatus) {
  const struct {
    const char* hint;
    const char* tooltip;
    const char* status;
  } cases[] = {
      {"Save (Ctrl+S)|Saves the current document.", "Save (Ctrl+S)", "Saves the current document."},
      {"Save All", "Save All", "Save All"},
      {"a|b|c", "a", "b|c"},
  };
  for (const auto& c : cases) {
    TToolbarButton97 button;
    button.SetHint(QString::fromUtf8(c.hint));
    EXPECT_EQ(button.toolTip(), QString::fromUtf8(c.tooltip)) << c.hint;
    EXPECT_EQ(button.statusTip(), QString::fromUtf8(c.status)) << c.hint;
  }
  // A hint that looks like markup is shown as the text it is.
  TToolbarButton97 button;
  button.SetHint(QStringLiteral("<b>x</b>|s"));
  EXPECT_FALSE(button.toolTip().contains(QStringLiteral("<b>")));
  EXPECT_TRUE(button.toolTip().contains(QStringLiteral("&lt;b&gt;")));
}

TEST_F(Toolbar97Test, PlacementsComeBackThroughAFreshStore) {
  TToolbar97* a = MakeBar("ToolbarA", 2);
  TToolbar97* b = MakeBar("ToolbarB", 2);
  TToolbar97* c = MakeBar("ToolbarC", 1);
  a->DockTo(top, 1, 40);
  b->DockTo(left, 0, 12);
  c->FloatAt(QPoint(320, 240));
  b->hide();
  SaveToolbarPositions(bars, kBase);
  TRegStore::Instance().Flush();
  TRegStore::ResetInstance(RegistryFile());

  QWidget other;
  other.resize(800, 600);
  auto* top2 = new TDock97(TDockPosition::dpTop, &other);
  top2->setObjectName(QStringLiteral("d97Top"));
  auto* left2 = new TDock97(TDockPosition::dpLeft, &other);
  left2->setObjectName(QStringLiteral("d97Left"));
  QList<TToolbar97*> again;
  for (const char* name : {"ToolbarA", "ToolbarB", "ToolbarC"}) {
    auto* bar = new TToolbar97(&other);
    bar->setObjectName(QString::fromLatin1(name));
    bar->AddControl(new TToolbarButton97);
    again.append(bar);
  }
  other.show();
  LoadToolbarPositions(again, {top2, left2}, kBase);
  EXPECT_EQ(again[0]->DockedTo(), top2);
  EXPECT_EQ(again[0]->DockRow, 1);
  EXPECT_EQ(again[0]->DockPos, 40);
  EXPECT_EQ(again[1]->DockedTo(), left2);
  EXPECT_FALSE(again[1]->Shown());
  EXPECT_TRUE(again[2]->Floating());
  EXPECT_EQ(again[2]->FloatPos(), QPoint(320, 240));

  TRegIniFile ini(kBase);
  EXPECT_EQ(ini.ReadString(QStringLiteral("ToolbarC"), QStringLiteral("DockedTo"), QString()), QStringLiteral("+"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("ToolbarA"), QStringLiteral("Rev"), QString()), QStringLiteral("2"));
}

TEST_F(Toolbar97Test, AFloatingPlaceOffEveryScreenComesBackOnOne) {
  TToolbar97* bar = MakeBar("Lost", 3);
  TToolbar97* kept = MakeBar("Kept", 3);
  bar->FloatAt(QPoint(-20000, 15000));
  kept->FloatAt(QPoint(30, 40));
  SaveToolbarPositions(bars, kBase);
  bar->DockTo(top, 0, 0);
  kept->DockTo(top, 1, 0);
  LoadToolbarPositions(bars, {top, left}, kBase);
  ASSERT_TRUE(bar->Floating());
  const QList<QRect> areas = AvailableScreenAreas();
  ASSERT_FALSE(areas.isEmpty());
  const QRect placed(bar->FloatPos(), bar->sizeHint());
  EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const QRect& a) { return a.contains(placed); }))
      << bar->FloatPos().x() << "," << bar->FloatPos().y();
  EXPECT_EQ(kept->FloatPos(), QPoint(30, 40));
}

TEST_F(Toolbar97Test, RecordsOfAnotherRevisionOrPositionAreNotTaken) {
  TRegIniFile ini(kBase);
  const auto record = [&](const char* name, const char* rev, const char* pos) {
    const QString section = QString::fromLatin1(name);
    ini.WriteString(section, QStringLiteral("Rev"), QString::fromLatin1(rev));
    ini.WriteString(section, QStringLiteral("DockedTo"), QStringLiteral("d97Top"));
    ini.WriteString(section, QStringLiteral("DockRow"), QStringLiteral("0"));
    ini.WriteString(section, QStringLiteral("DockPos"), QString::fromLatin1(pos));
    ini.WriteString(section, QStringLiteral("Visible"), QStringLiteral("0"));
  };
  record("Old", "1", "0");
  record("Anywhere", "2", "-2");
  record("Garbled", "2", "x7");
  TToolbar97* old = MakeBar("Old", 1);
  TToolbar97* first = MakeBar("First", 3);
  TToolbar97* anywhere = MakeBar("Anywhere", 1);
  TToolbar97* garbled = MakeBar("Garbled", 1);
  first->DockTo(top, 0, 0);
  LoadToolbarPositions(bars, {top, left}, kBase);
  EXPECT_EQ(old->DockedTo(), nullptr);
  EXPECT_TRUE(old->Shown());
  // A position that is no number 0 or more leaves the place to the dock:
  // the end of the row, not a negative pixel.
  EXPECT_EQ(anywhere->DockedTo(), top);
  EXPECT_EQ(anywhere->DockPos, first->DockPos + first->width());
  EXPECT_GE(garbled->DockPos, anywhere->DockPos);
}

// A window whose top dock is as wide as the window, as the main window's is.
struct TLaidOutWindow {
  explicit TLaidOutWindow(int width) {
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    top = new TDock97(TDockPosition::dpTop, &window);
    top->setObjectName(QStringLiteral("d97Top"));
    column->addWidget(top);
    column->addStretch();
    window.resize(width, 300);
  }
  TToolbar97* Bar(const char* name, int buttons) {
    auto* bar = new TToolbar97(&window);
    bar->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < buttons; ++i) bar->AddControl(new TToolbarButton97);
    return bar;
  }
  void Resize(int width) {
    window.resize(width, 300);
    QCoreApplication::processEvents();
    window.layout()->activate();
    QCoreApplication::processEvents();
  }
  QWidget window;
  TDock97* top = nullptr;
};

void WriteDockRecord(const QString& name, const QString& row, const QString& pos) {
  TRegIniFile ini(kBase);
  ini.WriteString(name, QStringLiteral("Rev"), QStringLiteral("2"));
  ini.WriteString(name, QStringLiteral("Visible"), QStringLiteral("1"));
  ini.WriteString(name, QStringLiteral("DockedTo"), QStringLiteral("d97Top"));
  ini.WriteString(name, QStringLiteral("DockRow"), row);
  ini.WriteString(name, QStringLiteral("DockPos"), pos);
}

// A record whose place lies past the dock's end (saved in a wider window,
// written by hand, or near the integer's end) brings its toolbar back in
// sight, whether the window was shown before the records were read or
// after; the toolbar that fits keeps its row and place, and the place
// written back is a number a dock keeps.
TEST_F(Toolbar97Test, AStoredPlacePastTheDocksEndComesBackInSightAtEveryWidth) {
  const char* const offsets[] = {"900", "5000", "2147483646", "2147483647", "99999999999999999999"};
  for (const int width : {800, 600, 400}) {
    for (const char* offset : offsets) {
      for (const bool shownFirst : {true, false}) {
        const std::string trace = std::to_string(width) + " wide, at " + offset + (shownFirst ? ", shown first" : "");
        WriteDockRecord(QStringLiteral("Near"), QStringLiteral("0"), QStringLiteral("0"));
        WriteDockRecord(QStringLiteral("Far"), QStringLiteral("0"), QString::fromLatin1(offset));
        TLaidOutWindow shell(width);
        TToolbar97* near = shell.Bar("Near", 4);
        TToolbar97* far = shell.Bar("Far", 3);
        if (shownFirst) shell.window.show();
        LoadToolbarPositions({near, far}, {shell.top}, kBase);
        if (!shownFirst) shell.window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(near->geometry().topLeft(), QPoint(0, 0)) << trace;
        EXPECT_TRUE(InSight(far)) << trace << ": " << far->x() << " in " << shell.top->width();
        EXPECT_FALSE(far->geometry().intersects(near->geometry())) << trace;
        SaveToolbarPositions({near, far}, kBase);
        const QString text = TRegIniFile(kBase).ReadString(QStringLiteral("Far"), QStringLiteral("DockPos"), QString());
        const int stored = text.toInt();
        EXPECT_GE(stored, 0) << trace;
        EXPECT_LE(stored, kFarthestDockPlace) << trace;
      }
    }
  }
}

// A window made smaller than the toolbars' places draws those that no
// longer fit in sight; made wide again, each is back at its own place.
TEST_F(Toolbar97Test, ASmallerWindowKeepsEveryShownToolbarInSightAndAWiderOneGivesBackTheirPlaces) {
  TLaidOutWindow shell(800);
  TToolbar97* first = shell.Bar("First", 4);
  TToolbar97* middle = shell.Bar("Middle", 3);
  TToolbar97* last = shell.Bar("Last", 3);
  TToolbar97* below = shell.Bar("Below", 2);
  shell.window.show();
  first->DockTo(shell.top, 0, 0);
  middle->DockTo(shell.top, 0, 300);
  last->DockTo(shell.top, 0, 600);
  below->DockTo(shell.top, 1, 0);
  const QList<TToolbar97*> bars{first, middle, last, below};
  QList<QRect> wide;
  for (TToolbar97* bar : bars) wide << bar->geometry();
  for (const int width : {500, 250, 120, 800}) {
    shell.Resize(width);
    for (TToolbar97* bar : bars) {
      EXPECT_TRUE(InSight(bar)) << width << " wide: " << bar->objectName().toStdString() << " at " << bar->x();
      for (TToolbar97* other : bars) {
        if (other != bar) EXPECT_FALSE(other->geometry().intersects(bar->geometry())) << width;
      }
    }
    EXPECT_EQ(first->geometry(), wide[0]) << width << ": a toolbar that fits stays";
  }
  for (qsizetype i = 0; i < bars.size(); ++i) EXPECT_EQ(bars[i]->geometry(), wide[i]) << i;
  EXPECT_EQ((QList<int>{middle->DockPos, last->DockPos}), (QList<int>{300, 600}));
}

// A toolbar dragged by its grip along its own dock: dropped past the end of
// a row, or where another covers the place and no room is left before the
// end, it takes a free spot in sight; hidden and shown again, and read back
// from its record, it is still there.
TEST_F(Toolbar97Test, AToolbarDroppedAtARowsEndStaysInSightHiddenShownAndReadBack) {
  const struct {
    const char* name;
    int along;  // where the grip is let go along the dock, from its end when negative
    int row;    // across, in rows of the first toolbar's thickness
  } cases[] = {
      {"just before the dock's end of the first row", -4, 0},
      {"beyond the dock's end, within reach of a drop", 6, 0},
      {"over the first toolbar's end", -1000, 0},
      {"before the dock's end of its own row", -4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TToolbar97* first = MakeBar("First", 14);
    TToolbar97* moved = MakeBar("Moved", 6);
    first->DockTo(top, 0, 0);
    moved->DockTo(top, 1, 0);
    const QPoint grip(3, 5);
    const int along = c.along == -1000 ? first->width() - 20 : top->width() + c.along;
    const QPoint drop = moved->mapFromGlobal(top->mapToGlobal(QPoint(along, c.row * first->height() + 5)));
    SendMouse(moved, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    SendMouse(moved, QEvent::MouseMove, drop, Qt::NoButton, Qt::LeftButton);
    SendMouse(moved, QEvent::MouseButtonRelease, drop, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(moved->DockedTo(), top);
    EXPECT_TRUE(InSight(moved)) << moved->x() << " in " << top->width();
    EXPECT_FALSE(moved->geometry().intersects(first->geometry()));
    EXPECT_LE(moved->DockPos + moved->width(), top->width()) << "the place itself is in sight";

    moved->hide();
    moved->show();
    EXPECT_TRUE(InSight(moved)) << "shown again";
    SaveToolbarPositions(bars, kBase);
    moved->DockTo(left, 0, 0);
    LoadToolbarPositions(bars, {top, left}, kBase);
    EXPECT_EQ(moved->DockedTo(), top);
    EXPECT_TRUE(InSight(moved)) << "read back";
    for (TToolbar97* bar : bars) delete bar;
    bars.clear();
  }
}

// Along a dock row: a hidden toolbar takes no room and moves nothing; a
// shown one keeps its position unless a shown one before it along the row
// truly overlaps it.
TEST(ToolbarRowRule, AShownToolbarMovesOnlyForAShownOneReachingOverIt) {
  constexpr bool kShown = true, kHidden = false;
  const struct {
    const char* name;
    QList<TRowPlace> row;
    QList<int> want;
  } cases[] = {
      {"a long hidden one before a shown one", {{20, 423, kHidden}, {30, 100, kShown}}, {20, 30}},
      {"a hidden one between two shown ones", {{0, 100, kShown}, {90, 500, kHidden}, {150, 10, kShown}}, {0, 90, 150}},
      {"a shown one reaching over the next", {{0, 100, kShown}, {50, 100, kShown}}, {0, 100}},
      {"the one before along the row, though given after", {{30, 100, kShown}, {20, 100, kShown}}, {120, 20}},
      {"ends meeting are no overlap", {{0, 100, kShown}, {100, 50, kShown}}, {0, 100}},
      {"pushed on and on", {{0, 100, kShown}, {50, 100, kShown}, {180, 50, kShown}}, {0, 100, 200}},
      {"one position: the one given first comes first", {{10, 30, kShown}, {10, 40, kShown}}, {10, 40}},
      {"a shown one before the row's start comes to it, a hidden one stays", {{-5, 10, kShown}, {-7, 10, kHidden}}, {0, -7}},
      {"pushed from near the integer's end, held at it", {{INT_MAX - 10, 100, kShown}, {INT_MAX - 5, 50, kShown}},
       {INT_MAX - 10, INT_MAX}},
      {"at the integer's end, one pushed after it held there too", {{INT_MAX, 100, kShown}, {INT_MAX, 10, kShown}},
       {INT_MAX, INT_MAX}},
  };
  for (const auto& c : cases) EXPECT_EQ(ArrangeRow(c.row), c.want) << c.name;
}

}  // namespace
