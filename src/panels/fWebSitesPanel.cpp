/*
 * Builds the web sites panel inside its tool panel and keeps its widgets in step with the
 * TTabrixProject model. User actions on buttons, menus, the folder tree, the file list and drops
 * go to the project; its signals come back through StateChanged and SyncFileList, which refresh
 * buttons, tabs, checker results and files. The tree views show the models through proxies, so
 * NodeAt and ViewIndexOf translate between view indexes and model items. Building runs in a fixed
 * order: project, pages, pop-ups, signal connections, last web site, stored layout.
 * InstallWebSitesPanel registers the builder and puts a forwarding layer around the main window's
 * parts, which saves the layout and reacts to docking.
 */
#include "panels/fWebSitesPanel.h"

#include "panels/uWebSitesPanelParts.h"

#include "common/CToolPanel.h"
#include "common/uListSort.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uPopupMenus.h"
#include "common/uSoundEvents.h"
#include "common/uSplitterPlace.h"
#include "common/uTreeDrag.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "document/uTagDialogs.h"
#include "ftp/uInternetFiles.h"
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "scout/uFrameScout.h"
#include "shell/fMain.h"
#include "shell/uCommandTargets.h"
#include "shell/uResourceManager.h"
#include "shell/uShellServices.h"
#include "shell/uToolbars.h"
#include "website/uLinkCheck.h"
#include "website/uLongOperation.h"
#include "website/uProject.h"
#include "website/uWebSiteParts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tabrix {

using namespace websites_panel;

namespace {

// A QPointer turns null by itself when the panel is destroyed with its tool panel, so Instance()
// does not give out a dead object.
QPointer<TWebSitesPanel> instance;

// Takes drops for the panel: the tree's nodes and the file list.
class TDropFilter final : public QObject {
 public:
  // Belongs to the panel, so the reference held here does not outlive it.
  TDropFilter(TWebSitesPanel& panel, QTreeView* tree) : QObject(&panel), panel_(panel), tree_(tree) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    // Drag-enter and drag-move events derive from QDropEvent, so this cast holds for all three
    // types let through above.
    auto* drop = static_cast<QDropEvent*>(event);
    const bool overTree = watched == tree_->viewport();
    // The node stays null over the empty part of the tree and over the file list; overTree tells
    // those two apart.
    QStandardItem* node = overTree ? panel_.NodeAt(tree_->indexAt(drop->position().toPoint())) : nullptr;
    if (type == QEvent::Drop) {
      if (panel_.Drop(drop->mimeData(), node, overTree)) drop->acceptProposedAction();
      else drop->ignore();
      // Returning true keeps the event from the view, whose own drop handling would otherwise act
      // on the model as well.
      return true;
    }
    if (panel_.CanDrop(drop->mimeData(), node, overTree)) drop->acceptProposedAction();
    else drop->ignore();
    return true;
  }

 private:
  TWebSitesPanel& panel_;
  QTreeView* tree_;
};

// Label edits of the tree go through the panel's check instead of straight
// into the model.
class TTreeLabelDelegate final : public QStyledItemDelegate {
 public:
  TTreeLabelDelegate(TWebSitesPanel& panel, QObject* parent) : QStyledItemDelegate(parent), panel_(panel) {}
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    // The result of the check is not needed here: the label in the model is left alone by the
    // delegate, so after a refused edit the tree goes on showing the old name.
    const QString text = editor->property("text").toString();
    panel_.tvProjectsEdited(panel_.NodeAt(index), text);
  }

 private:
  TWebSitesPanel& panel_;
};

}  // namespace

TWebSitesPanel* TWebSitesPanel::Instance() { return instance.data(); }

TTabrixProject* TWebSitesPanel::Project() const { return project_.data(); }

TWebSitesPanel::TWebSitesPanel(TfrmMain& main, TToolPanel& panel) : QObject(&panel), main_(main), panel_(panel) {
  // Set before anything is built so that code called during construction already finds the panel
  // through Instance().
  instance = this;
  // Building the panel makes the model.
  project_ = CreateWebSiteProject(main);

  pageProjects = new QTabWidget(&panel);
  pageProjects->setObjectName(QStringLiteral("pageProjects"));
  const std::pair<QWidget**, const char*> tabs[] = {
      {&tabWebsites, "WebSites"}, {&tabTasks, "Tasks"}, {&tabChecks, "Checks"}, {&tabBrowse, "Browse"}};
  // The object names come out as tabWebsites, tabTasks, tabChecks and tabBrowse. StateChanged
  // looks these up in the project's enabled names, so the odd spelling of the first is part of the
  // contract.
  for (const auto& [tab, caption] : tabs) {
    *tab = new QWidget(pageProjects);
    (*tab)->setObjectName(QStringLiteral("tab") + QString::fromLatin1(caption).replace(QStringLiteral("WebSites"), QStringLiteral("Websites")));
    pageProjects->addTab(*tab, QString::fromLatin1(caption));
  }
  // A page change is taken only while a web site is open.
  connect(pageProjects, &QTabWidget::currentChanged, this, [this](int index) {
    // Going back to page 0 calls this handler again with index 0, which passes the test, so it
    // does not loop.
    if (index != 0 && !(project_ && project_->IsOpen())) pageProjects->setCurrentIndex(0);
  });
  // Each page is built under its own catch, so an exception in one does not stop the next. A page
  // that threw can leave member widgets unset, which is why StateChanged tests its buttons for
  // null.
  const auto guarded = [](auto build) {
    try {
      build();
    } catch (const std::exception&) {
    }
  };
  guarded([this] { BuildWebSitesPage(); });
  guarded([this] { BuildTasksPage(); });
  guarded([this] { BuildChecksPage(); });
  guarded([this] { BuildBrowsePage(); });
  pageProjects->setCurrentIndex(0);
  // Comes after the pages because the menus are created as children of the file list, the tree and
  // the history list.
  BuildPopups();
  bool showHistory = true;
  // The button was checked while the page was built, so only a stored "off" changes it and fires
  // the toggled handler that hides the history.
  if (ReadProjectsShowHistory(showHistory)) spdWebSiteHistory->setChecked(showHistory);

  if (project_) {
    connect(project_, &TTabrixProject::StateChanged, this, &TWebSitesPanel::StateChanged);
    connect(project_, &TTabrixProject::ReloadBrowse, this, [this](const QString& path) {
      // The signal carries a path; the preview reloads only if that is the document it is showing.
      if (ctlWebBrowse && ctlWebBrowse->GetDocumentName() == path) ctlWebBrowse->Reload();
    });
    // Filling a folder can send many of these signals; SyncFileList folds them into one refresh.
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(project_->lvWSFiles())}) {
      connect(model, &QAbstractItemModel::rowsInserted, this, &TWebSitesPanel::SyncFileList);
      connect(model, &QAbstractItemModel::rowsRemoved, this, &TWebSitesPanel::SyncFileList);
      connect(model, &QAbstractItemModel::modelReset, this, &TWebSitesPanel::SyncFileList);
    }
  }
  if (project_) {
    // The history is an extra: if filling it throws, the panel still comes up.
    try {
      project_->FillHistoryList();
    } catch (const std::exception&) {
    }
  }
  // Must follow the connections above, so that the state changes of opening the site reach the
  // panel.
  ReopenLastWebSite(main_);
  try {
    RestoreWebSitesPanelState();
  } catch (const std::exception&) {
  }
  // Called once directly because no signal may have come, for example when no site was reopened;
  // the tabs and buttons still have to match the closed state.
  StateChanged();
}

TWebSitesPanel::~TWebSitesPanel() = default;

// ---------------------------------------------------------------- building

void TWebSitesPanel::BuildWebSitesPage() {
  // The page nests two splitters under the button strip: the outer one stacks the history list
  // over the inner one, and the inner one holds the folder tree and the file list.
  QVBoxLayout* layout = PageLayout(tabWebsites);
  QWidget* top = TopPanel(tabWebsites, "pnlWebSitesTop", 54);
  layout->addWidget(top);
  auto* buttons = new QWidget(top);
  buttons->setObjectName(QStringLiteral("pnlWebSitesButtons"));
  buttons->setGeometry(0, 0, 240, 25);
  // Eight buttons side by side, 23 pixels each: the row fits the panel's
  // usual width, Find and Replace included.
  const struct {
    // A reference to the member pointer, so the loop below stores each new button straight into
    // the panel's own field.
    QToolButton*& button;
    const char *name, *hint, *glyph;
    bool enabled;
  } row[] = {
      {spdWizard, "spdWizard", "Create a new WebSite", "bmpWizard", true},
      {btnWebOpen, "btnWebOpen", "Open a WebSite", "bmpOpenWebSite", true},
      {spdWebSiteClose, "spdWebSiteClose", "Close WebSite", "bmpCloseWebSite", false},
      {spdWebSiteProp, "spdWebSiteProp", "WebSite Properties", "bmpWebSiteProperties", false},
      {spdWebSiteUpload, "spdWebSiteUpload", "Upload your WebSite", "bmpWebSiteUpload", false},
      {spdWebSiteAddTask, "spdWebSiteAddTask", "Add a New Task", "bmpWebSiteAddTask", false},
      {spdWebSiteErrorCheck, "spdWebSiteErrorCheck", "Check for Errors", "bmpWebSiteErrorCheck", false},
      {spdWebSiteReplace, "spdWebSiteReplace", "Find and Replace", "bmpReplace", false},
  };
  int left = 4;
  for (const auto& b : row) {
    b.button = SpeedButton(buttons, b.name, left, 0, b.hint, b.glyph, b.enabled, 23);
    left += 23;
  }
  // The panel never narrows past its last button.
  top->setMinimumWidth(spdWebSiteReplace->geometry().right() + 4);
  // The project is tested when the button is clicked, not when it is connected, so a project that
  // has gone by then makes the click do nothing.
  const auto on = [this](QToolButton* button, auto action) {
    connect(button, &QToolButton::clicked, this, [this, action] {
      if (project_) action(*project_);
    });
  };
  on(spdWizard, [](TTabrixProject& p) { p.NewWebSite(); });
  on(btnWebOpen, [](TTabrixProject& p) { p.ChooseAndOpenWebSite(); });
  on(spdWebSiteClose, [](TTabrixProject& p) { p.CloseWebSite(); });
  on(spdWebSiteProp, [](TTabrixProject& p) { p.ShowProperties(); });
  on(spdWebSiteUpload, [](TTabrixProject& p) { p.UploadWebSite(); });
  on(spdWebSiteAddTask, [](TTabrixProject& p) { p.NewTask(QString(), QString()); });
  on(spdWebSiteErrorCheck, [](TTabrixProject& p) { p.CheckFolder(p.GetProjectNode()); });
  on(spdWebSiteReplace, [](TTabrixProject& p) { p.ReplaceInWebSite(); });

  auto* filterPanel = new QWidget(top);
  filterPanel->setObjectName(QStringLiteral("pnlWebSitesFilter"));
  filterPanel->setGeometry(0, 25, 240, 29);
  cmbProjectFilter = new QComboBox(filterPanel);
  cmbProjectFilter->setObjectName(QStringLiteral("cmbProjectFilter"));
  cmbProjectFilter->setGeometry(4, 4, 147, 22);
  // These captions serve until FiltersChanged or RestoreWebSitesPanelState replaces them with the
  // ones from the options.
  cmbProjectFilter->addItems({QStringLiteral("HTML Files (*.htm, *.html)"), QStringLiteral("Graphics(*.gif, *.jpg)"),
                              QStringLiteral("All Graphics Files (*.jpg,*.gif,*.png,*.tif,*.tga,*.bmp,*.pcx;*.pcd)"),
                              QStringLiteral("ASP Files (*.asp)"), QStringLiteral("All Files (*.*)")});
  // The activated signal comes only from a choice by the user. The setCurrentIndex calls made
  // elsewhere in the panel therefore do not write the stored filter.
  connect(cmbProjectFilter, &QComboBox::activated, this, &TWebSitesPanel::cmbProjectFilterSelEndOk);
  spdWebSiteIcon = SpeedButton(filterPanel, "spdWebSiteIcon", 156, 5, nullptr, "bmpLargeFiles", true, 25, 22);
  spdWebSiteIconDrop = SpeedButton(filterPanel, "spdWebSiteIconDrop", 181, 5, nullptr, "bmpDown", true, 16, 22);
  spdWebSiteHistory = SpeedButton(filterPanel, "spdWebSiteHistory", 205, 5, "Display the WebSite History list",
                                  "bmpShowHistory", true, 25, 22);
  spdWebSiteHistory->setCheckable(true);
  // Checked before the toggled handler is connected further down, because that handler uses
  // lvWebSiteHistory, which does not exist yet.
  spdWebSiteHistory->setChecked(true);
  spdWebSiteIcon->setToolTip(ViewStyleHint(0));
  connect(spdWebSiteIcon, &QToolButton::clicked, this, &TWebSitesPanel::spdWebSiteIconClick);
  connect(spdWebSiteIconDrop, &QToolButton::clicked, this, [this] {
    // The menu is a local built anew on each click, so its check mark shows the style in force at
    // that moment.
    QMenu menu(spdWebSiteIcon);
    menu.setObjectName(QStringLiteral("popWebSiteDropDown"));
    const char* const names[] = {"popWebSiteLargeIcons", "popWebSiteSmallIcons", "popWebSiteList", "popWebSiteDetails"};
    for (int style = 0; style < 4; ++style) {
      QAction* item = menu.addAction(ViewStyleHint(style), this, [this, style] { SetViewStyle(style); });
      item->setObjectName(QString::fromLatin1(names[style]));
      item->setCheckable(true);
      item->setChecked(style == ViewStyle());
    }
    ExecPopupMenu(&menu, spdWebSiteIcon->mapToGlobal(QPoint(0, spdWebSiteIcon->height())));
  });
  connect(spdWebSiteHistory, &QToolButton::toggled, this, [this](bool down) {
    if (project_) project_->ShowHistory(down);
    lvWebSiteHistory->setVisible(down);
  });

  splitWebSiteHistory = new QSplitter(Qt::Vertical, tabWebsites);
  splitWebSiteHistory->setObjectName(QStringLiteral("splitWebSiteHistory"));
  layout->addWidget(splitWebSiteHistory, 1);
  lvWebSiteHistory = new QListView(splitWebSiteHistory);
  lvWebSiteHistory->setObjectName(QStringLiteral("lvWebSiteHistory"));
  lvWebSiteHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvWebSiteHistory->setFrameShape(QFrame::NoFrame);
  lvWebSiteHistory->setMinimumHeight(20);
  lvWebSiteHistory->setContextMenuPolicy(Qt::CustomContextMenu);
  // No proxy stands between this list and its model, so view rows can be passed to the project as
  // they are.
  if (project_) lvWebSiteHistory->setModel(project_->lvWebSiteHistory());
  connect(lvWebSiteHistory, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    if (project_ && index.isValid()) project_->OpenFromHistory(index.row());
  });
  connect(lvWebSiteHistory, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    const QModelIndex index = lvWebSiteHistory->indexAt(at);
    if (!index.isValid()) return;
    // The clicked row is made current because the items of popWSHistory act on the current row.
    lvWebSiteHistory->setCurrentIndex(index);
    ShowPopupMenu(popWSHistory, lvWebSiteHistory->viewport()->mapToGlobal(at));
  });

  // Qt::Vertical puts the tree above the file list, Qt::Horizontal puts them side by side.
  splitWebSite = new QSplitter(TabrixOptions().ProjectHorizontalAlignment() ? Qt::Vertical : Qt::Horizontal,
                               splitWebSiteHistory);
  splitWebSite->setObjectName(QStringLiteral("splitWebSite"));
  tvProjects = new QTreeView(splitWebSite);
  tvProjects->setObjectName(QStringLiteral("tvProjects"));
  tvProjects->setHeaderHidden(true);
  tvProjects->setFrameShape(QFrame::NoFrame);
  tvProjects->setMinimumSize(20, 20);
  tvProjects->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  tvProjects->setItemDelegate(new TTreeLabelDelegate(*this, tvProjects));
  tvProjects->setContextMenuPolicy(Qt::CustomContextMenu);
  // The view's own dragging is off; the event filter installed on the viewport below starts the
  // drags, with the folder as their data.
  tvProjects->setDragEnabled(false);
  tvProjects->viewport()->setAcceptDrops(true);
  if (project_) {
    // From here on the view's indexes belong to the proxy, not to the project's model. Go through
    // NodeAt to reach an item and through ViewIndexOf to get back.
    auto* proxy = new TImageIndexProxy(prImageIndex, tvProjects);
    proxy->setSourceModel(project_->tvProjects());
    tvProjects->setModel(proxy);
    connect(tvProjects->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
      // The validity test matters because toInt on a missing kind gives 0, the value of the root.
      // Nodes of kind 2 show no files, and nothing is listed while the project is busy.
      QStandardItem* node = NodeAt(index);
      if (node && project_ && !project_->Busy() && node->data(prKind).isValid() && node->data(prKind).toInt() != 2)
        project_->ShowFolderFiles(node);
    });
    connect(tvProjects, &QTreeView::expanded, this, [this](const QModelIndex& index) {
      QStandardItem* node = NodeAt(index);
      // A kind 1 node with image 10 is filled at its first expansion. Setting image 11 marks it as
      // done, so the repeated expand call, needed to show the new children, does not fill it
      // again.
      if (node && project_ && !project_->Busy() && node->data(prKind).toInt() == 1 &&
          node->data(prImageIndex).toInt() == 10) {
        project_->ExpandFolderNode(node);
        node->setData(11, prImageIndex);
        tvProjects->expand(index);
      }
    });
  }
  connect(tvProjects, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    QStandardItem* node = NodeAt(tvProjects->indexAt(at));
    // A click on the empty part of the tree has no node and shows no menu.
    if (node && project_ && !project_->Busy()) ShowWebSiteTreeMenu(node, tvProjects->viewport()->mapToGlobal(at));
  });
  // A drag of a folder node carries its folder.
  struct TTreeDragStart final : QObject {
    TWebSitesPanel& panel;
    QPoint press;
    explicit TTreeDragStart(TWebSitesPanel& p) : QObject(&p), panel(p) {}
    bool eventFilter(QObject*, QEvent* event) override {
      // The press is only remembered and goes on to the view, so selecting and expanding work as
      // usual.
      if (event->type() == QEvent::MouseButtonPress) press = static_cast<QMouseEvent*>(event)->position().toPoint();
      if (event->type() != QEvent::MouseMove) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A drag starts with the left button alone held down and after the platform's drag distance,
      // so a slightly shaky click remains a click.
      if (mouse->buttons() != Qt::LeftButton ||
          (mouse->position().toPoint() - press).manhattanLength() < QApplication::startDragDistance())
        return false;
      // Looks at the point of the press, because the pointer may have moved onto a neighbouring
      // node by now.
      QStandardItem* node = panel.NodeAt(panel.tvProjects->indexAt(press));
      const QString folder = node && panel.Project() ? panel.Project()->GetFolderPath(node) : QString();
      if (folder.isEmpty()) return false;
      auto* drag = new QDrag(panel.tvProjects);
      drag->setMimeData(new TWebSiteTreeDrag(folder));
      // The call lasts until the drop or its cancellation. The drag takes ownership of the mime
      // data, and copying is the one action offered.
      drag->exec(Qt::CopyAction);
      return true;
    }
  };
  tvProjects->viewport()->installEventFilter(new TTreeDragStart(*this));

  lvWSFiles = new TPTShellList(splitWebSite);
  lvWSFiles->setObjectName(QStringLiteral("lvWSFiles"));
  lvWSFiles->RunWalk = RunFileWalk;
  lvWSFiles->setMinimumSize(20, 20);
  lvWSFiles->SetOptions(TPTShellList::ptsloShowHidden | TPTShellList::ptsloHideFolders);
  // The open state is read each time an entry is judged, so the same callback serves before,
  // during and after a site is open.
  lvWSFiles->OnAddItem = [this](const QFileInfo& info) {
    return WebSiteListShows(project_ && project_->IsOpen(), info.fileName(), info.isFile());
  };
  // Gives the state image of a file, or -1 when there is no site or no lock information.
  lvWSFiles->OnInsert = [this](const QString& path) {
    return project_ && project_->Locks() ? project_->Locks()->GetFileStateIndex(path) : -1;
  };
  lvWSFiles->OnDblClickOpen = [this](const QString& path, bool& handled) {
    // Marks the double-click as dealt with, so that the list does not open the file in its own way
    // on top of lvWSFilesDblClick.
    handled = true;
    lvWSFilesDblClick(path);
  };
  // A drag of the list carries every selected file, in list order.
  lvWSFiles->OnStartDrag = [](const QStringList& paths) -> QMimeData* {
    // One path per line in a single string.
    return new TWebSiteFileDrag(paths.join(QLatin1Char('\n')));
  };
  lvWSFiles->OnContextMenu = [this](QPoint at) {
    ShowPopupMenu(popProjectDocs, lvWSFiles->View()->viewport()->mapToGlobal(at));
  };
  for (QAbstractItemView* view : lvWSFiles->findChildren<QAbstractItemView*>()) view->viewport()->setAcceptDrops(true);
  // The tree's viewport now carries two event filters. They do not clash, since the drag starter
  // consumes only mouse moves and this one only drag and drop events.
  auto* drops = new TDropFilter(*this, tvProjects);
  tvProjects->viewport()->installEventFilter(drops);
  for (QAbstractItemView* view : lvWSFiles->findChildren<QAbstractItemView*>()) view->viewport()->installEventFilter(drops);
  // Until a stored place comes, the tree takes a third of the panel once
  // the panel is laid out.
  PlaceFirstPaneAtAThirdOf(splitWebSite, &panel_);
  splitWebSiteHistory->setSizes({60, 400});
}

void TWebSitesPanel::BuildPopups() {
  popProjectDocs = BuildMenu(lvWSFiles, "popProjectDocs", WebSiteFilesMenuAtBuild());
  const char* const names[] = {"popProjDocsViewLarge", "popProjDocsViewSmall", "popProjDocsViewList", "popProjDocsViewDetails"};
  // The style is fetched through a callback rather than passed as a value, so the submenu can ask
  // for the current one.
  QMenu* view = ViewStyleSubmenu(
      popProjectDocs, "popProjDocsViewMenu", names, [this](int style) { SetViewStyle(style); },
      [this] { return ViewStyle(); });
  MenuAction(popProjectDocs, "popProjDocsView")->setMenu(view);
  connect(popProjectDocs, &QMenu::aboutToShow, this, &TWebSitesPanel::popProjectDocsPopup);
  for (QAction* item : popProjectDocs->actions()) {
    // Separators do nothing and an item with a submenu only opens it, so neither is connected.
    if (item->isSeparator() || item->menu()) continue;
    // The object name is the command: RunFileMenuItem compares it with fixed names, so renaming an
    // item also means changing the branch there.
    const QString name = item->objectName();
    connect(item, &QAction::triggered, this, [this, name] { RunFileMenuItem(name); });
  }

  // The tree pop-up is shared with the Internet Files panel: made once.
  popProjects = main_.findChild<QMenu*>(QStringLiteral("popProjects"));
  if (!popProjects) popProjects = BuildMenu(tvProjects, "popProjects", WebSiteTreeMenuAtBuild());
  for (QAction* item : popProjects->actions()) {
    if (item->isSeparator()) continue;
    const QString name = item->objectName();
    connect(item, &QAction::triggered, this, [this, name] { RunTreeMenuItem(name); });
  }

  popWSHistory = new QMenu(lvWebSiteHistory);
  popWSHistory->setObjectName(QStringLiteral("popWSHistory"));
  QAction* remove = popWSHistory->addAction(QStringLiteral("Remove WebSite From History"), this, [this] {
    // The row is read when the item is chosen; the context menu handler made it current just
    // before the menu was shown.
    if (project_ && lvWebSiteHistory->currentIndex().isValid()) project_->RemoveFromHistory(lvWebSiteHistory->currentIndex().row());
  });
  remove->setObjectName(QStringLiteral("RemoveWebSiteFile1"));
  QAction* move = popWSHistory->addAction(QStringLiteral("Move WebSite File"), this, [this] {
    if (project_ && lvWebSiteHistory->currentIndex().isValid()) project_->MoveWebSite(lvWebSiteHistory->currentIndex().row());
  });
  move->setObjectName(QStringLiteral("popHistoryMove"));
}

// ---------------------------------------------------------------- the model's state

void TWebSitesPanel::StateChanged() {
  if (!project_) return;
  const QSet<QString>& enabled = project_->EnabledControls();
  // A button is enabled when the project's set contains its object name. A null button belongs to
  // a page whose building threw.
  for (QToolButton* button : {spdWebSiteClose, spdWebSiteProp, spdWebSiteUpload, spdWebSiteAddTask, spdWebSiteErrorCheck,
                              spdWebSiteReplace, spdTaskNew, spdTaskDelete, spdWebViewTask, spdWebViewRefresh})
    if (button) button->setEnabled(enabled.contains(button->objectName()));
  // Starts at 1 because the first tab stays visible; without an open site it is the page shown.
  for (int i = 1; i < pageProjects->count(); ++i)
    pageProjects->setTabVisible(i, enabled.contains(pageProjects->widget(i)->objectName()));
  if (!project_->IsOpen()) {
    pageProjects->setCurrentIndex(0);
    if (ctlWebBrowse) {
      ctlWebBrowse->ClearDocument();
      txtBrowseTitle->clear();
    }
  } else if (project_->GetProjectNode()) {
    // Opens the top node so that the folders of the site are in sight.
    tvProjects->expand(tvProjects->model()->index(0, 0));
  }
  BindChecker();
  lvTasksChange();
  SyncFileList();
}

namespace {

QModelIndex ViewIndexOf(const QTreeView& tree, const QStandardItem* node) {
  // The reverse of NodeAt: turns a model item into an index the given view understands. A tree
  // without a proxy gets the item's own index.
  auto* proxy = qobject_cast<const QIdentityProxyModel*>(tree.model());
  return proxy ? proxy->mapFromSource(node->index()) : node->index();
}

}  // namespace

void TWebSitesPanel::BindChecker() {
  TLinkChecker* checker = project_ && project_->IsOpen() ? project_->LinkChecker() : nullptr;
  // StateChanged calls this each time, so the same checker must be left alone here; otherwise the
  // lambdas below would be connected again and run several times per signal.
  if (checker == boundChecker_) return;
  boundChecker_ = checker;
  if (!checker) {
    tvChecks->setModel(nullptr);
    spdProjStop->setEnabled(false);
    return;
  }
  auto* proxy = new TImageIndexProxy(crImageIndex, tvChecks, -1, crStateIndex);
  proxy->setSourceModel(checker->Results());
  // Kept before setModel, because a view does not delete the model it lets go. The proxy is
  // deleted here only if the view is its parent.
  QAbstractItemModel* old = tvChecks->model();
  tvChecks->setModel(proxy);
  if (old && old->parent() == tvChecks) old->deleteLater();
  // Setting a model gives the view a new selection model, so this connection has to be made after
  // setModel and again for each checker.
  connect(tvChecks->selectionModel(), &QItemSelectionModel::currentChanged, this, &TWebSitesPanel::tvChecksChange);
  // Page 1 leads to the checks, any other number to the web sites page.
  checker->ShowWebSitePage = [this](int page) { pageProjects->setCurrentWidget(page == 1 ? tabChecks : tabWebsites); };
  checker->ResultsPageShowing = [this] { return pageProjects->currentWidget() == tabChecks; };
  checker->OnStatus = [this](const QString& text) {
    txtChecksStatus->setText(QStringLiteral("  ") + text);
    ShowStatusText(text);
  };
  // What a check found is shown at once under both roots.
  connect(checker, &TLinkChecker::ResultsCollated, this, [this, checker] {
    for (QStandardItem* root : {checker->GetBrokenLinksRoot(), checker->GetExternalResourcesRoot()})
      tvChecks->expand(ViewIndexOf(*tvChecks, root));
  });
  connect(checker, &TLinkChecker::SnifferStateChanged, this, [this, checker] {
    // The stop button can be used for as long as the checker is in any state but idle.
    spdProjStop->setEnabled(checker->SnifferState() != etSnifferState::ssIdle);
  });
}

void TWebSitesPanel::SyncFileList() {
  // Requests that come before the timer fires are merged: a hundred inserted rows lead to one
  // refresh once control is back in the event loop.
  if (syncQueued_) return;
  syncQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the work starts, so a change during the refresh can queue the next one.
    syncQueued_ = false;
    // The work runs later than the request, so the project or the list may have gone in between.
    if (!project_ || !lvWSFiles) return;
    const int index = project_->FilterIndex();
    // A negative index means no filter and shows every file.
    lvWSFiles->SetFilter(index < 0 ? QStringLiteral("*") : TabrixOptions().GetFilterPattern(index));
    const QString folder = project_->IsOpen() ? project_->CurrentDir() : QString();
    // The list never goes above the site's own folder.
    lvWSFiles->SetRoot(project_->IsOpen() ? project_->GetHTMLDirectory() : QString());
    // SetFolder is kept for a real change of folder; when the folder is the same, its contents are
    // read again, which also applies a new filter.
    if (folder != lvWSFiles->Folder()) lvWSFiles->SetFolder(folder);
    else lvWSFiles->Refresh();
  });
}

// ---------------------------------------------------------------- the WebSites page

int TWebSitesPanel::ViewStyle() const { return lvWSFiles->ViewStyle(); }

void TWebSitesPanel::SetViewStyle(int style, bool store) {
  lvWSFiles->SetViewStyle(style);
  SetGlyphIcon(spdWebSiteIcon, ViewStyleGlyph(style), ViewStyleHint(style));
  spdWebSiteIcon->setToolTip(ViewStyleHint(style));
  // Restoring the layout passes store as false, so that reading the settings does not write them
  // back.
  if (store) WriteWebSitesValue(QStringLiteral("List State"), style);
}

// Steps through the styles 0 to 3 and from 3 back to 0.
void TWebSitesPanel::spdWebSiteIconClick() { SetViewStyle((ViewStyle() + 1) % 4); }

void TWebSitesPanel::cmbProjectFilterSelEndOk(int index) {
  // Choices made before start-up is complete are applied but not stored.
  if (main_.StartupComplete) WriteWebSitesValue(QStringLiteral("Filter"), index);
  if (project_) project_->SetFilterIndex(index);
  SyncFileList();
}

void TWebSitesPanel::FiltersChanged() {
  QStringList captions;
  TabrixOptions().GetFilterCaptions(captions);
  // The choice is kept by caption, not by position, since filters may have been added or moved. A
  // caption that is gone gives -1, which qMax turns into the first filter.
  const QString before = cmbProjectFilter->currentText();
  cmbProjectFilter->clear();
  cmbProjectFilter->addItems(captions);
  const int index = qMax(0, captions.indexOf(before));
  cmbProjectFilter->setCurrentIndex(index);
  if (project_) project_->SetFilterIndex(index);
  SyncFileList();
}

QStandardItem* TWebSitesPanel::NodeAt(const QModelIndex& index) const {
  if (!index.isValid() || !project_) return nullptr;
  // Accepts indexes of the proxy as well as of the model itself. The index's own model decides
  // whether it needs mapping.
  auto* proxy = qobject_cast<const QIdentityProxyModel*>(index.model());
  const QModelIndex source = proxy ? proxy->mapToSource(index) : index;
  return project_->tvProjects()->itemFromIndex(source);
}

QStandardItem* TWebSitesPanel::SelectedNode() const { return NodeAt(tvProjects->currentIndex()); }

void TWebSitesPanel::BeginDockChange() {
  if (!project_) return;
  if (!project_->IsOpen()) {
    // An empty marker tells DockChanged that there is nothing to put back.
    project_->RedockMarker.clear();
    return;
  }
  // First half of a dock change: remembers that a site was open and which nodes were expanded.
  // DockChanged is the second half and does nothing without this one.
  project_->RedockMarker = project_->WebSiteFileName();
  project_->SaveTreeExpansion([this](QStandardItem* node) { return tvProjects->isExpanded(ViewIndexOf(*tvProjects, node)); });
}

void TWebSitesPanel::DockChanged() {
  if (!project_ || project_->RedockMarker.isEmpty()) return;
  // Cleared at once so that a second notice of the same move does not restore again.
  project_->RedockMarker.clear();
  SyncFileList();
  // Expanding in the view fills a folder node as a click on it would.
  project_->RestoreTreeExpansion([this](QStandardItem* node) { tvProjects->expand(ViewIndexOf(*tvProjects, node)); });
}

void TWebSitesPanel::ShowWebSiteTreeMenu(QStandardItem* node, QPoint globalPos) {
  // The kind must be present, because a missing one would read as 0 and be taken for the root.
  if (!node || !node->data(prKind).isValid()) return;
  auto* proxy = qobject_cast<QIdentityProxyModel*>(tvProjects->model());
  const QModelIndex index = proxy->mapFromSource(node->index());
  // Besides marking the node, this fires currentChanged, so the file list shows the folder the
  // menu is about.
  tvProjects->setCurrentIndex(index);
  const TSiteNodeKind kind = node->data(prKind).toInt() == 0 ? TSiteNodeKind::Root : TSiteNodeKind::Folder;
  ApplyMenu(popProjects, WebSiteTreeMenu(kind, tvProjects->isExpanded(index), MDI() && MDI()->Count() > 0));
  // Set before the menu is shown, since RunTreeMenuItem takes its node from here.
  menuNode_ = node;
  ShowPopupMenu(popProjects, globalPos);
}

void TWebSitesPanel::RunTreeMenuItem(const QString& name) {
  QStandardItem* node = menuNode_;
  if (!project_ || !node) return;
  TTabrixProject& p = *project_;
  const bool root = node->data(prKind).toInt() == 0;
  auto* proxy = qobject_cast<QIdentityProxyModel*>(tvProjects->model());
  const QModelIndex index = proxy->mapFromSource(node->index());
  if (name == QLatin1String("popProjCreate")) p.NewFolder(node);
  else if (name == QLatin1String("popProjOpen")) {
    // One item both opens and closes, and its caption tells which. ShowWebSiteTreeMenu set that
    // caption from the node's expanded state, so the texts compared here must match the ones the
    // menu is given.
    const QString caption = MenuAction(popProjects, "popProjOpen")->text();
    if (root) {
      // On the root, any caption but "Open WebSite" closes the whole site; on a folder, any
      // caption but "Open Folder" just collapses the node.
      if (caption != QLatin1String("Open WebSite")) p.CloseWebSite();
      else tvProjects->expand(index);
    } else if (caption == QLatin1String("Open Folder")) {
      // The same steps as in the expanded handler. Image 11 is set before expanding, so that the
      // handler does not fill the node a second time.
      p.ExpandFolderNode(node);
      node->setData(11, prImageIndex);
      tvProjects->expand(index);
    } else {
      tvProjects->collapse(index);
    }
  } else if (name == QLatin1String("popProjRemove")) {
    if (!root) p.DeleteFolder(node);
  } else if (name == QLatin1String("popProjRename")) {
    // Only opens the label editor. The new name arrives through TTreeLabelDelegate in
    // tvProjectsEdited.
    tvProjects->edit(index);
  } else if (name == QLatin1String("popProjUpload")) {
    if (root) p.UploadWebSite();
    else p.UploadFolder(node);
  } else if (name == QLatin1String("popProjVerify")) {
    p.CheckFolder(node);
  } else if (name == QLatin1String("popProjOpenAll")) {
    p.OpenFolderDocuments(node);
  } else if (name == QLatin1String("popProjAdd")) {
    p.AddDocuments(node);
  } else if (name == QLatin1String("popProjAddCurrent")) {
    p.AddCurrentDocument(node);
  } else if (name == QLatin1String("popProjAddAll")) {
    p.AddOpenDocuments(node);
  } else if (name == QLatin1String("popProjProperties")) {
    if (root) p.ShowProperties();
  }
}

bool TWebSitesPanel::tvProjectsEdited(QStandardItem* node, const QString& text) {
  // An unchanged label ends here without a message, which covers an editor that was opened and
  // simply closed.
  if (!node || !project_ || text == node->text()) return false;
  const bool root = node->data(prKind).toInt() == 0;
  // Tested before the root is turned away, so a forbidden character in the site's name still gets
  // its own warning.
  if (HasForbiddenNameChar(text)) {
    MessageDlg(ForbiddenNameMessage(root), mtWarning, mbOK);
    return false;
  }
  // The web site's own name is never changed here.
  if (root) return false;
  // The project does the renaming; this method does not touch the node's text itself.
  return project_->RenameFolder(node, text);
}

QList<int> TWebSitesPanel::SelectedRows() const {
  QList<int> rows;
  for (const QString& path : lvWSFiles->SelectedPaths()) {
    // The list works with paths and the project with rows of its own model. A path the model does
    // not hold is left out, so there may be fewer rows than selected files.
    const int row = FileRow(path);
    if (row >= 0) rows << row;
  }
  return rows;
}

QString TWebSitesPanel::SelectedPath() const {
  const QStringList paths = lvWSFiles->SelectedPaths();
  return paths.isEmpty() ? QString() : paths.first();
}

int TWebSitesPanel::FileRow(const QString& path) const {
  if (!project_) return -1;
  QStandardItemModel* files = project_->lvWSFiles();
  // A linear search for an exactly equal path. Rows shift when the model changes, so look them up
  // right before use.
  for (int row = 0; row < files->rowCount(); ++row)
    if (files->item(row)->data(prFileName).toString() == path) return row;
  return -1;
}

void TWebSitesPanel::popProjectDocsPopup() {
  if (!project_ || project_->Busy()) return;
  const QStringList selected = lvWSFiles->SelectedPaths();
  TFileMenuInput in;
  in.SelectedCount = int(selected.size());
  // The items follow the layout: a vertical splitter puts its panes one above the other, with a
  // horizontal bar between them.
  in.HorizontalBar = splitWebSite->orientation() == Qt::Vertical;
  if (!selected.isEmpty()) {
    // With several files selected, the first one decides what the menu offers.
    const QString& path = selected.first();
    TTabrixOptions& options = TabrixOptions();
    in.Editable = options.IsEditableExtension(QFileInfo(path).suffix());
    in.WebImage = TTabrixOptions::IsWebImage(path);
    in.ImageFile = TTabrixOptions::IsImageFile(path);
    TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
    in.ActiveDocument = doc != nullptr;
    in.DocumentHasSelection = doc && doc->GetSelLength() > 0;
    in.CanUpload = project_->Locks() && project_->Locks()->CanUploadFile(path);
    in.UploadPrevented = project_->Locks() && project_->Locks()->IsUploadPrevented(path);
  }
  ApplyMenu(popProjectDocs, WebSiteFilesMenu(in));
}

void TWebSitesPanel::popProjDocsOpenClick() {
  if (!project_) return;
  for (const QString& path : lvWSFiles->SelectedPaths()) {
    // The row is looked up for each file rather than collected beforehand, so rows that move while
    // a document is opened do not lead to the wrong file.
    const int row = FileRow(path);
    if (row >= 0) project_->OpenListDocument(row, false);
  }
  project_->RefreshFileStates();
}

void TWebSitesPanel::RunFileMenuItem(const QString& name) {
  if (!project_) return;
  TTabrixProject& p = *project_;
  const QString path = SelectedPath();
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  if (name == QLatin1String("mnuProjectsAlignment")) {
    splitWebSite->setOrientation(splitWebSite->orientation() == Qt::Vertical ? Qt::Horizontal : Qt::Vertical);
  } else if (name == QLatin1String("popProjDocsLink")) {
    if (!doc || path.isEmpty()) return;
    // The caption again selects the action: popProjectDocsPopup set it for the selected file, and
    // any text other than the link one inserts an image.
    if (MenuAction(popProjectDocs, "popProjDocsLink")->text() == QLatin1String("Insert as &Link")) doc->InsertFileLink(path);
    else doc->InsertImageFile(path);
  } else if (name == QLatin1String("popProjDocsOpen")) {
    popProjDocsOpenClick();
  } else if (name == QLatin1String("popProjDocsPreviewImage")) {
    // The image converter over the file needs no document.
    if (path.isEmpty()) return;
    TImageLabFields fields;
    // The dialog's field takes an attribute as it would stand in a tag, with the file as a URL in
    // quotes.
    fields.ImageText = QStringLiteral("SRC=\"") + PathToFileUrl(path) + QLatin1Char('"');
    TagDialogs().ImageLab(fields);
  } else if (name == QLatin1String("popProjDocsThumbnails")) {
    ShellExtensions().ShowThumbnailTable(p.CurrentDir());
  } else if (name == QLatin1String("popProjDocsMultimedia")) {
    ShellExtensions().ShowMultimediaManager(p.CurrentDir());
  } else if (name == QLatin1String("popProjDocsUpload")) {
    for (int row : SelectedRows()) p.UploadSelectedDocuments(row);
  } else if (name == QLatin1String("popProjDocsVerify")) {
    TLinkChecker* checker = p.LinkChecker();
    if (!checker) return;
    // The running count goes into each call and comes back from it, and append is false for the
    // first file alone. Three selected files thus form one check with one report at the end.
    int count = 0;
    bool append = false;
    for (int row : SelectedRows()) {
      count = p.CheckListDocument(row, count, append);
      append = true;
    }
    checker->ReportCheckResult(count);
  } else if (name == QLatin1String("popProjDocsTask")) {
    if (const int row = FileRow(path); row >= 0) p.NewTaskForDocument(row);
  } else if (name == QLatin1String("popProjDocsNoUpload")) {
    if (const int row = FileRow(path); row >= 0) p.ToggleNoUpload(row);
    lvWSFiles->Refresh();
  } else if (name == QLatin1String("popProjDocsCut")) {
    lvWSFiles->DoVerb(QStringLiteral("cut"));
  } else if (name == QLatin1String("popProjDocsCopy")) {
    lvWSFiles->DoVerb(QStringLiteral("copy"));
  } else if (name == QLatin1String("popProjDocsPaste")) {
    lvWSFiles->DoVerb(QStringLiteral("paste"));
    p.RefreshFileStates();
  } else if (name == QLatin1String("popProjDocsDelete")) {
    // All rows go over in a single call; deleting one by one from here would shift the rows still
    // waiting.
    p.DeleteSelectedFiles(SelectedRows());
    lvWSFiles->Refresh();
  } else if (name == QLatin1String("popProjDocsRename")) {
    lvWSFiles->StartRename(path);
  } else if (name == QLatin1String("popProjectProperties")) {
    lvWSFiles->DoVerb(QStringLiteral("properties"));
  }
}

void TWebSitesPanel::lvWSFilesDblClick(const QString& path) {
  if (!project_ || project_->Busy() || path.isEmpty()) return;
  // The insert cases below use doc without a test, so WebSiteListDblClick must choose them only
  // when its first argument says that a document is there.
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  const TListDblClick action =
      WebSiteListDblClick(doc != nullptr, TTabrixOptions::IsWebImage(path), doc && doc->GetSelLength() > 0,
                          TabrixOptions().IsEditableExtension(QFileInfo(path).suffix()));
  switch (action) {
    case TListDblClick::OpenDocument: project_->OpenSiteDocument(path); break;
    case TListDblClick::InsertImage: doc->InsertImageFile(path); break;
    case TListDblClick::InsertLink: doc->InsertFileLink(path); break;
    case TListDblClick::Nothing: break;
  }
}

// ---------------------------------------------------------------- drops

bool TWebSitesPanel::CanDrop(const QMimeData* data, QStandardItem* node, bool overTree) const {
  const TDropTarget target = overTree ? (node ? TDropTarget::TreeNode : TDropTarget::TreeEmpty) : TDropTarget::FileList;
  // Only the open state is filled in while the drag is moving. Drop adds the connection and the
  // folder test, so it can still refuse what was accepted here.
  TDropContext context;
  context.SiteOpen = project_ && project_->IsOpen();
  return WebSiteDropAction(DropSourceOf(data), target, context) != TSiteDropAction::Refuse;
}

bool TWebSitesPanel::Drop(const QMimeData* data, QStandardItem* node, bool overTree) {
  if (!project_) return false;
  TTabrixProject& p = *project_;
  const TDropTarget target = overTree ? (node ? TDropTarget::TreeNode : TDropTarget::TreeEmpty) : TDropTarget::FileList;
  // The target folder is that of the node, empty for the blank part of the tree, or the folder now
  // shown when the drop is on the list.
  const QString folder = overTree ? (node ? p.GetFolderPath(node) : QString()) : p.CurrentDir();
  TInternetFiles* remote = InternetFiles();
  TDropContext context;
  context.SiteOpen = p.IsOpen();
  context.Connected = remote && remote->Connected();
  context.FolderExists = !folder.isEmpty() && QFileInfo(folder).isDir();
  const TSiteDropAction action = WebSiteDropAction(DropSourceOf(data), target, context);
  // Taken before the action runs. A drop on the list changes the folder of the selected node, so
  // that is the node to refresh.
  QStandardItem* refresh = overTree ? node : p.SelectedNode();
  switch (action) {
    case TSiteDropAction::Refuse: return false;
    // The drop counts as taken although nothing is done, so the source does not see a refusal.
    case TSiteDropAction::Nothing: return true;
    case TSiteDropAction::DownloadFolder:
      // The path is dereferenced without a test. That relies on WebSiteDropAction choosing this
      // case only for data that carries an Internet folder.
      if (remote) remote->DownloadFolder(*TInternetTreeDrag::SourcePathOf(data), folder);
      p.RefreshFolderNode(refresh);
      return true;
    case TSiteDropAction::DownloadSelection:
    case TSiteDropAction::DownloadToCurrent: {
      // Onto a folder of the tree or into the folder shown, alike: under the
      // transfer progress window, whose Cancel ends the walk.
      DownloadToWebSiteFolder(DraggedItems(data), action == TSiteDropAction::DownloadToCurrent ? p.CurrentDir() : folder);
      return true;
    }
    case TSiteDropAction::CopyFilesToNode: {
      QStringList files = DraggedItems(data);
      // The files are handed over last first: a, b, c arrives as c, b, a.
      std::reverse(files.begin(), files.end());
      p.CopyFilesToFolder(node, files);
      return true;
    }
    case TSiteDropAction::CopyFilesToCurrent: CopyLocalFilesToWebSiteFolder(DraggedItems(data)); return true;
    case TSiteDropAction::CopyFolder:
      // Dropped on the list, the folder goes under the selected node, whose contents the list
      // shows. The source path is dereferenced on the same terms as for a download.
      if (overTree) p.CopyFolder(*TFileTreeDrag::SourcePathOf(data), node);
      else p.CopyFolder(*TFileTreeDrag::SourcePathOf(data), p.SelectedNode());
      p.RefreshFolderNode(refresh);
      return true;
  }
  return false;
}

void TWebSitesPanel::CopyLocalFilesToWebSiteFolder(const QStringList& paths) {
  if (!project_) return;
  const TFolderWalk walk = TFolderWalk::LocalCopy();
  const TFolderWalk::TOutcome outcome = walk.Run(paths, project_->CurrentDir());
  // Failures are reported even when the copy was cancelled. The list is filled again only after an
  // uncancelled copy that moved at least one file.
  if (!outcome.Failed.isEmpty()) MessageDlg(WalkFailureMessage(outcome.Failed), mtError, mbOK);
  if (!outcome.Cancelled && outcome.Count > 0) project_->ShowFolderFiles(project_->SelectedNode());
}

void TWebSitesPanel::DownloadToWebSiteFolder(const QStringList& remoteNames, const QString& folder) {
  if (!project_) return;
  TInternetFiles* remote = InternetFiles();
  if (!remote) return;
  // The flag may still be set from an earlier transfer, and the walk would then end at once.
  remote->Cancelled = false;
  TFolderWalk walk;
  // Note the order: the walk gives name and target, while RetrieveFile takes the target first.
  walk.Transfer = [remote](const QString& name, const QString& target) { return remote->RetrieveFile(target, name); };
  walk.Cancelled = [remote] { return remote->Cancelled; };
  TFolderWalk::TOutcome outcome;
  {
    // The progress window (and the main window it disables) goes however
    // the walk ends.
    remote->ShowProgress();
    const auto progress = qScopeGuard([remote] { remote->HideProgress(); });
    outcome = walk.Run(remoteNames, folder, remoteNames);
    // Played only for a complete walk that fetched something, while the progress window is still
    // up.
    if (!outcome.Cancelled && outcome.Count > 0) PlaySoundEvent(QStringLiteral("TabrixDownloaded"));
  }
  // Stands outside the block on purpose: the guard has hidden the progress window and given the
  // main window back before a message box appears.
  if (!outcome.Failed.isEmpty()) MessageDlg(WalkFailureMessage(outcome.Failed), mtError, mbOK);
  // Unlike the local copy, this lists the folder again even after a cancel, as some files may have
  // arrived by then.
  project_->ShowFolderFiles(project_->SelectedNode());
}

// ---------------------------------------------------------------- layout

void TWebSitesPanel::RestoreWebSitesPanelState() {
  const TWebSitesLayout layout = ReadWebSitesLayout();
  // With no stored layout, the sizes and styles set while building stay as they are.
  if (!layout.KeyFound) return;
  QStringList captions;
  TabrixOptions().GetFilterCaptions(captions);
  cmbProjectFilter->clear();
  cmbProjectFilter->addItems(captions);
  // The filter list may have become shorter since the index was stored; an index past its end
  // falls back to the first entry.
  const int filter = layout.Filter < cmbProjectFilter->count() ? layout.Filter : 0;
  cmbProjectFilter->setCurrentIndex(filter);
  if (project_) project_->SetFilterIndex(filter);
  SetViewStyle(layout.ListState, false);
  for (int c = 0; c < 4; ++c) lvWSFiles->SetColumnWidth(c, layout.Columns[c]);
  for (int c = 0; c < 5; ++c) lvTasks->setColumnWidth(c, layout.TaskColumns[c]);
  // setChecked fires the toggled handler only on a change, so the list's visibility and the
  // project's setting are also applied directly below.
  spdWebSiteHistory->setChecked(layout.ShowHistory);
  lvWebSiteHistory->setVisible(layout.ShowHistory);
  if (project_) project_->ShowHistory(layout.ShowHistory);
  // Put back once the panel is laid out in sight: behind another tab it is not.
  PlaceFirstPane(splitWebSiteHistory, layout.HistorySplit);
  // A negative value means that no place was stored, and the tree gets its third of the panel as
  // at building.
  if (layout.Split >= 0) PlaceFirstPane(splitWebSite, layout.Split);
  else PlaceFirstPaneAtAThirdOf(splitWebSite, &panel_);
  SyncFileList();
}

void TWebSitesPanel::SaveWebSitesPanelState() {
  TWebSitesLayout layout;
  layout.ListState = ViewStyle();
  // An empty combo box reports -1, which is stored as the first filter.
  layout.Filter = qMax(0, cmbProjectFilter->currentIndex());
  layout.Split = FirstPaneToStore(splitWebSite);
  layout.HistorySplit = FirstPaneToStore(splitWebSiteHistory);
  layout.Height = panel_.height();
  // Four file columns and five task columns; these loops must match the ones in
  // RestoreWebSitesPanelState.
  for (int c = 0; c < 4; ++c) layout.Columns[c] = lvWSFiles->ColumnWidth(c);
  for (int c = 0; c < 5; ++c) layout.TaskColumns[c] = lvTasks->columnWidth(c);
  layout.ShowHistory = spdWebSiteHistory->isChecked();
  WriteWebSitesLayout(layout);
}

// ---------------------------------------------------------------- installing

namespace {

// Wraps the parts installed before it: each override does the panel's share and passes the call
// on, so the chain underneath keeps working.
class TWebSitesPanelParts final : public TForwardingParts {
 public:
  using TForwardingParts::TForwardingParts;
  void SaveResourcePanelPositions() override {
    if (TWebSitesPanel* panel = TWebSitesPanel::Instance()) {
      // The exception is held here so that the forwarded call below still saves the positions of
      // the other panels.
      try {
        panel->SaveWebSitesPanelState();
      } catch (const std::exception&) {
      }
    }
    TForwardingParts::SaveResourcePanelPositions();
  }
  void ResourcePanelDockChange(QObject* panel) override {
    // Forwarded first, then handled only when the moved panel is the one that holds the web sites
    // panel.
    TForwardingParts::ResourcePanelDockChange(panel);
    TWebSitesPanel* websites = TWebSitesPanel::Instance();
    if (websites && panel == websites->parent()) websites->DockChanged();
  }
  void OpenWebSiteFile(const QString& fileName) override {
    // A web-site file given to the program builds the panel first, as the
    // View menu builds it: one built while the window is up, outside its
    // side's tab strip, stays blank until shown again.
    if (!TWebSitesPanel::Instance() && main_) main_->Resources->BuildNeededPanel(TResourcePanel::Projects);
    TForwardingParts::OpenWebSiteFile(fileName);
  }
  // Set by InstallWebSitesPanel right after construction; while it is null, OpenWebSiteFile just
  // forwards.
  TfrmMain* main_ = nullptr;
};

}  // namespace

void InstallWebSitesPanel(TfrmMain& main) {
  DropWebSiteStandIn();
  TfrmMain* owner = &main;
  // The lambda runs when the panel is first needed, not now, so the main window is captured by
  // pointer and has to live at least that long.
  SetResourcePanelFiller(TResourcePanel::Projects, [owner](TToolPanel& panel) {
    panel.SetButtonHeight(22);
    // Not deleted by hand: the constructor makes the tool panel its parent, which destroys it.
    auto* websites = new TWebSitesPanel(*owner, panel);
    panel.OnBeginDockChange = [websites](QObject*) { websites->BeginDockChange(); };
  });
  // The settings' filter list reaches the panel's filter once it is built.
  auto previous = TabrixOptions().OnFiltersChange;
  TabrixOptions().OnFiltersChange = [previous](TTabrixOptions& options) {
    // Earlier listeners are called first; assigning the new handler without this would cut them
    // off.
    if (previous) previous(options);
    if (instance) instance->FiltersChanged();
  };
  // Passing null takes the present parts out so that the wrapper can own them. The wrapper gets
  // its main window before it is installed in their place.
  auto parts = std::make_unique<TWebSitesPanelParts>(InstallMainWindowParts(nullptr));
  parts->main_ = &main;
  InstallMainWindowParts(std::move(parts));
}

}  // namespace tabrix
