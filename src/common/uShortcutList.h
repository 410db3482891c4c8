#pragma once
// The keyboard shortcuts users give to tags and macros, and the fixed
// command keys listed beside them so that neither takes a command's key.
//
// A shortcut is stored as a 16-bit word: the key's code in the low byte
// (letters and digits as their characters, F1 to F12 112 to 123, Enter 13,
// Delete 46), 8192 for Shift, 16384 for Ctrl, 32768 for Alt. Its text is
// "Shift+Ctrl+Alt+Key" with the modifiers present. The list keeps lines
// NAME=VALUE in order; a NAME is a tag name, "}{" and a macro's tree text
// ("}{{MAIL}"), or a command name ending in "}}". Names compare case-blind.

#include <QKeyCombination>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tabrix {

inline constexpr int scShift = 0x2000;
inline constexpr int scCtrl = 0x4000;
inline constexpr int scAlt = 0x8000;
inline constexpr int vkReturn = 13;
inline constexpr int vkDelete = 46;
inline constexpr int vkF1 = 112;
inline constexpr int vkF11 = 122;
inline constexpr int vkF12 = 123;

/// The key code of a Qt key; 0 for a key the words cannot hold.
int VirtualKeyOfQtKey(int qtKey);
/// The Qt key of a key code; 0 when none.
int QtKeyOfVirtualKey(int virtualKey);
/// The word of a Qt key press (its Shift, Ctrl and Alt); 0 when the key has
/// no code.
int ShortCutOfKey(QKeyCombination key);
/// The Qt key press of a word; an empty combination for 0 or a bad code.
QKeyCombination KeyOfShortCut(int shortcut);
/// The word from a key code and modifier bits.
inline int ShortCut(int virtualKey, bool shift, bool ctrl, bool alt) {
  return (virtualKey & 0xFF) | (shift ? scShift : 0) | (ctrl ? scCtrl : 0) | (alt ? scAlt : 0);
}

/// "Shift+Ctrl+Alt+Key" for the modifiers a word holds; empty for 0 or a
/// key without a name.
QString ShortCutToText(int shortcut);
/// The word of such a text, letter case ignored; 0 when it cannot be read.
int TextToShortCut(const QString& text);

/// The marker line by which a stored list is known to be complete.
inline constexpr const char* kShortcutMarkerName = "save as}}";
inline constexpr int kShortcutMarkerValue = 24659;

/// One line of the list: its name and its value as stored (decimal text).
struct TShortcutLine {
  QString Name;
  QString Value;
};

/// The fixed command keys and their words, in the order they are listed.
const std::vector<std::pair<const char*, int>>& DefaultShortcutTable();

/// Who owns a line, as the conflict message names it: a command without its
/// "}}", a macro without its leading "}{", else the tag.
QString ShortcutOwner(const QString& name);
/// True for a command line's name (it holds "}}").
bool IsCommandShortcut(const QString& name);

/// The ordered NAME=VALUE lines.
class TShortcutList {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  const TShortcutLine& Line(int index) const { return lines_[static_cast<size_t>(index)]; }
  const std::vector<TShortcutLine>& Lines() const { return lines_; }

  /// The index of the first line of that name, case-blind; -1 when none.
  int IndexOfName(const QString& name) const;
  /// The value of that name, case-blind; empty when none.
  QString Value(const QString& name) const;
  /// Sets the value of that name (the first line of it, else a new last
  /// line); an empty value removes the line.
  void SetValue(const QString& name, const QString& value);
  /// The index of the first line holding that value text; -1 when none.
  int FindShortcutByValue(const QString& value) const;
  void Delete(int index);
  void Clear() { lines_.clear(); }
  void Append(const QString& name, const QString& value) { lines_.push_back({name, value}); }

  /// True when the list holds the marker line (name and value case-blind).
  bool HasMarker() const;
  /// The command table, replacing every line.
  void LoadDefaults();

 private:
  std::vector<TShortcutLine> lines_;
};

/// One key that inserts a tag or runs a macro: its caption (a tag name, or
/// "}{" and a macro's tree text) and its word.
struct TShortcutItem {
  QString Caption;
  int Value = 0;
};

/// The list, the keys made from its tag and macro lines, and their store
/// under "HTMLTags\TagShortCuts". The main window binds the keys to hidden
/// actions whenever they change; the Macros panel assigns its keys through
/// the same members.
class TShortcutKeys {
 public:
  TShortcutList ShortcutList;

  /// The tag and macro keys, in the order they were added.
  const std::vector<TShortcutItem>& Items() const { return items_; }
  /// Called after every change of the keys.
  std::function<void()> ItemsChanged;

  /// A key for the name's text between "<" and ">" (the whole name without
  /// brackets); a value that is no number makes no key.
  void AddShortcutMenuItem(const QString& value, const QString& name);
  /// Removes the key with that caption (exactly) and gives its word as
  /// decimal text; none when no key has that caption.
  std::optional<QString> RemoveShortcutMenuItem(const QString& name);
  /// The index of the first line with that value; -1 when none.
  int FindShortcutByValue(const QString& value) const { return ShortcutList.FindShortcutByValue(value); }
  /// The key of a word, when one has it.
  const TShortcutItem* ItemOfValue(int value) const;

  /// Reads the stored list (name and data apart, so "=" in a name is kept);
  /// a missing key or a list without the marker takes the defaults, which
  /// are then stored. Makes a key per tag and macro line.
  void LoadShortcuts();
  /// Rewrites the stored list (and drops the older place of it).
  void SaveShortcuts() const;
  /// The defaults, stored.
  void LoadDefaultShortcuts();
  /// Makes the keys again from the list's tag and macro lines.
  void RebuildItems();

 private:
  void Changed() const {
    if (ItemsChanged) ItemsChanged();
  }
  std::vector<TShortcutItem> items_;
};

/// The tag and macro keys to bind, each with its key: a key one of the
/// window's commands already has stays the command's (a list edited by
/// hand, or stored before the command had that key, would otherwise make
/// the key do nothing at all), and of two items with one key the first is
/// bound. Items whose word is no key are left out.
std::vector<std::pair<TShortcutItem, QKeyCombination>> BindableShortcutItems(
    const std::vector<TShortcutItem>& items, const std::vector<QKeyCombination>& taken);

/// The program's keys.
TShortcutKeys& ShortcutKeys();

/// A macro's line ("}{" name "}}{{" before "{{}}" after) by its tree text
/// ("{" name "}"); the Macros panel installs it. Without it macro keys do
/// nothing.
using TMacroLineLookup = std::function<std::optional<QString>(const QString& treeText)>;
void SetMacroLineLookup(TMacroLineLookup lookup);
std::optional<QString> LookupMacroLine(const QString& treeText);

/// The rows of the shortcut list as the Shortcuts dialog shows them:
/// commands (name without "}}") and the user's tag and macro keys (a macro
/// without its leading "}{"), each with its key's text.
struct TShortcutRows {
  std::vector<std::pair<QString, QString>> Fixed;
  std::vector<std::pair<QString, QString>> User;
};
TShortcutRows ListShortcuts(const TShortcutList& list);

/// The named values of a section below the product key as (name, data)
/// pairs in their order, numbers as decimal text; opened says whether the
/// section exists.
std::vector<std::pair<QString, QString>> ReadSectionPairs(const QString& section, bool* opened = nullptr);

}  // namespace tabrix
