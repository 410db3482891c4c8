#pragma once
// The ten HTML form-field dialogs without their windows: what each reads
// from a selected field, the tag each builds, and the option grid of the
// selection list. The form wizard builds its elements with the same pieces.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace tabrix {

/// One OPTION of a selection list.
struct TListOptions {
  QString Value;  ///< the VALUE attribute; empty means none
  QString Text;   ///< the text shown for the option
  bool Selected = false;
  bool operator==(const TListOptions&) const = default;
};

enum class TFormFieldKind { Text, Password, Hidden, CheckBox, Radio, Submit, Reset, Image, TextArea, List };

/// Which boxes a dialog shows.
enum TFormFieldBox : unsigned {
  fbName = 1,
  fbSize = 2,
  fbMaxLength = 4,
  fbValue = 8,
  fbChecked = 16,
  fbSrc = 32,
  fbRows = 64,
  fbCols = 128,
  fbOptions = 256,
  fbMultiple = 512,
};

/// One row of the table of the ten dialogs.
struct TFormFieldInfo {
  TFormFieldKind kind;
  const char* className;   ///< "TfrmFText"
  const char* objectName;  ///< "frmFText"
  const char* caption;
  const char* tagName;     ///< the tag the dialog reads: "input", "textarea", "select"
  unsigned boxes;          ///< TFormFieldBox flags
  int helpContext;         ///< the Help button's topic
};

const std::array<TFormFieldInfo, 10>& FormFieldTable();
const TFormFieldInfo& FormFieldInfo(TFormFieldKind kind);

/// The values a form-field dialog shows, as typed (nothing is trimmed or
/// converted to numbers).
struct TFormFieldValues {
  QString Name, Size, MaxLength, Value, Src, Rows, Cols;
  bool Checked = false;   ///< CHECKED (check box, radio button)
  bool Multiple = false;  ///< MULTIPLE (list)
  QList<TListOptions> Options;
};

/// A value as it stands inside double quotes, and back. Only the double
/// quote is escaped, so everything else reads back as typed.
QString QuoteAttributeValue(const QString& value);
QString UnquoteAttributeValue(const QString& value);
/// A text area's text with every "</TEXTAREA" (any case) escaped as
/// "&lt;/TEXTAREA", so the element ends where the dialog ends it; and back.
QString EscapeTextAreaText(const QString& text);
QString UnescapeTextAreaText(const QString& text);

/// The options of a SELECT element's markup, in order: VALUE with its case
/// as written, the text up to the next tag, and SELECTED as an attribute of
/// the OPTION tag only.
QList<TListOptions> ReadListOptions(const QString& markup);

/// Reads the fields of the first tag of the dialog's kind in text (its
/// content up to its end tag for a text area); a text without one gives
/// empty values.
TFormFieldValues ReadFormField(TFormFieldKind kind, const QString& text);
/// The tag the dialog builds from its values.
QString BuildFormField(TFormFieldKind kind, const TFormFieldValues& values);

/// The option grid of the list dialog and the form wizard: rows of value,
/// text and the "Selected" mark.
class TOptionGrid {
 public:
  using TRow = std::array<QString, 3>;
  explicit TOptionGrid(int rows = 3) : rows_(static_cast<size_t>(rows)) {}

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const TRow& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
  QString Cell(int row, int column) const { return Row(row)[static_cast<size_t>(column)]; }
  /// What a cell holds after text was typed into it: the third column takes
  /// "Y" or "y" as "Selected", keeps "Selected", and empties on anything else.
  static QString TypedCell(int column, const QString& typed);
  /// Sets a cell by the typing rule; false when nothing changed.
  bool SetCell(int row, int column, const QString& typed);
  void AddRow();
  /// Takes the last row off unless only one is left; false when refused.
  bool RemoveRow();
  /// Empties every row and shows the options, growing when they need more.
  void Show(const QList<TListOptions>& options);
  /// The options of the rows whose value or text is not blank, as typed.
  QList<TListOptions> Options() const;

 private:
  std::vector<TRow> rows_;
};

/// One form-field dialog without its window.
class TFormFieldModel {
 public:
  explicit TFormFieldModel(TFormFieldKind kind) : Kind(kind) {}

  TFormFieldKind Kind;
  /// In: the selected field (or nothing); out after OK: the built tag.
  QString TagText;
  TFormFieldValues Values;

  /// The activation step: line breaks go (all but the text area's) and the
  /// values of a field of this kind are read.
  void FormActivate();
  /// Builds TagText from the values (OK).
  void Build();
};

}  // namespace tabrix
