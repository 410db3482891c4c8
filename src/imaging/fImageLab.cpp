/*
 * Runs a dialog that shows a picture, converts it to GIF or JPEG with crop, resize, palette and
 * compression options, and saves the result. The option controls are read into one options value,
 * which a worker thread converts together with its own copy of the source; progress and the
 * outcome come back as queued calls, and Finished stores the result in model_ and shows it. The
 * views report raw mouse events to the window, which steers the crop tracker on the source side
 * and zoom or colour picking on the result side. Widgets are touched only on the window's thread,
 * and the worker is joined before the window goes away.
 */
#include "imaging/fImageLab.h"

#include "platform/Threads.h"
#include "common/brinedit.h"
#include "common/uFileDialogs.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "common/uUIChores.h"
#include "common/RkPrgres.h"
#include "common/uWizardDefault.h"
#include "imaging/brinclr.h"
#include "imaging/resample.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace tabrix {

namespace {

// The palette button keeps the folder of the last chosen palette under this key, so the next
// palette dialog starts there.
const QString kImageLabKey = QStringLiteral("\\Software\\Brindle\\Tabrix5\\Image Lab");
const QString kPaletteDir = QStringLiteral("Palette Dir");
constexpr int kImageLabHelpContext = 13;

// One handler per picture serves press, move and release; the phase tells it which of the three
// callbacks the event came through.
enum TMousePhase { mpPress, mpMove, mpRelease };

QImage ImageOf(const TRgbImage& image) { return QImageFromRgb(image); }

/// Draws a download-time item in its pieces: the speed in bold, then the
/// current and the new time in columns.
void DrawDownloadItem(QPainter* painter, const QRect& rect, const QFont& font, const QColor& colour,
                      const QString& item) {
  // An item with fewer than three pieces leaves the later columns blank, and pieces past the third
  // are not drawn. The offsets are pixels from the left edge of the rectangle. Since fixed columns
  // are used rather than measured text, the current and new times line up from row to row.
  const QStringList pieces = DownloadItemPieces(item);
  const int offsets[3] = {2, 45, 95};
  painter->save();
  painter->setPen(colour);
  for (int i = 0; i < pieces.size() && i < 3; ++i) {
    QFont piece = font;
    piece.setBold(i == 0);
    painter->setFont(piece);
    painter->drawText(rect.adjusted(offsets[i], 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, pieces[i]);
  }
  painter->restore();
}

class TDownloadDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, index);
    // A selected row is drawn in the highlight's text colour, because the ordinary text colour
    // could vanish against the highlighted background.
    DrawDownloadItem(painter, option.rect, option.font,
                     option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                           : option.palette.text().color(),
                     index.data().toString());
  }
};

/// The closed list shows its chosen item in the same pieces.
class TDownloadCombo final : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  // The item's text is taken out of the style option before the label is drawn, so the style
  // paints the frame, arrow and empty field, and the pieces then go into the field's rectangle.
  // Leaving the text in would print the whole item underneath the columns.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString item = option.currentText;
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    DrawDownloadItem(&painter, field, font(), palette().text().color(), item);
  }
};

// The new edit belongs to its parent, so callers keep the pointer without deleting it. Min and Max
// are the bounds handed to the edit; where a slider shows the same value, they have to match the
// slider's range.
TBrinEdit* NumberEdit(QWidget* parent, const QString& text, int min, int max) {
  auto* edit = new TBrinEdit(parent);
  edit->NumericOnly = true;
  edit->Min = min;
  edit->Max = max;
  edit->setText(text);
  edit->setMaximumWidth(60);
  return edit;
}

}  // namespace

// ---- the picture view

TImageLabView::TImageLabView(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

// The widget takes exactly the size of the picture, so a mouse position in the view is also a
// pixel position in the image. The crop and colour picking code relies on this and converts
// nothing. A null image shrinks the view to nothing.
void TImageLabView::SetImage(const QImage& image) {
  image_ = image;
  setFixedSize(image_.size());
  update();
}

// An empty rectangle value removes the overlay; the picture underneath is simply painted again.
void TImageLabView::SetOverlay(std::optional<QRect> rect) {
  overlay_ = rect;
  update();
}

void TImageLabView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
  if (!overlay_) return;
  // Drawn inverted so it shows on any picture; the pixels stay as they are.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // White has every colour bit set, so combining it by exclusive or flips each colour bit of the
  // picture below: black turns white and white turns black.
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  const QRect r = *overlay_;
  // A one-pixel pen draws the right and bottom lines one pixel beyond the given size, so the size
  // is reduced first. A crop of 100 × 50 is passed as 99 × 49 and its outline then covers exactly
  // 100 × 50 pixels. The lower bound of 0 keeps an empty crop from giving a negative size.
  painter.drawRect(QRect(r.topLeft(), QSize(std::max(r.width() - 1, 0), std::max(r.height() - 1, 0))));
  // The handles are inverted as well, so where one covers the outline the two inversions cancel
  // and the picture's own pixels show.
  for (const QRect& handle : TCropTracker::Handles(r)) painter.fillRect(handle, Qt::white);
}

// The three mouse events go out through callbacks, and a view without them ignores the mouse.
// ConnectControls sets them on the source and result views but not on the preview.
void TImageLabView::mousePressEvent(QMouseEvent* event) {
  if (MousePressed) MousePressed(event);
}
void TImageLabView::mouseMoveEvent(QMouseEvent* event) {
  if (MouseMoved) MouseMoved(event);
}
void TImageLabView::mouseReleaseEvent(QMouseEvent* event) {
  if (MouseReleased) MouseReleased(event);
}

// ---- the window

TfrmImageLab::TfrmImageLab(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmImageLab"));
  EnterPressesTheFocusedButton(this);
  setWindowTitle(QStringLiteral("ImageLab"));
  // The controls, including the timer, must exist before they are connected. Filling the lists
  // below already fires OptionChanged, which stops that timer; nothing is converted, as the Auto
  // box starts unchecked.
  BuildControls();
  ConnectControls();
  pgMain->setCurrentWidget(tsPreview);
  for (const TResampleFilter& filter : ResampleFilters) cmbResizeMethod->addItem(QLatin1String(filter.Name));
  // The list holds the filters in table order, and its index is what CurrentOptions passes on as
  // FilterIndex. Reordering the list without the table would pick another filter. Index 5 is the
  // sixth entry.
  cmbResizeMethod->setCurrentIndex(5);
  cmbPalette->addItem(kWebSafeChoice);
  cmbPalette->setCurrentIndex(0);
  cmbPalette->setToolTip(cmbPalette->currentText());
  FillDownloads(false);
  resize(420, 400);
}

TfrmImageLab::~TfrmImageLab() {
  // The worker uses this window's members, so it has to end before they are destroyed. The flag is
  // set first to let the conversion stop early; joining first would wait for the full run. The
  // join cannot deadlock on the worker's reports, because they are queued and wait for no answer.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

// Builds the controls in the state their handlers would leave them in: toggle handlers run only on
// a change, so a control whose box starts unchecked must be disabled here by hand. The same goes
// for the panels that a later step reveals.
void TfrmImageLab::BuildControls() {
  auto* main = new QVBoxLayout(this);
  pgMain = new QStackedWidget(this);
  main->addWidget(pgMain, 1);

  // Preview page.
  tsPreview = new QWidget(pgMain);
  auto* previewLayout = new QVBoxLayout(tsPreview);
  lblPreviewInfo = new QLabel(tsPreview);
  scrPreview = new QScrollArea(tsPreview);
  scrPreview->setAlignment(Qt::AlignCenter);
  // Made without a parent, since setWidget hands the view to the scroll area, which then owns and
  // deletes it.
  ilPreview = new TImageLabView;
  scrPreview->setWidget(ilPreview);
  previewLayout->addWidget(lblPreviewInfo);
  previewLayout->addWidget(scrPreview, 1);
  pgMain->addWidget(tsPreview);

  // Convert page: source and result beside each other, the options below.
  tsConvert = new QWidget(pgMain);
  auto* convertLayout = new QVBoxLayout(tsConvert);
  Splitter1 = new QSplitter(Qt::Horizontal, tsConvert);
  // Builds one half of the convert page. The pointers are passed by reference so that the same
  // code fills the members of the source side and then those of the result side; the order of the
  // two calls puts the source on the left.
  auto makeSide = [this](QWidget*& panel, QScrollArea*& box, TImageLabView*& view, QLabel*& info) {
    panel = new QWidget(Splitter1);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    info = new QLabel(panel);
    box = new QScrollArea(panel);
    box->setAlignment(Qt::AlignCenter);
    view = new TImageLabView;
    box->setWidget(view);
    layout->addWidget(info);
    layout->addWidget(box, 1);
    Splitter1->addWidget(panel);
  };
  makeSide(pnlSource, scrSource, imgSource, lblSourceInfo);
  makeSide(pnlDest, scrDest, imgDest, lblDestInfo);
  convertLayout->addWidget(Splitter1, 1);

  pnlConvert = new QWidget(tsConvert);
  auto* options = new QHBoxLayout(pnlConvert);
  options->setContentsMargins(0, 0, 0, 0);

  auto* typeBox = new QVBoxLayout;
  rbGIF = new QRadioButton(QStringLiteral("&GIF"), pnlConvert);
  rbJPEG = new QRadioButton(QStringLiteral("&JPEG"), pnlConvert);
  rbGIF->setChecked(true);
  btnGo = new QPushButton(QStringLiteral("Preview"), pnlConvert);
  btnGo->setDefault(true);
  chkAutoPreview = new QCheckBox(QStringLiteral("&Auto"), pnlConvert);
  btnZoom = new QPushButton(QStringLiteral("&Zoom  "), pnlConvert);
  btnZoom->setCheckable(true);
  // Zooming needs a converted picture, so the button is enabled by Finished; it becomes visible
  // with the convert page.
  btnZoom->setEnabled(false);
  btnZoom->setVisible(false);
  // The element type is spelled out because the list mixes radio buttons, push buttons and a check
  // box, from which no common type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{rbGIF, rbJPEG, btnGo, chkAutoPreview, btnZoom}) typeBox->addWidget(w);
  typeBox->addStretch();
  options->addLayout(typeBox);

  auto* cropBox = new QVBoxLayout;
  chkCrop = new QCheckBox(QStringLiteral("Crop"), pnlConvert);
  lblCrop = new QLabel(pnlConvert);
  lblCrop2 = new QLabel(pnlConvert);
  cropBox->addWidget(chkCrop);
  cropBox->addWidget(lblCrop);
  cropBox->addWidget(lblCrop2);
  pnlResize = new QWidget(pnlConvert);
  auto* resize = new QGridLayout(pnlResize);
  resize->setContentsMargins(0, 0, 0, 0);
  chkResize = new QCheckBox(QStringLiteral("Resize"), pnlResize);
  // A size of 0 stands for not filled in yet: ticking Resize replaces it with the size of the
  // source.
  txtResizeWidth = NumberEdit(pnlResize, QStringLiteral("0"), 0, 0);
  txtResizeHeight = NumberEdit(pnlResize, QStringLiteral("0"), 0, 0);
  cmbResizeMethod = new QComboBox(pnlResize);
  chkKeepRatio = new QCheckBox(QStringLiteral("&Keep Ratio"), pnlResize);
  resize->addWidget(chkResize, 0, 0, 1, 2);
  resize->addWidget(txtResizeWidth, 1, 0);
  resize->addWidget(txtResizeHeight, 1, 1);
  resize->addWidget(cmbResizeMethod, 2, 0, 1, 2);
  resize->addWidget(chkKeepRatio, 3, 0, 1, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{txtResizeWidth, txtResizeHeight, cmbResizeMethod, chkKeepRatio})
    w->setEnabled(false);
  pnlResize->setVisible(false);
  cropBox->addWidget(pnlResize);
  cropBox->addStretch();
  options->addLayout(cropBox);

  pnlGIFOptions = new QWidget(pnlConvert);
  auto* gif = new QGridLayout(pnlGIFOptions);
  gif->setContentsMargins(0, 0, 0, 0);
  chkLoadPalette = new QCheckBox(QStringLiteral("Load Palette"), pnlGIFOptions);
  cmbPalette = new QComboBox(pnlGIFOptions);
  cmbPalette->setEditable(true);
  cmbPalette->setEnabled(false);
  btnOpenPalette = new QPushButton(QStringLiteral("..."), pnlGIFOptions);
  btnOpenPalette->setEnabled(false);
  chkReducePalette = new QCheckBox(QStringLiteral("Reduce Palette"), pnlGIFOptions);
  lblMaxColoursHeading = new QLabel(QStringLiteral("Max. Colors"), pnlGIFOptions);
  // A GIF colour table holds at most 256 entries, hence the upper bound.
  txtMaxColours = NumberEdit(pnlGIFOptions, QStringLiteral("256"), 2, 256);
  lblMaxColoursHeading->setEnabled(false);
  txtMaxColours->setEnabled(false);
  // Radio buttons exclude one another within the same parent. These two sit in pnlGIFOptions,
  // while the GIF and JPEG buttons sit in pnlConvert, so the pairs stay independent; moving them
  // under one parent would merge them into a single choice.
  rbDither = new QRadioButton(QStringLiteral("Dither"), pnlGIFOptions);
  rbFlat = new QRadioButton(QStringLiteral("Flat"), pnlGIFOptions);
  rbFlat->setChecked(true);
  chkTransparent = new QCheckBox(QStringLiteral("&Transparent"), pnlGIFOptions);
  chkTransparent->setEnabled(false);
  scpTransparentColour = new imaging::TBrinColourPicker(pnlGIFOptions);
  scpTransparentColour->SetWarnings(false);
  scpTransparentColour->setEnabled(false);
  btnTransparentColourPicker = new QPushButton(QStringLiteral("Color Picker"), pnlGIFOptions);
  btnTransparentColourPicker->setCheckable(true);
  btnTransparentColourPicker->setEnabled(false);
  lblTransInst = new QLabel(QStringLiteral("Select from new image"), pnlGIFOptions);
  lblTransInst->setEnabled(false);
  gif->addWidget(chkLoadPalette, 0, 0);
  gif->addWidget(cmbPalette, 0, 1);
  gif->addWidget(btnOpenPalette, 0, 2);
  gif->addWidget(chkReducePalette, 1, 0);
  gif->addWidget(lblMaxColoursHeading, 1, 1);
  gif->addWidget(txtMaxColours, 1, 2);
  gif->addWidget(rbDither, 2, 0);
  gif->addWidget(rbFlat, 2, 1);
  gif->addWidget(chkTransparent, 3, 0);
  gif->addWidget(scpTransparentColour, 3, 1);
  gif->addWidget(btnTransparentColourPicker, 3, 2);
  gif->addWidget(lblTransInst, 4, 1, 1, 2);
  options->addWidget(pnlGIFOptions);

  pnlJPEGOptions = new QWidget(pnlConvert);
  auto* jpeg = new QGridLayout(pnlJPEGOptions);
  jpeg->setContentsMargins(0, 0, 0, 0);
  tbCompression = new QSlider(Qt::Horizontal, pnlJPEGOptions);
  // The same 1 to 100 as in the edit next to it, since each of the two writes its value into the
  // other. The smoothing pair below shares 0 to 20 for the same reason.
  tbCompression->setRange(1, 100);
  tbCompression->setValue(80);
  tbCompression->setPageStep(5);
  tbCompression->setTickInterval(10);
  tbCompression->setTickPosition(QSlider::TicksBelow);
  txtCompression = NumberEdit(pnlJPEGOptions, QStringLiteral("80"), 1, 100);
  chkProgressive = new QCheckBox(QStringLiteral("&Progressive Encoding"), pnlJPEGOptions);
  chkGreyscale = new QCheckBox(QStringLiteral("&Grayscale"), pnlJPEGOptions);
  chkSmoothing = new QCheckBox(QStringLiteral("&Blurring"), pnlJPEGOptions);
  tbSmoothing = new QSlider(Qt::Horizontal, pnlJPEGOptions);
  tbSmoothing->setRange(0, 20);
  tbSmoothing->setTickInterval(2);
  tbSmoothing->setTickPosition(QSlider::TicksBelow);
  tbSmoothing->setEnabled(false);
  txtSmoothing = NumberEdit(pnlJPEGOptions, QStringLiteral("0"), 0, 20);
  txtSmoothing->setEnabled(false);
  jpeg->addWidget(new QLabel(QStringLiteral("Compression"), pnlJPEGOptions), 0, 0);
  jpeg->addWidget(tbCompression, 0, 1);
  jpeg->addWidget(txtCompression, 0, 2);
  jpeg->addWidget(chkProgressive, 1, 0, 1, 2);
  jpeg->addWidget(chkGreyscale, 2, 0, 1, 2);
  jpeg->addWidget(chkSmoothing, 3, 0);
  jpeg->addWidget(tbSmoothing, 3, 1);
  jpeg->addWidget(txtSmoothing, 3, 2);
  // Matches the GIF button checked above: OutputKindChanged swaps the panels only when the choice
  // changes, not at the start.
  pnlJPEGOptions->setVisible(false);
  options->addWidget(pnlJPEGOptions);
  options->addStretch();
  pnlConvert->setVisible(false);
  convertLayout->addWidget(pnlConvert);
  pgMain->addWidget(tsConvert);

  pnlDownloadTime = new QWidget(this);
  auto* download = new QHBoxLayout(pnlDownloadTime);
  download->setContentsMargins(0, 0, 0, 0);
  lblDownload = new QLabel(QStringLiteral("Download Time (secs):"), pnlDownloadTime);
  cmbDownloadTime = new TDownloadCombo(pnlDownloadTime);
  // A view does not take ownership of its delegate, so the combo box is given as the delegate's
  // parent to have it deleted.
  cmbDownloadTime->setItemDelegate(new TDownloadDelegate(cmbDownloadTime));
  cmbDownloadTime->setMinimumWidth(190);
  progressBar = new TRkProgressBar(pnlDownloadTime);
  progressBar->SetTotalParts(100);
  progressBar->SetShowPercent(false);
  progressBar->setMinimumWidth(190);
  // The bar and the list share one place in the row; SetProgressShown shows one and hides the
  // other.
  progressBar->hide();
  download->addWidget(lblDownload);
  download->addWidget(cmbDownloadTime);
  download->addWidget(progressBar);
  download->addStretch();

  auto* bottom = new QHBoxLayout;
  btnOpen = new QPushButton(QStringLiteral("O&pen"), this);
  btnOpen->setVisible(false);
  btnConvert = new QPushButton(QStringLiteral("Convert >>"), this);
  btnSaveAs = new QPushButton(QStringLiteral("&Save As"), this);
  btnSaveAs->setEnabled(false);
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  lblStatus = new QLabel(this);
  bottom->addWidget(pnlDownloadTime);
  bottom->addWidget(lblStatus, 1);
  for (QPushButton* b : {btnOpen, btnConvert, btnSaveAs, btnOK, btnHelp}) {
    // A focused auto-default button would take over as the dialog's default; with this off, the
    // Preview button keeps that role.
    b->setAutoDefault(false);
    bottom->addWidget(b);
  }
  main->addLayout(bottom);

  tmrAutoSave = new QTimer(this);
  // Single shot, so that one quiet period gives one conversion. The 2000 ms match the GIF choice
  // the dialog starts with.
  tmrAutoSave->setSingleShot(true);
  tmrAutoSave->setInterval(2000);
}

void TfrmImageLab::ConnectControls() {
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kImageLabHelpContext); });
  connect(btnGo, &QPushButton::clicked, this, &TfrmImageLab::btnGoClick);
  connect(btnConvert, &QPushButton::clicked, this, &TfrmImageLab::btnConvertClick);
  connect(btnOpen, &QPushButton::clicked, this, &TfrmImageLab::btnOpenClick);
  connect(btnSaveAs, &QPushButton::clicked, this, &TfrmImageLab::btnSaveAsClick);
  connect(btnOpenPalette, &QPushButton::clicked, this, &TfrmImageLab::btnOpenPaletteClick);
  connect(tmrAutoSave, &QTimer::timeout, this, &TfrmImageLab::btnGoClick);
  // Listening to one button of the pair is enough: choosing JPEG unchecks GIF, which toggles it
  // too.
  connect(rbGIF, &QRadioButton::toggled, this, &TfrmImageLab::OutputKindChanged);

  for (QCheckBox* box : {chkSmoothing, chkLoadPalette, chkReducePalette, chkProgressive, chkGreyscale})
    connect(box, &QCheckBox::toggled, this, &TfrmImageLab::OptionChanged);
  for (QRadioButton* button : {rbFlat, rbDither}) connect(button, &QRadioButton::toggled, this, &TfrmImageLab::OptionChanged);
  // The sliders need no connection here, because moving one rewrites its edit and that text change
  // arrives as an option change.
  for (TBrinEdit* edit : {txtMaxColours, txtCompression, txtSmoothing})
    connect(edit, &QLineEdit::textChanged, this, &TfrmImageLab::OptionChanged);
  connect(cmbResizeMethod, &QComboBox::currentIndexChanged, this, &TfrmImageLab::OptionChanged);

  connect(chkSmoothing, &QCheckBox::toggled, this, [this](bool on) {
    tbSmoothing->setEnabled(on);
    txtSmoothing->setEnabled(on);
  });
  connect(chkLoadPalette, &QCheckBox::toggled, this, [this](bool on) {
    cmbPalette->setEnabled(on);
    btnOpenPalette->setEnabled(on);
  });
  connect(chkReducePalette, &QCheckBox::toggled, this, [this](bool on) {
    lblMaxColoursHeading->setEnabled(on);
    txtMaxColours->setEnabled(on);
    if (on) txtMaxColours->setFocus();
  });
  connect(cmbPalette, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { cmbPalette->setToolTip(text); });
  connect(tbCompression, &QSlider::valueChanged, this,
          [this](int value) { txtCompression->setText(QString::number(value)); });
  // Slider and edit update each other, and the loop ends because Qt signals only real changes:
  // dragging to 65 writes "65", which sets the slider to 65 again, and that emits nothing. Text
  // that is no number, such as an emptied edit, leaves the slider where it was, and the slider is
  // what CurrentOptions reads.
  connect(txtCompression, &QLineEdit::textChanged, this, [this](const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok) tbCompression->setValue(value);
  });
  connect(tbSmoothing, &QSlider::valueChanged, this, [this](int value) { txtSmoothing->setText(QString::number(value)); });
  connect(txtSmoothing, &QLineEdit::textChanged, this, [this](const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok) tbSmoothing->setValue(value);
  });

  connect(chkResize, &QCheckBox::toggled, this, [this](bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtResizeWidth, txtResizeHeight, cmbResizeMethod, chkKeepRatio})
      w->setEnabled(on);
    if (!on) return;
    // Only an empty or zero field is filled, so a size typed earlier survives switching Resize off
    // and on.
    if (txtResizeWidth->text().toInt() == 0) txtResizeWidth->setText(QString::number(model_.Source.Width));
    if (txtResizeHeight->text().toInt() == 0) txtResizeHeight->setText(QString::number(model_.Source.Height));
  });
  // textEdited fires for typing but not for setText, so a size filled in by the program does not
  // start the ratio calculation.
  connect(txtResizeWidth, &QLineEdit::textEdited, this, [this] { ResizeSizeChanged(true); });
  connect(txtResizeHeight, &QLineEdit::textEdited, this, [this] { ResizeSizeChanged(false); });

  connect(chkCrop, &QCheckBox::toggled, this, &TfrmImageLab::CropChanged);
  imgSource->MousePressed = [this](QMouseEvent* e) { SourceMouse(e, mpPress); };
  imgSource->MouseMoved = [this](QMouseEvent* e) { SourceMouse(e, mpMove); };
  imgSource->MouseReleased = [this](QMouseEvent* e) { SourceMouse(e, mpRelease); };
  imgDest->MousePressed = [this](QMouseEvent* e) { DestMouse(e, mpPress); };
  imgDest->MouseMoved = [this](QMouseEvent* e) { DestMouse(e, mpMove); };
  imgDest->MouseReleased = [this](QMouseEvent* e) { DestMouse(e, mpRelease); };

  // Transparency is applied to the existing result at once, without another conversion.
  connect(chkTransparent, &QCheckBox::toggled, this, [this](bool on) {
    scpTransparentColour->setEnabled(on);
    btnTransparentColourPicker->setEnabled(on);
    lblTransInst->setEnabled(on);
    TransparencyChanged();
  });
  connect(btnTransparentColourPicker, &QPushButton::toggled, this,
          [this](bool down) { imgDest->setCursor(down ? Qt::PointingHandCursor : Qt::ArrowCursor); });
  connect(btnZoom, &QPushButton::toggled, this,
          [this](bool down) { imgDest->setCursor(down ? Qt::CrossCursor : Qt::ArrowCursor); });
}

// Gathers the settings into plain values on the window's thread, so the worker never has to read a
// widget. Later changes to the controls do not reach a conversion that is already running.
TImageLabOptions TfrmImageLab::CurrentOptions() const {
  TImageLabOptions o;
  o.Kind = rbJPEG->isChecked() ? TOutputKind::Jpeg : TOutputKind::Gif;
  // The box alone is not enough: without an actual crop rectangle the whole picture is converted.
  // CropRect is filled in either way and counts only with this flag.
  o.Crop = chkCrop->isChecked() && crop_.HasCrop();
  o.CropRect = crop_.Crop();
  o.Resize = chkResize->isChecked();
  o.ResizeWidth = txtResizeWidth->text();
  o.ResizeHeight = txtResizeHeight->text();
  o.FilterIndex = cmbResizeMethod->currentIndex();
  o.LoadPalette = chkLoadPalette->isChecked();
  o.Palette = cmbPalette->currentText();
  o.ReducePalette = chkReducePalette->isChecked();
  o.MaxColours = txtMaxColours->text().toInt();
  o.Dither = rbDither->isChecked();
  o.Transparent = TransparentColour();
  o.Quality = tbCompression->value();
  o.Progressive = chkProgressive->isChecked();
  o.Greyscale = chkGreyscale->isChecked();
  o.Blurring = chkSmoothing->isChecked();
  o.BlurPosition = tbSmoothing->value();
  return o;
}

std::optional<TColor> TfrmImageLab::TransparentColour() const {
  if (!chkTransparent->isChecked()) return std::nullopt;
  // The entry's own reading of its text, in whichever mode it was typed.
  int red = -1, green = -1, blue = -1;
  // The parts start at -1, and any part still negative after the call means there is no usable
  // colour. The result is then treated as having no transparency instead of getting a made-up
  // colour.
  scpTransparentColour->GetRGB(red, green, blue);
  if (red < 0 || green < 0 || blue < 0) return std::nullopt;
  return RGBToColor(red, green, blue);
}

// ---- opening

bool TfrmImageLab::OpenImage(const QString& text, const QString& basePath) {
  QString message;
  // On failure the views, labels and window size stay as they were.
  if (!model_.OpenImage(text, basePath, &message)) {
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  imgDest->SetImage(QImage());
  // With no unzoomed picture, Zoom returns at once, so clicks on the emptied result view do
  // nothing until the next conversion.
  unzoomed_ = QImage();
  zoom_ = 1.0f;
  const QImage source = ImageOf(model_.Source);
  ilPreview->SetImage(source);
  SetSourceShown();
  lblPreviewInfo->setText(model_.SourceText());
  lblDestInfo->setText(model_.SourceText());
  FillDownloads(false);
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1024, 768);
  // Fits the window to the picture within the screen: a source 600 wide asks for 650, and a tiny
  // one still gets 320. The upper bound is raised to at least the lower one because std::clamp
  // requires them in that order.
  const int width = std::clamp(model_.Source.Width + 50, 320, std::max(320, screen.width() - 5));
  // The window's height less the preview's is what the other controls take up. With a window of
  // 400, a preview of 300 and a picture 500 high, the result is 400 + 500 - 300 + 50 = 650, within
  // the bounds.
  const int height = std::clamp(this->height() + model_.Source.Height - scrPreview->height() + 50, 250,
                                std::max(250, screen.height() - 50));
  QDialog::resize(width, height);
  return true;
}

void TfrmImageLab::SetSourceShown() {
  imgSource->SetImage(ImageOf(model_.Source));
  // The tracker learns the new picture size before ShowCrop reads its rectangle and texts; the
  // other way round, the overlay would belong to the former picture.
  crop_.SetImageSize(QSize(model_.Source.Width, model_.Source.Height));
  lblSourceInfo->setText(model_.SourceText());
  ShowCrop();
}

// Opens the dialog straight on the convert page with an emptied source; the Open button that
// becomes visible there lets the user load a picture.
void TfrmImageLab::ShowConvertView() {
  model_.ClearSource();
  SetSourceShown();
  btnConvertClick();
}

void TfrmImageLab::btnConvertClick() {
  // Does nothing when the convert page is already up. btnOpenClick relies on the second half of
  // the test: it switches to the preview page first, so its call gets through although
  // convertView_ is already set.
  if (convertView_ && pgMain->currentWidget() != tsPreview) return;
  convertView_ = true;
  btnOpen->setVisible(true);
  btnConvert->setVisible(false);
  btnZoom->setVisible(true);
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1024, 768);
  // Two pictures stand side by side, so the width doubles: 420 becomes 840, while 300 gives 600
  // and is raised to 635. The height grows by what the options panel asks for.
  const int width = std::clamp(2 * this->width(), 635, std::max(635, screen.width() - 10));
  const int height =
      std::clamp(pnlConvert->sizeHint().height() + this->height(), this->height(), std::max(this->height(), screen.height() - 30));
  // A window that would come within 50 pixels of the screen size is maximized instead. On a screen
  // 1024 wide the limit is 974, so a width of 1000 maximizes.
  if (width > screen.width() - 50 || height > screen.height() - 50) {
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    QDialog::resize(width, height);
    move(screen.center() - QPoint(width / 2, height / 2));
  }
  pgMain->setCurrentWidget(tsConvert);
  pnlConvert->setVisible(true);
  pnlResize->setVisible(true);
  // The splitter scales these sizes to the room it really has, so they also serve when the window
  // was maximized and width was not applied.
  Splitter1->setSizes({width / 2 - 12, width / 2 - 2});
  FillDownloads(true);
}

void TfrmImageLab::btnOpenClick() {
  TTabrixOptions& options = TabrixOptions();
  TFileDialog dialog(this);
  dialog.OpenFile = true;
  dialog.Preview = options.DlgPreview();
  dialog.Filter = QStringLiteral("Graphics Files (*.jpg, *.gif, *.png)|*.jpg;*.gif; *.png|All Files (*.*)|*.*");
  dialog.FilterIndex = 0;
  dialog.InitialDir = options.DlgCurrentDir() ? options.LastGraphicsDir() : options.GraphicsDirectory();
  if (!dialog.Execute()) return;
  options.SetLastGraphicsDir(QFileInfo(dialog.Filename).absolutePath());
  // The old crop belongs to the old picture. It is dropped before the box is cleared, because
  // clearing a ticked box runs CropChanged, which redraws the overlay.
  crop_.Reset();
  chkCrop->setChecked(false);
  // Transparency and zoom act on a result, so both stay off until Finished enables them after the
  // next conversion.
  chkTransparent->setEnabled(false);
  btnZoom->setEnabled(false);
  btnZoom->setChecked(false);
  // The preview page has to be current here, or btnConvertClick below would return early. That
  // last call runs even when opening fails, which brings the user back to the convert page.
  pgMain->setCurrentWidget(tsPreview);
  if (OpenImage(dialog.Filename, QString())) btnSaveAs->setEnabled(false);
  btnConvertClick();
}

// ---- options

void TfrmImageLab::OptionChanged() {
  // Each change restarts the wait, so a burst of changes leads to one conversion after the last of
  // them. The timer is stopped even with Auto off, which drops a preview still pending from
  // before.
  tmrAutoSave->stop();
  if (chkAutoPreview->isChecked()) tmrAutoSave->start();
}

void TfrmImageLab::OutputKindChanged() {
  const bool gif = rbGIF->isChecked();
  pnlGIFOptions->setVisible(gif);
  pnlJPEGOptions->setVisible(!gif);
  // Set before OptionChanged so that the restarted timer already runs with the new delay: 2
  // seconds for GIF, half a second for JPEG.
  tmrAutoSave->setInterval(gif ? 2000 : 500);
  OptionChanged();
}

void TfrmImageLab::ResizeSizeChanged(bool widthChanged) {
  // The guard stops the two edits from answering each other: the field written below must not
  // recompute the one being typed in.
  if (ratioGuard_ || !chkKeepRatio->isChecked()) return;
  ratioGuard_ = true;
  const QRect crop = crop_.Crop();
  // The proportions come from the crop when one is in force, otherwise from the whole source,
  // since the cropped part is what gets resized.
  const float ratio = KeepRatio(chkCrop->isChecked() && crop_.HasCrop(), crop.width(), crop.height(),
                                model_.Source.Width, model_.Source.Height);
  if (widthChanged) txtResizeHeight->setText(QString::number(HeightForWidth(txtResizeWidth->text().toInt(), ratio)));
  else txtResizeWidth->setText(QString::number(WidthForHeight(txtResizeHeight->text().toInt(), ratio)));
  ratioGuard_ = false;
}

void TfrmImageLab::btnOpenPaletteClick() {
  TRegistry reg;
  QString folder;
  // The folder stays empty when nothing was stored yet. It is written back only after a file was
  // chosen, so cancelling keeps the old one.
  if (reg.OpenKey(kImageLabKey, true) && reg.ValueExists(kPaletteDir)) folder = reg.ReadString(kPaletteDir);
  TFileDialog dialog(this);
  dialog.OpenFile = true;
  dialog.Filter = QStringLiteral("pal,act,gif|*.pal;*.act;*.gif|All Files (*.*)|*.*");
  dialog.InitialDir = folder;
  if (!dialog.Execute()) return;
  if (reg.OpenKey(kImageLabKey, true)) reg.WriteString(kPaletteDir, QFileInfo(dialog.Filename).absolutePath());
  // In an editable combo box this sets the text without adding an entry to the list.
  cmbPalette->setCurrentText(dialog.Filename);
  cmbPalette->setToolTip(dialog.Filename);
  // The combo box's text is connected only to its tooltip, so a chosen palette has to be announced
  // as a changed option here.
  OptionChanged();
}

// ---- crop

void TfrmImageLab::CropChanged() {
  // The scroll bar values are the picture point at the top left of the visible part, which lets a
  // new crop be placed by what the user currently sees.
  if (chkCrop->isChecked())
    crop_.EnsureCrop(QPoint(scrSource->horizontalScrollBar()->value(), scrSource->verticalScrollBar()->value()));
  ShowCrop();
  OptionChanged();
}

void TfrmImageLab::ShowCrop() {
  // Both the box and a rectangle are needed. With the box off only the display is cleared; the
  // tracker is not reset, and CurrentOptions tests the box for itself.
  const bool shown = chkCrop->isChecked() && crop_.Shown();
  imgSource->SetOverlay(shown ? crop_.Shown() : std::nullopt);
  lblCrop->setText(shown ? crop_.PositionText() : QString());
  lblCrop2->setText(shown ? crop_.SizeText() : QString());
}

// Press starts a drag, moves continue it, and release ends it; a move without a drag only updates
// the cursor. The order of the tests matters, because the plain move branch would otherwise
// swallow the dragging moves.
void TfrmImageLab::SourceMouse(QMouseEvent* event, int phase) {
  if (!chkCrop->isChecked()) return;
  const QPoint at = event->position().toPoint();
  if (phase == mpPress && event->button() == Qt::LeftButton) {
    crop_.Press(at);
    return;
  }
  if (phase == mpMove && crop_.Dragging()) {
    crop_.Move(at);
    ShowCrop();
    // Scrolls along when the drag reaches the edge of the view, so a crop can grow beyond the
    // visible part.
    scrSource->ensureVisible(at.x(), at.y(), 1, 1);
    return;
  }
  if (phase == mpMove) {
    // Indexed by the grab kind, which must therefore lie between 0 and 9. Entries 1 to 4 repeat as
    // 5 to 8, because opposite handles resize along the same line. A new kind needs its entry
    // here.
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,     Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor,
                                             Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                             Qt::OpenHandCursor};
    imgSource->setCursor(shapes[crop_.GrabKindAt(at)]);
    return;
  }
  if (phase == mpRelease && crop_.Dragging()) {
    const bool changed = crop_.Release();
    ShowCrop();
    // A drag that ends with the crop unchanged does not cause another conversion.
    if (changed && chkAutoPreview->isChecked()) OptionChanged();
  }
}

// ---- result: zoom and transparent colour

void TfrmImageLab::DestMouse(QMouseEvent* event, int phase) {
  const QPoint at = event->position().toPoint();
  // Colour picking comes before zooming and returns, so a click that picks a colour never also
  // zooms.
  if (btnTransparentColourPicker->isChecked() && chkTransparent->isChecked()) {
    // Pressing and dragging only update the colour entry. The result itself is changed once, on
    // release, instead of at each mouse move. Moves are tested through buttons(), since a move
    // event has no button() of its own.
    if (phase == mpPress || (phase == mpMove && (event->buttons() & Qt::LeftButton))) PickTransparentColour(at);
    if (phase == mpRelease) {
      PickTransparentColour(at);
      // Picking ends after one colour; unchecking the button also restores the arrow cursor
      // through its toggled handler.
      btnTransparentColourPicker->setChecked(false);
      TransparencyChanged();
    }
    return;
  }
  // The left button zooms in around the point, any other button zooms out.
  if (btnZoom->isChecked() && phase == mpPress) Zoom(event->button() == Qt::LeftButton, at);
}

void TfrmImageLab::PickTransparentColour(QPoint at) {
  const QImage& shown = imgDest->Image();
  // During a drag the position can leave the picture, where there is no pixel to read; the last
  // colour then stays.
  if (!shown.valid(at)) return;
  const QRgb rgb = shown.pixel(at);
  scpTransparentColour->SetColourValue(RGBToColor(qRed(rgb), qGreen(rgb), qBlue(rgb)));
}

void TfrmImageLab::TransparencyChanged() {
  // Without a result there is nothing to change yet; the next conversion reads the colour through
  // CurrentOptions.
  if (!model_.Result) return;
  try {
    model_.SetTransparency(TransparentColour());
  } catch (const TImageLabError& error) {
    MessageDlg(error.Message(), mtError, mbOK);
    return;
  }
  // The information text and the download times are read again from the model, as both describe
  // the result just changed.
  lblDestInfo->setText(model_.ResultInfoText());
  FillDownloads(true);
}

void TfrmImageLab::Zoom(bool in, QPoint at) {
  if (unzoomed_.isNull()) return;
  const float next = NextZoomFactor(zoom_, in, unzoomed_.width(), unzoomed_.height());
  // The factor stays the same when no further step is possible, so the picture is not scaled again
  // for nothing.
  if (next == zoom_) return;
  // The click was made at the old scale, and this ratio carries it to the new one: going from 1 to
  // 2, a click at (50, 40) becomes (100, 80).
  const float factor = next / zoom_;
  zoom_ = next;
  HourglassOn();
  const QSize size(std::max(1, int(std::lround(unzoomed_.width() * zoom_))),
                   std::max(1, int(std::lround(unzoomed_.height() * zoom_))));
  // Scaling starts from the unzoomed picture each time, so repeated steps add no loss. The fast
  // method repeats or drops pixels without blending, so a colour picked from a zoomed view is one
  // the result really contains.
  imgDest->SetImage(unzoomed_.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  HourglassOff();
  // After a zoom out the view stays at the top left corner; after a zoom in it scrolls from there
  // only as far as needed to show the clicked point.
  scrDest->horizontalScrollBar()->setValue(0);
  scrDest->verticalScrollBar()->setValue(0);
  if (in) scrDest->ensureVisible(int(at.x() * factor), int(at.y() * factor));
}

// ---- converting

void TfrmImageLab::FillDownloads(bool withNew) {
  // Clearing the list loses the selection, so the position is saved first and chosen again in the
  // refilled list. With no selection, as on the first call, the fourth entry is used.
  const int selected = cmbDownloadTime->currentIndex();
  cmbDownloadTime->clear();
  cmbDownloadTime->addItems(model_.Downloads(withNew));
  cmbDownloadTime->setCurrentIndex(selected >= 0 ? selected : 3);
}

void TfrmImageLab::SetProgressShown(bool shown) {
  progressBar->setVisible(shown);
  cmbDownloadTime->setVisible(!shown);
  lblDownload->setText(shown ? QStringLiteral("Progress :") : QStringLiteral("Download Time (secs) :"));
  if (!shown) progressBar->SetText(QString());
}

void TfrmImageLab::btnGoClick() {
  // The timer can fire while a conversion runs; a second start would need worker_ while it is
  // still in use.
  if (Converting()) return;
  tmrAutoSave->stop();
  const TImageLabOptions options = CurrentOptions();
  SetProgressShown(true);
  progressBar->SetTotalParts(100);
  // Finished undoes this and the progress display, so each way out from here on has to lead there.
  HourglassOn();
  // Clears a stop request left from an earlier run before the new worker can see it; otherwise the
  // conversion would stop at once.
  cancel_ = false;
  lblStatus->clear();
  // The worker reports only what changes the bar.
  auto report = [this, shown = TImageLabProgress()](const QString& text, int position, int maximum) mutable {
    const TImageLabProgress before = shown;
    shown.Apply(text, position, maximum);
    // Reports that leave text, total and percent as they were are not sent, which keeps the
    // window's event queue short when the conversion reports many tiny steps.
    if (shown.Text == before.Text && shown.TotalParts == before.TotalParts && shown.Percent() == before.Percent())
      return;
    // The report runs on the worker, where widgets must not be touched. A copy of the state is
    // queued to the window's thread, so the worker can go on changing its own.
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
          progressBar->SetText(shown.Text);
          progressBar->SetTotalParts(shown.TotalParts);
          progressBar->SetPartsComplete(shown.PartsComplete);
        },
        Qt::QueuedConnection);
  };
  // The worker gets its own copies of the source and the options and shares only the cancel flag
  // with the window.
  const bool started = MakeThread(worker_, [this, source = model_.Source, options, report]() mutable {
    std::optional<TConversion> result;
    QString error;
    // An exception leaving a thread's function would end the whole program, so errors are turned
    // into text here and shown by Finished.
    try {
      result = RunConversion(source, options, report, &cancel_);
    } catch (const TImageLabError& e) {
      error = e.Message();
    } catch (const std::exception& e) {
      error = QString::fromLocal8Bit(e.what());
    }
    // Posted last and through the same queue as the progress reports, so the bar's updates have
    // been handled by the time Finished runs.
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result), error]() mutable { Finished(std::move(result), error); },
        Qt::QueuedConnection);
  });
  // No worker means no queued call, so Finished is called directly to take back the hourglass and
  // the progress bar and to show the message.
  if (!started) Finished(std::nullopt, QStringLiteral("The image was not converted: ") + NoThreadFor(QStringLiteral("the conversion")) + QLatin1Char('.'));
}

void TfrmImageLab::Finished(std::optional<TConversion> conversion, const QString& error) {
  // The worker posts this call as its last step, so the join is short. It leaves worker_ free for
  // the next conversion.
  if (worker_.joinable()) worker_.join();
  HourglassOff();
  SetProgressShown(false);
  // There are three outcomes: an error text, no result without an error when the conversion was
  // stopped, and a result. In the first two the former result and its picture stay in place.
  if (!error.isEmpty()) {
    MessageDlg(error, mtError, mbOK);
    return;
  }
  if (!conversion) {
    lblStatus->setText(QStringLiteral("Conversion stopped."));
    return;
  }
  model_.SetResult(std::move(*conversion));
  ShowResult();
  btnSaveAs->setEnabled(true);
  tmrAutoSave->stop();
  btnZoom->setEnabled(true);
  // JPEG has no transparent colour, so the box is offered for GIF only.
  chkTransparent->setEnabled(rbGIF->isChecked());
}

// Needs model_.Result to be set, which is why Finished stores the conversion first. A new result
// starts unzoomed at its top left corner, whatever the zoom was before.
void TfrmImageLab::ShowResult() {
  unzoomed_ = ImageOf(model_.Result->Display);
  zoom_ = 1.0f;
  imgDest->SetImage(unzoomed_);
  scrDest->horizontalScrollBar()->setValue(0);
  scrDest->verticalScrollBar()->setValue(0);
  lblDestInfo->setText(model_.ResultInfoText());
  FillDownloads(true);
}

// Only raises the flag and returns at once; the worker ends when the conversion notices it, and
// Finished then tidies up as usual.
void TfrmImageLab::CancelConversion() { cancel_ = true; }

// Has to process events while waiting, because Finished arrives as a queued call and would not run
// if the window's thread simply blocked. Each round handles events for up to 20 ms.
void TfrmImageLab::WaitForConversion() {
  while (Converting()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void TfrmImageLab::btnSaveAsClick() {
  if (!model_.Result) return;
  const bool jpeg = model_.Result->Kind == TOutputKind::Jpeg;
  TFileDialog dialog(this);
  dialog.OpenFile = false;
  dialog.InitialDir = QFileInfo(model_.CurrentFileName).absolutePath();
  dialog.Filter = jpeg ? QStringLiteral("*.jpg|*.jpg") : QStringLiteral("*.gif|*.gif");
  dialog.DefaultExt = model_.ResultExtension();
  // The dialog opens beside the original: a file there is replaced only
  // when the user says so.
  dialog.WinOptions = kSaveWinOptions;
  dialog.CustomOptions = kSaveCustomOptions;
  if (!dialog.Execute()) return;
  // A colour typed into the entry has no connection that passes it to the model, so the current
  // one is applied before the GIF is written.
  if (!jpeg) TransparencyChanged();
  QString error;
  if (!model_.SaveResult(dialog.Filename, &error)) {
    MessageDlg(QStringLiteral("Unable to save %1.\n%2").arg(dialog.Filename, error), mtError, mbOK);
    return;
  }
  // Reached only after a successful save, so a failed one does not change the remembered folder.
  TabrixOptions().SetLastGraphicsDir(QFileInfo(dialog.Filename).absolutePath());
}

// ---- window events

void TfrmImageLab::keyPressEvent(QKeyEvent* event) {
  // Escape normally closes a dialog; during a conversion it stops the conversion and the window
  // stays open.
  if (event->key() == Qt::Key_Escape && Converting()) {
    CancelConversion();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmImageLab::closeEvent(QCloseEvent* event) {
  if (Converting()) {
    // The stop request comes first to keep the wait short. Waiting lets Finished run, which
    // removes the hourglass, before the window closes.
    CancelConversion();
    WaitForConversion();
  }
  QDialog::closeEvent(event);
}

void TfrmImageLab::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each showing starts with the fourth entry selected, provided the list is that long.
  if (cmbDownloadTime->count() > 3) cmbDownloadTime->setCurrentIndex(3);
}

}  // namespace tabrix
