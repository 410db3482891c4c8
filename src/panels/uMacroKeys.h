#pragma once
// The keyboard shortcuts of macros, without widgets. A macro's key is a line
// of the program's shortcut list named "}{{" name "}" holding the key's
// word; the Macros panel shows it after the macro's name, assigns and clears
// it, and it follows the macro through renames and deletions.

#include "panels/fTagsPanelLists.h"
#include "panels/uMacroFile.h"

#include <QString>

namespace tabrix {

/// The shortcut list's name of a macro's key: "}{{" name "}".
QString MacroShortcutName(const QString& name);
/// The text the tree shows for a node: a macro's "{" name "}", followed by
/// character 160 and its key's text when it has a key; a category's name.
QString MacroNodeDisplayText(const TMacroNode& node);
/// A key pressed on a macro's node (or composed by the key bar): assigns,
/// clears or refuses it as a tag's key is, storing the keys on a change.
TTagKeyResult MacroKeyDown(const QString& name, int virtualKey, bool shift, bool ctrl, bool alt);
/// A renamed macro keeps its key under its new name.
void RenameMacroKey(const QString& oldName, const QString& newName);
/// A deleted macro's key goes with it.
void RemoveMacroKey(const QString& name);

}  // namespace tabrix
