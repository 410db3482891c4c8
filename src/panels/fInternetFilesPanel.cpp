/*
 * Runs the remote-files panel: a tree of sites and folders, a list of the chosen folder and a log,
 * each a view onto one TInternetFiles model that does the server work. Mouse, key, drop and menu
 * events arrive through event filters and signals, are turned into a node or row, and go to
 * handlers that call the model. Handlers decide by the node's level: 0 is the root, 1 a site, 2
 * and deeper its folders. Expanding a site opens it and collapsing it closes it, so reverting_ is
 * set around the code's own folding to keep those handlers quiet. The model must exist before
 * BuildControls, and the controls before RestoreInternetState.
 */
#include "panels/fInternetFilesPanel.h"

#include "panels/fLocalFilesPanel.h"
#include "panels/fWebSitesPanel.h"
#include "panels/uWebSitesPanelParts.h"

#include "common/CToolPanel.h"
#include "common/uOptions.h"
#include "common/uPopupMenus.h"
#include "common/uSoundEvents.h"
#include "common/uSplitterPlace.h"
#include "common/uTreeDrag.h"
#include "common/uUIChores.h"
#include "ftp/uInternetFiles.h"
#include "platform/MessageDlg.h"
#include "shell/fMain.h"
#include "website/fServerWizard.h"
#include "website/uInternetSite.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tabrix {

using namespace websites_panel;

namespace {

// A QPointer turns null by itself when the panel is destroyed, so Instance() gives null before the
// panel is made and after it is gone, with nothing to do in the destructor.
QPointer<TInternetFilesPanel> instance;

// The tree's and the list's drops, presses, releases, drags and keys.
class TInternetEvents final : public QObject {
 public:
  // The panel is the parent, so the filter lives as long as the panel it refers to.
  explicit TInternetEvents(TInternetFilesPanel& panel) : QObject(&panel), panel_(panel) {}

 protected:
  // Installed on both viewports: whatever is not the tree's viewport is taken as the list's. True
  // ends the event here; false lets the view go on with its own handling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool overTree = watched == panel_.tvInternet->viewport();
    QTreeView* view = overTree ? panel_.tvInternet : panel_.lvInternetFiles;
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QPoint at = drop->position().toPoint();
        // Entering and moving only ask whether a drop would be taken; the upload starts with the
        // Drop event alone.
        const bool taken = event->type() == QEvent::Drop ? panel_.Drop(drop->mimeData(), overTree, at)
                                                         : panel_.CanDrop(drop->mimeData(), overTree, at);
        // The event ends here whether taken or refused, so the view's own drop handling does not
        // run; a refusal is told to the drag's source by ignore().
        if (taken) drop->acceptProposedAction();
        else drop->ignore();
        return true;
      }
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        press_ = mouse->position().toPoint();
        // The filter runs before the view has handled the press, so the current node is still the
        // former one. The queued call comes after the view has moved it and sets the buttons for
        // the node just pressed.
        if (overTree) QMetaObject::invokeMethod(&panel_, [p = &panel_] { p->tvInternetMouseDown(); }, Qt::QueuedConnection);
        return false;
      }
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the right button's release is handled here; the others go on to the view, which
        // turns a left click into its clicked signal.
        if (mouse->button() != Qt::RightButton) return false;
        const QModelIndex index = view->indexAt(mouse->position().toPoint());
        QMenu* menu = nullptr;
        if (overTree) {
          QStandardItem* node = panel_.NodeAt(index);
          // The menu's commands act on the current node, so a node outside the selection is made
          // current and its folder listed before the menu is prepared. Blank space gives a null
          // node and hence no menu.
          if (node && !(view->selectionModel()->isSelected(index))) {
            view->setCurrentIndex(index);
            panel_.tvInternetClick();
          }
          menu = panel_.PrepareTreeMenu(node);
        } else {
          // Blank space drops the selection, so PrepareListMenu picks the blank-area menu. A row
          // outside the selection replaces it; a row within it keeps it, so that a command can act
          // on several files.
          if (!index.isValid()) view->clearSelection();
          else if (!view->selectionModel()->isSelected(index)) view->setCurrentIndex(index);
          menu = panel_.PrepareListMenu();
        }
        if (menu) ShowPopupMenu(menu, view->viewport()->mapToGlobal(mouse->position().toPoint()));
        return true;
      }
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag needs the left button alone, no modifier key, and enough travel from the press.
        // With a start distance of 10, a press at (10,10) moved to (14,15) has gone 4 + 5 = 9 and
        // stays a click; one pixel more starts the drag.
        if (mouse->buttons() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier ||
            (mouse->position().toPoint() - press_).manhattanLength() < QApplication::startDragDistance())
          return false;
        // The tree drags the node under the press point, as the pointer may have reached another
        // node by now; the list drags its selected rows. Null means there is nothing to drag.
        QMimeData* data = overTree ? panel_.TreeDragData(panel_.NodeAt(view->indexAt(press_))) : panel_.ListDragData();
        if (!data) return false;
        auto* drag = new QDrag(view);
        // The drag takes ownership of the data, and exec() returns only when the drag has ended.
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        return true;
      }
      default: return false;
    }
  }

 private:
  TInternetFilesPanel& panel_;
  QPoint press_;
};

// Label edits go through the panel's checks instead of straight into the model.
class TRemoteNameDelegate final : public QStyledItemDelegate {
 public:
  TRemoteNameDelegate(TInternetFilesPanel& panel, bool tree, QObject* parent)
      : QStyledItemDelegate(parent), panel_(panel), tree_(tree) {}
  // Does not call the base method, so the typed text is not written to the model here. The panel's
  // handler asks the server first; after a refusal the item simply keeps its old name.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const QString text = editor->property("text").toString();
    if (tree_) panel_.tvInternetEdited(panel_.NodeAt(index), text);
    else panel_.lvInternetFilesEdited(index.row(), text);
  }

 private:
  TInternetFilesPanel& panel_;
  bool tree_;
};

const QString kConnectedQuestion =
    QStringLiteral("You are currently connected to this Internet Site. Are you sure you want to close it?");

}  // namespace

TInternetFilesPanel* TInternetFilesPanel::Instance() { return instance.data(); }

TInternetFilesPanel::TInternetFilesPanel(TfrmMain& main, TToolPanel& panel) : QObject(&panel), main_(main), panel_(panel) {
  instance = this;
  // The panel makes the program's one remote-files model.
  model_ = InternetFiles();
  // A model already installed is reused. A new one gets the main window as parent, not this panel,
  // and is installed before its sites are loaded. The views built below bind to it, so this step
  // has to come first.
  if (!model_) {
    model_ = new TInternetFiles(&main);
    InstallInternetFiles(model_);
    // A failure to load the sites does not keep the panel from being built.
    try {
      model_->LoadInternetSites();
    } catch (const std::exception&) {
    }
  }
  try {
    BuildControls();
  } catch (const std::exception&) {
  }
  try {
    RestoreInternetState();
  } catch (const std::exception&) {
  }
  // The WebSites panel's tree pop-up is shared; made here when that panel is not built.
  if (!TWebSitesPanel::Instance() && !main_.findChild<QMenu*>(QStringLiteral("popProjects")))
    BuildMenu(&main_, "popProjects", WebSiteTreeMenuAtBuild());
}

TInternetFilesPanel::~TInternetFilesPanel() = default;

// ---------------------------------------------------------------- building

void TInternetFilesPanel::BuildControls() {
  auto* body = new QWidget(&panel_);
  body->setObjectName(QStringLiteral("pnlInternetBody"));
  QVBoxLayout* layout = PageLayout(body);
  QWidget* buttons = TopPanel(body, "pnlInternetButtons", 23);
  layout->addWidget(buttons);
  spdFTPWizard = SpeedButton(buttons, "spdFTPWizard", 3, 0, "Add New Connection", "bmpWizard", true, 25, 21);
  spdFTPConnect = SpeedButton(buttons, "spdFTPConnect", 29, 0, "Connect to Site", "bmpConnectSite", false, 25, 21);
  spdFTPDisconnect =
      SpeedButton(buttons, "spdFTPDisconnect", 55, 0, "Disconnect from Site", "bmpDisconnectSite", false, 25, 21);
  spdFTPDelete = SpeedButton(buttons, "spdFTPDelete", 81, 0, "Delete Site", "bmpDelete", false, 25, 21);
  spdFTPProperties = SpeedButton(buttons, "spdFTPProperties", 107, 0, "Properties", "bmpProperties", false, 25, 21);
  connect(spdFTPWizard, &QToolButton::clicked, this, &TInternetFilesPanel::spdFTPWizardClick);
  connect(spdFTPConnect, &QToolButton::clicked, this, [this] { ConnectSelectedSite(true); });
  connect(spdFTPDisconnect, &QToolButton::clicked, this, [this] { ConnectSelectedSite(false); });
  connect(spdFTPDelete, &QToolButton::clicked, this, &TInternetFilesPanel::popIntTreeRemoveClick);
  connect(spdFTPProperties, &QToolButton::clicked, this, &TInternetFilesPanel::popIntTreePropertiesClick);

  splitFTPLog = new QSplitter(Qt::Vertical, body);
  splitFTPLog->setObjectName(QStringLiteral("splitFTPLog"));
  layout->addWidget(splitFTPLog, 1);
  // The option's "horizontal" means the panes lie one above the other, which for QSplitter is
  // Qt::Vertical. The menus' state and SaveInternetState use the same reading, so the three have
  // to change together.
  splitFTP = new QSplitter(TabrixOptions().InternetHorizontalAlignment() ? Qt::Vertical : Qt::Horizontal, splitFTPLog);
  splitFTP->setObjectName(QStringLiteral("splitFTP"));

  auto* tree = new TInternetItemView(splitFTP);
  tree->OnDragData = [this] { return TreeDragData(SelectedNode()); };
  tvInternet = tree;
  tvInternet->setObjectName(QStringLiteral("tvInternet"));
  tvInternet->setHeaderHidden(true);
  tvInternet->setFrameShape(QFrame::NoFrame);
  tvInternet->setMinimumSize(20, 20);
  // An editor opens on the platform's edit key or by a call to edit(), not by a click on a name.
  // The key is not limited by level, which is why tvInternetEdited tests the level again.
  tvInternet->setEditTriggers(QAbstractItemView::EditKeyPressed);
  tvInternet->setItemDelegate(new TRemoteNameDelegate(*this, true, tvInternet));
  // The tree shows this proxy, so each index it gives or takes is the proxy's, not one of
  // model_->Tree(). NodeAt and IndexOf convert between the two; the model's own indexes must not
  // be handed to the view directly.
  auto* proxy = new TImageIndexProxy(TInternetFiles::ImageRole, tvInternet, TInternetFiles::SelectedImageRole);
  proxy->setSourceModel(&model_->Tree());
  tvInternet->setModel(proxy);
  connect(tvInternet, &QTreeView::clicked, this, [this] { tvInternetClick(); });
  connect(tvInternet, &QTreeView::expanded, this, &TInternetFilesPanel::NodeExpanded);
  connect(tvInternet, &QTreeView::collapsed, this, &TInternetFilesPanel::NodeCollapsed);

  auto* list = new TInternetItemView(splitFTP);
  list->OnDragData = [this] { return ListDragData(); };
  lvInternetFiles = list;
  lvInternetFiles->setObjectName(QStringLiteral("lvInternetFiles"));
  lvInternetFiles->setRootIsDecorated(false);
  lvInternetFiles->setFrameShape(QFrame::NoFrame);
  lvInternetFiles->setMinimumSize(20, 20);
  lvInternetFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvInternetFiles->setEditTriggers(QAbstractItemView::EditKeyPressed);
  lvInternetFiles->setItemDelegate(new TRemoteNameDelegate(*this, false, lvInternetFiles));
  lvInternetFiles->setModel(&model_->List());
  lvInternetFiles->header()->setSectionsClickable(true);
  connect(lvInternetFiles->header(), &QHeaderView::sectionClicked, this, &TInternetFilesPanel::lvInternetFilesColumnClick);
  // A -1 leaves that column at the width the header gives it.
  const int widths[7] = {100, 100, -1, 100, -1, -1, -1};
  for (int c = 0; c < 7; ++c)
    if (widths[c] > 0) lvInternetFiles->setColumnWidth(c, widths[c]);

  memFTPLog = new QPlainTextEdit(splitFTPLog);
  memFTPLog->setObjectName(QStringLiteral("memFTPLog"));
  memFTPLog->setReadOnly(true);
  memFTPLog->setFrameShape(QFrame::NoFrame);
  memFTPLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The model may have logged before this panel was made, so its earlier lines are shown first and
  // new ones follow by the signal connected below.
  for (const QString& line : model_->Log()) memFTPLog->appendPlainText(line);
  // A walk adds lines faster than anyone reads them; each line shown alone
  // laid out and painted the pane again, which cost more than the transfer
  // of a small file. The lines come in at most ten times a second.
  logFlush_ = new QTimer(this);
  logFlush_->setSingleShot(true);
  logFlush_->setInterval(100);
  connect(logFlush_, &QTimer::timeout, this, &TInternetFilesPanel::FlushLog);
  // The timer is started only when idle and not restarted by each line, so a steady stream cannot
  // keep putting the display off: lines at 0, 40 and 90 ms appear together at about 100 ms.
  connect(model_, &TInternetFiles::LogLineAdded, this, [this](const QString& line) {
    pendingLog_ << line;
    if (!logFlush_->isActive()) logFlush_->start();
  });

  auto* events = new TInternetEvents(*this);
  for (QTreeView* view : {tvInternet, lvInternetFiles}) {
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(events);
  }
  // Keys: F5 refreshes, Del deletes the list's selection.
  struct TKeys final : QObject {
    TInternetFilesPanel& p;
    explicit TKeys(TInternetFilesPanel& panel) : QObject(&panel), p(panel) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      // Acts as the key is released and returns false throughout, so the views still get their
      // keys.
      if (event->type() != QEvent::KeyRelease) return false;
      const int key = static_cast<QKeyEvent*>(event)->key();
      TInternetFiles* m = p.Model();
      if (!m) return false;
      if (watched == p.tvInternet && key == Qt::Key_F5) m->RefreshSelectedFolder();
      // Keys reaching the list from its caption editor are the editor's.
      if (watched == p.lvInternetFiles && QApplication::focusWidget() == p.lvInternetFiles) {
        if (key == Qt::Key_F5) m->ListSelectedFolder();
        // Goes by way of the menu command, so the key follows the same rule for one row or
        // several.
        if (key == Qt::Key_Delete) p.RunListMenuItem(QStringLiteral("popIntDelete"));
      }
      return false;
    }
  };
  auto* keys = new TKeys(*this);
  tvInternet->installEventFilter(keys);
  lvInternetFiles->installEventFilter(keys);

  // The pop-ups, built once and prepared as they open.
  treeMenu_ = BuildMenu(tvInternet, "popInternetTree", InternetTreeMenu(0, false, true));
  // Each action is connected once and known by its object name, on which RunTreeMenuItem branches.
  // An item renamed in the menu's definition does nothing until the branch there is renamed too.
  for (QAction* item : treeMenu_->actions())
    if (!item->isSeparator())
      connect(item, &QAction::triggered, this, [this, name = item->objectName()] { RunTreeMenuItem(name); });
  listMenu_ = BuildMenu(lvInternetFiles, "popInternetFiles", InternetFilesMenu(1, false, true));
  blankMenu_ = BuildMenu(lvInternetFiles, "popBlankFiles", InternetBlankMenu(style_, true));
  const char* const names[] = {"popIntViewLarge", "popIntViewSmall", "popIntViewList", "popIntViewDetails"};
  QMenu* viewMenu = ViewStyleSubmenu(
      blankMenu_, "popIntViewMenu", names, [this](int style) { SetViewStyle(style); }, [this] { return style_; });
  MenuAction(blankMenu_, "popIntView")->setMenu(viewMenu);
  // Both menus share one handler, as their item names differ where it matters. The item holding
  // the view submenu is passed over, since the submenu's own callback calls SetViewStyle.
  for (QMenu* menu : {listMenu_, blankMenu_})
    for (QAction* item : menu->actions())
      if (!item->isSeparator() && !item->menu())
        connect(item, &QAction::triggered, this, [this, name = item->objectName()] { RunListMenuItem(name); });

  // The root is made current before currentChanged is connected, so this first choice does not run
  // tvInternetMouseDown.
  tvInternet->setCurrentIndex(IndexOf(model_->RootNode()));
  tvInternet->expand(IndexOf(model_->RootNode()));
  // A node chosen by keys sets the buttons as one pressed with the mouse.
  connect(tvInternet->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { tvInternetMouseDown(); });
  // The panel is built small and takes its room in the dock later: the
  // default splits follow its size until the user moves a bar.
  splitFTPLog->installEventFilter(this);
  // QSplitter sends splitterMoved when a handle is dragged, not for setSizes(), so
  // ApplyDefaultSplits does not end the default it applies. Each bar has its own flag: moving one
  // leaves the other following the panel's size.
  connect(splitFTPLog, &QSplitter::splitterMoved, this, [this] { defaultLogSplit_ = false; });
  connect(splitFTP, &QSplitter::splitterMoved, this, [this] { defaultFTPSplit_ = false; });
  ApplyDefaultSplits();
}

// Shares out the room for the bars still at their default. The log's split comes first, because a
// stacked tree takes its share of the height that split leaves. At a height of 300 the log gets
// 100 and the upper pane 200, of which a stacked tree has about 100. The lower limits may add up
// to more than there is, as 40 + 20 at a height of 30; QSplitter then scales them to fit.
void TInternetFilesPanel::ApplyDefaultSplits() {
  const int height = splitFTPLog->height();
  if (defaultLogSplit_) {
    // The tree and the list above, the log below with a third.
    const int log = qMax(20, height / 3);
    splitFTPLog->setSizes({qMax(40, height - log), log});
  }
  if (defaultFTPSplit_) {
    const bool stacked = splitFTP->orientation() == Qt::Vertical;
    const int extent = stacked ? splitFTP->height() : splitFTP->width();
    // Stacked, the tree takes a third of the panel (half of the pane above
    // the log); side by side a third of the width.
    const int tree = qMax(20, stacked ? extent / 2 : extent / 3);
    splitFTP->setSizes({tree, qMax(20, extent - tree)});
  }
}

// Notes whether the splitter was ever shown or resized while really visible, which
// SaveInternetState needs to tell a real size from one given behind another tab. The flag is not
// reset. A resize also renews the default splits, and the event then goes on to the splitter.
bool TInternetFilesPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == splitFTPLog && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
      splitFTPLog->isVisible())
    laidOutInSight_ = true;
  if (watched == splitFTPLog && event->type() == QEvent::Resize && (defaultLogSplit_ || defaultFTPSplit_))
    ApplyDefaultSplits();
  return QObject::eventFilter(watched, event);
}

void TInternetFilesPanel::FlushLog() {
  // Appending an empty text would add a blank line to the log.
  if (pendingLog_.isEmpty()) return;
  // Joined into one append, the waiting lines cost one layout instead of one each.
  memFTPLog->appendPlainText(pendingLog_.join(QLatin1Char('\n')));
  pendingLog_.clear();
}

// ---------------------------------------------------------------- the tree

QStandardItem* TInternetFilesPanel::NodeAt(const QModelIndex& index) const {
  // Blank space in the tree gives an invalid index and so a null node, which the callers take as
  // "no node".
  if (!index.isValid()) return nullptr;
  const auto* proxy = static_cast<const QAbstractProxyModel*>(tvInternet->model());
  return model_->Tree().itemFromIndex(proxy->mapToSource(index));
}

// The way back from NodeAt: a model node to the index the tree knows it by. A null node gives an
// invalid index.
QModelIndex TInternetFilesPanel::IndexOf(QStandardItem* node) const {
  if (!node) return {};
  const auto* proxy = static_cast<const QAbstractProxyModel*>(tvInternet->model());
  return proxy->mapFromSource(model_->Tree().indexFromItem(node));
}

// Goes by the current item, not the selection; null when there is none, so the handlers test for
// it.
QStandardItem* TInternetFilesPanel::SelectedNode() const { return NodeAt(tvInternet->currentIndex()); }

void TInternetFilesPanel::SetButtons(const TSiteButtons& b) {
  spdFTPConnect->setEnabled(b.Connect);
  spdFTPDisconnect->setEnabled(b.Disconnect);
  spdFTPDelete->setEnabled(b.Delete);
  spdFTPProperties->setEnabled(b.Properties);
}

// Sets the buttons from the node's level and whether it is expanded, without asking the server, so
// it can run for each node passed with the arrow keys. Listing a folder is left to
// tvInternetClick.
void TInternetFilesPanel::tvInternetMouseDown() {
  QStandardItem* node = SelectedNode();
  if (!node) return;
  SetButtons(SiteButtonsOnPress(TInternetFiles::NodeLevel(node), tvInternet->isExpanded(IndexOf(node))));
}

void TInternetFilesPanel::tvInternetClick() {
  QStandardItem* node = SelectedNode();
  if (!node) return;
  // The model learns the chosen node even where no listing follows: for the root or a site, which
  // empties the list, and during a transfer, when the list keeps what it shows.
  model_->SetSelectedNode(node);
  if (TInternetFiles::NodeLevel(node) < 2) {
    model_->List().Clear();
    return;
  }
  if (model_->Busy()) return;
  HourglassOn();
  model_->SelectFolder(node);
  HourglassOff();
}

// Expanding a site is how it gets opened. Folders and the root only set the buttons, and an
// expansion made by the code itself, under reverting_, is passed over.
void TInternetFilesPanel::NodeExpanded(const QModelIndex& index) {
  if (reverting_) return;
  QStandardItem* node = NodeAt(index);
  const int level = TInternetFiles::NodeLevel(node);
  SetButtons(SiteButtonsOnExpand(level));
  if (level != 1) return;
  // A child named "Dummy" marks a site not yet opened; it gives the node something to expand. Once
  // real folders stand in its place, folding and unfolding deeper nodes or expanding again does
  // not open the site anew.
  if (node->rowCount() > 0 && node->child(0)->text() == QLatin1String("Dummy")) {
    HourglassOn();
    const bool opened = model_->OpenSite(node);
    HourglassOff();
    if (!opened) {
      // A failed open refuses the expansion: the node keeps its "Dummy".
      reverting_ = true;
      // Without reverting_ this collapse would run NodeCollapsed, which goes on to CloseSite for a
      // site that did not open.
      tvInternet->collapse(IndexOf(node));
      reverting_ = false;
      SetButtons(SiteButtonsOnPress(1, false));
      return;
    }
    // Has no effect on a node still expanded; it is for one that folded up while its children were
    // exchanged.
    tvInternet->expand(IndexOf(node));
    SetButtons(SiteButtonsOnPress(1, true));
  }
}

// The signal comes after the node has folded, so a refusal means expanding it again. The root does
// not stay folded, folders below a site fold freely, and folding a site closes it unless a
// transfer runs or the user answers No.
void TInternetFilesPanel::NodeCollapsed(const QModelIndex& index) {
  if (reverting_) return;
  QStandardItem* node = NodeAt(index);
  const int level = TInternetFiles::NodeLevel(node);
  // With reverting_ set, NodeExpanded does not take this for a user's expansion and leaves the
  // buttons alone.
  const auto keepOpen = [&] {
    reverting_ = true;
    tvInternet->expand(index);
    reverting_ = false;
  };
  if (level == 0) return keepOpen();
  if (level != 1) return;
  if (model_->Busy()) return keepOpen();
  // The question comes only for the site that is open; another site's node folds without one.
  if (model_->IsOpenSiteNode(node) && MessageDlg(kConnectedQuestion, mtConfirmation, mbYes | mbNo) != mrYes)
    return keepOpen();
  model_->CloseSite(node);
  SetButtons(SiteButtonsOnCollapsed());
}

// Brings the one tree menu up to date each time it opens, from the node's level, whether its site
// is open and how the panes lie. Null for no node tells the caller to show nothing.
QMenu* TInternetFilesPanel::PrepareTreeMenu(QStandardItem* node) {
  if (!node) return nullptr;
  const TPopupState state = InternetTreeMenu(TInternetFiles::NodeLevel(node), model_->IsOpenSiteNode(node),
                                             splitFTP->orientation() == Qt::Vertical);
  ApplyMenu(treeMenu_, state);
  return treeMenu_;
}

// Runs the command with this object name on the tree's current node; the right-click handling has
// made the clicked node current beforehand. An unknown name does nothing.
void TInternetFilesPanel::RunTreeMenuItem(const QString& name) {
  QStandardItem* node = SelectedNode();
  if (name == QLatin1String("popInternetFilesAlignment")) {
    splitFTP->setOrientation(splitFTP->orientation() == Qt::Vertical ? Qt::Horizontal : Qt::Vertical);
  } else if (name == QLatin1String("mnuConnect")) {
    // One item serves both directions and its caption says which: "Connect" opens, any other text
    // closes. A changed caption in the menu's definition would turn the command round.
    ConnectSelectedSite(MenuAction(treeMenu_, "mnuConnect")->text() == QLatin1String("Connect"));
  } else if (name == QLatin1String("mnuCreate")) {
    if (node) model_->CreateDirectory(node);
  } else if (name == QLatin1String("mnuRemove") || name == QLatin1String("popIntTreeRemove")) {
    popIntTreeRemoveClick();
  } else if (name == QLatin1String("mnuRename")) {
    // Only opens the editor, and only below a site's top folder; the rename itself follows in
    // tvInternetEdited when the editor closes.
    if (node && TInternetFiles::NodeLevel(node) > 2) tvInternet->edit(tvInternet->currentIndex());
  } else if (name == QLatin1String("popIntTreeAdd")) {
    spdFTPWizardClick();
  } else if (name == QLatin1String("popIntTreeRefresh")) {
    model_->RefreshSelectedFolder();
  } else if (name == QLatin1String("popIntTreeProperties")) {
    popIntTreePropertiesClick();
  }
}

// Works on site nodes alone, level 1. Connecting opens the site and then unfolds it; if opening
// fails, the tree and buttons stay as they were.
void TInternetFilesPanel::ConnectSelectedSite(bool connectSite) {
  QStandardItem* node = SelectedNode();
  if (!node || TInternetFiles::NodeLevel(node) != 1) return;
  if (connectSite) {
    if (model_->OpenSite(node)) {
      // The site is open by now, so NodeExpanded has nothing to do for this expansion.
      reverting_ = true;
      tvInternet->expand(IndexOf(node));
      reverting_ = false;
      SetButtons(SiteButtonsOnPress(1, true));
    }
    return;
  }
  // With no connection the site is closed without a question; with one, No leaves everything as it
  // is.
  if (!model_->Connected() || MessageDlg(kConnectedQuestion, mtConfirmation, mbYes | mbNo) == mrYes) {
    model_->CloseSite(node);
    // Without this, the collapse would reach NodeCollapsed, which would close the site a second
    // time.
    reverting_ = true;
    tvInternet->collapse(IndexOf(node));
    reverting_ = false;
    SetButtons(SiteButtonsOnCollapsed());
  }
}

// Level 1 removes the site, level 3 and deeper removes the folder on that level. The root and a
// site's top folder, level 2, are left alone.
void TInternetFilesPanel::popIntTreeRemoveClick() {
  QStandardItem* node = SelectedNode();
  if (!node) return;
  const int level = TInternetFiles::NodeLevel(node);
  if (level > 2) model_->RemoveDirectoryNode(node);
  else if (level == 1) model_->RemoveSite(node);
}

void TInternetFilesPanel::popIntTreePropertiesClick() {
  QStandardItem* node = SelectedNode();
  // Asks the model which site the node belongs to; where there is none, no dialog opens.
  const FTP_SITE_INFO* site = model_->SiteOfNode(node);
  if (site) EditInternetSite(site->SiteFile);
}

// The wizard adds the new site's node to the program's remote-files model,
// which is this panel's.
void TInternetFilesPanel::spdFTPWizardClick() { RunInternetSiteWizard(); }

// True only when the folder was renamed. A node at level 2 or above it, or an unchanged name, ends
// quietly without a message. The server's rename runs while the node still has its old text, so
// the old path can still be made from the tree.
bool TInternetFilesPanel::tvInternetEdited(QStandardItem* node, const QString& text) {
  if (!node || TInternetFiles::NodeLevel(node) <= 2 || text == node->text()) return false;
  if (!RenameRemote(text, true, [&] { return model_->RenameDirectoryNode(node, text); })) return false;
  // The node's path is made of the names in the tree: it names the folder
  // as the server now does.
  node->setText(text);
  return true;
}

// The part shared by folder and file renames: the name is checked before the server is asked, then
// the caller's rename runs. If that fails, the model's own reason is shown, or a general message
// when it has none. Nothing in the views changes here; that is the caller's task after true.
bool TInternetFilesPanel::RenameRemote(const QString& text, bool folder, const std::function<bool()>& rename) {
  const QString refusal = RemoteRenameRefusal(text, folder);
  if (!refusal.isEmpty()) {
    MessageDlg(refusal, mtWarning, mbOK);
    return false;
  }
  if (!rename()) {
    const QString why = model_->RenameRefusal();
    MessageDlg(why.isEmpty() ? RemoteRenameFailure(folder) : why, mtError, mbOK);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the list

QList<int> TInternetFilesPanel::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : lvInternetFiles->selectionModel()->selectedRows()) rows << index.row();
  // The selection model does not promise the rows in their order on screen. Sorted, rows picked as
  // 5, 2, 3 become 2, 3, 5, and first() is the topmost, which the single-file commands use.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// No selected row means the blank-area menu, otherwise the file menu, set for the number of rows.
// Whether it counts as a link is read from the topmost row only.
QMenu* TInternetFilesPanel::PrepareListMenu() {
  const QList<int> rows = SelectedRows();
  const bool horizontal = splitFTP->orientation() == Qt::Vertical;
  if (rows.isEmpty()) {
    ApplyMenu(blankMenu_, InternetBlankMenu(style_, horizontal));
    return blankMenu_;
  }
  ApplyMenu(listMenu_, InternetFilesMenu(int(rows.size()), model_->List().IsLink(rows.first()), horizontal));
  return listMenu_;
}

// Serves the file menu, the blank-area menu and the Del key. The selection is read once at the
// start, so the loop over it is not disturbed by what the commands do to the list. Commands for a
// single file use the topmost row, and -1 stands for none.
void TInternetFilesPanel::RunListMenuItem(const QString& name) {
  const QList<int> rows = SelectedRows();
  const int row = rows.isEmpty() ? -1 : rows.first();
  if (name == QLatin1String("popInternetAlignment") || name == QLatin1String("popBlankAlignment")) {
    splitFTP->setOrientation(splitFTP->orientation() == Qt::Vertical ? Qt::Horizontal : Qt::Vertical);
  } else if (name == QLatin1String("popIntExplore")) {
    if (row >= 0) model_->ViewRemoteFile(row);
  } else if (name == QLatin1String("popIntEdit")) {
    if (row >= 0) model_->EditRemoteFile(row);
  } else if (name == QLatin1String("popIntDownload")) {
    for (int r : rows) model_->DownloadSelected(r);
  } else if (name == QLatin1String("popIntRename")) {
    if (row >= 0) lvInternetFiles->edit(model_->List().index(row, 0));
  } else if (name == QLatin1String("popIntDelete")) {
    if (rows.size() >= 2) {
      // DeleteSelectedFiles is called without arguments, so the rows have to be put into the model
      // first.
      model_->SelectedRows = rows;
      model_->DeleteSelectedFiles();
    } else if (row >= 0) {
      model_->DeleteRemoteFile(row);
    }
  } else if (name == QLatin1String("popIntProperties")) {
    if (row >= 0) model_->ShowFileProperties(row);
  } else if (name == QLatin1String("popIntUpload")) {
    model_->UploadLocalFile();
  } else if (name == QLatin1String("popIntNewFolder")) {
    model_->NewFolder();
  } else if (name == QLatin1String("popIntRefresh")) {
    model_->ListSelectedFolder();
  }
}

// The row's present name, from column 0, is what the server is asked to rename. An empty or
// unchanged name ends without a message. Unlike the tree's handler, this one does not write the
// new text itself.
bool TInternetFilesPanel::lvInternetFilesEdited(int row, const QString& text) {
  const QString old = model_->List().Text(row, 0);
  if (old.isEmpty() || text == old) return false;
  if (!RenameRemote(text, false, [&] { return model_->RenameRemoteFile(old, text); })) return false;
  // The list and its cache show the folder as the server holds it now.
  model_->ListSelectedFolder();
  return true;
}

void TInternetFilesPanel::lvInternetFilesColumnClick(int column) {
  // Each click turns the column's own stored order round: "Normal" becomes "Reverse" and anything
  // else becomes "Normal". It is stored before sorting, because SortByColumn is told only the
  // column.
  const QString order = model_->GetSortOrder(column);
  model_->SetSortOrder(column, order == QLatin1String("Normal") ? QStringLiteral("Reverse") : QStringLiteral("Normal"));
  model_->List().SortByColumn(column);
}

void TInternetFilesPanel::SetViewStyle(int style) {
  // Styles run from 0 to 3 in the order of the view menu's names: large, small, list, details. A
  // value outside is brought to the nearest end, so 7 gives 3 and -1 gives 0; this matters for the
  // number restored from the settings.
  style_ = qBound(0, style, 3);
  // The report shows every column; the other styles show the names.
  const bool report = style_ == 3;
  lvInternetFiles->setHeaderHidden(!report);
  for (int c = 1; c < 7; ++c) lvInternetFiles->setColumnHidden(c, !report);
  // Only the large style, 0, has icons of 32 pixels; the other three use 16.
  const int icon = style_ == 0 ? 32 : 16;
  lvInternetFiles->setIconSize(QSize(icon, icon));
}

// ---------------------------------------------------------------- drags

QMimeData* TInternetFilesPanel::ListDragData() const {
  QStringList names;
  // The drag carries bare names from top to bottom, one to a line and without a folder. With no
  // row selected the result is null and no drag starts.
  for (int row : SelectedRows()) names << model_->List().Text(row, 0);
  return names.isEmpty() ? nullptr : new TInternetFileDrag(names.join(QLatin1Char('\n')));
}

QMimeData* TInternetFilesPanel::TreeDragData(QStandardItem* node) const {
  // Only a remote folder of the open site, and not while a transfer runs.
  if (!node || model_->Busy() || TInternetFiles::NodeLevel(node) < 2) return nullptr;
  return new TInternetTreeDrag(TInternetFiles::GetNodePath(node));
}

// ---------------------------------------------------------------- drops

bool TInternetFilesPanel::CanDrop(const QMimeData* data, bool overTree, QPoint at) const {
  // Hands InternetDropAction the same facts as Drop does, so the pointer shows what a drop would
  // really do. Level -1 stands for the list or for blank space in the tree.
  QStandardItem* node = overTree ? NodeAt(tvInternet->indexAt(at)) : nullptr;
  return InternetDropAction(FileDragSourceOf(data), overTree, node ? TInternetFiles::NodeLevel(node) : -1,
                            model_->Connected()) != TInternetDropAction::Refuse;
}

// Works out the action afresh from the place of the drop and carries it out. False means refused,
// with nothing started.
bool TInternetFilesPanel::Drop(const QMimeData* data, bool overTree, QPoint at) {
  QStandardItem* node = overTree ? NodeAt(tvInternet->indexAt(at)) : nullptr;
  const TFileDragSource source = FileDragSourceOf(data);
  const TInternetDropAction action =
      InternetDropAction(source, overTree, node ? TInternetFiles::NodeLevel(node) : -1, model_->Connected());
  // The folder's path comes from whichever of the two tree drags the data holds; it is empty when
  // it is neither.
  const auto folderOf = [&]() -> QString {
    if (auto path = TFileTreeDrag::SourcePathOf(data)) return *path;
    if (auto path = TWebSiteTreeDrag::SourcePathOf(data)) return *path;
    return {};
  };
  QStringList paths = DraggedItems(data);
  switch (action) {
    case TInternetDropAction::Refuse: return false;
    case TInternetDropAction::DropLocalFilesOnFolder:
    case TInternetDropAction::DropWebSiteFilesOnFolder:
      std::reverse(paths.begin(), paths.end());
      model_->DropFiles(paths, node);
      return true;
    case TInternetDropAction::UploadFolderToNode: model_->UploadFolder(folderOf(), node); return true;
    case TInternetDropAction::UploadWebSiteFolderToNode: {
      const QString folder = folderOf();
      model_->UploadFolder(folder, node);
      // QFileInfo finds no file name after a closing separator, so separators at the end are cut
      // first: "/site/images/" becomes "/site/images", which names the new node "images".
      QString last = folder;
      while (last.endsWith(QLatin1Char('/')) || last.endsWith(QLatin1Char('\\'))) last.chop(1);
      model_->AddFolderNode(QFileInfo(last).fileName(), node);
      return true;
    }
    case TInternetDropAction::UploadLocalSelection:
    case TInternetDropAction::UploadWebSiteSelection: {
      // Built in the order of paths, since UploadSelection pairs the two lists by position.
      QStringList names;
      for (const QString& path : paths) names << QFileInfo(path).fileName();
      UploadSelection(paths, names);
      return true;
    }
    case TInternetDropAction::UploadFolder:
      // A drop on the list has no node, so null is passed, and the list is read again to show the
      // new folder.
      model_->UploadFolder(folderOf(), nullptr);
      model_->ListSelectedFolder();
      return true;
  }
  return false;
}

// Uploads the files one after another through TUploadWalk, which gets the upload, the test for an
// existing name and the cancel flag as callbacks. The progress display stays up for the whole
// walk.
void TInternetFilesPanel::UploadSelection(const QStringList& paths, const QStringList& names) {
  TInternetFiles* m = model_;
  // Cleared first, or a cancel left from an earlier transfer would stop this one at once.
  m->Cancelled = false;
  m->ShowProgress();
  QStringList remoteNames;
  // One remote name for each path, at the same position. value(i) gives an empty name rather than
  // reading past the end if names is the shorter list.
  for (int i = 0; i < paths.size(); ++i) remoteNames << UploadRemoteName(paths[i], names.value(i));
  TUploadWalk walk;
  walk.Upload = [m](const QString& path, const QString& name) { return m->UploadFile(path, name); };
  // Looks for the name in column 0 of the list as it is shown, without asking the server. The
  // comparison heeds case, so "Index.html" does not match "index.html".
  walk.RemoteHas = [m](const QString& name) {
    for (int row = 0; row < m->List().rowCount(); ++row)
      if (m->List().Text(row, 0) == name) return true;
    return false;
  };
  // Reads the flag anew at each call, so a cancel during the walk is noticed.
  walk.Cancelled = [m] { return m->Cancelled; };
  TUploadWalk::TOutcome outcome;
  // If the walk throws, the list is still read again and the progress display taken down before
  // the exception goes on to the caller.
  try {
    outcome = walk.Run(paths, remoteNames);
  } catch (...) {
    m->ListSelectedFolder();
    m->HideProgress();
    throw;
  }
  // The sound says every file arrived.
  if (!outcome.Cancelled && outcome.Count > 0 && outcome.Failed.isEmpty()) PlaySoundEvent(QStringLiteral("TabrixUploaded"));
  // Also done after a cancel or a failed file, as some files may have arrived by then.
  m->ListSelectedFolder();
  m->HideProgress();
}

// ---------------------------------------------------------------- layout

void TInternetFilesPanel::RestoreInternetState() {
  const TInternetLayout layout = ReadInternetLayout();
  // The key also holds the panel's own placement, so it is there after any
  // earlier run: a missing position, not a missing key, means the default.
  defaultLogSplit_ = layout.LogSplit < 0;
  defaultFTPSplit_ = layout.FTPSplit < 0;
  // Put back once the panel is laid out in sight: behind another tab it is not.
  if (!defaultLogSplit_) PlaceFirstPane(splitFTPLog, layout.LogSplit);
  // A stored position is put back only where there is one; the call below then sets just the bars
  // still at their default.
  if (!defaultFTPSplit_) PlaceFirstPane(splitFTP, layout.FTPSplit);
  ApplyDefaultSplits();
  // With nothing stored, the view style and column widths stay as BuildControls left them.
  if (!layout.KeyFound) return;
  SetViewStyle(layout.ListState);
  if (layout.ColumnsFound)
    for (int c = 0; c < 7; ++c) lvInternetFiles->setColumnWidth(c, layout.Columns[c]);
}

void TInternetFilesPanel::SaveInternetState() {
  TInternetLayout layout;
  // A split at its default never laid out in sight has no size of its own
  // yet: the default rule stays for the next start.
  layout.LogSplit = defaultLogSplit_ && !laidOutInSight_ ? -1 : FirstPaneToStore(splitFTPLog);
  // For example, a panel kept behind another tab for the whole run stores -1 for both bars, which
  // the next start reads as "default". A bar the user moved has its flag cleared, so its real
  // place is stored.
  layout.FTPSplit = defaultFTPSplit_ && !laidOutInSight_ ? -1 : FirstPaneToStore(splitFTP);
  layout.ListState = style_;
  for (int c = 0; c < 7; ++c) layout.Columns[c] = lvInternetFiles->columnWidth(c);
  WriteInternetLayout(layout);
  // Stored in the option's sense, true for panes one above the other, as BuildControls reads it at
  // the next start.
  TabrixOptions().SetInternetHorizontalAlignment(splitFTP->orientation() == Qt::Vertical);
}

}  // namespace tabrix
