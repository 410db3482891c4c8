/*
 * Turns INPUT, SELECT and TEXTAREA tags into control objects, shows them as Qt widgets and gathers
 * their values when a form is submitted. CreateFormControl builds an object from the tag's
 * attributes and hands it to a ThtmlForm, which owns it. SizeControl must run before CreateControl
 * for the widget to start at the right size, and MoveTo then puts it in place. The object's fields
 * hold the state: widget signals write into them, and SyncToWidget copies them back after a reset.
 * A button click or Enter leads to SubmitTheForm, which passes the collected lines to the
 * document's OnSubmit.
 */
#include "scout/uScoutForms.h"

#include "scout/uScoutModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tabrix::scout {

// With attributes set to nullptr, as CreateFormControl passes it when there is no current form,
// Method stays "Get" and Action stays empty. If an attribute is repeated, the last one wins.
ThtmlForm* ThtmlForm::Create(TSectionList& document, const TAttributeList* attributes) {
  ThtmlForm* form = document.FormList.Add(std::unique_ptr<ThtmlForm>(new ThtmlForm(document)));
  if (attributes) {
    for (const auto& attribute : *attributes) {
      // Four characters are enough for "POST"; the letter case stays as the page wrote it.
      if (attribute->Symbol == AttMethod) form->Method = attribute->Text.left(4);
      else if (attribute->Symbol == AttAction) form->Action = attribute->Text;
    }
  }
  return form;
}

void ThtmlForm::InsertControl(std::unique_ptr<TFormControlObj> control) {
  // Counted before the move, which leaves control empty. ControlKeyDown relies on this count to
  // tell whether an edit stands alone.
  if (!control->IsHidden()) ++VisibleCount;
  Controls.Add(std::move(control));
}

void ThtmlForm::ClearOtherRadios(TFormControlObj* radio) {
  // A radio without a name belongs to no group, so it clears nothing.
  if (!radio || radio->Name.isEmpty()) return;
  for (const auto& control : Controls) {
    auto* other = dynamic_cast<TRadioButtonFormControlObj*>(control.get());
    if (other && other != radio && !other->Name.isEmpty() &&
        other->Name.compare(radio->Name, Qt::CaseInsensitive) == 0) {
      other->Checked = false;
      // The sync makes the widget emit toggled but not clicked, so it doesn't lead back into
      // ClearOtherRadios.
      other->SyncToWidget();
    }
  }
}

void ThtmlForm::ResetControls() {
  for (const auto& control : Controls) {
    // The field is restored first, as the sync copies it to the widget. Controls without a widget
    // are reset too, because their sync does nothing.
    control->ResetValue();
    control->SyncToWidget();
  }
}

void ThtmlForm::SubmitTheForm(const QString& extraLine) {
  if (!Document->OnSubmit) return;
  Document->OnSubmit(Action, Method, SubmitLines(extraLine));
}

bool ThtmlForm::ControlKeyDown(TFormControlObj* sender, int key) {
  // The Qt key codes from Key_Home to Key_PageDown include the four arrows, which are taken out
  // again here. Returning false leaves the key to the widget as well.
  if (key >= Qt::Key_Home && key <= Qt::Key_PageDown && key != Qt::Key_Left && key != Qt::Key_Up &&
      key != Qt::Key_Right && key != Qt::Key_Down) {
    if (Document->View) Document->View->ControlKeyToView(key);
    return false;
  }
  // A count of 1 means the sender is the only control that isn't hidden. With an edit and a submit
  // button the count is 2, and Enter does nothing here.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dynamic_cast<TEditFormControlObj*>(sender) &&
      VisibleCount == 1) {
    SubmitTheForm(QString());
    return true;
  }
  return false;
}

QStringList ThtmlForm::SubmitLines(const QString& extraLine) const {
  QStringList lines;
  for (const auto& control : Controls) {
    QString line;
    // An empty line means "nothing to send at this index" and must not end the loop. With options
    // A, B and C and only C chosen, the first two calls give empty lines and the third gives C's.
    for (int index = 0; control->GetSubmitLine(index, line); ++index) {
      if (!line.isEmpty()) lines << line;
      line.clear();
    }
  }
  if (!extraLine.isEmpty()) lines << extraLine;
  return lines;
}

// Kinds that keep this default add nothing to SubmitLines. A button's line arrives through
// extraLine, and so only for the button that was clicked.
bool TFormControlObj::GetSubmitLine(int, QString&) const { return false; }

// --- widgets -------------------------------------------------------------------

namespace {

// Sizes from absurd page attributes stay within what a panel can hold.
constexpr int64_t kMaxControlSide = 32000;

// Callers multiply in int64_t before calling: 100000 columns of 30000 pixels would overflow 32
// bits, but here they come out as 32000. Zero and negative sizes become 1.
int32_t Side(int64_t value) { return static_cast<int32_t>(qBound(int64_t(1), value, kMaxControlSide)); }

// Hands the keys of edits and text areas to the form before the widget.
class TControlKeyFilter : public QObject {
 public:
  explicit TControlKeyFilter(TFormControlObj* control, QObject* parent) : QObject(parent), control_(control) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && control_->Form) {
      // Returning true stops the event, so the widget doesn't see the Enter that submitted the
      // form.
      if (control_->Form->ControlKeyDown(control_, static_cast<QKeyEvent*>(event)->key())) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Not owned. The filter is a child of the control's widget, and the control's destructor deletes
  // that widget, so the filter is gone before the control is.
  TFormControlObj* control_;
};

// The lines of a text area as the page reads them: none when it is empty,
// and no empty line after a final line end.
QStringList MemoLines(const QString& text) {
  if (text.isEmpty()) return {};
  QStringList lines = text.split(QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
  return lines;
}

struct TCharBox {
  int32_t Width;
  int32_t Height;
};

// The cell that control sizes are counted in: columns times the width of an A, rows times the text
// height.
TCharBox LetterA(TTextMeasurer& measurer, const TFontSpec& font) {
  return {measurer.TextWidth(font, u"A"), measurer.Metrics(font).TextHeight};
}

}  // namespace

TFontSpec ScreenControlFont() {
  TFontSpec font;
  font.Name = QStringLiteral("Tahoma");
  font.Size = 8;
  return font;
}

TFontSpec TFormControlObj::ControlFont() const {
  TFontSpec font;
  font.Name = Document ? Document->DefPreFontName : QStringLiteral("Courier New");
  font.Size = 10;
  return font;
}

// The QPointer is null if the panel has already destroyed the widget, and deleting null does
// nothing. Deleting the widget also ends its connections, whose lambdas hold this object's
// address.
TFormControlObj::~TFormControlObj() { delete Control.data(); }

void TFormControlObj::CreateControl(QWidget* panel) {
  if (Control || !panel) return;
  QWidget* widget = MakeWidget(panel);
  if (!widget) return;
  Control = widget;
  widget->setGeometry(0, -400, qMax(1, Width), qMax(1, Height));
  widget->hide();
  // Comes after Control is set, since the overrides reach the widget through it. The signals are
  // already connected by now, so a sync can write back into the object.
  SyncToWidget();
}

void TFormControlObj::MoveTo(int x, int y) {
  if (!Control) return;
  // The size is applied again, so a control resized after CreateControl takes its new size here.
  Control->setGeometry(x, y, qMax(1, Width), qMax(1, Height));
  Control->show();
}

void TEditFormControlObj::SizeControl(TTextMeasurer& measurer) {
  const TCharBox a = LetterA(measurer, ControlFont());
  // An EditSize of 20 with an A 7 pixels wide gives 20 * 7 + 5 = 145 pixels.
  Width = Side(int64_t(EditSize) * a.Width + 5);
  Height = 20;
}

QWidget* TEditFormControlObj::MakeWidget(QWidget* panel) {
  auto* edit = new QLineEdit(panel);
  edit->setFont(MakeQFont(ControlFont()));
  // Set before CreateControl fills in the text. A longer Value is cut by the line edit, and
  // textChanged then stores the cut text in Text.
  if (MaxLength > 0) edit->setMaxLength(MaxLength);
  if (IsPassword) edit->setEchoMode(QLineEdit::Password);
  edit->installEventFilter(new TControlKeyFilter(this, edit));
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString& text) { Text = text; });
  return edit;
}

void TEditFormControlObj::SyncToWidget() {
  // Setting the same text again would still move the cursor and clear the undo history.
  if (auto* edit = qobject_cast<QLineEdit*>(Control.data()); edit && edit->text() != Text) edit->setText(Text);
}

void TButtonFormControlObj::SizeControl(TTextMeasurer& measurer) {
  const TFontSpec font = ScreenControlFont();
  Height = Side(LetterA(measurer, font).Height + 8);
  Width = Side(int64_t(measurer.TextWidth(font, Value)) + 20);
}

void TButtonFormControlObj::Click() {
  if (!Form) return;
  if (IsReset) {
    Form->ResetControls();
    return;
  }
  // A nameless button passes an empty line, which SubmitLines leaves out. A button named go with
  // the value Search adds "go=Search".
  Form->SubmitTheForm(Name.isEmpty() ? QString() : Line(Value));
}

QWidget* TButtonFormControlObj::MakeWidget(QWidget* panel) {
  auto* button = new QPushButton(Value, panel);
  button->setFont(MakeQFont(ScreenControlFont()));
  // In a dialog, an auto-default button would be pressed by Enter, which ControlKeyDown is meant
  // to decide on.
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
  return button;
}

void TCheckBoxFormControlObj::SyncToWidget() {
  // The cast goes to QAbstractButton because the radio subclass inherits this override and its
  // widget is a QRadioButton.
  if (auto* box = qobject_cast<QAbstractButton*>(Control.data())) box->setChecked(Checked);
}

QWidget* TCheckBoxFormControlObj::MakeWidget(QWidget* panel) {
  auto* box = new QCheckBox(panel);
  QObject::connect(box, &QCheckBox::toggled, box, [this](bool checked) { Checked = checked; });
  return box;
}

QWidget* TRadioButtonFormControlObj::MakeWidget(QWidget* panel) {
  auto* radio = new QRadioButton(panel);
  // Exclusion goes by form and name, not by the shared parent.
  radio->setAutoExclusive(false);
  QObject::connect(radio, &QRadioButton::clicked, radio, [this, radio] {
    // Without auto-exclusion, clicking a checked radio unchecks it, and toggled has stored false
    // by the time clicked arrives. Both are set back here, so a click can't leave the radio off.
    radio->setChecked(true);
    Checked = true;
    if (Form) Form->ClearOtherRadios(this);
  });
  QObject::connect(radio, &QRadioButton::toggled, radio, [this](bool checked) { Checked = checked; });
  return radio;
}

int32_t TListBoxFormControlObj::RowsShown() const {
  // Without SIZE, 3 options give 3 rows, 20 give 8 and none gives 1. A SIZE of 0 also gives 1.
  if (VisibleRows != -1) return qMax(1, VisibleRows);
  return qMax(1, qMin(8, static_cast<int32_t>(Options.size())));
}

void TListBoxFormControlObj::SizeControl(TTextMeasurer& measurer) {
  const TCharBox a = LetterA(measurer, ControlFont());
  // The client area and a two-pixel frame on each side.
  Height = Side(int64_t(RowsShown()) * a.Height + 4);
  // A longest option of 10 characters and an A 7 pixels wide give 7 * 10 + 15 + 4 = 89 pixels.
  // LongestOption starts at 3, so an empty list still has some width.
  Width = Side(int64_t(a.Width) * LongestOption + 15 + 4);
}

QWidget* TListBoxFormControlObj::MakeWidget(QWidget* panel) {
  auto* list = new QListWidget(panel);
  list->setFont(MakeQFont(ControlFont()));
  list->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, list] {
    for (int i = 0; i < list->count() && i < static_cast<int>(ItemSelected.size()); ++i) {
      ItemSelected[static_cast<size_t>(i)] = list->item(i)->isSelected();
    }
    if (!MultiSelect) ItemIndex = list->currentRow();
  });
  QObject::connect(list, &QListWidget::currentRowChanged, list, [this](int row) {
    if (!MultiSelect) ItemIndex = row;
  });
  return list;
}

void TListBoxFormControlObj::SyncToWidget() {
  auto* list = qobject_cast<QListWidget*>(Control.data());
  if (!list) return;
  // Clearing and refilling can emit signals that would overwrite ItemSelected and ItemIndex while
  // they are still being read below.
  const QSignalBlocker blocker(list);
  list->clear();
  list->addItems(Items);
  for (int i = 0; i < list->count(); ++i) {
    // at() throws if ItemSelected is shorter than Items; ResetValue gives both the same length.
    const bool selected = MultiSelect ? ItemSelected.at(static_cast<size_t>(i)) : i == ItemIndex;
    list->item(i)->setSelected(selected);
  }
  // NoUpdate moves the current row without changing the selection made above. In a multi-select
  // list the current row need not be selected.
  if (ItemIndex >= 0 && ItemIndex < list->count()) list->setCurrentRow(ItemIndex, QItemSelectionModel::NoUpdate);
  list->scrollToTop();
}

void TComboFormControlObj::SizeControl(TTextMeasurer& measurer) {
  const TCharBox screen = LetterA(measurer, ScreenControlFont());
  Width = Side(int64_t(screen.Width) * LongestOption + 30);
  Height = Side(LetterA(measurer, ControlFont()).Height + 8);
}

QWidget* TComboFormControlObj::MakeWidget(QWidget* panel) {
  auto* combo = new QComboBox(panel);
  combo->setEditable(false);
  combo->setFont(MakeQFont(ControlFont()));
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int index) { ItemIndex = index; });
  return combo;
}

void TComboFormControlObj::SyncToWidget() {
  auto* combo = qobject_cast<QComboBox*>(Control.data());
  if (!combo) return;
  // Otherwise clear() would report index -1, and the connected lambda would store it in ItemIndex
  // before it is used below.
  const QSignalBlocker blocker(combo);
  combo->clear();
  combo->addItems(Items);
  combo->setCurrentIndex(ItemIndex);
}

void TTextAreaFormControlObj::SizeControl(TTextMeasurer& measurer) {
  const TCharBox a = LetterA(measurer, ControlFont());
  // The client area, a two-pixel frame and the scroll bar on each axis.
  Height = Side(int64_t(a.Height) * RowCount + 5 + 4 + 16);
  Width = Side(int64_t(a.Width) * ColCount + 5 + 4 + 16);
}

QWidget* TTextAreaFormControlObj::MakeWidget(QWidget* panel) {
  auto* memo = new QPlainTextEdit(panel);
  memo->setFont(MakeQFont(ControlFont()));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->installEventFilter(new TControlKeyFilter(this, memo));
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo,
                   [this, memo] { Lines = MemoLines(memo->toPlainText()); });
  return memo;
}

void TTextAreaFormControlObj::SyncToWidget() {
  auto* memo = qobject_cast<QPlainTextEdit*>(Control.data());
  if (!memo) return;
  // setPlainText emits textChanged, which rebuilds Lines through MemoLines and loses a final empty
  // line: "a" and "" join to "a\n" and come back as "a" alone. The copy restores the exact lines.
  const QStringList lines = Lines;
  memo->setPlainText(lines.join(QLatin1Char('\n')));
  Lines = lines;
  QTextCursor cursor = memo->textCursor();
  cursor.movePosition(QTextCursor::Start);
  memo->setTextCursor(cursor);
}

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
  // Items, ItemSelected and ItemIndex don't change here, so ResetValue has to run after the last
  // option is added.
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
  // When several options of a single-choice list are marked, the last one wins; when none is, the
  // first becomes current. In a multi-select list this sets only the current row and selects
  // nothing.
  if (ItemIndex < 0 && !Items.isEmpty()) ItemIndex = 0;
}

bool TListBoxFormControlObj::GetSubmitLine(int index, QString& line) const {
  if (index < 0 || index >= Items.size()) return false;
  const bool chosen = MultiSelect ? ItemSelected[static_cast<size_t>(index)] : index == ItemIndex;
  line.clear();
  if (chosen) {
    const QString& value = Options[static_cast<size_t>(index)].second.OptionValue;
    // An option with an empty value sends its visible text instead.
    line = Line(value.isEmpty() ? Items.at(index) : value);
  }
  return true;
}

bool TTextAreaFormControlObj::GetSubmitLine(int index, QString& line) const {
  if (index < 0 || index >= Lines.size()) return false;
  // Every line of the area is sent under the same name: "a" and "b" in an area named note give
  // "note=a" and "note=b".
  line = Line(Lines.at(index));
  return true;
}

namespace {

std::unique_ptr<TFormControlObj> MakeControl(TSymbol symbol, const TAttributeList& attributes) {
  if (symbol == TagSelect) {
    const TAttribute* size = FindAttribute(attributes, AttSize);
    const bool multiple = FindAttribute(attributes, AttMultiple) != nullptr;
    std::unique_ptr<TListBoxFormControlObj> list;
    // MULTIPLE alone is enough for a list box, while SIZE counts only from 2 up, so SIZE=1 without
    // MULTIPLE makes a drop-down list.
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
  // A missing type, "text", "password" and any unknown word end up here.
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
  // Images derive from buttons and radios from check boxes, so the base casts match them too and
  // further casts tell them apart. An image or radio without VALUE therefore keeps an empty one.
  if (auto* button = dynamic_cast<TButtonFormControlObj*>(control.get());
      button && !dynamic_cast<TImageFormControlObj*>(button)) {
    if (!button->IsReset && !FindAttribute(attributes, AttValue)) button->Value = QStringLiteral("Submit");
  } else if (auto* check = dynamic_cast<TCheckBoxFormControlObj*>(control.get())) {
    check->BaselineAligned = true;
    check->Width = 13;
    check->Height = dynamic_cast<TRadioButtonFormControlObj*>(check) ? 14 : 13;
    check->InitChecked = FindAttribute(attributes, AttChecked) != nullptr;
    if (!dynamic_cast<TRadioButtonFormControlObj*>(check) && !FindAttribute(attributes, AttValue)) {
      check->Value = QStringLiteral("On");
    }
  }
  // Has to follow the assignments to Value and InitChecked, which it copies into the current
  // state. Options or text lines added later need another call.
  control->ResetValue();
  ThtmlForm* form = document.Reading.CurrentForm;
  if (!form) {
    form = ThtmlForm::Create(document, nullptr);
    // Storing the new form as the current one lets later controls join it instead of each getting
    // its own.
    document.Reading.CurrentForm = form;
  }
  control->Form = form;
  // Taken before the move, which empties control.
  TFormControlObj* made = control.get();
  form->InsertControl(std::move(control));
  return made;
}

}  // namespace tabrix::scout
