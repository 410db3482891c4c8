// The form-field dialogs, the form wizard and the frames wizard as windows,
// offscreen: their controls driven as a user drives them.

#include "support/TestSupport.h"
#include "common/uFileDialogs.h"
#include "tagdialogs/CFramePanel.h"
#include "tagdialogs/fFormFields.h"
#include "tagdialogs/fFormWiz.h"
#include "tagdialogs/fFrameWizard.h"
#include "tagdialogs/fImage.h"
#include "tagdialogs/fImageMsg.h"
#include "tagdialogs/fLink.h"
#include "tagdialogs/fTagProperty.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "components/uHTMLSyntaxManager.h"
#include "platform/AppPaths.h"
#include "tagdialogs/uTagDialogsInstall.h"
#include "common/ToolbarCommandNumbers.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"
#include "shell/fMain.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/uPictures.h"
#include "shell/uShellServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tabrix;

namespace {

class FormDialogForms : public test::FreshRegistryTest {};

template <typename T = QWidget>
T* Child(QWidget& form, const char* name) {
  T* child = form.findChild<T*>(QLatin1String(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

void Type(QTableWidget* grid, int row, int column, const QString& text) { grid->item(row, column)->setText(text); }

TEST_F(FormDialogForms, ListDialogGridThroughItsCells) {
  TfrmList form;
  form.Model.TagText = "<SELECT NAME=\"c\"><OPTION VALUE=\"a\">A<OPTION>B</SELECT>";
  form.FormActivate();
  EXPECT_EQ(form.editName->text(), "c");
  ASSERT_EQ(form.strOptions->rowCount(), 3);  // never fewer rows than it had
  EXPECT_EQ(form.strOptions->item(1, 1)->text(), "B");
  Type(form.strOptions, 1, 2, "y");
  EXPECT_EQ(form.strOptions->item(1, 2)->text(), "Selected");
  Type(form.strOptions, 2, 1, "C");
  form.spdRemoveRow->click();  // the row just typed goes again
  form.spdRemoveRow->click();
  form.spdRemoveRow->click();  // the last row stays
  EXPECT_EQ(form.strOptions->rowCount(), 1);
  form.spdAddRow->click();
  Type(form.strOptions, 1, 1, "D");
  form.done(QDialog::Accepted);
  EXPECT_EQ(form.Model.TagText, "<SELECT NAME=\"c\" >\r\n<OPTION VALUE=\"a\">A\r\n<OPTION>D</SELECT>");
}

TEST_F(FormDialogForms, ImageFieldChooserAndPreview) {
  ASSERT_TRUE(QDir().mkpath(TempPath("site/Img")));
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(TempPath("site/Img/Go.PNG"), "PNG"));
  const QString document = TempPath("site/page.html");

  struct Case {
    const char* name;
    QString documentFile;
    QString expected;
  } cases[] = {{"saved document: relative, case kept", document, "Img/Go.PNG"},
               {"untitled document: a file URL", QString(), QString::fromUtf8(QUrl::fromLocalFile(TempPath("site/Img/Go.PNG")).toEncoded())}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScopedDialogHook<TFileDialogHook> chooser(FileDialogHook(), [&](const TFileDialog&) {
      return TFileDialogAnswer{true, TempPath("site/Img"), {"Go.PNG"}};
    });
    TfrmFImage form;
    form.DocumentFile = c.documentFile;
    form.FormActivate();
    EXPECT_EQ(form.pmiPreview->text(), "file not found");
    form.spdImgFile->click();
    EXPECT_EQ(form.editImageName->text(), c.expected);
    EXPECT_FALSE(form.pmiPreview->pixmap().isNull());
  }
  // A selected field shows its image, found beside the document.
  TfrmFImage form;
  form.DocumentFile = document;
  form.Model.TagText = "<INPUT TYPE=\"image\" SRC=\"Img/Go.PNG\">";
  form.FormActivate();
  EXPECT_EQ(form.pmiPreview->pixmap().size(), QSize(8, 6));
}

TEST_F(FormDialogForms, FormWizardPagesElementsAndRoutes) {
  TfrmFormWiz wizard;
  EXPECT_FALSE(wizard.BackButt->isEnabled());
  wizard.NextButt->click();
  ASSERT_EQ(wizard.pages->currentWidget(), wizard.panMain);
  EXPECT_EQ(wizard.PageHelpContext(), 69);
  Child<QPushButton>(wizard, "btnText")->click();
  EXPECT_EQ(wizard.PageHelpContext(), 103);
  Child<QLineEdit>(wizard, "editTextName")->setText("who");
  Child<QPushButton>(wizard, "btnSubmit")->click();
  EXPECT_EQ(wizard.pageMain->currentWidget()->objectName(), "tabSubmit");
  Child<QLineEdit>(wizard, "editSubmitValue")->setText("Send");
  Child<QPushButton>(wizard, "btnList")->click();
  EXPECT_EQ(wizard.listMain->count(), 3);

  // Coming back to the text box shows its name, and writes nothing else.
  wizard.listMainMouseDown(0);
  EXPECT_EQ(Child<QLineEdit>(wizard, "editTextName")->text(), "who");
  EXPECT_EQ(wizard.listMain->currentRow(), 0);
  wizard.listMainMouseDown(7);  // below the items: the last one
  EXPECT_EQ(wizard.pageMain->currentWidget()->objectName(), "tabListBox");
  wizard.listMainDragDrop(0);
  EXPECT_EQ(wizard.listMain->item(0)->text(), "ListBox");
  wizard.DeleteFormElement1Click();
  EXPECT_EQ(wizard.listMain->count(), 2);
  EXPECT_EQ(wizard.pageMain->currentWidget()->objectName(), "tabSubmit");

  // Page 3 leads to 4a; back, the URL route leads to 4b, and Finish writes it.
  wizard.NextButt->click();
  wizard.NextButt->click();
  EXPECT_EQ(wizard.pages->currentWidget(), wizard.panEmailMail);
  EXPECT_TRUE(wizard.btnOk->isVisibleTo(&wizard));
  EXPECT_FALSE(wizard.NextButt->isVisibleTo(&wizard));
  wizard.BackButt->click();
  EXPECT_TRUE(wizard.NextButt->isVisibleTo(&wizard));
  wizard.opt_SendElseWhere->setChecked(true);
  wizard.NextButt->click();
  EXPECT_EQ(wizard.pages->currentWidget(), wizard.panEmailForm);
  wizard.txtAction->setText("/go");
  wizard.btnOk->click();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_EQ(wizard.TagText,
            "<FORM  ACTION=\"/go\" METHOD=\"GET\">\r\n\t<INPUT TYPE=\"text\" NAME=\"who\" >"
            "\r\n\t<INPUT TYPE=\"submit\" VALUE=\"Send\">\r\n</FORM>");
}

// Each element's button, clicked, and a click on an element of the list
// leave the caret in the first box of the page they show.
TEST_F(FormDialogForms, EachPageAClickShowsGivesItsFirstBoxTheCaret) {
  TfrmFormWiz wizard;
  wizard.show();
  wizard.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
  wizard.NextButt->click();
  const struct {
    const char* button;
    const char* box;
  } pages[] = {
      {"btnText", "editTextName"},         {"btnTextArea", "editTextAName"}, {"btnList", "editListName"},
      {"btnRadio", "editRadioName"},       {"btnCheck", "editCheckName"},    {"btnReset", "editResetValue"},
      {"btnSubmit", "editSubmitName"},     {"btnPassword", "editPasswordName"},
      {"btnHidden", "editHiddenName"},     {"btnImage", "editImageName"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.button);
    auto* button = Child<QPushButton>(wizard, page.button);
    // A click gives the button the focus first.
    button->setFocus(Qt::MouseFocusReason);
    button->click();
    EXPECT_EQ(QApplication::focusWidget(), Child(wizard, page.box));
  }
  // The text area, the second element, clicked in the list.
  wizard.listMain->setFocus(Qt::MouseFocusReason);
  const QPoint second = wizard.listMain->visualItemRect(wizard.listMain->item(1)).center();
  QTest::mouseClick(wizard.listMain->viewport(), Qt::LeftButton, Qt::NoModifier, second);
  EXPECT_EQ(wizard.pageMain->currentWidget()->objectName(), "tabTextArea");
  EXPECT_EQ(QApplication::focusWidget(), Child(wizard, "editTextAName"));
}

// The form-field dialogs, the two wizards, Insert Hyperlink, Insert Image,
// Absolute File Reference and the tag properties keep the size their layout
// gives them: the window manager is offered neither resize nor maximize.
TEST_F(FormDialogForms, TagDialogsAndTheWizardsHaveAFixedSize) {
  HTMLSyntaxManager syntax;
  syntax.Load(FindShippedFile(QStringLiteral("syntax/HTMLSpec4.stx")));
  std::vector<std::unique_ptr<QDialog>> forms;
  forms.push_back(std::make_unique<TfrmLink>(QStringLiteral("<A NAME=\"top\"></A>")));
  forms.push_back(std::make_unique<TfrmImage>());
  forms.push_back(std::make_unique<TfrmImageMsg>());
  auto properties = std::make_unique<TfrmTagProperty>(syntax);
  properties->FillTree({QStringLiteral("<A>"), QStringLiteral("HREF")});
  forms.push_back(std::move(properties));
  forms.push_back(std::make_unique<TfrmFText>());
  forms.push_back(std::make_unique<TfrmPassword>());
  forms.push_back(std::make_unique<TfrmTextArea>());
  forms.push_back(std::make_unique<TfrmList>());
  forms.push_back(std::make_unique<TfrmFImage>());
  forms.push_back(std::make_unique<TfrmFormWiz>());
  forms.push_back(std::make_unique<TfrmFrameWizard>());
  for (const auto& form : forms) {
    SCOPED_TRACE(form->objectName().toStdString());
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->size(), form->maximumSize());
    EXPECT_GE(form->width(), form->minimumSizeHint().width());
    EXPECT_GE(form->height(), form->minimumSizeHint().height());
    form->hide();
  }
}

void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

TEST_F(FormDialogForms, FramesWizardDragsABoundaryAndDeletes) {
  TfrmFrameWizard wizard;
  wizard.show();
  wizard.NextButt->click();
  wizard.NextButt->click();
  ASSERT_EQ(wizard.Panels().size(), 2u);
  EXPECT_FALSE(wizard.BackButt->isEnabled());
  EXPECT_FALSE(wizard.btnDel->isEnabled());
  wizard.btnAdd->click();
  ASSERT_EQ(wizard.Panels().size(), 3u);
  TFramePanel* left = wizard.Panels()[0];
  EXPECT_EQ(left->width(), 155);

  // Hover on the boundary, press, move 20 pixels right, release.
  Mouse(left, QEvent::MouseMove, {153, 40}, Qt::NoButton);
  EXPECT_EQ(left->cursor().shape(), Qt::SizeHorCursor);
  Mouse(left, QEvent::MouseButtonPress, {153, 40}, Qt::LeftButton);
  EXPECT_TRUE(wizard.Dragging);
  Mouse(left, QEvent::MouseMove, {173, 40}, Qt::LeftButton);
  Mouse(left, QEvent::MouseButtonRelease, {173, 40}, Qt::NoButton);
  EXPECT_FALSE(wizard.Dragging);
  EXPECT_EQ(left->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(left->width(), 175);
  EXPECT_EQ(wizard.Panels()[2]->geometry(), QRect(175, 0, 135, 90));
  EXPECT_EQ(wizard.txtWidth->text(), "56");

  // A click on the right-hand frame selects it; deleting it selects the
  // frame that grew in its place and shows its values.
  wizard.txtName->setText("left");
  Mouse(wizard.Panels()[2], QEvent::MouseMove, {40, 40}, Qt::NoButton);
  Mouse(wizard.Panels()[2], QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton);
  Mouse(wizard.Panels()[2], QEvent::MouseButtonRelease, {40, 40}, Qt::NoButton);
  EXPECT_TRUE(wizard.Panels()[2]->bActive);
  EXPECT_TRUE(wizard.txtName->text().isEmpty());
  ASSERT_TRUE(wizard.btnDel->isEnabled());
  wizard.btnDel->click();
  ASSERT_EQ(wizard.Panels().size(), 2u);
  EXPECT_TRUE(wizard.Panels()[0]->bActive);
  EXPECT_EQ(wizard.Panels()[0]->width(), 310);
  EXPECT_EQ(wizard.txtName->text(), "left");
  wizard.FinishButt->click();
  EXPECT_TRUE(wizard.TagText.startsWith("<FRAMESET ROWS=\"50%,50%\">\r\n\t\t<FRAME NAME=\"left\""));
}

// Page 2 shows the picture of the arrangement chosen in "Arrange frames
// by:", a picture and no words, and follows the choice both ways.
TEST_F(FormDialogForms, FramesWizardShowsThePictureOfTheArrangementChosen) {
  InstallProgramPictures();
  TfrmFrameWizard wizard;
  wizard.show();
  wizard.NextButt->click();
  ASSERT_TRUE(wizard.imgRowCol->isVisible());
  const auto shown = [&] { return wizard.imgRowCol->pixmap().toImage().convertToFormat(QImage::Format_ARGB32); };
  const QImage rows = FrameArrangementPicture(true), columns = FrameArrangementPicture(false);
  ASSERT_NE(rows, columns);
  for (int choice : {0, 1, 0}) {
    SCOPED_TRACE(choice);
    wizard.cmbRowCol->setCurrentIndex(choice);
    EXPECT_TRUE(wizard.imgRowCol->text().isEmpty()) << wizard.imgRowCol->text().toStdString();
    EXPECT_EQ(shown(), choice == 0 ? rows : columns);
  }
}

// The wizards reached from the main window's Insert menu over a new document:
// Cancel leaves it alone, Finish changes it. The frame set goes where the
// caret stood, and the caret stays after it, in the page that has the keys.
TEST_F(FormDialogForms, MainWindowMenuItemsReachTheWizards) {
  InstallTagDialogForms();
  auto frmMain = std::make_unique<TfrmMain>(QStringList());
  InstallDocumentWindows(*frmMain);
  frmMain->show();
  frmMain->Commands->Router().ToolbarCommandClick(tcNew);
  TfrmDoc* doc = MDI()->ActiveDocument();
  ASSERT_NE(doc, nullptr);
  const QString page = doc->Text();
  ASSERT_TRUE(page.contains("<BODY", Qt::CaseInsensitive));

  QStringList shown;
  std::function<void(QDialog&)> drive;
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    shown << form.objectName();
    if (drive) drive(form);
    return form.result() == QDialog::Accepted ? mrOk : mrCancel;
  });
  frmMain->Commands->Item("mnuInsertFormWiz")->trigger();
  EXPECT_EQ(doc->Text(), page);

  drive = [](QDialog& form) {
    for (const char* button : {"NextButt", "NextButt", "btnAdd", "FinishButt"})
      form.findChild<QPushButton*>(QLatin1String(button))->click();
  };
  const int body = int(page.indexOf("<BODY", 0, Qt::CaseInsensitive));
  doc->SelectRange(body, 0);
  // Opened from elsewhere than the page (a panel's box).
  auto* elsewhere = new QLineEdit(frmMain.get());
  elsewhere->show();
  elsewhere->setFocus();
  frmMain->Commands->Item("mnuInsertFrames")->trigger();
  SetModalHook(previous);
  EXPECT_EQ(doc->GetSelLength(), 0);
  EXPECT_TRUE(doc->Text().left(doc->GetSelStart()).endsWith("</FRAMESET>\r\n")) << doc->GetSelStart();
  EXPECT_TRUE(doc->Text().mid(doc->GetSelStart()).startsWith("<NOFRAMES>\r\n<BODY"));
  EXPECT_EQ(frmMain->focusWidget(), doc->rtfDoc()) << "the next key goes into the page";
  EXPECT_EQ(shown, (QStringList{"frmFormWiz", "frmFrameWizard"}));
  const QString text = doc->Text();
  EXPECT_TRUE(text.contains("\t<FRAMESET COLS=\"50%,50%\">\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("<NOFRAMES>\r\n<BODY", Qt::CaseInsensitive));
  EXPECT_TRUE(text.contains("</BODY>\r\n</NOFRAMES>"));

  test::ScopedMessageAnswer answer(mrNo);  // the changed page is not saved
  frmMain.reset();
  InstallMainWindowParts(nullptr);
}

}  // namespace
