#pragma once
// The form wizard without its window: the element records, the element list
// with its current element and the option grid shared by the list elements,
// and the compiled FORM element.

#include "tagdialogs/uFormFieldModels.h"

#include <QString>
#include <memory>
#include <vector>

namespace tabrix {

/// An element of the form; its fields are kept as typed.
class TCElement {
 public:
  virtual ~TCElement() = default;
  virtual TFormFieldKind Kind() const = 0;
};

/// The records of the ten element kinds, each with the fields its editor
/// page edits.
struct TCTextBox final : TCElement {
  QString Name, Value, Size, MaxLength;
  TFormFieldKind Kind() const override { return TFormFieldKind::Text; }
};
struct TCListBox final : TCElement {
  QString Name, Size;
  bool Multiple = false;
  QList<TListOptions> Options;
  TFormFieldKind Kind() const override { return TFormFieldKind::List; }
};
struct TCRadioButton final : TCElement {
  QString Name, Value;
  bool Checked = false;
  TFormFieldKind Kind() const override { return TFormFieldKind::Radio; }
};
struct TCCheckBox final : TCElement {
  QString Name, Value;
  bool Checked = false;
  TFormFieldKind Kind() const override { return TFormFieldKind::CheckBox; }
};
struct TCTextArea final : TCElement {
  QString Name, Value, Rows, Cols;
  TFormFieldKind Kind() const override { return TFormFieldKind::TextArea; }
};
struct TCResetButton final : TCElement {
  QString Value;
  TFormFieldKind Kind() const override { return TFormFieldKind::Reset; }
};
struct TCSubmitButton final : TCElement {
  QString Name, Value;
  TFormFieldKind Kind() const override { return TFormFieldKind::Submit; }
};
struct TCPassword final : TCElement {
  QString Name, Size, Value, MaxLength;
  TFormFieldKind Kind() const override { return TFormFieldKind::Password; }
};
struct TCHidden final : TCElement {
  QString Name, Value;
  TFormFieldKind Kind() const override { return TFormFieldKind::Hidden; }
};
struct TCImage final : TCElement {
  QString Name, Src;
  TFormFieldKind Kind() const override { return TFormFieldKind::Image; }
};

using TElementList = std::vector<std::unique_ptr<TCElement>>;

/// A new, empty record of the kind.
std::unique_ptr<TCElement> NewFormElement(TFormFieldKind kind);
/// The element's caption in the list ("TextBox", "Radio Button"...).
QString FormElementCaption(TFormFieldKind kind);
/// The fields of a record as the shared form-field values, and back.
TFormFieldValues ElementValues(const TCElement& element);
void SetElementValues(TCElement& element, const TFormFieldValues& values);

/// Where the form's data goes.
struct TFormDestination {
  bool email = true;  ///< the e-mail page was showing at Finish
  QString EmailAddress;
  QString Method = QStringLiteral("GET");
  QString Action, Enctype;
};

/// The FORM start tag.
QString CreateFormProperties(const TFormDestination& destination);
/// One element's text: CR LF, a tab and its tag.
QString CompileElement(const TCElement& element);
/// The whole FORM element.
QString CompileHTML(const TElementList& elements, const TFormDestination& destination);

/// The element list and its editors' state.
class TFormElementListModel {
 public:
  TFormElementListModel();

  const TElementList& Elements() const { return elements_; }
  int Count() const { return static_cast<int>(elements_.size()); }
  int Current() const { return current_; }
  TCElement* CurrentElement() const;
  QStringList Captions() const;

  /// Appends a new element and makes it current.
  void Add(TFormFieldKind kind);
  /// Makes the element at index current; an index past the end selects the
  /// last one. False (nothing changed) for an empty list.
  bool Select(int index);
  /// Moves the current element to index; it stays current. False when
  /// there is no current element or index is past the last element.
  bool MoveCurrentTo(int index);
  /// Deletes the current element; the last one becomes current (-1 when
  /// none is left).
  bool DeleteCurrent();

  /// The current element's values, as its editor page shows them; a list
  /// element's options are also shown on the grid.
  TFormFieldValues Load();
  /// Writes the values into the current element (nothing without one).
  void Edit(const TFormFieldValues& values);

  /// The option grid all list elements share; after each change the
  /// current list element's options are rebuilt from it.
  const TOptionGrid& Grid() const { return grid_; }
  void SetGridCell(int row, int column, const QString& typed);
  void AddGridRow();
  void RemoveGridRow();

 private:
  void RebuildOptions();

  TElementList elements_;
  int current_ = -1;
  TOptionGrid grid_;
};

}  // namespace tabrix
