/*
 * Runs the tag dialogs of this folder as modal forms behind the document's dialog interface. Each
 * override of the forwarding class goes through RunForm: the request's fields are copied into the
 * form's model, the form is shown, and the model's tag is written back to the fields while the
 * modal result is returned. Link, InsRule and Embed also run a second model without a window on
 * the same input and give both results to MergeTagEdit. InstallTagDialogForms puts the class in
 * place on top of the dialogs installed before it.
 */
#include "tagdialogs/uTagDialogsInstall.h"

#include "common/MainWindowServices.h"
#include "common/uTagAttributes.h"
#include "common/uUIChores.h"
#include "document/fDefList.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "document/uTagDialogs.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/fComment.h"
#include "tagdialogs/fDocList.h"
#include "tagdialogs/fEmbed.h"
#include "tagdialogs/fInsRule.h"
#include "tagdialogs/fIntLink.h"
#include "tagdialogs/fLink.h"
#include "tagdialogs/uDocumentDialogsInstall.h"
#include "tagdialogs/uFormDialogsInstall.h"
#include "tagdialogs/uImageTableInstall.h"

namespace tabrix {

namespace {

QWidget* Owner() { return MainWindowServices().MainWidget(); }

// One modal use of a form: made with the hourglass, filled, read when shown,
// and its model handed back whatever the answer.
template <typename Form, typename... Args, typename Fill, typename Take>
int RunForm(Fill fill, Take take, Args&&... args) {
  // Declared outside the inner block so that the form outlives the busy cursor, which ends with
  // the construction.
  std::unique_ptr<Form> form;
  {
    TBusyCursor busy;
    form = std::make_unique<Form>(std::forward<Args>(args)..., Owner());
  }
  fill(form->Model);
  form->FormShow();
  const int result = ShowModal(*form);
  // The model lives inside the form, so it has to be read before the form goes out of scope. This
  // also happens after a cancel: callers tell the two cases apart by the returned result.
  take(form->Model);
  return result;
}

// Empty when there is no MDI window or no active document.
QString ActiveDocumentText() {
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  return doc ? doc->Text() : QString();
}

class TTagDialogForms final : public TForwardingTagDialogs {
 public:
  using TForwardingTagDialogs::TForwardingTagDialogs;

  int Link(TLinkDialogFields& f) override {
    return RunForm<TfrmLink>(
        [&](TLinkModel& m) {
          m.SourceTag = f.SourceTag;
          m.LinkText = f.LinkText;
          m.LinkKind = f.LinkKind;
          m.DocumentFile = f.DocumentFile;
        },
        [&](TLinkModel& m) {
          // The baseline: the same input parsed and closed without a user, so its tag shows what
          // the dialog writes by itself. A field added to the filling step above must be copied
          // here too, or its effect on the tag would look like an edit.
          TLinkModel untouched;
          untouched.SourceTag = f.SourceTag;
          untouched.LinkText = f.LinkText;
          untouched.LinkKind = f.LinkKind;
          untouched.DocumentFile = f.DocumentFile;
          untouched.ParseLink();
          untouched.Close(true);
          f.TagText = MergeTagEdit(f.SourceTag, untouched.TagText, m.TagText);
        },
        ActiveDocumentText());
  }
  int InsRule(TTagDialogFields& f) override {
    return RunForm<TfrmInsRule>([&](TInsRuleModel& m) { m.SourceTag = f.SourceTag; },
                                [&](TInsRuleModel& m) {
                                  TInsRuleModel untouched;
                                  untouched.SourceTag = f.SourceTag;
                                  untouched.ParseRule();
                                  untouched.BuildRule();
                                  // An empty tag from the form is passed on as empty and not
                                  // merged with the source.
                                  f.TagText = m.TagText.isEmpty() ? QString()
                                                                  : MergeTagEdit(f.SourceTag, untouched.TagText, m.TagText);
                                });
  }
  int InternalLink(TTagDialogFields& f) override {
    return RunForm<TfrmInternalLink>([&](TInternalLinkModel& m) { m.TagText = f.TagText; },
                                     [&](TInternalLinkModel& m) { f.TagText = m.TagText; });
  }
  int Embed(TTagDialogFields& f) override {
    return RunForm<TfrmEmbed>(
        [&](TEmbedModel& m) {
          m.TagText = f.TagText;
          m.DocumentFile = f.DocumentFile;
        },
        [&](TEmbedModel& m) {
          // TagText is input and output here, so the baseline must read it before the last
          // statement overwrites it.
          TEmbedModel untouched;
          untouched.TagText = f.TagText;
          untouched.DocumentFile = f.DocumentFile;
          untouched.FormShow();
          untouched.Build();
          f.TagText = m.TagText.isEmpty() ? QString() : MergeTagEdit(f.TagText, untouched.TagText, m.TagText);
        });
  }
  int DocList(TTagDialogFields& f) override {
    return RunForm<TfrmDocList>([&](TDocListModel& m) { m.SourceTag = f.SourceTag; },
                                [&](TDocListModel& m) { f.TagText = m.TagText; });
  }
  int DefList(TTagDialogFields& f) override {
    return RunForm<TfrmDefList>([&](TDefListModel& m) { m.TagText = f.TagText; },
                                [&](TDefListModel& m) { f.TagText = m.TagText; });
  }
  int Comment(TTagDialogFields& f) override {
    return RunForm<TfrmComment>([&](TCommentModel& m) { m.SetCommentText(f.TagText); },
                                [&](TCommentModel& m) { f.TagText = m.GetCommentText(); });
  }
};

}  // namespace

// The static pointer keeps the forms alive, as only a raw pointer to them is installed, and makes
// later calls return at once. The object to forward to is fetched before the new one is installed,
// because the constructor needs it.
void InstallTagDialogForms() {
  static std::unique_ptr<TTagDialogForms> forms;
  if (forms) return;
  ITagDialogs* before = InstallTagDialogs(nullptr);
  forms = std::make_unique<TTagDialogForms>(before ? *before : TagDialogs());
  InstallTagDialogs(forms.get());
  InstallFormDialogForms();
  InstallImageAndTableForms();
  InstallDocumentDialogForms();
}

}  // namespace tabrix
