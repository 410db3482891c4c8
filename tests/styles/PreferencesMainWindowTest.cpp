// Preferences from the running main window: the Edit menu's item opens the
// dialog, and what is chosen there shows in the documents already open.

#include "StyleTestSupport.h"
#include "common/PreferencesServices.h"
#include "common/uColourControls.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"
#include "shell/ShellTestSupport.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "styles/fNewOptions.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class PreferencesMainWindowTest : public MainWindowTest {
 protected:
  // The style home and the preferences services are in place before the window is created.
  // Starting with a new document is switched off, so the page opened by the test is not joined by
  // a blank one. The deferred startup comes last because it needs the finished window.
  void SetUp() override {
    MainWindowTest::SetUp();
    home_ = std::make_unique<ScopedStyleHome>();
    InstallPreferences();
    SeedEarlierRun();
    TabrixOptions().SetStartWithNewDoc(false);
    main_ = Create();
    InstallDocumentWindows(*main_);
    RunDeferredStartup(*main_);
  }
  // The window goes first, while the services it may still use are installed; those and the style
  // home follow.
  void TearDown() override {
    main_.reset();
    InstallMainWindowParts(nullptr);
    InstallPreferencesServices(nullptr);
    home_.reset();
    MainWindowTest::TearDown();
  }
  std::unique_ptr<ScopedStyleHome> home_;
  std::unique_ptr<TfrmMain> main_;
};

TEST_F(PreferencesMainWindowTest, FontAndColoursChosenShowInTheOpenDocument) {
  const QString path = TempPath(QStringLiteral("page.html"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<HTML><BODY>text</BODY></HTML>");
  file.close();
  ASSERT_TRUE(MainWindowParts().OpenDocument(path));
  // Taken before the dialog opens, so the later checks concern a view that already existed.
  THTMLEditView* view = MDI()->ActiveDocument()->rtfDoc();

  // Answers the colour chooser with red 0x80 and no green or blue, which is stored as the text
  // 800000.
  TScopedDialogHook<TColourPickerHook> picker(ColourPickerHook(),
                                              [](const QColor&) { return std::optional<QColor>(QColor(0x80, 0, 0)); });
  bool seen = false;
  // Runs in place of the modal loop: it makes the choices, presses OK and turns the form's result
  // into the value the caller expects. Other dialogs are cancelled.
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    auto* dialog = qobject_cast<TfrmNewOptions*>(&form);
    if (!dialog) return int(mrCancel);
    seen = true;
    form.show();
    dialog->SelectPage(QStringLiteral("Appearance"));
    dialog->cmbFontSize->setCurrentText(QStringLiteral("18"));
    // Qt emits activated only for a user's choice and not for setCurrentText, so the signal is
    // sent by hand.
    emit dialog->cmbFontSize->activated(dialog->cmbFontSize->currentIndex());
    dialog->lblEditorTextColour->click();
    dialog->butOK->click();
    return form.result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  });
  QAction* item = nullptr;
  for (QAction* action : main_->findChildren<QAction*>())
    if (action->objectName() == QLatin1String("mnuEditPreferences")) item = action;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Preference&s..."));
  item->trigger();
  // The hook runs inside the trigger call, so the dialog has already been opened and closed here.
  ASSERT_TRUE(seen);
  EXPECT_EQ(view->EditFont().pointSize(), 18);
  EXPECT_EQ(view->GetHighlightTextColor(0), QColor(0x80, 0, 0));
  EXPECT_EQ(TabrixOptions().ViewTextColour(), QStringLiteral("800000"));
  SetModalHook(previous);
}

}  // namespace
