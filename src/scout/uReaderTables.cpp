/*
 * Turns the names read from HTML into the reader's symbols, characters and colours, and symbols
 * back into names. The tag and attribute tables expand the same macro lists as the TSymbol
 * enumeration, so a name added to a list gets its symbol and its table entry together. The
 * look-ups scan their tables from the front, the first match wins, and a miss comes back as an
 * ordinary result, not as an error. The tables are constants and no function keeps state between
 * calls.
 */
#include "scout/uReaderTables.h"

#include "common/uTextUtils.h"
#include "scout/uScoutTypes.h"

#include <array>

namespace tabrix::scout {

namespace {

struct TagEntry {
  const char* name;
  TSymbol start;
  TSymbol end;
};

constexpr TagEntry kTags[] = {
#define SCOUT_PAIRED(name, text) {text, Tag##name, End##name},
#define SCOUT_SINGLE(name, text) {text, Tag##name, UnknownTag},
    SCOUT_PAIRED_TAGS(SCOUT_PAIRED) SCOUT_SINGLE_TAGS(SCOUT_SINGLE)
#undef SCOUT_PAIRED
#undef SCOUT_SINGLE
};
// 46 paired and 14 single names. Adding a tag to either list means raising this count too.
static_assert(std::size(kTags) == 60);

struct AttributeEntry {
  const char* name;
  TSymbol symbol;
};

constexpr AttributeEntry kAttributes[] = {
#define SCOUT_ATTR(name, text) {text, Att##name},
    SCOUT_ATTRIBUTES(SCOUT_ATTR)
#undef SCOUT_ATTR
};
static_assert(std::size(kAttributes) == 46);

// The HTML 3.2 names of the characters 160 to 255 in code order; the names
// of 215 and 247 are left empty so that no input matches them (those two
// characters are reachable only as numeric references).
constexpr const char* kLatin1Entities[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "",       "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "",       "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

struct ColorEntry {
  const char* name;
  TColor color;
};

constexpr ColorEntry kColors[] = {
    {"BLACK", RGBColor(0x00, 0x00, 0x00)},  {"MAROON", RGBColor(0x80, 0x00, 0x00)},
    {"GREEN", RGBColor(0x00, 0x80, 0x00)},  {"OLIVE", RGBColor(0x80, 0x80, 0x00)},
    {"NAVY", RGBColor(0x00, 0x00, 0x80)},   {"PURPLE", RGBColor(0x80, 0x00, 0x80)},
    {"TEAL", RGBColor(0x00, 0x80, 0x80)},   {"GRAY", RGBColor(0x80, 0x80, 0x80)},
    {"SILVER", RGBColor(0xC0, 0xC0, 0xC0)}, {"RED", RGBColor(0xFF, 0x00, 0x00)},
    {"LIME", RGBColor(0x00, 0xFF, 0x00)},   {"YELLOW", RGBColor(0xFF, 0xFF, 0x00)},
    {"BLUE", RGBColor(0x00, 0x00, 0xFF)},   {"FUCHSIA", RGBColor(0xFF, 0x00, 0xFF)},
    {"AQUA", RGBColor(0x00, 0xFF, 0xFF)},   {"WHITE", RGBColor(0xFF, 0xFF, 0xFF)},
};

// An exact, case-sensitive comparison. The tag, attribute and colour tables hold upper-case names,
// so their callers must pass upper-case text; "td" would not match "TD".
bool Equals(QStringView text, const char* name) { return text == QLatin1String(name); }

}  // namespace

TTagSymbols LookupTag(QStringView upperName) {
  for (const TagEntry& entry : kTags) {
    if (Equals(upperName, entry.name)) return {entry.start, entry.end};
  }
  return {UnknownTag, UnknownTag};
}

TSymbol LookupAttribute(QStringView upperName) {
  for (const AttributeEntry& entry : kAttributes) {
    if (Equals(upperName, entry.name)) return entry.symbol;
  }
  return AttUnknown;
}

QString SymbolName(TSymbol symbol) {
  for (const TagEntry& entry : kTags) {
    if (entry.start == symbol) return QLatin1String(entry.name);
    // The test against UnknownTag is needed because single tags carry it as their end symbol.
    // Without it, UnknownTag would match the first of them and come out as "/BR".
    if (entry.end == symbol && symbol != UnknownTag) return QLatin1Char('/') + QLatin1String(entry.name);
  }
  for (const AttributeEntry& entry : kAttributes) {
    if (entry.symbol == symbol) return QLatin1String(entry.name);
  }
  switch (symbol) {
    case TextSy: return QStringLiteral("Text");
    case EofSy: return QStringLiteral("EOF");
    case OtherChar: return QStringLiteral("Char");
    case UnknownTag: return QStringLiteral("UnknownTag");
    case EolSy: return QStringLiteral("EOL");
    case AttUnknown: return QStringLiteral("UnknownAttribute");
    default: return QStringLiteral("?");
  }
}

bool KeepsAttributes(TSymbol symbol) {
  switch (symbol) {
    // Only start symbols are listed, so end tags fall to the default, as do start tags such as LI.
    case TagBody: case TagP: case TagBR: case TagH: case TagHR: case TagBase: case TagOL: case TagUL:
    case TagImg: case TagA: case TagTable: case TagTD: case TagTR: case TagTH: case TagCaption:
    case TagInput: case TagForm: case TagTextArea: case TagSelect: case TagOption: case TagFont:
    case TagBaseFont: case TagMap: case TagArea: case TagFrameSet: case TagFrame:
      return true;
    default:
      return false;
  }
}

std::optional<char16_t> LookupEntity(QStringView name) {
  if (name == u"amp") return u'&';
  if (name == u"lt") return u'<';
  if (name == u"gt") return u'>';
  if (name == u"quot") return u'"';
  // The Latin-1 table holds empty strings at 215 and 247, so an empty name has to be turned away
  // before the scan; it would otherwise match index 55 and return character 215.
  if (name.isEmpty()) return std::nullopt;
  for (int k = 0; k < 96; ++k) {
    // The position in the table is the character code less 160: "eacute" stands at index 73, which
    // gives 233. Case matters, as "Eacute" at index 41 gives 201.
    if (Equals(name, kLatin1Entities[k])) return static_cast<char16_t>(160 + k);
  }
  return std::nullopt;
}

// Tries the colour names first and then a hexadecimal number. The output colour is written only on
// success, so a caller's default survives a false result.
bool ParseColor(const QString& text, int32_t& color) {
  if (text.isEmpty()) return false;
  // Cutting to ten characters loses no match, as the longest colour name has seven.
  const QString key = text.toUpper().left(10);
  for (const ColorEntry& entry : kColors) {
    if (Equals(key, entry.name)) {
      color = entry.color;
      return true;
    }
  }
  QString digits = text;
  const int hash = digits.indexOf(QLatin1Char('#'));
  // Removes the first "#" wherever it stands, not only at the front. The "$" put before the digits
  // below marks them as hexadecimal for TryStrToInt.
  if (hash >= 0) digits.remove(hash, 1);
  int32_t value = 0;
  if (!TryStrToInt(QLatin1Char('$') + digits, value)) return false;
  const auto rgb = static_cast<uint32_t>(value);
  // HTML writes red in the highest of the three bytes, so the parts are taken out one by one and
  // handed to RGBColor in its order. "#FF8000" gives red 255, green 128 and blue 0; bits above the
  // lowest 24 are dropped.
  color = RGBColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                   static_cast<int>(rgb & 0xFF));
  return true;
}

}  // namespace tabrix::scout
