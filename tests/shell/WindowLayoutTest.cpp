// The main window's place and size and its docks' widths, stored at the end
// of a run and read back at the next start.

#include "ShellTestSupport.h"
#include "common/CDockPanel.h"
#include "common/CToolPanel.h"
#include "shell/uResourceManager.h"
#include "shell/uWindowLayout.h"
#include "platform/Registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Stores and reloads the main window's bounds, its maximised state and the widths of its docks,
// and checks the registry and the live window against each other. Window() builds a bare window
// without the start-up steps, so those tests set StartupComplete or CreateComplete themselves
// where needed; tests that use Create() and RunDeferredStartup() go through the whole start.
// WriteMain() and ReadMain() work on the same registry section as the placement code. Many steps
// are followed by event processing, because window states and layouts settle through events.
class WindowLayoutTest : public MainWindowTest {
 public:
  void TearDown() override {
    main_.reset();
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }
  TfrmMain& Window() {
    // On a second call the new window is built before the assignment destroys the old one, and
    // references from the earlier call end there.
    main_ = std::make_unique<TfrmMain>(QStringList{});
    main_->resize(1000, 700);
    return *main_;
  }
  void WriteMain(std::initializer_list<std::pair<const char*, int>> values) {
    TTabrixReg& reg = TabrixReg();
    reg.OpenSection(rkConfigMain, true);
    // Values not listed are left as they are, so a test can store an incomplete placement.
    for (const auto& [name, value] : values) reg.WriteInteger(name, value);
    reg.CloseSection();
  }
  int ReadMain(const char* name) {
    TTabrixReg& reg = TabrixReg();
    reg.OpenSection(rkConfigMain, false);
    // -99 stands for a value that is not stored; the tests store no such number.
    const int value = ReadRegInteger(reg, name, -99);
    reg.CloseSection();
    return value;
  }
  std::unique_ptr<TfrmMain> main_;
};

TEST_F(WindowLayoutTest, PlacementReadsAsFarAsItIsStored) {
  struct TCase {
    const char* name;
    std::function<void(WindowLayoutTest&)> seed;
    bool maximised;
    QRect bounds;
  };
  // With nothing stored the window starts maximised. Without a height the position is still used,
  // while the size stays at the 1000 by 700 that Window() gave it.
  const TCase cases[] = {
      {"nothing stored", [](WindowLayoutTest&) {}, true, {}},
      {"stored maximised", [](WindowLayoutTest& t) { t.WriteMain({{"Maximized", 1}, {"Left", 5}}); }, true, {}},
      {"no height", [](WindowLayoutTest& t) { t.WriteMain({{"Maximized", 0}, {"Left", 40}, {"Top", 30}}); }, false,
       QRect(40, 30, 1000, 700)},
      {"whole",
       [](WindowLayoutTest& t) {
         t.WriteMain({{"Maximized", 0}, {"Left", 10}, {"Top", 20}, {"Height", 400}, {"Width", 600}});
       },
       false, QRect(10, 20, 600, 400)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty section; values left by the one before would otherwise fill
    // the gaps that the case is about.
    TRegistry().DeleteKey("Software\\Brindle\\Tabrix5\\Config\\Main");
    c.seed(*this);
    TfrmMain& main = Window();
    LoadWindowPlacement(main);
    EXPECT_EQ(main.windowState().testFlag(Qt::WindowMaximized), c.maximised);
    if (!c.maximised) {
      EXPECT_EQ(main.pos(), c.bounds.topLeft());
      EXPECT_EQ(main.size(), c.bounds.size());
    }
  }
}

TEST_F(WindowLayoutTest, AWindowStoredOffEveryScreenStartsOnTheNearestOne) {
  SeedEarlierRun();
  WriteMain({{"Maximized", 0}, {"Left", -30000}, {"Top", -30000}, {"Height", 300}, {"Width", 400}});
  auto main = Create();
  RunDeferredStartup(*main);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The frame is compared, not the client area, so that the title bar is on the screen too. The
  // stored size of 400 by 300 is kept.
  EXPECT_EQ(main->frameGeometry().topLeft(), area.topLeft());
  EXPECT_EQ(main->size(), QSize(400, 300));
}

TEST_F(WindowLayoutTest, SavingWhileMaximisedKeepsTheLastNormalBounds) {
  TfrmMain& main = Window();
  SaveWindowPlacement(main);
  EXPECT_EQ(ReadMain("Maximized"), -99);  // nothing before the start has finished
  // Saving is let through from here on.
  main.StartupComplete = true;
  main.move(30, 40);
  main.show();
  QCoreApplication::processEvents();
  SaveWindowPlacement(main);
  EXPECT_EQ(ReadMain("Maximized"), 0);
  EXPECT_EQ(ReadMain("Width"), 1000);
  main.showMaximized();
  QCoreApplication::processEvents();
  SaveWindowPlacement(main);
  EXPECT_EQ(ReadMain("Maximized"), 1);
  // While maximised the window is as large as the screen allows, yet the stored size is still the
  // normal 1000 by 700, ready for a later restore.
  EXPECT_EQ(ReadMain("Width"), 1000);
  EXPECT_EQ(ReadMain("Height"), 700);
  // With the flag down again, saving the placement stores nothing more for this window.
  main.StartupComplete = false;
}

// The window is made anew on the screen when the preview's view first needs
// its surface, and the window manager then drops the maximised state: it is
// put back, and stored at the end. Later, a window the user restores stays
// restored.
TEST_F(WindowLayoutTest, AMaximisedWindowMadeAnewOnTheScreenStaysMaximised) {
  TfrmMain& main = Window();
  main.StartupComplete = true;
  main.showMaximized();
  QCoreApplication::processEvents();
  // Qt sends this event when a widget's native window is replaced; sending it by hand spares the
  // test a real preview.
  QEvent made(QEvent::WinIdChange);
  QCoreApplication::sendEvent(&main, &made);
  main.setWindowState(Qt::WindowNoState);  // as the window manager tells it
  // The state may be put back after the call has returned, so the test waits for it, for up to 2
  // seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return main.isMaximized(); }, 2000));
  SaveWindowPlacement(main);
  EXPECT_EQ(ReadMain("Maximized"), 1);

  main.showNormal();
  // Gives a late attempt to maximise the window again time to show itself before the check.
  QTest::qWait(100);
  EXPECT_FALSE(main.isMaximized());
  main.StartupComplete = false;
}

TEST_F(WindowLayoutTest, DockWidthsDefaultToAFifthAndComeBackAsSaved) {
  {
    TfrmMain& main = Window();
    main.show();
    QCoreApplication::processEvents();
    ConfigureResourceDocks(main);
    // The default is a whole-number division, so any remainder is dropped from the width.
    EXPECT_EQ(main.Frame.pnlDockLeft->width(), main.centralWidget()->width() / 5);
    EXPECT_EQ(main.Frame.pnlDockRight->width(), main.centralWidget()->width() / 5);
    // Shown without its creation steps, the window lays out a first start's
    // two panels on the left.
    ASSERT_NE(main.tpnlFiles, nullptr);
    ASSERT_NE(main.tpnlPSheet, nullptr);
    // The argument is what comes back below as CurrentPanel on the left.
    main.Frame.dockLeft->ArrangePanels(4);
    main.Frame.pnlDockLeft->setFixedWidth(240);
    main.Frame.pnlDockRight->setFixedWidth(150);
    SaveResourcePanelLayout(main);
  }
  // Replaces the first window, so the widths checked next can come only from what was saved.
  TfrmMain& again = Window();
  again.show();
  QCoreApplication::processEvents();
  ConfigureResourceDocks(again);
  EXPECT_EQ(again.Frame.pnlDockLeft->width(), 240);
  EXPECT_EQ(again.Frame.pnlDockRight->width(), 150);
  TTabrixReg& reg = TabrixReg();
  reg.OpenSection(rkConfigResource + QStringLiteral("\\Left"), false);
  // The left dock holds the files and style sheet panels, hence 2; the right one is empty, with a
  // count of 0 and no current panel.
  EXPECT_EQ(ReadRegInteger(reg, "PanelCount", -1), 2);
  EXPECT_EQ(ReadRegInteger(reg, "CurrentPanel", -1), 4);
  reg.CloseSection();
  reg.OpenSection(rkConfigResource + QStringLiteral("\\Right"), false);
  EXPECT_EQ(ReadRegInteger(reg, "PanelCount", -1), 0);
  EXPECT_EQ(ReadRegInteger(reg, "CurrentPanel", -1), -1);
  reg.CloseSection();
}

TEST_F(WindowLayoutTest, ResizeKeepsAMaximisedDockAtTheWindowsWidth) {
  TfrmMain& main = Window();
  main.CreateComplete = true;
  main.show();
  QCoreApplication::processEvents();
  ASSERT_NE(main.tpnlFiles, nullptr);
  main.tpnlFiles->PawButtonClick();
  main.resize(main.width() + 200, 700);
  QCoreApplication::processEvents();
  // A dock spread over the window is one pixel narrower than it, before and after the resize.
  EXPECT_EQ(main.Frame.pnlDockLeft->width(), main.width() - 1);
}

TEST_F(WindowLayoutTest, ThePawButtonSpreadsTheDockOverTheWindowWithoutWideningIt) {
  SeedEarlierRun();
  auto main = Create();
  main->resize(900, 600);
  RunDeferredStartup(*main);
  const struct {
    const char* name;
    TResourcePanel panel;
    QWidget* container;
  } sides[] = {{"left", TResourcePanel::Files, main->Frame.pnlDockLeft},
               {"right", TResourcePanel::Tags, main->Frame.pnlDockRight}};
  for (const auto& side : sides) {
    SCOPED_TRACE(side.name);
    TToolPanel* panel = main->Resources->Panel(side.panel);
    // The start-up may not have created this panel; the menu's handler then does, and the panel is
    // asked for again.
    if (!panel) {
      main->Resources->ViewPanelClick(side.panel);
      panel = main->Resources->Panel(side.panel);
    }
    ASSERT_TRUE(panel);
    QTest::qWait(20);
    ASSERT_TRUE(side.container->isVisible());
    const QSize window = main->size();
    // Kept for the end of the loop, where the second click has to give exactly this width back.
    const int normal = side.container->width();
    QTest::mouseClick(panel->PawButton, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(main->width(), window.width()) << "the window keeps its size";
    EXPECT_EQ(side.container->width(), main->width() - 1);
    QWidget* body = side.container->parentWidget();
    const QPoint middle = main->Frame.pnlCentre->geometry().center();
    // The topmost widget at the middle of the documents must be the dock or something inside it,
    // which proves that the dock covers them.
    EXPECT_TRUE(side.container->isAncestorOf(body->childAt(middle)) || body->childAt(middle) == side.container)
        << "the dock lies over the documents";

    main->resize(window.width() + 100, window.height());
    QTest::qWait(50);
    EXPECT_EQ(main->width(), window.width() + 100);
    EXPECT_EQ(side.container->width(), main->width() - 1) << "a resize keeps the dock at the window's width";
    // The window gets its first size back before the second click, so that the restored width can
    // be compared with the one noted earlier.
    main->resize(window);
    QTest::qWait(50);

    QTest::mouseClick(panel->PawButton, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(main->width(), window.width());
    EXPECT_EQ(side.container->width(), normal) << "the second click gives the dock its width back";
    EXPECT_FALSE(side.container->geometry().intersects(main->Frame.pnlCentre->geometry()))
        << "the documents are beside the dock again";
  }
}

}  // namespace
