/*
 * Shows a notice with OK and Cancel and records whether it should appear again. The constructor
 * builds the texts and buttons, and both buttons close through done, which stores the check box
 * before the dialog ends with their result code.
 */
#include "document/fPublishMsg.h"

#include "common/uOptions.h"
#include "platform/MessageDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabrix {

TfrmPublishMsg::TfrmPublishMsg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPublishMsg"));
  setWindowTitle(QStringLiteral("Publish Document"));
  // Customized hints with only a title leave out the close button, so the window is left through
  // its buttons or with Esc.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  const QString texts[] = {
      QStringLiteral("You are about to publish the current document, and have not specified a directory to publish "
                     "to. Once published, the current document will be changed."),
      QStringLiteral("Depending on the options you have set in Preferences, the following may occur: "),
      QStringLiteral("Publish fields will be removed from the document, processed,  and replaced with their output. "),
      QStringLiteral("Extended characters will be removed and replaced with HTML codes."),
      QStringLiteral("The text specified in the AutoReplace list will be changed. "),
      QStringLiteral("If you would rather keep document as it is, and publish this document to another directory, "
                     "check the \"Publish to directory\" option in [Edit] [Preferences] [Publishing] and set a "
                     "directory in  [Edit] [Preferences] [Directories]."),
  };
  for (const QString& text : texts) {
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  // The box starts unchecked, so closing without touching it stores that the notice is to be
  // shown.
  chkNoShow = new QCheckBox(QStringLiteral("Don't show this message again"), this);
  chkNoShow->setObjectName(QStringLiteral("chkNoShow"));
  layout->addWidget(chkNoShow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmPublishMsg::done(int result) {
  // The box asks the opposite of the setting: checked stores false. This does not depend on
  // result, so Cancel with the box checked also switches the notice off. Esc arrives here too,
  // since QDialog::reject calls done.
  TabrixOptions().SetShowPublishMsg(!chkNoShow->isChecked());
  QDialog::done(result);
}

}  // namespace tabrix
