/*
 * Leads the user through six pages to an IMG tag, optionally with a link and a low resolution
 * copy. The page logic lives in Model: the button handlers call it, then ShowButtons puts its page
 * and button states on screen, while ReadBoxes and ShowBoxes move the values between controls and
 * model. The caller fills Model.SourceTag and Model.DocumentFile, calls FormShow, runs the dialog
 * and reads Model.TagText if it was accepted. The picture last loaded is recorded in the model by
 * PreviewFile, separately from the name in the file box.
 */
#include "tagdialogs/fImageWiz.h"

#include "common/uFileDialogs.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/uDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Width and height take digits alone, so they are never negative.
QLineEdit* DigitsEdit(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // The pattern also matches an empty text, so a size can be cleared again. The validator is a
  // child of the edit and is deleted with it.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

// The image chooser in the graphics folder: an image to open, or the name
// of a copy to save (a JPEG).
bool ChooseImageFile(QWidget* owner, bool open, bool preview, QString& file) {
  // The caller's file is written only when the result is true, so after a cancelled dialog it
  // still holds what it held before.
  TFileDialog dialog(owner);
  dialog.OpenFile = open;
  dialog.Filter = ImageFileFilter();
  dialog.WinOptions = {TOpenOption::ofHideReadOnly};
  dialog.CustomOptions = {TPTOpenOption::ptofHideReadOnly};
  // The name chosen to save under is where the low resolution copy will be
  // written: a picture already there is replaced only when the user says so.
  if (!open) {
    dialog.WinOptions = kSaveWinOptions;
    dialog.CustomOptions = kSaveCustomOptions;
  }
  dialog.InitialDir = TabrixOptions().GraphicsDirectory();
  dialog.Preview = preview;
  if (!open) dialog.DefaultExt = QStringLiteral("jpg");
  // An accepted dialog without a name counts as cancelled.
  if (!dialog.Execute() || dialog.Filename.isEmpty()) return false;
  file = dialog.Filename;
  return true;
}

// The row is returned without a parent. The caller must pass it to addLayout, which takes
// ownership; the stretch of 1 gives the spare width to the box and none to the button.
QHBoxLayout* BoxWithButton(QWidget* box, QWidget* button) {
  auto* row = new QHBoxLayout;
  row->addWidget(box, 1);
  row->addWidget(button);
  return row;
}

}  // namespace

TfrmImageWiz::TfrmImageWiz(QWidget* parent)
    : TTagDialog(QStringLiteral("frmImageWiz"), QStringLiteral("Image Wizard"), 42, parent) {
  auto* layout = new QVBoxLayout(this);
  pages = AddWizardBody(this, layout, QStringLiteral("imgSwirl"));

  // The order in which pages are added fixes their numbers: introduction 0, file 1, text 2, size
  // 3, alignment 4, low resolution 5. ShowButtons uses Model.Buttons.Page directly as this index,
  // so a page inserted or moved here needs the same change in the model's numbering.
  QWidget* intro = AddPage(pages, QStringLiteral("tabIntro"));
  auto* p0 = new QVBoxLayout(intro);
  p0->addWidget(WrappedText(intro, QStringLiteral("This wizard will help you to insert an image into your Web page.")));
  p0->addWidget(WrappedText(intro, QStringLiteral("Images are one of the most important tools that can be used in creating a Web page, "
                                           "and should be utilized to clearly present information to the visitor. ")));
  p0->addWidget(WrappedText(intro, QStringLiteral("Remember, some visitors choose not to display images, so try not to make the content "
                                           "of your Web page too dependent on your images, or at least duplicate the information "
                                           "in the images in text. ")));
  p0->addWidget(WrappedText(intro, QStringLiteral("To continue, Click on the Next button.")));
  p0->addStretch(1);

  QWidget* file = AddPage(pages, QStringLiteral("tabFile"));
  auto* p1 = new QVBoxLayout(file);
  p1->addWidget(WrappedText(file, QStringLiteral("Where is the image you want to insert located? Click on the Browse button to find it.")));
  txtImgFileName = MakeHistoryBox(file, QStringLiteral("txtImgFileName"), kRecentKey, QStringLiteral("ImgFiles"), true, true);
  btnImage = GlyphButton(file, QStringLiteral("btnImage"), QStringLiteral("bmpOpen"));
  p1->addLayout(BoxWithButton(txtImgFileName, btnImage));
  p1->addWidget(WrappedText(file, QStringLiteral("You can use images as clickable links to other web pages. If you want to use this image "
                                          "as a link, type the URL of the web page in the space below.")));
  cmbHref = MakeHistoryBox(file, QStringLiteral("cmbHref"), kRecentKey, QStringLiteral("Href"), true, true);
  btnClickLinks = GlyphButton(file, QStringLiteral("btnClickLinks"), QStringLiteral("bmpOpen"));
  p1->addLayout(BoxWithButton(cmbHref, btnClickLinks));
  // The page keeps the preview's room while no image shows.
  auto* previewBox = new QWidget(file);
  previewBox->setFixedSize(kPreviewWidth, kPreviewHeight);
  pmimgPreview = Named<QLabel>(previewBox, QStringLiteral("pmimgPreview"));
  pmimgPreview->setFixedSize(kPreviewWidth, kPreviewHeight);
  // Stays hidden until PreviewFile has a picture that decodes.
  pmimgPreview->hide();
  p1->addWidget(previewBox, 0, Qt::AlignHCenter);
  p1->addWidget(WrappedText(file, QStringLiteral("Your image is now ready. Just click FINISH to insert it into your web page. If you want "
                                          "to adjust other features, such as size, position or alignment of your image, click "
                                          "ADVANCED.")));
  butAdvanced = new QPushButton(QStringLiteral("&Advanced"), file);
  butAdvanced->setObjectName(QStringLiteral("butAdvanced"));
  butAdvanced->setAutoDefault(false);
  p1->addWidget(butAdvanced, 0, Qt::AlignRight);

  QWidget* text = AddPage(pages, QStringLiteral("tabText"));
  auto* p2 = new QVBoxLayout(text);
  p2->addWidget(WrappedText(text, QStringLiteral("Some users choose not to display any images when they browse web pages. In this case, "
                                          "you can type a message that will appear instead of the image. This message also appears "
                                          "when the image is loading.")));
  txtAlt = new QLineEdit(text);
  txtAlt->setObjectName(QStringLiteral("txtAlt"));
  p2->addWidget(txtAlt);
  p2->addWidget(WrappedText(text, QStringLiteral("To change the size and add a border to your image, click NEXT")));
  p2->addStretch(1);

  QWidget* size = AddPage(pages, QStringLiteral("tabSize"));
  auto* p3 = new QFormLayout(size);
  txtWidth = DigitsEdit(size, QStringLiteral("txtWidth"));
  p3->addRow(QStringLiteral("Image &width"), txtWidth);
  txtHeight = DigitsEdit(size, QStringLiteral("txtHeight"));
  p3->addRow(QStringLiteral("Image &height"), txtHeight);
  txtBorder = NamedSpin(size, QStringLiteral("txtBorder"), 0, kMaxImageSpacing);
  p3->addRow(QStringLiteral("&Border"), txtBorder);
  p3->addRow(WrappedText(size, QStringLiteral("The width and height are in pixels; a border of 0 shows none.")));
  p3->addRow(WrappedText(size, QStringLiteral("Click NEXT to align your image.")));

  QWidget* align = AddPage(pages, QStringLiteral("tabAlign"));
  auto* p4 = new QFormLayout(align);
  cmbAlign = new QComboBox(align);
  cmbAlign->setObjectName(QStringLiteral("cmbAlign"));
  cmbAlign->addItems(ImageAlignments());
  // The placeholder shows only while no entry is selected. It is not a choice: ReadBoxes still
  // hands the model -1, not the index of an entry called Top.
  cmbAlign->setPlaceholderText(QStringLiteral("Top"));
  cmbAlign->setCurrentIndex(-1);
  p4->addRow(QStringLiteral("&Alignment"), cmbAlign);
  txtHoriz = NamedSpin(align, QStringLiteral("txtHoriz"), 0, kMaxImageSpacing);
  p4->addRow(QStringLiteral("&Horizontal distance"), txtHoriz);
  txtVert = NamedSpin(align, QStringLiteral("txtVert"), 0, kMaxImageSpacing);
  p4->addRow(QStringLiteral("&Vertical distance"), txtVert);
  p4->addRow(WrappedText(align, QStringLiteral("The distances are the space in pixels kept free around the image.")));
  p4->addRow(WrappedText(align, QStringLiteral("Click NEXT to setup a quickloading low resolution version of your image.")));

  QWidget* lowRes = AddPage(pages, QStringLiteral("tabLowRes"));
  auto* p5 = new QVBoxLayout(lowRes);
  p5->addWidget(WrappedText(lowRes, QStringLiteral("Because of the time it takes some users to load images, you can include a low "
                                            "resolution image that is loaded first. It gives the user some idea as to the "
                                            "appearance of your image.")));
  p5->addWidget(WrappedText(lowRes, QStringLiteral("If you want Tabrix to create a low resolution image, then click the checkbox below. "
                                            "The file will be created in the directory shown when this wizard is finished.")));
  p5->addWidget(WrappedText(lowRes, QStringLiteral("While windows makes no distinction between case in filenames, some systems do. It is "
                                            "advisable to insert all images in lowercase.")));
  chkLowSrc = new QCheckBox(QStringLiteral("Create &Low Resolution Image"), lowRes);
  chkLowSrc->setObjectName(QStringLiteral("chkLowSrc"));
  p5->addWidget(chkLowSrc);
  // Uses the same key and list name as txtImgFileName, so both boxes draw on one stored history of
  // image files.
  cmbLowSrc = MakeHistoryBox(lowRes, QStringLiteral("cmbLowSrc"), kRecentKey, QStringLiteral("ImgFiles"), true, true);
  btnBrowseLowSrc = GlyphButton(lowRes, QStringLiteral("btnBrowseLowSrc"), QStringLiteral("bmpOpen"));
  p5->addLayout(BoxWithButton(cmbLowSrc, btnBrowseLowSrc));
  p5->addWidget(WrappedText(lowRes, QStringLiteral("Click FINISH to insert your picture.")));
  p5->addStretch(1);

  for (auto [control, context] :
       {std::pair<QWidget*, int>{txtImgFileName, 40}, {cmbHref, 41}, {txtAlt, 39}, {txtWidth, 36}, {txtHeight, 37},
        {txtBorder, 38}, {cmbAlign, 35}, {txtHoriz, 33}, {txtVert, 34}, {chkLowSrc, 31}, {cmbLowSrc, 32}})
    SetHelpContext(control, context);

  const TWizardButtonRow buttons = AddWizardButtons(layout);
  butBack = buttons.back;
  butNext = buttons.next;
  butFinish = buttons.finish;
  butCancel = buttons.cancel;
  btnHelp = buttons.help;

  connect(butNext, &QPushButton::clicked, this, &TfrmImageWiz::butNextClick);
  connect(butBack, &QPushButton::clicked, this, &TfrmImageWiz::butBackClick);
  connect(butAdvanced, &QPushButton::clicked, this, &TfrmImageWiz::butAdvancedClick);
  connect(butFinish, &QPushButton::clicked, this, &TfrmImageWiz::butFinishClick);
  connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext()); });
  connect(btnImage, &QToolButton::clicked, this, &TfrmImageWiz::btnImageClick);
  connect(btnClickLinks, &QToolButton::clicked, this, &TfrmImageWiz::btnClickLinksClick);
  connect(btnBrowseLowSrc, &QToolButton::clicked, this, &TfrmImageWiz::btnBrowseLowSrcClick);
  // The lambda copies the pointer. A reference to the loop variable would dangle once the loop has
  // ended, long before the signal comes.
  for (TBrinCombo* box : {txtImgFileName, cmbHref, cmbLowSrc})
    connect(box->lineEdit(), &QLineEdit::editingFinished, this, [box] { AddHistoryText(box); });
  // FormShow refreshes the boxes but not the buttons, so the first page and the initial button
  // states are put on screen here.
  ShowBoxes();
  ShowButtons();
}

// Needs Model.SourceTag and Model.DocumentFile to be set already. PreviewFile comes last and
// leaves the size boxes alone, so a picture of 800 by 600 does not replace a width of 400 given by
// the tag.
void TfrmImageWiz::FormShow() {
  Model.FormShow();
  ShowBoxes();
  PreviewFile(Model.ImageFile());
}

// Overwrites every input control from the model, so edits not yet taken over by ReadBoxes are
// lost. Setting the file name loads no picture here, as no handler listens for changes of that
// box.
void TfrmImageWiz::ShowBoxes() {
  const TImageBoxes& b = Model.Boxes;
  txtImgFileName->setEditText(b.FileName);
  cmbHref->setEditText(Model.Href);
  txtAlt->setText(b.Description);
  txtWidth->setText(b.Width);
  txtHeight->setText(b.Height);
  ShowTagNumber(txtBorder, b.Border);
  ShowTagNumber(txtHoriz, b.HDist);
  ShowTagNumber(txtVert, b.VDist);
  cmbAlign->setCurrentIndex(b.AlignIndex);
  chkLowSrc->setChecked(Model.LowSrcChecked);
  cmbLowSrc->setEditText(Model.LowSrc);
}

// The counterpart of ShowBoxes: a control added to one belongs in the other too, or its value is
// lost on the way from page to page. It has to run before Model.Next and Model.Finish, which work
// on the model and not on the controls.
void TfrmImageWiz::ReadBoxes() {
  TImageBoxes& b = Model.Boxes;
  b.FileName = txtImgFileName->currentText();
  Model.Href = cmbHref->currentText();
  b.Description = txtAlt->text();
  b.Width = txtWidth->text();
  b.Height = txtHeight->text();
  b.Border = TagNumberOf(txtBorder);
  b.HDist = TagNumberOf(txtHoriz);
  b.VDist = TagNumberOf(txtVert);
  b.AlignIndex = cmbAlign->currentIndex();
  Model.LowSrcChecked = chkLowSrc->isChecked();
  Model.LowSrc = cmbLowSrc->currentText();
}

// Takes everything from Model.Buttons and decides nothing itself. It must follow each call that
// moves the model to another page, or the screen would stay on the old one.
void TfrmImageWiz::ShowButtons() {
  const TWizardButtons& b = Model.Buttons;
  pages->setCurrentIndex(b.Page);
  butBack->setEnabled(b.BackEnabled);
  butNext->setVisible(b.NextShown);
  butNext->setEnabled(b.NextEnabled);
  butFinish->setVisible(b.FinishShown);
}

// Keeps Model.LoadedFile in step with the picture shown: it names the file while a preview is
// visible and is empty while none is.
void TfrmImageWiz::PreviewFile(const QString& file) {
  const TImagePreview image = file.isEmpty() ? TImagePreview() : LoadImagePreview(file);
  if (!image.valid) {
    pmimgPreview->hide();
    // The loaded width and height keep their earlier numbers here, so they mean something only
    // while LoadedFile is not empty. Check that first, as btnImageClick does.
    Model.LoadedFile.clear();
    return;
  }
  Model.LoadedFile = file;
  Model.LoadedWidth = image.width;
  Model.LoadedHeight = image.height;
  pmimgPreview->setPixmap(QPixmap::fromImage(image.picture));
  pmimgPreview->show();
}

// The order matters: the edits go into the model, the model takes its step, and the controls are
// then rewritten from it. Without the first call ShowBoxes would wipe out what was just typed;
// without ShowBoxes any value changed by the step would not appear.
void TfrmImageWiz::butNextClick() {
  ReadBoxes();
  Model.Next();
  ShowBoxes();
  ShowButtons();
}

// The boxes are neither read nor rewritten. Edits on the page being left stay in their controls
// until the next Next or Finish collects them.
void TfrmImageWiz::butBackClick() {
  Model.Back();
  ShowButtons();
}

// Like Back, this only changes the page, so the file name and link stay in their controls and are
// read later.
void TfrmImageWiz::butAdvancedClick() {
  Model.Advanced();
  ShowButtons();
}

void TfrmImageWiz::butFinishClick() {
  ReadBoxes();
  QString message;
  const bool finished = Model.Finish(message);
  // The message and the result are independent: a text is shown even when the model has finished,
  // and only a false result keeps the wizard open for another try.
  if (!message.isEmpty()) MessageDlg(message, mtError, mbOK);
  if (!finished) return;
  // Shows the model's final name for the low resolution image. This has to come before accept(),
  // which leads to done(), where the histories are written.
  cmbLowSrc->setEditText(Model.LowSrc);
  accept();
}

// The name goes into the box even if the file does not decode. The sizes are replaced only when a
// picture was loaded: choosing one of 640 by 480 puts 640 in the width and 480 in the height, over
// anything typed there.
void TfrmImageWiz::btnImageClick() {
  QString file;
  if (!ChooseImageFile(this, true, true, file)) return;
  txtImgFileName->setEditText(file);
  PreviewFile(file);
  // PreviewFile has just emptied LoadedFile if the picture failed, so this test keeps old
  // dimensions out of the size boxes.
  if (Model.LoadedFile.isEmpty()) return;
  txtHeight->setText(QString::number(Model.LoadedHeight));
  txtWidth->setText(QString::number(Model.LoadedWidth));
}

// Picks a local page as the link target, starting in the document folder. Cancelling leaves the
// link as it was, and an address can still be typed into the box instead.
void TfrmImageWiz::btnClickLinksClick() {
  TTabrixOptions& options = TabrixOptions();
  TFileDialog dialog(this);
  dialog.OpenFile = true;
  dialog.DefaultExt = options.DefaultDocExtension();
  dialog.Filter = HTMLFileFilter();
  dialog.InitialDir = options.DocumentDirectory();
  dialog.Title = QStringLiteral("Open File");
  dialog.WinOptions = kOpenWinOptions;
  dialog.CustomOptions = kOpenCustomOptions;
  dialog.Preview = options.DlgPreview();
  if (dialog.Execute() && !dialog.Filename.isEmpty()) cmbHref->setEditText(dialog.Filename);
}

// Only takes a name to save under; no image is written at this point. The preview follows the
// user's option here, while the chooser for the main image always asks for one.
void TfrmImageWiz::btnBrowseLowSrcClick() {
  QString file;
  if (ChooseImageFile(this, false, TabrixOptions().DlgPreview(), file)) cmbLowSrc->setEditText(file);
}

// Runs for Finish and Cancel alike, so the histories are stored even when no tag results. Each box
// has its own try block, so a failure with one does not keep the others from being written or the
// dialog from closing.
void TfrmImageWiz::done(int result) {
  for (TBrinCombo* box : {txtImgFileName, cmbHref, cmbLowSrc}) {
    try {
      box->WriteToRegistry();
    } catch (...) {
      // Losing a history loses no work.
    }
  }
  TTagDialog::done(result);
}

}  // namespace tabrix
