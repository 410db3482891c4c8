/*
 * A small frameless window offers colours from a palette grid, sixteen custom panels and the full
 * colour picker, and hands the chosen one to InsertColorValue as "#" plus hex digits. Hovering
 * only updates the readout, while a click goes through Choose, which inserts the text and closes
 * the window. Palettes are read through chooser_, and ShowRead passes the outcome to the grid. The
 * flags pickerOpen_, wasActive_ and released_ together decide whether a loss of activation closes
 * the window.
 */
#include "imaging/fQuickColor.h"

#include "common/brindle.h"
#include "common/uFileDialogs.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "shell/uPictures.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

namespace tabrix {

namespace {

// A label that acts as a button.
class TLabelButton final : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> Clicked;

 protected:
  // Only a left release inside the label counts, so dragging off before letting go abandons the
  // click.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && Clicked) Clicked();
  }
};

}  // namespace

// The initial InsertColorValue handler. Without a main window or an active document the text is
// dropped silently.
void InsertIntoActiveDocument(const QString& text) {
  TMDI* mdi = MDI();
  if (TfrmDoc* doc = mdi ? mdi->ActiveDocument() : nullptr) doc->SetSelText(text);
}

TfrmQuickColor::TfrmQuickColor(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), InsertColorValue(InsertIntoActiveDocument) {
  setObjectName(QStringLiteral("frmQuickColor"));
  // Closing also deletes the object, so it must be created with new and not be used after Release.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(219, 322);
  auto* body = new QFrame(this);
  body->setFrameStyle(QFrame::Panel | QFrame::Raised);
  // The fixed size has to be set first, because rect() is read here once and body is not resized
  // later.
  body->setGeometry(rect());

  cmbPal = new QComboBox(body);
  cmbPal->setObjectName(QStringLiteral("cmbPal"));
  cmbPal->setToolTip(QStringLiteral("Select palette or GIF"));
  cmbPal->setGeometry(6, 6, 150, 22);
  btnLoadFile = new QToolButton(body);
  btnLoadFile->setObjectName(QStringLiteral("btnLoadFile"));
  btnLoadFile->setText(QStringLiteral("..."));
  btnLoadFile->setToolTip(QStringLiteral("Load palette"));
  btnLoadFile->setGeometry(160, 6, 24, 22);
  btnColor = new QToolButton(body);
  btnColor->setObjectName(QStringLiteral("btnColor"));
  btnColor->setIcon(ProgramIcon(QStringLiteral("bmpEditColor")));
  btnColor->setToolTip(QStringLiteral("More Colors"));
  btnColor->setGeometry(188, 6, 24, 22);
  gridColors = new TPaletteGrid(body);
  gridColors->setObjectName(QStringLiteral("gridColors"));
  gridColors->move(6, 34);
  gridColors->setCursor(Qt::CrossCursor);
  auto* rgbCaption = new QLabel(QStringLiteral("RGB:"), body);
  rgbCaption->setGeometry(6, 246, 34, 16);
  lblRGB = new QLabel(QStringLiteral("000,000,000"), body);
  lblRGB->setObjectName(QStringLiteral("lblRGB"));
  lblRGB->setGeometry(40, 246, 90, 16);
  auto* hexCaption = new QLabel(QStringLiteral("Hex :"), body);
  hexCaption->setGeometry(6, 264, 34, 16);
  lblHex = new QLabel(QStringLiteral("#000000"), body);
  lblHex->setObjectName(QStringLiteral("lblHex"));
  lblHex->setGeometry(40, 264, 90, 16);
  shColor = new QFrame(body);
  shColor->setObjectName(QStringLiteral("shColor"));
  shColor->setFrameShape(QFrame::Box);
  shColor->setToolTip(QStringLiteral("Selected color"));
  shColor->setGeometry(170, 244, 40, 36);
  pnlCustom = new QWidget(body);
  pnlCustom->setObjectName(QStringLiteral("pnlCustom"));
  pnlCustom->setGeometry(6, 284, 200, 15);
  pnlCustom->setCursor(Qt::CrossCursor);
  auto* cancel = new TLabelButton(QStringLiteral("Cancel"), body);
  panCancel = cancel;
  panCancel->setObjectName(QStringLiteral("panCancel"));
  panCancel->setAlignment(Qt::AlignCenter);
  panCancel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panCancel->setGeometry(6, 300, 207, 18);
  cancel->Clicked = [this] { Release(); };

  const std::array<TColor, 16> stored = ReadCustomColours();
  for (int n = 0; n < 16; ++n) {
    auto* panel = new TCustomColourPanel(n, pnlCustom);
    panel->SetColour(stored[n]);
    panel->setCursor(Qt::CrossCursor);
    customPanels[n] = panel;
    connect(panel, &TCustomColourPanel::Hovered, this, [this](TCustomColourPanel* p) { ShowColour(p->Colour()); });
    connect(panel, &TCustomColourPanel::Clicked, this, [this](TCustomColourPanel* p) { Choose(p->Colour()); });
  }
  // The chooser is started before its initial entry is asked for, and the list is filled last
  // because it selects whatever the chooser then reports as selected.
  chooser_.Start();
  ShowRead(chooser_.Choose(chooser_.InitialEntry()));
  FillPaletteList();

  // activated fires for user choices only, so the setCurrentIndex in FillPaletteList does not come
  // back here. The item text must be read before the refill clears the list.
  connect(cmbPal, &QComboBox::activated, this, [this](int index) {
    ShowRead(chooser_.Choose(cmbPal->itemText(index)));
    FillPaletteList();
  });
  connect(btnLoadFile, &QToolButton::clicked, this, [this] { btnLoadFileClick(); });
  connect(btnColor, &QToolButton::clicked, this, [this] { btnColorClick(); });
  connect(gridColors, &TPaletteGrid::CellHovered, this,
          [this](int cell) { ShowColour(gridColors->Cells()[cell]); });
  connect(gridColors, &TPaletteGrid::CellClicked, this, [this](int cell) { Choose(gridColors->Cells()[cell]); });
}

// Messages are shown whether or not the read succeeded; after a failed read the grid keeps its
// previous cells.
void TfrmQuickColor::ShowRead(const TPaletteReadResult& result) {
  ShowPaletteMessages(result);
  if (result.Read) gridColors->SetCells(result.Palette.Entries);
}

void TfrmQuickColor::FillPaletteList() {
  cmbPal->clear();
  cmbPal->addItems(chooser_.Entries());
  // If the selected entry is not in the list, findText gives -1 and the box shows no selection.
  cmbPal->setCurrentIndex(cmbPal->findText(chooser_.Selected()));
}

void TfrmQuickColor::ShowColour(TColor colour) {
  lblRGB->setText(ColorToRGBText(colour));
  lblHex->setText(QLatin1Char('#') + ColorToHexTriplet(colour));
  QPalette p = shColor->palette();
  p.setColor(QPalette::Window, QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
  shColor->setPalette(p);
  // Without auto fill the frame would not paint the Window colour set above.
  shColor->setAutoFillBackground(true);
}

// ShowColour must run first, since the inserted text is taken from lblHex.
void TfrmQuickColor::Choose(TColor colour) {
  ShowColour(colour);
  if (InsertColorValue) InsertColorValue(lblHex->text());
  Release();
}

void TfrmQuickColor::btnColorClick() {
  // The picker takes activation from this window; the flag keeps changeEvent from closing, and so
  // deleting, it while the picker is still running.
  pickerOpen_ = true;
  const std::optional<TColor> chosen = RunColourPicker(this, std::nullopt);
  pickerOpen_ = false;
  if (chosen && InsertColorValue) InsertColorValue(QLatin1Char('#') + ColorToHexTriplet(*chosen));
  // Runs after a cancelled picker too, so the window closes either way.
  Release();
}

void TfrmQuickColor::btnLoadFileClick() {
  pickerOpen_ = true;
  TFileDialog dialog(this);
  dialog.Filter = TPaletteChooser::FileFilter();
  dialog.FilterIndex = chooser_.FilterIndex();
  dialog.InitialDir = ReadPickerText(QStringLiteral("InitialDir"), QString());
  const bool chosen = dialog.Execute();
  pickerOpen_ = false;
  // Unlike the colour picker, a cancelled file dialog leaves the window open with its palette
  // unchanged.
  if (!chosen) return;
  ShowRead(chooser_.LoadFile(dialog.Filename));
  FillPaletteList();
  activateWindow();
}

// Closing can itself cause an activation change that leads back here; released_ lets only the
// first call through and is not reset.
void TfrmQuickColor::Release() {
  if (released_) return;
  released_ = true;
  close();
}

void TfrmQuickColor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  gridColors->setFocus();
}

void TfrmQuickColor::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Another window became active: the drop-down goes, unless it opened that
  // window itself.
  if (event->type() != QEvent::ActivationChange) return;
  // Deactivation counts only once the window has been active, so activation changes while it is
  // still being shown do not close it.
  if (isActiveWindow()) wasActive_ = true;
  else if (wasActive_ && !pickerOpen_ && isVisible()) Release();
}

}  // namespace tabrix
