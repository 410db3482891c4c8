/*
 * Layers three wrapper objects over the dialog, shell-extension and document-neighbour services,
 * so that a few calls reach this program's own forms and functions and the rest pass to whatever
 * was there before. A dialog call runs in a fixed order: make a form, copy the caller's fields in,
 * load its controls, show it modally, copy the outcome back. The BODY and HEAD calls also write an
 * accepted result straight into the active document. The wrappers are built once and live in
 * static storage, because the services are handed plain pointers to them.
 */
#include "tagdialogs/uDocumentDialogsInstall.h"

#include "common/MainWindowServices.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uDocumentServices.h"
#include "document/uMDI.h"
#include "document/uTagDialogs.h"
#include "platform/MessageDlg.h"
#include "shell/uCommandTargets.h"
#include "tagdialogs/fAnimation.h"
#include "tagdialogs/fDocProperties.h"
#include "tagdialogs/fFontDlg.h"
#include "tagdialogs/fMeta.h"
#include "tagdialogs/fPublishField.h"
#include "tagdialogs/fUndoList.h"
#include "tagdialogs/uPublishFields.h"
#include "tagdialogs/uReadTXX.h"

#include <memory>

namespace tabrix {

namespace {

QWidget* Owner() { return MainWindowServices().MainWidget(); }

// Null when there is no MDI object or no open document, so callers test the result before they use
// it.
TfrmDoc* ActiveDocument() { return MDI() && MDI()->Count() > 0 ? MDI()->ActiveDocument() : nullptr; }

template <typename Form>
std::unique_ptr<Form> MakeForm() {
  // The busy object ends with this function, before the caller shows the form, so it covers only
  // the construction.
  TBusyCursor busy;
  return std::make_unique<Form>(Owner());
}

class TDocumentDialogForms final : public TForwardingTagDialogs {
 public:
  using TForwardingTagDialogs::TForwardingTagDialogs;

  int PublishField(TTagDialogFields& f) override {
    auto form = MakeForm<TfrmPublishField>();
    const int result = ShowModal(*form);
    // Copied back whatever the result is, unlike in the other dialogs here, so the caller has to
    // go by the returned code.
    f.TagText = form->TagText;
    return result;
  }
  int FontDlg(TFontDialogFields& f) override {
    auto form = MakeForm<TfrmFontDlg>();
    form->HTMLFont = f.HTMLFont;
    // Must follow the assignment of HTMLFont, which is the state it loads.
    form->LoadFontState();
    const int result = ShowModal(*form);
    if (result == mrOk) f.HTMLFont = form->HTMLFont;
    return result;
  }
  int DocProperties(TDocumentHeadFields& f) override {
    auto form = MakeForm<TfrmDocProperties>();
    form->Model.DocumentFileName = f.DocumentFile;
    form->Model.BodyTag = f.BodyTag;
    // The model needs its file name and tag before this call. A later assignment would miss the
    // loading done for the first showing.
    form->FormShow();
    const int result = ShowModal(*form);
    // Leaving here on anything but OK keeps both the caller's fields and the document untouched.
    if (result != mrOk) return result;
    // Only what the user set reaches the page's BODY: a colour the dialog
    // showed by default and left alone is not written, one picked is.
    f.BodyTag = form->Model.EditBodyTag(f.BodyTag);
    if (TfrmDoc* doc = ActiveDocument()) doc->SetBodyTag(f.BodyTag);
    return result;
  }
  int Meta(TDocumentHeadFields& f) override {
    auto form = MakeForm<TfrmMeta>();
    form->Model.HeadText = f.HeadText;
    form->FormShow();
    const int result = ShowModal(*form);
    if (result != mrOk) return result;
    f.HeadText = form->Model.BuildHeadText();
    // The field holds only what lies inside the HEAD element, so the document gets it with the
    // start and end tags put around it.
    if (TfrmDoc* doc = ActiveDocument())
      doc->SetHead(QStringLiteral("<HEAD>") + f.HeadText + QStringLiteral("</HEAD>"));
    return result;
  }
};

class TDocumentDialogExtensions final : public TForwardingExtensions {
 public:
  using TForwardingExtensions::TForwardingExtensions;
  void ShowAnimation(const QString& selText) override { ShowAnimationWizard(selText); }
  // The namespace is spelled out because the member has the same name and would otherwise call
  // itself.
  void ShowUndoList(bool undo, QPoint at) override { tabrix::ShowUndoList(undo, at); }
};

// Everything but the expander and the page reader goes on to the
// neighbours installed before.
class TDocumentDialogNeighbours final : public TForwardingDocumentNeighbours {
 public:
  using TForwardingDocumentNeighbours::TForwardingDocumentNeighbours;

  QString ReadTXXFile(const QString& fileName) override { return tabrix::ReadTXXFile(fileName); }
  bool ExpandPublishFields(const QString& text, const QString& command, const QString& documentPath, QString& expanded,
                           int& count, QString& error) override {
    // The count goes by reference straight to the expander. Text and error come back in the result
    // and are copied out even when Ok is false.
    const TPublishExpansion result =
        tabrix::ExpandPublishFields(text, command, documentPath, count, TPublishFieldServices::Standard());
    expanded = result.Text;
    error = result.Error;
    return result.Ok;
  }
};

}  // namespace

void InstallDocumentDialogForms() {
  static std::unique_ptr<TDocumentDialogForms> forms;
  static std::unique_ptr<TDocumentDialogExtensions> extensions;
  static std::unique_ptr<TDocumentDialogNeighbours> neighbours;
  if (forms) return;
  // Installing null hands back the dialogs in place until now. If there were none, TagDialogs()
  // supplies the object to forward to.
  ITagDialogs* before = InstallTagDialogs(nullptr);
  forms = std::make_unique<TDocumentDialogForms>(before ? *before : TagDialogs());
  InstallTagDialogs(forms.get());
  // Each wrapper is built over the current service before it is installed. Fetching the service
  // afterwards would give the wrapper itself.
  extensions = std::make_unique<TDocumentDialogExtensions>(ShellExtensions());
  InstallShellExtensions(extensions.get());
  neighbours = std::make_unique<TDocumentDialogNeighbours>(DocumentNeighbours());
  InstallDocumentNeighbours(neighbours.get());
}

}  // namespace tabrix
