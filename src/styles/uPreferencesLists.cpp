/*
 * Works on the data behind several preference lists, apart from any widgets: file filters held as
 * text lines, replacement pairs in a grid, browsers kept in the registry and spelling dictionaries
 * found on disk. A filter edit parses the selected line into description and patterns, changes one
 * of them and writes the whole line back. Browser and dictionary choices go straight to the
 * registry, and standard exceptions raised while writing them come back as false. The sample text
 * and the click table at the end belong together, since the table holds character offsets into
 * that text.
 */
#include "styles/uPreferencesLists.h"

#include "common/uPreviewInBrowser.h"
#include "common/uRegistry.h"
#include "platform/RegStore.h"
#include "platform/AppPaths.h"
#include "platform/SpellEngine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tabrix {

namespace {

QString DescriptionOf(const QString& line) { return line.section(QLatin1Char('='), 0, 0); }
// Cuts at the first "=", so later ones stay in the patterns: "A=x=y" gives "x=y".
QString PatternsOf(const QString& line) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : line.mid(eq + 1);
}

// Commas and blanks separate, double quotes group, empty entries drop out.
QStringList SplitPatterns(const QString& text) {
  QStringList patterns;
  QString current;
  bool quoted = false;
  // Skipping empty text lets a comma followed by a blank act as one separator: "*.htm, *.html"
  // gives two patterns, not three.
  const auto flush = [&] {
    if (!current.isEmpty()) patterns << current;
    current.clear();
  };
  for (const QChar c : text) {
    // The quote itself is dropped. One left open groups everything up to the end of the text.
    if (c == QLatin1Char('"')) quoted = !quoted;
    else if (!quoted && (c == QLatin1Char(',') || c.isSpace())) flush();
    else current += c;
  }
  flush();
  return patterns;
}

// Quotes the patterns that SplitPatterns() would otherwise cut at a comma or space: "*.htm" and
// "my file.txt" become *.htm,"my file.txt".
QString JoinPatterns(const QStringList& patterns) {
  QStringList parts;
  for (const QString& pattern : patterns) {
    const bool quote = pattern.contains(QLatin1Char(',')) || pattern.contains(QLatin1Char(' '));
    parts << (quote ? QLatin1Char('"') + pattern + QLatin1Char('"') : pattern);
  }
  return parts.join(QLatin1Char(','));
}

QString BrowsersKey() { return QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkOptionsBrowsers; }

}  // namespace

// ------------------------------------------------------------ file filters

void TFilterList::Load(const QStringList& lines) {
  Lines = lines;
  // Selected is to be -1 or a valid index into Lines; Description() relies on this, as it tests
  // only for a negative value.
  Selected = Lines.isEmpty() ? -1 : 0;
}

QString TFilterList::Caption(int index) const {
  if (index < 0 || index >= Lines.size()) return {};
  return FormatFilterCaption(DescriptionOf(Lines[index]), PatternsOf(Lines[index]));
}

QStringList TFilterList::Captions() const {
  QStringList captions;
  for (int i = 0; i < Lines.size(); ++i) captions << Caption(i);
  return captions;
}

QString TFilterList::Description() const { return Selected < 0 ? QString() : DescriptionOf(Lines[Selected]); }

QStringList TFilterList::Patterns() const {
  if (Selected < 0) return {};
  const QString description = Description();
  for (const QString& line : Lines)
    if (DescriptionOf(line) == description) return SplitPatterns(PatternsOf(line));
  return {};
}

// Replaces the whole line, so a caller changing one half must pass the other half along unchanged.
void TFilterList::Store(const QString& description, const QStringList& patterns) {
  if (Selected < 0 || Selected >= Lines.size()) return;
  Lines[Selected] = description + QLatin1Char('=') + JoinPatterns(patterns);
}

bool TFilterList::AddFilter(const QString& description) {
  if (description.isEmpty() || Captions().contains(description)) return false;
  // The bare "=" makes a filter without patterns. Prepending shifts the other lines down, so
  // Selected has to be set anew.
  Lines.prepend(description + QLatin1Char('='));
  Selected = 0;
  return true;
}

void TFilterList::RemoveFilter() {
  if (Selected < 0 || Selected >= Lines.size()) return;
  Lines.removeAt(Selected);
  // After the removal the same index names the next line. Removing the last of three lines leaves
  // Selected at 2 with size 2, so it becomes 1; removing the only line gives -1.
  if (Selected >= Lines.size()) Selected = int(Lines.size()) - 1;
}

bool TFilterList::AddPattern(const QString& pattern) {
  if (Selected < 0 || pattern.isEmpty()) return false;
  QStringList patterns = Patterns();
  if (patterns.contains(pattern)) return false;
  patterns.prepend(pattern);
  Store(Description(), patterns);
  return true;
}

void TFilterList::RemovePattern(int index) {
  QStringList patterns = Patterns();
  if (index < 0 || index >= patterns.size()) return;
  patterns.removeAt(index);
  Store(Description(), patterns);
}

// The patterns are fetched before Store() replaces the line, because Patterns() looks them up by
// the old description.
void TFilterList::SetDescription(const QString& description) { Store(description, Patterns()); }

// --------------------------------------------------------- AutoReplace

void TReplaceGrid::Load(const TReplacementRows& pairs) {
  // Starts again from six empty rows. A pair with empty text leaves its row counting as free, so
  // the next pair takes that row.
  Rows = TReplacementRows(kMinRows);
  for (const auto& [text, replacement] : pairs) Rows[FreeRow()] = {text, replacement};
}

// Empty rows are skipped, so a search for empty text gives -1 instead of the first unused row.
int TReplaceGrid::FindRow(const QString& text) const {
  for (int row = 0; row < Rows.size(); ++row)
    if (!Rows[row].first.isEmpty() && Rows[row].first.compare(text, Qt::CaseInsensitive) == 0) return row;
  return -1;
}

// The first cell alone decides whether a row is free. With six full rows the grid grows and the
// new row has index 6.
int TReplaceGrid::FreeRow() {
  for (int row = 0; row < Rows.size(); ++row)
    if (Rows[row].first.isEmpty()) return row;
  Rows.append(QPair<QString, QString>());
  return int(Rows.size()) - 1;
}

// The search ignores case, but the row takes the new spelling: adding "ABC" over "abc" leaves
// "ABC".
int TReplaceGrid::AddPair(const QString& text, const QString& replacement) {
  int row = FindRow(text);
  if (row < 0) row = FreeRow();
  Rows[row] = {text, replacement};
  return row;
}

// Rows below move up by one, so row numbers kept by a caller no longer fit afterwards.
void TReplaceGrid::DeleteRow(int row) {
  if (row < 0 || row >= Rows.size()) return;
  Rows.removeAt(row);
  while (Rows.size() < kMinRows) Rows.append(QPair<QString, QString>());
}

QString TReplaceGrid::AddCaption(const QString& text, const QString& replacement) const {
  if (text.isEmpty() || replacement.isEmpty()) return {};
  return FindRow(text) >= 0 ? QStringLiteral("&Replace") : QStringLiteral("&Add");
}

// --------------------------------------------------------------- browsers

TBrowserEntries ReadBrowserList() {
  TBrowserEntries entries;
  for (const auto& [description, program] : ListedBrowsers())
    if (!program.isEmpty()) entries.append({description, program});
  return entries;
}

// Old values are deleted before the entries are written, since a renamed or removed browser would
// otherwise stay under its former name. The bookmark value shares the key and is spared.
bool WriteBrowserList(const TBrowserEntries& entries, QString* reason) {
  try {
    TRegistry reg;
    if (!reg.OpenKey(BrowsersKey(), true)) {
      if (reason) *reason = QStringLiteral("the key \"") + BrowsersKey() + QStringLiteral("\" cannot be opened.");
      return false;
    }
    // Every change below lands in the store before it is next saved: the
    // list is never seen half written.
    for (const QString& name : reg.GetValueNames())
      if (name.compare(rvNetscapeBookmark, Qt::CaseInsensitive) != 0) reg.DeleteValue(name);
    // An entry named like the bookmark value is skipped, because writing it would overwrite the
    // value spared above.
    for (const TBrowserEntry& entry : entries)
      if (!entry.description.isEmpty() && entry.description.compare(rvNetscapeBookmark, Qt::CaseInsensitive) != 0)
        reg.WriteString(entry.description, entry.program);
    // Saved now: a list the user just confirmed must not be lost unnoticed.
    return reg.Store().Flush(reason);
  } catch (const std::exception& error) {
    if (reason) *reason = QString::fromLocal8Bit(error.what());
    return false;
  }
}

TBrowserEntries BrowsersFromSearch(const QStringList& lines) {
  TBrowserEntries entries;
  for (const QString& line : lines) {
    // Without a bar, left(-1) returns the whole line, which becomes the description while the
    // program stays empty.
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    entries.append({line.left(bar), bar < 0 ? QString() : line.mid(bar + 1)});
  }
  return entries;
}

// ------------------------------------------------------------ dictionaries

namespace {

// The code is the stem of file names: "ssceam" leads to "ssceam.tlx" and "ssceam1.clx".
struct TLanguageCode {
  const char* name;
  const char* code;
};
constexpr TLanguageCode kLanguages[] = {
    {"American", "ssceam"}, {"British", "sscebr"}, {"Danish", "ssceda"},  {"Dutch", "sscedu"},
    {"Finnish", "sscefi"},  {"French", "sscefr"},  {"German", "sscege"},  {"Italian", "ssceit"},
    {"Portugese", "sscepb"}, {"Spanish", "sscesp"}, {"Swedish", "sscesw"},
};

// Both files must lie in the same folder; an .aff in one and a .dic in another do not count.
bool DictionaryFound(const QString& hunspellName, const QStringList& folders) {
  for (const QString& folder : folders) {
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(hunspellName + QStringLiteral(".aff"))).isFile() &&
        QFileInfo(dir.filePath(hunspellName + QStringLiteral(".dic"))).isFile())
      return true;
  }
  return false;
}

}  // namespace

QList<TDictionaryLanguage> InstalledLanguages(const QStringList& folders, const QString& mainLexFiles) {
  const QStringList chosen = DictionaryNamesOf(mainLexFiles);
  QList<TDictionaryLanguage> languages;
  for (const TLanguageCode& language : kLanguages) {
    const QString code = QLatin1String(language.code);
    // The codes go through the same mapping as the chosen files above, so the check mark compares
    // dictionary names with dictionary names.
    const QStringList names = DictionaryNamesOf(code + QStringLiteral(".tlx"));
    if (names.isEmpty() || !DictionaryFound(names.first(), folders)) continue;
    languages.append({QLatin1String(language.name), code, chosen.contains(names.first())});
  }
  std::sort(languages.begin(), languages.end(),
            [](const TDictionaryLanguage& a, const TDictionaryLanguage& b) { return a.name < b.name; });
  return languages;
}

// With "ssceam" and "sscefr" checked the result is
// "ssceam.tlx,sscefr.tlx,ssceam1.clx,sscefr1.clx".
QString MainLexFilesOf(const QList<TDictionaryLanguage>& languages) {
  QStringList main, extra;
  for (const TDictionaryLanguage& language : languages) {
    if (!language.checked) continue;
    main << language.code + QStringLiteral(".tlx");
    extra << language.code + QStringLiteral("1.clx");
  }
  return (main + extra).join(QLatin1Char(','));
}

bool WriteDictionaryChoice(const QString& mainLexFiles) {
  try {
    TRegistry reg;
    if (!reg.OpenKey(QStringLiteral("\\Software\\Wintertree\\SSCE"), true)) return false;
    reg.WriteString(QStringLiteral("MainLexFiles"), mainLexFiles);
    // No separator is added here, so AppDir() has to end with one.
    reg.WriteString(QStringLiteral("MainLexPath"), AppDir() + QStringLiteral("Spell"));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ------------------------------------------------------ syntax colour sample

QString SyntaxSampleText() {
  // SampleElementAt() counts each line end as two characters: the first line has 16, so "<HTML>"
  // starts at 18. Changing a line or the separator here shifts the ranges there.
  return QStringList{QStringLiteral("<!-- Comment -->"),
                     QStringLiteral("<HTML>"),
                     QStringLiteral("This is text"),
                     QStringLiteral("Collapsed Block"),
                     QStringLiteral("Selected Text"),
                     QString(),
                     QStringLiteral("<BODY BGCOLOR = \"#00FF00\">"),
                     QStringLiteral("\t<IMG ALIGN=\"TOP\" ALT=\"String\" HEIGHT=123 ISMAP SRC=\"URL\">"),
                     QStringLiteral("</BODY>"),
                     QStringLiteral("<Error>")}
      .join(QStringLiteral("\r\n"));
}

QString SampleElementAt(int position) {
  struct TRange {
    int from, to;
    const char* name;
  };
  // Both ends are inclusive and no two ranges overlap, so their order does not matter. Position 93
  // lies in "#00FF00" and gives "Color Value"; 99, the ">" that closes BODY, lies in none.
  static constexpr TRange ranges[] = {
      {0, 16, "Comment"},          {18, 23, "Tag"},           {74, 79, "Tag"},
      {104, 108, "Tag"},           {162, 169, "Tag"},         {25, 37, "Text"},
      {39, 54, "Collapsed Text Block"}, {56, 69, "Selection"}, {72, 72, "Invisible character"},
      {101, 103, "Invisible character"}, {80, 90, "Attribute"}, {109, 114, "Attribute"},
      {121, 124, "Attribute"},     {133, 140, "Attribute"},   {145, 154, "Attribute"},
      {91, 98, "Color Value"},     {115, 120, "Enum Value"},  {125, 132, "String Value"},
      {141, 144, "Integer Value"}, {155, 160, "URL Value"},   {170, 178, "Error"},
  };
  for (const TRange& range : ranges)
    if (position >= range.from && position <= range.to) return QLatin1String(range.name);
  return {};
}

}  // namespace tabrix
