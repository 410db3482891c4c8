// The Tasks, Checks and Browse pages of the WebSites panel: their controls,
// pop-ups and handlers over the model's task list, its link-check results
// and the built-in viewer.
#include "panels/fWebSitesPanel.h"

#include "common/uPopupMenus.h"
#include "common/uUIChores.h"
#include "panels/uWebSitesPanelParts.h"
#include "scout/uFrameScout.h"
#include "website/uLinkCheck.h"
#include "website/uProject.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tabrix {

using namespace websites_panel;

// Builds the Tasks page from top to bottom: the button strip, the list, then the pop-up. The list
// gets a model and its change signals only when a project exists; without one the controls are
// still built and their handlers do nothing, because each of them tests project_ when it runs.
void TWebSitesPanel::BuildTasksPage() {
  QVBoxLayout* layout = PageLayout(tabTasks);
  QWidget* top = TopPanel(tabTasks, "pnlTasksTop", 25);
  layout->addWidget(top);
  spdTaskNew = SpeedButton(top, "spdTaskNew", 6, 0, "Add a New Task", "bmpNewTask", false);
  spdTaskEdit = SpeedButton(top, "spdTaskEdit", 38, 0, "Edit the Task's associated file", "bmpEditTask", false);
  spdTaskDelete = SpeedButton(top, "spdTaskDelete", 63, 0, "Delete the current Task", "bmpDelete", false);
  spdTaskProperty = SpeedButton(top, "spdTaskProperty", 96, 0, "Task Properties", "bmpTaskProperties", false);
  cmbTaskFilter = new QComboBox(top);
  cmbTaskFilter->setObjectName(QStringLiteral("cmbTaskFilter"));
  cmbTaskFilter->setGeometry(134, 0, 145, 22);
  // The position of an entry is the filter index handed to SetTaskFilterIndex, so Show All sends 0
  // and Overdue Tasks sends 3. Reordering the captions would change what each one filters.
  cmbTaskFilter->addItems({QStringLiteral("Show All"), QStringLiteral("Active Tasks"), QStringLiteral("Due This Week"),
                           QStringLiteral("Overdue Tasks"), QStringLiteral("Future Tasks"), QStringLiteral("Completed Tasks")});
  connect(cmbTaskFilter, &QComboBox::activated, this, [this](int index) {
    if (project_) project_->SetTaskFilterIndex(index);
  });
  lvTasks = new QTreeView(tabTasks);
  lvTasks->setObjectName(QStringLiteral("lvTasks"));
  lvTasks->setRootIsDecorated(false);
  // A view does not own its delegate, so the list is given as parent to have it deleted with the
  // list.
  lvTasks->setItemDelegate(new TStateImageDelegate(lvTasks));
  lvTasks->setEditTriggers(QAbstractItemView::NoEditTriggers);  // captions are never edited
  lvTasks->setSelectionMode(QAbstractItemView::SingleSelection);
  lvTasks->setContextMenuPolicy(Qt::CustomContextMenu);
  lvTasks->header()->setSectionsClickable(true);
  layout->addWidget(lvTasks, 1);
  if (project_) {
    // SelectedTaskRow passes the view's row number straight to the model, so this proxy has to
    // keep the rows in the source's order. Sorting is therefore done on the source model, in
    // lvTasksColumnClick.
    auto* proxy = new TImageIndexProxy(prImageIndex, lvTasks, -1, prStateIndex);
    proxy->setSourceModel(project_->lvTasks());
    // Setting the model gives the view a new selection model, so the connections to
    // selectionModel() below have to come after this line.
    lvTasks->setModel(proxy);
    const int widths[] = {48, 46, 48, 57, 64, 100, 57};
    for (int c = 0; c < 7; ++c) lvTasks->setColumnWidth(c, widths[c]);
    // Both signals are needed. When another row is clicked, selectionChanged arrives while the
    // current index is still the old one, and SelectedTaskRow gives -1; currentChanged follows and
    // sets the buttons right. A Ctrl+click that only deselects leaves the current index alone and
    // sends selectionChanged only.
    connect(lvTasks->selectionModel(), &QItemSelectionModel::currentChanged, this, &TWebSitesPanel::lvTasksChange);
    connect(lvTasks->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TWebSitesPanel::lvTasksChange);
    // A reset clears the selection model without emitting its signals, so without this connection
    // the buttons would stay enabled for a task that is no longer listed.
    connect(project_->lvTasks(), &QAbstractItemModel::modelReset, this, &TWebSitesPanel::lvTasksChange);
    connect(project_->lvTasks(), &QAbstractItemModel::rowsRemoved, this, &TWebSitesPanel::lvTasksChange);
  }
  connect(lvTasks->header(), &QHeaderView::sectionClicked, this, &TWebSitesPanel::lvTasksColumnClick);
  // Wraps an action on a task as a click handler. The row is looked up at each click, not when the
  // connection is made, and the action is skipped when no row is selected, so the actions below
  // can take their row as valid.
  const auto selected = [this](auto action) {
    return [this, action] {
      const int row = SelectedTaskRow();
      if (project_ && row >= 0) action(*project_, row);
    };
  };
  const auto newTask = [this] {
    if (project_) project_->NewTask(QString(), QString());
  };
  connect(spdTaskNew, &QToolButton::clicked, this, newTask);
  connect(spdTaskEdit, &QToolButton::clicked, this, selected([](TTabrixProject& p, int r) { p.OpenTaskDocument(r); }));
  connect(spdTaskDelete, &QToolButton::clicked, this, selected([](TTabrixProject& p, int r) { p.DeleteTask(r); }));
  connect(spdTaskProperty, &QToolButton::clicked, this, selected([](TTabrixProject& p, int r) { p.EditTask(r); }));
  connect(lvTasks, &QTreeView::doubleClicked, this, selected([](TTabrixProject& p, int r) { p.EditTask(r); }));

  popTasks = BuildMenu(lvTasks, "popTasks", TasksMenu(false, false, false));
  // QAction::setMenu does not take ownership, so the submenu is made a child of popTasks and goes
  // with it.
  QMenu* status = new QMenu(popTasks);
  status->setObjectName(QStringLiteral("popTasksDoneMenu"));
  // The loop index is both the position in the two tables and the status that is stored: s = 1
  // gives popTasksStat1, captioned In Progress, and calls SetTaskStatus(row, 1).
  for (int s = 0; s < 3; ++s) {
    const char* const names[] = {"popTasksStat0", "popTasksStat1", "popTasksStat2"};
    const char* const captions[] = {"Not Started", "In Progress", "Completed"};
    QAction* item = status->addAction(QString::fromLatin1(captions[s]), this,
                                      selected([s](TTabrixProject& p, int r) { p.SetTaskStatus(r, s); }));
    item->setObjectName(QString::fromLatin1(names[s]));
  }
  MenuAction(popTasks, "popTasksDone")->setMenu(status);
  connect(MenuAction(popTasks, "popTasksNew"), &QAction::triggered, this, newTask);
  connect(MenuAction(popTasks, "popTasksEdit"), &QAction::triggered, this,
          selected([](TTabrixProject& p, int r) { p.OpenTaskDocument(r); }));
  connect(MenuAction(popTasks, "popTasksDelete"), &QAction::triggered, this,
          selected([](TTabrixProject& p, int r) { p.DeleteTask(r); }));
  connect(MenuAction(popTasks, "popTasksProperties"), &QAction::triggered, this,
          selected([](TTabrixProject& p, int r) { p.EditTask(r); }));
  // aboutToShow comes before the menu is drawn, so popTasksPopup replaces the all-false states the
  // menu was built with by those of the row selected now.
  connect(popTasks, &QMenu::aboutToShow, this, &TWebSitesPanel::popTasksPopup);
  // The row under the mouse becomes current before the menu opens, since the menu's states and
  // actions both work from the selected row. The position is in viewport coordinates, below the
  // header, and so is mapped through the viewport and not through the list.
  connect(lvTasks, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    const QModelIndex index = lvTasks->indexAt(at);
    if (index.isValid()) lvTasks->setCurrentIndex(index);
    ShowPopupMenu(popTasks, lvTasks->viewport()->mapToGlobal(at));
  });
}

// Builds the Checks page. The tree gets no model here, and no handler keeps a checker: each asks
// the project for its LinkChecker when it runs and does nothing while there is none.
void TWebSitesPanel::BuildChecksPage() {
  QVBoxLayout* layout = PageLayout(tabChecks);
  QWidget* top = TopPanel(tabChecks, "panChecksTop", 42);
  layout->addWidget(top);
  spdSnifferEdit = SpeedButton(top, "spdSnifferEdit", 5, 0, "Edit this link", "bmpChecksEdit", false);
  spdSnifferVerify = SpeedButton(top, "spdSnifferVerify", 30, 0, "Verify External Link", "bmpChecksVerify", false);
  spdSnifferRefresh = SpeedButton(top, "spdSnifferRefresh", 61, 0, "Refresh Link List", "bmpChecksRefresh", false);
  spdProjStop = SpeedButton(top, "spdProjStop", 92, 0, "Stop Checking Link", "bmpChecksStop", false);
  spdResourceCollect =
      SpeedButton(top, "spdResourceCollect", 122, 0, "Collect the external resource", "bmpChecksCollect", false);
  txtChecksStatus = new QLabel(top);
  txtChecksStatus->setObjectName(QStringLiteral("txtChecksStatus"));
  txtChecksStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The label is far wider than the panel and is clipped by it, so it fills the width without a
  // layout. Its top of 26 and height of 16 end exactly at the strip's height of 42.
  txtChecksStatus->setGeometry(0, 26, 2000, 16);
  tvChecks = new QTreeView(tabChecks);
  tvChecks->setObjectName(QStringLiteral("tvChecks"));
  tvChecks->setHeaderHidden(true);
  tvChecks->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvChecks->setContextMenuPolicy(Qt::CustomContextMenu);
  // Item views emit entered only while mouse tracking is on; the hover messages connected below
  // depend on it.
  tvChecks->setMouseTracking(true);
  tvChecks->setItemDelegate(new TStateImageDelegate(tvChecks));
  layout->addWidget(tvChecks, 1);
  // Runs an action on the current node, whichever level it is on, so Verify and Collect can also
  // be started from a top-level node.
  const auto withNode = [this](auto action) {
    return [this, action] {
      QStandardItem* node = CheckNodeOf(tvChecks->currentIndex());
      if (project_ && node && project_->LinkChecker()) action(*project_->LinkChecker(), node);
    };
  };
  // As withNode, but a node without a parent is passed over: the roots are group headings and hold
  // no single link to edit.
  const auto belowRoot = [this](auto action) {
    return [this, action] {
      QStandardItem* node = CheckNodeOf(tvChecks->currentIndex());
      if (project_ && node && node->parent() && project_->LinkChecker()) action(*project_->LinkChecker(), node);
    };
  };
  connect(spdSnifferEdit, &QToolButton::clicked, this, belowRoot([](TLinkChecker& c, QStandardItem* n) { c.EditCheckResult(n); }));
  connect(spdSnifferVerify, &QToolButton::clicked, this, withNode([](TLinkChecker& c, QStandardItem* n) { c.VerifyLinks(n); }));
  connect(spdProjStop, &QToolButton::clicked, this, [this] {
    if (project_) project_->StopOperation();
  });
  connect(spdResourceCollect, &QToolButton::clicked, this,
          withNode([](TLinkChecker& c, QStandardItem* n) { c.CollectResources(n); }));
  connect(tvChecks, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    // While the project is busy neither the menu nor a double click starts anything, so no second
    // operation is begun from the tree during a running one.
    if (project_ && project_->Busy()) return;
    if (QMenu* menu = PrepareChecksMenu(tvChecks->indexAt(at))) ShowPopupMenu(menu, tvChecks->viewport()->mapToGlobal(at));
  });
  connect(tvChecks, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    if (project_ && project_->Busy()) return;
    QStandardItem* node = CheckNodeOf(index);
    TLinkChecker* checker = project_ ? project_->LinkChecker() : nullptr;
    if (!node || !checker) return;
    // Only direct children of the two roots act on a double click: a resource is collected, a
    // broken link is opened for editing. Roots and deeper nodes are left to the tree's own
    // expanding and collapsing.
    const TCheckNode kind = CheckKind(index);
    if (kind == TCheckNode::ResourceChild) checker->CollectResources(node);
    else if (kind == TCheckNode::ErrorChild) checker->EditCheckResult(node);
  });
  connect(tvChecks, &QTreeView::entered, this, [this](const QModelIndex& index) {
    TLinkChecker* checker = project_ ? project_->LinkChecker() : nullptr;
    // Hover messages go to the same status display as the checker's own, so they are held back
    // until it is idle; otherwise moving the mouse would overwrite the progress of a running
    // check.
    if (!checker || checker->SnifferState() != etSnifferState::ssIdle) return;
    if (CheckKind(index) == TCheckNode::ErrorChild) {
      // A broken link without a message leaves the status as it was, while any node of another
      // kind clears it.
      const QVariant message = index.data(crMessage);
      if (message.isValid()) checker->ShowCheckStatus(message.toString());
    } else {
      checker->ShowCheckStatus(QString());
    }
  });

  // The node kinds given here only serve to create the entries. PrepareChecksMenu applies the
  // states for the clicked node each time before a menu is shown.
  popSniffer = BuildMenu(tvChecks, "popSniffer", ChecksMenu(TCheckNode::ErrorChild, 2));
  popResources = BuildMenu(tvChecks, "popResources", ChecksMenu(TCheckNode::ResourceChild, 0));
  connect(MenuAction(popSniffer, "popSnifferEdit"), &QAction::triggered, this, [this] {
    QStandardItem* node = CheckNodeOf(tvChecks->currentIndex());
    // Stricter than belowRoot: the node must have a parent that is itself top-level, so only the
    // second level is edited from this pop-up.
    if (node && node->parent() && !node->parent()->parent() && project_ && project_->LinkChecker())
      project_->LinkChecker()->EditCheckResult(node);
  });
  connect(MenuAction(popSniffer, "popSnifferVerify"), &QAction::triggered, this,
          withNode([](TLinkChecker& c, QStandardItem* n) { c.VerifyLinks(n); }));
  connect(MenuAction(popSniffer, "popSnifferRemove"), &QAction::triggered, this,
          withNode([](TLinkChecker& c, QStandardItem* n) { c.RemoveCheckResult(n); }));
  connect(MenuAction(popResources, "EditLink1"), &QAction::triggered, this,
          belowRoot([](TLinkChecker& c, QStandardItem* n) { c.EditCheckResult(n); }));
  connect(MenuAction(popResources, "popResourceCollect"), &QAction::triggered, this,
          withNode([](TLinkChecker& c, QStandardItem* n) { c.CollectResources(n); }));
}

// Builds the Browse page: buttons and title above, the viewer in the stretching middle, the status
// line below. The viewer drives the buttons through two signals, OnHistoryChange for Back and
// Forward and OnProcessing for those that need a loaded document.
void TWebSitesPanel::BuildBrowsePage() {
  QVBoxLayout* layout = PageLayout(tabBrowse);
  QWidget* top = TopPanel(tabBrowse, "pnlBrowseTop", 42);
  layout->addWidget(top);
  spdWebSiteHome = SpeedButton(top, "spdWebSiteHome", 6, 0, "Reload WebSite HomePage", "bmpBrowseHome", true);
  spdWebViewClear = SpeedButton(top, "spdWebViewClear", 31, 0, "Clear WebSite Browser", "bmpScoutRefresh", false);
  spdWebViewBack = SpeedButton(top, "spdWebViewBack", 63, 0, "Go Back", "bmpScoutBack", false);
  spdWebViewForward = SpeedButton(top, "spdWebViewForward", 88, 0, "Go Forward", "bmpScoutForward", false);
  spdWebViewAbort = SpeedButton(top, "spdWebViewAbort", 113, 0, "Stop", "bmpScoutAbort", false);
  spdWebViewRefresh = SpeedButton(top, "spdWebViewRefresh", 137, 0, "Refresh Current Page", "bmpScoutRefresh", false);
  spdWebViewTask = SpeedButton(top, "spdWebViewTask", 168, 0, "Add a New Task", "bmpWebSiteAddTask", false);
  spdWebViewEdit = SpeedButton(top, "spdWebViewEdit", 193, 0, "Edit this document", "bmpEditTask", false);
  txtBrowseTitle = new QLabel(top);
  txtBrowseTitle->setObjectName(QStringLiteral("txtBrowseTitle"));
  txtBrowseTitle->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  txtBrowseTitle->setGeometry(0, 26, 2000, 16);
  ctlWebBrowse = new scout::TFrameScout(tabBrowse);
  ctlWebBrowse->setObjectName(QStringLiteral("ctlWebBrowse"));
  ctlWebBrowse->SetHistoryMaxCount(10);
  ctlWebBrowse->SetImageCacheCount(5);
  ctlWebBrowse->SetViewImages(true);
  ctlWebBrowse->SetWebActive(false);
  layout->addWidget(ctlWebBrowse, 1);
  pnlBrowseStatus = new QLabel(tabBrowse);
  pnlBrowseStatus->setObjectName(QStringLiteral("pnlBrowseStatus"));
  pnlBrowseStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlBrowseStatus->setFixedHeight(16);
  layout->addWidget(pnlBrowseStatus);

  connect(spdWebSiteHome, &QToolButton::clicked, this, &TWebSitesPanel::spdWebSiteHomeClick);
  connect(spdWebViewClear, &QToolButton::clicked, this, [this] {
    ctlWebBrowse->ClearDocument();
    txtBrowseTitle->clear();
    UpdateBrowseButtons();
  });
  // History index 0 is the newest page, so going back adds one and going forward subtracts one.
  // Neither handler tests the range; they rely on UpdateBrowseButtons, which enables a button only
  // while its step stays inside the history.
  connect(spdWebViewBack, &QToolButton::clicked, this, [this] { ctlWebBrowse->SetHistoryIndex(ctlWebBrowse->HistoryIndex() + 1); });
  connect(spdWebViewForward, &QToolButton::clicked, this, [this] { ctlWebBrowse->SetHistoryIndex(ctlWebBrowse->HistoryIndex() - 1); });
  connect(spdWebViewAbort, &QToolButton::clicked, this, [this] { ctlWebBrowse->Abort(); });
  connect(spdWebViewRefresh, &QToolButton::clicked, this, [this] { ctlWebBrowse->Reload(); });
  connect(spdWebViewTask, &QToolButton::clicked, this, [this] {
    if (project_) project_->NewTask(QStringLiteral("Please edit this file."), ctlWebBrowse->GetDocumentName());
  });
  connect(spdWebViewEdit, &QToolButton::clicked, this, [this] {
    if (project_) project_->OpenSiteDocument(ctlWebBrowse->GetDocumentName());
  });
  // A callback and not a signal, because the answer goes back through handled. The panel's method
  // returns true when the link is to be followed, whereas handled means nothing is left for the
  // viewer to do, hence the negation.
  ctlWebBrowse->OnHotSpotTargetClick = [this](QObject*, const QString&, const QString& url, bool& handled) {
    handled = !ctlWebBrowseHotSpotTargetClick(url);
  };
  connect(ctlWebBrowse, &scout::TFrameScout::OnHotSpotTargetCovered, this,
          [this](QObject*, const QString&, const QString& url, const QString&) { pnlBrowseStatus->setText(QStringLiteral("  ") + url); });
  connect(ctlWebBrowse, &scout::TFrameScout::OnHistoryChange, this, [this] { UpdateBrowseButtons(); });
  // Called with on at the start of loading and without it at the end. The start changes only the
  // Stop button; the end turns Stop off and enables the buttons that work on the document. Clear
  // also needs a document name, so it stays off when the viewer is empty.
  connect(ctlWebBrowse, &scout::TFrameScout::OnProcessing, this, [this](QObject*, bool on) {
    spdWebViewAbort->setEnabled(on);
    if (on) return;
    pnlBrowseStatus->setText(QStringLiteral("Document Loaded."));
    spdWebViewRefresh->setEnabled(true);
    spdWebViewTask->setEnabled(true);
    spdWebViewEdit->setEnabled(true);
    spdWebViewClear->setEnabled(!ctlWebBrowse->GetDocumentName().isEmpty());
  });
}

// Sets Back, Forward and the title from the viewer's present state. With three pages in the
// history, position 0 allows only Back (0 < 2), position 1 allows both and position 2 only
// Forward.
void TWebSitesPanel::UpdateBrowseButtons() {
  const int position = ctlWebBrowse->HistoryIndex();
  spdWebViewForward->setEnabled(position > 0);
  // The size is cast before the subtraction to keep it signed: an empty history gives -1, and
  // position 0 is not below that, so Back is off.
  spdWebViewBack->setEnabled(position < int(ctlWebBrowse->History().size()) - 1);
  txtBrowseTitle->setText(QStringLiteral("  ") + ctlWebBrowse->GetDocumentTitle());
}


// ---------------------------------------------------------------- Tasks

int TWebSitesPanel::SelectedTaskRow() const {
  // The current row counts only while it is selected: a click on empty
  // space or Ctrl+click clears the selection and leaves the current row.
  const QModelIndex index = lvTasks->currentIndex();
  // The current index may lie in any column, so selection is tested on column 0 of its row. The
  // result -1 stands for no task, and callers must test for it before using the row.
  return index.isValid() && lvTasks->selectionModel()->isSelected(index.siblingAtColumn(0)) ? index.row() : -1;
}

namespace {
// Whether the task of a row names a file that exists.
bool TaskFileExists(TTabrixProject& project, int row, bool* hasRecord = nullptr) {
  // A row's place in the list says nothing about its place in TaskList, as sorting moves rows. The
  // task id stored in column 0 links the two.
  const QStandardItem* item = project.lvTasks()->item(row, 0);
  // Cleared before the first return, so the caller gets a definite answer for a row without an
  // item or with an unknown id as well.
  if (hasRecord) *hasRecord = false;
  if (!item) return false;
  const QString id = item->data(prTaskId).toString();
  for (const TTaskDetails& task : project.TaskList())
    if (task.Id == id) {
      // The record is reported even when its file is missing: a task whose file was deleted gives
      // hasRecord true and a result of false. A folder does not count as a file either.
      if (hasRecord) *hasRecord = true;
      return !task.FileName.isEmpty() && QFileInfo(task.FileName).isFile();
    }
  return false;
}
}  // namespace

// Brings the four task buttons in line with the selection, the site and the disk. Edit, Delete and
// Property need an open site besides what TaskButtonState allows; New does not depend on a row and
// follows the model's list of enabled controls.
void TWebSitesPanel::lvTasksChange() {
  if (!project_ || !lvTasks) return;
  const int row = SelectedTaskRow();
  // The row test comes first in the second argument, so TaskFileExists is not asked about row -1.
  const TTaskButtons buttons = TaskButtonState(row >= 0, row >= 0 && TaskFileExists(*project_, row));
  const bool open = project_->IsOpen();
  spdTaskEdit->setEnabled(open && buttons.Edit);
  spdTaskDelete->setEnabled(open && buttons.Delete);
  spdTaskProperty->setEnabled(open && buttons.Property);
  spdTaskNew->setEnabled(project_->EnabledControls().contains(QStringLiteral("spdTaskNew")));
}

void TWebSitesPanel::popTasksPopup() {
  if (!project_) return;
  const int row = SelectedTaskRow();
  // Stays false when no row is selected, because the lookup on the next line is then skipped.
  bool record = false;
  const bool exists = row >= 0 && TaskFileExists(*project_, row, &record);
  ApplyMenu(popTasks, TasksMenu(row >= 0, record, exists));
}

void TWebSitesPanel::lvTasksColumnClick(int column) {
  if (!project_) return;
  TTabrixProject& p = *project_;
  // A column in Normal order turns to Reverse, and any other value, an unset one included, turns
  // to Normal. The new order is stored before the rows are sorted.
  p.SetTaskSortOrder(column, p.GetTaskSortOrder(column) != QLatin1String("Normal") ? QStringLiteral("Normal")
                                                                                  : QStringLiteral("Reverse"));
  SortTaskRows(p.lvTasks(), column);
}

// ---------------------------------------------------------------- Checks

QStandardItem* TWebSitesPanel::CheckNodeOf(const QModelIndex& index) const {
  // With the site closed there is no node for any index, which also makes the page's node actions
  // do nothing.
  TLinkChecker* checker = project_ && project_->IsOpen() ? project_->LinkChecker() : nullptr;
  if (!checker || !index.isValid()) return nullptr;
  // The tree's indexes belong to the proxy, while itemFromIndex accepts only those of its own
  // model and gives null for others. An index that already comes from the results model is used as
  // it is.
  auto* proxy = qobject_cast<const QIdentityProxyModel*>(index.model());
  return checker->Results()->itemFromIndex(proxy ? proxy->mapToSource(index) : index);
}

// Classifies a node by identity with the checker's two roots and then by its direct parent. A
// child of the broken links root is an ErrorChild, but that child's own child is Other.
TCheckNode TWebSitesPanel::CheckKind(const QModelIndex& index) const {
  QStandardItem* node = CheckNodeOf(index);
  TLinkChecker* checker = project_ ? project_->LinkChecker() : nullptr;
  if (!node || !checker) return TCheckNode::None;
  QStandardItem* errors = checker->GetBrokenLinksRoot();
  QStandardItem* resources = checker->GetExternalResourcesRoot();
  if (node == errors) return TCheckNode::ErrorsRoot;
  if (node == resources) return TCheckNode::ResourcesRoot;
  if (node->parent() == errors) return TCheckNode::ErrorChild;
  if (node->parent() == resources) return TCheckNode::ResourceChild;
  return TCheckNode::Other;
}

// Without a node the rules get kind None, no children and image index -1, so the buttons take
// their states for an empty selection.
void TWebSitesPanel::tvChecksChange() {
  const QModelIndex index = tvChecks->currentIndex();
  QStandardItem* node = CheckNodeOf(index);
  const TChecksButtons b = ChecksButtonState(CheckKind(index), node && node->hasChildren(),
                                             node ? node->data(crImageIndex).toInt() : -1);
  spdResourceCollect->setEnabled(b.Collect);
  spdSnifferEdit->setEnabled(b.Edit);
  spdSnifferRefresh->setEnabled(b.Refresh);
  spdSnifferVerify->setEnabled(b.Verify);
}

QMenu* TWebSitesPanel::PrepareChecksMenu(const QModelIndex& index) {
  const TCheckNode kind = CheckKind(index);
  QStandardItem* node = CheckNodeOf(index);
  QString popup;
  // The rules choose both the entry states and which of the two pop-ups applies; an empty name
  // means this node has none, and the selection is then left untouched.
  const TPopupState state = ChecksMenu(kind, node ? node->data(crStateIndex).toInt() : 0, &popup);
  if (popup.isEmpty()) return nullptr;
  // The pop-up's actions read the tree's current index when triggered, so the clicked node has to
  // become current or they would act on the one selected before.
  tvChecks->setCurrentIndex(index);
  QMenu* menu = popup == QLatin1String("popSniffer") ? popSniffer : popResources;
  ApplyMenu(menu, state);
  return menu;
}

// ---------------------------------------------------------------- Browse

bool TWebSitesPanel::ctlWebBrowseHotSpotTargetClick(const QString& url) {
  if (!project_ || !project_->IsOpen()) return false;
  // The link is judged both as written and as the viewer resolves it, against the site's HTML
  // folder. With no site open there is no folder to compare with, and the link is refused above.
  return BrowseLinkAllowed(url, ctlWebBrowse->ResolveLink(url), project_->GetHTMLDirectory());
}

void TWebSitesPanel::spdWebSiteHomeClick() {
  if (!project_ || !project_->IsOpen()) return;
  const QString home = project_->GetHomePage();
  // The user is asked only when the home page file is missing, and declining loads nothing. The
  // path is read again for loading, because the answer may have changed it since home was taken.
  if (QFileInfo(home).isFile() || project_->AskForHomePage()) ctlWebBrowse->Load(project_->GetHomePage());
}

}  // namespace tabrix
