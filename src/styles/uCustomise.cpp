/*
 * Edits the user's toolbars as records in the settings store and keeps a row of buttons in step
 * with them. FormShow first copies the records to a backup, then fills the list and palettes and
 * selects a toolbar, whose record RefreshToolbar reads into Row. The row operations change Row and
 * then call WriteToolbarToReg, so Cancel works from the backup and not from memory. Toolbars and
 * records are linked by caption through FindRecord, which searches from 1 to the stored count, so
 * AddToolbar and DeleteToolbar keep the numbers in sequence. Undo and Redo fill two entries of a
 * record but one place in Row.
 */
#include "styles/uCustomise.h"

#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "platform/RegStore.h"
#include "components/uHTMLSyntaxManager.h"
#include "panels/uMacroFile.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"
#include "shell/uToolbars.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QRegularExpression>
#include <algorithm>

namespace tabrix {

namespace {

struct TFunctionRow {
  const char* Caption;
  const char* Name;
  const char* Image;  ///< empty: "bmp" + name
};

// The order here is the palette's order. Name is what the records store, so changing one makes
// existing entries of that button vanish from the row, and the next write drops them from the
// record. The SEP row has to stay, because AddButtonFromEntry dereferences the button made from it
// without a check.
constexpr TFunctionRow kFunctions[] = {
    {"Separator", "SEP", "icoSep"},
    {"New File", "New", ""},
    {"Open File", "Open", ""},
    {"Open Remote File", "OpenRemote", ""},
    {"Open Website", "OpenWebsite", ""},
    {"Close WebSite", "CloseWebsite", ""},
    {"Tabrix Express", "TXXOpen", ""},
    {"Save File", "Save", ""},
    {"Save File As", "SaveAs", ""},
    {"Save All", "SaveAll", ""},
    {"Save Remote File", "SaveRemote", ""},
    {"Cut", "Cut", ""},
    {"Copy", "Copy", ""},
    {"Paste", "Paste", ""},
    {"Paste Left Aligned", "PasteLeft", ""},
    {"Paste into Table", "PasteTable", ""},
    {"Find", "Find", ""},
    {"Replace", "Replace", ""},
    {"Undo", "Undo", ""},
    {"Redo", "Redo", ""},
    {"Preview", "Preview", ""},
    {"Spell", "Spell", ""},
    {"Thesaurus", "Thes", ""},
    {"Print", "Print", ""},
    {"Preferences", "Preferences", ""},
    {"Image", "Image", ""},
    {"Link", "Link", ""},
    {"Target", "Target", ""},
    {"Comment", "Comment", ""},
    {"Line", "Line", ""},
    {"List", "List", ""},
    {"Definition List", "DefList", ""},
    {"Form", "Form", ""},
    {"Frame", "Frame", ""},
    {"Table", "Table", ""},
    {"Quick Table", "QTable", ""},
    {"Embeded Object ", "Embed", ""},
    {"Dynamic HTML", "DHTML", ""},
    {"Convert Tags to Lowercase", "TagsLower", ""},
    {"Convert Tags to Uppercase", "TagsUpper", ""},
    {"Tabrix Link", "TabrixLink", ""},
    {"Font", "Font", ""},
    {"Bold", "Bold", ""},
    {"Italic", "Italic", ""},
    {"Underline", "Underline", ""},
    {"Centre", "Centre", ""},
    {"Document Properties", "Background", ""},
    {"Document Information", "Information", ""},
    {"Paragraph", "Para", ""},
    {"Break", "Break", ""},
    {"Non-Breaking Space", "NOBR", ""},
    {"Heading", "Heading", ""},
    {"Create Style", "Create", ""},
    {"Insert Style ", "Insert", ""},
    {"Style Combobox", "Combo", "icoCombo"},
    {"Go to Bookmark", "Bookmark", "icoBookmark"},
    {"Go to Line Number", "LineNo", "icoLineNo"},
    {"Find Matching Character", "Matching", ""},
    {"Go to the Top of the Document", "Top", ""},
    {"Go to the Bottom of the Document", "Bottom", ""},
    {"Go to the Head of the Document", "Head", ""},
    {"Go To the Body of the Document", "Body", ""},
    {"Go to the Previous / Next Tag", "Tag", "icotag"},
    {"Go to the Previous / Next Error", "Error", "icoError"},
};

// Items the list's resource holds for programs this installation does not
// offer; showing the dialog takes them out again.
const QStringList kLaunchItems = {QStringLiteral("Launch Interactor"), QStringLiteral("Launch Linkbot"),
                                  QStringLiteral("Launch Paint Shop Pro")};

// A key below the product key as an absolute path.
QString ProductKey(const QString& relative) { return QLatin1Char('\\') + QString(rkProduct) + QLatin1Char('\\') + relative; }

// The number goes in without padding, so record 3 ends in the prefix followed by "3".
// RecordNumbers parses such names back, so its expression and the prefix have to agree.
QString RecordKey(const QString& base, int n) { return base + QLatin1Char('\\') + rkToolbarPrefix + QString::number(n); }

// The record keys below base, whatever their number: "Toolbar" + digits.
QList<int> RecordNumbers(const QString& base) {
  // Anchored at both ends, so "Toolbar12" gives 12 while "Toolbar12x" is passed over.
  static const QRegularExpression record(QStringLiteral("^Toolbar(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
  QList<int> numbers;
  TRegistry reg;
  // Opens without creating: a base key that does not exist gives an empty list, and the callers'
  // loops then do nothing.
  if (!reg.OpenKey(base, false)) return numbers;
  for (const QString& key : reg.GetKeyNames()) {
    const QRegularExpressionMatch match = record.match(key);
    if (match.hasMatch()) numbers << match.captured(1).toInt();
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// The live records and their backup sit below separate keys with the same layout, so the helpers
// here take either one as base.
const QString kToolbarsKey = ProductKey(rkConfigToolbars);
const QString kBackupKey = ProductKey(rkConfigBackToolbars);

const QString kNoWholeBackup = QStringLiteral(
    "The toolbars could not be backed up, so Cancel cannot undo the changes made here: the toolbars are kept as "
    "they are.");

// The numbers are collected before the first deletion, so removing keys does not disturb the
// enumeration. The count value under base stays; the callers write it anew with WriteRecordCount.
void DeleteRecords(const QString& base) {
  TRegistry reg;
  for (int n : RecordNumbers(base)) reg.DeleteKey(RecordKey(base, n));
}

// Reads the record count without raising on a value of the wrong type.
int RecordCount(const QString& base) {
  TRegistry reg;
  if (!reg.OpenKey(base, false)) return 0;
  // A negative stored count becomes 0, so loops from 1 to the count do not run and AddToolbar
  // starts at record 1.
  return std::max(0, ReadRegInteger(reg, rvTotalToolbars, 0));
}

// Creates base when it is absent. BackupRegistry relies on this: the backup key then exists even
// when there are no toolbars to copy, and Cancel takes its existence as the sign of a backup.
void WriteRecordCount(const QString& base, int count) {
  TRegistry reg;
  if (reg.OpenKey(base, true)) reg.WriteInteger(rvTotalToolbars, count);
}

// Trims first because the items in FunctionCaptions carry two leading spaces that kLaunchItems
// lacks.
bool IsLaunchItem(const QString& caption) { return kLaunchItems.contains(caption.trimmed()); }

// Gives the companion entry that follows Undo or Redo in a record. For other names the result is
// empty, which the callers take as no companion.
QString DownEntryOf(const QString& name) {
  if (name == QLatin1String("Undo")) return QStringLiteral("UndoDown");
  if (name == QLatin1String("Redo")) return QStringLiteral("RedoDown");
  return {};
}

}  // namespace

const QList<TCustomiseFunction>& CustomiseFunctions() {
  // Built on the first call and unchanged afterwards, which keeps the pointers handed out by
  // CustomiseFunctionByName valid.
  static const QList<TCustomiseFunction> functions = [] {
    QList<TCustomiseFunction> list;
    for (const TFunctionRow& row : kFunctions) {
      const QString name = QString::fromLatin1(row.Name);
      const QString image = *row.Image ? QString::fromLatin1(row.Image) : QStringLiteral("bmp") + name;
      list.append({QString::fromLatin1(row.Caption), name, image});
    }
    return list;
  }();
  return functions;
}

const TCustomiseFunction* CustomiseFunctionByName(const QString& name) {
  for (const TCustomiseFunction& function : CustomiseFunctions())
    if (function.Name == name) return &function;
  return nullptr;
}

const QStringList& CustomiseImageNames() {
  // Each piece but the last ends in a space, or the names on either side of the break would fuse
  // into one. The place in the list matters: bmpTabrixLink stands twice, and taking one out would
  // shift the names after it.
  static const QStringList names = QStringLiteral(
      "bmpNew bmpOpen bmpTXXOpen bmpSave bmpCut bmpCopy bmpPaste bmpFind bmpReplace bmpUndo bmpRedo bmpPreview "
      "bmpSpell bmpPrint bmpImage bmpLink bmpTarget bmpComment bmpLine bmpList bmpForm bmpFrame bmpTable bmpQTable "
      "bmpEmbed bmpDHTML bmpTabrixLink bmpFont bmpBold bmpItalic bmpUnderline bmpCentre bmpBackground bmpPara "
      "bmpBreak bmpNOBR bmpHeading bmpCreate bmpInsert icoCombo icoSep bmpTabrixLink bmpDefList bmpInformation "
      "bmpThes icoBookmark icoLineNo bmpTop bmpBottom bmpHead bmpBody icotag icoError bmpInteractor bmpLinkBot "
      "bmpPSP bmpOpenRemote bmpSaveRemote bmpOpenWebsite bmpCloseWebsite bmpMatching bmpSaveAs bmpSaveAll "
      "bmpPreferences bmpTagsLower bmpTagsUpper bmpPasteLeft bmpPasteTable")
                                    .split(QLatin1Char(' '));
  return names;
}

int ToolbarButtonWidth(TPaletteKind kind, const QString& name) {
  // The kind is tested first, so a tag or macro gets 40 whatever its name. ButtonLeft and
  // GetRightMost add these widths up to place the buttons.
  if (kind != TPaletteKind::Functions) return 40;
  if (name == QLatin1String("Undo") || name == QLatin1String("Redo")) return 33;
  if (name == QLatin1String("Combo")) return 150;
  if (name == kButtonSeparator) return 13;
  if (name == QLatin1String("Bookmark") || name == QLatin1String("LineNo")) return 83;
  if (name == QLatin1String("Tag") || name == QLatin1String("Error")) return 45;
  return 30;
}

std::optional<TToolbarButton> MakeToolbarButton(TPaletteKind kind, const QString& name) {
  TToolbarButton button;
  button.ButtonName = name;
  button.ButtonType = kButtonDefined;
  button.Width = ToolbarButtonWidth(kind, name);
  switch (kind) {
    case TPaletteKind::Tags:
      button.ButtonType = kButtonTags;
      button.Caption = TagButtonFace(name).Caption;
      // Names of four or more characters get a hint: "BODY" does, "TD" does not.
      if (name.size() >= 4) button.Hint = name;
      return button;
    case TPaletteKind::Macros: {
      button.ButtonType = kButtonMacro;
      button.Caption = MacroButtonFace(name).Caption;
      // The two braces do not count: "{abcd}" has 6 - 2 = 4 characters and gets a hint, "{abc}"
      // does not.
      if (name.size() - 2 >= 4) button.Hint = name;
      return button;
    }
    case TPaletteKind::Functions: {
      const TCustomiseFunction* function = CustomiseFunctionByName(name);
      if (!function) return std::nullopt;
      // Some captions in the table end in a space, as "Insert Style " does, hence the trimming.
      button.Hint = function->Caption.trimmed();
      button.Glyph = button.IsSeparator() ? function->Image : QStringLiteral("bmp") + name;
      return button;
    }
  }
  return std::nullopt;
}

QStringList MacroPaletteItems(const QStringList& fileLines) {
  QStringList items;
  for (QString line : fileLines) {
    if (!line.contains(QLatin1Char('{'))) continue;
    // Done before parsing, so that FromLine sees ordinary line breaks in place of the 0x1E
    // characters.
    line.replace(QChar(0x1E), QStringLiteral("\r\n"));
    items << QLatin1Char('{') + TMacro::FromLine(line).Name + QLatin1Char('}');
  }
  // The default sort is case-sensitive, so "{Zoom}" comes before "{alpha}".
  items.sort();
  return items;
}

QStringList TagPaletteItems(const THTMLSyntaxLookup* tags) {
  QStringList items;
  if (!tags) return items;
  for (int i = 0; i < tags->ElementCount(); ++i) items << tags->ElementName(i);
  items.sort();
  return items;
}

// ---------------------------------------------------------------------------

TCustomiseModel::TCustomiseModel() {
  // These hooks can be replaced after construction. The rest of the class reaches the user through
  // them, except for FormShow's message about settings that could not be written.
  AskYesNo = [](const QString& question) { return MessageDlg(question, mtConfirmation, mbYes | mbNo) == mrYes; };
  Warn = [](const QString& warning) { MessageDlg(warning, mtWarning, mbOK); };
  CopyRecord = [](const QString& from, const QString& to) {
    TRegistry reg;
    // False as the last argument leaves the source in place, which makes this a copy. Success is
    // judged by whether the target key exists, and that is meaningful because BackupRegistry has
    // deleted the old backup records beforehand.
    reg.MoveKey(from, to, false);
    return reg.KeyExists(to);
  };
  AskToolbarName = [] {
    return InputBox(nullptr, QStringLiteral("New Toolbar"), QStringLiteral("Please enter a Name for the new Toolbar :"),
                    QString());
  };
  for (const TCustomiseFunction& function : CustomiseFunctions()) FunctionCaptions << QStringLiteral("  ") + function.Caption;
  for (const QString& launch : kLaunchItems) FunctionCaptions << QStringLiteral("  ") + launch;
}

// The backup has to come before anything that lets the user change a record, and the toolbar list
// before Select, which takes the first caption from it.
void TCustomiseModel::FormShow(const QList<TListedToolbar>& mainToolbars, const QString& macroFile,
                               const THTMLSyntaxLookup* tags) {
  // Each step on its own: a failing one leaves its part empty.
  auto guarded = [](auto step) {
    try {
      step();
    } catch (...) {
    }
  };
  // Without its backup Cancel could not undo the changes, and a backup that
  // cannot be saved is lost with the program: the user is told.
  QString reason;
  backupWhole_ = false;
  try {
    // The result is stored before Flush runs, so a failing Flush is reported but leaves Cancel
    // usable, while an exception inside BackupRegistry leaves backupWhole_ false.
    backupWhole_ = BackupRegistry();
    TRegistry().Store().Flush(&reason);
  } catch (const std::exception& error) {
    reason = QString::fromLocal8Bit(error.what());
  } catch (...) {
  }
  if (!reason.isEmpty()) MessageDlg(QStringLiteral("The settings could not be written: ") + reason, mtError, mbOK);
  if (!backupWhole_) Warn(kNoWholeBackup);
  guarded([&] { LoadToolbarList(mainToolbars); });
  guarded([&] { LoadMacroList(macroFile); });
  guarded([&] { LoadTagList(tags); });
  guarded([&] { Select(Toolbars.isEmpty() ? -1 : 0); });
  // The constructor put the launch items in; the first showing removes them and later ones find
  // none.
  FunctionCaptions.erase(std::remove_if(FunctionCaptions.begin(), FunctionCaptions.end(), IsLaunchItem),
                         FunctionCaptions.end());
  Note = QStringLiteral("The Colors Toolbar is not customizable.");
}

bool TCustomiseModel::BackupRegistry() {
  // Old backup records go first, or a toolbar deleted since the previous backup would come back on
  // Cancel.
  DeleteRecords(kBackupKey);
  WriteRecordCount(kBackupKey, RecordCount(kToolbarsKey));
  // Every record key, also one beyond the count, so that Cancel can put the
  // records back exactly as they were.
  bool whole = true;
  // A failed copy does not end the loop. It marks the backup as incomplete, which makes Cancel
  // refuse to use it.
  for (int n : RecordNumbers(kToolbarsKey))
    if (!CopyRecord(RecordKey(kToolbarsKey, n), RecordKey(kBackupKey, n))) whole = false;
  return whole;
}

void TCustomiseModel::Cancel() {
  // A part of a backup put back would lose the records it lacks.
  if (!backupWhole_) {
    Warn(kNoWholeBackup);
    return;
  }
  // Without a backup there is nothing to go back to.
  if (!TRegistry().KeyExists(kBackupKey)) return;
  // Deleting the live records first also removes toolbars added since the dialog opened. From here
  // until the moves are done the backup holds the only copy of the records.
  DeleteRecords(kToolbarsKey);
  WriteRecordCount(kToolbarsKey, RecordCount(kBackupKey));
  TRegistry reg;
  for (int n : RecordNumbers(kBackupKey)) reg.MoveKey(RecordKey(kBackupKey, n), RecordKey(kToolbarsKey, n), true);
}

void TCustomiseModel::LoadToolbarList(const QList<TListedToolbar>& mainToolbars) {
  Toolbars = mainToolbars;
}

void TCustomiseModel::LoadMacroList(const QString& macroFile) {
  Macros.clear();
  TMacroTree tree;
  if (!tree.Load(macroFile)) return;
  Macros = MacroPaletteItems(tree.FileLines());
}

void TCustomiseModel::LoadTagList(const THTMLSyntaxLookup* tags) { Tags = TagPaletteItems(tags); }

// Returns the first record whose caption matches exactly, case included. Records count from 1,
// which leaves 0 free as the answer for none; callers have to test for it before they touch a
// record.
int TCustomiseModel::FindRecord(const QString& caption) {
  TTabrixOptions& options = TabrixOptions();
  const int total = RecordCount(kToolbarsKey);
  for (int n = 1; n <= total; ++n)
    if (options.GetToolbarCaption(n) == caption) return n;
  return 0;
}

void TCustomiseModel::Select(int index) {
  // An index outside the list becomes -1. DeleteToolbar relies on this when it removes the last
  // toolbar: the size 0 less 1 gives -1, and the row is emptied.
  Selected = index >= 0 && index < Toolbars.size() ? index : -1;
  RefreshToolbar();
}

void TCustomiseModel::RefreshToolbar() {
  Row.clear();
  // The row writes to the record of the title: a toolbar without one (or
  // none) must not leave the last toolbar's name there.
  Title = Selected < 0 ? QStringLiteral("Toolbar") : Toolbars.at(Selected).Caption;
  if (Selected < 0) return;
  const int record = FindRecord(Title);
  if (record == 0) return;
  TTabrixOptions& options = TabrixOptions();
  // Entries count from 0, unlike records. Row can end up shorter than this count: the entries
  // Undo, UndoDown and Cut give a count of 3 but two buttons.
  const int count = options.GetToolbarButtonCount(record);
  for (int m = 0; m < count; ++m) AddButtonFromEntry(record, m);
  Title = options.GetToolbarCaption(record);
}

// An entry keeps its own name and kind whatever the palettes hold; a name of
// no function (the Undo and Redo lists' entries among them) shows nothing.
void TCustomiseModel::AddButtonFromEntry(int record, int entry) {
  TTabrixOptions& options = TabrixOptions();
  const QString type = options.GetToolbarButtonType(record, entry);
  // The type is tested before the caption because WriteToolbarToReg deletes a separator's caption,
  // and the test for an empty caption below would otherwise drop it.
  if (type == kButtonSeparator) {
    Row.append(*MakeToolbarButton(TPaletteKind::Functions, kButtonSeparator));
    return;
  }
  const QString caption = options.GetToolbarButtonCaption(record, entry);
  if (caption.isEmpty() || caption == QLatin1String("KeyNotExist")) return;
  TPaletteKind kind = TPaletteKind::Functions;
  if (type == kButtonTags) kind = TPaletteKind::Tags;
  else if (type == kButtonMacro) kind = TPaletteKind::Macros;
  if (const std::optional<TToolbarButton> button = MakeToolbarButton(kind, caption)) Row.append(*button);
}

// The list item keeps the new state even when no record has its caption; only the write to the
// store falls away.
void TCustomiseModel::SetShown(int index, bool shown) {
  if (index < 0 || index >= Toolbars.size()) return;
  Toolbars[index].Shown = shown;
  const int record = FindRecord(Toolbars.at(index).Caption);
  if (record) TabrixOptions().SetToolbarVisible(record, shown ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TCustomiseModel::NewToolbar() {
  // Repeats until a name is accepted or the user gives up. Captions have to stay unique because
  // FindRecord links a toolbar to its record by caption alone; the comparison here ignores case,
  // so "Main" and "main" also clash.
  for (;;) {
    const std::optional<QString> answer = AskToolbarName();
    if (!answer) return false;
    const QString name = *answer;
    const bool taken = std::any_of(Toolbars.begin(), Toolbars.end(), [&](const TListedToolbar& bar) {
      return bar.Caption.toLower() == name.toLower();
    });
    if (taken) {
      if (AskYesNo(QStringLiteral("A Toolbar with the name ") + name + QStringLiteral(" already exists.") +
                   QStringLiteral(" Do you wish to choose another name?")))
        continue;
      return false;
    }
    if (name.contains(QLatin1Char(' '))) {
      Warn(QStringLiteral("The Toolbar name cannot contain spaces."));
      continue;
    }
    if (name.toLower() == QLatin1String("toolbarconstant")) {
      Warn(QStringLiteral("The is not a valid Toolbar name."));
      continue;
    }
    // Names with spaces were turned away above, so an empty answer ends here and counts as giving
    // up.
    if (name.trimmed().isEmpty()) return false;
    AddToolbar(name);
    return true;
  }
}

void TCustomiseModel::AddToolbar(const QString& name) {
  Toolbars.append({name, true});
  TTabrixOptions& options = TabrixOptions();
  // The new record takes the number after the last: with 3 records it becomes 4. Count and caption
  // have to be stored before the Select below, which finds the record by searching up to the count
  // for that caption.
  const int n = RecordCount(kToolbarsKey) + 1;
  // A key left over under the new number would lend its old entries.
  TRegistry().DeleteKey(RecordKey(kToolbarsKey, n));
  WriteRecordCount(kToolbarsKey, n);
  options.SetToolbarCaption(n, name);
  options.SetToolbarDockedTo(n, QStringLiteral("d97Top"));
  options.SetToolbarDockPos(n, QStringLiteral("0"));
  options.SetToolbarDockRow(n, QStringLiteral("0"));
  options.SetToolbarFloatBottom(n, QStringLiteral("222"));
  options.SetToolbarFloatLeft(n, QStringLiteral("381"));
  options.SetToolbarFloatRight(n, QStringLiteral("775"));
  options.SetToolbarFloatRightX(n, QStringLiteral("0"));
  options.SetToolbarFloatTop(n, QStringLiteral("197"));
  options.SetToolbarVisible(n, QStringLiteral("1"));
  options.SetToolbarButtonCount(n, 0);
  Select(int(Toolbars.size()) - 1);
  Title = name;
}

void TCustomiseModel::DeleteToolbar() {
  if (Selected < 0) return;
  // With no record of the caption only the list item goes.
  if (const int record = FindRecord(Toolbars.at(Selected).Caption)) {
    const int total = RecordCount(kToolbarsKey);
    TRegistry reg;
    reg.DeleteKey(RecordKey(kToolbarsKey, record));
    // Closes the gap so that FindRecord still reaches every record: with 4 records and number 2
    // deleted, 3 moves to 2, 4 moves to 3, and the count becomes 3. The target key is deleted
    // before each move so that old entries cannot mix with the ones moved in.
    for (int k = record + 1; k <= total; ++k) {
      reg.DeleteKey(RecordKey(kToolbarsKey, k - 1));
      reg.MoveKey(RecordKey(kToolbarsKey, k), RecordKey(kToolbarsKey, k - 1), true);
    }
    WriteRecordCount(kToolbarsKey, total - 1);
  }
  Toolbars.removeAt(Selected);
  Select(int(Toolbars.size()) - 1);
}

// ---------------------------------------------------------------------------
// The row

int TCustomiseModel::ButtonLeft(int index) const {
  // With widths 30 and 33, index 2 gives 2 + 32 + 35 = 69. An index past the end gives the place
  // after the last button.
  int left = 2;
  for (int i = 0; i < index && i < Row.size(); ++i) left += Row.at(i).Width + 2;
  return left;
}

// Leaves out the gap after the last button: for widths 30 and 33 the result is 34 + 33 = 67.
int TCustomiseModel::GetRightMost() const { return Row.isEmpty() ? 0 : ButtonLeft(int(Row.size()) - 1) + Row.last().Width; }

void TCustomiseModel::DropOnRow(TPaletteKind kind, const QString& name) {
  if (Selected < 0) return;  // no toolbar to put it on
  const bool separator = kind == TPaletteKind::Functions && name == kButtonSeparator;
  // Separators may occur repeatedly, so they skip the check. It has to run before the append: a
  // Yes can rebuild Row from the record, and a button appended but not yet written would be lost.
  if (!separator && !CheckForDuplicates(name)) return;
  const std::optional<TToolbarButton> button = MakeToolbarButton(kind, name);
  if (!button) return;
  Row.append(*button);
  WriteToolbarToReg();
}

bool TCustomiseModel::ButtonAccepts(int target, const QString& name) const {
  // A button refuses an item of its own name, so a separator cannot be dropped on a separator.
  return target >= 0 && target < Row.size() && Row.at(target).ButtonName != name;
}

bool TCustomiseModel::DropOnButton(TPaletteKind kind, const QString& name, int target) {
  if (!ButtonAccepts(target, name)) return false;
  const std::optional<TToolbarButton> button = MakeToolbarButton(kind, name);
  if (!button) return false;
  // The target by its place among the buttons of its name: the check may
  // show the row anew with fewer buttons before it.
  const TToolbarButton targetButton = Row.at(target);
  // Take the row Cut, Paste, SEP, SEP with Cut dropped on the last separator. The ordinal is 1;
  // once the check has removed the old Cut, the second SEP is found at 2 instead of 3, and Cut
  // goes in before it.
  int ordinal = 0;
  for (int i = 0; i < target; ++i)
    if (Row.at(i).ButtonName == targetButton.ButtonName && Row.at(i).ButtonType == targetButton.ButtonType) ++ordinal;
  const bool separator = kind == TPaletteKind::Functions && name == kButtonSeparator;
  if (!separator && !CheckForDuplicates(name) && !targetButton.IsSeparator()) return false;
  int at = -1;
  for (int i = 0, seen = 0; i < Row.size(); ++i) {
    if (Row.at(i).ButtonName != targetButton.ButtonName || Row.at(i).ButtonType != targetButton.ButtonType) continue;
    if (seen++ == ordinal) {
      at = i;
      break;
    }
  }
  if (at < 0) return false;
  Row.insert(at, *button);
  WriteToolbarToReg();
  return true;
}

void TCustomiseModel::DragToEnd(int index) {
  if (index < 0 || index >= Row.size()) return;
  Row.append(Row.takeAt(index));
  WriteToolbarToReg();
}

void TCustomiseModel::MoveButton(int index, int target) {
  if (index < 0 || index >= Row.size() || target < 0 || target >= Row.size() || index == target) return;
  // Left of the target it ends behind it, else it takes the target's place.
  const TToolbarButton moved = Row.takeAt(index);
  // The target index is used as it was before the removal. In A, B, C, D, moving 0 to 2 gives B,
  // C, A, D, and moving 3 to 1 gives A, D, B, C.
  Row.insert(target, moved);
  WriteToolbarToReg();
}

void TCustomiseModel::DeleteButton(int index) {
  if (index < 0 || index >= Row.size()) return;
  Row.removeAt(index);
  WriteToolbarToReg();
}

void TCustomiseModel::WriteToolbarToReg() {
  const int record = Selected < 0 ? 0 : FindRecord(Title);
  if (record == 0) return;
  TTabrixOptions& options = TabrixOptions();
  // Counts entries, not buttons, and runs ahead of the row after Undo or Redo: the row Undo, Cut
  // is stored as Undo at 0, UndoDown at 1 and Cut at 2, with a count of 3.
  int j = 0;
  for (const TToolbarButton& button : Row) {
    if (button.IsSeparator()) {
      options.SetToolbarButtonType(record, j, kButtonSeparator);
      // A separator has no name: one left from an earlier button there
      // would count as a duplicate of it.
      TRegistry reg;
      if (reg.OpenKey(ProductKey(TTabrixOptions::ButtonKey(record, j)), false))
        reg.DeleteValue(rvButtonCaption);
      ++j;
      continue;
    }
    options.SetToolbarButtonCaption(record, j, button.ButtonName);
    options.SetToolbarButtonType(record, j, button.ButtonType);
    ++j;
    const QString down = DownEntryOf(button.ButtonName);
    // The type is tested too, so that a tag named Undo gains no companion entry.
    if (down.isEmpty() || button.ButtonType != kButtonDefined) continue;
    options.SetToolbarButtonCaption(record, j, down);
    options.SetToolbarButtonType(record, j, kButtonDefined);
    ++j;
  }
  // Entries from a longer earlier row are not deleted; the count keeps the reading loops from
  // reaching them.
  options.SetToolbarButtonCount(record, j);
}

void TCustomiseModel::RemoveEntry(int record, int entry) {
  TTabrixOptions& options = TabrixOptions();
  const int count = options.GetToolbarButtonCount(record);
  // Undo and Redo take their lists' entries along.
  int removed = 1;
  const QString down = DownEntryOf(options.GetToolbarButtonCaption(record, entry));
  if (!down.isEmpty() && entry + 1 < count && options.GetToolbarButtonCaption(record, entry + 1) == down) removed = 2;
  TRegistry reg;
  // With 6 entries, Undo at 1 and UndoDown at 2, entries 3, 4 and 5 go to 1, 2 and 3 and the count
  // becomes 4. The order has to ascend, so that each entry is copied before its own place is
  // overwritten.
  for (int next = entry + removed; next < count; ++next) {
    const QString from = ProductKey(TTabrixOptions::ButtonKey(record, next));
    const QString to = ProductKey(TTabrixOptions::ButtonKey(record, next - removed));
    reg.DeleteKey(to);
    reg.MoveKey(from, to, false);
  }
  options.SetToolbarButtonCount(record, count - removed);
}

bool TCustomiseModel::CheckForDuplicates(const QString& name) {
  bool result = true;
  TTabrixOptions& options = TabrixOptions();
  const int total = RecordCount(kToolbarsKey);
  for (int n = 1; n <= total; ++n) {
    // The count is read again on each pass because RemoveEntry lowers it.
    for (int m = 0; m < options.GetToolbarButtonCount(n); ++m) {
      if (options.GetToolbarButtonType(n, m) == kButtonSeparator) continue;
      if (options.GetToolbarButtonCaption(n, m) != name) continue;
      const QString caption = options.GetToolbarCaption(n);
      if (AskYesNo(QStringLiteral("This button already exists on the ") + caption + QStringLiteral(" Toolbar. ") +
                   QStringLiteral("Do you wish to move it?"))) {
        RemoveEntry(n, m);
        --m;  // the next entry moved into this place
        // The row shown has to follow its record, or the caller's next WriteToolbarToReg would
        // write the removed button back.
        if (caption == Title) RefreshToolbar();
      } else {
        // A No does not stop the search; later matches are still asked about, and entries already
        // removed by a Yes stay removed.
        result = false;
      }
    }
  }
  return result;
}

bool TCustomiseModel::FindDuplicatesOnToolbar(const QString& name) const {
  // Looks in the stored record and not in Row, so companion entries such as UndoDown are found as
  // well.
  const int record = FindRecord(Title);
  if (record == 0) return false;
  TTabrixOptions& options = TabrixOptions();
  const int count = options.GetToolbarButtonCount(record);
  for (int m = 0; m < count; ++m)
    if (options.GetToolbarButtonCaption(record, m) == name) return true;
  return false;
}

}  // namespace tabrix
