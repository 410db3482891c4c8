/*
 * Keeps the form wizard's elements and turns them into the text of a FORM. Values pass between the
 * typed records and the shared form-field values through one routine that pairs their fields, so
 * editing and compiling use the same mapping. The list model owns the records, tracks one current
 * index and holds a single option grid. After Add, Select or a delete, Load has to run before the
 * grid is changed, because a grid change rewrites the current list element's options from whatever
 * the grid then holds.
 */
#include "tagdialogs/uFormWizModel.h"

#include "tagdialogs/uFormFieldMarkup.h"

namespace tabrix {

// A new kind needs a case here and a matching branch in VisitFields; without the branch its values
// would be neither stored nor compiled. Null comes back only for a value that matches no case.
std::unique_ptr<TCElement> NewFormElement(TFormFieldKind kind) {
  using K = TFormFieldKind;
  switch (kind) {
    case K::Text: return std::make_unique<TCTextBox>();
    case K::List: return std::make_unique<TCListBox>();
    case K::Radio: return std::make_unique<TCRadioButton>();
    case K::CheckBox: return std::make_unique<TCCheckBox>();
    case K::TextArea: return std::make_unique<TCTextArea>();
    case K::Reset: return std::make_unique<TCResetButton>();
    case K::Submit: return std::make_unique<TCSubmitButton>();
    case K::Password: return std::make_unique<TCPassword>();
    case K::Hidden: return std::make_unique<TCHidden>();
    case K::Image: return std::make_unique<TCImage>();
  }
  return nullptr;
}

QString FormElementCaption(TFormFieldKind kind) {
  using K = TFormFieldKind;
  switch (kind) {
    case K::Text: return QStringLiteral("TextBox");
    case K::List: return QStringLiteral("ListBox");
    case K::Radio: return QStringLiteral("Radio Button");
    case K::CheckBox: return QStringLiteral("CheckBox");
    case K::TextArea: return QStringLiteral("Text Area");
    case K::Reset: return QStringLiteral("Reset Button");
    case K::Submit: return QStringLiteral("Submit Button");
    case K::Password: return QStringLiteral("Password Box");
    case K::Hidden: return QStringLiteral("Hidden Box");
    case K::Image: return QStringLiteral("Image");
  }
  return {};
}

// Each record's fields map onto the shared values of the same name; a field
// the record lacks is neither read nor written.
namespace {

// The callable decides the direction: it gets the record's field first and the shared value
// second, both by reference, and assigns one to the other. The record classes are final, so at
// most one cast succeeds and the order of the tests does not matter.
template <typename F>
void VisitFields(TCElement& e, TFormFieldValues& v, F copy) {
  if (auto* r = dynamic_cast<TCTextBox*>(&e)) {
    copy(r->Name, v.Name), copy(r->Value, v.Value), copy(r->Size, v.Size), copy(r->MaxLength, v.MaxLength);
  } else if (auto* r = dynamic_cast<TCListBox*>(&e)) {
    copy(r->Name, v.Name), copy(r->Size, v.Size), copy(r->Multiple, v.Multiple), copy(r->Options, v.Options);
  } else if (auto* r = dynamic_cast<TCRadioButton*>(&e)) {
    copy(r->Name, v.Name), copy(r->Value, v.Value), copy(r->Checked, v.Checked);
  } else if (auto* r = dynamic_cast<TCCheckBox*>(&e)) {
    copy(r->Name, v.Name), copy(r->Value, v.Value), copy(r->Checked, v.Checked);
  } else if (auto* r = dynamic_cast<TCTextArea*>(&e)) {
    copy(r->Name, v.Name), copy(r->Value, v.Value), copy(r->Rows, v.Rows), copy(r->Cols, v.Cols);
  } else if (auto* r = dynamic_cast<TCResetButton*>(&e)) {
    copy(r->Value, v.Value);
  } else if (auto* r = dynamic_cast<TCSubmitButton*>(&e)) {
    copy(r->Name, v.Name), copy(r->Value, v.Value);
  } else if (auto* r = dynamic_cast<TCPassword*>(&e)) {
    copy(r->Name, v.Name), copy(r->Size, v.Size), copy(r->Value, v.Value), copy(r->MaxLength, v.MaxLength);
  } else if (auto* r = dynamic_cast<TCHidden*>(&e)) {
    copy(r->Name, v.Name), copy(r->Value, v.Value);
  } else if (auto* r = dynamic_cast<TCImage*>(&e)) {
    copy(r->Name, v.Name), copy(r->Src, v.Src);
  }
}

}  // namespace

TFormFieldValues ElementValues(const TCElement& element) {
  TFormFieldValues values;
  // The cast only satisfies VisitFields, which takes a mutable record for both directions. This
  // lambda assigns to the shared value alone, so the element stays unchanged; a lambda that wrote
  // to the field would break the const promise.
  VisitFields(const_cast<TCElement&>(element), values, [](auto& field, auto& value) { value = field; });
  return values;
}

void SetElementValues(TCElement& element, const TFormFieldValues& values) {
  // VisitFields needs a mutable values object, so it works on a copy and the caller's values stay
  // as they are.
  TFormFieldValues copy = values;
  VisitFields(element, copy, [](auto& field, auto& value) { field = value; });
}

QString CreateFormProperties(const TFormDestination& d) {
  // The e-mail form always posts; Method, Action and Enctype are ignored on this path.
  if (d.email) {
    // An address that already names its scheme, in any case, keeps it as
    // typed.
    const bool hasScheme = d.EmailAddress.contains(QLatin1String("MAILTO:"), Qt::CaseInsensitive);
    return QLatin1String("<FORM  METHOD=\"POST\" ACTION=\"") + (hasScheme ? QString() : QStringLiteral("MAILTO:")) +
           QuoteAttributeValue(d.EmailAddress) + QLatin1String("\">");
  }
  // The trailing space here and the leading one in add put two spaces before the first attribute,
  // the same spacing as in the e-mail tag. Empty attributes are left out entirely.
  QString tag = QStringLiteral("<FORM ");
  auto add = [&](const char* name, const QString& value) {
    if (!value.isEmpty())
      tag += QLatin1Char(' ') + QLatin1String(name) + QLatin1String("=\"") + QuoteAttributeValue(value) + QLatin1Char('"');
  };
  add("ACTION", d.Action);
  add("METHOD", d.Method);
  add("ENCTYPE", d.Enctype);
  return tag + QLatin1Char('>');
}

QString CompileElement(const TCElement& element) {
  return QLatin1String("\r\n\t") + BuildFormFieldTag(element.Kind(), ElementValues(element), TFormFieldStyle{true});
}

QString CompileHTML(const TElementList& elements, const TFormDestination& destination) {
  QString text;
  for (const auto& element : elements) text += CompileElement(*element);
  // Each compiled element begins with its own line break, so none is added between them. With no
  // elements the start tag is followed directly by the line break and the end tag.
  return CreateFormProperties(destination) + text + QLatin1String("\r\n</FORM>");
}

TFormElementListModel::TFormElementListModel() : grid_(2) {}

TCElement* TFormElementListModel::CurrentElement() const {
  // The range check also covers -1 and the empty list. The list keeps ownership, so the pointer
  // must not be used after the element is deleted.
  return current_ >= 0 && current_ < Count() ? elements_[static_cast<size_t>(current_)].get() : nullptr;
}

QStringList TFormElementListModel::Captions() const {
  QStringList captions;
  for (const auto& element : elements_) captions << FormElementCaption(element->Kind());
  return captions;
}

void TFormElementListModel::Add(TFormFieldKind kind) {
  elements_.push_back(NewFormElement(kind));
  current_ = Count() - 1;
}

bool TFormElementListModel::Select(int index) {
  if (elements_.empty() || index < 0) return false;
  // An index past the end is clamped: with 3 elements, 7 selects index 2.
  current_ = std::min(index, Count() - 1);
  return true;
}

bool TFormElementListModel::MoveCurrentTo(int index) {
  if (!CurrentElement() || index < 0 || index >= Count()) return false;
  // The record is taken out first, so index means its final place. Moving index 0 of A, B, C, D to
  // 2 leaves B, C, D after the erase and gives B, C, A, D. Moving to the last place inserts at the
  // end of the shortened list, which is still valid.
  auto moved = std::move(elements_[static_cast<size_t>(current_)]);
  elements_.erase(elements_.begin() + current_);
  elements_.insert(elements_.begin() + index, std::move(moved));
  current_ = index;
  return true;
}

bool TFormElementListModel::DeleteCurrent() {
  if (!CurrentElement()) return false;
  elements_.erase(elements_.begin() + current_);
  // Count is read after the erase, so the last element becomes current wherever the deleted one
  // stood: deleting index 1 of 5 makes index 3 current.
  current_ = Count() - 1;
  return true;
}

TFormFieldValues TFormElementListModel::Load() {
  TCElement* element = CurrentElement();
  if (!element) return {};
  TFormFieldValues values = ElementValues(*element);
  // For other kinds the grid keeps its earlier rows; they reach no record, since RebuildOptions
  // writes only to a list element.
  if (element->Kind() == TFormFieldKind::List) grid_.Show(values.Options);
  return values;
}

void TFormElementListModel::Edit(const TFormFieldValues& values) {
  TCElement* element = CurrentElement();
  if (!element) return;
  // The options belong to the grid, which writes them itself.
  TFormFieldValues edited = values;
  // Options the caller passes in are replaced by the stored ones, so a page's older copy cannot
  // undo what the grid wrote.
  edited.Options = ElementValues(*element).Options;
  SetElementValues(*element, edited);
}

void TFormElementListModel::RebuildOptions() {
  // Casting a null current element gives null, so this does nothing without one. The whole option
  // list is replaced, and blank grid rows are left out of it.
  if (auto* list = dynamic_cast<TCListBox*>(CurrentElement())) list->Options = grid_.Options();
}

void TFormElementListModel::SetGridCell(int row, int column, const QString& typed) {
  grid_.SetCell(row, column, typed);
  RebuildOptions();
}

void TFormElementListModel::AddGridRow() {
  grid_.AddRow();
  RebuildOptions();
}

void TFormElementListModel::RemoveGridRow() {
  if (grid_.RemoveRow()) RebuildOptions();
}

}  // namespace tabrix
