// The Resource Manager's panels of the started program as they are laid
// out: the trees' first split where nothing is stored, and two panels that
// share a side's tabs, each whole when in front, whichever came first.

#include "program/StartedProgram.h"
#include "common/CDockPanel.h"
#include "common/CToolPanel.h"
#include "panels/fKitbagzPanel.h"
#include "panels/fLocalFilesPanel.h"
#include "panels/fMacrosPanel.h"
#include "panels/fWebSitesPanel.h"
#include "panels/uMacroPanelsInstall.h"
#include "platform/PTShellList.h"
#include "platform/PTShellTree.h"
#include "shell/fScoutIntro.h"
#include "shell/uResourceManager.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

using P = TResourcePanel;

// A first start: nothing of the panels is stored.
class FirstStartPanelsTest : public StartedProgramTest {};

TEST_F(FirstStartPanelsTest, BothTreesTakeAThirdOfTheirPanel) {
  QTest::qWait(50);
  TLocalFilesPanel* files = TLocalFilesPanel::Instance();
  ASSERT_NE(files, nullptr) << "a first start shows Local Files";
  // Brought to the front: by its tab, or by its caption where the side
  // stacks it rolled up.
  main_->Resources->ShowPanelInFront(P::Files);
  if (!files->ptTree->isVisible()) main_->tpnlFiles->CaptionClick();
  QTest::qWait(50);
  ASSERT_TRUE(files->ptTree->isVisible());
  const int filesHeight = main_->tpnlFiles->height();
  ASSERT_GT(filesHeight, 300) << "the panel has its room in the dock";
  EXPECT_NEAR(files->ptTree->height(), filesHeight / 3, 4) << "panel " << filesHeight;

  Trigger("mnuViewRMProjects");
  QTest::qWait(50);
  TWebSitesPanel* sites = TWebSitesPanel::Instance();
  ASSERT_NE(sites, nullptr);
  ASSERT_TRUE(sites->tvProjects->isVisible());
  const int sitesHeight = main_->tpnlProjects->height();
  ASSERT_GT(sitesHeight, 300) << "the panel has its room in the dock";
  EXPECT_NEAR(sites->tvProjects->height(), sitesHeight / 3, 4) << "panel " << sitesHeight;
}

// Macros and Kitbagz on the right, hidden, and that side in tabs: what the
// welcome wizard's "I'm Hardcore" leaves. The parameter: Kitbagz is shown
// first.
class PanelsSharingASideTest : public StartedProgramTest, public ::testing::WithParamInterface<bool> {
 protected:
  void BeforeStart() override {
    TabrixOptions().SetRightResourceTabVisible(true);
    WritePanelPlacement(P::Macros, false, false);
    WritePanelPlacement(P::Kitbags, false, false);
  }
  // The View > Resource Manager item of the panel, as the menu runs it.
  void View(P which) {
    Trigger(ResourcePanelInfo(which).MenuName);
    QTest::qWait(50);
  }
  // A click on the panel's tab.
  void Front(P which) {
    QTabBar* tabs = main_->Frame.tabDockRight;
    int tab = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabToolTip(i) == QLatin1String(ResourcePanelInfo(which).Caption)) tab = i;
    ASSERT_GE(tab, 0) << ResourcePanelInfo(which).Caption << " has no tab";
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
    QTest::qWait(50);
    ASSERT_EQ(tabs->currentIndex(), tab);
  }
  // Every part listed is shown inside the panel, with a size.
  static void ExpectWhole(TToolPanel* panel, const QList<QWidget*>& parts) {
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    for (QWidget* part : parts) {
      ASSERT_NE(part, nullptr);
      SCOPED_TRACE(part->objectName().toStdString());
      EXPECT_TRUE(part->isVisible());
      const QRect place(part->mapTo(panel, QPoint(0, 0)), part->size());
      EXPECT_FALSE(place.isEmpty()) << "no size";
      EXPECT_TRUE(panel->rect().contains(place)) << "outside the panel";
    }
  }
  void ExpectMacrosWhole() {
    SCOPED_TRACE("Macros");
    Front(P::Macros);
    TMacrosPanel* body = MacrosPanelBody();
    ASSERT_NE(body, nullptr);
    ExpectWhole(main_->tpnlMacros, {body->treeMacro, body->pnlMacroButtons, body->btnMacroAddFolder, body->btnMacroEdit,
                                    body->pnlMacroShortCut, body->chkMacroAlt, body->editMacros, body->btnMacroschange});
    EXPECT_GT(body->treeMacro->height(), 100);
  }
  void ExpectKitbagzWhole() {
    SCOPED_TRACE("Kitbagz");
    Front(P::Kitbags);
    TKitbagzPanel* body = TKitbagzPanel::Instance();
    ASSERT_NE(body, nullptr);
    ExpectWhole(main_->tpnlKitbags, {body->spdCreateKitbag, body->spdKitbagzView, body->ptKitbags});
    EXPECT_GT(body->ptKitbags->height(), 100);
  }
};

TEST_P(PanelsSharingASideTest, BothAreWholeInFrontWhicheverCameFirst) {
  const bool kitbagzFirst = GetParam();
  const P first = kitbagzFirst ? P::Kitbags : P::Macros;
  const P second = kitbagzFirst ? P::Macros : P::Kitbags;
  View(first);
  View(second);
  ExpectMacrosWhole();
  ExpectKitbagzWhole();
  ExpectMacrosWhole();
  // Hidden by the View menu and shown again, the other way round.
  View(first);
  View(second);
  EXPECT_EQ(main_->Frame.tabDockRight->count(), 0);
  View(second);
  View(first);
  ExpectKitbagzWhole();
  ExpectMacrosWhole();
}

INSTANTIATE_TEST_SUITE_P(Orders, PanelsSharingASideTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "KitbagzFirst" : "MacrosFirst"; });

}  // namespace
