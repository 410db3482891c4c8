/*
 * Builds an IMG tag from a two-page form with a picture preview. FormShow has the model read its
 * tag and fills the controls; ReadBoxes carries edits back into Model.Boxes, and done() turns them
 * into Model.TagText. Set the model's tag and document name before FormShow, because both the
 * boxes and the lookup of the picture on disk depend on them. The wizard button passes the current
 * tag to TfrmImageWiz and closes this dialog with the wizard's result. Two flags, wizardUsed_ and
 * wizardEnded_, tell done() which closing work has already been done.
 */
#include "tagdialogs/fImage.h"

#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/fImageMsg.h"
#include "tagdialogs/fImageWiz.h"
#include "tagdialogs/uDialogParts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// The active document saved under a new name; its name afterwards.
QString SaveActiveDocumentAs() {
  // An empty name comes back when there is no main window or no active document. Otherwise the
  // name is read after SaveAs returns, so it is whatever the document is called by then.
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  if (!doc) return {};
  doc->SaveAs();
  return doc->FileName();
}

}  // namespace

TfrmImage::TfrmImage(QWidget* parent) : TTagDialog(QStringLiteral("frmImage"), QStringLiteral("Insert Image"), 1, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral("Please enter your image details below or click the Wizard button for assistance."), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* body = new QHBoxLayout;
  layout->addLayout(body);

  pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pgcImage"));
  body->addWidget(pages, 1);
  auto* standard = new QWidget(pages);
  standard->setObjectName(QStringLiteral("tabStandard"));
  pages->addTab(standard, QStringLiteral("Standard"));
  auto* s = new QFormLayout(standard);
  scmbImgFileName = MakeHistoryBox(standard, QStringLiteral("scmbImgFileName"), kRecentKey5, QStringLiteral("ImgFiles"), true, false);
  // The limit has to be set before the trim, which works to it.
  scmbImgFileName->SetMaxItems(10);
  scmbImgFileName->TrimToMaxItems();
  spdImgFile = GlyphButton(standard, QStringLiteral("spdImgFile"), QStringLiteral("bmpOpen"));
  spdWizard = GlyphButton(standard, QStringLiteral("spdWizard"), QStringLiteral("bmpWizard"));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(scmbImgFileName, 1);
  fileRow->addWidget(spdImgFile);
  fileRow->addWidget(spdWizard);
  scmbImgFileName->setMinimumWidth(220);
  s->addRow(BuddyLabel(standard, QStringLiteral("&Filename:"), scmbImgFileName), fileRow);
  txtImgHeight = Named<QLineEdit>(standard, QStringLiteral("txtImgHeight"));
  s->addRow(QStringLiteral("&Height:"), txtImgHeight);
  txtImgWidth = Named<QLineEdit>(standard, QStringLiteral("txtImgWidth"));
  s->addRow(QStringLiteral(" &Width:"), txtImgWidth);
  txtImgDesc = Named<QLineEdit>(standard, QStringLiteral("txtImgDesc"));
  s->addRow(QStringLiteral("Text &description of the image:"), txtImgDesc);

  auto* advanced = new QWidget(pages);
  advanced->setObjectName(QStringLiteral("tabAdvanced"));
  pages->addTab(advanced, QStringLiteral("Advanced"));
  auto* a = new QFormLayout(advanced);
  txtBorder = NamedSpin(advanced, QStringLiteral("txtBorder"), 0, kMaxImageSpacing);
  a->addRow(QStringLiteral("&Border Width:"), txtBorder);
  txtHDist = NamedSpin(advanced, QStringLiteral("txtHDist"), 0, kMaxImageSpacing);
  a->addRow(QStringLiteral("&Horizontal Distance:"), txtHDist);
  txtVDist = NamedSpin(advanced, QStringLiteral("txtVDist"), 0, kMaxImageSpacing);
  a->addRow(QStringLiteral("&Vertical Distance:"), txtVDist);
  cmbAlign = new QComboBox(advanced);
  cmbAlign->setObjectName(QStringLiteral("cmbAlign"));
  cmbAlign->addItems(ImageAlignments());
  // Qt selects the first entry when items are added to an empty combo box. Index -1 undoes that,
  // so no alignment counts as chosen until the user or the tag picks one.
  cmbAlign->setCurrentIndex(-1);
  a->addRow(QStringLiteral("&Alignment:"), cmbAlign);
  auto* note = new QLabel(QStringLiteral("You can define a vertical and horizontal buffer (in pixels) that creates a space "
                                         "around your image."),
                          advanced);
  note->setWordWrap(true);
  a->addRow(note);

  auto* previewGroup = new QGroupBox(QStringLiteral("Preview"), this);
  auto* p = new QVBoxLayout(previewGroup);
  pmimgPreview = new QLabel(previewGroup);
  pmimgPreview->setObjectName(QStringLiteral("pmimgPreview"));
  pmimgPreview->setFixedSize(kPreviewWidth, kPreviewHeight);
  pmimgPreview->hide();
  p->addWidget(pmimgPreview);
  // A hidden label takes no room in a layout, so the group itself reserves the picture's size plus
  // a margin. Without this the dialog would be laid out too small for the first picture.
  previewGroup->setMinimumSize(kPreviewWidth + 20, kPreviewHeight + 30);
  body->addWidget(previewGroup);

  for (auto [control, context] : {std::pair<QWidget*, int>{scmbImgFileName, 5}, {txtImgHeight, 6}, {txtImgWidth, 7},
                                  {txtImgDesc, 8}, {txtBorder, 10}, {txtHDist, 11}, {txtVDist, 12}, {cmbAlign, 35}})
    SetHelpContext(control, context);
  layout->addLayout(AddButtonRow());
  KeepFixedSize();

  // The model reaches the user interface through these two hooks. The question captures this so
  // that it opens over the dialog.
  Model.AskAbsoluteReference = [this] { return AskAbsoluteImageReference(this); };
  Model.SaveDocumentAs = SaveActiveDocumentAs;
  connect(scmbImgFileName, &QComboBox::editTextChanged, this, &TfrmImage::scmbImgFileNameChange);
  connect(scmbImgFileName->lineEdit(), &QLineEdit::editingFinished, this, [this] { AddHistoryText(scmbImgFileName); });
  connect(spdImgFile, &QToolButton::clicked, this, &TfrmImage::spdImgFileClick);
  connect(spdWizard, &QToolButton::clicked, this, &TfrmImage::spdWizardClick);
}

void TfrmImage::FormShow() {
  wizardUsed_ = false;
  Model.FormShow();
  // The file box shows the image and its size first; the tag's own values
  // then win.
  scmbImgFileName->setEditText(QString());
  // Emptying the box first makes this a real change even when it already held the same name. Only
  // then does Qt emit editTextChanged, which runs scmbImgFileNameChange and loads the picture.
  scmbImgFileName->setEditText(Model.Boxes.FileName);
  ShowBoxes();
  // The first keys name the picture: the focus would otherwise go to the
  // page tabs, first in the order of the controls.
  pages->setCurrentIndex(0);
  scmbImgFileName->setFocus(Qt::OtherFocusReason);
}

// Leaves out the file name, since writing it would run scmbImgFileNameChange and replace the
// sizes. Both callers set the name themselves before they call this.
void TfrmImage::ShowBoxes() {
  const TImageBoxes& b = Model.Boxes;
  txtImgHeight->setText(b.Height);
  txtImgWidth->setText(b.Width);
  txtImgDesc->setText(b.Description);
  ShowTagNumber(txtBorder, b.Border);
  ShowTagNumber(txtHDist, b.HDist);
  ShowTagNumber(txtVDist, b.VDist);
  cmbAlign->setCurrentIndex(b.AlignIndex);
}

void TfrmImage::ReadBoxes() {
  TImageBoxes& b = Model.Boxes;
  // A box holds at most its maximum length: one still showing the start of
  // a longer text (a data: address, a long description) hands back the
  // whole text.
  const auto kept = [](const QString& now, const QString& own, int most) {
    // With a limit of 10, an own text of 14 characters shows its first 10. If the box still holds
    // exactly those 10, all 14 are returned; if one was edited, the box's text is taken as it
    // stands.
    return own.size() > most && now == QStringView(own).left(most) ? own : now;
  };
  b.FileName = kept(scmbImgFileName->currentText(), b.FileName, scmbImgFileName->lineEdit()->maxLength());
  b.Height = txtImgHeight->text();
  b.Width = txtImgWidth->text();
  b.Description = kept(txtImgDesc->text(), b.Description, txtImgDesc->maxLength());
  b.Border = TagNumberOf(txtBorder);
  b.HDist = TagNumberOf(txtHDist);
  b.VDist = TagNumberOf(txtVDist);
  b.AlignIndex = cmbAlign->currentIndex();
}

// Changes the picture and nothing else. The sizes are left to the callers: scmbImgFileNameChange
// writes them to the boxes, spdImgFileClick hands them to the model.
void TfrmImage::ShowPreview(const TImagePreview& image) {
  // A file that does not decode leaves the preview as it was.
  if (!image.valid) return;
  pmimgPreview->setPixmap(QPixmap::fromImage(image.picture));
  pmimgPreview->show();
  pmimgPreview->raise();
}

// Runs on each change of the text, whether typed or set by code. While the name leads to no file,
// or to one that does not decode, the preview and both size boxes keep what they had.
void TfrmImage::scmbImgFileNameChange() {
  const QString path = ImageFileOnDisk(scmbImgFileName->currentText(), Model.DocumentFile);
  if (path.isEmpty()) return;
  const TImagePreview image = LoadImagePreview(path);
  ShowPreview(image);
  if (!image.valid) return;
  txtImgHeight->setText(QString::number(image.height));
  txtImgWidth->setText(QString::number(image.width));
}

void TfrmImage::spdImgFileClick() {
  TTabrixOptions& options = TabrixOptions();
  TFileDialog dialog(this);
  dialog.OpenFile = true;
  dialog.Preview = options.DlgPreview();
  dialog.Filter = ImageFileFilter();
  dialog.FilterIndex = 0;
  dialog.InitialDir = options.DlgCurrentDir() ? options.LastGraphicsDir() : options.GraphicsDirectory();
  // A cancelled dialog, an empty name and a name that is not an existing file all end here, before
  // any option, box or model value has changed.
  if (!dialog.Execute() || dialog.Filename.isEmpty() || !QFileInfo(dialog.Filename).isFile()) return;
  const QString file = dialog.Filename;
  options.SetLastGraphicsDir(QFileInfo(file).path());
  const TImagePreview image = LoadImagePreview(file);
  ShowPreview(image);
  // Edits still sitting in the controls must reach the model first, because ShowBoxes below
  // rewrites the controls from it and would otherwise bring back the old values.
  ReadBoxes();
  Model.ChooseFile(file, image);
  {
    // The image is already shown; the box only takes its name.
    const QSignalBlocker quiet(scmbImgFileName);
    scmbImgFileName->setEditText(Model.Boxes.FileName);
  }
  ShowBoxes();
}

// The tag made from the current boxes becomes the wizard's starting point, so nothing entered here
// is lost. Source tag and document name must be in the wizard's model before its FormShow reads
// them.
void TfrmImage::spdWizardClick() {
  ReadBoxes();
  const QString tag = Model.CreateTag();
  if (tag.isEmpty()) return;  // the question about an absolute reference was cancelled
  TfrmImageWiz wizard(this);
  wizard.Model.SourceTag = tag;
  wizard.Model.DocumentFile = Model.DocumentFile;
  wizard.FormShow();
  // The history is written now, and the flag keeps done() from writing it a second time.
  wizardUsed_ = true;
  StoreHistory();
  hide();
  const int result = ShowModal(wizard);
  Model.TagText = result == mrOk ? wizard.Model.TagText : QString();
  // The wizard's answer is this dialog's too.
  wizardEnded_ = true;
  // By now wizardEnded_ is set, so done() neither rebuilds nor clears the TagText taken over from
  // the wizard.
  done(result == mrOk ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmImage::StoreHistory() {
  // An empty list is not written, so it cannot replace a stored one.
  if (scmbImgFileName->count() == 0) return;
  try {
    scmbImgFileName->WriteToRegistry();
  } catch (...) {
    // Losing the history loses no work.
  }
}

// OK, Cancel and the end of the wizard all pass through here. The tag is built before the base
// class closes the dialog, because CreateTag may still have to ask about an absolute reference.
void TfrmImage::done(int result) {
  if (!wizardEnded_) {
    if (result == QDialog::Accepted) {
      ReadBoxes();
      Model.TagText = Model.CreateTag();
    } else {
      Model.TagText.clear();
    }
  }
  if (!wizardUsed_) StoreHistory();
  TTagDialog::done(result);
}

}  // namespace tabrix
