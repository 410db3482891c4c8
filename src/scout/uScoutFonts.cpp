/*
 * Turns the fonts a page asks for into Qt fonts and measures text in them. Names go through a
 * small table of replacements, and sizes through PixelSize, which both measurers build on. The Qt
 * measurer keeps the metrics it has made for reuse, while the fake one works from the pixel size
 * and the bold flag alone.
 */
#include "scout/uScoutFonts.h"

namespace tabrix::scout {

namespace {

struct FamilyEntry {
  const char* name;
  const char* installed;
  // Guides Qt's choice of another font when the installed family is missing.
  QFont::StyleHint hint;
};

constexpr FamilyEntry kFamilies[] = {
    {"Times New Roman", "Liberation Serif", QFont::Serif},
    {"Arial", "Liberation Sans", QFont::SansSerif},
    {"Courier New", "Liberation Mono", QFont::TypeWriter},
    {"Tahoma", "DejaVu Sans", QFont::SansSerif},
};

// Case and outer spaces do not matter, so " ARIAL " finds Arial. The result points into the
// constant table and is null for an unknown name.
const FamilyEntry* FindFamily(const QString& name) {
  const QString trimmed = name.trimmed();
  for (const FamilyEntry& entry : kFamilies) {
    if (trimmed.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) return &entry;
  }
  return nullptr;
}

}  // namespace

// 12 points give 12 * 96 / 72 = 16 pixels. The minimum of 1 matters because setPixelSize() needs a
// size above zero.
int TFontSpec::PixelSize() const { return qMax(1, MulDiv(Size, 96, 72)); }

size_t qHash(const TFontSpec& fontSpec, size_t seed) noexcept {
  return qHashMulti(seed, fontSpec.Name, fontSpec.Size, fontSpec.Bold, fontSpec.Italic, fontSpec.Underline, fontSpec.Color);
}

QString MapFontFamily(const QString& name) {
  const FamilyEntry* entry = FindFamily(name);
  return entry ? QLatin1String(entry->installed) : name;
}

QFont MakeQFont(const TFontSpec& fontSpec) {
  QFont font(MapFontFamily(fontSpec.Name));
  if (const FamilyEntry* entry = FindFamily(fontSpec.Name)) font.setStyleHint(entry->hint);
  font.setPixelSize(fontSpec.PixelSize());
  font.setBold(fontSpec.Bold);
  font.setItalic(fontSpec.Italic);
  font.setUnderline(fontSpec.Underline);
  font.setKerning(false);
  return font;
}

const QFontMetrics& TQtTextMeasurer::MetricsOf(const TFontSpec& font) {
  TFontSpec key = font;
  key.Color = clBlack;  // colour changes no measure
  auto found = cache_.constFind(key);
  // The metrics sit behind a shared pointer, so the reference returned stays good when a later
  // insert makes the hash move its entries.
  if (found == cache_.constEnd()) found = cache_.insert(key, std::make_shared<QFontMetrics>(MakeQFont(key)));
  return *found.value();
}

TFontMetricsInfo TQtTextMeasurer::Metrics(const TFontSpec& font) {
  const QFontMetrics& metrics = MetricsOf(font);
  TFontMetricsInfo info;
  info.Ascent = metrics.ascent();
  info.Descent = metrics.descent();
  info.TextHeight = info.Ascent + info.Descent;
  // A negative leading counts as 0, so a line is never lower than its text.
  info.LineHeight = info.TextHeight + qMax(0, metrics.leading());
  return info;
}

int TQtTextMeasurer::TextWidth(const TFontSpec& font, QStringView text) {
  // The layout measures many pieces of one text: look at them in place.
  return MetricsOf(font).horizontalAdvance(QString::fromRawData(text.data(), text.size()));
}

// At 12 points, 16 pixels, a character is 8 wide, or 9 in bold.
int TFakeTextMeasurer::CharWidth(const TFontSpec& font) {
  return qMax(1, font.PixelSize() / 2) + (font.Bold ? 1 : 0);
}

TFontMetricsInfo TFakeTextMeasurer::Metrics(const TFontSpec& font) {
  const int pixels = font.PixelSize();
  TFontMetricsInfo info;
  info.Descent = pixels / 4;
  // Subtracting keeps the sum exact whatever the division drops: 16 pixels split into 12 and 4, 3
  // pixels into 3 and 0.
  info.Ascent = pixels - info.Descent;
  info.TextHeight = pixels;
  info.LineHeight = pixels;
  return info;
}

int TFakeTextMeasurer::TextWidth(const TFontSpec& font, QStringView text) {
  return CharWidth(font) * static_cast<int>(text.size());
}

}  // namespace tabrix::scout
