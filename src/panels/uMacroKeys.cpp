#include "panels/uMacroKeys.h"

#include "common/uShortcutList.h"

namespace tabrix {

namespace {

// Drops the macro's line and its key from the list and the bound keys; the
// value it had, empty when none.
QString TakeKey(TShortcutKeys& keys, const QString& name) {
  const QString listName = MacroShortcutName(name);
  const QString value = keys.ShortcutList.Value(listName);
  keys.RemoveShortcutMenuItem(listName);
  keys.ShortcutList.SetValue(listName, QString());
  return value;
}

}  // namespace

QString MacroShortcutName(const QString& name) { return QStringLiteral("}{{") + name + QLatin1Char('}'); }

QString MacroNodeDisplayText(const TMacroNode& node) {
  const QString text = node.NodeText();
  if (!node.IsMacro) return text;
  bool ok = false;
  const int value = ShortcutKeys().ShortcutList.Value(MacroShortcutName(node.Name)).trimmed().toInt(&ok);
  const QString key = ok ? ShortCutToText(value) : QString();
  return key.isEmpty() ? text : text + kKeySeparator + key;
}

TTagKeyResult MacroKeyDown(const QString& name, int virtualKey, bool shift, bool ctrl, bool alt) {
  const QString listName = MacroShortcutName(name);
  const bool hasKey = !ShortcutKeys().ShortcutList.Value(listName).isEmpty();
  // A macro's key obeys the rules of a tag's: only the list's name differs.
  return TagLists().TagKeyDown(listName, hasKey, virtualKey, shift, ctrl, alt);
}

void RenameMacroKey(const QString& oldName, const QString& newName) {
  if (oldName == newName) return;
  TShortcutKeys& keys = ShortcutKeys();
  const QString value = TakeKey(keys, oldName);
  if (value.isEmpty()) return;
  // A key left behind under the new name by an earlier macro gives way.
  TakeKey(keys, newName);
  keys.ShortcutList.SetValue(MacroShortcutName(newName), value);
  keys.AddShortcutMenuItem(value, MacroShortcutName(newName));
  keys.SaveShortcuts();
}

void RemoveMacroKey(const QString& name) {
  TShortcutKeys& keys = ShortcutKeys();
  if (TakeKey(keys, name).isEmpty()) return;
  keys.SaveShortcuts();
}

}  // namespace tabrix
