// The web site's desktop (the documents open when it closed, with their
// placement and bookmarks) and the folder tree's expansion across a rebuild.
#include "common/uOptions.h"
#include "website/uProject.h"

#include <QFileInfo>
#include <QScopedValueRollback>

namespace tabrix {

void TTabrixProject::SaveDesktop() {
  if (!isOpen_ || !file_) return;
  try {
    file_->SetDesktop(host_->DesktopWindows());
  } catch (const std::exception&) {
  }
}

void TTabrixProject::RestoreDesktop() {
  if (!file_ || !locks_) return;
  const std::vector<TDesktopEntry> windows = file_->Desktop();
  if (windows.empty()) return;
  QScopedValueRollback<bool> guard(updating_, true);
  bool maximise = false;
  try {
    maximise = TabrixOptions().OpenMaxDoc();
  } catch (const std::exception&) {
  }
  for (const TDesktopEntry& window : windows) {
    const QString& path = window.Document;
    if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
    // A document another copy is editing stays closed.
    if (locks_->IsFileCheckedOut(path) && locks_->GetFileCheckOwner(path) != pid_) continue;
    if (host_->RestoreDesktopWindow(window, maximise)) locks_->CheckOutDocument(path);
  }
  RefreshFileStates();
  locks_->TouchMarkerFile();
}

namespace {

// Calls visit for every node of the tree in a full top-down walk, with its
// index in that walk; stops when visit returns false.
bool WalkTree(QStandardItem* node, int& index, const std::function<bool(QStandardItem*, int)>& visit) {
  if (!visit(node, index++)) return false;
  for (int i = 0; i < node->rowCount(); ++i)
    if (!WalkTree(node->child(i), index, visit)) return false;
  return true;
}

void WalkModel(QStandardItemModel* model, const std::function<bool(QStandardItem*, int)>& visit) {
  int index = 0;
  for (int i = 0; i < model->rowCount(); ++i)
    if (!WalkTree(model->item(i), index, visit)) return;
}

}  // namespace

void TTabrixProject::SaveTreeExpansion(const std::function<bool(QStandardItem*)>& isExpanded) {
  expanded_.clear();
  WalkModel(tree_, [&](QStandardItem* node, int index) {
    if (isExpanded(node)) expanded_.push_back(index);
    return true;
  });
}

void TTabrixProject::RestoreTreeExpansion(const std::function<void(QStandardItem*)>& expand) {
  for (const int wanted : expanded_) {
    QStandardItem* found = nullptr;
    WalkModel(tree_, [&](QStandardItem* node, int index) {
      if (index != wanted) return true;
      found = node;
      return false;
    });
    // An index the rebuilt tree no longer has is passed over.
    if (!found) continue;
    if (expand) expand(found);
    else ExpandFolderNode(found);
  }
}

}  // namespace tabrix
