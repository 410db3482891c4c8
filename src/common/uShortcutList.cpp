/*
 * Converts between key presses, 16-bit shortcut words and key texts, and keeps the stored list of
 * shortcuts and the keys made from it. LoadShortcuts fills ShortcutList from the settings, or from
 * the command table when the stored list is missing or incomplete; RebuildItems then makes an item
 * of each numeric line that is not a command. ItemsChanged reports changes of the items, and
 * BindableShortcutItems picks those that can be bound without a clash. List and items are separate
 * state: editing ShortcutList touches no item until RebuildItems runs, and adding or removing an
 * item leaves the list as it was.
 */
#include "common/uShortcutList.h"

#include "common/uRegistry.h"

#include <algorithm>

namespace tabrix {

namespace {

// One row serves four lookups: code to text, text to code, and code to Qt key and back. A key
// added here is therefore known to all of them at once.
struct TKeyName {
  int VirtualKey;
  int QtKey;
  const char* Text;
};

// The keys with names; letters, digits and F1 to F12 are computed.
constexpr TKeyName kNamedKeys[] = {
    {8, Qt::Key_Backspace, "BkSp"}, {9, Qt::Key_Tab, "Tab"},        {13, Qt::Key_Return, "Enter"},
    {27, Qt::Key_Escape, "Esc"},    {32, Qt::Key_Space, "Space"},   {33, Qt::Key_PageUp, "PgUp"},
    {34, Qt::Key_PageDown, "PgDn"}, {35, Qt::Key_End, "End"},       {36, Qt::Key_Home, "Home"},
    {37, Qt::Key_Left, "Left"},     {38, Qt::Key_Up, "Up"},         {39, Qt::Key_Right, "Right"},
    {40, Qt::Key_Down, "Down"},     {45, Qt::Key_Insert, "Ins"},    {46, Qt::Key_Delete, "Del"},
};

QString KeyText(int virtualKey) {
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
    return QString(QChar(virtualKey));
  if (virtualKey >= vkF1 && virtualKey <= vkF12) return QStringLiteral("F%1").arg(virtualKey - vkF1 + 1);
  for (const TKeyName& key : kNamedKeys)
    if (key.VirtualKey == virtualKey) return QString::fromLatin1(key.Text);
  return {};
}

// Reads back what KeyText writes, in any letter case, and gives 0 for a text that names no key. A
// single letter is raised to upper case first, because the code of a letter key is its capital:
// "s" gives 83.
int KeyOfText(const QString& text) {
  if (text.size() == 1) {
    const QChar c = text.at(0).toUpper();
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
      return c.unicode();
  }
  // Comparing with KeyText itself keeps both directions in step: "f5" matches the text of 116,
  // which is 112 + 4.
  for (int vk = vkF1; vk <= vkF12; ++vk)
    if (text.compare(KeyText(vk), Qt::CaseInsensitive) == 0) return vk;
  for (const TKeyName& key : kNamedKeys)
    if (text.compare(QLatin1String(key.Text), Qt::CaseInsensitive) == 0) return key.VirtualKey;
  // The longer names people type for the two keys a tag key may use.
  if (text.compare(QLatin1String("Delete"), Qt::CaseInsensitive) == 0) return vkDelete;
  if (text.compare(QLatin1String("Return"), Qt::CaseInsensitive) == 0) return vkReturn;
  return 0;
}

// An empty optional means no number, which keeps a stored "0" apart from text that cannot be read.
std::optional<int> NumberOf(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

int VirtualKeyOfQtKey(int qtKey) {
  // Qt gives digit and capital letter keys the values of their characters, so these codes pass
  // through unchanged.
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return vkF1 + (qtKey - Qt::Key_F1);
  // The keypad's Enter shares code 13 with Return. The way back gives Key_Return, so a press of
  // keypad Enter does not survive a round trip as itself.
  if (qtKey == Qt::Key_Enter) return vkReturn;
  for (const TKeyName& key : kNamedKeys)
    if (key.QtKey == qtKey) return key.VirtualKey;
  return 0;
}

int QtKeyOfVirtualKey(int virtualKey) {
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) return virtualKey;
  if (virtualKey >= vkF1 && virtualKey <= vkF12) return Qt::Key_F1 + (virtualKey - vkF1);
  for (const TKeyName& key : kNamedKeys)
    if (key.VirtualKey == virtualKey) return key.QtKey;
  return 0;
}

int ShortCutOfKey(QKeyCombination key) {
  const int virtualKey = VirtualKeyOfQtKey(key.key());
  if (virtualKey == 0) return 0;
  // Modifiers other than Shift, Ctrl and Alt have no bit in the word and are dropped here.
  const Qt::KeyboardModifiers mods = key.keyboardModifiers();
  return ShortCut(virtualKey, mods & Qt::ShiftModifier, mods & Qt::ControlModifier, mods & Qt::AltModifier);
}

// Splits the word into its low byte and modifier bits: 24659 is 8192 + 16384 + 83, so it gives
// Shift+Ctrl+S. An empty combination is the sign for no key, which BindableShortcutItems tests
// for.
QKeyCombination KeyOfShortCut(int shortcut) {
  const int qtKey = QtKeyOfVirtualKey(shortcut & 0xFF);
  if (shortcut <= 0 || qtKey == 0) return QKeyCombination();
  Qt::KeyboardModifiers mods;
  if (shortcut & scShift) mods |= Qt::ShiftModifier;
  if (shortcut & scCtrl) mods |= Qt::ControlModifier;
  if (shortcut & scAlt) mods |= Qt::AltModifier;
  return QKeyCombination(mods, static_cast<Qt::Key>(qtKey));
}

QString ShortCutToText(int shortcut) {
  if (shortcut <= 0) return {};
  const QString key = KeyText(shortcut & 0xFF);
  // Modifiers without a nameable key give no text at all, rather than a dangling "Ctrl+".
  if (key.isEmpty()) return {};
  QString text;
  if (shortcut & scShift) text += QLatin1String("Shift+");
  if (shortcut & scCtrl) text += QLatin1String("Ctrl+");
  if (shortcut & scAlt) text += QLatin1String("Alt+");
  return text + key;
}

// Takes modifier words off the front until one part is left, then reads that part as the key.
// "ctrl+shift+s" collects 16384 and 8192, adds 83 for S and gives 24659. Modifiers may come in any
// order, and one given twice counts once, since the bits are joined by or. An unknown word before
// a plus makes the whole text unreadable.
int TextToShortCut(const QString& text) {
  QString rest = text.trimmed();
  int modifiers = 0;
  // "Ctrl++" would be the plus key, which has no code here; the last part
  // is always the key.
  for (;;) {
    const int plus = rest.indexOf(QLatin1Char('+'));
    // Stops when no plus is left, or when it stands first or last. "Ctrl+" thus stays whole and
    // "Ctrl++" leaves "+"; neither names a key, so both end as 0.
    if (plus <= 0 || plus == rest.size() - 1) break;
    const QString word = rest.left(plus).trimmed();
    if (word.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0) modifiers |= scShift;
    else if (word.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0) modifiers |= scCtrl;
    else if (word.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0) modifiers |= scAlt;
    else return 0;
    rest = rest.mid(plus + 1);
  }
  const int key = KeyOfText(rest.trimmed());
  return key == 0 ? 0 : key | modifiers;
}

// Each number is modifier bits plus key code: 32838 is 32768 + 70, Alt+F, and 8205 is 8192 + 13,
// Shift+Enter. "Save As}}" must stay here with the marker's value, or stored defaults would fail
// HasMarker and be replaced at the next load.
const std::vector<std::pair<const char*, int>>& DefaultShortcutTable() {
  // The keys the window binds, so that a tag is kept off those and only
  // those. "Resource Manager}}" and "Embedded Item}}" have no key anywhere
  // and are listed with none; the Kitbagz menu opens by the letter its
  // title marks, Alt+K.
  static const std::vector<std::pair<const char*, int>> table = {
      {"File Menu}}", 32838},
      {"Edit Menu}}", 32837},
      {"View Menu}}", 32854},
      {"Insert Menu}}", 32841},
      {"Format Menu}}", 32847},
      {"Tools Menu}}", 32852},
      {"Kitbagz Menu}}", 32843},
      {"Window Menu}}", 32855},
      {"Help Menu}}", 32840},
      {"New File}}", 16462},
      {"Open File}}", 16463},
      {"Save File}}", 16467},
      {"Save As}}", 24659},
      {"File Close}}", 16471},
      {"Preview Document}}", 120},
      {"Print}}", 16464},
      {"Print Setup}}", 24656},
      {"Undo}}", 16474},
      {"Redo}}", 16473},
      {"Cut}}", 16472},
      {"Copy}}", 16451},
      {"Paste}}", 16470},
      {"Find}}", 16454},
      {"Replace}}", 16466},
      {"Select All}}", 16449},
      {"Check Spelling}}", 118},
      {"Resource Manager}}", 0},
      {"Image}}", 24649},
      {"Convert Extended Characters}}", 24664},
      {"Hyperlink}}", 24648},
      {"Target ID}}", 24641},
      {"Comment}}", 24643},
      {"Line}}", 24654},
      {"Embedded Item}}", 0},
      {"List}}", 24652},
      {"Frames}}", 24646},
      {"Table}}", 24660},
      {"Publish Field}}", 24661},
      {"Form Wizard}}", 24655},
      {"Document Properties}}", 24644},
      {"Dynamic HTML Animate}}", 24653},
      {"Font}}", 113},
      {"B}}", 16450},
      {"U}}", 16469},
      {"I}}", 16457},
      {"Publish Document}}", 24642},
      {"BR}}", 8205},
      {"P}}", 32781},
  };
  return table;
}

bool IsCommandShortcut(const QString& name) { return name.contains(QLatin1String("}}")); }

QString ShortcutOwner(const QString& name) {
  // The command test comes first, so a name that starts with "}{" but also holds "}}" counts as a
  // command and is cut at the first "}}".
  if (IsCommandShortcut(name)) return name.left(name.indexOf(QLatin1String("}}")));
  if (name.startsWith(QLatin1String("}{"))) return name.mid(2);
  return name;
}

// ------------------------------------------------------------ TShortcutList

int TShortcutList::IndexOfName(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (lines_[static_cast<size_t>(i)].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TShortcutList::Value(const QString& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? QString() : Line(index).Value;
}

// Append does not look for an existing name, so the list can hold duplicates; only the first such
// line is changed or removed here.
void TShortcutList::SetValue(const QString& name, const QString& value) {
  const int index = IndexOfName(name);
  if (value.isEmpty()) {
    if (index >= 0) Delete(index);
  } else if (index >= 0) {
    lines_[static_cast<size_t>(index)].Value = value;
  } else {
    Append(name, value);
  }
}

int TShortcutList::FindShortcutByValue(const QString& value) const {
  // Values are compared as text, not as numbers: "0116" would not be found by "116".
  for (int i = 0; i < Count(); ++i)
    if (Line(i).Value == value) return i;
  return -1;
}

void TShortcutList::Delete(int index) {
  if (index >= 0 && index < Count()) lines_.erase(lines_.begin() + index);
}

bool TShortcutList::HasMarker() const {
  const QString marker = QString::fromLatin1(kShortcutMarkerName);
  // Looks through all lines instead of using Value, which would see just the first line of that
  // name.
  for (const TShortcutLine& line : lines_)
    if (line.Name.compare(marker, Qt::CaseInsensitive) == 0 && line.Value.trimmed() == QString::number(kShortcutMarkerValue))
      return true;
  return false;
}

void TShortcutList::LoadDefaults() {
  lines_.clear();
  for (const auto& [name, value] : DefaultShortcutTable()) Append(QString::fromLatin1(name), QString::number(value));
}

// ------------------------------------------------------------ TShortcutKeys

void TShortcutKeys::AddShortcutMenuItem(const QString& value, const QString& name) {
  // Only the item is made here; the list's own line is the caller's to set.
  const std::optional<int> word = NumberOf(value);
  if (!word) return;
  QString caption = name;
  // A macro's name may hold brackets of its own; only a tag's are taken off.
  const int open = name.startsWith(QLatin1Char('}')) ? -1 : name.indexOf(QLatin1Char('<'));
  // Without a "<" this search starts at the beginning, and the test of open below discards what it
  // finds. For "<B>" open is 0 and close is 2, so the caption is "B".
  const int close = name.indexOf(QLatin1Char('>'), open + 1);
  if (open >= 0 && close > open) caption = name.mid(open + 1, close - open - 1);
  items_.push_back({caption, *word});
  Changed();
}

std::optional<QString> TShortcutKeys::RemoveShortcutMenuItem(const QString& name) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->Caption != name) continue;
    // Taken before the erase, which destroys the item.
    const QString value = QString::number(it->Value);
    items_.erase(it);
    Changed();
    return value;
  }
  return std::nullopt;
}

// The pointer leads into items_, so it must not be kept across an add, a removal or a rebuild.
const TShortcutItem* TShortcutKeys::ItemOfValue(int value) const {
  for (const TShortcutItem& item : items_)
    if (item.Value == value) return &item;
  return nullptr;
}

// Captions are the full line names, with no brackets taken off as AddShortcutMenuItem does. A
// value that is no number is skipped, while "0" still makes an item, one that
// BindableShortcutItems leaves out. Listeners are told once, after the last item is in.
void TShortcutKeys::RebuildItems() {
  items_.clear();
  for (const TShortcutLine& line : ShortcutList.Lines()) {
    if (IsCommandShortcut(line.Name)) continue;
    if (const std::optional<int> word = NumberOf(line.Value)) items_.push_back({line.Name, *word});
  }
  Changed();
}

namespace {

// Gives each command line the key the command table gives it now: the
// command lines describe the window's own keys, which a list stored by an
// earlier version may name otherwise. Tag and macro lines stay.
void TakeCommandKeysFromTable(TShortcutList& list) {
  // Lines missing from the list are not added. A command without a key is written as "0", not as
  // empty text, because SetValue would remove the line for an empty value.
  for (const auto& [name, value] : DefaultShortcutTable())
    if (list.IndexOfName(QLatin1String(name)) >= 0) list.SetValue(QLatin1String(name), QString::number(value));
}

}  // namespace

void TShortcutKeys::LoadShortcuts() {
  ShortcutList.Clear();
  bool opened = false;
  for (const auto& [name, data] : ReadSectionPairs(QStringLiteral("HTMLTags\\TagShortCuts"), &opened))
    ShortcutList.Append(name, data);
  // The defaults replace the whole list, tag and macro lines included, and are stored at once.
  // Keys refreshed from the table change the list in memory and reach the settings with the next
  // SaveShortcuts.
  if (!opened || !ShortcutList.HasMarker()) LoadDefaultShortcuts();
  else TakeCommandKeysFromTable(ShortcutList);
  RebuildItems();
}

void TShortcutKeys::SaveShortcuts() const {
  TTabrixReg& reg = TabrixReg();
  if (reg.OpenSection(QString(), true)) {
    // The loop below just writes values, so the old section has to go first; otherwise a line
    // deleted from the list would come back at the next load.
    reg.DeleteKey(QStringLiteral("TagShortCuts"));
    reg.DeleteKey(QStringLiteral("HTMLTags\\TagShortCuts"));
  }
  if (!reg.OpenSection(QStringLiteral("HTMLTags\\TagShortCuts"), true)) return;
  for (const TShortcutLine& line : ShortcutList.Lines()) reg.WriteString(line.Name, line.Value);
  reg.CloseSection();
}

void TShortcutKeys::LoadDefaultShortcuts() {
  // The items are not rebuilt here: LoadShortcuts does that afterwards, and another caller must
  // call RebuildItems itself.
  ShortcutList.LoadDefaults();
  SaveShortcuts();
}

TShortcutKeys& ShortcutKeys() {
  static TShortcutKeys keys;
  return keys;
}

namespace {
TMacroLineLookup& MacroLookupSlot() {
  static TMacroLineLookup lookup;
  return lookup;
}
}  // namespace

void SetMacroLineLookup(TMacroLineLookup lookup) { MacroLookupSlot() = std::move(lookup); }

std::optional<QString> LookupMacroLine(const QString& treeText) {
  // No lookup installed gives the same empty result as a lookup that finds no macro, so callers
  // need one test for both.
  if (!MacroLookupSlot()) return std::nullopt;
  return MacroLookupSlot()(treeText);
}

TShortcutRows ListShortcuts(const TShortcutList& list) {
  TShortcutRows rows;
  for (const TShortcutLine& line : list.Lines()) {
    bool ok = false;
    // A value that is no number converts to 0 and gives an empty key text. The row is listed all
    // the same, as for "Resource Manager}}", whose word is 0.
    const QString text = ShortCutToText(line.Value.toInt(&ok));
    if (IsCommandShortcut(line.Name)) rows.Fixed.emplace_back(ShortcutOwner(line.Name), text);
    else rows.User.emplace_back(ShortcutOwner(line.Name), text);
  }
  return rows;
}

std::vector<std::pair<QString, QString>> ReadSectionPairs(const QString& section, bool* opened) {
  std::vector<std::pair<QString, QString>> pairs;
  TTabrixReg& reg = TabrixReg();
  const bool open = reg.OpenSection(section, false);
  if (opened) *opened = open;
  if (!open) return pairs;
  for (const QString& name : reg.GetValueNames()) {
    // An empty name stands for the key's unnamed default value, which is no list line.
    if (name.isEmpty()) continue;
    pairs.emplace_back(name, reg.ReadValueAsText(name));
  }
  reg.CloseSection();
  return pairs;
}

std::vector<std::pair<TShortcutItem, QKeyCombination>> BindableShortcutItems(
    const std::vector<TShortcutItem>& items, const std::vector<QKeyCombination>& taken) {
  // Starts with the commands' keys and grows with each key given out, so one search settles both
  // kinds of clash. With Ctrl+B taken, an item of 16450 is dropped; of two items with 116, the
  // first gets F5.
  std::vector<QKeyCombination> used = taken;
  std::vector<std::pair<TShortcutItem, QKeyCombination>> bindable;
  for (const TShortcutItem& item : items) {
    const QKeyCombination key = KeyOfShortCut(item.Value);
    if (key == QKeyCombination() || std::find(used.begin(), used.end(), key) != used.end()) continue;
    used.push_back(key);
    bindable.emplace_back(item, key);
  }
  return bindable;
}

}  // namespace tabrix
