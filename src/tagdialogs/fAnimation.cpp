/*
 * Gathers the HTML, an object name and an effect, and hands them to ApplyAnimation as one request
 * when the dialog is accepted. ShowAnimationWizard builds the form over the active document and
 * calls SetSelection before FormShow, because FormShow reads the memo to choose between a new ID
 * and one already there. OK passes through done, where btnOKClick can refuse and keep the dialog
 * open. The form holds the document as a plain pointer, so the document target must outlive it.
 */
#include "tagdialogs/fAnimation.h"

#include "common/MainWindowServices.h"
#include "common/uOptions.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/uAnimation.h"
#include "tagdialogs/uDialogParts.h"

#include <QComboBox>
#include <algorithm>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabrix {

TfrmAnimation::TfrmAnimation(IAnimationDocument* doc, QWidget* parent)
    : TTagDialog(QStringLiteral("frmAnimation"), QStringLiteral("Dynamic HTML Animation"), 159, parent), doc_(doc) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  txtSelText = Named<QPlainTextEdit>(this, QStringLiteral("txtSelText"));
  form->addRow(QStringLiteral("HTML to animate:"), txtSelText);
  txtEntityName = Named<QLineEdit>(this, QStringLiteral("txtEntityName"));
  txtEntityName->setMaxLength(16);
  form->addRow(WrappedText(this, QStringLiteral("Object Name (must be unique on this page and must start with a letter)")),
               txtEntityName);
  cmbAnimType = Named<QComboBox>(this, QStringLiteral("cmbAnimType"));
  QStringList captions;
  for (const QString& effect : AnimationEffects()) captions << AnimationEffectCaption(effect);
  // Sorting breaks any match with the order of AnimationEffects(), so effects are set and read
  // back by caption, not by index.
  captions.sort();
  cmbAnimType->addItems(captions);
  cmbAnimType->setCurrentText(AnimationEffectCaption(QStringLiteral("glideBottom")));
  form->addRow(QStringLiteral("Animation:"), cmbAnimType);
  layout->addLayout(AddButtonRow(QStringLiteral("btnOK"), QStringLiteral("btnCancel")));
}

void TfrmAnimation::done(int result) {
  // A refused name keeps the dialog open.
  if (result == QDialog::Accepted && !btnOKClick()) return;
  TTagDialog::done(result);
}

void TfrmAnimation::SetSelection(const QString& text) {
  SetMemoText(txtSelText, text);
}

QString TfrmAnimation::SelectionText() const { return MemoPageText(txtSelText); }

void TfrmAnimation::FormShow() {
  if (MemoText(txtSelText).isEmpty())
    MessageDlg(QStringLiteral("You have not selected an object to animate such as a tag block or text. If you confirm the "
                              "animation, then an animate object will be placed at the current cursor position in the "
                              "editor."),
               mtInformation, mbOK);
  // Sets the default again on each showing; an effect found in the document replaces it further
  // down.
  cmbAnimType->setCurrentText(AnimationEffectCaption(QStringLiteral("glideBottom")));
  const QString id = AnimatedElementId(MemoText(txtSelText));
  if (id.isEmpty()) {
    txtEntityName->setEnabled(true);
    txtEntityName->setText(NewAnimationId());
    // A new ID leaves the name free to edit and skips the search for an existing animation call.
    return;
  }
  // The SPAN's own ID is shown whole, however long: cut to the length a new
  // name may have, it would no longer name the SPAN and be refused.
  txtEntityName->setMaxLength(std::max(txtEntityName->maxLength(), static_cast<int>(id.size())));
  // Set only after the limit is raised, since QLineEdit cuts text to its maximum length. A
  // 20-character ID lifts the limit from 16 to 20; a 5-character one leaves it at 16.
  txtEntityName->setText(id);
  // An ID the script cannot carry is the user's to change.
  txtEntityName->setEnabled(!IsUsableExistingId(id));
  const QString effect = doc_ ? FindAnimationCall(doc_->Text(), id) : QString();
  if (!effect.isEmpty()) cmbAnimType->setCurrentText(AnimationEffectCaption(effect));
}

bool TfrmAnimation::btnOKClick() {
  // Without a document there is nothing to change, so OK simply closes the dialog.
  if (!doc_) return true;
  TAnimationRequest request;
  request.Selection = SelectionText();
  request.Id = txtEntityName->text();
  request.Effect = AnimationEffectOfCaption(cmbAnimType->currentText());
  request.Version = TabrixOptions().Version;
  request.Key = DefaultAnimationKey();
  const QString refused = ApplyAnimation(*doc_, request);
  if (refused.isEmpty()) return true;
  MessageDlg(refused, mtWarning, mbOK);
  return false;
}

void ShowAnimationWizard(const QString& selText) {
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  if (!doc) return;
  // Declared before the form so that it is destroyed after it.
  TDocumentAnimationTarget target(*doc);
  std::unique_ptr<TfrmAnimation> form;
  {
    TBusyCursor busy;
    form = std::make_unique<TfrmAnimation>(&target, MainWindowServices().MainWidget());
  }
  form->SetSelection(selText);
  form->FormShow();
  ShowModal(*form);
}

}  // namespace tabrix
