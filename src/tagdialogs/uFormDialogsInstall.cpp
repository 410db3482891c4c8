#include "tagdialogs/uFormDialogsInstall.h"

#include "common/MainWindowServices.h"
#include "common/uTagAttributes.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uTagDialogs.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/fFormFields.h"
#include "tagdialogs/fFormWiz.h"
#include "tagdialogs/fFrameWizard.h"
#include "tagdialogs/uFormFieldMarkup.h"

#include <memory>

namespace tabrix {

namespace {

QWidget* Owner() { return MainWindowServices().MainWidget(); }

template <typename Form>
std::unique_ptr<Form> Create() {
  TBusyCursor busy;
  return std::make_unique<Form>(Owner());
}

// A form-field dialog over the first field of its kind in the selection:
// the text around it goes back as it was, and a selection without one
// stays whole with the new field after it. Cancel leaves the document as
// it was.
template <typename Form>
int RunFormField(TTagDialogFields& fields) {
  auto form = Create<Form>();
  const TSplitField split = SplitAtFormField(form->Model.Kind, fields.TagText);
  form->Model.TagText = split.field;
  form->DocumentFile = fields.DocumentFile;
  form->FormActivate();
  const int result = ShowModal(*form);
  TFormFieldModel untouched(form->Model.Kind);
  untouched.TagText = split.field;
  untouched.FormActivate();
  untouched.Build();
  fields.TagText = result == mrOk ? split.before + MergeTagEdit(split.field, untouched.TagText, form->Model.TagText) + split.after
                                  : QString();
  return result;
}

// A wizard that leaves its result in TagText after Finish.
template <typename Form>
int RunWizard(TTagDialogFields& fields) {
  auto form = Create<Form>();
  form->DocumentFile = fields.DocumentFile;
  const int result = ShowModal(*form);
  fields.TagText = result == mrOk ? form->TagText : QString();
  return result;
}

class TFormDialogForms final : public TForwardingTagDialogs {
 public:
  using TForwardingTagDialogs::TForwardingTagDialogs;

  int FormTextField(TTagDialogFields& f) override { return RunFormField<TfrmFText>(f); }
  int FormPasswordField(TTagDialogFields& f) override { return RunFormField<TfrmPassword>(f); }
  int FormHiddenField(TTagDialogFields& f) override { return RunFormField<TfrmHidden>(f); }
  int FormCheckBox(TTagDialogFields& f) override { return RunFormField<TfrmCheckbox>(f); }
  int FormRadioButton(TTagDialogFields& f) override { return RunFormField<TfrmRadio>(f); }
  int FormSubmitButton(TTagDialogFields& f) override { return RunFormField<TfrmSubmit>(f); }
  int FormResetButton(TTagDialogFields& f) override { return RunFormField<TfrmReset>(f); }
  int FormImageButton(TTagDialogFields& f) override { return RunFormField<TfrmFImage>(f); }
  int FormTextArea(TTagDialogFields& f) override { return RunFormField<TfrmTextArea>(f); }
  int FormList(TTagDialogFields& f) override { return RunFormField<TfrmList>(f); }

  int FormWiz(TTagDialogFields& f) override { return RunWizard<TfrmFormWiz>(f); }
  int FrameWizard(TTagDialogFields& f) override { return RunWizard<TfrmFrameWizard>(f); }

  void AddNoFramesSection(TfrmDoc& doc) override {
    const QString text = doc.Text();
    // The caret stays after what the wizard put in, so the next keys go on
    // from there.
    qsizetype caret = doc.GetSelStart() + doc.GetSelLength();
    const QString wrapped = tabrix::AddNoFramesSection(text, &caret);
    if (wrapped == text) return;
    doc.SetText(wrapped);
    doc.SelectRange(int(caret), 0);
  }
};

}  // namespace

void InstallFormDialogForms() {
  static std::unique_ptr<TFormDialogForms> forms;
  if (forms) return;
  ITagDialogs* before = InstallTagDialogs(nullptr);
  forms = std::make_unique<TFormDialogForms>(before ? *before : TagDialogs());
  InstallTagDialogs(forms.get());
}

}  // namespace tabrix
