// The shell's insert commands reach the document window's dialogs, and the
// installed forms answer in place of the stand-ins.

#include "document/DocumentTestSupport.h"
#include "document/uTagDialogs.h"
#include "shell/uDocumentRoutes.h"
#include "tagdialogs/fInsRule.h"
#include "tagdialogs/uTagDialogsInstall.h"

#include <QSpinBox>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Records the dialogs asked, answering Cancel.
class RecordingDialogs final : public TUnbuiltTagDialogs {
 public:
  // Installing hands back the dialogs that were in place; the destructor puts them back, so a
  // recorder must go out of scope before anything installed ahead of it does.
  RecordingDialogs() { previous_ = InstallTagDialogs(this); }
  ~RecordingDialogs() override { InstallTagDialogs(previous_); }
// Expanded once for each entry of the dialog list; the method's own name becomes the recorded
// string, and the caption is dropped.
#define RECORD(name, caption) \
  int name(TTagDialogFields&) override { return Record(#name); }
  TABRIX_TAG_FIELD_DIALOGS(RECORD)
#undef RECORD
  int Link(TLinkDialogFields&) override { return Record("Link"); }
  int FontDlg(TFontDialogFields&) override { return Record("FontDlg"); }
  int TableWizard() override { return Record("TableWizard"); }
  int DocProperties(TDocumentHeadFields&) override { return Record("DocProperties"); }
  int Meta(TDocumentHeadFields&) override { return Record("Meta"); }
  // Cancel lets a command return without any field having been filled in.
  int Record(const char* name) {
    asked << QLatin1String(name);
    return mrCancel;
  }
  QStringList asked;

 private:
  ITagDialogs* previous_;
};

class InsertRoutesTest : public DocumentTest {};

// Runs the commands against a real document window while the recorder stands in for the dialogs,
// so the route is tested and no form opens.
TEST_F(InsertRoutesTest, EveryInsertCommandReachesItsDialog) {
  RecordingDialogs dialogs;
  TfrmDoc* doc = CreateDocumentWindow();
  ASSERT_TRUE(doc && doc->Setup());
  TDocumentWindowCommands commands;
  commands.SetDocument(doc);
  using C = TDocumentWindowCommands;
  // Commands without arguments fit one pointer type and share the loop below; EditList and
  // InsertList both lead to DocList.
  const std::pair<void (C::*)(), const char*> routes[] = {
      {&C::InsertTargetId, "InternalLink"},
      {&C::InsertComment, "Comment"},
      {&C::InsertRule, "InsRule"},
      {&C::EditList, "DocList"},
      {&C::InsertList, "DocList"},
      {&C::InsertDefinitionList, "DefList"},
      {&C::ShowFormWizard, "FormWiz"},
      {&C::InsertFormCheckBox, "FormCheckBox"},
      {&C::InsertFormImageButton, "FormImageButton"},
      {&C::InsertEmbeddedObject, "Embed"},
      {&C::ShowFramesWizard, "FrameWizard"},
      {&C::ShowTableWizard, "TableWizard"},
      {&C::InsertPublishField, "PublishField"},
      {&C::ShowDocumentProperties, "DocProperties"},
      {&C::ShowMetaTags, "Meta"},
  };
  for (const auto& [command, dialog] : routes) {
    // Emptied before each command, so the comparison also fails when a command asks a second
    // dialog or none.
    dialogs.asked.clear();
    (commands.*command)();
    EXPECT_EQ(dialogs.asked, QStringList{QLatin1String(dialog)}) << dialog;
  }
  dialogs.asked.clear();
  // These take an argument and so can't stand in the table: 1 asks for Link, 0 for Image.
  commands.InsertObject(1);
  commands.InsertObject(0);
  commands.EditFont(0);
  EXPECT_EQ(dialogs.asked, (QStringList{"Link", "Image", "FontDlg"}));
}

TEST_F(InsertRoutesTest, InstalledRuleDialogInsertsThroughTheDocument) {
  InstallTagDialogForms();
  TfrmDoc* doc = CreateDocumentWindow();
  ASSERT_TRUE(doc && doc->Setup());
  doc->SetText(QStringLiteral("a<hr width=\"40%\">b"));
  // The selection takes in the "a" and "b" around the rule, so the dialog has to find the tag
  // inside it and leave both letters alone.
  doc->SelectRange(0, static_cast<int>(doc->Text().size()));
  // The cast is unchecked: the hook relies on the rule dialog being the one form this test opens.
  const ModalHook previous = SetModalHook([](QDialog& form) {
    auto& rule = static_cast<TfrmInsRule&>(form);
    EXPECT_EQ(rule.txtWidth->value(), 40);
    rule.txtThickness->setValue(3);
    form.accept();
    return mrOk;
  });
  TDocumentWindowCommands commands;
  commands.SetDocument(doc);
  commands.InsertRule();
  // Put back before the last check, so the hook doesn't outlive the command it serves.
  SetModalHook(previous);
  // The width and the lower-case tag stay as written; only the new SIZE is added, behind the
  // existing attribute.
  EXPECT_EQ(doc->Text(), QStringLiteral("a<hr width=\"40%\" SIZE=\"3\">b"));
}

}  // namespace
