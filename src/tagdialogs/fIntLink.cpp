/*
 * Asks for the name of an anchor and passes it to Model, which does the work on the text. FormShow
 * must run before the dialog is shown, since it parses the selection that supplies the first name.
 */
#include "tagdialogs/fIntLink.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tabrix {

TfrmInternalLink::TfrmInternalLink(QWidget* parent)
    : TTagDialog(QStringLiteral("frmInternalLink"), QStringLiteral("Insert Target ID"), 644, parent) {
  auto* layout = new QVBoxLayout(this);
  for (const char* text : {"Enter the name that will identify this internal jump point (often referred to as an Internal Target or "
                           "Anchor).",
                           "This name can be anything you want, it is for your personal reference only."}) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  editLink = new QLineEdit(this);
  editLink->setObjectName(QStringLiteral("editLink"));
  SetHelpContext(editLink, 49);
  layout->addWidget(editLink);
  layout->addLayout(AddButtonRow());
}

void TfrmInternalLink::FormShow() {
  Model.ParseForInternalLink();
  editLink->setText(Model.Name);
}

// Runs for Cancel too: Name is read either way, and the flag given to Close tells Model whether
// the user accepted. Close needs the name, so it is set first.
void TfrmInternalLink::done(int result) {
  Model.Name = editLink->text();
  Model.Close(result == QDialog::Accepted);
  TTagDialog::done(result);
}

}  // namespace tabrix
