#pragma once
// Fonts as the viewer engine describes them, and the measuring of text in
// them. The engine measures through TTextMeasurer so that its layout runs
// with the real fonts in the program and with a fixed, predictable fake in
// tests.

#include "scout/uScoutTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>

namespace tabrix::scout {

/// A font as a page asks for it.
struct TFontSpec {
  /// The family name as the page or the settings give it ("Times New Roman").
  QString Name = QStringLiteral("Times New Roman");
  /// The size in points; points become pixels at 96 dots per inch whatever
  /// the screen, so a page lays out the same everywhere.
  int Size = 12;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  /// The text colour.
  TColor Color = clBlack;

  bool operator==(const TFontSpec&) const = default;
  /// The size in pixels.
  int PixelSize() const;
};
size_t qHash(const TFontSpec& fontSpec, size_t seed = 0) noexcept;

/// The installed family that stands for a family name pages use: the
/// metric-compatible Liberation fonts for Times New Roman, Arial and Courier
/// New, DejaVu Sans for Tahoma. Other names come back as they are.
QString MapFontFamily(const QString& name);

/// The Qt font for a fontSpec: mapped family, pixel size, no kerning (so that
/// the width of a text is the sum of the widths of its pieces).
QFont MakeQFont(const TFontSpec& fontSpec);

/// Vertical measures of a font, in pixels.
struct TFontMetricsInfo {
  int Ascent = 0;
  int Descent = 0;
  /// Ascent, descent and the font's external leading.
  int LineHeight = 0;
  /// Ascent and descent.
  int TextHeight = 0;
  /// Extra width of slanted glyphs; 0 for the fonts used here.
  int Overhang = 0;
};

/// Measures text for the layout.
class TTextMeasurer {
 public:
  virtual ~TTextMeasurer() = default;
  virtual TFontMetricsInfo Metrics(const TFontSpec& font) = 0;
  /// The advance width of the text in the font.
  virtual int TextWidth(const TFontSpec& font, QStringView text) = 0;
};

/// Measures with the installed fonts.
class TQtTextMeasurer : public TTextMeasurer {
 public:
  TFontMetricsInfo Metrics(const TFontSpec& font) override;
  int TextWidth(const TFontSpec& font, QStringView text) override;

 private:
  const QFontMetrics& MetricsOf(const TFontSpec& font);
  QHash<TFontSpec, std::shared_ptr<QFontMetrics>> cache_;
};

/// A predictable measurer for tests. With p the pixel size: every character
/// is p div 2 wide (at least 1; one more when bold), the ascent is p − p div 4,
/// the descent p div 4, and there is no leading.
class TFakeTextMeasurer : public TTextMeasurer {
 public:
  TFontMetricsInfo Metrics(const TFontSpec& font) override;
  int TextWidth(const TFontSpec& font, QStringView text) override;
  static int CharWidth(const TFontSpec& font);
};

}  // namespace tabrix::scout
