#pragma once
// "Properties": the tag property reference for a node of the HTML Tags
// panel.

#include "tagdialogs/uTagPropertyModel.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tabrix {

class TfrmTagProperty : public QDialog {
  Q_OBJECT
 public:
  TfrmTagProperty(const HTMLSyntaxManager& syntax, QWidget* parent = nullptr);

  /// Fills the tree for the panel node (texts from the panel's root down to
  /// it) and selects the matching node.
  void FillTree(const QStringList& panelPath);
  /// The selected node's details.
  void ShowDetails();

  QTreeWidget* treeElement;
  QListWidget* lstSyntaxDefined;
  QLabel* lblDesc;
  QLabel* lblExtraDesc;
  QPushButton* btnClose;

 private:
  const HTMLSyntaxManager& syntax_;
};

/// The reference over the program's syntax for the panel node, shown
/// modally; nothing when no syntax is loaded.
void ShowTagProperties(const QStringList& panelPath);

}  // namespace tabrix
