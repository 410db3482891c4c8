/*
 * Runs the colour picker dialog, with a palette grid, custom colours, number fields, a spectrum
 * part and sampling from the screen. The current colour lives in logic_: widgets hand their
 * choices to it, and its callbacks bring the result back, CurrentChanged through ShowCurrent and
 * MarkerMoved through PlaceMarkers. The fields are both input and display, so updating_ keeps
 * their change signals quiet while ShowCurrent fills them. RunColourPicker is the way in for
 * callers, and SelectedColor is set for them only when the dialog is accepted.
 */
#include "imaging/fColorPicker.h"

#include "common/brindle.h"
#include "common/brinedit.h"
#include "common/uColourControls.h"
#include "common/uFileDialogs.h"
#include "common/uWizardDefault.h"
#include "imaging/uScreenSource.h"
#include "imaging/zoom.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"
#include "shell/uPictures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace tabrix {

namespace {

QColor ToQColor(TColor colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

void Fill(QWidget* widget, TColor colour) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, ToQColor(colour));
  widget->setPalette(p);
  widget->setAutoFillBackground(true);
}

// Sets an edit's text keeping its caret where it was.
void SetTextKeepingCaret(TBrinEdit* edit, const QString& text) {
  // Equal text ends here, which also ends the round trip between a decimal field and its hex
  // partner. Otherwise the caret is held within the new text: from 3 in "255" it goes to 1 in "7".
  if (edit->text() == text) return;
  const int caret = edit->cursorPosition();
  edit->setText(text);
  edit->setCursorPosition(std::min(caret, int(text.size())));
}

QToolButton* SpeedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(hint);
  return button;
}

}  // namespace

// ---- the palette grid

TPaletteGrid::TPaletteGrid(QWidget* parent) : QWidget(parent) {
  setFixedSize(16 * kPitch, 16 * kPitch);
  setFocusPolicy(Qt::StrongFocus);
  // Needed for CellHovered, as Qt otherwise sends moves only while a button is held.
  setMouseTracking(true);
}

void TPaletteGrid::SetCells(const std::array<TColor, 256>& cells) {
  cells_ = cells;
  update();
}

void TPaletteGrid::PaintFrame(const std::array<TColor, 256>& cells) {
  frame_ = cells;
  // repaint draws at once, while frame_ is still set. With update the painting would come after
  // the reset and show cells_ instead. The stored cells are untouched, so the next ordinary paint
  // returns to them.
  repaint();
  frame_.reset();
}

void TPaletteGrid::SetSelected(int index) {
  // An index outside the grid keeps the old selection. No signal is sent from here; the mouse and
  // key handlers emit CellClicked themselves.
  if (index < 0 || index > 255) return;
  selected_ = index;
  update();
}

int TPaletteGrid::CellAt(QPoint at) {
  // Points outside give -1, which the mouse handlers test for. Inside, the gap to the right of a
  // square or below it counts as that square; column 3 of row 2 is cell 35.
  if (at.x() < 0 || at.y() < 0 || at.x() >= 16 * kPitch || at.y() >= 16 * kPitch) return -1;
  return (at.y() / kPitch) * 16 + at.x() / kPitch;
}

void TPaletteGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const std::array<TColor, 256>& cells = frame_ ? *frame_ : cells_;
  for (int cell = 0; cell < 256; ++cell)
    painter.fillRect((cell % 16) * kPitch, (cell / 16) * kPitch, 11, 11, ToQColor(cells[cell]));
  // A fade frame is drawn without the focus mark. The outline covers 13 pixels each way, so it
  // runs just around the 11 pixel square.
  if (!frame_ && hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect((selected_ % 16) * kPitch - 1, (selected_ / 16) * kPitch - 1, 12, 12);
  }
}

void TPaletteGrid::mousePressEvent(QMouseEvent* event) {
  const int cell = CellAt(event->position().toPoint());
  if (cell < 0 || event->button() != Qt::LeftButton) return;
  SetSelected(cell);
  emit CellClicked(cell);
}

void TPaletteGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const int cell = CellAt(event->position().toPoint());
  if (cell >= 0) emit CellDoubleClicked(cell);
}

void TPaletteGrid::mouseMoveEvent(QMouseEvent* event) {
  const int cell = CellAt(event->position().toPoint());
  if (cell >= 0) emit CellHovered(cell);
}

void TPaletteGrid::keyPressEvent(QKeyEvent* event) {
  int to = selected_;
  switch (event->key()) {
    // The arrows stop at the edges of the grid and do not wrap. They arrive here only while the
    // spectrum is hidden, since the dialog's event filter takes them otherwise.
    case Qt::Key_Left: to = selected_ % 16 > 0 ? selected_ - 1 : selected_; break;
    case Qt::Key_Right: to = selected_ % 16 < 15 ? selected_ + 1 : selected_; break;
    case Qt::Key_Up: to = selected_ >= 16 ? selected_ - 16 : selected_; break;
    case Qt::Key_Down: to = selected_ < 240 ? selected_ + 16 : selected_; break;
    default: QWidget::keyPressEvent(event); return;
  }
  if (to != selected_) {
    SetSelected(to);
    // A key move is reported as a click, so the colour follows the selection. At an edge nothing
    // moved and nothing is sent.
    emit CellClicked(to);
  }
}

// ---- the triangles

TTriangle::TTriangle(QWidget* parent) : QWidget(parent) { resize(14, 8); }

void TTriangle::SetPen(const QPen& pen) {
  pen_ = pen;
  update();
}

void TTriangle::SetBrush(const QBrush& brush) {
  brush_ = brush;
  update();
}

QPolygon TTriangle::Shape() const {
  // The shape shrinks so that a thick pen stays inside the widget. At 17 by 9 without a pen the
  // points are (0, 0), (16, 0) and (8, 8); with a pen 3 wide they are (1, 1), (15, 1) and (7, 7).
  // The tip points down when Horizontal is set, else to the right.
  const int penWidth = pen_.style() == Qt::NoPen ? 0 : pen_.width();
  const int w = width() - penWidth + (penWidth == 0 ? 0 : 1);
  const int h = height() - penWidth + (penWidth == 0 ? 0 : 1);
  const int o = penWidth / 2;
  if (Horizontal) return QPolygon({QPoint(o, o), QPoint(o + w - 1, o), QPoint((o + w - 1) / 2, o + h - 1)});
  return QPolygon({QPoint(o, o), QPoint(o, o + h - 1), QPoint(o + w - 1, (o + h - 1) / 2)});
}

void TTriangle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(pen_);
  painter.setBrush(brush_);
  painter.drawPolygon(Shape());
}

void TTriangle::mousePressEvent(QMouseEvent* event) { pressed_ = event->position().toPoint(); }

void TTriangle::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // The position is relative to the triangle, which itself moves during the drag. The distance is
  // therefore what is still missing from its present place, and the receiver adds it to the
  // current x or y.
  const QPoint moved = event->position().toPoint() - pressed_;
  emit Dragged(Horizontal ? moved.x() : moved.y());
}

// ---- custom colours

TCustomColourPanel::TCustomColourPanel(int index, QWidget* parent) : QFrame(parent), Tag(index + 1) {
  setGeometry(1 + 12 * index, 2, 11, 11);
  SetColour(0xFFFFFF);
  // SetColour writes a hint of its own, so clearing it has to come second.
  ClearHint();
}

void TCustomColourPanel::SetColour(TColor colour) {
  colour_ = colour;
  Fill(this, colour);
  setToolTip(CustomColourHint(colour));
}

void TCustomColourPanel::mouseReleaseEvent(QMouseEvent* event) {
  // Pressing on a panel and letting go elsewhere is no click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked(this);
}

void TCustomColourPanel::enterEvent(QEnterEvent*) { emit Hovered(this); }

// ---- the spectrum picture with its marker

class TSpectrumView final : public QWidget {
 public:
  TSpectrumView(TColorPickerLogic& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setFixedSize(SpectrumPicture().size());
    setCursor(Qt::CrossCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QImage& picture = SpectrumPicture();
    painter.drawImage(0, 0, picture);
    const QPoint marker = logic_.Marker();
    // A marker outside the picture is simply not drawn.
    if (!picture.rect().contains(marker)) return;
    // Four short arms in the inverse of what they cover, drawn over the
    // picture and never into it.
    for (int d = 2; d <= 5; ++d) {
      for (const QPoint& at : {marker + QPoint(0, -d), marker + QPoint(0, d), marker + QPoint(-d, 0),
                               marker + QPoint(d, 0)}) {
        // Near an edge an arm is cut short, as pixel must not be asked for a point outside the
        // image.
        if (!picture.rect().contains(at)) continue;
        // Inverting flips the alpha bits as well, so they are set again: red FFFF0000 becomes
        // 0000FFFF and then FF00FFFF, an opaque cyan.
        painter.setPen(QColor(~picture.pixel(at) | 0xFF000000));
        painter.drawPoint(at);
      }
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) logic_.MoveMarker(event->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // While the button is held Qt keeps sending moves from outside the picture, so MoveMarker can
    // receive points beyond its edges.
    if (event->buttons() & Qt::LeftButton) logic_.MoveMarker(event->position().toPoint());
  }

 private:
  TColorPickerLogic& logic_;
};

// A panel that hands its left-button clicks to a handler.
class TClickPanel final : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void(QPoint)> Clicked;

 protected:
  // Releases that a child widget leaves unhandled climb up to this panel with their position in
  // its coordinates. One on the spectrum picture therefore reaches Clicked as well, not only those
  // on the bare strip.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && Clicked) Clicked(event->position().toPoint());
  }
};

// ---- the dialog

TfrmColorPicker::TfrmColorPicker(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmColorPicker"));
  setWindowTitle(QStringLiteral("Color Picker"));
  EnterPressesTheFocusedButton(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  cmbPal = new QComboBox(this);
  cmbPal->setObjectName(QStringLiteral("cmbPal"));
  cmbPal->setToolTip(QStringLiteral("Select palette or GIF"));
  cmbPal->setGeometry(8, 8, 170, 22);
  btnLoadFile = SpeedButton(this, QStringLiteral("btnLoadFile"), QStringLiteral("..."), QStringLiteral("Load palette"));
  btnLoadFile->setGeometry(182, 8, 24, 22);
  btnMoreColor = SpeedButton(this, QStringLiteral("btnMoreColor"), QString(), QStringLiteral("More colors"));
  btnMoreColor->setIcon(ProgramIcon(QStringLiteral("bmpMoreColor")));
  btnMoreColor->setIconSize(QSize(16, 16));
  btnMoreColor->setCheckable(true);
  btnMoreColor->setGeometry(212, 8, 28, 22);
  auto* sortLabel = new QLabel(QStringLiteral("Sort By"), this);
  sortLabel->setGeometry(8, 36, 50, 22);
  cmbSort = new QComboBox(this);
  cmbSort->setObjectName(QStringLiteral("cmbSort"));
  cmbSort->addItems({QStringLiteral("Palette Order"), QStringLiteral("Luminance")});
  cmbSort->setGeometry(60, 36, 180, 22);
  grid1 = new TPaletteGrid(this);
  grid1->setObjectName(QStringLiteral("grid1"));
  grid1->move(20, 64);

  auto* customGroup = new QGroupBox(QStringLiteral("Custom Colors"), this);
  customGroup->setGeometry(8, 276, 232, 40);
  pnlCustom = new QWidget(customGroup);
  pnlCustom->setObjectName(QStringLiteral("pnlCustom"));
  pnlCustom->setGeometry(10, 20, 200, 15);
  auto* currentGroup = new QGroupBox(QStringLiteral("Current Color"), this);
  currentGroup->setGeometry(8, 318, 232, 56);
  shColor = new QFrame(currentGroup);
  shColor->setObjectName(QStringLiteral("shColor"));
  shColor->setFrameShape(QFrame::Box);
  shColor->setToolTip(QStringLiteral("Selected color"));
  shColor->setGeometry(8, 18, 32, 32);
  // Builds one component field. The decimal ones allow 0 to 255 and get a thin strip in their
  // colour above them; the hex ones take two digits and ignore the colour passed in.
  const auto edit = [currentGroup](const QString& name, bool hex, int left, int top, const QColor& bar) {
    auto* field = new TBrinEdit(currentGroup);
    field->setObjectName(name);
    if (hex) {
      field->AllowChars = QStringLiteral("1234567890ABCDEFabcdef");
      field->setMaxLength(2);
    } else {
      field->NumericOnly = true;
      field->Max = 255;
      field->setMaxLength(3);
    }
    field->setGeometry(left, top, 30, 16);
    if (!hex) {
      auto* strip = new QFrame(currentGroup);
      strip->setGeometry(left, top - 3, 30, 2);
      QPalette p = strip->palette();
      p.setColor(QPalette::Window, bar);
      strip->setPalette(p);
      strip->setAutoFillBackground(true);
    }
    return field;
  };
  auto* rgbLabel = new QLabel(QStringLiteral("RGB"), currentGroup);
  rgbLabel->setGeometry(46, 18, 28, 16);
  txtRed = edit(QStringLiteral("txtRed"), false, 76, 18, Qt::red);
  txtGreen = edit(QStringLiteral("txtGreen"), false, 108, 18, QColor(0, 255, 0));
  txtBlue = edit(QStringLiteral("txtBlue"), false, 140, 18, Qt::blue);
  auto* hexLabel = new QLabel(QStringLiteral("Hex"), currentGroup);
  hexLabel->setGeometry(46, 36, 28, 16);
  txtHexRed = edit(QStringLiteral("txtHexRed"), true, 76, 36, {});
  txtHexGreen = edit(QStringLiteral("txtHexGreen"), true, 108, 36, {});
  txtHexBlue = edit(QStringLiteral("txtHexBlue"), true, 140, 36, {});
  const auto glyphButton = [&](const char* name, const char* glyph, const char* hint) {
    QToolButton* button = SpeedButton(currentGroup, QLatin1String(name), QString(), QLatin1String(hint));
    button->setIcon(ProgramIcon(QLatin1String(glyph)));
    button->setIconSize(QSize(16, 16));
    return button;
  };
  btnFind = glyphButton("btnFind", "bmpFindColor", "Find nearest color in the palette");
  btnFind->setGeometry(176, 16, 24, 18);
  btnZoom = glyphButton("btnZoom", "bmpZoomColor", "Sample a color from a magnified window");
  btnZoom->setGeometry(204, 16, 24, 18);
  btnSample = glyphButton("btnSample", "bmpSampleColor", "Sample a color from the screen");
  btnSample->setGeometry(176, 36, 52, 18);
  // Where the screen cannot be read, both sampling buttons stay visible but disabled, with the
  // reason added to their hints.
  if (!ScreenSource().CanRead()) {
    for (QToolButton* button : {btnZoom, btnSample}) {
      button->setEnabled(false);
      button->setToolTip(button->toolTip() + QStringLiteral(" (") + ScreenSource().Hint() + QLatin1Char(')'));
    }
  }
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnOK->setGeometry(80, 380, 75, 24);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(164, 380, 75, 24);

  auto* spectrum = new TClickPanel(this);
  pnlSpectrum = spectrum;
  pnlSpectrum->setObjectName(QStringLiteral("pnlSpectrum"));
  pnlSpectrum->setGeometry(248, 0, 119, 409);
  imgSpectrum = new TSpectrumView(logic_, pnlSpectrum);
  imgSpectrum->setObjectName(QStringLiteral("imgSpectrum"));
  imgSpectrum->move(TColorPickerLogic::kSpectrumLeft, TColorPickerLogic::kSpectrumTop);
  triHoriz = new TTriangle(pnlSpectrum);
  triHoriz->setObjectName(QStringLiteral("triHoriz"));
  triHoriz->resize(17, 9);
  triVert = new TTriangle(pnlSpectrum);
  triVert->setObjectName(QStringLiteral("triVert"));
  triVert->Horizontal = false;
  triVert->resize(9, 17);
  // The triangle is 17 wide with its tip at 8, so moving it 8 to the left puts the tip over the
  // middle of the picture. Its height of 9 makes it end at the picture's top edge.
  triHoriz->move(TColorPickerLogic::kSpectrumLeft + imgSpectrum->width() / 2 - 8, TColorPickerLogic::kSpectrumTop - 9);
  triVert->move(TColorPickerLogic::kSpectrumLeft - 9, TColorPickerLogic::kSpectrumTop + imgSpectrum->height() / 2 - 8);
  pnlSpectrum->hide();

  mnuPop = new QMenu(this);
  mnuPop->setObjectName(QStringLiteral("mnuPop"));
  mnuCool = new QMenu(this);
  mnuCool->setObjectName(QStringLiteral("mnuCool"));
  QAction* mnuFade = mnuCool->addAction(QStringLiteral("&Fade"));
  mnuFade->setObjectName(QStringLiteral("mnuFade"));
  mnuFade->setCheckable(true);

  // What the settings and palette list decide.
  logic_.FadeFrame = [this](const std::array<TColor, 256>& frame) { grid1->PaintFrame(frame); };
  logic_.PaletteShown = [this] { grid1->SetCells(logic_.Cells()); };
  logic_.CurrentChanged = [this] { ShowCurrent(); };
  logic_.MarkerMoved = [this] { PlaceMarkers(); };
  BuildCustomColours();
  // The callbacks and the custom panels are ready before this call, so anything it reports finds
  // its widgets. The lines after it read the state it leaves.
  logic_.Start();
  FillPaletteList();
  ShowSpectrumPart(logic_.SpectrumShown());
  btnMoreColor->setChecked(logic_.SpectrumShown());
  mnuFade->setChecked(logic_.Fade());
  ShowCurrent();

  // Refilling the list does not fire activated, so this handler does not call itself.
  connect(cmbPal, &QComboBox::activated, this, [this](int index) {
    logic_.ChoosePalette(cmbPal->itemText(index));
    FillPaletteList();
  });
  connect(btnLoadFile, &QToolButton::clicked, this, [this] { btnLoadFileClick(); });
  connect(btnMoreColor, &QToolButton::clicked, this, [this] { btnMoreColorClick(); });
  connect(cmbSort, &QComboBox::activated, this, [this](int index) { logic_.SetSortByLuminance(index == 1); });
  connect(grid1, &TPaletteGrid::CellClicked, this, [this](int cell) { logic_.SelectCell(cell); });
  // No cell is passed on: the first press of the double click has already selected it.
  connect(grid1, &TPaletteGrid::CellDoubleClicked, this, [this] { btnOKClick(); });
  connect(btnFind, &QToolButton::clicked, this, [this] { btnFindClick(); });
  connect(btnZoom, &QToolButton::clicked, this, [this] { btnZoomClick(); });
  connect(btnSample, &QToolButton::clicked, this, [this] { btnSampleClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(mnuFade, &QAction::triggered, this, [this, mnuFade](bool on) {
    logic_.SetFade(on);
    mnuFade->setChecked(on);
  });
  using TEditPair = std::pair<TBrinEdit*, TBrinEdit*>;
  // The structured bindings are copied into named captures, as C++17 does not let a lambda capture
  // them directly.
  for (auto [decimal, hex] : {TEditPair{txtRed, txtHexRed}, TEditPair{txtGreen, txtHexGreen}, TEditPair{txtBlue, txtHexBlue}}) {
    connect(decimal, &QLineEdit::textChanged, this, [this, decimal = decimal, hex = hex] { DecimalChanged(decimal, hex); });
    connect(hex, &QLineEdit::textChanged, this, [this, decimal = decimal, hex = hex] { HexChanged(hex, decimal); });
  }
  // The handler does not move the triangle itself. It asks the logic for the new place, and
  // PlaceMarkers moves the widgets when MarkerMoved is called.
  connect(triHoriz, &TTriangle::Dragged, this, [this](int distance) {
    logic_.HorizontalTriangleAt(triHoriz->x() + distance);
  });
  connect(triVert, &TTriangle::Dragged, this, [this](int distance) {
    logic_.VerticalTriangleAt(triVert->y() + distance);
  });
  spectrum->Clicked = [this](QPoint at) { logic_.StripClick(at); };
  // The loop at the end installs the same filter on these two again. Qt then only moves it to the
  // front, so events are not filtered twice.
  shColor->installEventFilter(this);
  btnSample->installEventFilter(this);

  QAction* setCurrent = mnuPop->addAction(QStringLiteral("&Set Current Color"));
  QAction* deleteColour = mnuPop->addAction(QStringLiteral("&Delete Color"));
  mnuPop->addSeparator();
  QAction* clearAll = mnuPop->addAction(QStringLiteral("&Clear All Colors"));
  connect(setCurrent, &QAction::triggered, this, [this] {
    if (!popupPanel_) return;
    popupPanel_->SetColour(logic_.Current());
    // The panel and the logic's array hold the same colour twice, and each menu action writes
    // both.
    logic_.CustomColours()[popupPanel_->Tag - 1] = logic_.Current();
  });
  connect(deleteColour, &QAction::triggered, this, [this] {
    if (!popupPanel_) return;
    popupPanel_->SetColour(0xFFFFFF);
    logic_.CustomColours()[popupPanel_->Tag - 1] = 0xFFFFFF;
  });
  connect(clearAll, &QAction::triggered, this, [this] {
    if (MessageDlg(QStringLiteral("Are you sure you want to clear all custom colors ?"), mtConfirmation,
                   mbYes | mbNo) != mrYes)
      return;
    for (TCustomColourPanel* panel : customPanels) {
      panel->SetColour(0xFFFFFF);
      // Comes after SetColour, which would put a hint back.
      panel->ClearHint();
      logic_.CustomColours()[panel->Tag - 1] = 0xFFFFFF;
    }
  });
  // Arrow keys reach the form before the focused control, as a key preview.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Gives the mouse back if the dialog goes away in the middle of sampling.
TfrmColorPicker::~TfrmColorPicker() { StopSampling(); }

void TfrmColorPicker::BuildCustomColours() {
  for (int n = 0; n < 16; ++n) {
    auto* panel = new TCustomColourPanel(n, pnlCustom);
    customPanels[n] = panel;
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel, &TCustomColourPanel::Clicked, this, [this](TCustomColourPanel* p) { logic_.SetCurrent(p->Colour()); });
    connect(panel, &QWidget::customContextMenuRequested, this, [this, panel](QPoint at) {
      // One menu serves the 16 panels, so the panel it was opened on is remembered for the menu's
      // actions.
      popupPanel_ = panel;
      mnuPop->popup(panel->mapToGlobal(at));
    });
  }
  const std::array<TColor, 16> stored = ReadCustomColours();
  for (int n = 0; n < 16; ++n) customPanels[n]->SetColour(stored[n]);
}

void TfrmColorPicker::FillPaletteList() {
  cmbPal->clear();
  cmbPal->addItems(logic_.Chooser().Entries());
  // When the selected name is not in the list, findText gives -1 and the box shows no entry.
  cmbPal->setCurrentIndex(cmbPal->findText(logic_.Chooser().Selected()));
}

// System colours are resolved first, because the fields need plain red, green and blue.
void TfrmColorPicker::SetSelectedColor(TColor colour) { logic_.SetCurrent(ColorToRGB(colour)); }

void TfrmColorPicker::ShowCurrent() {
  const TColor colour = logic_.Current();
  // Each setText fires textChanged, and DecimalChanged reads the three decimal fields together.
  // Going from 255, 0, 0 to 0, 0, 255 it would otherwise send 0, 0, 0 to the logic after the first
  // field.
  updating_ = true;
  SetTextKeepingCaret(txtRed, QString::number(RedOf(colour)));
  SetTextKeepingCaret(txtGreen, QString::number(GreenOf(colour)));
  SetTextKeepingCaret(txtBlue, QString::number(BlueOf(colour)));
  const auto hex = [](int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); };
  SetTextKeepingCaret(txtHexRed, hex(RedOf(colour)));
  SetTextKeepingCaret(txtHexGreen, hex(GreenOf(colour)));
  SetTextKeepingCaret(txtHexBlue, hex(BlueOf(colour)));
  updating_ = false;
  Fill(shColor, colour);
}

void TfrmColorPicker::DecimalChanged(TBrinEdit* edit, TBrinEdit* hex) {
  // An empty field is one the user is about to fill, so the colour stays as it was.
  if (updating_ || edit->text().isEmpty()) return;
  const int value = std::clamp(edit->GetIntValue(), 0, 255);
  // This fires HexChanged, which writes the same number back; the equal text stops the exchange
  // there. Typing 200 puts "C8" in the hex field, and 200 comes back unchanged.
  SetTextKeepingCaret(hex, QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
  logic_.SetCurrent(RGBToColor(std::clamp(txtRed->GetIntValue(), 0, 255), std::clamp(txtGreen->GetIntValue(), 0, 255),
                               std::clamp(txtBlue->GetIntValue(), 0, 255)));
}

void TfrmColorPicker::HexChanged(TBrinEdit* hex, TBrinEdit* edit) {
  // A single digit is taken as half typed and waits for the second. The logic is not called from
  // here: changing the decimal field fires DecimalChanged, which passes the colour on.
  if (updating_ || hex->text().size() != 2) return;
  bool ok = false;
  const int value = hex->text().toInt(&ok, 16);
  if (ok) SetTextKeepingCaret(edit, QString::number(value));
}

void TfrmColorPicker::PlaceMarkers() {
  // Each triangle slides along one axis only and keeps its other coordinate.
  triHoriz->move(logic_.HorizontalTriangleLeft(), triHoriz->y());
  triVert->move(triVert->x(), logic_.VerticalTriangleTop());
  imgSpectrum->update();
}

void TfrmColorPicker::ShowSpectrumPart(bool shown) {
  pnlSpectrum->setVisible(shown);
  // The window is fixed in size, so showing the spectrum means setting a new width: 248 + 119 =
  // 367 with the panel, 248 - 2 = 246 without it.
  setFixedSize(shown ? pnlSpectrum->geometry().right() + 1 : pnlSpectrum->x() - 2, 409);
  btnFind->setToolTip(shown ? QStringLiteral("Find nearest color in palette and spectrum")
                            : QStringLiteral("Find nearest color in palette"));
}

void TfrmColorPicker::btnMoreColorClick() {
  const bool show = !logic_.SpectrumShown();
  logic_.SetSpectrumShown(show);
  ShowSpectrumPart(show);
  btnMoreColor->setChecked(show);
}

void TfrmColorPicker::btnFindClick() {
  grid1->SetSelected(logic_.FindNearest());
  // The grid marks its selected cell only while it has the focus, so the found colour would not be
  // visible without this.
  grid1->setFocus();
}

void TfrmColorPicker::btnLoadFileClick() {
  TFileDialog dialog(this);
  dialog.Filter = TPaletteChooser::FileFilter();
  dialog.FilterIndex = logic_.Chooser().FilterIndex();
  dialog.InitialDir = ReadPickerText(QStringLiteral("InitialDir"), QString());
  if (!dialog.Execute()) return;
  logic_.LoadPaletteFile(dialog.Filename);
  FillPaletteList();
}

void TfrmColorPicker::btnZoomClick() {
  // The zoom window is made in showEvent, so before the dialog is first shown there is none.
  if (!zoom_) return;
  setFocus();
  zoom_->Picker = this;
  zoom_->ShowZoom();
  TRegIniFile view(kColorPickerKey);
  LoadFormPosition(view, *zoom_, QStringLiteral("Color Picker Zoom"));
}

void TfrmColorPicker::btnSampleClick() {
  // Tested again because eventFilter also calls this, without going through the button's clicked
  // signal.
  if (!ScreenSource().CanRead()) return;
  sampling_ = true;
  // Tracking delivers moves with no button held, and the grab delivers them while the pointer is
  // over other windows. StopSampling undoes both.
  setMouseTracking(true);
  grabMouse(Qt::CrossCursor);
}

void TfrmColorPicker::StopSampling() {
  // Callers need not know whether sampling is on; without this test a release could drop a grab
  // that sampling did not take.
  if (!sampling_) return;
  sampling_ = false;
  setMouseTracking(false);
  releaseMouse();
}

void TfrmColorPicker::SampleAt(QPoint global) {
  const qint32 colour = ScreenSource().PixelAt(global);
  // A negative answer stands for no pixel and leaves the current colour alone.
  if (colour >= 0) logic_.SetCurrent(colour);
}

void TfrmColorPicker::btnOKClick() {
  // The panels show the colours that count, so they are copied to the logic before Accept.
  // Cancelling goes through reject and skips this, and SelectedColor is not set.
  for (TCustomColourPanel* panel : customPanels) logic_.CustomColours()[panel->Tag - 1] = panel->Colour();
  SelectedColor = logic_.Accept();
  accept();
}

void TfrmColorPicker::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  grid1->setFocus();
  // Made once, on the first show, and owned by the dialog as its child.
  if (!zoom_) zoom_ = new TfrmZoom(this);
}

void TfrmColorPicker::mouseMoveEvent(QMouseEvent* event) {
  // Besides sampling proper, a drag with the left button samples too. It can begin on a child that
  // leaves mouse moves unhandled, since Qt passes those up to the dialog.
  if (sampling_ || (event->buttons() & Qt::LeftButton)) SampleAt(event->globalPosition().toPoint());
  QDialog::mouseMoveEvent(event);
}

void TfrmColorPicker::mousePressEvent(QMouseEvent* event) {
  // After a plain click on the button, sampling follows the pointer until the next press, which
  // takes the last colour and goes no further.
  if (sampling_) {
    SampleAt(event->globalPosition().toPoint());
    StopSampling();
    return;
  }
  QDialog::mousePressEvent(event);
}

void TfrmColorPicker::mouseReleaseEvent(QMouseEvent* event) {
  // When sampling began with a press caught by eventFilter, the grab brings that button's release
  // here. The colour is then sampled only while the button is held.
  StopSampling();
  QDialog::mouseReleaseEvent(event);
}

bool TfrmColorPicker::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the child widgets that existed at the end of the constructor. While the
  // spectrum is shown the arrow keys move its marker from wherever the focus is, so fields, lists
  // and the grid do not get them.
  if (event->type() == QEvent::KeyPress && logic_.SpectrumShown()) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
      case Qt::Key_Left: logic_.MoveMarkerBy(-1, 0, ctrl); return true;
      case Qt::Key_Right: logic_.MoveMarkerBy(1, 0, ctrl); return true;
      case Qt::Key_Up: logic_.MoveMarkerBy(0, -1, ctrl); return true;
      case Qt::Key_Down: logic_.MoveMarkerBy(0, 1, ctrl); return true;
      default: break;
    }
  }
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A right click on the colour box with Shift held opens the menu with the Fade setting.
    if (watched == shColor && mouse->button() == Qt::RightButton && (mouse->modifiers() & Qt::ShiftModifier)) {
      mnuCool->popup(mouse->globalPosition().toPoint());
      return true;
    }
    if (watched == btnSample &&
        (mouse->button() == Qt::RightButton || (mouse->modifiers() & Qt::ShiftModifier))) {
      // A right or shifted press starts sampling at once, without waiting for the click. Returning
      // true keeps the press from the button itself.
      btnSampleClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

std::optional<TColor> RunColourPicker(QWidget* owner, std::optional<TColor> preset) {
  // An installed hook replaces the dialog entirely. It must be given some colour, so without a
  // preset it starts from black, and an empty answer counts as cancelled.
  if (ColourPickerHook()) {
    const TColor start = preset.value_or(0);
    const std::optional<QColor> answer = ColourPickerHook()(QColor(RedOf(start), GreenOf(start), BlueOf(start)));
    if (!answer) return std::nullopt;
    return RGBToColor(answer->red(), answer->green(), answer->blue());
  }
  TfrmColorPicker dialog(owner ? owner->window() : nullptr);
  if (preset) dialog.SetSelectedColor(*preset);
  // Only mrOk yields a colour. An empty result tells the caller to leave its own value as it is.
  if (ShowModal(dialog) != mrOk) return std::nullopt;
  return dialog.SelectedColor;
}

}  // namespace tabrix
