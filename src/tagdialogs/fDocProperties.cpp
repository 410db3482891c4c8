/*
 * Edits the background image and colours of a BODY tag with a live preview, manages named colour
 * schemes and shows the document's download time. Values travel from the tag into Model, then into
 * the controls, and back through ModelFromControls before each preview and on OK. While loading_
 * is set, the controls' change handlers do nothing, so filling the controls does not count as a
 * user's edit; real edits set bits in Model.Touched. Schemes and the entries of cmbScheme run in
 * parallel and must be changed together. The preview is a temporary page on disk, removed when the
 * dialog closes.
 */
#include "tagdialogs/fDocProperties.h"

#include "common/uColourControls.h"
#include "common/uFileDialogs.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "document/uDocumentWeight.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/uDialogParts.h"
#include "common/uSampleView.h"
#include "common/uUIChores.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// "~tmpBack.html" in folder, or the first "~tmpBack<n>.html" no file has.
QString FreePreviewName(const QString& folder) {
  // Only finds a name; UpdatePreview creates the file. If "~tmpBack.html" and "~tmpBack1.html"
  // exist, the result is "~tmpBack2.html".
  for (int n = 0;; ++n) {
    const QString name = JoinPath(folder, n == 0 ? QStringLiteral("~tmpBack.html") : QStringLiteral("~tmpBack%1.html").arg(n));
    if (!QFileInfo::exists(name)) return name;
  }
}

}  // namespace

TfrmDocProperties::TfrmDocProperties(QWidget* parent)
    : TTagDialog(QStringLiteral("frmDocProperties"), QStringLiteral("Document Properties"), 527, parent) {
  auto* layout = new QVBoxLayout(this);
  pageControl = Named<QTabWidget>(this, QStringLiteral("pageControl"));
  layout->addWidget(pageControl);

  auto* tabBody = Named<QWidget>(pageControl, QStringLiteral("tabBody"));
  pageControl->addTab(tabBody, QStringLiteral("Appearance"));
  auto* body = new QHBoxLayout(tabBody);
  auto* form = new QFormLayout;
  body->addLayout(form);
  txtImgFileName = MakeHistoryBox(tabBody, QStringLiteral("txtImgFileName"), kRecentKey, QStringLiteral("ImgFiles"), false, false);
  txtImgFileName->SetMaxItems(0);
  txtImgFileName->TrimToMaxItems();
  spdImgFile = GlyphButton(tabBody, QStringLiteral("spdImgFile"), QStringLiteral("bmpOpen"));
  auto* imageRow = new QHBoxLayout;
  imageRow->addWidget(txtImgFileName, 1);
  imageRow->addWidget(spdImgFile);
  form->addRow(QStringLiteral("Background image:"), imageRow);
  // The three arrays are read with the same index: a picker, its caption and its Touched bit must
  // stay at the same position, and the loop's bound of 5 must match their length.
  const std::pair<TBrinColourPicker**, const char*> panels[] = {{&pnlBack, "pnlBack"},
                                                                {&pnlDoc, "pnlDoc"},
                                                                {&pnlStandard, "pnlStandard"},
                                                                {&pnlActive, "pnlActive"},
                                                                {&pnlVisited, "pnlVisited"}};
  const char* captions[] = {"Background color", "Document text", "Standard link", "Active link", "Visited link"};
  const int values[] = {TDocPropertiesModel::bvBgColor, TDocPropertiesModel::bvText, TDocPropertiesModel::bvLink,
                        TDocPropertiesModel::bvALink, TDocPropertiesModel::bvVLink};
  for (int i = 0; i < 5; ++i) {
    TBrinColourPicker* picker = ColourControls().CreateColourValue(tabBody);
    picker->setObjectName(QLatin1String(panels[i].second));
    *panels[i].first = picker;
    form->addRow(QLatin1String(captions[i]), picker);
    // The picker and its bit are captured by value because the handler runs long after the loop
    // has ended. An edit is marked as touched at once, but the preview waits until the text is a
    // valid colour, so half-typed values are not drawn.
    connect(picker, &TBrinColourPicker::OnChange, this, [this, picker, value = values[i]] {
      if (loading_) return;
      Model.Touched |= value;
      if (picker->IsColourValid()) UpdatePreview();
    });
  }
  cmbScheme = Named<QComboBox>(tabBody, QStringLiteral("cmbScheme"));
  form->addRow(QStringLiteral("Color scheme:"), cmbScheme);
  auto* schemeRow = new QHBoxLayout;
  butSaveAs = AddButton(schemeRow, QStringLiteral("butSaveAs"), QStringLiteral("Sa&ve As"));
  butRemove = AddButton(schemeRow, QStringLiteral("butRemove"), QStringLiteral("&Remove"));
  form->addRow(QString(), schemeRow);
  preview_ = MakeSampleView(tabBody);
  preview_->Widget()->setObjectName(QStringLiteral("ctlHTML"));
  preview_->Widget()->setMinimumSize(220, 200);
  // Stays hidden until LoadBodyTag has drawn the first preview.
  preview_->Widget()->hide();
  body->addWidget(preview_->Widget(), 1);

  auto* tabDownloads = Named<QWidget>(pageControl, QStringLiteral("tabDownloads"));
  pageControl->addTab(tabDownloads, QStringLiteral("Document Size"));
  auto* sizes = new QGridLayout(tabDownloads);
  cmbDownload = Named<QComboBox>(tabDownloads, QStringLiteral("cmbDownload"));
  cmbDownload->addItems(DownloadSpeedNames());
  lblTotalSize = Named<QLabel>(tabDownloads, QStringLiteral("lblTotalSize"));
  lblDownTime = Named<QLabel>(tabDownloads, QStringLiteral("lblDownTime"));
  // Each value with its picture before its caption.
  const struct {
    QLabel** Picture;
    const char* Name;
    const char* Bitmap;
    const char* Caption;
    QWidget* Value;
  } rows[] = {{&imgSpeed, "imgSpeed", "bmpSpeed", "Connection speed:", cmbDownload},
              {&imgSize, "imgSize", "bmpSize", "Document size:", lblTotalSize},
              {&imgTime, "imgTime", "bmpTime", "Download time:", lblDownTime}};
  int row = 0;
  for (const auto& each : rows) {
    *each.Picture = Named<QLabel>(tabDownloads, QLatin1String(each.Name));
    (*each.Picture)->setPixmap(QPixmap::fromImage(ResourceBitmap(QLatin1String(each.Bitmap))));
    sizes->addWidget(*each.Picture, row, 0);
    sizes->addWidget(new QLabel(QLatin1String(each.Caption), tabDownloads), row, 1);
    sizes->addWidget(each.Value, row, 2);
    ++row;
  }
  sizes->setColumnStretch(2, 1);
  // After the loop row is 3, the first empty row; stretching it keeps the three filled rows
  // together at the top.
  sizes->setRowStretch(row, 1);
  layout->addLayout(AddButtonRow());

  timGo = new QTimer(this);
  timGo->setObjectName(QStringLiteral("timGo"));
  timGo->setInterval(100);
  timGo->setSingleShot(true);
  connect(timGo, &QTimer::timeout, this, &TfrmDocProperties::LoadBodyTag);

  // The default scheme takes index 0 and the ones read from the file follow. Other methods rely on
  // this: RemoveScheme refuses index 0, and SaveColourSchemes leaves it out of the file.
  Schemes = {DefaultColourScheme()};
  Schemes << ReadColourSchemes(ColourSchemesFile());
  for (const SCHEME_DETAILS& scheme : Schemes) cmbScheme->addItem(scheme.Name);
  cmbScheme->setCurrentIndex(-1);  // before the signal is connected below
  butRemove->setEnabled(false);
  DownloadSize = GetDocumentDownloadSize();
  auto showEstimate = [this] {
    lblTotalSize->setText(DownloadSizeText(DownloadSize));
    lblDownTime->setText(DownloadTimeText(DownloadSize, cmbDownload->currentIndex()));
  };
  connect(cmbDownload, &QComboBox::currentIndexChanged, this, showEstimate);
  cmbDownload->setCurrentIndex(2);
  // Fills both labels even if setting the index sent no signal.
  showEstimate();

  connect(cmbScheme, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!loading_) ChooseScheme(index);
  });
  connect(butSaveAs, &QPushButton::clicked, this, &TfrmDocProperties::butSaveAsClick);
  connect(butRemove, &QPushButton::clicked, this, &TfrmDocProperties::RemoveScheme);
  connect(spdImgFile, &QToolButton::clicked, this, &TfrmDocProperties::spdImgFileClick);
  // Fires for typed text as well as for setEditText, so a picture chosen in spdImgFileClick is
  // also marked as touched.
  connect(txtImgFileName, &QComboBox::editTextChanged, this, [this] {
    if (loading_) return;
    Model.Touched |= TDocPropertiesModel::bvBackground;
    UpdatePreview();
  });
  // The text joins the history when the box is left, not at every keystroke.
  connect(txtImgFileName, &TBrinCombo::OnExit, this, [this] { AddHistoryText(txtImgFileName); });
}

TfrmDocProperties::~TfrmDocProperties() {
  // Covers a dialog destroyed without passing through done, which removes the file itself and
  // clears the name.
  if (!previewFile_.isEmpty()) QFile::remove(previewFile_);
}

void TfrmDocProperties::FormShow() {
  pageControl->setCurrentIndex(0);
  // Tab 1 holds the size and download estimate and is hidden in web site mode.
  pageControl->setTabVisible(1, !Model.WebSiteMode);
  LoadBodyTag();
}

// Reads the tag into the model and shows it. The guard is released before UpdatePreview, which
// copies the controls back into the model and so needs them filled first. Setting loaded_ tells
// done that the controls hold real values and may be read.
void TfrmDocProperties::LoadBodyTag() {
  timGo->stop();
  loading_ = true;
  Model.LoadBodyTag();
  ControlsFromModel();
  loading_ = false;
  loaded_ = true;
  UpdatePreview();
  preview_->Widget()->show();
}

void TfrmDocProperties::ControlsFromModel() {
  // LoadBodyTag calls this with the guard already set, while ChooseScheme and RemoveScheme call it
  // with the guard off. Restoring the earlier state, instead of clearing it, serves both.
  const bool wasLoading = loading_;
  loading_ = true;
  txtImgFileName->setEditText(Model.Background);
  pnlBack->SetText(ColorToHex(Model.BgColor));
  pnlDoc->SetText(ColorToHex(Model.TextColor));
  pnlStandard->SetText(ColorToHex(Model.LinkColor));
  pnlActive->SetText(ColorToHex(Model.ALinkColor));
  pnlVisited->SetText(ColorToHex(Model.VLinkColor));
  loading_ = wasLoading;
}

// Copies all six values whether or not the user changed them; Model.Touched is what tells the
// edited ones apart.
void TfrmDocProperties::ModelFromControls() {
  Model.Background = txtImgFileName->currentText();
  Model.BgColor = HexToColor(pnlBack->Text());
  Model.TextColor = HexToColor(pnlDoc->Text());
  Model.LinkColor = HexToColor(pnlStandard->Text());
  Model.ALinkColor = HexToColor(pnlActive->Text());
  Model.VLinkColor = HexToColor(pnlVisited->Text());
}

void TfrmDocProperties::UpdatePreview() {
  ModelFromControls();
  // The name is chosen once and the same file is then overwritten at every change. It lies in the
  // document's folder so that a relative image address resolves as it does in the document; a
  // document without a file name uses the temporary folder.
  if (previewFile_.isEmpty()) {
    const QString folder = Model.DocumentFileName.isEmpty() ? GetTempFolder() : QFileInfo(Model.DocumentFileName).path();
    previewFile_ = FreePreviewName(folder);
  }
  // The view is told to show the file only if it could be written; otherwise it keeps the page it
  // had.
  if (SaveTextFile(previewFile_, Model.BuildPreviewPage())) preview_->ShowFile(previewFile_);
}

void TfrmDocProperties::ChooseScheme(int index) {
  if (index >= 0 && index < Schemes.size()) {
    Model.ApplyScheme(Schemes[index]);
    // A scheme is chosen whole: each of its values is the user's choice.
    Model.Touched = TDocPropertiesModel::bvAll;
  } else {
    // An index outside the list, such as -1 for no selection, brings back the default colours.
    Model.SetDefaultColours();
  }
  ControlsFromModel();
  butRemove->setEnabled(cmbScheme->currentIndex() > 0);
  UpdatePreview();
}

// Stores the colours now in the controls under the name, replacing a scheme with exactly that
// name, case included, or else appending one. The user's consent to replace is asked for in
// butSaveAsClick, not here.
void TfrmDocProperties::SaveSchemeAs(const QString& name) {
  ModelFromControls();
  int found = -1;
  for (int i = 0; i < Schemes.size(); ++i)
    if (Schemes[i].Name == name) {
      found = i;
      break;
    }
  if (found < 0) {
    Schemes << Model.AsScheme(name);
    cmbScheme->addItem(name);
    // The new scheme is last in both lists: with three schemes before, found becomes 3.
    found = static_cast<int>(Schemes.size()) - 1;
  } else {
    Schemes[found] = Model.AsScheme(name);
  }
  {
    // Without the blocker, selecting the entry would run ChooseScheme, which marks every value as
    // touched although the user only saved a scheme.
    const QSignalBlocker blocker(cmbScheme);
    cmbScheme->setCurrentIndex(found);
  }
  butRemove->setEnabled(found > 0);
  SaveColourSchemes();
}

void TfrmDocProperties::butSaveAsClick() {
  // Answering No to the replacement asks for a name again; only cancelling the input or saving
  // leaves the loop.
  while (true) {
    const std::optional<QString> name =
        InputBox(this, QStringLiteral("Save Color Scheme"), QStringLiteral("Save this scheme as:"), QString());
    if (!name) return;
    const bool exists = std::any_of(Schemes.begin(), Schemes.end(), [&](const SCHEME_DETAILS& s) { return s.Name == *name; });
    if (exists && MessageDlg(QStringLiteral("Do you want to replace the existing %1 scheme?").arg(*name), mtConfirmation,
                             mbYes | mbNo) != mrYes)
      continue;
    SaveSchemeAs(*name);
    return;
  }
}

void TfrmDocProperties::RemoveScheme() {
  const int index = cmbScheme->currentIndex();
  // Index 0 is the default scheme and -1 means none is selected; neither can be removed.
  if (index <= 0 || index >= Schemes.size()) return;
  Schemes.removeAt(index);
  {
    // Removing the current entry makes the combo box select another one, and ChooseScheme would
    // then apply that scheme. The blocker holds until the selection is cleared as well.
    const QSignalBlocker blocker(cmbScheme);
    cmbScheme->removeItem(index);
    cmbScheme->setCurrentIndex(-1);
  }
  SaveColourSchemes();
  butRemove->setEnabled(false);
  Model.SetDefaultColours();
  ControlsFromModel();
  UpdatePreview();
}

void TfrmDocProperties::SaveColourSchemes() {
  QString error;
  // mid(1) skips the default scheme: from default, A and B, only A and B are written. A failed
  // write is reported, but the list in memory keeps its change.
  if (!WriteColourSchemes(ColourSchemesFile(), Schemes.mid(1), &error))
    MessageDlg(QStringLiteral("The colour schemes could not be saved to \"%1\".\n\n%2").arg(ColourSchemesFile(), error),
               mtError, mbOK);
}

void TfrmDocProperties::spdImgFileClick() {
  TFileDialog dialog(this);
  dialog.OpenFile = true;
  dialog.Preview = TabrixOptions().DlgPreview();
  dialog.Filter = QStringLiteral("Graphics Files (*.jpg, *.gif, *.png)|*.jpg;*.gif; *.png|All Files (*.*)|*.*");
  dialog.InitialDir = TabrixOptions().GraphicsDirectory();
  if (dialog.Execute()) {
    // A document with a file name gets a path relative to itself; one without has nothing to be
    // relative to, so the image is given as a file URL.
    const QString chosen = Model.DocumentFileName.isEmpty() ? PathToFileUrl(dialog.Filename)
                                                            : MakeRelativePath(Model.DocumentFileName, dialog.Filename);
    txtImgFileName->setEditText(chosen);
  }
  UpdatePreview();
}

void TfrmDocProperties::done(int result) {
  timGo->stop();
  // The image history is stored on Cancel too, unlike the schemes and the tag below.
  if (txtImgFileName->count() > 0) txtImgFileName->WriteToRegistry();
  if (result == QDialog::Accepted) {
    // OK before the timer read the tag still builds on the incoming tag.
    if (loaded_) ModelFromControls();
    else Model.LoadBodyTag();
    SaveColourSchemes();
    // Builds on the tag that came in and puts the result in its place, so the model must hold the
    // final values by now.
    Model.BodyTag = Model.BuildBodyTag(Model.BodyTag);
  }
  if (!previewFile_.isEmpty()) QFile::remove(previewFile_);
  // The cleared name keeps the destructor from removing the file again and makes a later preview
  // choose a new one.
  previewFile_.clear();
  TTagDialog::done(result);
}

}  // namespace tabrix
