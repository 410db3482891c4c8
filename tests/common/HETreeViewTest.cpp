// The tree whose sort setting sorts every level once.
#include "common/HETreeView.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Constructing the item with a parent appends it as the last child and makes the parent its owner.
QTreeWidgetItem* Node(QTreeWidgetItem* parent, const QString& text) {
  auto* item = new QTreeWidgetItem(parent);
  item->setText(0, text);
  return item;
}

QStringList Texts(const QTreeWidgetItem* parent) {
  QStringList out;
  for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
  return out;
}

class HETreeViewTest : public ::testing::Test {
 protected:
  // Builds three levels, none of them in order: c, a, b at the top, z, y under c, and 3, 1, 2
  // under y.
  void SetUp() override {
    QTreeWidgetItem* root = tree.invisibleRootItem();
    QTreeWidgetItem* c = Node(root, "c");
    Node(root, "a");
    QTreeWidgetItem* b = Node(root, "b");
    Node(c, "z");
    QTreeWidgetItem* y = Node(c, "y");
    Node(y, "3");
    Node(y, "1");
    Node(y, "2");
    Node(b, "q");
    Node(b, "p");
    y->setExpanded(true);
    // Sorting needs a shown tree; before that SetSortType only stores its value.
    tree.show();
  }
  THETreeView tree;
};

}  // namespace

// After the sort b is child 1 and c is child 2, and y has moved ahead of z still expanded.
TEST_F(HETreeViewTest, TextSortOrdersEveryLevelAndKeepsExpansion) {
  tree.SetSortType(stText);
  QTreeWidgetItem* root = tree.invisibleRootItem();
  EXPECT_EQ(Texts(root), QStringList({"a", "b", "c"}));
  EXPECT_EQ(Texts(root->child(1)), QStringList({"p", "q"}));
  EXPECT_EQ(Texts(root->child(2)), QStringList({"y", "z"}));
  EXPECT_EQ(Texts(root->child(2)->child(0)), QStringList({"1", "2", "3"}));
  EXPECT_TRUE(root->child(2)->child(0)->isExpanded());
}

// Setting the same value again, or stNone, compares nothing. Passing through stNone makes stText a
// change once more, so the whole tree is sorted a second time.
TEST_F(HETreeViewTest, SortsOnlyWhenTheValueChanges) {
  int calls = 0;
  tree.OnCompare = [&calls](QTreeWidgetItem* a, QTreeWidgetItem* b, qintptr) {
    ++calls;
    return a->text(0).compare(b->text(0));
  };
  tree.SetSortType(stText);
  const int once = calls;
  EXPECT_GT(once, 0);
  tree.SetSortType(stText);
  EXPECT_EQ(calls, once);
  tree.SetSortType(stNone);
  EXPECT_EQ(calls, once);
  tree.SetSortType(stText);
  EXPECT_EQ(calls, 2 * once);
}

// stData has nothing to compare by without OnCompare, whereas stBoth falls back to the text.
TEST_F(HETreeViewTest, DataWithoutHandlerKeepsOrderBothSortsByText) {
  tree.SetSortType(stData);
  EXPECT_EQ(Texts(tree.invisibleRootItem()), QStringList({"c", "a", "b"}));
  tree.SetSortType(stBoth);
  EXPECT_EQ(Texts(tree.invisibleRootItem()), QStringList({"a", "b", "c"}));
}

TEST_F(HETreeViewTest, DataWithHandlerSortsByHandler) {
  // The operands are swapped, so the order descends and cannot be mistaken for the text sort.
  tree.OnCompare = [](QTreeWidgetItem* a, QTreeWidgetItem* b, qintptr) { return b->text(0).compare(a->text(0)); };
  tree.SetSortType(stData);
  EXPECT_EQ(Texts(tree.invisibleRootItem()), QStringList({"c", "b", "a"}));
}

// "0" would sort before "a", but with stNone set it stays last, where it was added.
TEST_F(HETreeViewTest, NodesAddedAfterSortingStayWherePut) {
  tree.SetSortType(stText);
  tree.SetSortType(stNone);
  Node(tree.invisibleRootItem(), "0");
  EXPECT_EQ(Texts(tree.invisibleRootItem()), QStringList({"a", "b", "c", "0"}));
}

// The tree is never shown, so the value is kept, the order stays and SortAll reports that it did
// nothing.
TEST(HETreeViewBeforeWindow, StoresValueWithoutSorting) {
  THETreeView tree;
  Node(tree.invisibleRootItem(), "b");
  Node(tree.invisibleRootItem(), "a");
  tree.SetSortType(stText);
  EXPECT_EQ(tree.SortType(), stText);
  EXPECT_EQ(Texts(tree.invisibleRootItem()), QStringList({"b", "a"}));
  EXPECT_FALSE(tree.SortAll());
}
