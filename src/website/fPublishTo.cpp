/*
 * Asks where the publishing rules of an upload go, through two radio buttons in a modal dialog.
 * ChoosePublishTarget is the way in: it shows the form and passes the choice on after Continue.
 */
#include "website/fPublishTo.h"

#include "platform/MessageDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tabrix {

TfrmPublishTo::TfrmPublishTo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPublishTo"));
  setWindowTitle(QStringLiteral("Publishing Options"));
  auto* layout = new QVBoxLayout(this);
  lblInfo = new QLabel(QStringLiteral(
                           " When you upload your project files you have the option to Publish these files "
                           "according to your Project Publishing rules. You may publish them directly to your "
                           "server without making changes to the document or you can Publish the documents "
                           "themselves."),
                       this);
  lblInfo->setWordWrap(true);
  lblInfo->setMinimumWidth(360);
  layout->addWidget(lblInfo);
  radServer = new QRadioButton(QStringLiteral("Publish to &Server"), this);
  radDocument = new QRadioButton(QStringLiteral("Publish to &Document"), this);
  // Checking one button up front gives PublishTarget a definite answer: Continue pressed straight
  // away yields ptServer.
  radServer->setChecked(true);
  layout->addWidget(radServer);
  layout->addWidget(radDocument);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttContinue = new QPushButton(QStringLiteral("C&ontinue"), this);
  buttCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  // Enter acts as Continue.
  buttContinue->setDefault(true);
  buttons->addWidget(buttContinue);
  buttons->addWidget(buttCancel);
  layout->addLayout(buttons);
  connect(buttContinue, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Testing one button is enough, because the two share a parent and Qt keeps exactly one of them
// checked.
TPublishTarget TfrmPublishTo::PublishTarget() const { return radServer->isChecked() ? ptServer : ptDocument; }

bool ChoosePublishTarget(QWidget* parent, TPublishTarget& target) {
  TfrmPublishTo form(parent);
  if (ShowModal(form) != mrOk) return false;
  // Reached on Continue alone; after a cancel target still holds the caller's value.
  target = form.PublishTarget();
  return true;
}

}  // namespace tabrix
