/*
 * Moves preference values between the stored settings and an in-memory table keyed by control
 * name, driven by one static list of fields. Reading takes each field from an option or from the
 * preview's settings and shapes it for its kind of control; writing does the reverse in list
 * order. Between the two, edits change just the in-memory values, where exclusive boxes and typed
 * number ranges are applied. Reading has to come first, because a control without a valid value is
 * skipped on writing. The background cell and the extension list travel beside the table, with
 * error handling of their own.
 */
#include "styles/uPreferencesPages.h"

#include "common/uIntegration.h"
#include "scout/uScout.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace tabrix {

using scout::ScoutSettings;
using scout::TScout;

namespace {

// Marks a field that has no option; its value goes through kPreviewSettings by name instead.
constexpr int kNoOption = -1;

// Reads and writes the same option. No range is given, so this suits checks and texts, whose min
// and max are not used.
#define OPT(control, kind, option) {control, TPrefKind::kind, int(TOption::option), int(TOption::option), nullptr, 0}
// A check box showing the opposite of its option: "chkSplash" is checked while AnimSplash is 0.
#define INV(control, option) \
  {control, TPrefKind::Check, int(TOption::option), int(TOption::option), nullptr, 0, true}
#define NUM(control, kind, option, lo, hi) \
  {control, TPrefKind::kind, int(TOption::option), int(TOption::option), nullptr, 0, false, lo, hi}
// The option read may differ from the one written: "txtDocuments" is filled from
// GenDocumentDirectory but stored to DocumentDirectory.
#define DIR(control, from, to) {control, TPrefKind::Edit, int(TOption::from), int(TOption::to), nullptr, 0}
// The value name must match one in kPreviewSettings exactly. Without a match def is shown and
// nothing is written.
#define SCOUT(control, kind, value, def, lo, hi) \
  {control, TPrefKind::kind, kNoOption, kNoOption, value, def, false, lo, hi}

// In the order of the writers: General and Environment; Editing Window,
// HTML Specific, File Types, Code Completion and the preview's start-up
// options; the preview's own values; Directories; the saving options;
// Publishing.
const TPreferenceField kFields[] = {
    INV("chkSplash", AnimSplash),
    OPT("chkPreText", Check, PreformatText),
    OPT("chkCurrDir", Check, DlgCurrentDir),
    NUM("txtUndoLevel", Spin, UndoLevel, 1, 300),
    OPT("chkRestoreSession", Check, ReopenFiles),
    OPT("chkDialog", Check, UseCustomFileDialog),
    OPT("chkClipboard", Check, SaveClipboard),
    OPT("chkBackgroundColor", Check, UseBackgroundColor),
    OPT("chkBackgroundImage", Check, UseBackgroundImage),
    OPT("editBackgroundImage", Edit, BackgroundImage),
    OPT("chkSoundEffects", Check, SoundFX),
    OPT("chkCursor", Check, AnimCursor),
    OPT("chkDragEdit", Check, EditDrag),
    OPT("chkFields", Check, EditPara),
    NUM("spinIndent", Spin, EditIndentSize, 1, 100),
    OPT("chkRightM", Check, EditRightM),
    NUM("spinRightM", Spin, EditRightMSize, 20, 4096),
    NUM("spinColMax", Spin, EditColMax, 1, 4096),
    OPT("chkSmooth", Check, EditSmooth),
    OPT("chkIndent", Check, EditAutoIndent),
    OPT("chkWordWrap", Check, EditWordWrap),
    NUM("spinTabSize", Spin, EditTabSize, 1, 100),
    OPT("chkMaxDoc", Check, OpenMaxDoc),
    OPT("chkPContainer", Check, ParaContainer),
    OPT("chkGutter", Check, ShowGutter),
    OPT("chkLineGutter", Check, LineGutter),
    {"cmbLineNumbers", TPrefKind::Combo, int(TOption::LineGutterNumber), int(TOption::LineGutterNumber), nullptr, 0,
     false, 0, 3, 1},
    OPT("chkImageGutter", Check, ImageGutter),
    OPT("chkHighLight", Check, HTMLSyntax),
    OPT("chkTagColour", Check, HTMLTagColor),
    OPT("chkErrorTips", Check, HTMLToolTips),
    OPT("chkCoolTips", Check, HTMLCoolTips),
    OPT("chkImageTips", Check, HTMLImageTips),
    OPT("chkColorTips", Check, HTMLColorTips),
    OPT("chkEM", Check, HTMLEMTag),
    OPT("chkStrong", Check, HTMLStrongTag),
    OPT("txtDocExt", Edit, DefaultDocExtension),
    OPT("txtBackExt", Edit, BackupExt),
    OPT("chkCodeCompletion", Check, CodeCompletionOn),
    NUM("radCodeMode", Radio, CodeCompletionMode, 0, 2),
    NUM("trackCode", Track, CodeCompletionDelay, 500, 5000),
    OPT("chkCloseTag", Check, HTMLCloseTag),
    INV("chkLowMem", LowMemDoc),
    OPT("chkScout", Check, ShowScout),
    SCOUT("chkScoutRefresh", Check, "ScoutRefresh", 0, 0, 1),
    SCOUT("numScoutRefresh", Spin, "ScoutRefreshRate", 10, 3, 60),
    SCOUT("chkScoutSave", Check, "ScoutRefreshSave", 1, 0, 1),
    SCOUT("chkInsert", Check, "TagRefresh", 0, 0, 1),
    SCOUT("chkSize", Check, "SizeDisable", 0, 0, 1),
    SCOUT("spinSize", Spin, "SizeLimit", 10, 1, 1000000),
    SCOUT("chkScoutRuler", Check, "ScoutRuler", 1, 0, 1),
    SCOUT("cmbIE", Combo, "UseIEScout", 0, 0, 1),
    DIR("txtDocuments", GenDocumentDirectory, DocumentDirectory),
    DIR("txtTemplates", TemplateDirectory, TemplateDirectory),
    DIR("txtGraphics", GenGraphicsDirectory, GraphicsDirectory),
    DIR("txtPublished", PublishDirectory, PublishDirectory),
    DIR("txtAutosave", AutoSaveDirectory, AutoSaveDirectory),
    OPT("chkAutoSave", Check, AutoSave),
    NUM("txtSaveRate", Spin, AutoSaveTime, 1, 30),
    OPT("chkBackup", Check, BackupFiles),
    OPT("chkBrowserRefresh", Check, SaveBrowserRefresh),
    OPT("chkNewDoc", Check, StartWithNewDoc),
    OPT("chkMultiTrix", Check, AllowMultiTrix),
    OPT("chkRemoveCR", Check, PublishCR),
    OPT("chkConvertExt", Check, PublishExtChar),
    OPT("chkReplaceSlash", Check, PublishSlash),
    NUM("radTagCase", Radio, PublishTagCase, 0, 2),
    NUM("radFileFormat", Radio, PublishFileFormat, 0, 2),
    OPT("chkPubDir", Check, PublishToDir),
};

#undef OPT
#undef INV
#undef NUM
#undef DIR
#undef SCOUT

// Pairs of boxes of which at most one is checked.
const std::array<std::pair<const char*, const char*>, 2> kExclusive = {{
    {"chkBackgroundColor", "chkBackgroundImage"},
    {"chkHighLight", "chkTagColour"},
}};

// The 16 colours of the background grid, in cell order (two rows of eight).
const std::array<const char*, 16> kCells = {"000000", "800000", "008000", "808000", "000080", "800080",
                                            "008080", "C0C0C0", "808080", "FF0000", "00FF00", "FFFF00",
                                            "0000FF", "FF00FF", "00FFFF", "FFFFFF"};

// The preview's settings, read and written through its settings object so
// that a running refresh timer follows the new period and switch; without
// the object only the stored values change.
struct TPreviewSetting {
  const char* name;
  int (*get)();
  void (*set)(TScout* scout, int value);
};
// The first two setters depend on the scout object; the others ignore it. Switches travel as
// integers, any nonzero value meaning on.
const TPreviewSetting kPreviewSettings[] = {
    {"ScoutRefresh", [] { return int(TScout::Enabled()); },
     [](TScout* scout, int value) { scout ? scout->SetEnabled(value != 0) : TScout::StoreEnabled(value != 0); }},
    {"ScoutRefreshRate", [] { return TScout::Interval(); },
     [](TScout* scout, int value) { scout ? scout->SetInterval(value) : TScout::StoreInterval(value); }},
    {"ScoutRefreshSave", [] { return int(TScout::SaveRefresh()); },
     [](TScout*, int value) { TScout::SetSaveRefresh(value != 0); }},
    {"TagRefresh", [] { return int(TScout::TagRefresh()); }, [](TScout*, int value) { TScout::SetTagRefresh(value != 0); }},
    {"SizeDisable", [] { return int(TScout::DisableSize()); },
     [](TScout*, int value) { TScout::SetDisableSize(value != 0); }},
    {"SizeLimit", [] { return TScout::FileSizeLimit(); }, [](TScout*, int value) { TScout::SetFileSizeLimit(value); }},
    {"ScoutRuler", [] { return int(TScout::ScoutRuler()); }, [](TScout*, int value) { TScout::SetScoutRuler(value != 0); }},
    {"UseIEScout", [] { return int(TScout::UseIE()); }, [](TScout*, int value) { TScout::SetUseIE(value != 0); }},
};

// Compares the text, not the pointers, since the names in the two tables are separate literals.
const TPreviewSetting* PreviewSetting(const char* name) {
  for (const TPreviewSetting& setting : kPreviewSettings)
    if (qstrcmp(setting.name, name) == 0) return &setting;
  return nullptr;
}

// Drops one leading "." and compares without case.
QString ExtensionKey(const QString& text) {
  // The key is for comparing, not for storing: ".HTM" and "htm" both give "htm", and a lone "."
  // gives an empty key.
  QString key = text.trimmed();
  if (key.startsWith(QLatin1Char('.'))) key.remove(0, 1);
  return key.toLower();
}

}  // namespace

std::span<const TPreferenceField> PreferenceFields() { return kFields; }

// The pointer leads into the static table, so it stays valid and the caller does not own it.
const TPreferenceField* FindPreferenceField(const QString& control) {
  for (const TPreferenceField& field : kFields)
    if (control == QLatin1String(field.control)) return &field;
  return nullptr;
}

// min must not exceed max, as std::clamp requires. With 1 to 300, "500" gives 300, "-4" gives 1
// and "12a" gives empty.
int ClampNumber(const QString& text, int min, int max, int empty) {
  bool ok = false;
  const QString typed = text.trimmed();
  const qlonglong number = typed.toLongLong(&ok);
  // Clamping happens in 64 bits before the narrowing to int, so 5000000000 becomes max instead of
  // wrapping.
  if (ok) return int(std::clamp<qlonglong>(number, min, max));
  // Digits too many for any number are a number far out of range.
  static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
  // toLongLong() also fails on overflow, and then the sign alone decides: twenty nines give max,
  // the same with a minus gives min.
  if (digits.match(typed).hasMatch()) return typed.startsWith(QLatin1Char('-')) ? min : max;
  return empty;
}

int BackgroundCellOf(const QString& text) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
  const QString colour = text.trimmed();
  // Six bare hex digits are required, so "#FF0000" yields cell 8 while "ff0000" yields 9.
  if (!hex.match(colour).hasMatch()) return 8;
  for (int cell = 0; cell < int(kCells.size()); ++cell)
    if (colour.compare(QLatin1String(kCells[cell]), Qt::CaseInsensitive) == 0) return cell;
  return 8;
}

QString BackgroundTextOf(int cell) {
  // A cell outside the grid is pulled to the nearest end: -1 gives "000000" and 16 gives "FFFFFF".
  return QLatin1String(kCells[std::clamp(cell, 0, int(kCells.size()) - 1)]);
}

// Fetches first and shapes afterwards, so options and preview settings follow the same rules.
// Exceptions are left to Read(), which catches them for each field.
QVariant TPreferencesPages::ReadField(const TPreferenceField& field) const {
  QVariant stored;
  if (field.readOption != kNoOption) {
    stored = options_.Get(TOption(field.readOption));
  } else if (const TPreviewSetting* setting = PreviewSetting(field.preview)) {
    stored = setting->get();
  } else {
    stored = field.previewDefault;
  }
  switch (field.kind) {
    // An inverted box swaps the results: a stored 1 shows unchecked, a stored 0 checked.
    case TPrefKind::Check: return stored.toInt() != 0 ? !field.inverted : field.inverted;
    case TPrefKind::Edit: return stored.toString();
    case TPrefKind::Spin:
    case TPrefKind::Track: return std::clamp(stored.toInt(), field.min, field.max);
    case TPrefKind::Combo:
    case TPrefKind::Radio: {
      // For "cmbLineNumbers", with offset 1 and range 0 to 3, a stored 3 gives item 2. A stored 0
      // gives -1, which is out of range and falls back to item 0. An index too high also goes to
      // the first item, not to the last as a number box would.
      const int index = stored.toInt() - field.offset;
      return index >= field.min && index <= field.max ? index : field.min;
    }
  }
  return {};
}

void TPreferencesPages::Read() {
  for (const TPreferenceField& field : kFields) {
    try {
      values_.insert(QLatin1String(field.control), ReadField(field));
    } catch (const std::exception&) {
      // The invalid value is a marker: WriteField() skips it, so a setting that could not be read
      // is not overwritten.
      values_.insert(QLatin1String(field.control), QVariant());
    }
  }
  // The viewer choice shows the built-in viewer unless the other one may be chosen.
  if (!ViewerChoiceEnabled()) values_.insert(QStringLiteral("cmbIE"), 0);
  try {
    BackgroundCell = BackgroundCellOf(options_.BackgroundColor());
  } catch (const std::exception&) {
    BackgroundCell = 8;
  }
  try {
    options_.GetExtensions(Extensions);
  } catch (const std::exception&) {
    Extensions.clear();
  }
}

// Undoes what ReadField() did, with the same inversion, range and offset; a change to one needs
// its counterpart in the other.
void TPreferencesPages::WriteField(const TPreferenceField& field) {
  QVariant value = values_.value(QLatin1String(field.control));
  if (!value.isValid()) return;
  switch (field.kind) {
    // With inverted set, a checked box stores false and an unchecked one true.
    case TPrefKind::Check: value = value.toBool() != field.inverted; break;
    case TPrefKind::Spin:
    // SetValue() accepts numbers of any size, so the range is enforced again here.
    case TPrefKind::Track: value = std::clamp(value.toInt(), field.min, field.max); break;
    case TPrefKind::Combo:
    // The clamp applies to the index and the offset is added after it: item 2 of "cmbLineNumbers"
    // is stored as 3.
    case TPrefKind::Radio: value = std::clamp(value.toInt(), field.min, field.max) + field.offset; break;
    case TPrefKind::Edit: value = value.toString(); break;
  }
  if (field.writeOption != kNoOption) {
    options_.Set(TOption(field.writeOption), value);
    return;
  }
  // ScoutSettings() may give null; the setters that use the object test for that themselves.
  if (const TPreviewSetting* setting = PreviewSetting(field.preview)) setting->set(ScoutSettings(), value.toInt());
}

void TPreferencesPages::Write() {
  for (const TPreferenceField& field : kFields) {
    try {
      WriteField(field);
    } catch (const std::exception&) {
      // A setting that cannot be written keeps its old value; the rest go on.
    }
  }
  // The colour and the extensions have separate try blocks, so a failure in one does not keep the
  // other from being written.
  try {
    options_.SetBackgroundColor(BackgroundTextOf(BackgroundCell));
  } catch (const std::exception&) {
  }
  try {
    options_.SetExtensions(Extensions);
  } catch (const std::exception&) {
  }
}

void TPreferencesPages::SetValue(const QString& control, const QVariant& value) {
  values_.insert(control, value);
  // Unchecking ends here, so both boxes of a pair may be off at once.
  if (!value.toBool()) return;
  // The partner is cleared in values_ directly: checking "chkHighLight" puts false under
  // "chkTagColour".
  for (const auto& [one, other] : kExclusive) {
    if (control == QLatin1String(one)) values_.insert(QLatin1String(other), false);
    if (control == QLatin1String(other)) values_.insert(QLatin1String(one), false);
  }
}

int TPreferencesPages::CommitNumber(const QString& control, const QString& text) {
  const TPreferenceField* field = FindPreferenceField(control);
  // An unknown control gives 0 and no value is kept for it.
  if (!field) return 0;
  // Empty or non-numeric text becomes min: for "txtUndoLevel", 1 to 300, "" gives 1 and "500"
  // gives 300. The number can differ from what was typed, which is why it is returned.
  const int number = ClampNumber(text, field->min, field->max, field->min);
  values_.insert(control, number);
  return number;
}

// While this is false, Read() sets "cmbIE" to 0 whatever is stored.
bool TPreferencesPages::ViewerChoiceEnabled() const { return GetWebBrowserControlVersion() > 0; }

bool TPreferencesPages::AddExtension(const QString& text) {
  // Just the keys are compared; the list keeps the typed spelling, trimmed, with its dot and case.
  // With "htm" listed, ".HTM" is refused.
  const QString key = ExtensionKey(text);
  if (key.isEmpty()) return false;
  for (const QString& listed : Extensions)
    if (ExtensionKey(listed) == key) return false;
  Extensions.append(text.trimmed());
  return true;
}

void TPreferencesPages::RemoveExtension(int index) {
  // An index outside the list, such as -1, is ignored.
  if (index >= 0 && index < Extensions.size()) Extensions.removeAt(index);
}

}  // namespace tabrix
