#pragma once
// The plotting interface the viewer engine paints through. The engine never
// touches a widget: a view hands it a canvas over its QPainter, and tests
// hand it a canvas over a QImage or one that records what was plotted.
//
// Coordinates follow the engine's rules: rectangles and ellipses run from
// (left, top) up to but not including (right, bottom), and a line does not
// include its end point.

#include "scout/uScoutFonts.h"
#include "scout/uScoutTypes.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QStringList>

namespace tabrix::scout {

// System colours: the engine compares backgrounds against them and paints
// bevels with them.
inline constexpr TColor clScrollBar = static_cast<TColor>(0x80000000);
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
inline constexpr TColor clHighlight = static_cast<TColor>(0x8000000D);
inline constexpr TColor clHighlightText = static_cast<TColor>(0x8000000E);
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
inline constexpr TColor clBtnShadow = static_cast<TColor>(0x80000010);
inline constexpr TColor clBtnText = static_cast<TColor>(0x80000012);
inline constexpr TColor clBtnHighlight = static_cast<TColor>(0x80000014);

/// The colour to paint with: system colours from the desktop's palette, the
/// palette-relative mark dropped; clNone is fully transparent.
QColor ToQColor(TColor color);

/// The image with every pixel transparent where the mask is white.
QImage ApplyMask(const QImage& image, const QImage& mask);

class TScoutCanvas {
 public:
  virtual ~TScoutCanvas() = default;

  /// The font of following text; its colour is the text colour.
  virtual void SetFont(const TFontSpec& font) = 0;
  /// The pen of lines and outlines; clNone draws no outline.
  virtual void SetPen(TColor color, int width = 1) = 0;
  /// The brush that fills rectangles and ellipses; clNone fills nothing.
  virtual void SetBrush(TColor color) = 0;
  /// Text drawn after this is opaque on this colour; clNone makes it
  /// transparent.
  virtual void SetTextBackground(TColor color) = 0;

  /// Text starting at x with its baseline at y.
  virtual void TextOut(int x, int baseline, const QString& text) = 0;
  /// The same, with nothing drawn outside the clip rectangle.
  virtual void TextOutClipped(const QRect& clip, int x, int baseline, const QString& text) = 0;
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  virtual void FillRect(const QRect& rect, TColor color) = 0;
  virtual void FillRegion(const QRegion& region, TColor color) = 0;
  /// The image stretched into the rectangle, without smoothing.
  virtual void StretchImage(const QImage& image, const QRect& target) = 0;
  /// The same, leaving the destination unchanged where the mask is white.
  virtual void DrawMaskedImage(const QImage& image, const QImage& mask, const QRect& target) = 0;
  /// Copies of the image side by side, one with its top left at the origin,
  /// covering the clip rectangle and nothing outside it.
  virtual void TileImage(const QImage& image, int originX, int originY, const QRect& clip) = 0;
};

/// A canvas over a QPainter (a widget's, or one on a QImage).
class TPainterCanvas : public TScoutCanvas {
 public:
  /// Smallest side of the block of copies a small tile is filled with.
  static constexpr int kMinTileBlock = 64;

  explicit TPainterCanvas(QPainter& painter);

  void SetFont(const TFontSpec& font) override;
  void SetPen(TColor color, int width = 1) override;
  void SetBrush(TColor color) override;
  void SetTextBackground(TColor color) override;
  void TextOut(int x, int baseline, const QString& text) override;
  void TextOutClipped(const QRect& clip, int x, int baseline, const QString& text) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void FillRect(const QRect& rect, TColor color) override;
  void FillRegion(const QRegion& region, TColor color) override;
  void StretchImage(const QImage& image, const QRect& target) override;
  void DrawMaskedImage(const QImage& image, const QImage& mask, const QRect& target) override;
  void TileImage(const QImage& image, int originX, int originY, const QRect& clip) override;

 private:
  void UsePenAndBrush();

  QPainter& painter_;
  TFontSpec font_;
  QFont qfont_;
  TColor pen_ = clBlack;
  int penWidth_ = 1;
  TColor brush_ = clWhite;
  TColor textBackground_ = clNone;
};

/// A canvas that only writes down what it is asked to plot, one line per
/// call, for tests of the engine's painting.
class TRecordingCanvas : public TScoutCanvas {
 public:
  QStringList Calls;

  void SetFont(const TFontSpec& font) override;
  void SetPen(TColor color, int width = 1) override;
  void SetBrush(TColor color) override;
  void SetTextBackground(TColor color) override;
  void TextOut(int x, int baseline, const QString& text) override;
  void TextOutClipped(const QRect& clip, int x, int baseline, const QString& text) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void FillRect(const QRect& rect, TColor color) override;
  void FillRegion(const QRegion& region, TColor color) override;
  void StretchImage(const QImage& image, const QRect& target) override;
  void DrawMaskedImage(const QImage& image, const QImage& mask, const QRect& target) override;
  void TileImage(const QImage& image, int originX, int originY, const QRect& clip) override;
};

}  // namespace tabrix::scout
