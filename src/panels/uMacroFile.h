#pragma once
// The macros file "TXMacros.mac" and the tree it describes, without widgets:
// the Macros panel shows this tree, the macro keys and toolbar buttons run
// macros from it before the panel exists, and the toolbar customisation
// lists its macros.
//
// The file holds one line per node below the root, in tree order, each
// ended by a line end (any kind is read; a new file gets CR LF). A line
// without "}" is a category; any other line is a macro line "}{" name "}}{{" text before "{{}}" text after and belongs to
// the category line above it (to the root before the first category). A
// line break inside a line is kept as the single character 30. The file is
// read as UTF-8 when it is valid UTF-8 (a leading byte-order mark passed
// over), else as Windows-1252, and written back in the encoding it came in.

#include "platform/TextFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tabrix {

/// One macro: its name and the texts put before and after the selection,
/// line breaks held as CR LF.
struct TMacro {
  QString Name;
  QString Before;
  QString After;

  /// "}{" name "}}{{" before "{{}}" after, line breaks as they are held.
  QString Line() const;
  /// Takes a macro line apart: the name between a leading "}{" and the
  /// first "}}{{" (the whole text before it without "}{"), the texts split
  /// at the first "{{}}" after it (no "{{}}": all of it is the text before).
  static TMacro FromLine(const QString& line);
  bool operator==(const TMacro&) const = default;
};

/// A node of the tree: the root, a category, or a macro.
struct TMacroNode {
  bool IsMacro = false;
  QString Name;  ///< the category's name, or the macro's
  TMacro Macro;  ///< for a macro
  QList<TMacroNode> Children;

  /// The text the panel shows: the category's name, or "{" name "}".
  QString NodeText() const { return IsMacro ? QLatin1Char('{') + Name + QLatin1Char('}') : Name; }
};

/// The root node's text.
inline const QString kMacroRootText = QStringLiteral("Tabrix Macros");

/// How the tree orders a level: macros before categories, then by name
/// without regard to case (on a tie lower case first), whatever the locale.
bool MacroNodeLess(const TMacroNode& a, const TMacroNode& b);


class TMacroTree;
/// A macro key names its macro as the tree shows it, "{" name "}": that
/// macro's line, none when there is no such macro.
std::optional<QString> MacroLineForKey(const TMacroTree& tree, const QString& treeText);

/// Where a node lies: the indexes of the children taken from the root down
/// (empty: the root).
using TMacroPath = QList<int>;

class TMacroTree {
 public:
  TMacroTree();

  TMacroNode Root;
  /// The encoding the file was read in (UTF-8 for a new one).
  TextEncoding Encoding = TextEncoding::Utf8;
  /// The line ends the file was read with (a TEOLType; CR LF for a new
  /// file, and for one that mixed them).
  int LineEnds = 0;

  /// Builds the tree from a file's bytes; any bytes give a tree.
  static TMacroTree Parse(const QByteArray& bytes);
  /// The file's bytes; characters the file's encoding cannot hold make it UTF-8.
  QByteArray Serialise() const;
  /// The lines of the file as text, without their line ends (line breaks as
  /// character 30).
  QStringList FileLines() const;

  /// Reads the file; a missing file gives an empty tree and true. False with
  /// a reason when it exists but cannot be read.
  bool Load(const QString& fileName, QString* error = nullptr);
  /// Writes the whole file through a temporary file; false with a reason.
  bool Save(const QString& fileName, QString* error = nullptr);

  /// The macro lines and category names in tree order, macro lines with
  /// real line breaks.
  QStringList MacroList() const;
  /// The macro of that name, wherever it is.
  std::optional<TMacro> FindMacro(const QString& name) const;
  /// The path of the macro of that name; none when there is none.
  std::optional<TMacroPath> FindMacroPath(const QString& name) const;
  /// The path of the category of that name (compared exactly).
  std::optional<TMacroPath> FindCategoryPath(const QString& name) const;
  /// True when some macro has that name (compared exactly).
  bool MacroNameExists(const QString& name) const;
  /// True when some category has that name or some macro has it.
  bool CategoryNameTaken(const QString& name) const;

  /// The node at the path; null when there is none.
  const TMacroNode* Node(const TMacroPath& path) const;
  TMacroNode* Node(const TMacroPath& path);

  /// Adds a category below the root; its path.
  TMacroPath AddCategory(const QString& name);
  /// Adds a macro into the node at parent when it is the root or a
  /// category, beside it when it is a macro; its path.
  TMacroPath AddMacro(const TMacroPath& parent, const TMacro& macro);
  /// Renames a category or changes a macro; its new path (levels re-sort).
  TMacroPath RenameCategory(const TMacroPath& path, const QString& name);
  TMacroPath ReplaceMacro(const TMacroPath& path, const TMacro& macro);
  /// Removes the node and everything below it; the macros removed.
  QList<TMacro> Remove(const TMacroPath& path);
  /// Moves the macro at path to the root or the category at target; its
  /// new path; none when the move is not allowed (see CanMove).
  std::optional<TMacroPath> Move(const TMacroPath& path, const TMacroPath& target);
  /// A macro may go to the root or to a category other than its own node.
  bool CanMove(const TMacroPath& path, const TMacroPath& target) const;

  /// Every macro, in tree order.
  QList<TMacro> Macros() const;

 private:
  void SortLevel(TMacroNode& node);
  TMacroPath PathOfChild(const TMacroPath& parent, const TMacroNode& parentNode, const QString& name,
                         bool isMacro) const;
};

/// What is wrong with a macro as entered in the "Edit Macro" dialog: the
/// message to show, or empty when it can be stored.
QString MacroEntryProblem(const TMacro& macro);
/// What is wrong with a category name as entered: the message, or empty.
/// A name already taken gets the "already exists" message.
QString CategoryNameProblem(const TMacroTree& tree, const QString& name);

}  // namespace tabrix
