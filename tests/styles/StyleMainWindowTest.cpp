// The style library as the running main window offers it: the Apply Style
// Sheets submenu and the Style Sheet box list the library styles a page
// names, and choosing one in the box wraps the selection; Preferences from
// the Edit menu changes how the open documents look.

#include "StyleTestSupport.h"
#include "common/PreferencesServices.h"
#include "common/uColourControls.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "document/uDocumentFiles.h"
#include "platform/MessageDlg.h"
#include "shell/ShellTestSupport.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "styles/fInsertStyle.h"
#include "styles/fNewOptions.h"
#include "styles/fStyles.h"
#include "styles/uCssWriter.h"
#include "styles/uStyleInsert.h"
#include "support/OpenTestPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Runs the real main window over a temporary library of three styles. "Unused" is named by no page
// here, so its turning up in a list would show that the library was listed without regard to the
// page.
class StyleMainWindowTest : public MainWindowTest, protected StyleLibraryFiles {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The styles are saved after the redirection and before the window exists, so the window
    // starts with a filled library.
    home_ = std::make_unique<ScopedStyleHome>();
    SaveStyle(QStringLiteral("Warning"), QStringLiteral("P"), QStringLiteral("warn"));
    SaveStyle(QStringLiteral("Title"), QStringLiteral("H1"), QString());
    SaveStyle(QStringLiteral("Unused"), QStringLiteral("EM"), QString());
    InstallStyleParts();
    SeedEarlierRun();
    // Starting without a document lets the first case see the submenu with no page open.
    TabrixOptions().SetStartWithNewDoc(false);
    main_ = Create();
    InstallDocumentWindows(*main_);
    RunDeferredStartup(*main_);
  }
  void TearDown() override {
    // The window goes first, while the parts it was built with and the style folder are still in
    // place.
    main_.reset();
    InstallMainWindowParts(nullptr);
    home_.reset();
    MainWindowTest::TearDown();
  }

  TfrmDoc* Open(const QByteArray& text) { return OpenTestPage(TempPath("page.html"), text); }

  // The captions the submenu shows once the user has opened it.
  QStringList ApplyMenu() {
    QMenu* menu = main_->Commands->Menu(QStringLiteral("mnuFormatCSSApply"));
    // A marker text keeps a missing menu from passing as an empty one.
    if (!menu) return {QStringLiteral("<no menu>")};
    // Unlike exec, popup returns at once, so the events are run by hand before the captions are
    // read.
    menu->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    QStringList captions;
    for (QAction* action : menu->actions()) captions << action->text() + (action->isEnabled() ? "" : " (disabled)");
    menu->hide();
    return captions;
  }

  // The box's list after a mouse press, as the user drops it down.
  QStringList DropDownStyles() {
    QComboBox* box = main_->Commands->cmbStyles;
    // The press is sent as a real event because the list is brought up to date when the user drops
    // it down. Reading the box without it could show an older list.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }

  // The Edit menu's Preferences item.
  QAction* PreferencesItem() const {
    for (QAction* action : main_->findChildren<QAction*>())
      if (action->objectName() == QLatin1String("mnuEditPreferences")) return action;
    return nullptr;
  }

  std::unique_ptr<ScopedStyleHome> home_;
  std::unique_ptr<TfrmMain> main_;
};

// A page whose STYLE block the program itself wrote for the given styles.
QByteArray PageNaming(const QStringList& styles) {
  // No value means the block could not be compiled. The failure is recorded and the page is still
  // built, with an empty head.
  const std::optional<QString> block = CompileStyleBlock(styles);
  EXPECT_TRUE(block.has_value());
  return ("<HTML>\r\n<HEAD>\r\n" + block.value_or(QString()) + "</HEAD>\r\n<BODY>\r\nlook out\r\n</BODY>\r\n</HTML>\r\n")
      .toUtf8();
}

TEST_F(StyleMainWindowTest, MenuAndBoxListTheLibraryStylesThePageNames) {
  EXPECT_EQ(ApplyMenu(), QStringList()) << "no document, empty submenu";
  Open(PageNaming({"Title", "Warning"}));
  EXPECT_EQ(ApplyMenu(), (QStringList{"Title", "Warning"}));
  EXPECT_EQ(DropDownStyles(), (QStringList{"Title", "Warning"}));
}

TEST_F(StyleMainWindowTest, PageWithoutLibraryStylesOffersNoneAvailable) {
  Open("<HTML><HEAD><STYLE TYPE=\"text/css\">\r\n/*tabrix style Name=\"Gone\"*/\r\n</STYLE></HEAD><BODY></BODY></HTML>");
  // The two differ on purpose: the submenu explains itself with a disabled entry, while the box
  // simply has nothing to choose.
  EXPECT_EQ(ApplyMenu(), QStringList{"None Available (disabled)"});
  EXPECT_TRUE(DropDownStyles().isEmpty());
}

TEST_F(StyleMainWindowTest, ChoosingAStyleInTheBoxWrapsTheSelection) {
  TfrmDoc* doc = Open(PageNaming({"Title", "Warning"}));
  const QString text = doc->Text();
  const int at = int(text.indexOf(QStringLiteral("look out")));
  // The 8 is the length of "look out", so the selection covers exactly those words and not the
  // line break after them.
  doc->SelectRange(at, 8);
  QComboBox* box = main_->Commands->cmbStyles;
  DropDownStyles();
  // Qt sends textActivated only for a choice made by the user, so setting the current text would
  // not apply the style. The signal is sent by hand instead.
  emit box->textActivated(QStringLiteral("Warning"));
  // "Warning" was saved with the tag P and the class warn, which gives P CLASS=warn around the
  // selection. The comparison ignores case because the letter case of the tag is not the point
  // here.
  EXPECT_TRUE(doc->Text().contains(QStringLiteral("<P CLASS=warn>look out\r\n</P>"), Qt::CaseInsensitive))
      << doc->Text().toStdString();
}

TEST_F(StyleMainWindowTest, PreferencesFontAndColoursShowInTheOpenDocument) {
  InstallPreferences();
  THTMLEditView* view = Open("<HTML><BODY>text</BODY></HTML>")->rtfDoc();

  // Clicking the colour label asks this hook for a colour, so no picker opens. It answers with a
  // dark red.
  TScopedDialogHook<TColourPickerHook> picker(ColourPickerHook(),
                                              [](const QColor&) { return std::optional<QColor>(QColor(0x80, 0, 0)); });
  bool seen = false;
  // The hook stands in for the modal loop: it works the dialog and returns its result. Any other
  // dialog is cancelled, so an unexpected one cannot hold up the run.
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    auto* dialog = qobject_cast<TfrmNewOptions*>(&form);
    if (!dialog) return int(mrCancel);
    seen = true;
    form.show();
    dialog->SelectPage(QStringLiteral("Appearance"));
    dialog->cmbFontSize->setCurrentText(QStringLiteral("18"));
    // Changing the text from code does not send activated, so the signal is sent as a user's
    // choice would send it.
    emit dialog->cmbFontSize->activated(dialog->cmbFontSize->currentIndex());
    dialog->lblEditorTextColour->click();
    dialog->butOK->click();
    // The result is read from the form and not assumed, so a dialog that did not accept OK counts
    // as cancelled.
    return form.result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  });
  QAction* item = PreferencesItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Preference&s..."));
  item->trigger();
  // The hook runs inside trigger, so by now the dialog has come and gone. Without this check a
  // dialog that never opened would show up only as wrong fonts and colours.
  ASSERT_TRUE(seen);
  EXPECT_EQ(view->EditFont().pointSize(), 18);
  EXPECT_EQ(view->GetHighlightTextColor(0), QColor(0x80, 0, 0));
  // The option holds the colour as six hex digits, red first: 80, 00 and 00 give 800000.
  EXPECT_EQ(TabrixOptions().ViewTextColour(), QStringLiteral("800000"));
  // The hook refers to local variables of this case, so it must be replaced before they go out of
  // scope.
  SetModalHook(previous);
  InstallPreferencesServices(nullptr);
}

// Word Wrap unticked in Preferences stops the open page wrapping at once,
// and the print margin stands at its column of the editor's own font.
TEST_F(StyleMainWindowTest, PreferencesWordWrapAndMarginReachTheOpenDocument) {
  InstallPreferences();
  TabrixOptions().SetEditWordWrap(true);
  THTMLEditView* view = Open("<HTML><BODY>text</BODY></HTML>")->rtfDoc();
  // The option and the view both start out wrapping, so finding both off at the end proves that
  // the dialog changed them.
  view->SetWordWrap(true);
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    auto* dialog = qobject_cast<TfrmNewOptions*>(&form);
    if (!dialog) return int(mrCancel);
    form.show();
    auto* wrap = dialog->findChild<QCheckBox*>(QStringLiteral("chkWordWrap"));
    // The box must come up ticked, which shows that the dialog reads the current option before it
    // is changed.
    EXPECT_TRUE(wrap && wrap->isChecked());
    if (wrap) wrap->setChecked(false);
    auto* margin = dialog->findChild<QCheckBox*>(QStringLiteral("chkRightM"));
    auto* column = dialog->findChild<QLineEdit*>(QStringLiteral("spinRightM"));
    EXPECT_TRUE(margin && column);
    if (margin) margin->setChecked(true);
    if (column) column->setText(QStringLiteral("72"));
    dialog->butOK->click();
    return form.result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  });
  QAction* item = PreferencesItem();
  ASSERT_NE(item, nullptr);
  item->trigger();
  SetModalHook(previous);
  InstallPreferencesServices(nullptr);
  EXPECT_FALSE(TabrixOptions().EditWordWrap());
  EXPECT_FALSE(view->WordWrap());
  // The edge mode and column are asked of Scintilla itself, so this checks what the editor draws
  // and not only what was stored.
  EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_GETEDGEMODE), QsciScintillaBase::EDGE_LINE);
  EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_GETEDGECOLUMN), 72);
  // The margin's column is counted in spaces of the default style: a space
  // there is as wide as in the text's own style.
  view->SetRightMargin(80);
  const long defaultSpace = view->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_DEFAULT, " ");
  const long textSpace = view->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0UL, " ");
  // If the widths differed, the line at column 80 would drift away from the 80th character of the
  // text.
  EXPECT_EQ(defaultSpace, textSpace);
  EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_GETEDGECOLUMN), 80);
}

// The menu's Insert Style Sheet with the document panel puts the chosen
// library style into the page's head; Edit Style Sheets saves a new style.
TEST_F(StyleMainWindowTest, StyleSheetDialogsFromTheFormatMenu) {
  TfrmDoc* doc = Open("<HTML><HEAD>\r\n<TITLE>t</TITLE>\r\n</HEAD>\r\n<BODY>\r\n</BODY></HTML>");
  QStringList shown;
  // One hook serves both dialogs and tells them apart by type. The titles collected in shown
  // record which ones came up and in which order.
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    shown << form.windowTitle();
    form.show();
    QCoreApplication::processEvents();
    if (auto* insert = qobject_cast<TfrmInsert*>(&form)) {
      insert->btnInsert->click();
      for (int i = 0; i < insert->lstStyles->count(); ++i)
        insert->lstStyles->item(i)->setSelected(insert->lstStyles->item(i)->text() == QLatin1String("Warning"));
      insert->btnAdd->click();
      insert->btnOk->click();
    } else if (auto* styles = qobject_cast<TfrmStyles*>(&form)) {
      styles->btnNew->click();
      static_cast<QLineEdit*>(styles->Control(QStringLiteral("editStyleName")))->setText(QStringLiteral("Fresh"));
      static_cast<QLineEdit*>(styles->Control(QStringLiteral("editClass")))->setText(QStringLiteral("fresh"));
      styles->btnSave->click();
      styles->btnOk->click();
    }
    return form.result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  });
  // Gives false when no action has the name, so a renamed or missing menu item fails the case at
  // once.
  const auto trigger = [this](const char* name) {
    for (QAction* action : main_->findChildren<QAction*>())
      if (action->objectName() == QLatin1String(name)) {
        action->trigger();
        return true;
      }
    return false;
  };
  ASSERT_TRUE(trigger("mnuFormatCSSInsert"));
  EXPECT_EQ(ListDocumentStyles(doc->Text()), QStringList({"Warning"}));
  ASSERT_TRUE(trigger("mnuFormatCSSEdit"));
  // The library is listed afresh after the dialog has closed, so the style must have been saved
  // and not just entered.
  EXPECT_TRUE(ListStyles().contains(QStringLiteral("Fresh")));
  // The exact list also proves that each dialog opened once and that no other dialog came between
  // them.
  EXPECT_EQ(shown, QStringList({"Insert Style Sheet", "Edit Styles"}));
  SetModalHook(previous);
}

}  // namespace
