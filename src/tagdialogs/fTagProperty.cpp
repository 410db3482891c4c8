/*
 * Shows reference details for an HTML tag in a tree with a details area below it. FillTree builds
 * the tree for the tag that a panel path names and selects the matching node. Each change of the
 * current node then runs ShowDetails, which looks the node up by its path of texts.
 * ShowTagProperties ties this together and opens the dialog modally.
 */
#include "tagdialogs/fTagProperty.h"

#include "common/MainWindowServices.h"
#include "platform/MessageDlg.h"
#include "common/uUIChores.h"
#include "document/uDocumentServices.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Adds the children of node below parent, depth first. Each new item is attached to its parent by
// the constructor, so the tree owns it, and a node without children ends the recursion.
void AddNodes(QTreeWidgetItem* parent, const TTagTreeNode& node) {
  for (const TTagTreeNode& child : node.Children) AddNodes(new QTreeWidgetItem(parent, {child.Text}), child);
}

// Walks up from the item and puts each text in front, so the result runs from the root down: an
// item C below B below A gives A, B, C.
QStringList PathOf(const QTreeWidgetItem* item) {
  QStringList path;
  for (; item; item = item->parent()) path.prepend(item->text(0));
  return path;
}

}  // namespace

// The syntax object is held by reference and not copied, so it must outlive the dialog.
TfrmTagProperty::TfrmTagProperty(const HTMLSyntaxManager& syntax, QWidget* parent) : QDialog(parent), syntax_(syntax) {
  setObjectName(QStringLiteral("frmTagProperty"));
  setWindowTitle(QStringLiteral("Properties"));
  auto* layout = new QVBoxLayout(this);
  treeElement = new QTreeWidget(this);
  treeElement->setObjectName(QStringLiteral("treeElement"));
  treeElement->setHeaderHidden(true);
  treeElement->setRootIsDecorated(false);
  // Users cannot fold nodes, so the tree stays as FillTree leaves it, fully expanded.
  treeElement->setItemsExpandable(false);
  layout->addWidget(treeElement, 1);
  auto* defined = new QGroupBox(QStringLiteral("Defined in "), this);
  auto* definedLayout = new QVBoxLayout(defined);
  lstSyntaxDefined = new QListWidget(defined);
  lstSyntaxDefined->setObjectName(QStringLiteral("lstSyntaxDefined"));
  lstSyntaxDefined->setSortingEnabled(true);
  definedLayout->addWidget(lstSyntaxDefined);
  layout->addWidget(defined);
  auto* description = new QGroupBox(QStringLiteral("Description "), this);
  auto* descriptionLayout = new QVBoxLayout(description);
  lblDesc = new QLabel(description);
  lblDesc->setObjectName(QStringLiteral("lblDesc"));
  lblDesc->setWordWrap(true);
  descriptionLayout->addWidget(lblDesc);
  layout->addWidget(description);
  lblExtraDesc = new QLabel(QStringLiteral("Closing tag required?"), this);
  lblExtraDesc->setObjectName(QStringLiteral("lblExtraDesc"));
  layout->addWidget(lblExtraDesc);
  btnClose = new QPushButton(QStringLiteral("&OK"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  layout->addWidget(btnClose, 0, Qt::AlignRight);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(treeElement, &QTreeWidget::currentItemChanged, this, &TfrmTagProperty::ShowDetails);
  KeepFixedSize(*this);
}

void TfrmTagProperty::FillTree(const QStringList& panelPath) {
  const TTagTreeNode root = BuildTagPropertyTree(syntax_, TagNameOfPanelNode(panelPath));
  treeElement->clear();
  auto* top = new QTreeWidgetItem(treeElement, {root.Text});
  AddNodes(top, root);
  treeElement->expandAll();
  QTreeWidgetItem* item = top;
  const QStringList select = NodeToSelect(root, panelPath);
  // Level 0 of the path is the root, which is already in top, so matching starts at 1. At each
  // level the first child with the same text wins, and a level without a match ends the walk with
  // a null item.
  for (int level = 1; level < select.size() && item; ++level) {
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < item->childCount() && !next; ++i)
      if (item->child(i)->text(0) == select[level]) next = item->child(i);
    item = next;
  }
  // If the path could not be followed to its end, the root is selected instead, so the details are
  // still asked for.
  treeElement->setCurrentItem(item ? item : top);
}

void TfrmTagProperty::ShowDetails() {
  TTagDetails details;
  // With no current item, or when the lookup fails, the details shown before stay untouched.
  if (!treeElement->currentItem() || !tabrix::ShowDetails(syntax_, PathOf(treeElement->currentItem()), details)) return;
  lblDesc->setText(details.Description);
  lstSyntaxDefined->clear();
  lstSyntaxDefined->addItems(details.Sources);
  // If the lookup does not report a change, the line keeps its previous text.
  if (details.ExtraChanged) lblExtraDesc->setText(details.ExtraLine);
}

void ShowTagProperties(const QStringList& panelPath) {
  const HTMLSyntaxManager* syntax = DocumentNeighbours().SyntaxManager();
  if (!syntax) return;
  // The form is declared outside the block so that it outlives the busy cursor object, which is
  // gone before the modal dialog starts.
  std::unique_ptr<TfrmTagProperty> form;
  {
    TBusyCursor busy;
    form = std::make_unique<TfrmTagProperty>(*syntax, MainWindowServices().MainWidget());
    form->FillTree(panelPath);
  }
  ShowModal(*form);
}

}  // namespace tabrix
