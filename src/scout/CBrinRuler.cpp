/*
 * Draws a pixel ruler. RulerMarks works out the ticks and numbers from sizes alone, without a
 * painter, and paintEvent draws what it returns for the current size, orientation and offset. The
 * setters store their value and ask for a repaint.
 */
#include "scout/CBrinRuler.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace tabrix::scout {

TRulerMarks RulerMarks(TOrientation orientation, int offset, int width, int height) {
  TRulerMarks marks;
  const bool horizontal = orientation == orientHorizontal;
  const int extent = horizontal ? width : height;
  for (quint16 i = 0;; ++i) {
    const int p = offset + 5 * int(i);
    // Stopping at 0xFFFF keeps i from wrapping to 0 and the loop from running on without end.
    if (p >= extent || i == 0xFFFF) break;
    // Ticks run from the far edge back to reach, so the smaller value is the longer tick: in a
    // ruler 20 high, 10 pixels against 5.
    const int reach = i % 4 == 0 ? 10 : 15;
    if (horizontal) marks.Ticks.push_back({QPoint(p, height), QPoint(p, reach)});
    else marks.Ticks.push_back({QPoint(width, p), QPoint(reach, p)});
    if (i % 8 == 0 && i != 0) {
      // The number counts from the offset, not from the widget's edge: with offset -100, i = 24 is
      // labelled 120 and stands at pixel 20. Zero gets no number.
      const QString number = QString::number(5 * int(i));
      marks.Labels.push_back({horizontal ? QPoint(p - 6, 1) : QPoint(2, p - 6), number});
    }
  }
  return marks;
}

TBrinRuler::TBrinRuler(QWidget* parent) : QWidget(parent), color_(QApplication::palette().color(QPalette::Button)) {
  resize(20, 20);
  update();
}

void TBrinRuler::SetOrientation(int value) {
  // Any other value is ignored, which keeps the cast and the alignment below valid.
  if (value != orientVertical && value != orientHorizontal) return;
  orientation_ = TOrientation(value);
  align_ = orientation_ == orientHorizontal ? alTop : alLeft;
  update();
}

void TBrinRuler::SetOffset(int value) {
  offset_ = value;
  update();
}

void TBrinRuler::SetShowBorder(bool value) {
  showBorder_ = value;
  update();
}

void TBrinRuler::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void TBrinRuler::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(7);
  canvas.setFont(font);
  canvas.fillRect(rect(), color_);
  canvas.setPen(QPen(Qt::black, 0));
  // A one-pixel outline reaches one pixel past its rectangle's width and height, so it is shrunk
  // to keep the right and bottom sides visible.
  if (showBorder_) canvas.drawRect(rect().adjusted(0, 0, -1, -1));
  const TRulerMarks marks = RulerMarks(orientation_, offset_, width(), height());
  for (const TRulerMarks::TLine& tick : marks.Ticks) canvas.drawLine(tick.From, tick.To);
  for (const TRulerMarks::TLabel& label : marks.Labels)
    canvas.drawText(QRect(label.TopLeft, QSize(40, 20)), Qt::AlignLeft | Qt::AlignTop, label.Text);
}

}  // namespace tabrix::scout
