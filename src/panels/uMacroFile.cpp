/*
 * Reads a macro file into a tree of categories and macros, lets the tree be edited, and writes it
 * back with the line ends and, where possible, the encoding it was read with. In the file a line
 * without a closing brace is a category, and each macro line belongs to the category above it or,
 * before the first one, to the root. Nodes are addressed by paths of child indexes. Adding,
 * renaming, replacing and moving re-sort a level and return the node's new path, so paths and node
 * pointers held from before an edit must not be reused. Names and texts are meant to pass the
 * problem checks first, since the edits themselves do not refuse anything.
 */
#include "panels/uMacroFile.h"

#include "components/uUtf8Decoder.h"
#include "document/uMarkupInserts.h"
#include "platform/AtomicSave.h"

#include <QFile>
#include <algorithm>

namespace tabrix {

namespace {

// These marks divide the parts of a macro line. The name "Bold" with the texts <b> and </b> is
// written as }{Bold}}{{<b>{{}}</b>.
const QString kNameMark = QStringLiteral("}{");
const QString kBeforeMark = QStringLiteral("}}{{");
const QString kAfterMark = QStringLiteral("{{}}");
const QString kCrLf = QStringLiteral("\r\n");
// Stands for a line break inside a name or text, since a macro has to fit on one line of the file.
constexpr QChar kLineBreakMark(0x1E);
constexpr QChar kShortcutMark(0xA0);

QString FileLine(const QString& text) {
  QString line = MacroLineBreaks(text);
  line.replace(kCrLf, QString(kLineBreakMark));
  return line;
}

// Returns the message for the first problem found, or an empty string for a usable name. Braces
// are refused because they make up the marks that end the name in a macro line.
QString NameProblem(const QString& name) {
  const auto invalid = [](const QString& what) {
    return QStringLiteral("The \"%1\" character is not a valid character in Macro names. Please enter another name.")
        .arg(what);
  };
  if (name.trimmed().isEmpty())
    return QStringLiteral("A blank name is not a valid Macro name. Please enter another name.");
  if (name.contains(QLatin1Char('{'))) return invalid(QStringLiteral("{"));
  if (name.contains(QLatin1Char('}'))) return invalid(QStringLiteral("}"));
  if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
    return invalid(QStringLiteral("line break"));
  if (name.contains(kShortcutMark)) return invalid(QStringLiteral("non-breaking space"));
  if (name.contains(kLineBreakMark)) return invalid(QStringLiteral("record separator"));
  return {};
}

}  // namespace

QString TMacro::Line() const { return kNameMark + Name + kBeforeMark + Before + kAfterMark + After; }

TMacro TMacro::FromLine(const QString& line) {
  TMacro macro;
  const qsizetype separator = line.indexOf(kBeforeMark);
  // The name mark is looked for only in front of the before mark, because "}}{{" itself contains
  // "}{". In a line such as Bold}}{{text a search of the whole line would find it there and cut
  // the name wrongly.
  const QString head = separator < 0 ? line : line.left(separator);
  const qsizetype nameAt = head.indexOf(kNameMark);
  // A line without the name mark still gives a macro, with everything before the before mark as
  // its name.
  macro.Name = nameAt < 0 ? head : head.mid(nameAt + kNameMark.size());
  // The texts as the document window's Macros menu reads them.
  if (const std::optional<TMacroTexts> texts = MacroTextsOf(line)) {
    macro.Before = texts->Before;
    macro.After = texts->After;
  }
  return macro;
}

// Macros sort before categories, and saving depends on that: a root macro written after a category
// line would be read back as part of that category. Two nodes of the same kind and name compare as
// equal both ways, so the stable sort keeps their order.
bool MacroNodeLess(const TMacroNode& a, const TMacroNode& b) {
  if (a.IsMacro != b.IsMacro) return a.IsMacro;
  const int blind = QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
  if (blind != 0) return blind < 0;
  // Names differing only in case: lower case (the higher code) first.
  return QString::compare(a.Name, b.Name, Qt::CaseSensitive) > 0;
}

// The root's name is never written out: the walks over the tree start with its children.
TMacroTree::TMacroTree() { Root.Name = kMacroRootText; }

TMacroTree TMacroTree::Parse(const QByteArray& bytes) {
  TMacroTree tree;
  const TextFileContents contents = DecodeText(bytes);
  tree.Encoding = contents.encoding;
  // Any line ends are read and written back as the file had them, or as
  // CR LF where it mixed them. A file with CR LF lines keeps a bare LF or CR
  // inside a line as a line break of that line, as files written before the
  // break mark did.
  const TLineEndCounts ends = CountLineEnds(contents.text);
  // Counts how many kinds of line end occur. Only LF gives 1 and keeps LF; LF mixed with CR gives
  // 2, and a text without line ends gives 0, and both of those become CR LF.
  const int kinds = (ends.windows > 0) + (ends.unix > 0) + (ends.mac > 0);
  tree.LineEnds = kinds == 1 ? ends.Type() : eolWindows;
  TMacroNode* parent = &tree.Root;
  for (const QString& line : MacroLinesOf(contents.text)) {
    TMacroNode node;
    // A macro line holds its marks and so a closing brace, while CategoryNameProblem keeps that
    // brace out of category names. This one character decides the kind.
    if (!line.contains(QLatin1Char('}'))) {
      node.Name = line;
      tree.Root.Children.append(node);
      // Appending can move the children in memory, so the pointer is taken anew after each
      // category. The macros that follow go into that category's own list and leave it valid.
      parent = &tree.Root.Children.last();
      continue;
    }
    node.IsMacro = true;
    node.Macro = TMacro::FromLine(line);
    node.Name = node.Macro.Name;
    parent->Children.append(node);
  }
  // Sorting has to wait until all lines are read, as it would move the category that the parent
  // pointer refers to.
  tree.SortLevel(tree.Root);
  return tree;
}

void TMacroTree::SortLevel(TMacroNode& node) {
  std::stable_sort(node.Children.begin(), node.Children.end(), MacroNodeLess);
  for (TMacroNode& child : node.Children)
    if (!child.IsMacro) SortLevel(child);
}

QStringList TMacroTree::FileLines() const {
  QStringList lines;
  const auto walk = [&lines](const auto& self, const TMacroNode& node) -> void {
    // Each category is followed directly by its macros, and the root's macros come before the
    // first category thanks to the sort order. Parse rebuilds the tree from that order alone.
    for (const TMacroNode& child : node.Children) {
      lines << FileLine(child.IsMacro ? child.Macro.Line() : child.Name);
      self(self, child);
    }
  };
  walk(walk, Root);
  return lines;
}

QByteArray TMacroTree::Serialise() const {
  const QString end = LineEnds == eolUnix ? QStringLiteral("\n") : LineEnds == eolMac ? QStringLiteral("\r") : kCrLf;
  QString text;
  // The last line gets its line end as well.
  for (const QString& line : FileLines()) text += line + end;
  std::vector<qsizetype> unfit;
  // Nothing in the tree changes here even when the bytes end up as UTF-8; Save adjusts Encoding
  // once the file is written.
  QByteArray bytes = EncodeText(text, Encoding, &unfit);
  // What the old encoding cannot hold goes out as UTF-8; so does text whose
  // Windows-1252 bytes would read back as UTF-8 (the byte that made the file
  // no UTF-8 is gone), which would be other text.
  if (!unfit.empty() || (Encoding == TextEncoding::Windows1252 && DecodeText(bytes).encoding != TextEncoding::Windows1252))
    bytes = EncodeText(text, TextEncoding::Utf8);
  return bytes;
}

bool TMacroTree::Load(const QString& fileName, QString* error) {
  *this = TMacroTree();
  QFile file(fileName);
  // A missing file is no error and leaves an empty tree. A file that cannot be opened also leaves
  // the tree empty, but returns false with the reason if the caller passed a place for it.
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  *this = Parse(file.readAll());
  return true;
}

bool TMacroTree::Save(const QString& fileName, QString* error) {
  const QByteArray bytes = Serialise();
  // On failure the tree keeps its encoding, so another attempt starts from the same state.
  if (!SaveFileAtomically(fileName, bytes, error)) return false;
  // What no longer fitted the old encoding went out as UTF-8.
  if (Encoding == TextEncoding::Windows1252 && DecodeText(bytes).encoding != TextEncoding::Windows1252)
    Encoding = TextEncoding::Utf8;
  return true;
}

// Gives the same lines in the same order as FileLines, but with real line breaks in the texts
// instead of the break mark.
QStringList TMacroTree::MacroList() const {
  QStringList list;
  const auto walk = [&list](const auto& self, const TMacroNode& node) -> void {
    for (const TMacroNode& child : node.Children) {
      list << (child.IsMacro ? child.Macro.Line() : child.Name);
      self(self, child);
    }
  };
  walk(walk, Root);
  return list;
}

// Searches the root and one level below it in tree order, and the first match wins. The comparison
// respects case, so "bold" does not find "Bold". A root macro has a path of one index, a macro in
// a category one of two.
std::optional<TMacroPath> TMacroTree::FindMacroPath(const QString& name) const {
  // A macro is found by its own name only, never by a text that happens to
  // hold another macro's marks.
  for (int i = 0; i < Root.Children.size(); ++i) {
    const TMacroNode& child = Root.Children.at(i);
    if (child.IsMacro) {
      if (child.Name == name) return TMacroPath{i};
      continue;
    }
    for (int j = 0; j < child.Children.size(); ++j)
      if (child.Children.at(j).IsMacro && child.Children.at(j).Name == name) return TMacroPath{i, j};
  }
  return std::nullopt;
}

std::optional<TMacroPath> TMacroTree::FindCategoryPath(const QString& name) const {
  for (int i = 0; i < Root.Children.size(); ++i)
    if (!Root.Children.at(i).IsMacro && Root.Children.at(i).Name == name) return TMacroPath{i};
  return std::nullopt;
}

std::optional<TMacro> TMacroTree::FindMacro(const QString& name) const {
  const auto path = FindMacroPath(name);
  if (!path) return std::nullopt;
  return Node(*path)->Macro;
}

bool TMacroTree::MacroNameExists(const QString& name) const { return FindMacroPath(name).has_value(); }

bool TMacroTree::CategoryNameTaken(const QString& name) const {
  return FindCategoryPath(name).has_value() || MacroNameExists(name);
}

const TMacroNode* TMacroTree::Node(const TMacroPath& path) const {
  // An empty path is the root itself. An index out of range at any level gives null, which the
  // editing methods rely on to recognise an outdated path.
  const TMacroNode* node = &Root;
  for (int index : path) {
    if (index < 0 || index >= node->Children.size()) return nullptr;
    node = &node->Children.at(index);
  }
  return node;
}

TMacroNode* TMacroTree::Node(const TMacroPath& path) {
  return const_cast<TMacroNode*>(static_cast<const TMacroTree*>(this)->Node(path));
}

// Finds a node again after sorting, by kind and name, as its old index no longer holds. Among
// equal names the first is taken, and the parent's path comes back if there is none.
TMacroPath TMacroTree::PathOfChild(const TMacroPath& parent, const TMacroNode& parentNode, const QString& name,
                                   bool isMacro) const {
  for (int i = 0; i < parentNode.Children.size(); ++i) {
    const TMacroNode& child = parentNode.Children.at(i);
    if (child.IsMacro == isMacro && child.Name == name) return TMacroPath(parent) << i;
  }
  return parent;
}

TMacroPath TMacroTree::AddCategory(const QString& name) {
  TMacroNode node;
  node.Name = MacroLineBreaks(name);
  Root.Children.append(node);
  SortLevel(Root);
  // Looks for the stored name and not the argument, since MacroLineBreaks may have changed it.
  return PathOfChild({}, Root, node.Name, false);
}

TMacroPath TMacroTree::AddMacro(const TMacroPath& at, const TMacro& macro) {
  TMacroPath parent = at;
  const TMacroNode* target = Node(parent);
  // A path that leads nowhere puts the macro into the root, and a path to a macro puts it beside
  // that one: if {2, 1} is a macro, the new one goes into {2}.
  if (!target) parent = {};
  else if (target->IsMacro) parent.removeLast();
  TMacroNode node;
  node.IsMacro = true;
  node.Macro = {MacroLineBreaks(macro.Name), MacroLineBreaks(macro.Before), MacroLineBreaks(macro.After)};
  node.Name = node.Macro.Name;
  TMacroNode* parentNode = Node(parent);
  parentNode->Children.append(node);
  std::stable_sort(parentNode->Children.begin(), parentNode->Children.end(), MacroNodeLess);
  return PathOfChild(parent, *parentNode, node.Name, true);
}

TMacroPath TMacroTree::RenameCategory(const TMacroPath& path, const QString& name) {
  TMacroNode* node = Node(path);
  // The empty path is the root, which cannot be renamed. Like a macro or an invalid path, it comes
  // back unchanged.
  if (!node || node->IsMacro || path.isEmpty()) return path;
  node->Name = MacroLineBreaks(name);
  // The name is copied before sorting because the pointer refers to a position in the list, where
  // another category may lie afterwards.
  const QString renamed = node->Name;
  SortLevel(Root);
  return PathOfChild({}, Root, renamed, false);
}

TMacroPath TMacroTree::ReplaceMacro(const TMacroPath& path, const TMacro& macro) {
  TMacroNode* node = Node(path);
  if (!node || !node->IsMacro) return path;
  node->Macro = {MacroLineBreaks(macro.Name), MacroLineBreaks(macro.Before), MacroLineBreaks(macro.After)};
  node->Name = node->Macro.Name;
  // Copied for the same reason as in RenameCategory: the sort may put another macro where the
  // pointer leads.
  const QString name = node->Name;
  TMacroPath parent = path;
  parent.removeLast();
  TMacroNode* parentNode = Node(parent);
  std::stable_sort(parentNode->Children.begin(), parentNode->Children.end(), MacroNodeLess);
  return PathOfChild(parent, *parentNode, name, true);
}

QList<TMacro> TMacroTree::Remove(const TMacroPath& path) {
  QList<TMacro> removed;
  const TMacroNode* node = Node(path);
  if (!node || path.isEmpty()) return removed;
  // The macros are collected before the removal, which ends the life of the node. A macro gives
  // itself, a category the macros directly in it, and the root or an invalid path nothing.
  if (node->IsMacro) removed << node->Macro;
  for (const TMacroNode& child : node->Children)
    if (child.IsMacro) removed << child.Macro;
  TMacroPath parent = path;
  const int index = parent.takeLast();
  Node(parent)->Children.removeAt(index);
  return removed;
}

// Only macros move, and only into the root or a category. The category a macro is already in
// passes too; Move then takes it out and sorts it back in.
bool TMacroTree::CanMove(const TMacroPath& path, const TMacroPath& target) const {
  const TMacroNode* node = Node(path);
  const TMacroNode* to = Node(target);
  if (!node || !to || path.isEmpty() || !node->IsMacro || to->IsMacro) return false;
  return path != target;
}

std::optional<TMacroPath> TMacroTree::Move(const TMacroPath& path, const TMacroPath& target) {
  if (!CanMove(path, target)) return std::nullopt;
  // A copy, because Remove destroys the node in the tree.
  const TMacroNode moved = *Node(path);
  // The target's path does not change when the macro leaves a level below
  // or beside it: categories sort after macros.
  const QString targetName = Node(target)->Name;
  const bool targetIsRoot = target.isEmpty();
  Remove(path);
  TMacroPath to = targetIsRoot ? TMacroPath() : *FindCategoryPath(targetName);
  return AddMacro(to, moved.Macro);
}

QList<TMacro> TMacroTree::Macros() const {
  QList<TMacro> macros;
  for (const TMacroNode& child : Root.Children) {
    if (child.IsMacro) macros << child.Macro;
    for (const TMacroNode& grandchild : child.Children)
      if (grandchild.IsMacro) macros << grandchild.Macro;
  }
  return macros;
}

QString MacroEntryProblem(const TMacro& macro) {
  if (QString problem = NameProblem(macro.Name); !problem.isEmpty()) return problem;
  // The after mark inside the first text would end that text too early when the line is read back.
  // The second text comes last and is not checked for it.
  if (macro.Before.contains(kAfterMark))
    return QStringLiteral("The \"{{}}\" characters are not valid in the text to enter before the selected text. "
                          "Please enter another text.");
  // The file uses this character for a line break, so one typed into a text could not be told
  // apart from a real break.
  if (macro.Before.contains(kLineBreakMark) || macro.After.contains(kLineBreakMark))
    return QStringLiteral("The \"record separator\" character is not a valid character in Macro texts. "
                          "Please enter another text.");
  return {};
}

QString CategoryNameProblem(const TMacroTree& tree, const QString& name) {
  const auto invalid = [](const QString& what) {
    return QStringLiteral(
               "The \"%1\" character is not a valid character in Macro Category names. Please enter another name.")
        .arg(what);
  };
  if (name.contains(QLatin1Char('{'))) return invalid(QStringLiteral("{"));
  if (name.contains(QLatin1Char('}'))) return invalid(QStringLiteral("}"));
  // Category names share one name space with macros, so a macro of the same name blocks it too.
  // The unchanged name of an existing category also counts as taken.
  if (tree.CategoryNameTaken(name))
    return QStringLiteral("This Macro Category already exists. Please enter another name.");
  return {};
}

std::optional<QString> MacroLineForKey(const TMacroTree& tree, const QString& treeText) {
  if (treeText.size() < 2 || !treeText.startsWith(u'{') || !treeText.endsWith(u'}')) return std::nullopt;
  // Strips the outer braces, so "{Bold}" looks up "Bold" with matching case. The result is the
  // macro's full line, marks included.
  const std::optional<TMacro> macro = tree.FindMacro(treeText.mid(1, treeText.size() - 2));
  if (!macro) return std::nullopt;
  return macro->Line();
}

}  // namespace tabrix
