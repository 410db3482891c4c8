/*
 * Fills a heading with a horizontal gradient: the constructor computes 64 colours from the palette
 * and paintEvent stretches them over the widget, or paints one flat colour at low screen depth.
 */
#include "common/CGradPanel.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace tabrix {

TGradPanel::TGradPanel(QWidget* parent) : QWidget(parent) {
  colours_ = GradientTable(palette().color(QPalette::Light), palette().color(QPalette::Dark));
}

std::array<QColor, 64> TGradPanel::GradientTable(const QColor& highlight, const QColor& shadow) {
  std::array<QColor, 64> table;
  // With highlight 255 and shadow 128, entry 21 is 42.67 + 170, rounded to 213; entry 0 is the
  // pure highlight and entry 63 the pure shadow.
  auto mix = [](int i, int s, int h) { return int(std::lround(i * s / 63.0 + (63 - i) * h / 63.0)); };
  for (int i = 0; i < 64; ++i)
    table[size_t(i)] = QColor(mix(i, shadow.red(), highlight.red()), mix(i, shadow.green(), highlight.green()),
                              mix(i, shadow.blue(), highlight.blue()));
  return table;
}

void TGradPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  int depth = depth_;
  if (depth <= 0) depth = screen() ? screen()->depth() : 24;
  if (depth <= 8) {
    painter.fillRect(rect(), palette().color(QPalette::Light));
    return;
  }
  QImage strip(64, 1, QImage::Format_RGB32);
  for (int i = 0; i < 64; ++i) strip.setPixel(i, 0, colours_[size_t(i)].rgb());
  painter.drawImage(rect(), strip);
}

}  // namespace tabrix
