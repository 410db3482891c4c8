/*
 * Paints a framed panel with a caption from colours and sizes held in the object. The setters
 * store a value and ask for a repaint through update(); paintEvent then works from the outside in:
 * outer bevel, border band, inner bevel, fill, caption. Unless a setter replaces them, the bevel
 * colours are those the palette had at construction, while the fill and text colours are read at
 * each paint.
 */
#include "common/ColorPanel.h"

#include "common/RkCommon.h"

#include <QPainter>
#include <algorithm>

namespace tabrix {

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent) {
  highlight_ = palette().color(QPalette::Light);
  shadow_ = palette().color(QPalette::Dark);
  setAutoFillBackground(false);
}

void TColorPanel::SetHighlightColor(const QColor& colour) {
  highlight_ = colour;
  update();
}

void TColorPanel::SetShadowColor(const QColor& colour) {
  shadow_ = colour;
  update();
}

void TColorPanel::SetBevelOuter(TPanelBevel bevel) {
  bevelOuter_ = bevel;
  update();
}

void TColorPanel::SetBevelInner(TPanelBevel bevel) {
  bevelInner_ = bevel;
  update();
}

void TColorPanel::SetBevelWidth(int width) {
  bevelWidth_ = std::max(width, 1);
  update();
}

void TColorPanel::SetPanelBorderWidth(int width) {
  borderWidth_ = std::max(width, 0);
  update();
}

void TColorPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void TColorPanel::SetCaptionAlignment(Qt::Alignment alignment) {
  // Vertical flags are dropped here, since paintEvent works out the vertical position itself and
  // adds Qt::AlignTop.
  alignment_ = alignment & Qt::AlignHorizontal_Mask;
  update();
}

void TColorPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor fill = palette().color(QPalette::Window);
  QRect r = rect();
  auto bevel = [&](TPanelBevel kind) {
    if (kind == TPanelBevel::bvNone) return;
    const bool lowered = kind == TPanelBevel::bvLowered;
    Frame3D(painter, r, lowered ? shadow_ : highlight_, lowered ? highlight_ : shadow_, bevelWidth_);
  };
  bevel(bevelOuter_);
  FrameRect(painter, r, fill, borderWidth_);
  bevel(bevelInner_);
  if (r.isEmpty()) return;
  painter.fillRect(r, fill);
  if (caption_.isEmpty()) return;
  QString text = caption_;
  text.replace(QLatin1Char('\t'), QStringLiteral("        "));
  const QFontMetrics metrics(font());
  // Centres by the height of a "W": with 40 pixels left and a "W" 10 high, the text starts 15
  // below the top of r.
  const int top = r.top() + (r.height() - metrics.boundingRect(QStringLiteral("W")).height()) / 2;
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QRect(r.left(), top, r.width(), metrics.height()), int(alignment_) | Qt::AlignTop, text);
}

}  // namespace tabrix
