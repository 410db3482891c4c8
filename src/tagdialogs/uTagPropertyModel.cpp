/*
 * Turns the HTML syntax lookups into a tree of a tag, its attributes and their values, and
 * describes single nodes of it. The node texts are the keys throughout: a path of texts, as
 * NodeToSelect returns it, is followed by ShowDetails one lookup per level. Nothing is kept
 * between calls.
 */
#include "tagdialogs/uTagPropertyModel.h"

#include "components/uHTMLSyntaxManager.h"

#include <algorithm>

namespace tabrix {

namespace {

// QString's "<" compares character codes, so capitals come before small letters: "WIDTH" sorts
// before "align".
void SortTree(TTagTreeNode& node) {
  std::sort(node.Children.begin(), node.Children.end(),
            [](const TTagTreeNode& a, const TTagTreeNode& b) { return a.Text < b.Text; });
  for (TTagTreeNode& child : node.Children) SortTree(child);
}

// Searches depth first with path as a stack: a node's text is pushed before the test and popped
// when neither it nor a descendant matches. On failure path is as it was on entry.
bool FindPath(const TTagTreeNode& node, const QString& text, QStringList& path) {
  path << node.Text;
  if (node.Text == text) return true;
  for (const TTagTreeNode& child : node.Children)
    if (FindPath(child, text, path)) return true;
  path.removeLast();
  return false;
}

QStringList SourcesOf(const HTMLSyntaxManager& syntax, const THTMLSyntaxLookup& element) {
  QStringList sources;
  // Each set bit names one source: flags of 5 ask for the names of 1 and 4. The unsigned type
  // keeps the shift to bit 31 well defined.
  const auto flags = static_cast<quint32>(element.SoruceFlag());
  for (int bit = 0; bit < 32; ++bit)
    if (flags & (1u << bit)) sources << syntax.SourceFlagsToString(static_cast<int>(1u << bit));
  sources.sort();
  return sources;
}

QString DescriptionOf(const THTMLSyntaxLookup& element) {
  return element.Description().isEmpty() ? QStringLiteral("No description available") : element.Description();
}

}  // namespace

TTagTreeNode BuildTagPropertyTree(const HTMLSyntaxManager& syntax, const QString& tag) {
  TTagTreeNode root{tag, {}};
  const THTMLSyntaxLookup* element = syntax.TagLookup() ? syntax.TagLookup()->Lookup(tag) : nullptr;
  if (!element) return root;
  for (int i = 0; i < element->ElementCount(); ++i) {
    TTagTreeNode attributeNode{element->ElementName(i), {}};
    const THTMLSyntaxLookup* attribute = element->Lookup(attributeNode.Text);
    // Type 1 is "Enumerate" in the kTypes table of ShowDetails; attributes of other types stay
    // leaves.
    if (attribute && attribute->ValueType() == 1)
      for (int j = 0; j < attribute->ElementCount(); ++j) attributeNode.Children << TTagTreeNode{attribute->ElementName(j), {}};
    root.Children << attributeNode;
  }
  SortTree(root);
  return root;
}

QString TagNameOfPanelNode(const QStringList& pathFromRoot) {
  if (pathFromRoot.isEmpty()) return {};
  const QString& text = pathFromRoot.first();
  const qsizetype open = text.indexOf(QLatin1Char('<'));
  // For "<TABLE>" open is 0 and close is 6, so five characters from position 1 are taken: "TABLE".
  // A text lacking either bracket is returned whole.
  const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
  if (open < 0 || close < 0) return text;
  return text.mid(open + 1, close - open - 1);
}

QStringList NodeToSelect(const TTagTreeNode& root, const QStringList& panelPath) {
  if (panelPath.size() <= 1) return {root.Text};
  QStringList path;
  for (const TTagTreeNode& child : root.Children) {
    path = {root.Text};
    // Only the last text of the panel path counts, and the comparison is case-sensitive. An
    // attribute's values are searched before the next attribute, so a value can win over a later
    // attribute with the same text.
    if (FindPath(child, panelPath.last().toUpper(), path)) return path;
  }
  return {root.Text};
}

// Every failing lookup returns before details is written, so a false result leaves it unchanged.
bool ShowDetails(const HTMLSyntaxManager& syntax, const QStringList& path, TTagDetails& details) {
  const THTMLSyntaxLookup* tags = syntax.TagLookup();
  if (path.isEmpty() || !tags) return false;
  const THTMLSyntaxLookup* element = tags->Lookup(path[0]);
  if (!element) return false;
  static const char* const kTypes[] = {"Boolean", "Enumerate", "String", "Integer",
                                       "URL",     "Color",     "Proportion", "Multi-Integer"};
  if (path.size() == 1) {
    details.Description = DescriptionOf(*element);
    details.Sources = SourcesOf(syntax, *element);
    const THTMLSyntaxLookup* pair = syntax.TagPairLookup() ? syntax.TagPairLookup()->Lookup(path[0]) : nullptr;
    // Without an entry in the pair lookup the extra line is left alone and reported as unchanged.
    details.ExtraChanged = pair != nullptr;
    if (pair)
      details.ExtraLine = pair->AlwaysRequired() ? QStringLiteral("Closing tag required.")
                                                 : QStringLiteral("Closing tag not required.");
    return true;
  }
  const THTMLSyntaxLookup* attribute = element->Lookup(path[1]);
  if (!attribute) return false;
  if (path.size() == 2) {
    details.Description = DescriptionOf(*attribute);
    details.Sources = SourcesOf(syntax, *attribute);
    const int type = attribute->ValueType();
    // The range must match the length of kTypes, which the type indexes directly.
    details.ExtraChanged = type >= 0 && type < 8;
    if (details.ExtraChanged) details.ExtraLine = QStringLiteral("Value Type: ") + QLatin1String(kTypes[type]);
    return true;
  }
  const THTMLSyntaxLookup* value = attribute->Lookup(path[2]);
  if (!value) return false;
  details.Description = DescriptionOf(*value);
  details.Sources = SourcesOf(syntax, *value);
  // A value has no extra line of its own; clearing it and reporting a change removes the one shown
  // for the node before.
  details.ExtraLine.clear();
  details.ExtraChanged = true;
  return true;
}

}  // namespace tabrix
