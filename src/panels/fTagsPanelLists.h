#pragma once
// The per-user lists that shape how tags are offered and drawn: a colour
// pair per tag (with a "Default" pair for every other tag), the hidden tags,
// and, through the program's shortcut keys, a key per tag. Also the loading
// of the active syntax files into the program-wide syntax manager, and the
// rules by which the HTML Tags panel changes the lists. No widgets here.

#include "common/uShortcutList.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tabrix {

class HTMLSyntaxManager;

inline constexpr const char* kDefaultTagColours = "0000FF,FFFFFF";

/// The folder of the syntax files: the program folder's "syntax", found
/// whatever its case; the lower-case name when there is none.
QString SyntaxFolder();

/// Loads the active syntax files (the store's "SyntaxFiles") into the
/// manager: the first existing one replaces its content, the others merge.
/// Gives the names that exist but failed to load; a failure skips that file.
QStringList LoadSyntaxFiles(HTMLSyntaxManager& manager, const QStringList& names);

/// The outcome of a key pressed on a tag node.
struct TTagKeyResult {
  enum Kind { Nothing, Conflict, Assigned, Removed } What = Nothing;
  /// Conflict: who owns the key. Assigned: the key's text.
  QString Text;
};

class TTagLists {
 public:
  /// NAME=FG,BG lines in order; one is "Default".
  std::vector<std::pair<QString, QString>> TagColorList;
  QStringList HiddenTagList;

  /// Called after the colours were stored, so documents reload theirs.
  std::function<void()> TagColorsSaved;

  /// The start-up's loading of the colours, keys and hidden tags (the
  /// syntax files are loaded apart). Stores the colours.
  void LoadAll();

  // -- Colours
  void LoadTagColors();
  /// "Default" from the Preferences' "Tag" and "TagBack" (a missing one
  /// takes its default), or the defaults when there are none. Writes
  /// nothing.
  void SetDefaultTagColor();
  void SaveTagColors();
  /// The line of a name, case-blind; empty when none.
  QString ColourLine(const QString& name) const;
  void SetColourLine(const QString& name, const QString& value);
  void RemoveColourLine(const QString& name);
  /// The text and background colours a tag is drawn in: its line, else
  /// "Default"; a part that does not read as a colour takes the default.
  std::pair<QColor, QColor> TagColours(const QString& tag) const;
  /// The panel's colour rule: the Default pair removes the tag's line, any
  /// other becomes its line; then stores the colours.
  void SetTagColours(const QString& tag, const QColor& fore, const QColor& back);
  /// Replaces the colours by a scheme file's lines (a file without
  /// "Default" keeps the current one) and stores them. Gives the reason
  /// when the file cannot be read; nothing changes then.
  std::optional<QString> LoadColorScheme(const QString& fileName);
  /// Writes the colours as a scheme file; the reason when it cannot.
  std::optional<QString> SaveColorScheme(const QString& fileName) const;

  // -- Hidden tags
  void LoadHiddenTags();
  void SaveHiddenTags() const;
  bool IsHidden(const QString& tag) const;
  void HideTag(const QString& tag);
  void ShowAllTags();

  // -- Keys
  /// A key pressed on the tag node of tag (nodeHasKey: its text shows a
  /// key): assigns, clears or refuses it, storing the keys on a change.
  TTagKeyResult TagKeyDown(const QString& tag, bool nodeHasKey, int virtualKey, bool shift, bool ctrl, bool alt);
};

/// The program's lists.
TTagLists& TagLists();

/// The text a tag key puts in place of the selection: "<T>" + selection,
/// and "</T>" when the tag's pair requires it (a tag without a pair entry
/// gets its opening tag only).
QString TagKeyText(const HTMLSyntaxManager* syntax, const QString& tag, const QString& selection);
/// The same for a macro key's caption ("}{{NAME}"): the macro's opening
/// text + selection + its closing text; none when the macro is unknown.
std::optional<QString> MacroKeyText(const QString& caption, const QString& selection);

// -- The HTML Tags tree

/// The character that parts a tag node's name from its key's text.
inline constexpr QChar kKeySeparator{0x00A0};

/// A top-level node: a tag name and whether it has attributes to show.
struct TTagNodeEntry {
  QString Name;
  bool HasChildren = false;
};
/// The tags the tree shows: every tag of the syntax but closing names
/// ("/...") and hidden ones, once whatever its case, sorted case-blind.
std::vector<TTagNodeEntry> TagTreeEntries(const HTMLSyntaxManager* syntax, const TTagLists& lists);
/// A tag node's text: "<" + name + ">", and the separator and the text of
/// its key when it has one.
QString TagNodeText(const QString& name);
/// The tag name of a node text: between "<" and ">" (the whole text
/// without brackets).
QString TagNameOfNodeText(const QString& text);
/// A tag's attributes, sorted, each with whether it is enumerated.
std::vector<TTagNodeEntry> AttributeEntries(const HTMLSyntaxManager* syntax, const QString& tag);
/// An attribute's enumerated values, sorted.
QStringList ValueEntries(const HTMLSyntaxManager* syntax, const QString& tag, const QString& attribute);

/// The key editor's boxes and key name as a node's text shows them after
/// the end of its name (">" for a tag, the first "}" for a macro).
struct TKeyEditorState {
  bool Alt = false, Ctrl = false, Shift = false;
  QString Key;
};
std::optional<TKeyEditorState> KeyEditorStateOf(const QString& nodeText, QChar nameEnd = QLatin1Char('>'));
/// The key the editor's Ok presses: the named key with the boxes, or
/// Delete when nothing is checked and the name is blank; none when the
/// name is no key.
struct TEditorKey {
  int VirtualKey = 0;
  bool Shift = false, Ctrl = false, Alt = false;
};
std::optional<TEditorKey> ComposeEditorKey(const TKeyEditorState& state);

}  // namespace tabrix
