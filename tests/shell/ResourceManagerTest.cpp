// The Resource Manager on the real main window with the stand-in panels:
// which panels the start builds, the tab strips and the stacked docks, the
// hide button, the menus, the paw and the ready-made configurations.

#include "ShellTestSupport.h"
#include "common/CDockPanel.h"
#include "common/CToolPanel.h"
#include "common/WinSplit.h"
#include "shell/fScoutIntro.h"
#include "shell/uMainCommands.h"
#include "shell/uResourceManager.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

using P = TResourcePanel;

class ResourceManagerTest : public MainWindowTest {
 protected:
  // The window gets a fixed size because the paw test measures against its width. The docks update
  // their panel lists after the two panels are deleted, so those are no longer there to be
  // counted.
  void SetUp() override {
    MainWindowTest::SetUp();
    main_ = std::make_unique<TfrmMain>(QStringList{});
    main_->resize(1000, 700);
    main_->show();
    QCoreApplication::processEvents();
    rm_ = main_->Resources;
    // A window that did not run its creation steps lays out a first start's
    // panels when shown; each case starts from empty docks instead.
    delete main_->tpnlFiles.data();
    delete main_->tpnlPSheet.data();
    main_->Frame.dockLeft->UpdatePanelList();
    main_->Frame.dockRight->UpdatePanelList();
  }
  // A new window over the same registry.
  void Remake() {
    // The old window must be gone before the next is made. Objects waiting for deleteLater are
    // deleted by the explicit call, as processEvents alone may leave them. From here until it is
    // set again, rm_ points to a destroyed object, and panel pointers taken earlier stay invalid.
    main_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    InstallMainWindowParts(nullptr);
    main_ = std::make_unique<TfrmMain>(QStringList{});
    main_->resize(1000, 700);
    main_->show();
    QCoreApplication::processEvents();
    rm_ = main_->Resources;
    // A window that did not run its creation steps lays out a first start's
    // panels when shown; each case starts from empty docks instead.
    delete main_->tpnlFiles.data();
    delete main_->tpnlPSheet.data();
    main_->Frame.dockLeft->UpdatePanelList();
    main_->Frame.dockRight->UpdatePanelList();
  }
  // The window is destroyed before the base class tears down what it was built on.
  void TearDown() override {
    main_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }
  // Changes the option alone. The strip follows when the test calls RebuildResourceTabs or
  // RefreshResourceTabs.
  void Tabs(bool left, bool on) {
    if (left) TabrixOptions().SetLeftResourceTabVisible(on);
    else TabrixOptions().SetRightResourceTabVisible(on);
  }
  // The captions of a side's tabs, the selected one with "*".
  QStringList TabCaptions(bool left) {
    QStringList captions;
    QTabBar* tabs = left ? main_->Frame.tabDockLeft : main_->Frame.tabDockRight;
    // The captions come from the panels and the star from the tab bar, so the result is right only
    // while both keep the same order. With no current tab the index is -1 and nothing is starred.
    const QList<TToolPanel*> panels = rm_->TabPanels(left);
    for (int i = 0; i < panels.size(); ++i)
      captions << (i == tabs->currentIndex() ? "*" : "") + panels[i]->ButtonCaption();
    return captions;
  }
  // Pending events are handled before returning, so the checks see the panel after its layout has
  // settled.
  TToolPanel* Build(P which) {
    TToolPanel* panel = rm_->BuildPanel(which);
    QCoreApplication::processEvents();
    return panel;
  }
  // Panels not built yet are skipped. PanelVisible is asked rather than isHidden, which is also
  // true of a panel behind another tab. Names come in the order of the TResourcePanel values, and
  // expected lists must follow it.
  QStringList Visible() {
    QStringList names;
    for (int i = 0; i < kResourcePanelCount; ++i)
      if (TToolPanel* p = rm_->Panel(P(i)); p && p->PanelVisible()) names << p->objectName();
    return names;
  }

  std::unique_ptr<TfrmMain> main_;
  // Belongs to the window and is fetched anew whenever main_ is replaced.
  TResourceManager* rm_ = nullptr;
};

// The two flags written for a panel are its side, true for left, and whether it is visible. Files
// (true, true) is built on the left, Tags (false, true) on the right, and Internet (false, false)
// not at all. The loop covers the panels without a stored placement too, and these must stay
// unbuilt.
TEST_F(ResourceManagerTest, StartBuildsOnlyThePanelsStoredVisible) {
  WritePanelPlacement(P::Files, true, true);
  WritePanelPlacement(P::Internet, false, false);
  WritePanelPlacement(P::Tags, false, true);
  rm_->CreateResourcePanels();
  for (int i = 0; i < kResourcePanelCount; ++i) {
    const bool built = P(i) == P::Files || P(i) == P::Tags;
    EXPECT_EQ(rm_->Panel(P(i)) != nullptr, built) << ResourcePanelInfo(P(i)).Name;
  }
  EXPECT_EQ(rm_->Panel(P::Tags)->parentWidget(), main_->Frame.dockRight);
  EXPECT_FALSE(main_->Frame.pnlDockLeft->isHidden());
  auto* page = rm_->Panel(P::Files)->findChild<QLabel*>("lblNotAvailable");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->text(), "Local Files is not available yet.");
}

TEST_F(ResourceManagerTest, HiddenResourceManagerBuildsNothingAndDisablesTheMenu) {
  WritePanelPlacement(P::Files, true, true);
  // Outranks the stored placement: Files is marked visible, yet it is not built.
  TabrixOptions().SetResourceHidden(true);
  rm_->CreateResourcePanels();
  EXPECT_EQ(rm_->Panel(P::Files), nullptr);
  // setChecked does not emit clicked, so the handler is called by hand. It reads the button's
  // state: unchecked disables the panel items, checked enables them.
  main_->spdHideResources->setChecked(false);
  rm_->mnuViewResManClick();
  EXPECT_FALSE(main_->Commands->Item("mnuViewRMLocal")->isEnabled());
  EXPECT_FALSE(main_->Commands->Item("mnuViewRMConfigurations")->isEnabled());
  main_->spdHideResources->setChecked(true);
  rm_->mnuViewResManClick();
  EXPECT_TRUE(main_->Commands->Item("mnuViewRMLocal")->isEnabled());
}

// WebSites is built last and so gets tab zero, which is selected after a rebuild. Choosing tab 1
// swaps which panel is hidden. Closing that one brings tab zero's panel back, and closing the last
// leaves no tabs, so the whole side is hidden.
TEST_F(ResourceManagerTest, ClosingTheSelectedTabShowsTabZeroAndTheLastHidesTheSide) {
  Tabs(true, true);
  TToolPanel* files = Build(P::Files);
  TToolPanel* sites = Build(P::Projects);
  rm_->RebuildResourceTabs(true);
  // Walked from the last child to the first.
  EXPECT_EQ(TabCaptions(true), (QStringList{"*WebSites", "Local Files"}));
  main_->Frame.tabDockLeft->setCurrentIndex(1);
  EXPECT_FALSE(files->isHidden());
  EXPECT_TRUE(sites->isHidden());
  files->CloseButtonClick();
  EXPECT_EQ(TabCaptions(true), QStringList{"*WebSites"});
  EXPECT_FALSE(sites->isHidden());
  sites->CloseButtonClick();
  EXPECT_TRUE(TabCaptions(true).isEmpty());
  EXPECT_TRUE(main_->Frame.pnlDockLeft->isHidden());
}

TEST_F(ResourceManagerTest, APanelMovedAwayTakesOnlyItsOwnTab) {
  Tabs(true, true);
  Tabs(false, false);
  TToolPanel* files = Build(P::Files);
  Build(P::Projects);
  Build(P::Kitbags);
  rm_->RebuildResourceTabs(true);
  ASSERT_EQ(TabCaptions(true), (QStringList{"*Kitbagz", "WebSites", "Local Files"}));
  // Local Files is not the shown tab; it moves to the stacked right side.
  files->DropTargetIndex = int(files->DockSites.indexOf(main_->Frame.dockRight));
  // DropTargetIndex, a position in the panel's own DockSites, has to be set first, as it tells
  // this call where to dock.
  files->DockOrFloat(true);
  QCoreApplication::processEvents();
  // The selected tab stays selected, because the panel that left was not the one shown.
  EXPECT_EQ(TabCaptions(true), (QStringList{"*Kitbagz", "WebSites"}));
  EXPECT_EQ(files->parentWidget(), main_->Frame.dockRight);
  EXPECT_TRUE(main_->Frame.tabDockRight->isHidden());
}

TEST_F(ResourceManagerTest, TabsToStackedShowsEveryVisiblePanel) {
  Tabs(true, true);
  QList<TToolPanel*> panels{Build(P::Files), Build(P::Projects), Build(P::Faves)};
  rm_->RebuildResourceTabs(true);
  // With tabs on, a single panel of the three is unhidden; the other two wait behind their tabs.
  EXPECT_EQ(std::count_if(panels.begin(), panels.end(), [](TToolPanel* p) { return !p->isHidden(); }), 1);
  // Flips the stored option and applies it at once, with no separate rebuild. The second toggle
  // below brings back all three tabs.
  rm_->ToggleResourceTabs(true);
  EXPECT_FALSE(TabrixOptions().LeftResourceTabVisible());
  EXPECT_TRUE(main_->Frame.tabDockLeft->isHidden());
  for (TToolPanel* p : panels) {
    EXPECT_FALSE(p->isHidden()) << p->objectName().toStdString();
    EXPECT_TRUE(p->PanelVisible());
  }
  rm_->ToggleResourceTabs(true);
  EXPECT_TRUE(TabrixOptions().LeftResourceTabVisible());
  EXPECT_EQ(TabCaptions(true).size(), 3);
}

// A side counts as having something to show when it has a tab in tab mode, or a panel in stacked
// mode. Otherwise the toggle must leave it as it was.
TEST_F(ResourceManagerTest, SideToggleNeedsSomethingToShow) {
  struct TCase {
    const char* name;
    bool tabs;
    bool withPanel;
    bool toggles;
  };
  const TCase cases[] = {{"tabs without tabs", true, false, false},
                         {"stacked without panels", false, false, false},
                         {"stacked with a panel", false, true, true},
                         {"tabs with a tab", true, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new window, so a panel built for one row cannot make the next one toggle.
    Remake();
    Tabs(true, c.tabs);
    if (c.withPanel) Build(P::Files);
    // Brings the side into line with the option and the panels before its state is noted;
    // otherwise a change made by this step could be taken for the toggle's.
    rm_->RefreshResourceTabs();
    const bool before = main_->Frame.pnlDockLeft->isHidden();
    rm_->ToggleResourceManager(true);
    // Compares with the state noted before, so the check holds whether the side started hidden or
    // shown.
    EXPECT_EQ(main_->Frame.pnlDockLeft->isHidden() != before, c.toggles);
  }
}

// Widened, the container takes the window's width less one pixel: 999 for the 1000 set at the
// start. The earlier width, 180, must be kept somewhere for the way back. The third click widens
// it again, so that RestoreMaximisedDocks can be seen to undo it without the panel's button.
TEST_F(ResourceManagerTest, PawWidensTheContainerAndASecondClickRestoresIt) {
  TToolPanel* files = Build(P::Files);
  main_->Frame.pnlDockLeft->setFixedWidth(180);
  files->PawButtonClick();
  EXPECT_EQ(main_->Frame.pnlDockLeft->width(), main_->width() - 1);
  EXPECT_TRUE(main_->Frame.dockLeft->Maximised);
  files->PawButtonClick();
  EXPECT_EQ(main_->Frame.pnlDockLeft->width(), 180);
  files->PawButtonClick();
  rm_->RestoreMaximisedDocks();
  EXPECT_EQ(main_->Frame.pnlDockLeft->width(), 180);
  EXPECT_FALSE(main_->Frame.dockLeft->Maximised);
}

// The caption must match exactly, including case. Macros shows the trap: its panel caption has
// image 8, but "Macro Editor", the text of its menu item, has none and gives -1.
TEST_F(ResourceManagerTest, TabImageFollowsTheCaption) {
  const std::pair<const char*, int> cases[] = {
      {"Local Files", 0}, {"WebSites", 9}, {"Macros", 8}, {"Macro Editor", -1}, {"local files", -1}, {"", -1}};
  for (const auto& [caption, image] : cases) EXPECT_EQ(PanelTabImage(caption), image) << caption;
}

TEST_F(ResourceManagerTest, ConfigurationsShowTheirPanelsAndHideTheRest) {
  struct TCase {
    TResourceManager::TConfiguration which;
    QStringList visible;
  };
  const TCase cases[] = {
      {TResourceManager::TConfiguration::FTP, {"tpnlFiles", "tpnlInternet"}},
      {TResourceManager::TConfiguration::WebSites, {"tpnlFiles", "tpnlProjects"}},
      {TResourceManager::TConfiguration::Tags, {"tpnlPSheet", "tpnlTags"}},
      {TResourceManager::TConfiguration::Macros, {"tpnlClipboard", "tpnlMacros"}},
  };
  // Kitbags belongs to none of the four configurations, so the first one applied has to hide a
  // panel that already exists.
  Build(P::Kitbags);
  // The configurations follow one another in the same window, so each must also hide what the last
  // one showed. From FTP to WebSites, for instance, tpnlFiles stays, tpnlInternet goes and
  // tpnlProjects is built.
  for (const TCase& c : cases) {
    rm_->ApplyConfiguration(c.which);
    EXPECT_EQ(Visible(), c.visible);
  }
  rm_->ApplyConfiguration(TResourceManager::TConfiguration::All);
  // All builds the panels that do not exist yet, since Visible() skips those and the count would
  // fall short.
  EXPECT_EQ(Visible().size(), kResourcePanelCount);
}

TEST_F(ResourceManagerTest, MenusBuildAndToggleAndCarryTheirChecks) {
  main_->Commands->Item("mnuViewRMTags")->trigger();
  ASSERT_NE(rm_->Panel(P::Tags), nullptr);
  EXPECT_TRUE(rm_->Panel(P::Tags)->PanelVisible());
  // The check marks are brought up to date when the menu is about to open, so the signal is sent
  // by hand before they are read.
  emit main_->Commands->Menu("mnuViewResMan")->aboutToShow();
  EXPECT_TRUE(main_->Commands->Item("mnuViewRMTags")->isChecked());
  EXPECT_FALSE(main_->Commands->Item("mnuViewRMLocal")->isChecked());
  EXPECT_TRUE(main_->Commands->Item("mnuViewRMRightResourceManagerVisible")->isChecked());
  main_->Commands->Item("mnuViewRMTags")->trigger();
  // The second trigger hides the panel but does not delete it, so the pointer can still be asked.
  EXPECT_FALSE(rm_->Panel(P::Tags)->PanelVisible());
  QMenu* popup = rm_->BuildResourcePopup();
  QStringList names;
  for (QAction* a : popup->actions()) names << a->objectName();
  EXPECT_EQ(names, (QStringList{"popResManTopAlignment", "popRMInternet", "popRMScout", "popRMClipboard",
                                "popRMProjects", "popRMMacros", "popRMTags", "popRMKitbags", "popRMExtChar",
                                "popRMNetscape", "popRMSep", "popRMAppearance", "popRMSep2", "popRMConfig"}));
  EXPECT_EQ(popup->findChild<QAction*>("popRMMacros")->text(), "Macro Editor");
  // findChild searches the submenus as well. Choosing this item gives the same two panels as the
  // FTP configuration.
  popup->findChild<QAction*>("popFTPView")->trigger();
  EXPECT_EQ(Visible(), (QStringList{"tpnlFiles", "tpnlInternet"}));
}

// On a side with tabs, a panel the View menu shows comes to the front,
// whether it is built then or was hidden. Shown from elsewhere (Open
// WebSite), a panel behind another tab comes to the front and stays shown.
TEST_F(ResourceManagerTest, APanelShownByTheViewMenuComesToTheFrontOfItsTabs) {
  Tabs(true, true);
  Build(P::Files);
  Build(P::Kitbags);
  rm_->RebuildResourceTabs(true);
  ASSERT_EQ(TabCaptions(true), (QStringList{"*Kitbagz", "Local Files"}));
  // Puts Local Files in front, so the next step has a different tab to take over from.
  main_->Frame.tabDockLeft->setCurrentIndex(1);

  main_->Commands->Item("mnuViewRMProjects")->trigger();
  TToolPanel* sites = rm_->Panel(P::Projects);
  ASSERT_NE(sites, nullptr);
  EXPECT_EQ(TabCaptions(true), (QStringList{"*WebSites", "Kitbagz", "Local Files"})) << "built";
  EXPECT_FALSE(sites->isHidden());

  main_->Frame.tabDockLeft->setCurrentIndex(2);
  // The item is a toggle on PanelVisible. WebSites is behind Local Files here but still counts as
  // visible, so this hides it instead of bringing it forward.
  main_->Commands->Item("mnuViewRMProjects")->trigger();
  EXPECT_FALSE(sites->PanelVisible());
  main_->Commands->Item("mnuViewRMProjects")->trigger();
  EXPECT_TRUE(sites->PanelVisible());
  // Looks for the star alone, leaving open which position the tab gets when it returns.
  EXPECT_TRUE(TabCaptions(true).contains("*WebSites")) << "hidden and shown again: " << TabCaptions(true).join(", ").toStdString();
  EXPECT_FALSE(sites->isHidden());

  // The plain caption is found because WebSites carries the star at this point; were Local Files
  // selected, its entry would be "*Local Files" and the index -1.
  main_->Frame.tabDockLeft->setCurrentIndex(TabCaptions(true).indexOf("Local Files"));
  ASSERT_TRUE(sites->isHidden());
  // Unlike the menu item, this does not toggle: a panel that is visible behind another tab stays
  // visible and is brought forward.
  EXPECT_EQ(rm_->ShowPanelInFront(P::Projects), sites);
  EXPECT_TRUE(sites->PanelVisible()) << "shown, not toggled away";
  EXPECT_TRUE(TabCaptions(true).contains("*WebSites"));
  EXPECT_FALSE(sites->isHidden());
}

// The real menu, a choice made in it as a user makes it (the item under
// the keyboard, Return): the item runs once, so the panel it names shows.
TEST_F(ResourceManagerTest, AnItemChosenInThePopUpRunsOnce) {
  ASSERT_EQ(rm_->Panel(P::Macros), nullptr);
  // Queued before the menu opens, because PopupResourceMenu does not return until the menu closes;
  // the timer fires while it is open. If no menu came up, the lambda just returns and the
  // assertion after the call reports it.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    menu->setActiveAction(menu->findChild<QAction*>("popRMMacros"));
    QTest::keyClick(menu, Qt::Key_Return);
  });
  rm_->PopupResourceMenu(main_.get(), QPoint(10, 10));
  ASSERT_NE(rm_->Panel(P::Macros), nullptr);
  // If the item ran twice, the second run would hide the panel the first one built: it would
  // exist, but not be visible.
  EXPECT_TRUE(rm_->Panel(P::Macros)->PanelVisible());
}

TEST_F(ResourceManagerTest, HideButtonHidesBothSidesAndShowsThemAgain) {
  Build(P::Files);
  Build(P::Internet);
  // Makes both sides ready, each with a panel to show, before the button is tried; a side with
  // nothing on it could be hidden from the start.
  rm_->RefreshResourceTabs();
  main_->spdHideResources->click();
  EXPECT_TRUE(main_->Frame.pnlDockLeft->isHidden());
  EXPECT_TRUE(main_->Frame.pnlDockRight->isHidden());
  main_->spdHideResources->click();
  EXPECT_FALSE(main_->Frame.pnlDockLeft->isHidden());
  EXPECT_FALSE(main_->Frame.pnlDockRight->isHidden());
}

}  // namespace
