/*
 * Asks what to do when an image can only be linked by an absolute path, and returns the answer as
 * a modal result. It saves no document itself: Save merely ends the dialog with mrYes, and the
 * caller acts on that.
 */
#include "tagdialogs/fImageMsg.h"

#include "common/uOptions.h"
#include "common/uWizardDefault.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabrix {

TfrmImageMsg::TfrmImageMsg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmImageMsg"));
  EnterPressesTheFocusedButton(this);
  setWindowTitle(QStringLiteral("Absolute File Reference"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("Because the current document isn't saved, a relative file reference to this graphic "
                                         "cannot be made. Click \"Save\" to save this document now, or \"Ok\"  to create an "
                                         "absolute file reference."),
                          this);
  text->setWordWrap(true);
  layout->addWidget(text);
  chkNoShow = new QCheckBox(QStringLiteral("Don't show this screen again"), this);
  chkNoShow->setObjectName(QStringLiteral("chkNoShow"));
  layout->addWidget(chkNoShow);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  const auto button = [this, row](const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Qt makes push buttons in a dialog auto-default, which lets the focused one take over as
    // default. Switching that off leaves butOk as the one default set below.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  butSave = button(QStringLiteral("butSave"), QStringLiteral("&Save"));
  butOk = button(QStringLiteral("butOk"), QStringLiteral("&Ok"));
  butCancel = button(QStringLiteral("butCancel"), QStringLiteral("&Cancel"));
  butOk->setDefault(true);
  layout->addLayout(row);
  connect(butSave, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(butOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  KeepFixedSize(*this);
}

// Save, Ok, Cancel and Escape all end here, so a ticked box is remembered even when the question
// is cancelled. Ticked stores false, unticked stores true.
void TfrmImageMsg::done(int result) {
  TabrixOptions().SetShowImageMsg(!chkNoShow->isChecked());
  QDialog::done(result);
}

int AskAbsoluteImageReference(QWidget* owner) {
  TfrmImageMsg form(owner);
  return ShowModal(form);
}

}  // namespace tabrix
