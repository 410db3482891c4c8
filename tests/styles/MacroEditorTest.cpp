// The "Edit Macro" dialog as the Macros panel shows it: prefilled with the
// name and texts, its memos' line breaks handed back as CR LF, refused
// entries shown again after their message, Cancel, and Help.

#include "StyleTestSupport.h"
#include "common/uHelpContext.h"
#include "panels/uMacroStore.h"
#include "platform/MessageDlg.h"
#include "styles/fEditMacro.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <vector>

using namespace tabrix;

namespace {

class MacroEditorTest : public test::FreshRegistryTest {
 protected:
  // Installing the form makes the store's edit requests open TfrmEditMacro. The modal hook then
  // takes the place of the user: it notes what the dialog shows and runs the next scripted step.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    InstallMacroEditorForm();
    previous_ = SetModalHook([this](QDialog& dialog) {
      // A cast to a reference throws if another kind of dialog turns up, so an unexpected one
      // cannot pass unnoticed.
      auto& form = dynamic_cast<TfrmEditMacro&>(dialog);
      // Recorded before the step runs, so an entry holds what the dialog was opened with and not
      // what is typed into it.
      shown_.push_back({form.windowTitle(), form.txtMacroName->text(), form.Before(), form.After()});
      // With no steps left the dialog is cancelled, which also ends a loop of refused entries.
      if (steps_.empty()) return int(mrCancel);
      auto step = steps_.front();
      steps_.erase(steps_.begin());
      return step(form);
    });
  }
  // Puts back the earlier hook and takes the editor out, so that neither reaches into a fixture
  // that is gone.
  void TearDown() override {
    SetModalHook(previous_);
    InstallMacroEditor(nullptr);
    FreshRegistryTest::TearDown();
  }
  // Types into the dialog as a user would, then presses Ok.
  static std::function<int(TfrmEditMacro&)> Type(const char* name, const char* before, const char* after) {
    return [=](TfrmEditMacro& form) {
      form.txtMacroName->setText(QString::fromLatin1(name));
      form.txtBefore->setPlainText(QString::fromLatin1(before));
      form.txtAfter->setPlainText(QString::fromLatin1(after));
      form.btnOk->click();
      // The result is whatever the click on Ok left in the dialog.
      return form.result();
    };
  }

  struct Shown {
    QString title, name, before, after;
  };
  std::vector<Shown> shown_;
  std::vector<std::function<int(TfrmEditMacro&)>> steps_;
  ModalHook previous_;
};

TEST_F(MacroEditorTest, PrefilledAndMemoLinesComeBackAsCrLf) {
  TMacroStore store(TempPath(QStringLiteral("TXMacros.mac")));
  // The typed text has bare LF line breaks, and the stored macro is expected to have CR LF.
  steps_ = {Type("List", "<UL>\n<LI>", "\n</UL>")};
  ASSERT_TRUE(store.AddMacro({}, QStringLiteral("New Macro"), QStringLiteral("<P>\r\n"), QString()));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].title, QStringLiteral("Edit Macro"));
  EXPECT_EQ(shown_[0].name, QStringLiteral("New Macro"));
  EXPECT_EQ(shown_[0].before, QStringLiteral("<P>\r\n"));
  // Found under the typed name List; the suggested "New Macro" was only the prefill.
  const TMacro list = *store.Tree().FindMacro(QStringLiteral("List"));
  EXPECT_EQ(list.Before, QStringLiteral("<UL>\r\n<LI>"));
  EXPECT_EQ(list.After, QStringLiteral("\r\n</UL>"));

  // Properties shows the stored macro; Cancel changes nothing.
  EXPECT_FALSE(store.EditMacro(*store.Tree().FindMacroPath(QStringLiteral("List"))));
  EXPECT_EQ(shown_.back().name, QStringLiteral("List"));
  EXPECT_EQ(shown_.back().after, QStringLiteral("\r\n</UL>"));
}

TEST_F(MacroEditorTest, RefusedEntriesComeBackAfterTheirMessage) {
  TMacroStore store(TempPath(QStringLiteral("TXMacros.mac")));
  test::ScopedMessageAnswer answers;
  // One step for each showing: the first is refused for the brace in its name, the second for
  // "{{}}" in its text, and the third is accepted. That makes three showings but only two
  // messages.
  steps_ = {Type("a{b", "x", ""), Type("ok", "a{{}}b", ""), Type("ok", "fine", "")};
  ASSERT_TRUE(store.AddMacro({}, QStringLiteral("New Macro"), QString(), QString()));
  ASSERT_EQ(shown_.size(), 3u);
  // Each showing holds what the step before it typed, so index 1 shows the input of step 0.
  EXPECT_EQ(shown_[1].name, QStringLiteral("a{b")) << "the dialog again with what was typed";
  EXPECT_EQ(shown_[2].before, QStringLiteral("a{{}}b"));
  ASSERT_EQ(answers.Asked().size(), 2u);
  EXPECT_EQ(answers.Asked()[0].text,
            QStringLiteral("The \"{\" character is not a valid character in Macro names. Please enter another name."));

  // Renaming onto another macro's name gives the plain message.
  steps_ = {Type("second", "", "")};
  ASSERT_TRUE(store.AddMacro({}, QStringLiteral("New Macro"), QString(), QString()));
  // Only one step is given, so if the dialog comes back after the refusal it is cancelled and
  // EditMacro returns false.
  steps_ = {Type("ok", "", "")};
  EXPECT_FALSE(store.EditMacro(*store.Tree().FindMacroPath(QStringLiteral("second"))));
  EXPECT_EQ(answers.Asked().back().text, QStringLiteral("macro name exists"));
}

TEST_F(MacroEditorTest, HelpOpensItsPageAndCloseCancels) {
  QString page;
  // Catches the help request for as long as this object lives; returning true reports it as
  // handled.
  TScopedDialogHook<THelpHook> help(HelpHook(), [&page](const QString& asked) {
    page = asked;
    return true;
  });
  TfrmEditMacro form;
  form.btnHelp->click();
  EXPECT_EQ(page, HelpPageForContext(309));
  EXPECT_EQ(form.size(), QSize(408, 276));
  form.show();
  form.close();
  EXPECT_EQ(form.result(), int(QDialog::Rejected));
  EXPECT_TRUE(form.btnOk->isDefault());
}

}  // namespace
