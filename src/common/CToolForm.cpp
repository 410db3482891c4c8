/*
 * Provides the window that holds a floating tool panel, with a bevelled bar and a size grip at the
 * bottom. Mouse events on the grip are caught by the form's event filter, which records the press
 * in file-level variables and resizes the window on each move. A resize runs LayoutPanel, which
 * places the bar and gives the hosted panel the area above it. The panel is a child that also
 * points back at the form, so the destructor clears that pointer before the children are deleted.
 */
#include "common/CToolForm.h"

#include "common/CDockModel.h"
#include "common/CToolPanel.h"

#include <QBitmap>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace tabrix {

namespace {

// One grip drag at a time for all tool windows.
bool gResizing = false;
QPoint gGripPress;
QSize gSizeAtPress;

constexpr int kGripSize = 13;
constexpr int kGripBarWidth = 14;

// The grip picture: three diagonal ridges on a key colour that stays clear.
QPixmap MakeGripPicture(const QPalette& pal) {
  QImage image(kGripSize, kGripSize, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 255));
  QPainter p(&image);
  // Each ridge is one light and two dark diagonals. The one nearest the top left starts with a
  // line from (2, 12) to (12, 2), so pixel (0, 0) keeps the key colour that pntDragPaint reads
  // from there.
  for (int offset : {3, 7, 11}) {
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(offset - 1, kGripSize - 1, kGripSize - 1, offset - 1);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(offset, kGripSize - 1, kGripSize - 1, offset);
    p.drawLine(offset + 1, kGripSize - 1, kGripSize - 1, offset + 1);
  }
  p.end();
  return QPixmap::fromImage(image);
}

// The grip's paint box hands its painting to the window.
class TGripBox : public QWidget {
 public:
  TGripBox(TToolForm* form, QWidget* parent) : QWidget(parent), form_(form) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    form_->pntDragPaint(p);
  }

 private:
  TToolForm* form_;
};

// The bottom bar: a lowered outer and a raised inner bevel.
class TBevelBar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    qDrawShadePanel(&p, rect(), palette(), true, kBevelWidth);
    qDrawShadePanel(&p, rect().adjusted(1, 1, -1, -1), palette(), false, kBevelWidth);
  }
};

}  // namespace

TToolForm::TToolForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("ToolForm"));
  resize(137, 207);
  Panel1 = new TBevelBar(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel2 = new QWidget(Panel1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Image1 = new QLabel(Panel2);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, kGripSize, kGripSize);
  Image1->setPixmap(MakeGripPicture(palette()));
  Image1->hide();
  pntDrag = new TGripBox(this, Panel2);
  pntDrag->setObjectName(QStringLiteral("pntDrag"));
  for (QWidget* w : {static_cast<QWidget*>(Image1), Panel2, pntDrag}) w->installEventFilter(this);
  // The earlier resize of a still hidden window delivers its resize event later, so the first
  // layout is done by hand, once the children exist.
  LayoutPanel();
}

TToolForm::~TToolForm() {
  // A panel still in the window goes with it and must not release it again.
  for (TToolPanel* panel : findChildren<TToolPanel*>(Qt::FindDirectChildrenOnly)) {
    // Runs before ~QWidget deletes the children; ~TToolPanel would otherwise call close() and
    // deleteLater() on a form already being destroyed.
    if (panel->FloatingForm == this) panel->FloatingForm = nullptr;
  }
}

void TToolForm::CloseSelf() { close(); }

void TToolForm::Panel2MouseDown(QPoint globalPos) {
  // Global coordinates are used because the grip itself moves as the window grows.
  gGripPress = globalPos;
  gSizeAtPress = size();
  gResizing = true;
}

void TToolForm::Panel2MouseUp() { gResizing = false; }

void TToolForm::Panel2MouseMove(QPoint globalPos) {
  if (!gResizing) return;
  // Pressed at 137×207 and dragged by (10, -150), the window becomes 147 wide; a height of 57 is
  // refused and the current one stays.
  resize(GripResize(gSizeAtPress, size(), globalPos - gGripPress, RolledUp));
}

void TToolForm::FormShow() {}

void TToolForm::pntDragPaint(QPainter& painter) {
  QPixmap picture = Image1->pixmap();
  if (picture.isNull()) return;
  const QColor clear = picture.toImage().pixelColor(0, 0);
  picture.setMask(picture.createMaskFromColor(clear, Qt::MaskInColor));
  painter.drawPixmap(QRect(QPoint(0, 0), pntDrag->size()), picture);
}

int TToolForm::ClientHeight() const { return qMax(0, height() - kBarHeight); }

void TToolForm::LayoutPanel() {
  Panel1->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
  const int inset = 2 * kBevelWidth;
  // For a 137×207 window the bar lies at y 187, Panel2 at (121, 2) inside it, sized 14×16, and the
  // grip at (1, 3) within Panel2.
  Panel2->setGeometry(Panel1->width() - inset - kGripBarWidth, inset, kGripBarWidth, kBarHeight - 2 * inset);
  pntDrag->setGeometry(Panel2->width() - kGripSize, Panel2->height() - kGripSize, kGripSize, kGripSize);
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child != Panel1 && !child->isWindow()) child->setGeometry(0, 0, width(), ClientHeight());
  }
}

bool TToolForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Panel2MouseDown(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      // Returning true consumes the event, so neither the grip nor its parents handle it; other
      // buttons are swallowed without starting a resize.
      return true;
    case QEvent::MouseMove:
      Panel2MouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      return true;
    case QEvent::MouseButtonRelease:
      Panel2MouseUp();
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void TToolForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutPanel();
}

void TToolForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TToolForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
}

}  // namespace tabrix
