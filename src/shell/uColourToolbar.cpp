/*
 * Fills a toolbar with sixteen colour swatches that can be dragged, double-clicked into the active
 * document or changed from a menu. Colours are read from the program's own registry section or the
 * colour picker's, with a built-in palette when neither yields anything but white. Each swatch
 * becomes a child of one panel, and the order of those children gives both the position on the
 * toolbar and the registry value name. The layout is redone after loading and whenever the
 * toolbar's dock changes.
 */
#include "shell/uColourToolbar.h"

#include "common/uColourControls.h"
#include "common/uRegistry.h"
#include "common/uToolbar97.h"
#include "common/uTreeDrag.h"
#include "platform/MessageDlg.h"
#include "shell/uCommandTargets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>

namespace tabrix {

namespace {

constexpr int kSwatchSize = 20;
const QString kClipColors = QStringLiteral("Config\\ClipColors");
const QString kPickerColours = QStringLiteral("\\Software\\Brindle\\Color Picker\\Custom Colours");
constexpr TColor kWhite = 0xFFFFFF;
constexpr const char* kPalette[kSwatchCount] = {"#000000", "#800000", "#008000", "#808000", "#000080", "#800080",
                                                "#008080", "#C0C0C0", "#808080", "#FF0000", "#00FF00", "#FFFF00",
                                                "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"};

// This text is the swatch's tool tip, its drag data and what a double-click inserts, so changing
// its form changes what lands in documents.
QString SwatchHint(TColor colour) { return QLatin1Char('#') + ColorToHex(colour); }

}  // namespace

TColor PaletteColour(int index) { return HexToColor(QString::fromLatin1(kPalette[index])); }

// Starts with all colours white and overwrites those that can be read, so a missing or malformed
// value costs only its own swatch.
std::array<TColor, kSwatchCount> ReadSwatchColours(bool fromPicker) {
  std::array<TColor, kSwatchCount> colours;
  colours.fill(kWhite);
  TTabrixReg& reg = TabrixReg();
  // The picker's key is tried when asked for, and also when the program's own section cannot be
  // opened.
  bool open = !fromPicker && reg.OpenSection(kClipColors, false);
  if (!open) {
    reg.CloseSection();
    open = reg.OpenKey(kPickerColours, false);
  }
  for (int i = 0; open && i < kSwatchCount; ++i) {
    QString text;
    try {
      text = ReadRegString(QString::number(i));
    } catch (const std::exception&) {
    }
    bool ok = false;
    // Values are signed decimal numbers, the form SaveCustomColours writes; "255" is accepted and
    // "#0000FF" is not.
    const qint32 value = text.trimmed().toInt(&ok);
    if (!text.isEmpty() && text != rnKeyNotExist && ok) colours[size_t(i)] = value;
  }
  reg.CloseSection();
  // All white counts as nothing stored, so a saved set of sixteen white swatches also comes back
  // as the palette.
  if (std::all_of(colours.begin(), colours.end(), [](TColor c) { return c == kWhite; }))
    for (int i = 0; i < kSwatchCount; ++i) colours[size_t(i)] = PaletteColour(i);
  return colours;
}

// One pixel is added at each end: sixteen swatches take 1 + 20 * 16 + 1 = 322 pixels along the
// toolbar.
QSize SwatchPanelSize(int count, bool vertical) {
  const int length = 1 + kSwatchSize * count + 1;
  return vertical ? QSize(kSwatchSize, length) : QSize(length, kSwatchSize);
}

// ---------------------------------------------------------------------------
// A swatch

TColourSwatch::TColourSwatch(QWidget* parent) : QFrame(parent) {
  setFixedSize(kSwatchSize, kSwatchSize);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setAutoFillBackground(true);
  SetColour(kWhite);
}

void TColourSwatch::SetColour(TColor colour) {
  colour_ = colour;
  QPalette shades = palette();
  shades.setColor(QPalette::Window, QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
  setPalette(shades);
  const QString hint = SwatchHint(colour);
  setToolTip(hint);
  setStatusTip(hint);
}

void TColourSwatch::mouseDoubleClickEvent(QMouseEvent*) {
  // The first click of the pair has set this flag; clearing it keeps a small movement during the
  // double-click from starting a drag.
  pressed_ = false;
  emit DoubleClicked(this);
}

void TColourSwatch::mousePressEvent(QMouseEvent* event) {
  // A press with another button clears the flag, so only the left button can begin a drag.
  pressed_ = event->button() == Qt::LeftButton;
  pressPoint_ = event->position().toPoint();
}

// The drag starts once the mouse has moved beyond the desktop's threshold.
void TColourSwatch::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || (event->position().toPoint() - pressPoint_).manhattanLength() < QApplication::startDragDistance())
    return;
  // Cleared before exec, which runs until the drop, so that one press starts at most one drag.
  pressed_ = false;
  auto* drag = new QDrag(this);
  drag->setMimeData(new TColourDrag(SwatchHint(colour_)));
  drag->exec(Qt::CopyAction);
}

void TColourSwatch::contextMenuEvent(QContextMenuEvent* event) { emit MenuRequested(this, event->globalPos()); }

// ---------------------------------------------------------------------------
// The toolbar

TColourToolbar::TColourToolbar(QWidget& main, TToolbar97& toolbar) : QObject(&main), main_(main), toolbar_(toolbar) {
  panColours = new QFrame(&toolbar);
  panColours->setObjectName(QStringLiteral("panColours"));
  panColours->setFrameShape(QFrame::NoFrame);
  toolbar.AddControl(panColours);
  popClipColours = new QMenu(&main);
  popClipColours->setObjectName(QStringLiteral("popClipColours"));
  // Ties each menu entry to its handler; the object name identifies the action, the caption is
  // what the user sees.
  const auto item = [&](const char* name, const char* caption, void (TColourToolbar::*click)()) {
    QAction* action = popClipColours->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, click);
  };
  item("popEditColour", "Edit Color", &TColourToolbar::popEditColourClick);
  item("popReload", "Load Color Picker Custom Colors", &TColourToolbar::popReloadClick);
  item("pop16ColorPalette", "Load 16 Color Palette", &TColourToolbar::pop16ColorPaletteClick);
  connect(&toolbar, &TToolbar97::DockChanged, this, &TColourToolbar::ToolbarColorsDockChanged);
}

TColourToolbar::~TColourToolbar() = default;

// Qt keeps children in the order they were created, so list position i is the swatch made with
// index i. Loading the palette, saving and layout rely on this.
QList<TColourSwatch*> TColourToolbar::Swatches() const {
  return panColours->findChildren<TColourSwatch*>(QString(), Qt::FindDirectChildrenOnly);
}

void TColourToolbar::AddSwatch(int index, TColor colour) {
  auto* swatch = new TColourSwatch(panColours);
  swatch->setObjectName(QStringLiteral("Swatch%1").arg(index));
  // A provisional place in a horizontal row; ToolbarColorsDockChanged sets the final one for the
  // current dock.
  swatch->move(1 + kSwatchSize * index, 1);
  SetColourPanel(swatch, colour);
  connect(swatch, &TColourSwatch::DoubleClicked, this, &TColourToolbar::ColourPanelDblClick);
  connect(swatch, &TColourSwatch::MenuRequested, this, [this](TColourSwatch* on, QPoint at) {
    // Set before the menu opens, because popEditColourClick learns from it which swatch was meant.
    MenuSwatch = on;
    popClipColours->popup(at);
  });
  // Qt does not show a child by itself when it is added to a parent already visible.
  swatch->show();
}

// Adds sixteen swatches without removing earlier ones, so a reload must call ClearColourPanels
// first or the panel would hold thirty-two.
void TColourToolbar::LoadCustomColours(bool fromPicker) {
  const std::array<TColor, kSwatchCount> colours = ReadSwatchColours(fromPicker);
  for (int i = 0; i < kSwatchCount; ++i) AddSwatch(i, colours[size_t(i)]);
  ToolbarColorsDockChanged();
}

// Recolours the swatches in place and creates none, so it needs no clearing or new layout, and
// does nothing on an empty panel.
void TColourToolbar::LoadDefaultPalette() {
  const QList<TColourSwatch*> swatches = Swatches();
  for (int i = 0; i < swatches.size() && i < kSwatchCount; ++i) SetColourPanel(swatches.at(i), PaletteColour(i));
}

void TColourToolbar::SetColourPanel(TColourSwatch* swatch, TColor colour) { swatch->SetColour(colour); }

// Deletes at once rather than later, so that the next Swatches call no longer finds the old ones.
void TColourToolbar::ClearColourPanels() { qDeleteAll(Swatches()); }

void TColourToolbar::SaveCustomColours() {
  TTabrixReg& reg = TabrixReg();
  if (!reg.OpenSection(kClipColors, true)) return;
  const QList<TColourSwatch*> swatches = Swatches();
  // The value name is the list position, matching the names "0" to "15" that ReadSwatchColours
  // asks for.
  for (int i = 0; i < swatches.size(); ++i)
    reg.WriteString(QString::number(i), QString::number(swatches.at(i)->Colour()));
  reg.CloseSection();
}

void TColourToolbar::ColourPanelDblClick(TColourSwatch* swatch) {
  ICommandDocuments& documents = CommandDocuments();
  if (documents.Count() <= 0) return;
  // Passes the tool tip, such as "#FF0000", as the text for the document's selection.
  if (IDocumentCommands* doc = documents.ActiveDocument()) doc->SetSelText(swatch->toolTip());
}

void TColourToolbar::popEditColourClick() {
  if (!MenuSwatch) return;
  const TColor c = MenuSwatch->Colour();
  QColor colour(RedOf(c), GreenOf(c), BlueOf(c));
  // MenuSwatch is tested again because the dialog may stay open for a while; cancelling leaves the
  // colour as it was.
  if (ColourControls().PickColour(&main_, colour) && MenuSwatch)
    SetColourPanel(MenuSwatch, RGBToColor(colour.red(), colour.green(), colour.blue()));
}

void TColourToolbar::popReloadClick() {
  if (MessageDlg(QStringLiteral("if you load the Color Picker Custom Colors, all your current colours will be "
                                "overwritten. Do you still wish to load the Color Picker Custom Colors?"),
                 mtWarning, mbYes | mbNo) != mrYes)
    return;
  ClearColourPanels();
  LoadCustomColours(true);
}

void TColourToolbar::pop16ColorPaletteClick() {
  if (MessageDlg(QStringLiteral("if you load the 16 Color Palette, all your current colours will be overwritten. Do "
                                "you still wish to load the 16 Color Palette?"),
                 mtWarning, mbYes | mbNo) != mrYes)
    return;
  LoadDefaultPalette();
}

// Places the swatches edge to edge from (1, 1), down a vertical toolbar or along a horizontal one.
// With sixteen, the running coordinate ends at 321 and the panel becomes 322 pixels long, the
// length SwatchPanelSize gives.
void TColourToolbar::ToolbarColorsDockChanged() {
  const bool vertical = toolbar_.Vertical();
  int x = 1;
  int y = 1;
  const QList<TColourSwatch*> swatches = Swatches();
  for (TColourSwatch* swatch : swatches) {
    swatch->move(x, y);
    if (vertical) y += kSwatchSize;
    else x += kSwatchSize;
  }
  panColours->setFixedSize(vertical ? QSize(kSwatchSize, y + 1) : QSize(x + 1, kSwatchSize));
}

}  // namespace tabrix
