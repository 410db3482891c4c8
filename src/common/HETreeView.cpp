#include "common/HETreeView.h"

#include <QWindow>
#include <algorithm>

namespace tabrix {

namespace {

struct TreeState {
  QList<QTreeWidgetItem*> expanded;
  QList<QTreeWidgetItem*> selected;
  QTreeWidgetItem* current = nullptr;
};

TreeState SaveState(QTreeWidget& tree) {
  TreeState state;
  for (QTreeWidgetItemIterator it(&tree); *it; ++it)
    if ((*it)->isExpanded()) state.expanded << *it;
  state.selected = tree.selectedItems();
  state.current = tree.currentItem();
  return state;
}

void RestoreState(QTreeWidget& tree, const TreeState& state) {
  for (QTreeWidgetItem* item : state.expanded) item->setExpanded(true);
  if (state.current) tree.setCurrentItem(state.current, 0, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem* item : state.selected) item->setSelected(true);
}

using Less = std::function<bool(QTreeWidgetItem*, QTreeWidgetItem*)>;

// Reorders children in place; true when they were sorted.
bool SortChildren(QTreeWidgetItem* parent, const Less& less) {
  QList<QTreeWidgetItem*> children = parent->takeChildren();
  std::stable_sort(children.begin(), children.end(), less);
  parent->addChildren(children);
  return true;
}

}  // namespace

THETreeView::THETreeView(QWidget* parent) : QTreeWidget(parent) {
  // Adding nodes never sorts; only a change of SortType does.
  setSortingEnabled(false);
  sortType_ = stNone;
}

void THETreeView::SetSortType(TSortType value) {
  if (value == sortType_) return;
  sortType_ = value;
  if (value == stText || value == stBoth || (value == stData && OnCompare)) SortAll();
}

bool THETreeView::WindowExists() const {
  // A child shares its window's platform window once that is made, shown
  // or not.
  return testAttribute(Qt::WA_WState_Created) || window()->windowHandle() != nullptr;
}

bool THETreeView::SortAll() {
  if (!WindowExists()) return false;
  return CustomSortAll(nullptr, 0);
}

bool THETreeView::CustomSortAll(const TTVCompare& sortProc, qintptr data) {
  if (!WindowExists()) return false;
  TTVCompare compare = sortProc ? sortProc : OnCompare;
  if (!compare)
    compare = [](QTreeWidgetItem* a, QTreeWidgetItem* b, qintptr) { return a->text(0).localeAwareCompare(b->text(0)); };
  const Less less = [&compare, data](QTreeWidgetItem* a, QTreeWidgetItem* b) { return compare(a, b, data) < 0; };

  const TreeState state = SaveState(*this);
  // The top level hangs below the invisible root; every level below is
  // sorted in a depth-first walk.
  const bool sorted = SortChildren(invisibleRootItem(), less);
  QList<QTreeWidgetItem*> pending;
  for (int i = topLevelItemCount() - 1; i >= 0; --i) pending << topLevelItem(i);
  while (!pending.isEmpty()) {
    QTreeWidgetItem* node = pending.takeLast();
    if (node->childCount() == 0) continue;
    SortChildren(node, less);
    for (int i = node->childCount() - 1; i >= 0; --i) pending << node->child(i);
  }
  RestoreState(*this, state);
  return sorted;
}

}  // namespace tabrix
