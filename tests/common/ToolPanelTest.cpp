/*
 * Drives dockable tool panels with simulated mouse input inside a host window with a dock site on
 * either side. The fixture builds the window and records the callbacks of panels and docks; the
 * tests then click, drag, float, hide and restore panels and check geometry, parent widgets and
 * dock lists. Placement is stored under a registry key by object name, so a panel needs its name
 * and key before it loads or saves. Docks arrange their panels from a list that has to be
 * refreshed after a panel is attached or its position changes.
 */
#include "common/CDockPanel.h"
#include "common/CToolForm.h"
#include "common/CToolPanel.h"
#include "platform/Registry.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace tabrix;
using tabrix::test::FreshRegistryTest;

namespace {

// The panels of a test share this key; their object names keep the stored values apart.
const QString kKey = QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config\\Resource\\Test");

// A window with two dock sites, as the main window has them.
class ToolPanelTest : public FreshRegistryTest {
 protected:
  // The base class goes first because it sets up the registry that panels read and write. TearDown
  // takes the opposite order.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    BuildHost();
  }
  void BuildHost() {
    host = std::make_unique<QWidget>();
    host->setGeometry(0, 0, 640, 400);
    dockLeft = MakeDock(QStringLiteral("dockLeft"), QRect(0, 0, 150, 400));
    dockRight = MakeDock(QStringLiteral("dockRight"), QRect(490, 0, 150, 400));
    host->show();
  }
  void TearDown() override {
    // Deleting the host also deletes the docks and panels, and a panel with AutoSavePosition
    // writes to the registry as it goes, so this must happen before the base class tears down. The
    // next line runs deletes that were only posted, since no event loop is running to do it.
    host.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreshRegistryTest::TearDown();
  }

  TDockPanel* MakeDock(const QString& name, const QRect& geometry) {
    auto* dock = new TDockPanel(host.get());
    dock->setObjectName(name);
    dock->setGeometry(geometry);
    // The handler is set before Loaded, and the name it records has been set before that too.
    dock->OnVisibleChanged = [this](QObject* sender) { dockVisibility << sender->objectName(); };
    dock->Loaded();
    return dock;
  }

  // Built the way the main window builds its panels.
  TToolPanel* AddPanel(TDockPanel* dock, const QString& name, int position) {
    auto* panel = new TToolPanel(host.get(), dock);
    panel->setObjectName(name);
    panel->DockPosition = position;
    panel->RegistryKey = kKey;
    panel->SetButtonCaption(name);
    // Both docks already exist when the panel looks for them. The lists are refreshed before the
    // panel is shown, because showing it makes its dock arrange and expand it.
    panel->AttachDockPanels();
    dockLeft->UpdatePanelList();
    dockRight->UpdatePanelList();
    panel->SetPanelVisible(true);
    // Hooked up last, so that events holds only what a test causes and nothing from the setup.
    panel->OnBeginDockChange = [this](QObject* s) { events << QStringLiteral("begin ") + s->objectName(); };
    panel->OnDockChange = [this](QObject* s) { events << QStringLiteral("change ") + s->objectName(); };
    return panel;
  }

  // The result holds only for the panel's position at this moment. A test that needs a fixed
  // target works it out before the panel moves.
  static QPoint Global(TToolPanel* p, QPoint local) { return p->CaptionBar->mapToGlobal(local); }
  static void Press(TToolPanel* p, QPoint local = {20, 10}) {
    QTest::mousePress(p->CaptionBar, Qt::LeftButton, {}, local);
  }
  // Takes a screen point and converts it just before sending, so the target stays right even if
  // the caption has moved since the last step.
  static void MoveTo(TToolPanel* p, QPoint global) { QTest::mouseMove(p->CaptionBar, p->CaptionBar->mapFromGlobal(global)); }
  static void ReleaseAt(TToolPanel* p, QPoint global) {
    QTest::mouseRelease(p->CaptionBar, Qt::LeftButton, {}, p->CaptionBar->mapFromGlobal(global));
  }
  // A whole caption drag from the usual press point to a screen point.
  static void Drag(TToolPanel* p, QPoint global) {
    // The first move of 8 pixels leaves the five-pixel range that still counts as a click and so
    // starts the drag. The second move takes the started drag to its target, where the button is
    // released.
    Press(p);
    MoveTo(p, Global(p, {20, 10}) + QPoint(8, 8));
    MoveTo(p, global);
    ReleaseAt(p, global);
  }

  // Owns the docks and panels as their Qt ancestor. The raw dock pointers below are dangling after
  // host.reset until BuildHost sets them again.
  std::unique_ptr<QWidget> host;
  TDockPanel* dockLeft = nullptr;
  TDockPanel* dockRight = nullptr;
  QStringList events;
  QStringList dockVisibility;
};

TEST_F(ToolPanelTest, ADockSiteShowsItsPanelsAsAnAccordion) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  TToolPanel* b = AddPanel(dockLeft, "b", 1);
  TToolPanel* c = AddPanel(dockLeft, "c", 2);
  TToolPanel* d = AddPanel(dockLeft, "d", 3);
  EXPECT_EQ(dockLeft->PanelCount, 4);
  EXPECT_EQ(dockLeft->ActivePosition, 3);  // the last one shown was expanded

  dockLeft->ArrangePanels(1);
  EXPECT_EQ(a->geometry(), QRect(0, 0, 150, 22));
  // The expanded panel gets what the captions leave: one caption of 22 above, two below, so 400 -
  // 22 - 44 = 334 pixels.
  EXPECT_EQ(b->geometry(), QRect(0, 22, 150, 400 - 22 - 44));
  EXPECT_EQ(c->geometry(), QRect(0, 400 - 44, 150, 22));
  EXPECT_EQ(d->geometry(), QRect(0, 400 - 22, 150, 22));
  EXPECT_FALSE(b->Rolled);
  EXPECT_TRUE(a->Rolled && c->Rolled && d->Rolled);
  EXPECT_EQ(b->CaptionBar->geometry(), QRect(0, 0, 150, 22));

  // Out of order positions are sorted; a position nobody bears expands the first.
  c->DockPosition = -5;
  dockLeft->UpdatePanelList();
  EXPECT_EQ(dockLeft->Panels.first(), c);
  dockLeft->ArrangePanels(42);
  EXPECT_EQ(c->Align(), TAlign::alClient);
  EXPECT_EQ(c->y(), 22 * 2);  // a and b stack above it
}

TEST_F(ToolPanelTest, APressThatMovesFivePixelsIsAClickThatExpandsTheDockedPanel) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  TToolPanel* b = AddPanel(dockLeft, "b", 1);
  dockLeft->ArrangePanels(1);
  ASSERT_EQ(a->Align(), TAlign::alTop);

  Press(a);
  // From the press point (20, 10) this is 5 pixels in both directions, the largest move that is
  // still a click.
  MoveTo(a, Global(a, {25, 15}));
  EXPECT_FALSE(a->Dragging);
  EXPECT_TRUE(a->DragFrameGeometry().isNull());
  ReleaseAt(a, Global(a, {25, 15}));
  EXPECT_EQ(a->Align(), TAlign::alClient);
  EXPECT_EQ(b->Align(), TAlign::alBottom);
  EXPECT_EQ(dockLeft->ActivePosition, 0);

  // Six pixels start a drag; dropped on its own dock site nothing happens.
  Press(b);
  MoveTo(b, Global(b, {26, 10}));
  EXPECT_TRUE(b->Dragging);
  // Over a dock the drag frame covers the whole dock and not the size of the panel.
  EXPECT_EQ(b->DragFrameGeometry(), QRect(dockLeft->mapToGlobal(QPoint()), dockLeft->size()));
  ReleaseAt(b, Global(b, {26, 10}));
  EXPECT_FALSE(b->Dragging);
  EXPECT_TRUE(b->DragFrameGeometry().isNull());
  // Dropping a panel on the dock it came from is no dock change, so neither callback runs.
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(a->Align(), TAlign::alClient);  // the click that ended the drag did not expand b
  EXPECT_EQ(b->parentWidget(), dockLeft);
}

TEST_F(ToolPanelTest, DroppingOnTheOtherDockSiteMovesThePanelAndArrangesBoth) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  TToolPanel* b = AddPanel(dockLeft, "b", 1);
  TToolPanel* c = AddPanel(dockRight, "c", 2);
  dockLeft->ArrangePanels(1);

  // The three panels have positions 0, 1 and 2. After the drop the right dock lists b before c
  // because 1 is below 2, so c ends as a caption at the bottom, at 400 - 22 = 378.
  Drag(b, dockRight->mapToGlobal(QPoint(70, 200)));
  EXPECT_EQ(events, QStringList({"begin b", "change b"}));
  EXPECT_EQ(b->parentWidget(), dockRight);
  EXPECT_EQ(b->DockedTo, "dockRight");
  EXPECT_EQ(b->LastDocked, "dockLeft");
  EXPECT_TRUE(b->Docked);
  EXPECT_FALSE(b->WasFloating);
  EXPECT_EQ(dockLeft->Panels, QList<TToolPanel*>({a}));
  EXPECT_EQ(dockRight->Panels, QList<TToolPanel*>({b, c}));
  EXPECT_EQ(a->Align(), TAlign::alClient);   // the old site re-arranged
  EXPECT_EQ(b->Align(), TAlign::alClient);   // expanded in the new one
  EXPECT_EQ(c->geometry(), QRect(0, 400 - 22, 150, 22));
  EXPECT_TRUE(b->isVisibleTo(host.get()));
}

TEST_F(ToolPanelTest, APanelFloatsOutOfTheDocksAndDocksBackIn) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  TToolPanel* b = AddPanel(dockLeft, "b", 1);
  b->FloatWidth = 160;
  b->FloatHeight = 200;

  Press(b);
  // In host coordinates the press point is at x 20, and 150 more gives 170: past dockLeft, which
  // ends at 150, and short of dockRight, which begins at 490.
  const QPoint start = Global(b, {20, 10});
  MoveTo(b, start + QPoint(150, 30));  // over the space between the docks
  const QRect frame = b->DragRect;
  EXPECT_EQ(b->DragFrameGeometry(), frame);
  // The frame is 26 pixels taller than FloatHeight, while the window that appears has exactly the
  // float size of 160 by 200. Only the top left corner is taken over from the frame.
  EXPECT_EQ(frame.size(), QSize(160, 200 + 26));
  ReleaseAt(b, start + QPoint(150, 30));

  ASSERT_NE(b->FloatingForm, nullptr);
  TToolForm* form = b->FloatingForm;
  EXPECT_FALSE(b->Docked);
  EXPECT_EQ(b->parentWidget(), form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->pos(), frame.topLeft());
  EXPECT_EQ(QPoint(b->FloatLeft, b->FloatTop), frame.topLeft());
  EXPECT_EQ(form->size(), QSize(160, 200));
  EXPECT_EQ(b->BevelOuter(), TBevel::bvLowered);
  EXPECT_EQ(dockLeft->Panels, QList<TToolPanel*>({a}));
  EXPECT_EQ(a->Align(), TAlign::alClient);
  EXPECT_EQ(events, QStringList({"begin b", "change b"}));

  // Dropped outside every dock, the window goes where the frame's corner was.
  const QPoint grab = Global(b, {20, 10});
  // The pointer travels (40, 60) from the press point, and the window's corner moves by the same
  // amount. The panel keeps the same window; no new one is made.
  Drag(b, grab + QPoint(40, 60));
  EXPECT_EQ(form->pos(), frame.topLeft() + QPoint(40, 60));
  EXPECT_EQ(b->FloatLeft, form->x());
  EXPECT_EQ(b->FloatingForm, form);

  // Dropped on a dock site it docks there and lets its window go.
  events.clear();
  Drag(b, dockRight->mapToGlobal(QPoint(10, 10)));
  EXPECT_TRUE(b->Docked);
  EXPECT_TRUE(b->WasFloating);
  EXPECT_EQ(b->FloatingForm, nullptr);
  EXPECT_EQ(b->parentWidget(), dockRight);
  EXPECT_EQ(b->BevelOuter(), TBevel::bvNone);
  EXPECT_EQ(events, QStringList({"begin b", "change b"}));
  // The panel has already let go of the window, but the window is removed by a deferred delete.
  // This relies on the object still being there for QPointer to watch; it turns null once the
  // posted deletes are sent.
  QPointer<TToolForm> released(form);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(released.isNull());
}

TEST_F(ToolPanelTest, AFloatingPanelRollsUpAndDownOnAClick) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  a->FloatWidth = 137;
  a->FloatHeight = 207;
  // Called directly, this creates the floating window but does not show it, so the test has to.
  a->DockOrFloat(false);
  ASSERT_NE(a->FloatingForm, nullptr);
  a->FloatingForm->show();
  TToolForm* form = a->FloatingForm;
  ASSERT_EQ(form->height(), 207);

  // A press and release at the same point is a click. On a docked panel it expands the panel; on a
  // floating one it toggles between the caption height of 43 and the full height.
  Press(a);
  ReleaseAt(a, Global(a, {20, 10}));
  EXPECT_TRUE(a->Rolled);
  EXPECT_TRUE(form->RolledUp);
  EXPECT_EQ(form->height(), 43);
  // A rolled-up window can only be made wider, so the grip shows the horizontal cursor and gets
  // the diagonal one back when unrolled.
  EXPECT_EQ(form->pntDrag->cursor().shape(), Qt::SizeHorCursor);

  Press(a);
  ReleaseAt(a, Global(a, {20, 10}));
  EXPECT_FALSE(a->Rolled);
  EXPECT_FALSE(form->RolledUp);
  EXPECT_EQ(form->height(), 207);
  EXPECT_EQ(form->pntDrag->cursor().shape(), Qt::SizeFDiagCursor);
}

TEST_F(ToolPanelTest, FloatingARolledPanelGivesAnUnrolledWindow) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  TToolPanel* b = AddPanel(dockLeft, "b", 1);
  // Expanding b leaves a rolled up in the dock, which is the starting state this test needs.
  dockLeft->ArrangePanels(1);
  ASSERT_TRUE(a->Rolled);
  a->FloatHeight = 180;
  a->DockOrFloat(false);
  EXPECT_FALSE(a->Rolled);
  EXPECT_EQ(a->FloatingForm->height(), 180);
  EXPECT_FALSE(a->FloatingForm->isVisible());  // the caller shows it
  EXPECT_EQ(b->Align(), TAlign::alClient);

  // Docking, rolling and floating again gives the same window each time.
  for (int round = 0; round < 3; ++round) {
    // DockOrFloat(true) docks into the entry of DockSites that this index names. No drag has
    // chosen one here, so it is set by hand.
    a->DropTargetIndex = int(a->DockSites.indexOf(dockLeft));
    ASSERT_GE(a->DropTargetIndex, 0);
    a->DockOrFloat(true);
    // Rolls a up again by expanding b. The low docked height must not find its way into
    // FloatHeight, or the window would come back smaller in the next round.
    dockLeft->ArrangePanels(1);
    ASSERT_TRUE(a->Rolled);
    a->DockOrFloat(false);
    EXPECT_EQ(a->FloatingForm->height(), 180) << "round " << round;
    EXPECT_EQ(a->FloatHeight, 180) << "round " << round;
  }
}

TEST_F(ToolPanelTest, TheGripResizesTheWindowWithinItsLimits) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  a->FloatWidth = 137;
  a->FloatHeight = 207;
  a->DockOrFloat(false);
  TToolForm* form = a->FloatingForm;
  form->show();
  QWidget* grip = form->pntDrag;
  QTest::mousePress(grip, Qt::LeftButton, {}, {5, 5});
  // The grip was pressed at (5, 5), so the pointer has moved by (20, 30): 137 + 20 = 157 wide and
  // 207 + 30 = 237 high.
  QTest::mouseMove(grip, {25, 35});
  EXPECT_EQ(form->size(), QSize(157, 237));
  // Asks for a size far below the limit. Such a move is ignored as a whole and not cut to the
  // smallest size, so the last good size stays.
  QTest::mouseMove(grip, grip->mapFromGlobal(grip->mapToGlobal(QPoint(0, 0)) + QPoint(-500, -500)));
  EXPECT_EQ(form->size(), QSize(157, 237));  // too small: refused
  QTest::mouseRelease(grip, Qt::LeftButton, {}, {5, 5});
  QTest::mouseMove(grip, {40, 40});
  EXPECT_EQ(form->size(), QSize(157, 237));  // no longer resizing
  // Resizing is written back to the panel, so the new size is used the next time it is saved or
  // floated.
  EXPECT_EQ(a->FloatHeight, 237);
  EXPECT_EQ(a->FloatWidth, 157);
}

TEST_F(ToolPanelTest, ADockSiteHidesWhenAllItsPanelsAreHidden) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  TToolPanel* b = AddPanel(dockLeft, "b", 1);
  // There is one entry for two panels because the dock was already visible when b arrived.
  EXPECT_EQ(dockVisibility, QStringList({"dockLeft"}));  // shown with the first panel
  QStringList panelEvents;
  a->OnVisibleChanged = [&](QObject* s) { panelEvents << s->objectName(); };
  // The dock stays while another panel in it is visible, and that panel takes over the free space.
  a->SetPanelVisible(false);
  EXPECT_TRUE(dockLeft->isVisible());
  EXPECT_EQ(b->Align(), TAlign::alClient);
  // The close button hides the panel just as SetPanelVisible does. It was the last visible one, so
  // the dock goes too and reports a second change.
  QTest::mouseClick(b->CloseButton, Qt::LeftButton);
  EXPECT_FALSE(b->PanelVisible());
  EXPECT_TRUE(dockLeft->isHidden());
  EXPECT_EQ(dockVisibility, QStringList({"dockLeft", "dockLeft"}));
  a->SetPanelVisible(true);
  EXPECT_FALSE(dockLeft->isHidden());
  EXPECT_EQ(a->Align(), TAlign::alClient);
  EXPECT_EQ(panelEvents, QStringList({"a", "a"}));

  // A floating panel hides by its window; its own visibility stays.
  a->DockOrFloat(false);
  a->FloatingForm->show();
  // Emptied so that the check below sees only what the floating panel reports, which is nothing,
  // as only its window is hidden.
  panelEvents.clear();
  a->SetPanelVisible(false);
  EXPECT_FALSE(a->FloatingForm->isVisible());
  EXPECT_FALSE(a->isHidden());
  EXPECT_TRUE(panelEvents.isEmpty());
  a->SetPanelVisible(true);
  EXPECT_TRUE(a->FloatingForm->isVisible());
}

TEST_F(ToolPanelTest, CaptionButtonsAndTheRightMouseButtonReachTheOwner) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  TToolPanel* b = AddPanel(dockLeft, "b", 1);
  int paws = 0;
  // Counts the calls to the owner: a click on a docked panel makes exactly one, although both
  // panels of the dock change.
  a->OnPawClick = [&](QObject*) { ++paws; };
  QTest::mouseClick(a->PawButton, Qt::LeftButton);
  EXPECT_EQ(paws, 1);
  EXPECT_TRUE(a->Maximised);
  EXPECT_TRUE(b->Maximised);  // every panel of the dock shows the same glyph

  QPoint at;
  Qt::MouseButton button = Qt::NoButton;
  // The handler gets the position in caption coordinates, so the point clicked below arrives
  // unchanged as (30, 7).
  a->OnButtonMouseUp = [&](QObject*, Qt::MouseButton bt, Qt::KeyboardModifiers, int x, int y) {
    button = bt;
    at = QPoint(x, y);
  };
  QTest::mouseClick(a->CaptionBar, Qt::RightButton, {}, {30, 7});
  EXPECT_EQ(button, Qt::RightButton);
  EXPECT_EQ(at, QPoint(30, 7));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the grab cursor went with the release
}

TEST_F(ToolPanelTest, AutoSavedPlacementIsAutoLoadedByTheNextPanel) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  a->AutoSavePosition = true;
  a->FloatLeft = 55;
  // Only the stored name is changed; the panel itself still sits in dockLeft. If the next panel
  // ends up in dockRight, it can have learned that only from the registry.
  a->DockedTo = QStringLiteral("dockRight");
  // Deleting the panel is what triggers the automatic save.
  delete a;

  auto* again = new TToolPanel(host.get(), dockLeft);
  again->setObjectName(QStringLiteral("a"));
  again->RegistryKey = kKey;
  again->AutoLoadPosition = true;
  // Loaded collects the dock sites and then, with AutoLoadPosition set, reads the placement. Name,
  // key and flag therefore have to be set before this call.
  again->Loaded();
  EXPECT_EQ(again->FloatLeft, 55);
  EXPECT_EQ(again->parentWidget(), dockRight);
  EXPECT_EQ(again->DockSites, QList<TDockPanel*>({dockLeft, dockRight}));
}

TEST_F(ToolPanelTest, ThePawButtonMaximisesAFloatingWindowWithoutTellingTheOwner) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  int paws = 0;
  a->OnPawClick = [&](QObject*) { ++paws; };
  a->DockOrFloat(false);
  a->FloatingForm->show();
  // On a floating panel the button switches the window between maximised and normal. OnPawClick is
  // left to the docked case, so the counter stays at 0.
  QTest::mouseClick(a->PawButton, Qt::LeftButton);
  EXPECT_TRUE(a->Maximised);
  EXPECT_TRUE(a->FloatingForm->windowState() & Qt::WindowMaximized);
  QTest::mouseClick(a->PawButton, Qt::LeftButton);
  EXPECT_FALSE(a->Maximised);
  EXPECT_FALSE(a->FloatingForm->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(paws, 0);
}

TEST_F(ToolPanelTest, PlacementSurvivesARestart) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  TToolPanel* b = AddPanel(dockLeft, "b", 1);
  TToolPanel* c = AddPanel(dockLeft, "c", 2);
  a->FloatWidth = 170;
  a->FloatHeight = 220;
  // The press point at x 20 moves to 220, between the docks at 150 and 490, so the panel floats.
  Drag(a, Global(a, {20, 10}) + QPoint(200, 40));
  ASSERT_FALSE(a->Docked);
  const QPoint floatAt = a->FloatingForm->pos();
  a->ApplyDockState();  // rolled up
  Drag(b, dockRight->mapToGlobal(QPoint(20, 20)));
  ASSERT_EQ(b->parentWidget(), dockRight);
  c->SetPanelVisible(false);
  // Saved once the three panels have reached different states: a floating and rolled up, b in the
  // other dock, c hidden.
  for (TToolPanel* p : {a, b, c}) p->SavePosition();
  // Writes the values to the file. The new store below reads only that file, so anything not
  // flushed would be lost.
  ASSERT_TRUE(TRegStore::Instance().Flush());

  // A new run: a fresh store read from the file, panels made anew in dockLeft.
  host.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The store is replaced only after the old panels are gone, so nothing they write on their way
  // out can reach the new one.
  TRegStore::ResetInstance(RegistryFile());
  BuildHost();
  // Every panel starts in dockLeft, so any other place it ends up in comes from the stored values.
  // The docks are attached before loading because a stored dock name has to be matched to one of
  // them.
  auto load = [&](const QString& name, int position) {
    auto* p = new TToolPanel(host.get(), dockLeft);
    p->setObjectName(name);
    p->DockPosition = position;
    p->RegistryKey = kKey;
    p->AttachDockPanels();
    dockLeft->UpdatePanelList();
    dockRight->UpdatePanelList();
    p->LoadPosition();
    // Applies the visibility just loaded to the window or the dock as well, which shows the
    // floating window of a and hides dockLeft.
    p->SetPanelVisible(p->PanelVisible());
    return p;
  };
  a = load("a", 0);
  b = load("b", 1);
  c = load("c", 2);

  ASSERT_FALSE(a->Docked);
  ASSERT_NE(a->FloatingForm, nullptr);
  EXPECT_EQ(a->FloatingForm->pos(), floatAt);
  EXPECT_EQ(a->FloatingForm->width(), 170);
  EXPECT_TRUE(a->Rolled);
  // The rolled height of 43 comes back together with the full width of 170, so rolling up is
  // stored apart from the float size.
  EXPECT_EQ(a->FloatingForm->height(), 43);
  EXPECT_TRUE(a->FloatingForm->isVisible());
  EXPECT_EQ(a->LastDocked, "dockLeft");

  EXPECT_EQ(b->parentWidget(), dockRight);
  EXPECT_EQ(b->DockedTo, "dockRight");
  EXPECT_TRUE(b->PanelVisible());
  EXPECT_EQ(dockRight->Panels, QList<TToolPanel*>({b}));

  EXPECT_EQ(c->parentWidget(), dockLeft);
  EXPECT_FALSE(c->PanelVisible());
  EXPECT_TRUE(c->isHidden());
  EXPECT_TRUE(dockLeft->isHidden());  // nothing left to show there
}

// A missing key leaves the panel as it is, while a key without values gives the defaults: docked,
// rolled up, visible, FloatLeft 300 and FloatWidth 120.
TEST_F(ToolPanelTest, LoadPositionWithoutAKeyChangesNothingAndWithAnEmptyKeyDocksRolledAndVisible) {
  TToolPanel* a = AddPanel(dockLeft, "a", 0);
  a->RegistryKey = QStringLiteral("\\Software\\Nobody");
  a->Rolled = false;
  a->FloatLeft = 11;
  a->LoadPosition();
  EXPECT_FALSE(a->Rolled);
  EXPECT_EQ(a->FloatLeft, 11);
  // The loading flag has to be down again even when the load ends early for want of a key.
  EXPECT_FALSE(a->LoadingPosition);

  TRegistry reg;
  ASSERT_TRUE(reg.CreateKey(QStringLiteral("\\Software\\Nobody")));
  // Hidden beforehand so that the visible state checked below can only come from the default and
  // not from what the panel had.
  a->SetPanelVisible(false);
  a->LoadPosition();
  EXPECT_TRUE(a->Docked);
  EXPECT_TRUE(a->Rolled);
  EXPECT_TRUE(a->PanelVisible());
  EXPECT_FALSE(a->isHidden());
  EXPECT_EQ(a->FloatLeft, 300);
  EXPECT_EQ(a->FloatWidth, 120);
  EXPECT_EQ(a->parentWidget(), dockLeft);  // no stored dock name: where it was
}

}  // namespace
