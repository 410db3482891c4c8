#include "scout/uScoutForms.h"

#include "scout/uScoutModel.h"

namespace tabrix::scout {

ThtmlForm* ThtmlForm::Create(TSectionList& document, const TAttributeList* attributes) {
  ThtmlForm* form = document.FormList.Add(std::unique_ptr<ThtmlForm>(new ThtmlForm(document)));
  if (attributes) {
    for (const auto& attribute : *attributes) {
      if (attribute->Symbol == AttMethod) form->Method = attribute->Text.left(4);
      else if (attribute->Symbol == AttAction) form->Action = attribute->Text;
    }
  }
  return form;
}

void ThtmlForm::InsertControl(std::unique_ptr<TFormControlObj> control) {
  if (!control->IsHidden()) ++VisibleCount;
  Controls.Add(std::move(control));
}

void ThtmlForm::ClearOtherRadios(TFormControlObj* radio) {
  if (!radio || radio->Name.isEmpty()) return;
  for (const auto& control : Controls) {
    auto* other = dynamic_cast<TRadioButtonFormControlObj*>(control.get());
    if (other && other != radio && !other->Name.isEmpty() &&
        other->Name.compare(radio->Name, Qt::CaseInsensitive) == 0) {
      other->Checked = false;
    }
  }
}

void ThtmlForm::ResetControls() {
  for (const auto& control : Controls) control->ResetValue();
}

QStringList ThtmlForm::SubmitLines(const QString& extraLine) const {
  QStringList lines;
  for (const auto& control : Controls) {
    QString line;
    for (int index = 0; control->GetSubmitLine(index, line); ++index) {
      if (!line.isEmpty()) lines << line;
      line.clear();
    }
  }
  if (!extraLine.isEmpty()) lines << extraLine;
  return lines;
}

bool TFormControlObj::GetSubmitLine(int, QString&) const { return false; }

bool THiddenFormControlObj::GetSubmitLine(int index, QString& line) const {
  if (index != 0) return false;
  line = Line(Value);
  return true;
}

bool TEditFormControlObj::GetSubmitLine(int index, QString& line) const {
  if (index != 0) return false;
  line = Line(Text);
  return true;
}

bool TCheckBoxFormControlObj::GetSubmitLine(int index, QString& line) const {
  if (index != 0) return false;
  line = Checked ? Line(Value) : QString();
  return true;
}

void TListBoxFormControlObj::AddOption(const QString& text, const QString& value, bool selected) {
  Options.push_back({text, TOptionObj{value, selected}});
  LongestOption = qMax(LongestOption, static_cast<int32_t>(text.size()));
}

void TListBoxFormControlObj::ResetValue() {
  Items.clear();
  ItemSelected.assign(Options.size(), false);
  ItemIndex = -1;
  for (size_t i = 0; i < Options.size(); ++i) {
    Items << Options[i].first;
    if (!Options[i].second.IsSelected) continue;
    if (MultiSelect) ItemSelected[i] = true;
    else ItemIndex = static_cast<int>(i);
  }
  if (ItemIndex < 0 && !Items.isEmpty()) ItemIndex = 0;
}

bool TListBoxFormControlObj::GetSubmitLine(int index, QString& line) const {
  if (index < 0 || index >= Items.size()) return false;
  const bool chosen = MultiSelect ? ItemSelected[static_cast<size_t>(index)] : index == ItemIndex;
  line.clear();
  if (chosen) {
    const QString& value = Options[static_cast<size_t>(index)].second.OptionValue;
    line = Line(value.isEmpty() ? Items.at(index) : value);
  }
  return true;
}

bool TTextAreaFormControlObj::GetSubmitLine(int index, QString& line) const {
  if (index < 0 || index >= Lines.size()) return false;
  line = Line(Lines.at(index));
  return true;
}

namespace {

std::unique_ptr<TFormControlObj> MakeControl(TSymbol symbol, const TAttributeList& attributes) {
  if (symbol == TagSelect) {
    const TAttribute* size = FindAttribute(attributes, AttSize);
    const bool multiple = FindAttribute(attributes, AttMultiple) != nullptr;
    std::unique_ptr<TListBoxFormControlObj> list;
    if (multiple || (size && size->Number > 1)) list = std::make_unique<TListBoxFormControlObj>();
    else list = std::make_unique<TComboFormControlObj>();
    list->MultiSelect = multiple && dynamic_cast<TComboFormControlObj*>(list.get()) == nullptr;
    if (size) list->VisibleRows = size->Number;
    return list;
  }
  if (symbol == TagTextArea) {
    auto area = std::make_unique<TTextAreaFormControlObj>();
    if (const TAttribute* rows = FindAttribute(attributes, AttRows)) area->RowCount = rows->Number;
    if (const TAttribute* cols = FindAttribute(attributes, AttCols)) area->ColCount = cols->Number;
    return area;
  }
  const TAttribute* typeAttribute = FindAttribute(attributes, AttType);
  const QString type = typeAttribute ? typeAttribute->Text.toLower().left(20) : QString();
  if (type == QLatin1String("submit") || type == QLatin1String("reset")) {
    auto button = std::make_unique<TButtonFormControlObj>();
    button->IsReset = type != QLatin1String("submit");
    return button;
  }
  if (type == QLatin1String("radio")) return std::make_unique<TRadioButtonFormControlObj>();
  if (type == QLatin1String("checkbox")) return std::make_unique<TCheckBoxFormControlObj>();
  if (type == QLatin1String("hidden")) return std::make_unique<THiddenFormControlObj>();
  if (type == QLatin1String("image")) return std::make_unique<TImageFormControlObj>();
  auto edit = std::make_unique<TEditFormControlObj>();
  edit->IsPassword = type == QLatin1String("password");
  if (const TAttribute* size = FindAttribute(attributes, AttSize)) edit->EditSize = size->Number;
  if (const TAttribute* maxLength = FindAttribute(attributes, AttMaxLength)) edit->MaxLength = maxLength->Number;
  return edit;
}

}  // namespace

TFormControlObj* CreateFormControl(TSymbol symbol, TSectionList& document, const TAttributeList& attributes,
                                   int32_t pos) {
  std::unique_ptr<TFormControlObj> control = MakeControl(symbol, attributes);
  control->Pos = pos;
  control->Document = &document;
  if (const TAttribute* value = FindAttribute(attributes, AttValue)) control->Value = value->Text;
  if (const TAttribute* name = FindAttribute(attributes, AttName)) control->Name = name->Text;
  if (auto* button = dynamic_cast<TButtonFormControlObj*>(control.get())) {
    if (!button->IsReset && !FindAttribute(attributes, AttValue)) button->Value = QStringLiteral("Submit");
  } else if (auto* check = dynamic_cast<TCheckBoxFormControlObj*>(control.get())) {
    check->BaselineAligned = true;
    check->InitChecked = FindAttribute(attributes, AttChecked) != nullptr;
    if (!dynamic_cast<TRadioButtonFormControlObj*>(check) && !FindAttribute(attributes, AttValue)) {
      check->Value = QStringLiteral("On");
    }
  }
  control->ResetValue();
  ThtmlForm* form = document.Reading.CurrentForm;
  if (!form) {
    form = ThtmlForm::Create(document, nullptr);
    document.Reading.CurrentForm = form;
  }
  control->Form = form;
  TFormControlObj* made = control.get();
  form->InsertControl(std::move(control));
  return made;
}

}  // namespace tabrix::scout
