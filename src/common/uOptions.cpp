/*
 * Reads and writes the program's settings in the registry-like store, driven by a catalogue with
 * one row per setting. Getters open the section anew for each read through one shared reader and
 * fall back to the row's default; writes go through WriteSection, which turns failures into a
 * single message. The editable extensions and file filters work differently: the constructor loads
 * them into memory, writing the defaults when there are none, and their setters rewrite the whole
 * section. TabrixOptions creates the shared object on first use.
 */
#include "common/uOptions.h"

#include "common/WebSiteQuery.h"
#include "common/uPathUtils.h"
#include "common/uPublishText.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <vector>

namespace tabrix {

namespace {

// Turns one catalogue entry into a row. #name keeps the setting's identifier as text beside its
// enum value, so the two cannot differ.
#define TABRIX_OPTION_ROW(name, type, rule, key, value, def, flags) \
  TOptionDef{TOption::name, #name, TOptionType::type, TTextRule::rule, key, value, OptionDefault(def), flags},
constexpr TOptionDef catalogue[] = {TABRIX_OPTION_CATALOGUE(TABRIX_OPTION_ROW, TABRIX_OPTION_ROW)};
#undef TABRIX_OPTION_ROW

// OptionDef and RowNames use the enum value as an index without searching. A row out of place
// would silently give one setting the key and default of another, so the order is checked while
// compiling.
constexpr bool CatalogueFollowsTheEnum() {
  for (std::size_t i = 0; i < std::size(catalogue); ++i)
    if (static_cast<std::size_t>(catalogue[i].id) != i) return false;
  return true;
}
static_assert(CatalogueFollowsTheEnum());

// Written when the program first runs, in this order.
constexpr std::array<const char*, 11> defaultExtensions{"htm", "html", "shtm", "shtml", "txt", "cgi",
                                                          "tpl", "css",  "java", "js",    "asp"};
// Patterns are stored with commas; ShellPatterns turns these into semicolons where a pattern or
// caption is handed out.
constexpr std::array<std::pair<const char*, const char*>, 5> defaultFilters{{
    {"HTML Files", "*.htm,*.html"},
    {"Graphics", "*.gif,*.jpg"},
    {"All Graphics Files", "*.jpg,*.gif,*.png,*.tif,*.tga,*.bmp,*.pcx,*.pcd"},
    {"ASP Files", "*.asp"},
    {"All Files", "*.*"},
}};

constexpr std::array<const char*, 4> webImageKinds{"gif", "png", "jpg", "jpeg"};
constexpr std::array<const char*, 9> imageKinds{"gif", "png", "tif", "tga", "bmp", "pcx", "pcd", "jpg", "jpeg"};

// True when the file name's extension (lower case, after a leading "." is
// dropped) contains one of the kinds: "tiff" counts as "tif".
template <std::size_t N>
bool ExtensionContainsAny(const QString& fileName, const std::array<const char*, N>& kinds) {
  if (fileName.isEmpty()) return false;
  QString name = fileName.toLower();
  if (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // The last dot must come after the last folder or drive separator. In "/site.v2/readme" the dot
  // is at 5 and the separator at 8, so there is no extension. "photo.TIFF" gives ".tiff", which
  // contains "tif".
  const qsizetype folderEnd = std::max({name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')),
                                        name.lastIndexOf(QLatin1Char(':'))});
  if (dot < 0 || dot < folderEnd) return false;
  const QStringView extension = QStringView(name).mid(dot);
  return std::any_of(kinds.begin(), kinds.end(),
                     [&](const char* kind) { return extension.contains(QLatin1String(kind)); });
}

// The text of a string value; empty for a missing value or one of another
// type, which a hand edit or another version may have left.
QString StoredText(TRegistry& reg, const QString& name) {
  const RegValue* v = reg.PeekValue(name);
  return v && v->type == RegDataType::String ? v->text : QString();
}

// Sets the "name=value" line of a list the way a list's keyed entry is set:
// an empty value removes the entry.
void SetListValue(QStringList& list, const QString& name, const QString& value) {
  // The "=" belongs to the prefix, so the name "All" does not match the line "All Files=*.*".
  // Names compare without regard to case, and a replaced line keeps its place in the list.
  const QString prefix = name + QLatin1Char('=');
  const auto at = std::find_if(list.begin(), list.end(),
                               [&](const QString& line) { return line.startsWith(prefix, Qt::CaseInsensitive); });
  if (value.isEmpty()) {
    if (at != list.end()) list.erase(at);
  } else if (at != list.end()) {
    *at = prefix + value;
  } else {
    list << prefix + value;
  }
}

// Lines are split at the first "=": "A=b=c" has the name "A" and the value "b=c". A line without
// one is all name with an empty value.
QString LineName(const QString& line) { return line.section(QLatin1Char('='), 0, 0); }
QString LineValue(const QString& line) { return line.section(QLatin1Char('='), 1); }
QString ShellPatterns(const QString& patterns) { return QString(patterns).replace(QLatin1Char(','), QLatin1Char(';')); }

// Leaves out the key's unnamed default value, which is no entry of the list.
QStringList NamedValues(TRegistry& reg) {
  QStringList names = reg.GetValueNames();
  names.removeAll(QString());
  return names;
}

}  // namespace

std::span<const TOptionDef> OptionCatalogue() { return catalogue; }

const TOptionDef& OptionDef(TOption id) { return catalogue[static_cast<std::size_t>(id)]; }

namespace {

// Whether a text setting read as stored gives its default instead.
bool TakesDefault(TTextRule rule, const QString& stored) {
  // rnKeyNotExist counts as a missing value here, compared exactly under MissingOrEmpty and in any
  // case under DefaultWord. The last three rules hand the stored text on unchanged, even an empty
  // one.
  switch (rule) {
    case TTextRule::MissingOrEmpty:
      return stored.isEmpty() || stored == rnKeyNotExist;
    case TTextRule::DefaultWord:
      return stored.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0 ||
             stored.compare(rnKeyNotExist, Qt::CaseInsensitive) == 0;
    case TTextRule::None:
    case TTextRule::Raw:
    case TTextRule::Layout:
      break;
  }
  return false;
}

// The key and value names of every row as strings, made once: a getter runs
// on every use of a setting, and the names never change.
struct TRowNames {
  QString key, value;
};
const TRowNames& RowNames(TOption id) {
  // Built in the catalogue's order and not changed afterwards, so the index fits and the
  // references given out stay good.
  static const std::vector<TRowNames> names = [] {
    std::vector<TRowNames> all;
    all.reserve(std::size(catalogue));
    for (const TOptionDef& row : catalogue) all.push_back({QString(row.key), QString(row.valueName)});
    return all;
  }();
  return names[static_cast<std::size_t>(id)];
}

}  // namespace

// Needs the default ready made. ReadTextOption calls TakesDefault itself instead, since making a
// folder default can take further reads.
QString ApplyTextRule(TTextRule rule, const QString& stored, const QString& def) {
  return TakesDefault(rule, stored) ? def : stored;
}

// "HTML Files" with "*.htm,*.html" gives "HTML Files (*.htm;*.html)".
QString FormatFilterCaption(const QString& description, const QString& patterns) {
  return description + QStringLiteral(" (") + ShellPatterns(patterns) + QLatin1Char(')');
}

// ---------------------------------------------------------------------------
// Construction

TTabrixOptions::TTabrixOptions() {
  LoadExtensions();
  LoadFilters();
}

TTabrixOptions::~TTabrixOptions() = default;

bool TTabrixOptions::OpenSection(TTabrixReg& reg, const QString& section, bool canCreate) const {
  return reg.OpenSection(section, canCreate);
}

// ---------------------------------------------------------------------------
// Reading and writing one setting

bool TTabrixOptions::ReadBoolAt(const QString& section, const QString& name, bool def) const {
  // The reader is shared by all the getters, and each opens its own section on it. A value must
  // therefore be read before another getter is called, since that leaves the reader at a different
  // section.
  TTabrixReg& reg = reader_;
  return OpenSection(reg, section, false) ? ReadRegBool(reg, name, def) : def;
}

QString TTabrixOptions::ReadTextAt(const QString& section, const QString& name, TTextRule rule,
                                   const QString& def) const {
  TTabrixReg& reg = reader_;
  if (!OpenSection(reg, section, false)) return def;
  // A section that cannot be opened gives the default whatever the rule is; the rule applies only
  // to what was read.
  return ApplyTextRule(rule, ReadRegString(reg, name), def);
}

void TTabrixOptions::WriteTextAt(const QString& section, const QString& name, const QString& text) {
  WriteSection(section, [&](TTabrixReg& reg) { reg.WriteString(name, text); });
}

bool TTabrixOptions::ReadBoolOption(TOption id) const {
  const TOptionDef& row = OptionDef(id);
  if (row.flags & ofAlwaysTrue) return true;
  const TRowNames& names = RowNames(id);
  TTabrixReg& reg = reader_;
  // A missing key and a missing value can differ: with ofFalseWithoutKey the first gives false,
  // while a value missing from an existing key still gives the row's default.
  if (!OpenSection(reg, names.key, false)) return (row.flags & ofFalseWithoutKey) ? false : row.def.number != 0;
  return ReadRegBool(reg, names.value, row.def.number != 0);
}

qint32 TTabrixOptions::ReadIntegerOption(TOption id) const {
  const TOptionDef& row = OptionDef(id);
  const TRowNames& names = RowNames(id);
  TTabrixReg& reg = reader_;
  return OpenSection(reg, names.key, false) ? ReadRegInteger(reg, names.value, row.def.number) : row.def.number;
}

QString TTabrixOptions::ReadTextOption(TOption id) const {
  const TOptionDef& row = OptionDef(id);
  // Only DocumentDirectory is told apart here. Any other row flagged ofSpecial is handled as a
  // graphics folder, so a new one of another kind needs its own case.
  if (row.flags & ofSpecial) {
    const bool documents = id == TOption::DocumentDirectory;
    return ConfiguredFolder(row, documents ? TOption::LastHTMLDir : TOption::LastGraphicsDir, documents);
  }
  // The default is made only when it is the answer.
  const TRowNames& names = RowNames(id);
  TTabrixReg& reg = reader_;
  if (!OpenSection(reg, names.key, false)) return DefaultText(row);
  QString stored = ReadRegString(reg, names.value);
  // The stored text is already copied out at this point, which matters because DefaultText may
  // open other sections on the same reader.
  return TakesDefault(row.rule, stored) ? DefaultText(row) : stored;
}

namespace {

// Shared by the getter and ForgetUserDocumentsFolder; an empty text means that the folder has not
// been looked up yet.
QString& FoundUserDocumentsFolder() {
  static QString folder;
  return folder;
}

}  // namespace

// Found once: the desktop's answer costs a read of its folder list and a
// look at the disk, far more than the settings read around it, and the
// folder getters are called all the time.
QString UserDocumentsFolder() {
  QString& folder = FoundUserDocumentsFolder();
  if (folder.isEmpty()) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The desktop may name a documents folder that does not exist, and then the home folder is
    // used. That answer is kept as well, until the folder is forgotten.
    folder = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
  }
  return folder;
}

// For the suites, which make and remove the folder within one run.
void ForgetUserDocumentsFolder() { FoundUserDocumentsFolder().clear(); }

QString TTabrixOptions::DefaultText(const TOptionDef& row) const {
  // Before a folder was used, the dialogs that start in the last one start
  // where a new user's files are: the configured folder (the open web
  // site's for documents), else the user's documents folder; never the
  // program's hidden data folder.
  if (row.id == TOption::LastHTMLDir) return ReadTextOption(TOption::DocumentDirectory);
  // Reads the configured graphics folder directly, without regard to "UseCurrentDir", as this
  // default is wanted just when no last folder is known.
  if (row.id == TOption::LastGraphicsDir) {
    const TRowNames& names = RowNames(TOption::GraphicsDirectory);
    const QString stored = ReadTextAt(names.key, names.value, TTextRule::MissingOrEmpty, QString());
    return stored.isEmpty() ? UserDocumentsFolder() : stored;
  }
  const QString text = QString::fromLatin1(row.def.text);
  // The text of the row is a path below the program or template folder for the first two kinds, is
  // not used for UserDocuments, and is the answer itself for Value.
  switch (row.def.kind) {
    case TDefaultKind::InAppDir: return JoinPath(AppDir(), text);
    case TDefaultKind::InTemplateDir: return JoinPath(TemplateDirectory(), text);
    case TDefaultKind::UserDocuments: return UserDocumentsFolder();
    case TDefaultKind::Value: break;
  }
  return text;
}

QString TTabrixOptions::ConfiguredFolder(const TOptionDef& row, TOption lastUsed, bool followWebSite) const {
  // Unlike DlgCurrentDir, a missing "UseCurrentDir" means the configured
  // folder here.
  static const QString general(rkOptionsGeneral), useCurrentDir(rvUseCurrentDir);
  // Until a folder was used, the configured one (the last-used setting's
  // default is this very folder).
  if (ReadBoolAt(general, useCurrentDir, false)) {
    const TRowNames& last = RowNames(lastUsed);
    // The last folder is read with an empty default and not through ReadTextOption: DefaultText of
    // LastHTMLDir asks for DocumentDirectory, which leads back here, and the calls would not end.
    const QString used = ReadTextAt(last.key, last.value, TTextRule::MissingOrEmpty, QString());
    if (!used.isEmpty()) return used;
  }
  const TRowNames& names = RowNames(row.id);
  QString folder = ReadTextAt(names.key, names.value, TTextRule::MissingOrEmpty, QString());
  const IWebSiteQuery& site = WebSiteQuery();
  // An open web site overrides the configured folder, but not a last-used folder found above. The
  // panel is asked for before IsOpen is called.
  if (followWebSite && site.WebSitesPanelExists() && site.IsOpen()) folder = site.HTMLDirectory();
  // The site's folder can be empty too, so the test for the default comes after both sources.
  return folder.isEmpty() || folder == rnKeyNotExist ? DefaultText(row) : folder;
}

void TTabrixOptions::WriteBoolOption(TOption id, bool value) {
  const TOptionDef& row = OptionDef(id);
  WriteSection(row.key, [&](TTabrixReg& reg) { reg.WriteBool(row.valueName, value); });
}

void TTabrixOptions::WriteIntegerOption(TOption id, qint32 value) {
  const TOptionDef& row = OptionDef(id);
  WriteSection(row.key, [&](TTabrixReg& reg) { reg.WriteInteger(row.valueName, value); });
}

void TTabrixOptions::WriteTextOption(TOption id, const QString& value) {
  const TOptionDef& row = OptionDef(id);
  // An empty name or a folder that does not exist is ignored without a message, and the stored
  // value stays.
  if ((row.flags & ofExistingFolder) && !(!value.isEmpty() && QFileInfo(value).isDir())) return;
  WriteTextAt(row.key, row.valueName, value);
}

// The variant holds a bool, a qint32 or a QString according to the row's type, the same types that
// Set accepts.
QVariant TTabrixOptions::Get(TOption id) const {
  switch (OptionDef(id).type) {
    case TOptionType::Bool: return ReadBoolOption(id);
    case TOptionType::Integer: return ReadIntegerOption(id);
    case TOptionType::Text: break;
  }
  return ReadTextOption(id);
}

// The variant's type must match exactly and nothing is converted: the text "1" is refused for an
// integer setting. True means that the value was of the right kind; a failed write is told to the
// user by WriteSection and does not change the result.
bool TTabrixOptions::Set(TOption id, const QVariant& value) {
  const TOptionDef& row = OptionDef(id);
  if (row.flags & ofReadOnly) return false;
  switch (row.type) {
    case TOptionType::Bool:
      if (value.typeId() != QMetaType::Bool) return false;
      WriteBoolOption(id, value.toBool());
      return true;
    case TOptionType::Integer:
      if (value.typeId() != QMetaType::Int) return false;
      WriteIntegerOption(id, value.toInt());
      return true;
    case TOptionType::Text:
      if (value.typeId() != QMetaType::QString) return false;
      WriteTextOption(id, value.toString());
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Writes and their failures

bool TTabrixOptions::WriteSection(const QString& section, const std::function<void(TTabrixReg&)>& write) {
  try {
    TTabrixReg reg;
    // Thrown into the handler just below, so a key that cannot be created and a value that cannot
    // be written are reported in the same way.
    if (!OpenSection(reg, section, true)) throw ERegistryException(QStringLiteral("The key cannot be created."));
    write(reg);
  } catch (const ERegistryException& e) {
    ReportWriteFailure(section, e.Message());
    return false;
  }
  // A write that succeeds ends the run of failures, and the next failure is shown again.
  writeFailureReported_ = false;
  return true;
}

void TTabrixOptions::RewriteSection(const QString& section, const std::function<void(TTabrixReg&)>& write) {
  // The section is deleted from the product key first, since writing alone would leave entries
  // that are no longer in the list. When the deletion fails, nothing is written and no second
  // attempt is made.
  if (!WriteSection(QString(), [&](TTabrixReg& reg) { reg.DeleteKey(section); })) return;
  WriteSection(section, write);
}

void TTabrixOptions::ReportWriteFailure(const QString& section, const QString& reason) {
  // One message for a run of failures: a form that writes many settings at
  // once should not bury the user in boxes.
  if (writeFailureReported_) return;
  writeFailureReported_ = true;
  // An empty section stands for the product key itself, as in the first step of RewriteSection.
  const QString key = section.isEmpty() ? QString(rkProduct) : QString(rkProduct) + QLatin1Char('\\') + section;
  MessageDlg(QStringLiteral("A setting could not be saved in %1.\n%2").arg(key, reason), mtError, mbOK, 0);
}

// ---------------------------------------------------------------------------
// Extensions and file types

void TTabrixOptions::LoadExtensions() {
  // An existing section counts even when it holds no names, so a user who removed every extension
  // does not get the defaults back. LoadFilters differs in this.
  if (ReadExtensions()) return;
  WriteSection(rkOptionsExtensions, [](TTabrixReg& reg) {
    for (const char* extension : defaultExtensions) reg.WriteString(QLatin1String(extension), QString());
  });
  // Reads back what was written, so the list in memory is what the store really holds. If the
  // write failed, the list stays empty.
  ReadExtensions();
}

bool TTabrixOptions::ReadExtensions() {
  TTabrixReg reg;
  if (!OpenSection(reg, rkOptionsExtensions, false)) return false;
  extensions_ = NamedValues(reg);
  return true;
}

bool TTabrixOptions::IsEditableExtension(const QString& extension) const {
  if (extension.isEmpty()) return false;
  // One leading dot is dropped, so ".HTM" and "htm" both match the entry "htm"; a lone "." leaves
  // nothing and is refused.
  const QString name = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
  return !name.isEmpty() && extensions_.contains(name, Qt::CaseInsensitive);
}

bool TTabrixOptions::IsWebImage(const QString& fileName) { return ExtensionContainsAny(fileName, webImageKinds); }

bool TTabrixOptions::IsImageFile(const QString& fileName) { return ExtensionContainsAny(fileName, imageKinds); }

void TTabrixOptions::GetExtensions(QStringList& list) const { list = extensions_; }

void TTabrixOptions::SetExtensions(const QStringList& list) {
  // The list in memory changes before the store does, so the new extensions hold for this run even
  // when saving fails.
  extensions_ = list;
  SaveExtensions();
}

void TTabrixOptions::SaveExtensions() {
  RewriteSection(rkOptionsExtensions, [this](TTabrixReg& reg) {
    // The extension is the name of the value and its data stays empty; ReadExtensions looks at the
    // names only.
    for (const QString& extension : extensions_) reg.WriteString(extension, QString());
  });
}

// ---------------------------------------------------------------------------
// Filters

void TTabrixOptions::LoadFilters() {
  if (ReadFilters()) return;
  WriteSection(rkOptionsFilters, [](TTabrixReg& reg) {
    for (const auto& [name, patterns] : defaultFilters) reg.WriteString(QLatin1String(name), QLatin1String(patterns));
  });
  ReadFilters();
}

bool TTabrixOptions::ReadFilters() {
  TTabrixReg reg;
  if (!OpenSection(reg, rkOptionsFilters, false)) return false;
  const QStringList names = NamedValues(reg);
  // A section without named values counts as missing, so the default filters return when all were
  // removed. The list in memory is cleared only after this test and survives a failed read.
  if (names.isEmpty()) return false;
  filters_.clear();
  // SetListValue drops a name whose value is empty or not text, so a filter without patterns does
  // not enter the list.
  for (const QString& name : names) SetListValue(filters_, name, StoredText(reg, name));
  return true;
}

void TTabrixOptions::GetFilters(QStringList& list) const { list = filters_; }

void TTabrixOptions::SetFilters(const QStringList& list) {
  filters_ = list;
  SaveFilters();
  // The handler is optional and runs after the new list is in memory and the attempt to save it is
  // over.
  if (OnFiltersChange) OnFiltersChange(*this);
}

void TTabrixOptions::SaveFilters() {
  RewriteSection(rkOptionsFilters, [this](TTabrixReg& reg) {
    // Lines without "=" are not saved, though they stay in memory for this run.
    for (const QString& line : filters_)
      if (line.contains(QLatin1Char('='))) reg.WriteString(LineName(line), LineValue(line));
  });
}

QString TTabrixOptions::GetFilterPattern(int index) const {
  // An index outside the list, such as -1 for no choice, shows all files.
  if (index < 0 || index >= filters_.size()) return QStringLiteral("*.*");
  return ShellPatterns(LineValue(filters_.at(index)));
}

void TTabrixOptions::GetFilterCaptions(QStringList& list) const {
  list.clear();
  // Gives one caption for each filter in the same order, so a position in this list is also the
  // index for GetFilterPattern.
  for (const QString& line : filters_) list << FormatFilterCaption(LineName(line), LineValue(line));
}

// ---------------------------------------------------------------------------
// Publish replacements, tags and font groups

int TTabrixOptions::LoadPublishReplacements(QStringList& list) const {
  list.clear();
  for (const auto& [text, replacement] : tabrix::LoadPublishReplacementPairs())
    list << text + QLatin1Char('=') + replacement;
  return int(list.size());
}

void TTabrixOptions::SavePublishReplacements(const TReplacementRows& rows) {
  WriteSection(rkOptionsPublish, [&](TTabrixReg& reg) {
    // The old pairs go first; otherwise a shorter list would leave higher numbers behind, which
    // would be read as pairs again.
    reg.DeleteKey(rvReplacements);
    if (!reg.OpenKey(rvReplacements, true)) throw ERegistryException(QStringLiteral("The key cannot be created."));
    int n = 0;
    for (const auto& [text, replacement] : rows) {
      // Rows without a search text are skipped before the number goes up. The rows (a, b), ("",
      // c), (d, e) become Find1 = a and Find2 = d. A gap would end the reading early, as
      // LoadPublishReplacementPairs stops at the first missing number.
      if (text.isEmpty()) continue;
      ++n;
      reg.WriteString(QStringLiteral("Find%1").arg(n), text);
      reg.WriteString(QStringLiteral("Replace%1").arg(n), replacement);
    }
  });
}

QString TTabrixOptions::FormatTag(const QString& tag) { return tag; }

void TTabrixOptions::GetFontNames(QStringList& list) {
  TTabrixReg reg;
  // Opens the section with leave to create it, so reading can make an empty one. When that fails,
  // the caller's list is left as it was.
  if (OpenSection(reg, rkConfigFonts, true)) list = NamedValues(reg);
}

QString TTabrixOptions::ReadFont(const QString& group) {
  TTabrixReg reg;
  return OpenSection(reg, rkConfigFonts, true) ? StoredText(reg, group) : QString();
}

void TTabrixOptions::WriteFont(const QString& group, const QString& fonts) { WriteTextAt(rkConfigFonts, group, fonts); }

void TTabrixOptions::DeleteFont(const QString& group) {
  TTabrixReg reg;
  // Opened without creating: when there is no section, there is no group to remove.
  if (OpenSection(reg, rkConfigFonts, false)) reg.DeleteValue(group);
}

// ---------------------------------------------------------------------------
// Toolbar layout

QString TTabrixOptions::ToolbarKey(int toolbar) {
  return QString(rkConfigToolbars) + QLatin1Char('\\') + rkToolbarPrefix + QString::number(toolbar);
}

// Buttons lie one level below their toolbar: button 3 of toolbar 2 is under the toolbar prefix
// with "2", then the button prefix with "3".
QString TTabrixOptions::ButtonKey(int toolbar, int button) {
  return ToolbarKey(toolbar) + QLatin1Char('\\') + rkButtonPrefix + QString::number(button);
}

qint32 TTabrixOptions::GetToolbarButtonCount(int toolbar) const {
  TTabrixReg reg;
  // A toolbar that was never stored has 0 buttons, the same as one stored without a count.
  return OpenSection(reg, ToolbarKey(toolbar), false) ? ReadRegInteger(reg, rvTotalButtons, 0) : 0;
}

void TTabrixOptions::SetToolbarButtonCount(int toolbar, qint32 count) {
  WriteSection(ToolbarKey(toolbar), [&](TTabrixReg& reg) { reg.WriteInteger(rvTotalButtons, count); });
}

// ---------------------------------------------------------------------------

namespace {
std::unique_ptr<TTabrixOptions>& SharedOptions() {
  static std::unique_ptr<TTabrixOptions> options;
  return options;
}
}  // namespace

TTabrixOptions& TabrixOptions() {
  std::unique_ptr<TTabrixOptions>& options = SharedOptions();
  // Made on first use, and again after ReleaseTabrixOptions, when the lists are loaded anew from
  // the store. A reference kept from before the release is no longer valid.
  if (!options) options = std::make_unique<TTabrixOptions>();
  return *options;
}

void ReleaseTabrixOptions() { SharedOptions().reset(); }

// Kept beside the writer below so the two stay in step. Value names ignore
// letter case, so a pair is kept in two numbered values
// ("Find1", "Replace1", ...) rather than under its text. A key written in
// the older form, one value per text, still reads as its pairs.
QList<QPair<QString, QString>> LoadPublishReplacementPairs() {
  QList<QPair<QString, QString>> rows;
  TTabrixReg reg;
  if (!reg.OpenSection(QString(rkOptionsPublish), false) || !reg.OpenKey(rvReplacements, false)) return rows;
  // Without "Find1" the key is read in its older form, where the value's name is the text and its
  // data the replacement. An empty key also comes this way and gives no pairs.
  if (!reg.ValueExists(QStringLiteral("Find1"))) {
    for (const QString& name : NamedValues(reg)) rows.append({name, reg.ReadValueAsText(name)});
    return rows;
  }
  // Counts up from 1 until a number is missing. A "Find" value without its "Replace" partner gives
  // a pair with an empty replacement.
  for (int n = 1; reg.ValueExists(QStringLiteral("Find%1").arg(n)); ++n)
    rows.append({StoredText(reg, QStringLiteral("Find%1").arg(n)), StoredText(reg, QStringLiteral("Replace%1").arg(n))});
  return rows;
}

}  // namespace tabrix
