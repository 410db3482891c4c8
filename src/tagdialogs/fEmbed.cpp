/*
 * Runs the small dialog that edits an EMBED tag's item, width and height. FormShow lets the model
 * prepare its strings and copies them into the controls; done copies them back and tells the model
 * whether the user accepted. Between those two calls the controls alone hold the edits.
 */
#include "tagdialogs/fEmbed.h"
#include "common/uFormLabels.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

TfrmEmbed::TfrmEmbed(QWidget* parent) : TTagDialog(QStringLiteral("frmEmbed"), QStringLiteral("Embed Item"), 455, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral("Embedding allows documents of different types to be inserted into your Web page. Embedded "
                                         "items are used to allow users to either download or access files from your page."),
                          this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  cmbEmbed = MakeHistoryBox(this, QStringLiteral("cmbEmbed"), kRecentKey, QStringLiteral("Embeded"), false, true);
  spdiles = new QToolButton(this);
  spdiles->setObjectName(QStringLiteral("spdiles"));
  spdiles->setIcon(DialogGlyph(QStringLiteral("bmpOpen")));
  auto* itemRow = new QHBoxLayout;
  itemRow->addWidget(cmbEmbed, 1);
  itemRow->addWidget(spdiles);
  form->addRow(BuddyLabel(this, QStringLiteral("&Embedded item:"), cmbEmbed), itemRow);
  editWidth = new QLineEdit(this);
  editWidth->setObjectName(QStringLiteral("editWidth"));
  form->addRow(QStringLiteral("&Width: "), editWidth);
  editHeight = new QLineEdit(this);
  editHeight->setObjectName(QStringLiteral("editHeight"));
  form->addRow(QStringLiteral("&Height:"), editHeight);
  for (auto [control, context] : {std::pair<QWidget*, int>{cmbEmbed, 456}, {editWidth, 457}, {editHeight, 458}})
    SetHelpContext(control, context);
  layout->addLayout(AddButtonRow());
  connect(spdiles, &QToolButton::clicked, this, &TfrmEmbed::spdFilesClick);
  // editingFinished comes on Enter or when the box loses focus, so a finished entry joins the
  // history and half-typed ones do not.
  connect(cmbEmbed->lineEdit(), &QLineEdit::editingFinished, this, [this] { AddHistoryText(cmbEmbed); });
}

void TfrmEmbed::FormShow() {
  Model.FormShow();
  cmbEmbed->setEditText(Model.Item);
  editWidth->setText(Model.Width);
  editHeight->setText(Model.Height);
}

void TfrmEmbed::spdFilesClick() {
  QString file;
  // A chooser that returns false leaves the typed item as it was.
  if (ChooseLinkFile(this, Model.DocumentFile, QStringLiteral("All files (*.*)|*.*"), false, file)) cmbEmbed->setEditText(file);
}

// Runs for OK and Cancel alike. The controls are copied to the model in both cases, and the flag
// given to Close tells the two apart.
void TfrmEmbed::done(int result) {
  Model.Item = cmbEmbed->currentText();
  Model.Width = editWidth->text();
  Model.Height = editHeight->text();
  Model.Close(result == QDialog::Accepted);
  // The base call that closes the dialog comes after this block, so an exception that escaped here
  // would keep the dialog open.
  if (cmbEmbed->count() > 0) {
    try {
      cmbEmbed->WriteToRegistry();
    } catch (...) {
      // Losing the history loses no work.
    }
  }
  TTagDialog::done(result);
}

}  // namespace tabrix
