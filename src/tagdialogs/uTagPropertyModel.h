#pragma once
// The tag property reference: a tag with its attributes and their allowed
// values as a tree, and for one node its description, the syntax files that
// define it, and whether the tag needs a closing tag or which type of value
// the attribute takes.

#include <QList>
#include <QString>
#include <QStringList>

namespace tabrix {

class HTMLSyntaxManager;

struct TTagTreeNode {
  QString Text;
  QList<TTagTreeNode> Children;  ///< sorted by text
};

/// The tree of a tag: its attributes, and under an attribute of value type
/// Enumerate its values; every level sorted by text. The root alone when the
/// syntax knows no such tag.
TTagTreeNode BuildTagPropertyTree(const HTMLSyntaxManager& syntax, const QString& tag);

/// The tag name of an HTML Tags panel node: the text between "<" and ">"
/// of the node itself (level 0), its parent (1) or its grandparent (2).
QString TagNameOfPanelNode(const QStringList& pathFromRoot);

/// The path (texts from the root) of the node to select for a panel node:
/// the root for a tag, else the first node in tree order whose text equals
/// the panel node's text in capitals; the root when none does.
QStringList NodeToSelect(const TTagTreeNode& root, const QStringList& panelPath);

/// What the form shows for a node.
struct TTagDetails {
  QString Description;
  QStringList Sources;  ///< sorted
  QString ExtraLine;
  bool ExtraChanged = false;  ///< false: the line keeps its text
};

/// The details of the node at path (root text first). False when the
/// syntax does not hold it: the form then keeps what it showed.
bool ShowDetails(const HTMLSyntaxManager& syntax, const QStringList& path, TTagDetails& details);

}  // namespace tabrix
