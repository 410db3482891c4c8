#pragma once
// Colour values and their texts. A colour value is laid out as the settings
// store and the pages' colour pickers keep it: red in the lowest byte, then
// green, then blue (0x00BBGGRR). Negative values (top bit set) name a system
// colour, by its index in the low byte; they become a real colour only where
// a routine says so. A hex colour text is six upper-case digits RRGGBB, in
// HTML often after a "#".

#include <QString>

namespace tabrix {

using TColor = qint32;

/// The colour of three components, each kept to its low 8 bits.
constexpr TColor RGBToColor(int red, int green, int blue) {
  return TColor((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(TColor color) { return color & 0xFF; }
constexpr int GreenOf(TColor color) { return (color >> 8) & 0xFF; }
constexpr int BlueOf(TColor color) { return (color >> 16) & 0xFF; }

/// The system colour with the given index (0 scroll bar, 5 window, 8 window
/// text, 13 highlight, 15 button face, 18 button text, ...).
constexpr TColor SystemColor(int index) { return TColor(0x80000000u | quint32(index & 0xFF)); }

/// The colour itself; a system colour becomes the colour the desktop's
/// palette gives it now.
TColor ColorToRGB(TColor color);

/// The hex text of the value's own bytes: a system colour is not resolved.
QString ColorToHex(TColor color);
/// The colour of a hex text with or without "#" (only what follows the
/// first "#" counts). Red comes from the first two characters, green from
/// the third and fourth, blue from the last two; a pair with a character
/// that is not a hex digit counts the digits before it (0 when none). Never
/// fails.
TColor HexToColor(const QString& text);
/// The colour of one of the sixteen HTML colour names ("red", "navy", ...;
/// any case, blanks around ignored); false for any other text.
bool HtmlColourName(const QString& name, TColor& colour);

}  // namespace tabrix
