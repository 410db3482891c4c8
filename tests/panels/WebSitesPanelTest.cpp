// The WebSites panel in the running main window: built from the View menu's
// path it makes the model, shows the site's tree and files once a site
// opens, refuses page changes without a site, keeps a folder's name when a
// label edit typed with real keys holds a forbidden character, sorts the
// task list both ways on two header clicks, and stores its layout.
#include "platform/MessageDlg.h"
#include "common/CToolPanel.h"
#include "common/uRegistry.h"
#include "panels/fWebSitesPanel.h"
#include "panels/uWebSitesPanelParts.h"
#include "platform/PTShellList.h"
#include "shell/ItemPictures.h"
#include "shell/ShellTestSupport.h"
#include "shell/uImageLists.h"
#include "shell/uPictures.h"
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
#include <QTcpServer>
#include <QTcpSocket>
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

// The panel's lists and trees as drawn, also where the desktop has no icon
// theme (the copy of a case that AlsoWithoutIconTheme runs takes the theme
// away before anything is drawn).
class WebSitesPanelPicturesTest : public WebSitesPanelTest {
 protected:
  void SetUp() override {
    test::OnDesktopWithoutIconTheme();
    // The program's pictures, as the program installs them at its start.
    InstallProgramPictures();
    WebSitesPanelTest::SetUp();
  }
  // The item's row as the view draws it, and its state image's slot.
  static QImage Drawn(QTreeView* view, const QModelIndex& index) {
    return view->viewport()->grab(view->visualRect(index)).toImage();
  }
  static QImage DrawnState(QTreeView* view, const QModelIndex& index) {
    return view->viewport()->grab(websites_panel::TStateImageDelegate::StateRect(view->visualRect(index), QSize(16, 16))).toImage();
  }
  static QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }
  static QImage Picture(const QModelIndex& index) { return Picture(index.data(Qt::DecorationRole).value<QIcon>()); }
};

// A server that takes connections and never answers: a link to it stays
// being verified until the verification's time runs out.
class TSilentServer {
 public:
  TSilentServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) held_ << s;
    });
  }
  quint16 Port() const { return server_.serverPort(); }

 private:
  QTcpServer server_;
  QList<QTcpSocket*> held_;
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
  ModalHook was = SetModalHook([&](QDialog& dialog) {
    chooser = dialog.windowTitle();
    TToolPanel* panel = main_->Resources->Panel(TResourcePanel::Projects);
    panelInFront = panel && panel->PanelVisible() && !panel->isHidden();
    return int(mrCancel);
  });
  main_->Commands->Item(QStringLiteral("mnuFileOpenWebsite"))->trigger();
  SetModalHook(std::move(was));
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

namespace {

// The task list: each task shows its file's icon where the file exists and,
// in front of it, a picture of its status that tells the three apart; a
// change of status changes the picture. Also where the desktop has no icon
// theme.
TEST_F(WebSitesPanelPicturesTest, EachTaskShowsItsFilesIconAndItsStatusPicture) {
  TWebSitesPanel& panel = Build();
  ASSERT_TRUE(panel.Project()->OpenWebSite(site_));
  TTabrixProject& project = *panel.Project();
  const QString base = QFileInfo(site_).path() + QStringLiteral("/site");
  const struct {
    const char* Subject;
    int Status;
    const char* File;
  } tasks[] = {{"write", 0, "/index.html"}, {"check", 1, ""}, {"publish", 2, "/gone.html"}};
  for (const auto& t : tasks) {
    TTaskDetails task;
    task.Subject = task.Summary = QString::fromLatin1(t.Subject);
    task.Status = t.Status;
    if (*t.File) task.FileName = base + QLatin1String(t.File);
    task.Id = project.MakeTaskId();
    ASSERT_TRUE(project.WriteTask(task));
  }
  project.LoadTasks();
  project.FillTaskList();
  main_->show();
  panel.pageProjects->setCurrentWidget(panel.tabTasks);
  QTest::qWait(50);
  QAbstractItemModel& list = *panel.lvTasks->model();
  ASSERT_EQ(list.rowCount(), 3);
  const auto row = [&](const char* subject) {
    for (int r = 0; r < list.rowCount(); ++r)
      if (list.index(r, 0).data().toString() == QLatin1String(subject)) return list.index(r, 0);
    ADD_FAILURE() << subject;
    return QModelIndex();
  };
  const QImage fileIcon = Picture(FileTypeIcon(base + QStringLiteral("/index.html")));
  for (const auto& t : tasks) {
    const QModelIndex item = row(t.Subject);
    if (QLatin1String(t.File) == QLatin1String("/index.html")) {
      EXPECT_EQ(Picture(item), fileIcon) << t.Subject << ": the task's file's icon";
      const QString fault = test::IconFault(item.data(Qt::DecorationRole).value<QIcon>());
      EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    } else {
      EXPECT_TRUE(item.data(Qt::DecorationRole).value<QIcon>().isNull()) << t.Subject << ": no file, no icon";
    }
    const QImage drawn = Drawn(panel.lvTasks, item);
    for (int status = 0; status < 3; ++status)
      EXPECT_EQ(test::HoldsGlyph(drawn, Picture(StateImage(7 + status))), status == t.Status)
          << t.Subject << " drawn with the picture of status " << status;
    if (QLatin1String(t.File) == QLatin1String("/index.html")) {
      EXPECT_TRUE(test::HoldsGlyph(drawn, fileIcon)) << t.Subject;
    }
  }
  project.SetTaskStatus(row("write").row(), 2);
  QTest::qWait(20);
  EXPECT_TRUE(test::HoldsGlyph(Drawn(panel.lvTasks, row("write")), Picture(StateImage(9))));
  EXPECT_FALSE(test::HoldsGlyph(Drawn(panel.lvTasks, row("write")), Picture(StateImage(7))));
  main_->hide();
  test::AlsoWithoutIconTheme();
}

// The check results: both roots with the site's picture, each result with
// the picture of its kind (local and remote links, images, and applets,
// embedded files or sounds; an outside resource) and each link with its
// state, not verified, OK or failed, and a state that blinks while the link
// is being verified. Also where the desktop has no icon theme.
TEST_F(WebSitesPanelPicturesTest, EachCheckResultShowsItsKindsPictureAndItsState) {
  TSilentServer silent;
  TWebSitesPanel& panel = Build();
  ASSERT_TRUE(panel.Project()->OpenWebSite(site_));
  const QString base = QFileInfo(site_).path() + QStringLiteral("/site");
  const QString remote = QStringLiteral("http://127.0.0.1:%1/page.html").arg(silent.Port());
  test::WriteFile(base + QStringLiteral("/index.html"),
                  ("<a name=\"top\"></a><a href=\"#top\">up</a><a href=\"missing.html\">m</a>"
                   "<img src=\"gone.png\"><a href=\"" + remote + "\">r</a>"
                   "<img src=\"http://example.invalid/pic.png\"><embed src=\"gone.swf\"><img src=\"../outside.gif\">")
                      .toUtf8());
  test::WriteFile(base + QStringLiteral("/based.html"),
                  "<base href=\"http://example.invalid/dir/\"><embed src=\"far.swf\">");
  test::WriteFile(QFileInfo(site_).path() + QStringLiteral("/outside.gif"), "GIF89a");
  TLinkChecker* checker = panel.Project()->LinkChecker();
  ASSERT_NE(checker, nullptr);
  checker->ShowMessages = false;
  main_->show();
  panel.pageProjects->setCurrentWidget(panel.tabChecks);
  const int found = checker->CheckListDocument(base + QStringLiteral("/index.html"), 0, false);
  checker->CheckListDocument(base + QStringLiteral("/based.html"), found, true);
  QTest::qWait(50);
  QAbstractItemModel& tree = *panel.tvChecks->model();
  ASSERT_EQ(tree.rowCount(), 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(Picture(tree.index(r, 0)), Picture(ProjectImage(9))) << tree.index(r, 0).data().toString().toStdString();
    EXPECT_FALSE(tree.index(r, 0).data(websites_panel::kStatePictureRole).isValid());
  }
  QSet<int> kinds, states;
  const QModelIndex errors = tree.index(0, 0);
  QModelIndex verified;
  for (int r = 0; r < tree.rowCount(errors); ++r) {
    const QModelIndex result = tree.index(r, 0, errors);
    const QString text = result.data().toString();
    const int kind = result.data(crImageIndex).toInt();
    const int state = result.data(crStateIndex).toInt();
    kinds << kind;
    states << state;
    EXPECT_EQ(Picture(result), Picture(ProjectImage(kind))) << text.toStdString();
    EXPECT_TRUE(test::IconFault(result.data(Qt::DecorationRole).value<QIcon>()).isEmpty()) << text.toStdString();
    const QImage drawn = Drawn(panel.tvChecks, result);
    EXPECT_TRUE(test::HoldsGlyph(drawn, Picture(ProjectImage(kind)))) << text.toStdString();
    for (int each : {1, 2, 3})
      EXPECT_EQ(test::HoldsGlyph(DrawnState(panel.tvChecks, result), Picture(StateImage(each))), each == state)
          << text.toStdString() << " in state " << state << " drawn with the picture of state " << each;
    if (text == remote) verified = result;
  }
  EXPECT_EQ(kinds, (QSet<int>{4, 5, 7, 8, 24, 25}));
  EXPECT_EQ(states, (QSet<int>{1, 3})) << "a link found OK is not listed";
  // A result verified OK, as a verification leaves it.
  auto* identity = qobject_cast<QIdentityProxyModel*>(panel.tvChecks->model());
  ASSERT_NE(identity, nullptr);
  const auto node = [&](const QModelIndex& index) {
    return dynamic_cast<TCheckResultItem*>(
        static_cast<QStandardItemModel*>(identity->sourceModel())->itemFromIndex(identity->mapToSource(index)));
  };
  const QModelIndex first = tree.index(0, 0, errors);
  ASSERT_NE(node(first), nullptr);
  node(first)->SetState(lsOK);
  QTest::qWait(20);
  for (int each : {1, 2, 3})
    EXPECT_EQ(test::HoldsGlyph(DrawnState(panel.tvChecks, first), Picture(StateImage(each))), each == lsOK) << each;
  const QModelIndex resources = tree.index(1, 0);
  ASSERT_EQ(tree.rowCount(resources), 1);
  EXPECT_EQ(Picture(tree.index(0, 0, resources)), Picture(ProjectImage(6)));
  EXPECT_FALSE(tree.index(0, 0, resources).data(websites_panel::kStatePictureRole).isValid()) << "an outside resource has no state";

  // Verifying the remote link: its mark blinks until the time runs out,
  // then shows it failed.
  ASSERT_TRUE(verified.isValid());
  checker->VerifyTimeOutMs = 2300;
  const QPersistentModelIndex link(verified);
  QList<QImage> seen;
  QTimer look;
  look.setInterval(100);
  QObject::connect(&look, &QTimer::timeout, [&] { seen << DrawnState(panel.tvChecks, link); });
  look.start();
  checker->VerifyLinks(node(link));
  look.stop();
  const QImage verifying = Picture(StateImage(10));
  const auto on = std::count_if(seen.cbegin(), seen.cend(), [&](const QImage& i) { return test::HoldsGlyph(i, verifying); });
  const auto off = std::count_if(seen.cbegin(), seen.cend(), [&](const QImage& i) { return !test::ShowsAPicture(i); });
  EXPECT_GE(on, 3) << seen.size() << " looks";
  EXPECT_GE(off, 3) << seen.size() << " looks";
  EXPECT_TRUE(test::HoldsGlyph(DrawnState(panel.tvChecks, link), Picture(StateImage(3))));
  main_->hide();
  test::AlsoWithoutIconTheme();
}

}  // namespace
