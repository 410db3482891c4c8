/*
 * Splits colour pair texts and rewrites index pairs as hex pairs. The conversion takes each line's
 * value, reads both indexes through the colon functions and looks them up in a fixed table; a bad
 * part becomes -1, which the lookup turns into an empty text, and that leaves the line alone.
 */
#include "website/uColourPairs.h"

#include "common/uColorText.h"
#include "common/uTextUtils.h"

namespace tabrix {

namespace {

// The position is the index stored in old pairs, so the order must not change: in "9:12", 9 is
// pure red and 12 pure blue.
constexpr TColor kStandardColours[16] = {
    RGBToColor(0, 0, 0),       RGBToColor(128, 0, 0),   RGBToColor(0, 128, 0),   RGBToColor(128, 128, 0),
    RGBToColor(0, 0, 128),     RGBToColor(128, 0, 128), RGBToColor(0, 128, 128), RGBToColor(192, 192, 192),
    RGBToColor(128, 128, 128), RGBToColor(255, 0, 0),   RGBToColor(0, 255, 0),   RGBToColor(255, 255, 0),
    RGBToColor(0, 0, 255),     RGBToColor(255, 0, 255), RGBToColor(0, 255, 255), RGBToColor(255, 255, 255)};

// False when the separator is absent; "9:" gives true, which makes the first half fail too.
bool NothingAfter(const QString& text, const QString& separator) {
  return text.contains(separator) && TextAfter(text, separator).isEmpty();
}

int Number(const QString& part) {
  bool ok = false;
  const int value = part.trimmed().toInt(&ok);
  return ok ? value : -1;
}

}  // namespace

int GetColonPairFirst(const QString& text) {
  const QString colon = QStringLiteral(":");
  return NothingAfter(text, colon) ? -1 : Number(TextBefore(text, colon));
}

int GetColonPairSecond(const QString& text) {
  const QString colon = QStringLiteral(":");
  return NothingAfter(text, colon) ? -1 : Number(TextAfter(text, colon));
}

QString GetCommaPairFirst(const QString& text) {
  const QString comma = QStringLiteral(",");
  return NothingAfter(text, comma) ? QString() : TextBefore(text, comma);
}

QString GetCommaPairSecond(const QString& text) {
  const QString comma = QStringLiteral(",");
  return NothingAfter(text, comma) ? QString() : TextAfter(text, comma);
}

QString StandardColourHex(int index) {
  if (index < 0 || index > 15) return {};
  return ColorToHex(kStandardColours[index]);
}

void ConvertColourIndexPairs(QStringList& lines) {
  for (QString& line : lines) {
    // Only the first "=" splits the line; without one the value is empty and the line is skipped.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const QString value = equals < 0 ? QString() : line.mid(equals + 1);
    if (!value.contains(QLatin1Char(':'))) continue;
    const QString first = StandardColourHex(GetColonPairFirst(value));
    const QString second = StandardColourHex(GetColonPairSecond(value));
    if (first.isEmpty() || second.isEmpty()) continue;
    // The name and its "=" are kept. The new value has no colon, so a second run changes nothing.
    line = line.left(equals + 1) + first + QLatin1Char(',') + second;
  }
}

}  // namespace tabrix
