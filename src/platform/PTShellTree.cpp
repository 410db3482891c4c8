/*
 * Shows the folders of the file system as a tree and keeps an attached TPTShellList on the same
 * folder. A change of the current index drives everything: CurrentChanged passes its path to the
 * list and emits FolderChanged, while a folder change begun in the list comes back through
 * NavigateTo. Verbs act on the current folder through TShellListRules. Pauses of watching are
 * counted, so each needs its resume; TShellWatchPause pairs them by scope.
 */
#include "platform/PTShellTree.h"

#include "platform/PTShellList.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tabrix {

TPTShellTree::TPTShellTree(QWidget* parent) : QTreeView(parent), fs_(new QFileSystemModel(this)) {
  fs_->setIconProvider(ShellIconProvider());
  fs_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // The model is read-only by default and would then refuse the in-place edits that StartRename
  // and NewFolder open.
  fs_->setReadOnly(false);
  fs_->setRootPath(QStringLiteral("/"));
  setModel(fs_);
  for (int c = 1; c < fs_->columnCount(); ++c) hideColumn(c);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The selection model watched here is the one setModel installed, so this must come after it.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { CurrentChanged(index); });
}

void TPTShellTree::SetShellList(TPTShellList* list) {
  // Without this, attaching the same list twice would run the handler twice, and a replaced list
  // would still steer the tree.
  if (list_) disconnect(list_, &TPTShellList::FolderChanged, this, nullptr);
  list_ = list;
  if (list_) {
    list_->SetOptions(list_->Options() | TPTShellList::ptsloHideFolders);
    // The list leaving its folder by itself (Backspace goes up) takes the
    // tree along, so both name the same folder.
    connect(list_, &TPTShellList::FolderChanged, this, [this](const QString& folder) {
      // The comparison ends the round trip: a folder the tree itself gave the list is already
      // selected here.
      if (!folder.isEmpty() && folder != SelectedFolder()) NavigateTo(folder);
    });
    const QString folder = SelectedFolder();
    if (!folder.isEmpty()) list_->SetFolder(folder);
  }
}

bool TPTShellTree::NavigateTo(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isDir()) return false;
  const QModelIndex index = fs_->index(info.absoluteFilePath());
  if (!index.isValid()) return false;
  setCurrentIndex(index);
  scrollTo(index);
  expand(index);
  return true;
}

QString TPTShellTree::SelectedFolder() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? fs_->filePath(index) : QString();
}

QString TPTShellTree::FolderAt(QPoint viewportPoint) const {
  const QModelIndex index = indexAt(viewportPoint);
  return index.isValid() ? fs_->filePath(index) : QString();
}

QString TPTShellTree::NewFolder() {
  const QString parent = SelectedFolder();
  if (parent.isEmpty()) return {};
  QString name = QStringLiteral("New Folder");
  // With "New Folder" and "New Folder (2)" present, the loop tries both and stops at "New Folder
  // (3)".
  for (int n = 2; QFileInfo::exists(parent + QLatin1Char('/') + name); ++n) name = QStringLiteral("New Folder (%1)").arg(n);
  const QModelIndex made = fs_->mkdir(fs_->index(parent), name);
  if (!made.isValid()) return {};
  expand(fs_->index(parent));
  setCurrentIndex(made);
  scrollTo(made);
  edit(made);
  // The edit has only been opened, so this path carries the provisional name, not one typed
  // afterwards.
  return fs_->filePath(made);
}

void TPTShellTree::StartRename() {
  const QModelIndex index = currentIndex();
  if (index.isValid()) edit(index);
}

void TPTShellTree::Refresh() {
  const QString folder = SelectedFolder();
  // The model watches the folders it has read; reading the open ones afresh
  // catches whatever the watch missed.
  ReadFoldersAgain();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) NavigateTo(folder);
  // Navigating to the folder that is already current signals no change, so the list has to be told
  // separately.
  if (list_) list_->Refresh();
}

// Gathers the paths of the expanded folders first, parents before children, because changing the
// model's root while walking its rows could disturb the walk.
void TPTShellTree::ReadFoldersAgain() {
  QStringList open;
  std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
    for (int row = 0; row < fs_->rowCount(parent); ++row) {
      const QModelIndex child = fs_->index(row, 0, parent);
      if (!isExpanded(child)) continue;
      open << fs_->filePath(child);
      collect(child);
    }
  };
  collect(QModelIndex());
  // The model reads a folder once; leaving a folder as its root marks that
  // folder unread (and unwatched), and the next fetch reads and watches it
  // again. Going back to "/" reads the root itself afresh.
  const QString root = QStringLiteral("/");
  if (!open.contains(root)) open.prepend(root);
  for (const QString& folder : std::as_const(open)) {
    // Setting the root path it already has does nothing, so "/" is left by way of an empty path.
    fs_->setRootPath(folder == root ? QString() : folder);
    fs_->setRootPath(root);
    if (folder != root) fs_->fetchMore(fs_->index(folder));
  }
}

void TPTShellTree::PauseWatching() {
  // Each change to a watched folder has the model list it whole again and
  // take every entry in on this thread, files too.
  if (paused_++ == 0) fs_->setOption(QFileSystemModel::DontWatchForChanges, true);
}

void TPTShellTree::ResumeWatching() {
  // Only the last resume acts: after two pauses the first brings the count to 1 and returns. A
  // resume without a pause is ignored.
  if (paused_ == 0 || --paused_ > 0) return;
  fs_->setOption(QFileSystemModel::DontWatchForChanges, false);
  ReadFoldersAgain();
}

// Keeps the list attached at this moment, so the destructor resumes the one it paused even if the
// tree is given another meanwhile.
TShellWatchPause::TShellWatchPause(TPTShellTree* tree) : tree_(tree), list_(tree ? tree->ShellList() : nullptr) {
  if (tree_) tree_->PauseWatching();
  if (list_) list_->PauseWatching();
}

TShellWatchPause::~TShellWatchPause() {
  if (list_) list_->ResumeWatching();
  if (tree_) tree_->ResumeWatching();
}

bool TPTShellTree::DoVerb(const QString& verb) {
  const QString folder = SelectedFolder();
  if (folder.isEmpty()) return false;
  if (verb == QLatin1String("cut") || verb == QLatin1String("copy")) {
    QApplication::clipboard()->setMimeData(TShellListRules::FileMime({folder}, verb == QLatin1String("cut")));
    return true;
  }
  if (verb == QLatin1String("paste")) {
    return TShellListRules::PasteClipboard(folder, RunWalk).Done > 0;
  }
  if (verb == QLatin1String("delete")) {
    const QString parent = QFileInfo(folder).absolutePath();
    // Answering No also yields no failed names, so only the folder's absence proves the deletion.
    const bool done = TShellListRules::TrashWithQuestion({folder}).isEmpty() && !QFileInfo::exists(folder);
    if (done) NavigateTo(parent);
    return done;
  }
  return false;
}

void TPTShellTree::CurrentChanged(const QModelIndex& index) {
  // With no current item the list stays on its last folder.
  if (!index.isValid()) return;
  const QString folder = fs_->filePath(index);
  setToolTip(folder);
  if (list_) list_->SetFolder(folder);
  emit FolderChanged(folder);
}

void TPTShellTree::mousePressEvent(QMouseEvent* event) {
  press_ = event->position().toPoint();
  QTreeView::mousePressEvent(event);
}

void TPTShellTree::mouseMoveEvent(QMouseEvent* event) {
  // Drags start with the left button alone.
  if (OnStartDrag && event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
      (event->position().toPoint() - press_).manhattanLength() >= QApplication::startDragDistance()) {
    // The folder under the press is dragged, not the one the pointer has reached since.
    const QString folder = FolderAt(press_);
    if (!folder.isEmpty()) {
      if (QMimeData* data = OnStartDrag(folder)) {
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        return;
      }
    }
  }
  QTreeView::mouseMoveEvent(event);
}

void TPTShellTree::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5) {
    Refresh();
    return;
  }
  QTreeView::keyPressEvent(event);
}

}  // namespace tabrix
