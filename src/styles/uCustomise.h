#pragma once
// The logic of "Customize Toolbars", without widgets: the toolbar records
// below "Config\Toolbars", their backup below "Config\BackToolbars", the
// three palettes (built-in functions, tags, macros) and the row of buttons
// of the toolbar shown. Every change goes to the records at once; Cancel
// puts back the records of the moment the dialog opened.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tabrix {

class THTMLSyntaxLookup;

/// One built-in function of the palette: its list caption, the name kept in
/// the records (the glyph is "bmp" + name) and the picture of its list item.
struct TCustomiseFunction {
  QString Caption;
  QString Name;
  QString Image;
};

/// The 64 functions in palette order.
const QList<TCustomiseFunction>& CustomiseFunctions();
/// The function of a stored name (names compare exactly); null for none.
const TCustomiseFunction* CustomiseFunctionByName(const QString& name);
/// The pictures of the palette's image list, in the order they are loaded.
const QStringList& CustomiseImageNames();

/// The kinds of entry a record holds.
inline const QString kButtonDefined = QStringLiteral("Defined");
inline const QString kButtonTags = QStringLiteral("TAGS");
inline const QString kButtonMacro = QStringLiteral("Macro");
inline const QString kButtonSeparator = QStringLiteral("SEP");

enum class TPaletteKind { Functions, Tags, Macros };

/// One button of the row: what its entry stores and how it looks.
struct TToolbarButton {
  QString ButtonName;  ///< the entry's Caption, or "SEP"
  QString ButtonType;  ///< "Defined", "TAGS" or "Macro"
  QString Caption;     ///< the text of a tag or macro button
  QString Hint;
  QString Glyph;       ///< the picture of a function button
  int Width = 30;

  bool IsSeparator() const { return ButtonName == kButtonSeparator; }
};

/// A button made from a palette item: a function by name ("SEP" a
/// separator), a tag name, or a macro caption "{name}". None for a function
/// name that names no function.
std::optional<TToolbarButton> MakeToolbarButton(TPaletteKind kind, const QString& name);
/// The width of a button by its name or kind.
int ToolbarButtonWidth(TPaletteKind kind, const QString& name);

/// The macro palette's captions from the lines of a macro file: "{" + name
/// + "}" for each line holding "{", sorted.
QStringList MacroPaletteItems(const QStringList& fileLines);
/// The tag palette: every child name of the lookup, sorted; none without one.
QStringList TagPaletteItems(const THTMLSyntaxLookup* tags);

/// A toolbar of the main window as the list shows it.
struct TListedToolbar {
  QString Caption;
  bool Shown = false;
};

class TCustomiseModel {
 public:
  /// The questions and messages the logic asks; by default message boxes and
  /// the input box.
  std::function<bool(const QString& question)> AskYesNo;
  std::function<void(const QString& warning)> Warn;
  std::function<std::optional<QString>()> AskToolbarName;
  /// Copies one record key whole to the backup's place; false when it could
  /// not. By default in the settings store.
  std::function<bool(const QString& from, const QString& to)> CopyRecord;

  TCustomiseModel();

  // -- Palettes
  QStringList Tags;
  QStringList Macros;
  /// The functions' captions as the list shows them ("Launch ..." items
  /// leave it when the dialog is shown).
  QStringList FunctionCaptions;

  // -- The toolbar list
  QList<TListedToolbar> Toolbars;
  int Selected = -1;
  /// The caption of the toolbar the row shows ("Toolbar" before any).
  QString Title = QStringLiteral("Toolbar");
  QList<TToolbarButton> Row;
  QString Note;

  /// Showing the dialog: the backup, the toolbar list (every toolbar but the
  /// constant, colour and partner ones), the palettes, the first toolbar.
  void FormShow(const QList<TListedToolbar>& mainToolbars, const QString& macroFile, const THTMLSyntaxLookup* tags);

  /// Copies every record to the backup, replacing the backup's records;
  /// false when a record did not arrive there.
  bool BackupRegistry();
  void LoadToolbarList(const QList<TListedToolbar>& mainToolbars);
  void LoadMacroList(const QString& macroFile);
  void LoadTagList(const THTMLSyntaxLookup* tags);

  /// Selects a listed toolbar and shows it.
  void Select(int index);
  /// Rebuilds the row from the selected toolbar's record.
  void RefreshToolbar();
  /// The box of a listed toolbar: its record's Visible.
  void SetShown(int index, bool shown);
  bool DeleteEnabled() const { return !Toolbars.isEmpty(); }

  /// "&New": asks for a name and adds the toolbar; false when nothing was added.
  bool NewToolbar();
  /// "&Delete": the selected toolbar and its record.
  void DeleteToolbar();

  // -- The row; buttons are counted from 0, left to right
  /// The left of the button at index (the row starts at 2, gap 2).
  int ButtonLeft(int index) const;
  /// The right end where the next button goes.
  int GetRightMost() const;
  /// A palette item dropped on the empty part of the row.
  void DropOnRow(TPaletteKind kind, const QString& name);
  /// A palette item dropped on a row button; false when refused.
  bool DropOnButton(TPaletteKind kind, const QString& name, int target);
  /// Whether a row button takes a palette item of that name.
  bool ButtonAccepts(int target, const QString& name) const;
  /// A row button dropped on the empty part: it goes to the end.
  void DragToEnd(int index);
  /// A row button dropped on another.
  void MoveButton(int index, int target);
  /// "&Remove Button".
  void DeleteButton(int index);

  /// Writes the row to the record of the title's caption.
  void WriteToolbarToReg();
  /// Asks about every entry of that name in any record; Yes removes it there.
  bool CheckForDuplicates(const QString& name);
  bool FindDuplicatesOnToolbar(const QString& name) const;

  /// Cancel: the records become those of the backup, each key whole. A
  /// backup that was not made whole when the form opened is never put back:
  /// the records stay as they are, and the user is told.
  void Cancel();

  /// The record whose Caption equals the text, from 1; 0 for none.
  static int FindRecord(const QString& caption);

 private:
  void AddButtonFromEntry(int record, int entry);
  void RemoveEntry(int record, int entry);
  void AddToolbar(const QString& name);

  // Whether the backup made when the form opened holds every record.
  bool backupWhole_ = false;
};

}  // namespace tabrix
