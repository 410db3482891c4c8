/*
 * Reads, edits and stores the tag colours and hidden tags, decides what a key pressed on a tag
 * does, and turns the syntax tables into sorted entries for the tree. The lists live in one
 * TTagLists object handed out by TagLists(), and edits such as SetTagColours, HideTag and
 * TagKeyDown change the list in memory first and then rewrite the stored section. LoadAll has to
 * run before the lists mean anything, since saving deletes a section and writes back what memory
 * holds. Colour reading falls back in steps, from a tag's own line to "Default" and then to the
 * built-in pair. The functions at the end build a node's text and take it apart again, so the two
 * sides must agree on the brackets and on kKeySeparator.
 */
#include "panels/fTagsPanelLists.h"

#include "common/uColourControls.h"
#include "common/uIntegration.h"
#include "common/uRegistry.h"
#include "components/uHTMLSyntaxManager.h"
#include "document/uMarkupInserts.h"
#include "platform/AppPaths.h"
#include "platform/AtomicSave.h"
#include "website/uColourPairs.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QTextStream>

namespace tabrix {

namespace {

const QString kTagColorSection = QStringLiteral("HTMLTags\\TagColor");
const QString kTagsHideSection = QStringLiteral("HTMLTags\\TagsHide");
const QString kDefault = QStringLiteral("Default");

// Six hexadecimal digits, red first; anything else reads as nothing.
std::optional<QColor> ColourOfHex(const QString& text) {
  const QString hex = text.trimmed();
  // The length is tested first because toUInt alone would also take shorter text such as "FF".
  if (hex.size() != 6) return std::nullopt;
  bool ok = false;
  const uint rgb = hex.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  // For "FF8000" the shifts give red 255, green 128 and blue 0.
  return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Each half falls back on its own, so "FF0000,zz" gives red text on the fallback's background.
std::pair<QColor, QColor> ColoursOfLine(const QString& line, const std::pair<QColor, QColor>& fallback) {
  const std::optional<QColor> fore = ColourOfHex(GetCommaPairFirst(line));
  const std::optional<QColor> back = ColourOfHex(GetCommaPairSecond(line));
  return {fore.value_or(fallback.first), back.value_or(fallback.second)};
}

const std::pair<QColor, QColor>& BuiltInColours() {
  // Parsed once and kept. Both halves of the constant read as colours (blue on white), so the
  // empty fallback passed here does not show through.
  static const std::pair<QColor, QColor> colours = ColoursOfLine(QString::fromLatin1(kDefaultTagColours), {});
  return colours;
}

}  // namespace

QString SyntaxFolder() {
  const QDir app(AppDir());
  // The folder is searched by name without regard to case because a case-sensitive file system
  // would not find "Syntax" under "syntax". The path returned at the end may not exist;
  // LoadSyntaxFiles then skips every name.
  for (const QString& entry : app.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (entry.compare(QLatin1String("syntax"), Qt::CaseInsensitive) == 0) return app.filePath(entry);
  return app.filePath(QStringLiteral("syntax"));
}

QStringList LoadSyntaxFiles(HTMLSyntaxManager& manager, const QStringList& names) {
  QStringList failed;
  const QDir folder(SyntaxFolder());
  // Stays true until a file has loaded without throwing. If the first name is missing and the
  // second throws, the third is still loaded with Load, and those after it are merged.
  bool first = true;
  for (const QString& name : names) {
    // A stored name is a file name; anything with a folder in it is ignored.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) continue;
    const QString path = folder.filePath(name);
    // A missing file is passed over silently; it is not counted among the failed names.
    if (!QFile::exists(path)) continue;
    try {
      if (first) manager.Load(path);
      else manager.Merge(path);
      first = false;
    } catch (const std::exception&) {
      failed << name;
    }
  }
  return failed;
}

// ------------------------------------------------------------------ colours

void TTagLists::LoadTagColors() {
  TagColorList.clear();
  // The pair is taken by value because data may be rewritten below before it is stored.
  for (auto [name, data] : ReadSectionPairs(kTagColorSection)) {
    if (data.contains(QLatin1Char(':'))) {
      // The converter works on whole NAME=value lines, so the value gets a dummy name of two
      // characters, "x=", which mid(2) cuts off again.
      QStringList one{QStringLiteral("x=") + data};
      ConvertColourIndexPairs(one);
      data = one.first().mid(2);
    }
    TagColorList.emplace_back(name, data);
  }
  // Runs last so that "Default" from the Preferences replaces whatever the section held, and so
  // that the list has such a line even when the section was empty.
  SetDefaultTagColor();
}

void TTagLists::SetDefaultTagColor() {
  QString line = QString::fromLatin1(kDefaultTagColours);
  TTabrixReg& reg = TabrixReg();
  if (reg.OpenSection(rkOptionsAppearanceColors, false)) {
    // A colour the Preferences never wrote keeps its default.
    const auto read = [&](const QString& name, const QString& fallback) {
      // Text that reads as a colour is normalised, so " ff0000 " becomes "FF0000"; anything else
      // leaves the built-in half in place.
      const QString text = ReadRegString(reg, name);
      return ColourOfHex(text) ? text.trimmed().toUpper() : fallback;
    };
    line = read(QStringLiteral("Tag"), GetCommaPairFirst(line)) + QLatin1Char(',') +
           read(QStringLiteral("TagBack"), GetCommaPairSecond(line));
    reg.CloseSection();
  }
  SetColourLine(kDefault, line);
}

void TTagLists::SaveTagColors() {
  TTabrixReg& reg = TabrixReg();
  // The section is deleted first because only present lines are written below; without this a
  // removed tag's colours would come back at the next load.
  if (reg.OpenSection(QString(), true)) reg.DeleteKey(kTagColorSection);
  if (reg.OpenSection(kTagColorSection, true)) {
    for (const auto& [name, data] : TagColorList) reg.WriteString(name, data);
    reg.CloseSection();
  }
  // The hook is optional, and calling an empty std::function would throw.
  if (TagColorsSaved) TagColorsSaved();
}

// The first match wins. An empty result stands for both a missing line and a line without a value,
// and TagColours treats the two alike.
QString TTagLists::ColourLine(const QString& name) const {
  for (const auto& [lineName, data] : TagColorList)
    if (lineName.compare(name, Qt::CaseInsensitive) == 0) return data;
  return {};
}

void TTagLists::SetColourLine(const QString& name, const QString& value) {
  // An existing line keeps its place in the list, which is also the order in which it is saved; a
  // new name goes to the end.
  for (auto& [lineName, data] : TagColorList) {
    if (lineName.compare(name, Qt::CaseInsensitive) != 0) continue;
    data = value;
    return;
  }
  TagColorList.emplace_back(name, value);
}

void TTagLists::RemoveColourLine(const QString& name) {
  for (auto it = TagColorList.begin(); it != TagColorList.end(); ++it) {
    if (it->first.compare(name, Qt::CaseInsensitive) != 0) continue;
    TagColorList.erase(it);
    // The erase invalidates the iterator, so the loop must end here.
    return;
  }
}

std::pair<QColor, QColor> TTagLists::TagColours(const QString& tag) const {
  // "Default" is resolved first since it fills in for unreadable halves of the tag's own line.
  // With "0000FF,FFFFFF" as Default, a tag line "FF0000,zz" is drawn red on white.
  const std::pair<QColor, QColor> defaults = ColoursOfLine(ColourLine(kDefault), BuiltInColours());
  const QString own = ColourLine(tag);
  return own.isEmpty() ? defaults : ColoursOfLine(own, defaults);
}

void TTagLists::SetTagColours(const QString& tag, const QColor& fore, const QColor& back) {
  const std::pair<QColor, QColor> defaults = TagColours(kDefault);
  // A tag set to the Default pair gets no line of its own and so follows later changes of
  // "Default". The rgb() values are compared because QColor's own equality also looks at the
  // colour model.
  if (fore.rgb() == defaults.first.rgb() && back.rgb() == defaults.second.rgb())
    RemoveColourLine(tag);
  else
    SetColourLine(tag, ColourToHexText(fore) + QLatin1Char(',') + ColourToHexText(back));
  SaveTagColors();
}

std::optional<QString> TTagLists::LoadColorScheme(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString());
  // The scheme is collected apart and replaces TagColorList only after reading has succeeded, so a
  // failed read leaves the current colours untouched.
  std::vector<std::pair<QString, QString>> lines;
  bool hasDefault = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromLatin1(raw).trimmed();
    const int eq = line.indexOf(QLatin1Char('='));
    // Skips blank lines, lines without "=" and lines with an empty name. The colours themselves
    // are not checked here; TagColours falls back when one does not read.
    if (eq <= 0) continue;
    lines.emplace_back(line.left(eq), line.mid(eq + 1));
    if (lines.back().first.compare(kDefault, Qt::CaseInsensitive) == 0) hasDefault = true;
  }
  // readAll gives no error of its own, so a read that broke off has to be found through the file's
  // state.
  if (file.error() != QFileDevice::NoError)
    return QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString());
  // Must come before the move below, because ColourLine still reads the list being replaced.
  if (!hasDefault) lines.insert(lines.begin(), {kDefault, ColourLine(kDefault)});
  TagColorList = std::move(lines);
  SaveTagColors();
  return std::nullopt;
}

std::optional<QString> TTagLists::SaveColorScheme(const QString& fileName) const {
  QByteArray text;
  for (const auto& [name, data] : TagColorList) text += (name + QLatin1Char('=') + data).toLatin1() + "\r\n";
  QString why;
  if (!SaveFileAtomically(fileName, text, &why)) return QStringLiteral("Cannot write %1: %2").arg(fileName, why);
  return std::nullopt;
}

// -------------------------------------------------------------- hidden tags

void TTagLists::LoadHiddenTags() {
  std::vector<std::pair<QString, QString>> pairs = ReadSectionPairs(kTagsHideSection);
  // The values are numbered "0", "1", ...; their number is their order.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    // Names that are numbers sort before those that are not, and by value, so "2" comes before
    // "10". Two names that are not numbers count as equal and keep their stored order.
    bool okA = false, okB = false;
    const int na = a.first.toInt(&okA), nb = b.first.toInt(&okB);
    if (okA != okB) return okA;
    return okA ? na < nb : false;
  });
  HiddenTagList.clear();
  for (const auto& [name, data] : pairs) HiddenTagList << data;
}

void TTagLists::SaveHiddenTags() const {
  TTabrixReg& reg = TabrixReg();
  // Without the delete a shorter list would leave old entries behind: going from five tags to
  // three would leave "3" and "4" to be read again.
  if (reg.OpenSection(QString(), true)) reg.DeleteKey(kTagsHideSection);
  if (!reg.OpenSection(kTagsHideSection, true)) return;
  for (int i = 0; i < HiddenTagList.size(); ++i) reg.WriteString(QString::number(i), HiddenTagList.at(i));
  reg.CloseSection();
}

bool TTagLists::IsHidden(const QString& tag) const { return HiddenTagList.contains(tag, Qt::CaseInsensitive); }

void TTagLists::HideTag(const QString& tag) {
  if (tag.isEmpty()) return;
  if (!IsHidden(tag)) HiddenTagList << tag;
  SaveHiddenTags();
}

void TTagLists::ShowAllTags() {
  HiddenTagList.clear();
  SaveHiddenTags();
}

// --------------------------------------------------------------------- keys

TTagKeyResult TTagLists::TagKeyDown(const QString& tag, bool nodeHasKey, int virtualKey, bool shift, bool ctrl,
                                    bool alt) {
  TShortcutKeys& keys = ShortcutKeys();
  // Shortcuts are kept as decimal text, so the key is turned into the same form before it is
  // looked up. The lookup comes before any change, and a key that is already taken is refused even
  // when its owner is this very tag.
  const QString value = QString::number(ShortCut(virtualKey, shift, ctrl, alt));
  const int owner = keys.FindShortcutByValue(value);
  if (owner >= 0) return {TTagKeyResult::Conflict, ShortcutOwner(keys.ShortcutList.Line(owner).Name)};

  // Virtual key codes of letters and digits equal their ASCII capitals and digits, which allows
  // the plain character ranges.
  const bool letterOrDigit =
      (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9');
  const bool enterOrFunction = virtualKey == vkReturn || (virtualKey >= vkF1 && virtualKey <= vkF11);
  if (letterOrDigit || enterOrFunction) {
    // Shift alone would take a capital letter from the text.
    const bool modified = (shift && enterOrFunction) || ctrl || alt;
    // So Ctrl+A and Shift+F5 go on to be assigned, while Shift+A and F5 alone do nothing.
    if (!modified) return {};
    // The old menu item is looked up by tag, so it has to go before the new one is added under
    // that same tag.
    keys.RemoveShortcutMenuItem(tag);
    keys.ShortcutList.SetValue(tag, value);
    keys.AddShortcutMenuItem(value, tag);
    keys.SaveShortcuts();
    return {TTagKeyResult::Assigned, ShortCutToText(value.toInt())};
  }
  if (virtualKey == vkDelete) {
    // When a menu item was removed, its value finds the line to delete; otherwise the tag's line
    // stays and its value is emptied. Held modifiers make no difference to Delete here, and
    // Removed is returned even when the node had no key.
    if (nodeHasKey) {
      if (const std::optional<QString> old = keys.RemoveShortcutMenuItem(tag))
        keys.ShortcutList.Delete(keys.FindShortcutByValue(*old));
      else
        keys.ShortcutList.SetValue(tag, QString());
    }
    keys.SaveShortcuts();
    return {TTagKeyResult::Removed, {}};
  }
  return {};
}

void TTagLists::LoadAll() {
  LoadTagColors();
  ShortcutKeys().LoadShortcuts();
  LoadHiddenTags();
  // Writes back the colours as loaded, with converted values and the refreshed "Default". It must
  // follow LoadTagColors, because saving replaces the whole stored section.
  SaveTagColors();
}

TTagLists& TagLists() {
  static TTagLists lists;
  return lists;
}

// ------------------------------------------------------------------ inserts

QString TagKeyText(const HTMLSyntaxManager* syntax, const QString& tag, const QString& selection) {
  QString text = QLatin1Char('<') + tag + QLatin1Char('>') + selection;
  // Without a manager or a pair entry only the opening tag is put in: "B" around "x" gives "<B>x",
  // or "<B>x</B>" when the pair is always required.
  const THTMLSyntaxLookup* pair = syntax ? syntax->TagPairLookup()->Lookup(tag) : nullptr;
  if (pair && pair->AlwaysRequired()) text += QStringLiteral("</") + tag + QLatin1Char('>');
  return text;
}

std::optional<QString> MacroKeyText(const QString& caption, const QString& selection) {
  // Dropping two characters turns "}{{NAME}" into "{NAME}", the form the macro is looked up by.
  const std::optional<QString> line = LookupMacroLine(caption.mid(2));
  if (!line) return std::nullopt;
  const std::optional<TMacroTexts> texts = MacroTextsOf(*line);
  if (!texts) return std::nullopt;
  return texts->Before + selection + texts->After;
}

// --------------------------------------------------------------------- tree

namespace {
bool CaseBlindLess(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }
}  // namespace

std::vector<TTagNodeEntry> TagTreeEntries(const HTMLSyntaxManager* syntax, const TTagLists& lists) {
  std::vector<TTagNodeEntry> entries;
  if (!syntax) return entries;
  const THTMLSyntaxLookup* tags = syntax->TagLookup();
  // Maps the upper-case name to its position in entries, so the sort has to wait until the loop is
  // done.
  QHash<QString, int> seen;
  for (int i = 0; i < tags->ElementCount(); ++i) {
    const THTMLSyntaxLookup* tag = tags->Element(i);
    const QString& name = tag->Name();
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || lists.IsHidden(name)) continue;
    const QString key = name.toUpper();
    const auto found = seen.constFind(key);
    if (found != seen.constEnd()) {
      // Spellings that differ in case share one node: "IMG" without attributes followed by "img"
      // with some gives one "IMG" that can be expanded.
      entries[static_cast<size_t>(*found)].HasChildren |= tag->ElementCount() > 0;
      continue;
    }
    seen.insert(key, static_cast<int>(entries.size()));
    entries.push_back({name, tag->ElementCount() > 0});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TTagNodeEntry& a, const TTagNodeEntry& b) { return CaseBlindLess(a.Name, b.Name); });
  return entries;
}

QString TagNodeText(const QString& name) {
  QString text = QLatin1Char('<') + name + QLatin1Char('>');
  // The last line of the tag's name holds its key.
  const TShortcutList& list = ShortcutKeys().ShortcutList;
  // Searched from the end because the last line counts. If that line has no key, the search still
  // stops there and the node shows its name alone.
  for (int i = list.Count() - 1; i >= 0; --i) {
    if (list.Line(i).Name.compare(name, Qt::CaseInsensitive) != 0) continue;
    const QString key = ShortCutToText(list.Line(i).Value.toInt());
    if (!key.isEmpty()) text += kKeySeparator + key;
    break;
  }
  return text;
}

QString TagNameOfNodeText(const QString& text) {
  const int open = text.indexOf(QLatin1Char('<'));
  // In "<B>" followed by a key text, the brackets are at 0 and 2, so one character from position 1
  // is taken: "B".
  const int close = text.indexOf(QLatin1Char('>'), open + 1);
  if (open < 0 || close < 0) return text;
  return text.mid(open + 1, close - open - 1);
}

std::vector<TTagNodeEntry> AttributeEntries(const HTMLSyntaxManager* syntax, const QString& tag) {
  std::vector<TTagNodeEntry> entries;
  const THTMLSyntaxLookup* node = syntax ? syntax->TagLookup()->Lookup(tag) : nullptr;
  if (!node) return entries;
  for (int i = 0; i < node->ElementCount(); ++i) {
    const THTMLSyntaxLookup* attribute = node->Element(i);
    // Here HasChildren means that the attribute has a list of values to expand.
    entries.push_back({attribute->Name(), attribute->ValueType() == svtEnumerated});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TTagNodeEntry& a, const TTagNodeEntry& b) { return CaseBlindLess(a.Name, b.Name); });
  return entries;
}

QStringList ValueEntries(const HTMLSyntaxManager* syntax, const QString& tag, const QString& attribute) {
  QStringList values;
  const THTMLSyntaxLookup* node = syntax ? syntax->TagLookup()->Lookup(tag) : nullptr;
  const THTMLSyntaxLookup* attr = node ? node->Lookup(attribute) : nullptr;
  if (!attr) return values;
  for (int i = 0; i < attr->ElementCount(); ++i) values << attr->ElementName(i);
  std::stable_sort(values.begin(), values.end(), CaseBlindLess);
  return values;
}

std::optional<TKeyEditorState> KeyEditorStateOf(const QString& nodeText, QChar nameEnd) {
  const int close = nodeText.indexOf(nameEnd);
  if (close < 0) return std::nullopt;
  // The name is cut off before the search, so a tag whose name contains "alt" or "shift" does not
  // tick a box. For "<B>" with "Ctrl+Shift+F5" the boxes are Ctrl and Shift, and the text after
  // the last plus gives "F5".
  const QString rest = nodeText.mid(close + 1);
  const QString lower = rest.toLower();
  TKeyEditorState state;
  state.Alt = lower.contains(QLatin1String("alt"));
  state.Ctrl = lower.contains(QLatin1String("ctrl"));
  state.Shift = lower.contains(QLatin1String("shift"));
  const int plus = rest.lastIndexOf(QLatin1Char('+'));
  QString key = plus < 0 ? rest : rest.mid(plus + 1);
  state.Key = key.remove(kKeySeparator).trimmed();
  return state;
}

std::optional<TEditorKey> ComposeEditorKey(const TKeyEditorState& state) {
  TEditorKey key{0, state.Shift, state.Ctrl, state.Alt};
  // An empty editor becomes Delete, which TagKeyDown takes as the order to clear the tag's key.
  if (!state.Alt && !state.Ctrl && !state.Shift && state.Key.trimmed().isEmpty()) {
    key.VirtualKey = vkDelete;
    return key;
  }
  // The low byte of a shortcut is its virtual key. Masking drops any modifier typed into the name,
  // so the boxes alone decide those; zero means that the name is no key.
  key.VirtualKey = TextToShortCut(state.Key) & 0xFF;
  if (key.VirtualKey == 0) return std::nullopt;
  return key;
}

}  // namespace tabrix
