/*
 * Draws the viewer's text, lines, shapes and pictures through a QPainter, or records the same
 * calls as lines of text. The painter canvas mostly stores pen, brush, font and text background
 * when they are set and applies them only when something is drawn. Right and bottom edges and line
 * ends are exclusive in its interface, while several Qt calls include them, which explains the
 * many corrections by one. Colours pass through ToQColor, which separates "none", system colours
 * and plain values.
 */
#include "scout/uScoutCanvas.h"

#include <QGuiApplication>
#include <QPalette>

namespace tabrix::scout {

namespace {

// The classic desktop colours, used when no application palette exists.
QColor FixedSystemColor(TColor color) {
  // Only the low byte selects the entry; the higher bits merely mark the value as a system colour.
  // Indexes not listed give light grey.
  switch (static_cast<uint32_t>(color) & 0xFF) {
    case 0x05: return QColor(255, 255, 255);
    case 0x08: return QColor(0, 0, 0);
    case 0x0D: return QColor(0, 0, 128);
    case 0x0E: return QColor(255, 255, 255);
    case 0x0F: return QColor(192, 192, 192);
    case 0x10: return QColor(128, 128, 128);
    case 0x12: return QColor(0, 0, 0);
    case 0x14: return QColor(255, 255, 255);
    default: return QColor(192, 192, 192);
  }
}

QColor SystemColor(TColor color) {
  // A palette exists only with a QGuiApplication. With a plain QCoreApplication, or no application
  // at all, the cast yields null and the fixed colours are used.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return FixedSystemColor(color);
  const QPalette palette = QGuiApplication::palette();
  switch (static_cast<uint32_t>(color) & 0xFF) {
    case 0x05: return palette.color(QPalette::Base);
    case 0x08: return palette.color(QPalette::Text);
    case 0x0D: return palette.color(QPalette::Highlight);
    case 0x0E: return palette.color(QPalette::HighlightedText);
    case 0x0F: return palette.color(QPalette::Button);
    case 0x10: return palette.color(QPalette::Dark);
    case 0x12: return palette.color(QPalette::ButtonText);
    case 0x14: return palette.color(QPalette::Light);
    default: return FixedSystemColor(color);
  }
}

QString ColorText(TColor color) {
  if (color == clNone) return QStringLiteral("none");
  // The cast to unsigned makes system colours, which are negative, print as eight hexadecimal
  // digits instead of with a minus sign. Pure red prints as "000000ff", as red is the low byte.
  return QStringLiteral("%1").arg(static_cast<uint32_t>(color), 8, 16, QLatin1Char('0'));
}

QString RectText(const QRect& r) {
  // QRect's right and bottom are the last pixels inside, so one is added to print exclusive edges.
  // A rectangle at 10,20 that is 30 wide and 40 high prints as "10,20,40,60".
  return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
}

// The last point a line reaches: one step short of its end along the longer
// axis, as lines leave out their end point.
QPoint LastLinePoint(int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  // The two points must differ, or the division below would be by zero; Line sees to that. From
  // 0,0 to 10,4 the longer axis is x, so x becomes 9 and y is 9 * 4 / 10 = 3.6, rounded to 4.
  if (qAbs(dx) >= qAbs(dy)) {
    const int x = x2 - (dx > 0 ? 1 : -1);
    return {x, y1 + static_cast<int>(qRound(static_cast<double>(x - x1) * dy / dx))};
  }
  const int y = y2 - (dy > 0 ? 1 : -1);
  return {x1 + static_cast<int>(qRound(static_cast<double>(y - y1) * dx / dy)), y};
}

}  // namespace

QColor ToQColor(TColor color) {
  // "None" is tested before the sign and the bytes, so it becomes a fully transparent colour and
  // is not read as a system colour or a plain value.
  if (color == clNone) return QColor(0, 0, 0, 0);
  if (color < 0) return SystemColor(color);
  const auto value = static_cast<uint32_t>(color);
  // Red is in the low byte, the reverse of HTML's notation: 0x004080 gives red 0x80, green 0x40
  // and blue 0.
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

// Makes the pixels transparent where the mask is pure white and keeps the others, near-white mask
// pixels included. The work is done on a copy, so the caller's picture is unchanged. A missing
// mask, or one of another size, leaves the picture whole.
QImage ApplyMask(const QImage& image, const QImage& mask) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  if (mask.isNull() || mask.size() != image.size()) return result;
  // Both pictures are brought to 32 bits per pixel, which is what allows their lines to be read as
  // QRgb below. The mask's top byte is left out of the comparison.
  const QImage white = mask.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    const auto* maskLine = reinterpret_cast<const QRgb*>(white.constScanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      if ((maskLine[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
    }
  }
  return result;
}

// Only a reference to the painter is kept, so the painter must outlive the canvas. Smoothing is
// switched off to keep edges on whole pixels. The SetFont call builds the Qt font from the
// default, so text can be drawn before a caller sets one.
TPainterCanvas::TPainterCanvas(QPainter& painter) : painter_(painter) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  SetFont(font_);
}

void TPainterCanvas::SetFont(const TFontSpec& font) {
  // The specification is kept beside the Qt font because TextOut takes the text colour from it; a
  // QFont has none.
  font_ = font;
  qfont_ = MakeQFont(font);
}

void TPainterCanvas::SetPen(TColor color, int width) {
  pen_ = color;
  penWidth_ = qMax(1, width);
}

void TPainterCanvas::SetBrush(TColor color) { brush_ = color; }

void TPainterCanvas::SetTextBackground(TColor color) { textBackground_ = color; }

// Called before each outlined shape, because TextOut leaves the painter's pen in the text colour.
void TPainterCanvas::UsePenAndBrush() {
  if (pen_ == clNone) {
    painter_.setPen(Qt::NoPen);
  } else {
    QPen pen(ToQColor(pen_));
    // Width 0 is Qt's cosmetic pen, which stays one device pixel wide even when the painter is
    // scaled. Wider pens scale with the drawing.
    pen.setWidth(penWidth_ == 1 ? 0 : penWidth_);
    painter_.setPen(pen);
  }
  painter_.setBrush(brush_ == clNone ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush_)));
}

void TPainterCanvas::TextOut(int x, int baseline, const QString& text) {
  painter_.setFont(qfont_);
  if (textBackground_ != clNone) {
    const QFontMetrics metrics(qfont_);
    // The background reaches from the ascent above the baseline down through the font's full
    // height. With a baseline of 100, an ascent of 12 and a height of 15 it covers rows 88 to 102.
    painter_.fillRect(QRect(x, baseline - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height()),
                      ToQColor(textBackground_));
  }
  painter_.setPen(ToQColor(font_.Color));
  painter_.drawText(QPoint(x, baseline), text);
}

void TPainterCanvas::TextOutClipped(const QRect& clip, int x, int baseline, const QString& text) {
  painter_.save();
  // Intersecting keeps a clip that is already set in force instead of replacing it. The restore
  // below brings back the old clip, and also the pen and font that TextOut changes.
  painter_.setClipRect(clip, Qt::IntersectClip);
  TextOut(x, baseline, text);
  painter_.restore();
}

void TPainterCanvas::Line(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  UsePenAndBrush();
  // drawLine paints its end point, so it gets the last point that belongs to the line instead of
  // x2,y2.
  painter_.drawLine(QPoint(x1, y1), LastLinePoint(x1, y1, x2, y2));
}

void TPainterCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  // The inside is filled first and the outline drawn over it. The fill covers the whole area, so a
  // rectangle without a pen still reaches its full size.
  if (brush_ != clNone) painter_.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(brush_));
  if (pen_ == clNone) return;
  UsePenAndBrush();
  // The area is already filled, so the brush is taken off to keep drawRect from filling it again.
  painter_.setBrush(Qt::NoBrush);
  // drawRect's outline covers one pixel more than the rectangle's width and height. For 0,0,10,5
  // it gets 9 by 4 and paints columns 0 to 9 and rows 0 to 4, the same area as the fill.
  painter_.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TPainterCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  UsePenAndBrush();
  painter_.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TPainterCanvas::FillRect(const QRect& rect, TColor color) { painter_.fillRect(rect, ToQColor(color)); }

void TPainterCanvas::FillRegion(const QRegion& region, TColor color) {
  // The rectangles of a QRegion do not overlap, so each pixel is painted once and the clip need
  // not be touched.
  for (const QRect& rect : region) painter_.fillRect(rect, ToQColor(color));
}

void TPainterCanvas::StretchImage(const QImage& image, const QRect& target) {
  if (image.isNull() || target.isEmpty()) return;
  painter_.drawImage(target, image);
}

void TPainterCanvas::DrawMaskedImage(const QImage& image, const QImage& mask, const QRect& target) {
  StretchImage(ApplyMask(image, mask), target);
}

void TPainterCanvas::TileImage(const QImage& image, int originX, int originY, const QRect& clip) {
  if (image.isNull() || clip.isEmpty()) return;
  // One fill with a texture brush, not one draw per copy. A small picture is
  // first laid out into a block of whole copies at least kMinTileBlock on a
  // side, so the fill does not go pixel by pixel through a tiny texture.
  const int w = image.width();
  const int h = image.height();
  // Rounds up to whole copies. With a picture 10 wide and a minimum of, say, 64, (64 + 9) / 10
  // gives 7 copies, so the block is 70 wide. A picture at least as large as the minimum gives one
  // copy. The null test above rules out a zero divisor.
  const int across = (kMinTileBlock + w - 1) / w;
  const int down = (kMinTileBlock + h - 1) / h;
  QImage block(w * across, h * down, QImage::Format_ARGB32_Premultiplied);
  if (block.isNull()) return;
  {
    QPainter blockPainter(&block);
    // A new QImage holds undefined pixels. Source mode overwrites them, alpha included, where the
    // normal mode would blend transparent parts of the picture with them.
    blockPainter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = 0; y < down; ++y)
      for (int x = 0; x < across; ++x) blockPainter.drawImage(QPoint(x * w, y * h), image);
  }
  painter_.save();
  // Ties the pattern to the origin and not to the clip, so areas painted separately line up. With
  // origin 0 and a picture 10 wide, a clip starting at 25 begins with the picture's column 5.
  painter_.setBrushOrigin(originX, originY);
  painter_.fillRect(clip, QBrush(block));
  painter_.restore();
}

void TRecordingCanvas::SetFont(const TFontSpec& font) {
  // Each style word brings its own leading space, so styles that are off leave no gap: "Font Serif
  // 10 bold 00000000".
  Calls << QStringLiteral("Font %1 %2%3%4%5 %6")
               .arg(font.Name)
               .arg(font.Size)
               .arg(font.Bold ? QStringLiteral(" bold") : QString())
               .arg(font.Italic ? QStringLiteral(" italic") : QString())
               .arg(font.Underline ? QStringLiteral(" underline") : QString())
               .arg(ColorText(font.Color));
}

void TRecordingCanvas::SetPen(TColor color, int width) {
  // The width is recorded as passed, while the painter canvas raises it to at least 1.
  Calls << QStringLiteral("Pen %1 %2").arg(ColorText(color)).arg(width);
}

void TRecordingCanvas::SetBrush(TColor color) { Calls << QStringLiteral("Brush %1").arg(ColorText(color)); }

void TRecordingCanvas::SetTextBackground(TColor color) {
  Calls << QStringLiteral("TextBackground %1").arg(ColorText(color));
}

void TRecordingCanvas::TextOut(int x, int baseline, const QString& text) {
  // The text is filled in last, so a "%1" inside it is kept as it is and not taken for a
  // placeholder.
  Calls << QStringLiteral("TextOut %1,%2 \"%3\"").arg(x).arg(baseline).arg(text);
}

void TRecordingCanvas::TextOutClipped(const QRect& clip, int x, int baseline, const QString& text) {
  Calls << QStringLiteral("TextOutClipped %1 %2,%3 \"%4\"").arg(RectText(clip)).arg(x).arg(baseline).arg(text);
}

void TRecordingCanvas::Line(int x1, int y1, int x2, int y2) {
  // Records the end points as given, without the shortening done for the painter, and also lines
  // of no length, which the painter canvas skips.
  Calls << QStringLiteral("Line %1,%2,%3,%4").arg(x1).arg(y1).arg(x2).arg(y2);
}

void TRecordingCanvas::Rectangle(int left, int top, int right, int bottom) {
  // The subtraction cancels the one that RectText adds, so the edges print as they were passed:
  // 0,0,10,5 stays "0,0,10,5". Empty rectangles are recorded too.
  Calls << QStringLiteral("Rectangle %1").arg(RectText(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))));
}

void TRecordingCanvas::Ellipse(int left, int top, int right, int bottom) {
  Calls << QStringLiteral("Ellipse %1").arg(RectText(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))));
}

void TRecordingCanvas::FillRect(const QRect& rect, TColor color) {
  Calls << QStringLiteral("FillRect %1 %2").arg(RectText(rect), ColorText(color));
}

void TRecordingCanvas::FillRegion(const QRegion& region, TColor color) {
  // Only the bounding rectangle is written, so regions of different shape with the same bounds
  // give the same line.
  Calls << QStringLiteral("FillRegion %1 %2").arg(RectText(region.boundingRect()), ColorText(color));
}

void TRecordingCanvas::StretchImage(const QImage& image, const QRect& target) {
  Calls << QStringLiteral("StretchImage %1x%2 %3").arg(image.width()).arg(image.height()).arg(RectText(target));
}

void TRecordingCanvas::DrawMaskedImage(const QImage& image, const QImage&, const QRect& target) {
  // The mask leaves no trace in the record, and of the picture only its size is kept.
  Calls << QStringLiteral("DrawMaskedImage %1x%2 %3").arg(image.width()).arg(image.height()).arg(RectText(target));
}

void TRecordingCanvas::TileImage(const QImage& image, int originX, int originY, const QRect& clip) {
  Calls << QStringLiteral("TileImage %1x%2 %3,%4 %5")
               .arg(image.width())
               .arg(image.height())
               .arg(originX)
               .arg(originY)
               .arg(RectText(clip));
}

}  // namespace tabrix::scout
