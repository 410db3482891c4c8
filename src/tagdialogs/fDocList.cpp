/*
 * Edits a list through radio groups, a start number, a heading and a memo with one item per line.
 * FormShow has the model load its list and copies the fields into the controls; done copies them
 * back on OK and has the model build the result. In between, radgrpTypeClick keeps the style
 * groups and the start number in step with the chosen type. Radio buttons are addressed by
 * position, so the caption lists must keep the order of the model's type, bullet and numbering
 * values.
 */
#include "tagdialogs/fDocList.h"

#include "common/uUIChores.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tabrix {

namespace {

QGroupBox* MakeRadioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  auto* layout = new QVBoxLayout(group);
  for (const QString& item : items) layout->addWidget(new QRadioButton(item, group));
  // Checks the first button, so a new group starts with a choice made.
  CheckIndex(group, 0);
  return group;
}

// Takes direct children only, in the order they were created, so a button's position equals its
// caption's index.
QList<QRadioButton*> Buttons(QGroupBox* group) { return group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly); }

}  // namespace

int CheckedIndex(QGroupBox* group) {
  const QList<QRadioButton*> buttons = Buttons(group);
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) return i;
  return -1;
}

void CheckIndex(QGroupBox* group, int index) {
  const QList<QRadioButton*> buttons = Buttons(group);
  // An index outside the group is ignored and the present choice stays: with three buttons, -1 and
  // 3 both change nothing.
  if (index >= 0 && index < buttons.size()) buttons[index]->setChecked(true);
}

TfrmDocList::TfrmDocList(QWidget* parent) : TTagDialog(QStringLiteral("frmDocList"), QStringLiteral("Insert List"), 182, parent) {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left);
  radgrpType = MakeRadioGroup(this, QStringLiteral("radgrpType"), QStringLiteral("List &Type"), TDocListModel::TypeCaptions());
  left->addWidget(radgrpType);
  // The two style groups share one place; the one in use is in front.
  auto* styles = styles_ = new QStackedLayout;
  radgrpBull = MakeRadioGroup(this, QStringLiteral("radgrpBull"), QStringLiteral("&Bullet Style"), TDocListModel::BulletCaptions());
  radgrpNum = MakeRadioGroup(this, QStringLiteral("radgrpNum"), QStringLiteral("&Numbering Style"), TDocListModel::NumberingCaptions());
  styles->addWidget(radgrpBull);
  styles->addWidget(radgrpNum);
  left->addLayout(styles);
  auto* form = new QFormLayout;
  lblNum = new QLabel(QStringLiteral("B&egin Numbering List at:"), this);
  spinNum = new QSpinBox(this);
  spinNum->setObjectName(QStringLiteral("spinNum"));
  // QSpinBox clamps values to its range, and its default of 0 to 99 would alter negative or large
  // start numbers.
  spinNum->setRange(-1000000, 1000000);
  spinNum->setValue(0);
  lblNum->setBuddy(spinNum);
  form->addRow(lblNum, spinNum);
  left->addLayout(form);
  auto* right = new QVBoxLayout;
  layout->addLayout(right, 1);
  auto* headingForm = new QFormLayout;
  txtHeading = new QLineEdit(this);
  txtHeading->setObjectName(QStringLiteral("txtHeading"));
  headingForm->addRow(QStringLiteral("&Heading"), txtHeading);
  right->addLayout(headingForm);
  memList = new QPlainTextEdit(this);
  memList->setObjectName(QStringLiteral("memList"));
  memList->setLineWrapMode(QPlainTextEdit::NoWrap);
  right->addWidget(memList, 1);
  right->addLayout(AddButtonRow());
  // The bullet group is left out because no other control depends on it. A new choice toggles two
  // buttons and so runs the handler twice, which does no harm as it only reads the current state.
  for (QGroupBox* group : {radgrpType, radgrpNum})
    for (QRadioButton* button : Buttons(group)) connect(button, &QRadioButton::toggled, this, &TfrmDocList::radgrpTypeClick);
  radgrpTypeClick();
}

void TfrmDocList::radgrpTypeClick() {
  const int type = CheckedIndex(radgrpType);
  radgrpBull->setEnabled(type == TDocListModel::typeBulleted);
  radgrpNum->setEnabled(type == TDocListModel::typeNumbered);
  // A type that is neither bulleted nor numbered leaves the last style group in front, disabled.
  if (type == TDocListModel::typeBulleted) styles_->setCurrentWidget(radgrpBull);
  if (type == TDocListModel::typeNumbered) styles_->setCurrentWidget(radgrpNum);
  // The start number applies only to a numbered list in the first numbering style; numbered with
  // style index 1 disables it.
  const bool start = type == TDocListModel::typeNumbered && CheckedIndex(radgrpNum) == 0;
  lblNum->setEnabled(start);
  spinNum->setEnabled(start);
}

void TfrmDocList::FormShow() {
  Model.LoadList();
  CheckIndex(radgrpType, Model.Type);
  CheckIndex(radgrpBull, Model.Bullet);
  CheckIndex(radgrpNum, Model.Numbering);
  spinNum->setValue(Model.Start);
  txtHeading->setText(Model.Heading);
  SetMemoText(memList, Model.Items.join(QLatin1Char('\n')));
  // Needed because a button that was already checked sends no toggled signal.
  radgrpTypeClick();
  // The items are what a user types first: the dialog opens in their box.
  memList->setFocus(Qt::OtherFocusReason);
}

void TfrmDocList::done(int result) {
  if (result == QDialog::Accepted) {
    Model.Type = CheckedIndex(radgrpType);
    Model.Bullet = CheckedIndex(radgrpBull);
    Model.Numbering = CheckedIndex(radgrpNum);
    Model.Start = spinNum->value();
    Model.Heading = txtHeading->text();
    const QString memo = MemoText(memList);
    // Splitting an empty string would give one empty item, so an empty memo is handled apart.
    // Blank lines inside the memo stay as empty items.
    Model.Items = memo.isEmpty() ? QStringList() : memo.split(QLatin1Char('\n'));
    Model.BuildList();
  } else {
    Model.TagText.clear();
  }
  TTagDialog::done(result);
}

}  // namespace tabrix
