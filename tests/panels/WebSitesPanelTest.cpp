// The WebSites panel in the running main window: built from the View menu's
// path it makes the model, shows the site's tree and files once a site
// opens, refuses page changes without a site, keeps a folder's name when a
// label edit typed with real keys holds a forbidden character, sorts the
// task list both ways on two header clicks, and stores its layout.
#include "common/CToolPanel.h"
#include "common/uRegistry.h"
#include "panels/fWebSitesPanel.h"
#include "panels/uWebSitesPanelParts.h"
#include "platform/PTShellList.h"
#include "shell/ShellTestSupport.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/uResourceManager.h"
#include "website/WebSiteTestSupport.h"
#include "website/uLinkCheck.h"
#include "website/uProject.h"
#include "website/uWebSiteParts.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QComboBox>
#include <QMenu>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace tabrix;

namespace {

class WebSitesPanelTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    site_ = test::MakeSite(dir_.path());
    SeedEarlierRun();
    TabrixOptions().SetStartWithNewDoc(false);
    main_ = Create();
    InstallDocumentWindows(*main_);
    InstallWebSites(*main_);
    InstallWebSitesPanel(*main_);
    main_->resize(1000, 700);
    RunDeferredStartup(*main_);
  }
  void TearDown() override {
    if (main_) {
      main_->FormClose();
      main_.reset();
    }
    InstallMainWindowParts(nullptr);
    MainWindowTest::TearDown();
  }
  TWebSitesPanel& Build() {
    if (!TWebSitesPanel::Instance()) main_->Resources->ViewPanelClick(TResourcePanel::Projects);
    EXPECT_TRUE(TWebSitesPanel::Instance());
    return *TWebSitesPanel::Instance();
  }
  QStringList Files(TWebSitesPanel& panel) {
    test::WaitFor([&] { return !panel.lvWSFiles->ItemPaths().isEmpty(); }, 3000);
    QTest::qWait(50);
    QStringList names;
    for (const QString& p : panel.lvWSFiles->ItemPaths()) names << QFileInfo(p).fileName();
    return names;
  }

  // Expands the site's root node and finds its folder of that name.
  static QModelIndex FolderBelowExpandedRoot(QTreeView* tree, const QString& name) {
    const QModelIndex root = tree->model()->index(0, 0);
    tree->expand(root);
    QTest::qWait(50);
    for (int row = 0; row < tree->model()->rowCount(root); ++row)
      if (tree->model()->index(row, 0, root).data().toString() == name) return tree->model()->index(row, 0, root);
    return {};
  }

  QString site_;
  std::unique_ptr<TfrmMain> main_;
};

TEST_F(WebSitesPanelTest, BuildingMakesTheModelAndAnOpenSiteFillsTreeAndList) {
  EXPECT_FALSE(TabrixProject()) << "no model before the panel is built";
  TWebSitesPanel& panel = Build();
  ASSERT_TRUE(TabrixProject());
  EXPECT_EQ(panel.Project(), TabrixProject());

  // Without a site only the WebSites page shows, and changes are refused.
  EXPECT_FALSE(panel.pageProjects->isTabVisible(1));
  panel.pageProjects->setCurrentIndex(2);
  EXPECT_EQ(panel.pageProjects->currentIndex(), 0);
  EXPECT_FALSE(panel.spdWebSiteClose->isEnabled());

  ASSERT_TRUE(panel.Project()->OpenWebSite(site_));
  QTest::qWait(50);
  EXPECT_TRUE(panel.pageProjects->isTabVisible(1));
  EXPECT_TRUE(panel.spdWebSiteClose->isEnabled());
  const QModelIndex root = panel.tvProjects->model()->index(0, 0);
  EXPECT_EQ(root.data().toString(), "Site");
  panel.tvProjects->setCurrentIndex(root);
  panel.cmbProjectFilter->setCurrentIndex(4);
  emit panel.cmbProjectFilter->activated(4);
  const QStringList files = Files(panel);
  EXPECT_TRUE(files.contains("index.html")) << files.join(',').toStdString();
  EXPECT_TRUE(files.contains("notes.txt")) << files.join(',').toStdString();
  EXPECT_FALSE(files.contains("~txprev.htm"));
  EXPECT_FALSE(files.contains("a")) << "folders are not listed";

  panel.pageProjects->setCurrentIndex(2);
  EXPECT_EQ(panel.pageProjects->currentWidget(), panel.tabChecks);
  ASSERT_TRUE(panel.Project()->CloseWebSite());
  QTest::qWait(50);
  EXPECT_EQ(panel.pageProjects->currentIndex(), 0);
  EXPECT_TRUE(panel.lvWSFiles->ItemPaths().isEmpty());
}

// File > Open WebSite where the panel was never built: the panel is built
// and shown in front of its side's other tab, then its chooser opens.
TEST_F(WebSitesPanelTest, OpenWebSiteBuildsThePanelInFrontAndThenOpensItsChooser) {
  TabrixOptions().SetLeftResourceTabVisible(true);
  main_->show();
  main_->Resources->ViewPanelClick(TResourcePanel::Kitbags);
  QTest::qWait(50);
  ASSERT_FALSE(TWebSitesPanel::Instance());
  QString chooser;
  bool panelInFront = false;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    chooser = dialog->windowTitle();
    TToolPanel* panel = main_->Resources->Panel(TResourcePanel::Projects);
    panelInFront = panel && panel->PanelVisible() && !panel->isHidden();
    dialog->close();
  });
  watch.start();
  main_->Commands->Item(QStringLiteral("mnuFileOpenWebsite"))->trigger();
  watch.stop();
  EXPECT_TRUE(TWebSitesPanel::Instance());
  EXPECT_EQ(chooser, "Open WebSite");
  EXPECT_TRUE(panelInFront) << "the panel is in front when the chooser opens";
}

// Nothing of the panel is cut at its edge: the button row keeps the panel
// wide enough for Find and Replace, and an item too long for the tree (a
// check's address) shows whole in its tip.
TEST_F(WebSitesPanelTest, NothingIsCutAtThePanelsEdge) {
  TWebSitesPanel& panel = Build();
  main_->show();
  QTest::qWait(50);
  const QPoint end = panel.spdWebSiteReplace->mapTo(panel.tabWebsites, QPoint(panel.spdWebSiteReplace->width(), 0));
  EXPECT_LE(end.x(), panel.tabWebsites->width());
  EXPECT_GE(panel.tabWebsites->minimumSizeHint().width(), end.x());

  QStandardItemModel items;
  auto* plain = new QStandardItem(QStringLiteral("http://www.example.com/a/very/long/address/that/runs/on.html"));
  auto* tipped = new QStandardItem(QStringLiteral("short"));
  tipped->setToolTip(QStringLiteral("its own tip"));
  items.appendRow({plain});
  items.appendRow({tipped});
  websites_panel::TImageIndexProxy proxy(Qt::UserRole + 1, nullptr);
  proxy.setSourceModel(&items);
  EXPECT_EQ(proxy.index(0, 0).data(Qt::ToolTipRole).toString(), plain->text());
  EXPECT_EQ(proxy.index(1, 0).data(Qt::ToolTipRole).toString(), "its own tip");
}

TEST_F(WebSitesPanelTest, ForbiddenFolderNameTypedWithKeysIsRefusedAndTheNameKept) {
  TWebSitesPanel& panel = Build();
  ASSERT_TRUE(panel.Project()->OpenWebSite(site_));
  main_->activateWindow();
  QTreeView* tree = panel.tvProjects;
  const QModelIndex root = tree->model()->index(0, 0);
  const QModelIndex folder = FolderBelowExpandedRoot(tree, "a");
  ASSERT_TRUE(folder.isValid());
  tree->setFocus();
  tree->setCurrentIndex(folder);
  test::ScopedMessageAnswer ok;
  QTest::keyClick(tree, Qt::Key_F2);
  auto* editor = tree->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->selectAll();
  QTest::keyClicks(editor, "x/y");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::qWait(20);
  ASSERT_EQ(ok.Asked().size(), 1u);
  EXPECT_TRUE(ok.Asked()[0].text.startsWith("Folder names cannot contain"));
  EXPECT_EQ(folder.data().toString(), "a");
  EXPECT_TRUE(QFileInfo(dir_.path() + "/site/a").isDir());

  // A valid name renames the folder; the root never changes its text.
  EXPECT_TRUE(panel.tvProjectsEdited(panel.NodeAt(folder), "renamed"));
  EXPECT_TRUE(QFileInfo(dir_.path() + "/site/renamed").isDir());
  EXPECT_FALSE(panel.tvProjectsEdited(panel.NodeAt(root), "Other"));
  EXPECT_EQ(root.data().toString(), "Site");
}

TEST_F(WebSitesPanelTest, TwoHeaderClicksSortTheTasksOneWayThenTheOther) {
  TWebSitesPanel& panel = Build();
  ASSERT_TRUE(panel.Project()->OpenWebSite(site_));
  TTabrixProject& project = *panel.Project();
  for (const char* subject : {"beta", "alpha", "gamma"}) {
    TTaskDetails task;
    task.Subject = QString::fromLatin1(subject);
    task.Id = project.MakeTaskId();
    task.Summary = task.Subject;
    ASSERT_TRUE(project.WriteTask(task));
  }
  project.LoadTasks();
  project.FillTaskList();
  QStandardItemModel* tasks = project.lvTasks();
  ASSERT_EQ(tasks->rowCount(), 3);
  const auto subjects = [&] {
    QStringList s;
    for (int r = 0; r < tasks->rowCount(); ++r) s << tasks->item(r, 0)->text();
    return s;
  };
  panel.lvTasks->header()->sectionClicked(0);
  const QStringList first = subjects();
  panel.lvTasks->header()->sectionClicked(0);
  const QStringList second = subjects();
  QStringList reversed(first.rbegin(), first.rend());
  EXPECT_EQ(first, QStringList({"alpha", "beta", "gamma"})) << "the first click sorts ascending";
  EXPECT_EQ(second, reversed);
  EXPECT_EQ(panel.lvTasks->editTriggers(), QAbstractItemView::NoEditTriggers) << "captions are never edited";
}

// The task buttons and the pop-up follow the selection, not the current
// row: with the selection cleared they offer nothing that needs a task.
TEST_F(WebSitesPanelTest, TaskButtonsAndPopUpFollowTheSelection) {
  TWebSitesPanel& panel = Build();
  ASSERT_TRUE(panel.Project()->OpenWebSite(site_));
  TTabrixProject& project = *panel.Project();
  TTaskDetails task;
  task.Subject = task.Summary = QStringLiteral("check the links");
  task.Id = project.MakeTaskId();
  ASSERT_TRUE(project.WriteTask(task));
  project.LoadTasks();
  project.FillTaskList();
  const auto enabled = [&](const char* item) {
    for (QAction* action : panel.popTasks->actions())
      if (action->objectName() == QLatin1String(item)) return action->isEnabled();
    ADD_FAILURE() << item;
    return false;
  };
  panel.lvTasks->setCurrentIndex(panel.lvTasks->model()->index(0, 0));
  emit panel.popTasks->aboutToShow();
  EXPECT_TRUE(panel.spdTaskDelete->isEnabled());
  EXPECT_TRUE(panel.spdTaskProperty->isEnabled());
  EXPECT_TRUE(enabled("popTasksDelete"));

  panel.lvTasks->selectionModel()->clearSelection();
  ASSERT_TRUE(panel.lvTasks->currentIndex().isValid()) << "the current row stays";
  emit panel.popTasks->aboutToShow();
  EXPECT_FALSE(panel.spdTaskDelete->isEnabled());
  EXPECT_FALSE(panel.spdTaskProperty->isEnabled());
  EXPECT_FALSE(panel.spdTaskEdit->isEnabled());
  for (const char* item : {"popTasksDelete", "popTasksProperties", "popTasksDone", "popTasksEdit"})
    EXPECT_FALSE(enabled(item)) << item;
}

// After a check the Errors and Resources roots show what was found.
TEST_F(WebSitesPanelTest, ACheckLeavesBothResultRootsExpanded) {
  TWebSitesPanel& panel = Build();
  ASSERT_TRUE(panel.Project()->OpenWebSite(site_));
  const QString base = QFileInfo(site_).path() + QStringLiteral("/site");
  test::WriteFile(base + QStringLiteral("/index.html"), "<A HREF=\"missing.html\">x</A><IMG SRC=\"../outside.gif\">");
  test::WriteFile(QFileInfo(site_).path() + QStringLiteral("/outside.gif"), "GIF89a");
  TLinkChecker* checker = panel.Project()->LinkChecker();
  ASSERT_NE(checker, nullptr);
  checker->ShowMessages = false;
  panel.pageProjects->setCurrentWidget(panel.tabChecks);
  for (const bool wholeSite : {true, false}) {
    for (QStandardItem* root : {checker->GetBrokenLinksRoot(), checker->GetExternalResourcesRoot()})
      panel.tvChecks->collapse(panel.tvChecks->model()->index(root->row(), 0));
    if (wholeSite) checker->CheckFolder(base, true);
    else checker->CheckListDocument(base + QStringLiteral("/index.html"), 0, false);
    QCoreApplication::processEvents();
    ASSERT_GT(checker->GetBrokenLinksRoot()->rowCount(), 0) << wholeSite;
    for (QStandardItem* root : {checker->GetBrokenLinksRoot(), checker->GetExternalResourcesRoot()})
      EXPECT_TRUE(panel.tvChecks->isExpanded(panel.tvChecks->model()->index(root->row(), 0))) << wholeSite;
  }
}

TEST_F(WebSitesPanelTest, ViewStyleIsStoredAtOnceAndRestoredByTheNextPanel) {
  TWebSitesPanel& panel = Build();
  EXPECT_EQ(panel.ViewStyle(), 0) << "no stored layout: large icons";
  EXPECT_EQ(panel.cmbProjectFilter->count(), 5) << "the five built-in filters";
  panel.spdWebSiteIcon->click();
  panel.spdWebSiteIcon->click();
  EXPECT_EQ(panel.ViewStyle(), 2);
  EXPECT_EQ(panel.spdWebSiteIcon->toolTip(), "List");
  TTabrixReg& reg = TabrixReg();
  ASSERT_TRUE(reg.OpenSection("Config\\Resource\\Projects", false));
  EXPECT_EQ(ReadRegInteger("List State", -1), 2);
  reg.CloseKey();
  panel.SaveWebSitesPanelState();
  panel.SetViewStyle(0, false);
  panel.RestoreWebSitesPanelState();
  EXPECT_EQ(panel.ViewStyle(), 2);
}

}  // namespace

TEST_F(WebSitesPanelTest, FloatingThePanelKeepsTheExpandedFoldersExpanded) {
  TWebSitesPanel& panel = Build();
  ASSERT_TRUE(panel.Project()->OpenWebSite(site_));
  QTreeView* tree = panel.tvProjects;
  const QModelIndex folder = FolderBelowExpandedRoot(tree, "a");
  ASSERT_TRUE(folder.isValid());
  tree->expand(folder);
  QTest::qWait(50);

  auto* toolPanel = qobject_cast<TToolPanel*>(panel.parent());
  ASSERT_TRUE(toolPanel);
  // Qt keeps a view's expansion across the move; a re-dock that rebuilds
  // the tree does not. The move here loses it, so only the panel's own
  // restoring can bring the folders back.
  const TBeginDockChange begin = toolPanel->OnBeginDockChange;
  ASSERT_TRUE(begin) << "the panel follows its dock changes";
  toolPanel->OnBeginDockChange = [begin, tree](QObject* sender) {
    begin(sender);
    tree->collapseAll();
  };
  toolPanel->DockOrFloat(false);
  toolPanel->OnBeginDockChange = begin;
  QTest::qWait(50);
  EXPECT_FALSE(toolPanel->Docked);
  EXPECT_EQ(panel.Project()->ExpandedNodes().size(), 2u) << "the root and \"a\" were remembered";
  EXPECT_TRUE(panel.Project()->RedockMarker.isEmpty()) << "the marker is spent once the panel has moved";
  EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));
  EXPECT_TRUE(tree->isExpanded(folder));
}
