/*
 * Shows an HR tag's width, unit, thickness, alignment and shading in boxes and writes them back on
 * OK. FormShow parses the tag into Model, fills the boxes and notes what width, unit and thickness
 * they ended up showing. done compares against those notes, so a number the user left alone keeps
 * the tag's own value, then has Model build the new tag.
 */
#include "tagdialogs/fInsRule.h"
#include "common/uFormLabels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tabrix {

TfrmInsRule::TfrmInsRule(QWidget* parent)
    : TTagDialog(QStringLiteral("frmInsRule"), QStringLiteral("Insert Horizontal Rule"), 483, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral("This will insert a horizontal line within your document.  You can stretch the line to fit "
                                         "the document by using the percentage option for width."),
                          this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  txtWidth = new QSpinBox(this);
  txtWidth->setObjectName(QStringLiteral("txtWidth"));
  txtWidth->setRange(0, TInsRuleModel::kMaxPixelWidth);
  txtWidth->setValue(100);
  cmbScale = new QComboBox(this);
  cmbScale->setObjectName(QStringLiteral("cmbScale"));
  cmbScale->addItems({QStringLiteral("Pixels"), QStringLiteral("%")});
  // No unit is chosen at first; the blank text is not "%", so it counts as pixels throughout.
  cmbScale->setCurrentIndex(-1);
  auto* widthRow = new QHBoxLayout;
  widthRow->addWidget(txtWidth);
  widthRow->addWidget(cmbScale);
  // The field is a layout, for which the form sets no buddy itself, so the label is tied to the
  // box by hand to make Alt+W work.
  form->addRow(BuddyLabel(this, QStringLiteral("&Width:"), txtWidth), widthRow);
  txtThickness = new QSpinBox(this);
  txtThickness->setObjectName(QStringLiteral("txtThickness"));
  txtThickness->setRange(1, TInsRuleModel::kMaxThickness);
  txtThickness->setValue(1);
  form->addRow(QStringLiteral("&Thickness :"), txtThickness);
  cmbAlignment = new QComboBox(this);
  cmbAlignment->setObjectName(QStringLiteral("cmbAlignment"));
  cmbAlignment->addItems(TInsRuleModel::Alignments());
  cmbAlignment->setCurrentIndex(-1);
  form->addRow(QStringLiteral("&Alignment:"), cmbAlignment);
  chkShade = new QCheckBox(QStringLiteral("Include line &shading"), this);
  chkShade->setObjectName(QStringLiteral("chkShade"));
  chkShade->setChecked(true);
  layout->addWidget(chkShade);
  // A percentage goes up to 100, a width in pixels much further.
  connect(cmbScale, &QComboBox::currentIndexChanged, this, [this] {
    const bool percent = cmbScale->currentText() == QLatin1String("%");
    txtWidth->setMaximum(percent ? TInsRuleModel::kMaxPercentWidth : TInsRuleModel::kMaxPixelWidth);
  });
  for (auto [control, context] : {std::pair<QWidget*, int>{txtThickness, 486}, {txtWidth, 487}, {cmbScale, 488}, {chkShade, 489}, {cmbAlignment, 490}})
    SetHelpContext(control, context);
  layout->addLayout(AddButtonRow(QStringLiteral("buttOK"), QStringLiteral("buttCancel")));
}

void TfrmInsRule::FormShow() {
  Model.ParseRule();
  if (Model.Percent) cmbScale->setCurrentIndex(1);
  txtWidth->setValue(Model.Width);
  txtThickness->setValue(Model.Thickness);
  cmbAlignment->setCurrentIndex(TInsRuleModel::Alignments().indexOf(Model.Alignment));
  chkShade->setChecked(Model.Shade);
  // Read back from the box, not from Model, because the box clamps: a width of 150% shows as 100,
  // and 100 is what an untouched box must be compared with.
  shownWidth_ = txtWidth->value();
  shownPercent_ = Model.Percent;
  shownThickness_ = txtThickness->value();
}

void TfrmInsRule::done(int result) {
  if (result == QDialog::Accepted) {
    const bool percent = cmbScale->currentText() == QLatin1String("%");
    // A changed unit also counts as an edit. With 150% shown as 100, switching to pixels leaves
    // 100 in the box, and 100 pixels is taken, not the old 150.
    if (txtWidth->value() != shownWidth_ || percent != shownPercent_) Model.Width = txtWidth->value();
    Model.Percent = percent;
    if (txtThickness->value() != shownThickness_) Model.Thickness = txtThickness->value();
    Model.Alignment = cmbAlignment->currentText();
    Model.Shade = chkShade->isChecked();
    Model.BuildRule();
  }
  TTagDialog::done(result);
}

}  // namespace tabrix
