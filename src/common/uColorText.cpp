/*
 * Turns colour values into text and back, and resolves system colours through the palette. The
 * byte order is settled by RGBToColor, RedOf and their companions, which the routines here use for
 * packing and unpacking. ColorToRGB is the one place that asks the palette, so a caller who wants
 * the text of a system colour as displayed must pass the value through it before ColorToHex. Of
 * the two readers, HexToColor gives a colour for whatever text it gets, while HtmlColourName
 * reports a name it does not know.
 */
#include "common/uColorText.h"

#include <QGuiApplication>
#include <QPalette>
#include <map>

namespace tabrix {

namespace {

// Where the desktop's palette keeps each system colour.
struct SystemRole {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// The position in the table is the system colour's index, so entries must not be reordered or left
// out. An index past 24 gets the window background.
SystemRole RoleOfSystemColor(int index) {
  static const SystemRole roles[] = {
      {QPalette::Active, QPalette::Button},           // 0 scroll bar
      {QPalette::Active, QPalette::Window},           // 1 desktop
      {QPalette::Active, QPalette::Highlight},        // 2 active caption
      {QPalette::Inactive, QPalette::Mid},            // 3 inactive caption
      {QPalette::Active, QPalette::Window},           // 4 menu
      {QPalette::Active, QPalette::Base},             // 5 window
      {QPalette::Active, QPalette::Shadow},           // 6 window frame
      {QPalette::Active, QPalette::WindowText},       // 7 menu text
      {QPalette::Active, QPalette::Text},             // 8 window text
      {QPalette::Active, QPalette::HighlightedText},  // 9 caption text
      {QPalette::Active, QPalette::Window},           // 10 active border
      {QPalette::Inactive, QPalette::Window},         // 11 inactive border
      {QPalette::Active, QPalette::Dark},             // 12 application workspace
      {QPalette::Active, QPalette::Highlight},        // 13 highlight
      {QPalette::Active, QPalette::HighlightedText},  // 14 highlighted text
      {QPalette::Active, QPalette::Button},           // 15 button face
      {QPalette::Active, QPalette::Dark},             // 16 button shadow
      {QPalette::Disabled, QPalette::Text},           // 17 grey text
      {QPalette::Active, QPalette::ButtonText},       // 18 button text
      {QPalette::Inactive, QPalette::WindowText},     // 19 inactive caption text
      {QPalette::Active, QPalette::Light},            // 20 button highlight
      {QPalette::Active, QPalette::Shadow},           // 21 dark 3-D shadow
      {QPalette::Active, QPalette::Midlight},         // 22 3-D light
      {QPalette::Active, QPalette::ToolTipText},      // 23 tooltip text
      {QPalette::Active, QPalette::ToolTipBase},      // 24 tooltip background
  };
  if (index >= 0 && index < int(std::size(roles))) return roles[index];
  return {QPalette::Active, QPalette::Window};
}

// Padding to two digits keeps each component in its place in the joined text: 10 gives "0A", not
// "A".
QString HexByte(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

// The value of the leading hexadecimal digits of text, 0 when none.
int LeadingHexValue(const QString& text) {
  int value = 0;
  for (QChar c : text) {
    const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    // Stops at the first other character instead of skipping it: "7g" gives 7 and "g7" gives 0.
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

TColor ColorToRGB(TColor color) {
  if (color >= 0) return color;
  // A negative value carries its index in the low byte: 0x80000005 gives 5, the window colour,
  // found under Active and Base.
  const SystemRole where = RoleOfSystemColor(color & 0xFF);
  // The application palette belongs to a GUI application. Under a plain core application, or with
  // none at all, the cast gives null and a default palette is used.
  const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
  const QColor c = palette.color(where.group, where.role);
  return RGBToColor(c.red(), c.green(), c.blue());
}

// An unresolved system colour yields its index bytes: SystemColor(15) becomes "0F0000".
QString ColorToHex(TColor color) { return HexByte(RedOf(color)) + HexByte(GreenOf(color)) + HexByte(BlueOf(color)); }

TColor HexToColor(const QString& text) {
  const qsizetype hash = text.indexOf(QLatin1Char('#'));
  // Blue is cut from the end, so texts of other lengths overlap or skip digits. "#FF8000" gives
  // 255, 128, 0; "abc" gives red 0xAB, green 0x0C and blue 0xBC; "11223344" takes blue from "44".
  // An empty text gives black.
  const QString digits = hash < 0 ? text : text.mid(hash + 1);
  return RGBToColor(LeadingHexValue(digits.mid(0, 2)), LeadingHexValue(digits.mid(2, 2)),
                    LeadingHexValue(digits.right(2)));
}

bool HtmlColourName(const QString& name, TColor& colour) {
  static const std::map<QString, TColor> names = {
      {"black", RGBToColor(0, 0, 0)},         {"silver", RGBToColor(0xC0, 0xC0, 0xC0)},
      {"gray", RGBToColor(0x80, 0x80, 0x80)}, {"white", RGBToColor(0xFF, 0xFF, 0xFF)},
      {"maroon", RGBToColor(0x80, 0, 0)},     {"red", RGBToColor(0xFF, 0, 0)},
      {"purple", RGBToColor(0x80, 0, 0x80)},  {"fuchsia", RGBToColor(0xFF, 0, 0xFF)},
      {"green", RGBToColor(0, 0x80, 0)},      {"lime", RGBToColor(0, 0xFF, 0)},
      {"olive", RGBToColor(0x80, 0x80, 0)},   {"yellow", RGBToColor(0xFF, 0xFF, 0)},
      {"navy", RGBToColor(0, 0, 0x80)},       {"blue", RGBToColor(0, 0, 0xFF)},
      {"teal", RGBToColor(0, 0x80, 0x80)},    {"aqua", RGBToColor(0, 0xFF, 0xFF)}};
  // The keys are lower case, so the name is trimmed and lowered before the search; when it is not
  // found, colour keeps its former value.
  const auto named = names.find(name.trimmed().toLower());
  if (named == names.end()) return false;
  colour = named->second;
  return true;
}

}  // namespace tabrix
