/*
 * Turns a count of parts into a rounded percentage and paints it as a filled strip inside nested
 * frames. SetPartsComplete feeds SetPercent, the one place that emits OnChange, and setters only
 * request a repaint. paintEvent works inward from the border while FilledRect gets its area from
 * InnerRect, so the two must agree on every frame's width.
 */
#include "common/RkPrgres.h"

#include "common/RkCommon.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace tabrix {

TRkProgressBar::TRkProgressBar(QWidget* parent) : QWidget(parent) {
  backColor_ = Qt::white;
  SetBarColor(palette().color(QPalette::Highlight));
  // Qt does not clear the background first, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(100, 24);
}

void TRkProgressBar::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void TRkProgressBar::SetShowPercent(bool on) {
  showPercent_ = on;
  update();
}

void TRkProgressBar::SetBackColor(const QColor& colour) {
  backColor_ = colour;
  update();
}

void TRkProgressBar::SetBarColor(const QColor& colour) {
  barColor_ = colour;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, colour);
  setPalette(p);
  update();
}

void TRkProgressBar::SetBorderWidth(int width) {
  borderWidth_ = std::max(width, 0);
  update();
}

void TRkProgressBar::SetBorderStyle(TProgressBorderStyle style) {
  // A border of 2 counts as the status frame's own: 0 becomes 2 on entering that style and 2
  // becomes 0 on choosing another, while a width such as 5 stays.
  if (style == TProgressBorderStyle::bsStatusControl && borderWidth_ == 0) borderWidth_ = 2;
  else if (style != TProgressBorderStyle::bsStatusControl && borderWidth_ == 2) borderWidth_ = 0;
  borderStyle_ = style;
  update();
}

void TRkProgressBar::SetCtl3D(bool on) {
  SetBorderStyle(on ? TProgressBorderStyle::bsCtl3D : TProgressBorderStyle::bsFlat);
}

void TRkProgressBar::SetInteriorOffset(int width) {
  interiorOffset_ = std::clamp(width, 0, 255);
  update();
}

void TRkProgressBar::SetOrientation(TProgressOrientation orientation) {
  orientation_ = orientation;
  update();
}

void TRkProgressBar::SetTotalParts(int parts) {
  parts = std::clamp(parts, 0, 65535);
  if (parts == totalParts_) return;
  totalParts_ = parts;
  // Without this reset a smaller total could leave more parts done than it has; SetPercent then
  // signals only if the percentage was not already 0.
  partsComplete_ = 0;
  SetPercent(0);
}

// The count can move without OnChange: with a total of 200, 1 part gives 0.5, rounded to 1, and 2
// parts also give 1.
void TRkProgressBar::SetPartsComplete(int parts) {
  parts = std::clamp(parts, 0, totalParts_);
  if (parts == partsComplete_) return;
  partsComplete_ = parts;
  // With no total there is nothing to divide by: the bar stays empty.
  SetPercent(totalParts_ > 0 ? int(std::lround(100.0 * parts / totalParts_)) : 0);
}

void TRkProgressBar::SetPercent(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == percent_) return;
  percent_ = percent;
  emit OnChange(percent);
  update();
}

QString TRkProgressBar::DisplayText() const {
  if (!text_.isEmpty()) return text_;
  return showPercent_ ? QString::number(percent_) + QLatin1Char('%') : QString();
}

QRect TRkProgressBar::InnerRect() const {
  QRect r = rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
  // Must match the rings paintEvent draws: with the default settings a 100 by 24 control loses 2
  // pixels a side, leaving 96 by 20.
  const int frame = borderStyle_ == TProgressBorderStyle::bsCtl3D ? 2 : 1;
  const int inset = frame + interiorOffset_;
  return r.adjusted(inset, inset, -inset, -inset);
}

QRect TRkProgressBar::FilledRect() const {
  const QRect inner = InnerRect();
  if (orientation_ == TProgressOrientation::poHorizontal) {
    const int w = int(std::lround(inner.width() * percent_ / 100.0));
    return QRect(inner.left(), inner.top(), w, inner.height());
  }
  const int h = int(std::lround(inner.height() * percent_ / 100.0));
  // Fills upwards; bottom() is the last row inside, hence the + 1. With rows 2 to 21 at 25
  // percent, h is 5 and the strip covers rows 17 to 21.
  return QRect(inner.left(), inner.bottom() - h + 1, inner.width(), h);
}

void TRkProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  QRect r = rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
  if (borderWidth_ > 0) {
    QRect outer = rect();
    FrameRect(painter, outer, pal.color(QPalette::Window), borderWidth_);
  }
  switch (borderStyle_) {
    case TProgressBorderStyle::bsFlat:
      FrameRect(painter, r, pal.color(QPalette::Shadow), 1);
      break;
    case TProgressBorderStyle::bsStatusControl:
      Frame3D(painter, r, pal.color(QPalette::Dark), pal.color(QPalette::Light), 1);
      break;
    case TProgressBorderStyle::bsCtl3D:
      Frame3D(painter, r, pal.color(QPalette::Dark), pal.color(QPalette::Light), 1);
      Frame3D(painter, r, pal.color(QPalette::ButtonText), pal.color(QPalette::Button), 1);
      break;
  }
  if (interiorOffset_ > 0) FrameRect(painter, r, pal.color(QPalette::Window), interiorOffset_);
  const QRect filled = FilledRect();
  const QString text = DisplayText();
  // The text is centred on the whole control, and vertically by the height
  // of "X", as the empty and the filled part each draw their own copy.
  const QFontMetrics metrics(font());
  const int textTop = (height() - metrics.boundingRect(QStringLiteral("X")).height()) / 2;
  const QRect textRect(0, textTop, width(), metrics.height());
  auto part = [&](const QRect& area, const QColor& fill, const QColor& ink) {
    if (area.isEmpty()) return;
    painter.save();
    // The clip cuts the same text at the fill's edge, so a letter lying across it shows both
    // colours.
    painter.setClipRect(area);
    painter.fillRect(area, fill);
    if (!text.isEmpty()) {
      painter.setPen(ink);
      painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, text);
    }
    painter.restore();
  };
  part(filled, barColor_, backColor_);
  QRegion rest(r);
  // At 0 percent nothing is subtracted and all of r is painted as empty; at 100 nothing remains
  // and the loop does not run.
  rest -= filled;
  for (const QRect& area : rest) part(area, backColor_, barColor_);
}

}  // namespace tabrix
