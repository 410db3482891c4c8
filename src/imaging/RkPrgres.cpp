/*
 * Keeps a count of finished parts and turns it into the bar's percentage, with every change of
 * value after construction going through SetPercent.
 */
#include "imaging/RkPrgres.h"

#include <algorithm>
#include <cmath>

namespace tabrix {

TRkProgressBar::TRkProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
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

void TRkProgressBar::SetTotalParts(int parts) {
  parts = std::max(parts, 0);
  if (parts == totalParts_) return;
  totalParts_ = parts;
  partsComplete_ = 0;
  SetPercent(0);
}

void TRkProgressBar::SetPartsComplete(int parts) {
  parts = std::clamp(parts, 0, totalParts_);
  if (parts == partsComplete_) return;
  partsComplete_ = parts;
  // Rounds to the nearest percent, halves upward: 1 of 200 parts is 0.5 and shows 1.
  SetPercent(totalParts_ > 0 ? int(std::lround(100.0 * parts / totalParts_)) : 0);
}

void TRkProgressBar::SetPercent(int percent) {
  percent = std::clamp(percent, 0, 100);
  // An unchanged percentage emits nothing, so going from 10 to 11 of 1000 parts stays silent at 1.
  if (percent == value()) return;
  setValue(percent);
  emit OnChange(percent);
}

QString TRkProgressBar::text() const {
  if (!text_.isEmpty()) return text_;
  return showPercent_ ? QString::number(value()) + QLatin1Char('%') : QString();
}

}  // namespace tabrix
