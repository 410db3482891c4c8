// The quick colour picker over a fake document: a click inserts and the
// window goes; losing activation, Cancel and "More Colors" then Cancel close
// it without inserting.
#include "common/uColourControls.h"
#include "imaging/fQuickColor.h"
#include "imaging/uColorPickerLogic.h"
#include "imaging/uColourControlsInstall.h"
#include "common/ToolbarCommandNumbers.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "shell/fMain.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/uShellServices.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace tabrix::test {
namespace {

// Drives the quick colour window with synthetic mouse events and a hook in place of the colour
// picker, and checks the text it hands to its insert callback. The first three tests open it with
// Open(), which collects that text in inserted_; the last two reach it through the installed
// controls and find it among the top-level widgets. The window deletes itself once closed, so the
// tests that watch it go hold a QPointer, call Settle() and expect null. Tests that install the
// shared colour controls remove them at the end.
class QuickColour : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    WritePickerText(QStringLiteral("InitialDir"), dir_.path());
  }
  // A window that shows and becomes active, as the main window shows it.
  TfrmQuickColor* Open() {
    auto* form = new TfrmQuickColor();
    form->InsertColorValue = [this](const QString& text) { inserted_ << text; };
    form->show();
    // Closing on lost activation can only be tested on a window that was active, so the events are
    // processed here before the test goes on.
    form->activateWindow();
    QApplication::processEvents();
    return form;
  }
  // deleteLater() posts a DeferredDelete event that a plain processEvents() call from a test does
  // not carry out, so it is sent explicitly. Repeating the round lets events posted during a close
  // be handled too.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The colour grid is clicked with a press, the custom panels and Cancel with a release. In a
  // release the left button is the cause but no longer among the buttons held, hence NoButton.
  static void Click(QWidget* widget, QPoint at, QEvent::Type type = QEvent::MouseButtonPress) {
    QMouseEvent press(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
  }
  QStringList inserted_;
};

TEST_F(QuickColour, HoverShowsAndAClickInsertsThenTheWindowGoes) {
  QPointer<TfrmQuickColor> form = Open();
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), form->gridColors->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(form->gridColors, &move);
  EXPECT_EQ(form->lblRGB->text(), QStringLiteral("255,255,255"));
  EXPECT_EQ(form->lblHex->text(), QStringLiteral("#FFFFFF"));
  Click(form->gridColors, QPoint(5, 5));
  EXPECT_EQ(inserted_, QStringList({QStringLiteral("#FFFFFF")}));
  Settle();
  EXPECT_TRUE(form.isNull());

  // A custom colour works the same way.
  form = Open();
  form->customPanels[0]->SetColour(RGBToColor(0x12, 0x34, 0x56));
  Click(form->customPanels[0], QPoint(3, 3), QEvent::MouseButtonRelease);
  EXPECT_EQ(inserted_.last(), QStringLiteral("#123456"));
  Settle();
  EXPECT_TRUE(form.isNull());
}

TEST_F(QuickColour, ClosesWithoutInsertingOnDeactivationCancelAndMoreColorsCancel) {
  QPointer<TfrmQuickColor> form = Open();
  ASSERT_TRUE(form->isActiveWindow());
  // Lives to the end of the test because the picker hook below activates it again.
  QWidget other;
  other.show();
  other.activateWindow();
  Settle();
  EXPECT_TRUE(form.isNull()) << "another window became active";

  form = Open();
  Click(form->panCancel, QPoint(5, 5), QEvent::MouseButtonRelease);
  Settle();
  EXPECT_TRUE(form.isNull());

  form = Open();
  // Starts false, so the test also fails if the hook is not called at all.
  bool stayedOpen = false;
  TScopedDialogHook<TColourPickerHook> cancel(ColourPickerHook(), [&](const QColor&) -> std::optional<QColor> {
    // The picker's own window taking the activation must not close the
    // drop-down while the picker is open.
    other.activateWindow();
    QApplication::processEvents();
    stayedOpen = !form.isNull() && form->isVisible();
    return std::nullopt;
  });
  form->btnColorClick();
  Settle();
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(form.isNull());
  EXPECT_TRUE(inserted_.isEmpty());
}

TEST_F(QuickColour, MoreColorsInsertsThePickedColourAndAVanishedLastFileFallsBack) {
  WritePickerText(QStringLiteral("Last File"), QStringLiteral("gone.pal"));
  QPointer<TfrmQuickColor> form = Open();
  EXPECT_EQ(form->cmbPal->currentText(), kWebSafeEntry);
  TScopedDialogHook<TColourPickerHook> pick(ColourPickerHook(),
                                            [](const QColor&) -> std::optional<QColor> { return QColor(1, 2, 255); });
  // The picked 1, 2, 255 must come out as #0102FF: two hex digits per channel, with the leading
  // zeros kept.
  form->btnColorClick();
  Settle();
  EXPECT_EQ(inserted_, QStringList({QStringLiteral("#0102FF")}));
  EXPECT_TRUE(form.isNull());
}

TEST_F(QuickColour, InstalledControlsOpenItBelowTheMenu) {
  InstallImagingColourControls();
  QWidget main;
  main.setGeometry(100, 100, 600, 400);
  main.show();
  // The main widget is already counted here, so the picker must add exactly one.
  const int before = int(QApplication::topLevelWidgets().size());
  ShowQuickColourBelowMenu(&main);
  TfrmQuickColor* shown = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* quick = qobject_cast<TfrmQuickColor*>(top)) shown = quick;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before + 1);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->x(), main.frameGeometry().left() + (main.frameGeometry().width() - shown->width()) / 2);
  shown->Release();
  Settle();
  InstallColourControls(nullptr);
}

TEST_F(QuickColour, FormatMenuPutsTheClickedColourIntoThePage) {
  InstallImagingColourControls();
  auto frmMain = std::make_unique<TfrmMain>(QStringList());
  InstallDocumentWindows(*frmMain);
  frmMain->resize(900, 600);
  frmMain->show();
  frmMain->Commands->Router().ToolbarCommandClick(tcNew);
  ASSERT_EQ(MDI()->Count(), 1);
  TfrmDoc* doc = MDI()->ActiveDocument();
  // With the whole new page selected, the inserted colour replaces it, and the text can be
  // compared with #FFFFFF alone.
  doc->SelectAllText();

  frmMain->Commands->Item(QStringLiteral("mnuFormatColor"))->trigger();
  QPointer<TfrmQuickColor> quick;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TfrmQuickColor*>(top)) quick = form;
  ASSERT_FALSE(quick.isNull());
  EXPECT_TRUE(quick->isVisible());
  EXPECT_GE(quick->y(), frmMain->geometry().top()) << "below the menu";
  Click(quick->gridColors, QPoint(5, 5));
  Settle();
  EXPECT_TRUE(quick.isNull());
  EXPECT_EQ(doc->Text(), QStringLiteral("#FFFFFF"));

  ScopedMessageAnswer answer(mrNo);  // do not save the changes
  // The window is destroyed while the answer above is still in scope, and before the parts it uses
  // are uninstalled.
  frmMain.reset();
  InstallMainWindowParts(nullptr);
  InstallColourControls(nullptr);
}

}  // namespace
}  // namespace tabrix::test
