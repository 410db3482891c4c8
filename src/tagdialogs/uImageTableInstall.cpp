/*
 * Connects the image dialog, the table wizard and the quick table to the program's dialog and
 * shell extension points. Two forwarding objects override the calls handled here and are built
 * around whatever was installed before them. The image call passes its fields into a form, runs it
 * and merges the result with the source tag, while the table calls work on the active document.
 * Installation happens once, and static pointers own the forwarders.
 */
#include "tagdialogs/uImageTableInstall.h"

#include "common/MainWindowServices.h"
#include "common/uTagAttributes.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "document/uTagDialogs.h"
#include "platform/MessageDlg.h"
#include "shell/uCommandTargets.h"
#include "tagdialogs/fImage.h"
#include "tagdialogs/quick_table.h"
#include "tagdialogs/table_wizard.h"

#include <memory>

namespace tabrix {

namespace {

QWidget* Owner() { return MainWindowServices().MainWidget(); }

TfrmDoc* ActiveDocument() { return MDI() ? MDI()->ActiveDocument() : nullptr; }

// A form made with the hourglass showing.
template <typename Form>
std::unique_ptr<Form> MakeForm() {
  // The return value is built before this local is destroyed, so it covers the whole construction
  // of the form.
  TBusyCursor busy;
  return std::make_unique<Form>(Owner());
}

class TImageTableDialogs final : public TForwardingTagDialogs {
 public:
  using TForwardingTagDialogs::TForwardingTagDialogs;

  int Image(TTagDialogFields& fields) override {
    auto form = MakeForm<TfrmImage>();
    form->Model.SourceTag = fields.SourceTag;
    form->Model.DocumentFile = fields.DocumentFile;
    form->FormShow();
    const int result = ShowModal(*form);
    // A second model reads the same tag without any edits. Its CreateTag shows what the dialog
    // would write by itself, giving MergeTagEdit a baseline against which to compare the user's
    // result.
    TImageModel untouched;
    untouched.SourceTag = fields.SourceTag;
    untouched.DocumentFile = fields.DocumentFile;
    untouched.FormShow();
    // An empty result is passed on as empty and not merged, so the caller does not receive the old
    // tag as if it were new.
    fields.TagText = form->Model.TagText.isEmpty()
                         ? QString()
                         : MergeTagEdit(fields.SourceTag, untouched.CreateTag(), form->Model.TagText);
    return result;
  }
  // The wizard puts its table into the active document itself; the keys
  // typed next go on into that page.
  int TableWizard() override {
    const int result = ShowModal(*MakeForm<TfrmTableWizard>());
    if (TfrmDoc* doc = result == mrOk ? ActiveDocument() : nullptr) doc->FocusEditor();
    return result;
  }
};

class TImageTableExtensions final : public TForwardingExtensions {
 public:
  using TForwardingExtensions::TForwardingExtensions;

  void ShowTableWizard() override { TagDialogs().TableWizard(); }
  void ShowQuickTable(QPoint at) override {
    // The grid would have no page to insert into, so it is not opened without a document.
    if (!ActiveDocument()) return;
    auto form = MakeForm<TfrmQuickTable>();
    if (form->ShowAt(at.x(), at.y()) != mrOk) return;
    // The document may have closed while the grid was open.
    if (TfrmDoc* doc = ActiveDocument()) doc->InsertQuickTable(form->Model.TagText);
  }
};

}  // namespace

void InstallImageAndTableForms() {
  static std::unique_ptr<TImageTableDialogs> dialogs;
  static std::unique_ptr<TImageTableExtensions> extensions;
  // The pointer doubles as the mark that installation has been done; a second pass would wrap the
  // forwarders around themselves.
  if (dialogs) return;
  // Taking the current dialogs out returns them, so the new object can wrap them. If none were
  // installed, TagDialogs() supplies the object to forward to.
  ITagDialogs* before = InstallTagDialogs(nullptr);
  dialogs = std::make_unique<TImageTableDialogs>(before ? *before : TagDialogs());
  InstallTagDialogs(dialogs.get());
  // ShellExtensions() is read before the new object is installed, so it forwards to the previous
  // extensions.
  extensions = std::make_unique<TImageTableExtensions>(ShellExtensions());
  InstallShellExtensions(extensions.get());
}

}  // namespace tabrix
