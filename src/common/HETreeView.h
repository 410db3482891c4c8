#pragma once
// A tree whose sort setting sorts the whole tree, every level, at the
// moment it changes; nodes added later stay where they are put.

#include <QTreeWidget>
#include <functional>

namespace tabrix {

enum TSortType { stNone, stData, stText, stBoth };

class THETreeView : public QTreeWidget {
  Q_OBJECT

 public:
  /// Compares two nodes: negative, 0 or positive, as a string comparison does.
  using TTVCompare = std::function<int(QTreeWidgetItem* node1, QTreeWidgetItem* node2, qintptr data)>;

  explicit THETreeView(QWidget* parent = nullptr);

  /// The tree's comparison of two nodes; when unset, node texts compare.
  TTVCompare OnCompare;

  TSortType SortType() const { return sortType_; }
  /// Sorts the whole tree once when the value changes to text or both, or
  /// to data with an OnCompare handler; none never reorders.
  void SetSortType(TSortType value);

  /// Sorts every level with the default comparison; false when the tree's
  /// window does not exist yet.
  bool SortAll();
  /// Sorts every level with sortProc (or the default comparison when empty),
  /// keeping each node's expanded and selected state.
  bool CustomSortAll(const TTVCompare& sortProc, qintptr data);

 private:
  /// True once the window the tree lies in exists.
  bool WindowExists() const;
  TSortType sortType_ = stNone;
};

}  // namespace tabrix
