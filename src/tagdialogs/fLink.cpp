/*
 * Edits a link's address, description, frame target and jump target in one dialog. FormShow parses
 * the link into Model and fills the boxes; ReadBoxes carries them back before the wizard opens and
 * when the dialog closes. The wizard works on its own model, and after OK its tag becomes this
 * Model's source and is parsed afresh, so both ways of editing end in the same fields.
 */
#include "tagdialogs/fLink.h"

#include "common/uOptions.h"
#include "tagdialogs/fLinkWiz.h"
#include "platform/MessageDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Enter in an editable box adds nothing to the list, because of NoInsert. Adding items to an empty
// box selects the first one, so an editable box is cleared afterwards to start blank, while a
// fixed list keeps its first entry selected.
QComboBox* MakeCombo(QWidget* parent, const QString& name, const QStringList& items, bool editable) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(editable);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(items);
  if (editable) box->setEditText(QString());
  return box;
}

// The hint holds two texts split by a bar: "Up One Level|Go to the folder one level up." gives the
// tooltip before the bar and the status text after it. "Wizard|" leaves the status text empty.
QToolButton* MakeGlyphButton(QWidget* parent, const QString& name, const QString& glyph, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(DialogGlyph(glyph));
  button->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
  button->setStatusTip(hint.section(QLatin1Char('|'), 1));
  return button;
}

}  // namespace

TfrmLink::TfrmLink(const QString& documentText, QWidget* parent)
    : TTagDialog(QStringLiteral("frmLink"), QStringLiteral("Insert Hyperlink"), 47, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral("Please enter your hyperlink details below or click the Wizard button for assistance."), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  txtURL = MakeHistoryBox(this, QStringLiteral("txtURL"), kRecentKey5, QStringLiteral("Href"), true, false);
  txtURL->setEditText(QStringLiteral("http://"));
  SelectTextOnFocus(txtURL);
  spdFiles = MakeGlyphButton(this, QStringLiteral("spdFiles"), QStringLiteral("bmpOpen"),
                             QStringLiteral("Up One Level|Go to the folder one level up."));
  spdWizard = MakeGlyphButton(this, QStringLiteral("spdWizard"), QStringLiteral("bmpWizard"), QStringLiteral("Wizard|"));
  auto* urlRow = new QHBoxLayout;
  // Room for a whole address: the two buttons beside it would otherwise
  // leave the box narrower than every other field.
  txtURL->setMinimumWidth(txtURL->fontMetrics().averageCharWidth() * 36);
  urlRow->addWidget(txtURL, 1);
  urlRow->addWidget(spdFiles);
  urlRow->addWidget(spdWizard);
  auto* urlLabel = new QLabel(QStringLiteral("&URL:"), this);
  urlLabel->setBuddy(txtURL);
  form->addRow(urlLabel, urlRow);
  txtDesc = new QLineEdit(this);
  txtDesc->setObjectName(QStringLiteral("txtDesc"));
  form->addRow(QStringLiteral("&Description:"), txtDesc);
  cmbTarget = MakeCombo(this, QStringLiteral("cmbTarget"),
                        {QStringLiteral("_parent"), QStringLiteral("_self"), QStringLiteral("_top"), QStringLiteral("_blank")}, true);
  form->addRow(QStringLiteral("&Frame Target: (optional):"), cmbTarget);
  cmbType = MakeCombo(this, QStringLiteral("cmbType"), LinkKindCaptions(), false);
  form->addRow(QStringLiteral("Link Type:"), cmbType);
  // The targets are gathered once, here; the page text is not kept, so later changes to the page
  // do not reach this list.
  cmbJump = MakeCombo(this, QStringLiteral("cmbJump"), TLinkModel::ParseForInternalLinks(documentText), true);
  form->addRow(QStringLiteral("Jump to Named Target: (optional):"), cmbJump);
  for (auto [control, context] : {std::pair<QWidget*, int>{txtURL, 50}, {txtDesc, 51}, {cmbTarget, 52}, {cmbJump, 53}})
    SetHelpContext(control, context);
  layout->addLayout(AddButtonRow());
  KeepFixedSize();

  connect(spdWizard, &QToolButton::clicked, this, &TfrmLink::spdWizardClick);
  connect(spdFiles, &QToolButton::clicked, this, &TfrmLink::spdFilesClick);
  connect(txtURL->lineEdit(), &QLineEdit::editingFinished, this, [this] { AddHistoryText(txtURL); });
}

void TfrmLink::FormShow() {
  Model.ParseLink();
  ShowBoxes();
}

void TfrmLink::ShowBoxes() {
  txtURL->setEditText(Model.URL);
  txtDesc->setText(Model.Description);
  cmbTarget->setEditText(Model.FrameTarget);
  cmbType->setCurrentIndex(Model.TypeIndex);
  cmbJump->setEditText(Model.Jump);
  // Taken from the boxes after filling, so that a text the box cut short still compares equal when
  // nobody touched it: an address of 40000 characters is noted as the 32767 shown.
  shownURL_ = txtURL->currentText();
  shownDescription_ = txtDesc->text();
}

void TfrmLink::ReadBoxes() {
  // A box holds at most 32767 characters: one the user left as it was shown
  // hands back the model's own text, so a long link text or data: address
  // comes back whole.
  const auto kept = [](const QString& now, const QString& shown, const QString& own) { return now == shown ? own : now; };
  Model.URL = kept(txtURL->currentText(), shownURL_, Model.URL);
  Model.Description = kept(txtDesc->text(), shownDescription_, Model.Description);
  Model.FrameTarget = cmbTarget->currentText();
  Model.Jump = cmbJump->currentText();
}

void TfrmLink::spdWizardClick() {
  // What has been typed must be in Model first, because CurrentLink and the fields copied below
  // are taken from there.
  ReadBoxes();
  TfrmLinkWiz wizard(this);
  QStringList targets;
  for (int i = 0; i < cmbJump->count(); ++i) targets << cmbJump->itemText(i);
  // Must be set before the wizard's FormShow, which puts these names into its Target box.
  wizard.NamedTargets = targets;
  wizard.Model.SourceTag = Model.CurrentLink();
  wizard.Model.LinkText = Model.Description;
  wizard.Model.DocumentFile = Model.DocumentFile;
  wizard.Model.JumpTarget = Model.Jump;
  wizard.FormShow();
  // After Cancel the boxes keep what was typed in them before.
  if (ShowModal(wizard) != mrOk) return;
  // The three results are stored as a new starting point, and FormShow then parses them and
  // refills every box, replacing what was typed before the wizard opened.
  Model.SourceTag = wizard.Model.TagText;
  Model.LinkText = wizard.Model.LinkText;
  Model.JumpTarget = wizard.Model.JumpTarget;
  FormShow();
}

void TfrmLink::spdFilesClick() {
  QString file;
  // The box changes only if a file was chosen; otherwise the address already there stays.
  if (ChooseLinkFile(this, Model.DocumentFile, HTMLFileFilter(), TabrixOptions().DlgPreview(), file)) txtURL->setEditText(file);
}

// The boxes are read and the address history is stored on Cancel as well as on OK; only the flag
// passed to Close tells the two apart. Catching a failed store lets Close and the base call still
// run, so the dialog can close.
void TfrmLink::done(int result) {
  ReadBoxes();
  try {
    txtURL->WriteToRegistry();
  } catch (...) {
    // The history is a convenience; a failure to store it loses no work.
  }
  Model.Close(result == QDialog::Accepted);
  TTagDialog::done(result);
}

}  // namespace tabrix
