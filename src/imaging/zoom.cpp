/*
 * Shows a magnified piece of the screen and lets the user pick a colour from it. Dragging from the
 * window sends positions to Magnify, which has ZoomSource work out the screen area, grabs it,
 * scales it into picture_ and marks the area with a frame. Once there is a picture, moving the
 * mouse over it passes the colour below to the picker, and a click takes it and hides the window.
 * One timer keeps the picture fresh; the other plays the instruction and later removes the frame.
 */
#include "imaging/zoom.h"

#include "common/brindle.h"
#include "imaging/fColorPicker.h"
#include "imaging/uColorPickerLogic.h"
#include "imaging/uScreenSource.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <algorithm>

namespace tabrix {

namespace {

constexpr int kMenuHeight = 22;
const QString kPlaceName = QStringLiteral("Color Picker Zoom");

// A mouse with its left button up or down: the instruction's two frames.
QImage MousePicture(bool down) {
  QImage picture(62, 87, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(QColor(230, 230, 230));
  painter.drawRoundedRect(QRectF(6, 14, 50, 70), 22, 22);
  painter.setBrush(down ? QColor(90, 90, 90) : QColor(250, 250, 250));
  // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock, so this
  // fills the upper left quarter: the left button.
  painter.drawPie(QRectF(6, 14, 50, 60), 90 * 16, 90 * 16);
  painter.drawLine(QPointF(31, 14), QPointF(31, 44));
  painter.drawLine(QPointF(31, 14), QPointF(31, 2));
  return picture;
}

}  // namespace

// Centres the source on the point, then shifts it to stay on the screen. A 182 by 197 area at
// factor 2 needs 91 by 98 pixels; on a screen 1920 wide from 0, point x 500 gives left 455, x 10
// gives 0, and x 1910 gives 1829 rather than 1865.
std::optional<QRect> ZoomSource(QSize area, int factor, QPoint point, QRect screen, QRect magnifier) {
  factor = std::max(factor, 1);
  const int w = area.width() / factor;
  const int h = area.height() / factor;
  int left = std::max(point.x() - w / 2, screen.left());
  int top = std::max(point.y() - h / 2, screen.top());
  // Left plus width is used because QRect::right() is one less than that sum.
  if (left + w > screen.left() + screen.width()) left = screen.left() + screen.width() - w;
  if (top + h > screen.top() + screen.height()) top = screen.top() + screen.height() - h;
  const QRect source(left, top, w, h);
  // A source that touches the magnifier would show the window inside itself.
  if (source.intersects(magnifier)) return std::nullopt;
  return source;
}

// ---- the frame on the screen

TSourceFrame::TSourceFrame()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
  // Showing the frame must not take the focus away from the zoom window.
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void TSourceFrame::Frame(const QRect& area) {
  // An empty area is the sign to hide; ShowSourceFrame(false) sends one.
  if (area.isEmpty()) {
    hide();
    return;
  }
  const QRect outer = area.adjusted(-2, -2, 2, 2);
  setGeometry(outer);
  // Only the ring is part of the window, so the area itself stays visible
  // (and readable) with or without a compositor.
  setMask(QRegion(QRect(QPoint(0, 0), outer.size())) - QRegion(QRect(QPoint(2, 2), area.size())));
  show();
}

void TSourceFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it is
  // shrunk to keep them inside the window.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- the window

TfrmZoom::TfrmZoom(TfrmColorPicker* picker) : QDialog(picker), Picker(picker) {
  setObjectName(QStringLiteral("frmZoom"));
  setWindowTitle(QStringLiteral("Zoom"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setCursor(Qt::CrossCursor);
  auto* menu = new QMenuBar(this);
  menu->setGeometry(0, 0, 211, kMenuHeight);
  QMenu* help = menu->addMenu(QStringLiteral("&Help"));
  QAction* howTo = help->addAction(QStringLiteral("&How To Use"));
  connect(howTo, &QAction::triggered, this, [this] { mnuHowToUseClick(); });

  lblHowTo = new QLabel(
      QStringLiteral("Hold the left mouse button down on this window then drag to the area you want to magnify"), this);
  lblHowTo->setObjectName(QStringLiteral("lblHowTo"));
  lblHowTo->setAlignment(Qt::AlignCenter);
  lblHowTo->setWordWrap(true);
  lblHowTo->resize(150, 65);
  lblHowTo->installEventFilter(this);
  lblHowTo->setMouseTracking(true);
  trZoom = new QSlider(Qt::Vertical, this);
  trZoom->setObjectName(QStringLiteral("trZoom"));
  trZoom->setRange(1, 16);
  trZoom->setValue(2);
  trZoom->setTickPosition(QSlider::TicksBothSides);
  trZoom->setTickInterval(1);
  trZoom->setCursor(Qt::ArrowCursor);
  tmrRefresh = new QTimer(this);
  tmrRefresh->setInterval(200);
  tmrDelayed = new QTimer(this);
  tmrDelayed->setInterval(1000);
  // Without a point Magnify repeats the last one, so changes on the screen show up five times a
  // second.
  connect(tmrRefresh, &QTimer::timeout, this, [this] { Magnify(std::nullopt, false); });
  connect(tmrDelayed, &QTimer::timeout, this, [this] { tmrDelayedTimer(); });
  connect(trZoom, &QSlider::valueChanged, this, [this] {
    Magnify(std::nullopt, true);
    // Starting a running timer begins its second anew, so the frame stays until the slider has
    // rested that long.
    tmrDelayed->start();
  });
  mouseUp_ = MousePicture(false);
  mouseDown_ = MousePicture(true);
  setMouseTracking(true);
  resize(211, 223);
  tmrRefresh->start();
  tmrDelayed->start();
}

TfrmZoom::~TfrmZoom() { ShowSourceFrame(false); }

// The width follows from the slider's position, so the slider must be placed first. At 211 by 223
// the slider stands at x 187, which leaves an area of 182 by 197 at (2, 24).
QRect TfrmZoom::MagnifiedArea() const {
  const int right = trZoom->x() - 3;
  return QRect(2, kMenuHeight + 2, std::max(right - 2, 0), std::max(height() - 2 - kMenuHeight - 2, 0));
}

void TfrmZoom::ShowZoom() {
  shown_ = true;
  ShowModal(*this);
}

// Takes a point in window coordinates, or none to repeat the last. When it returns early the old
// picture stays as it was.
void TfrmZoom::Magnify(std::optional<QPoint> point, bool withFrame) {
  if (!isVisible() || !shown_) return;
  const QRect area = MagnifiedArea();
  // Kept in window coordinates and mapped to the screen anew on each call, so the magnified spot
  // moves along when the window is moved.
  if (point) lastPoint_ = *point;
  if (!lastPoint_) return;
  const QPoint screenPoint = mapToGlobal(*lastPoint_);
  IScreenSource& screen = ScreenSource();
  const std::optional<QRect> source =
      ZoomSource(area.size(), trZoom->value(), screenPoint, screen.Geometry(), frameGeometry());
  if (!source || source->width() < 3 || source->height() < 3) return;
  // The old frame may lie inside the new area and must be gone before the grab, or it would be in
  // the picture.
  if (withFrame) ShowSourceFrame(false);
  const QImage grabbed = screen.Grab(ZoomShownPart(*source));
  if (grabbed.isNull()) return;
  // Fast scaling repeats screen pixels unchanged. Smooth scaling would mix neighbours, and
  // mouseMoveEvent would then report colours that are not on the screen.
  picture_ = grabbed.scaled(area.width() - 1, area.height() - 1, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  lastSource_ = *source;
  if (withFrame) ShowSourceFrame(true);
  hasImage_ = true;
  lblHowTo->hide();
  update();
}

void TfrmZoom::ShowSourceFrame(bool on) { frame_.Frame(on ? lastSource_ : QRect()); }

void TfrmZoom::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = MagnifiedArea();
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(area.adjusted(-1, -1, 0, 0));
  if (hasImage_) {
    painter.drawImage(area.topLeft(), picture_);
    return;
  }
  // Until the first picture, odd and even counts alternate between button down and button up.
  const QImage& mouse = animationFrame_ % 2 ? mouseDown_ : mouseUp_;
  painter.drawImage(area.left() + area.width() / 2 - mouse.width() / 2, area.top() + 10, mouse);
}

void TfrmZoom::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // This comes before MagnifiedArea, which reads the slider's x.
  trZoom->setGeometry(width() - 24, kMenuHeight, 24, height() - kMenuHeight);
  const QRect area = MagnifiedArea();
  lblHowTo->move(area.left() + (area.width() - lblHowTo->width()) / 2, area.top() + mouseUp_.height() + 15);
  Magnify(std::nullopt, true);
  tmrDelayed->start();
}

// Serves two purposes: before the first picture each tick moves the instruction on by one frame;
// afterwards the first tick hides the source frame and stops the timer.
void TfrmZoom::tmrDelayedTimer() {
  if (hasImage_) {
    ShowSourceFrame(false);
    tmrDelayed->stop();
    return;
  }
  ++animationFrame_;
  update();
}

void TfrmZoom::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The grab keeps move events coming after the cursor has left the window, which is the whole
  // point of the drag.
  grabMouse();
  tmrRefresh->stop();
  dragging_ = true;
}

void TfrmZoom::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    setCursor(Qt::SizeAllCursor);
    sampleCursor_ = false;
    Magnify(at, true);
    return;
  }
  if (!hasImage_) return;
  // The first move after a drag swaps the drag cursor for the hand; from then on FormClick treats
  // a click as the final choice.
  if (!sampleCursor_ && cursor().shape() == Qt::SizeAllCursor) {
    setCursor(Qt::PointingHandCursor);
    sampleCursor_ = true;
  }
  const QPoint inPicture = at - MagnifiedArea().topLeft();
  // The picture is one pixel smaller than the area each way, and nothing may be read outside it.
  if (!picture_.rect().contains(inPicture)) return;
  const QRgb rgb = picture_.pixel(inPicture);
  lastColour_ = RGBToColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
  if (Picker) Picker->Logic().SetCurrent(lastColour_);
}

void TfrmZoom::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  releaseMouse();
  dragging_ = false;
  tmrRefresh->start();
  ShowSourceFrame(false);
  // A drag let go outside the window only ends the magnifying; released inside, it counts as a
  // click.
  if (rect().contains(event->position().toPoint())) FormClick();
}

void TfrmZoom::FormClick() {
  // Before anything was magnified there is no colour to hand over.
  if (hasImage_ && Picker) Picker->Logic().SetCurrent(lastColour_);
  // Without the hand cursor a click only switches to it, and the next one closes the window.
  if (sampleCursor_) {
    hide();
    return;
  }
  setCursor(Qt::PointingHandCursor);
  sampleCursor_ = true;
}

void TfrmZoom::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) close();
  else QDialog::keyReleaseEvent(event);
}

// Every way of hiding the window passes here, so the mouse grab and the frame are given up here
// even when a drag is still under way.
void TfrmZoom::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  TRegIniFile view(kColorPickerKey);
  SaveFormPosition(view, *this, kPlaceName);
  releaseMouse();
  dragging_ = false;
  ShowSourceFrame(false);
  setResult(QDialog::Accepted);
}

bool TfrmZoom::eventFilter(QObject* watched, QEvent* event) {
  // The instruction passes the mouse on to the window.
  if (watched == lblHowTo) {
    if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
      // Positions are shifted from the label to the window: with the label at (18, 126), its point
      // (5, 5) becomes (23, 131).
      QMouseEvent moved(mouse->type(), mouse->position() + lblHowTo->pos(), mouse->globalPosition(), mouse->button(),
                        mouse->buttons(), mouse->modifiers());
      switch (event->type()) {
        case QEvent::MouseButtonPress: mousePressEvent(&moved); return true;
        case QEvent::MouseMove: mouseMoveEvent(&moved); return true;
        case QEvent::MouseButtonRelease: mouseReleaseEvent(&moved); return true;
        default: break;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmZoom::mnuHowToUseClick() {
  const QString crlf2 = QStringLiteral("\r\n\r\n");
  MessageDlg(QStringLiteral("The Color Picker's Zoom Window allows you to magnify an area of the screen ") +
                 QStringLiteral("and easily select a pixel who's color you wish to use.") + crlf2 +
                 QStringLiteral("To magnify an area of the screen simply put the cursor over the zoom window and hold "
                                "down the left mouse button ") +
                 QStringLiteral("and drag the cursor to the area of interest.  Make sure you keep the button ") +
                 QStringLiteral("held down while moving or the zoom window will not magnify the area you want.") +
                 crlf2 +
                 QStringLiteral("Once you have the appropriate area visible in the zoom window let go of the mouse ") +
                 QStringLiteral("button and point the mouse back at the zoom window.  Find your color and click on it "
                                "- that's all it takes !") +
                 crlf2 +
                 QStringLiteral("The slider bar on the side of the zoom window controls the level of magnification."),
             mtInformation, mbOK);
}

}  // namespace tabrix
