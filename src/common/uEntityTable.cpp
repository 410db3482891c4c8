/*
 * Turns characters into the HTML text they are written as, and recognises references that are
 * already written. Two separate tables serve this: the rows of ExtendedChars drive the conversion
 * of characters, while the larger set of entity names is used only to recognise text. RowFor is
 * the single way from a character to its row, and both EntityForChar and NeedsEntity rest on it.
 * The tables are built on first use and stay unchanged afterwards, so the pointers and views into
 * them remain valid for the rest of the run.
 */
#include "common/uEntityTable.h"

#include <QSet>
#include <QStringView>

namespace tabrix {

namespace {

// The names HTML 4 defines; a reference to any of them is already what the
// page means and is never written again.
const QSet<QStringView>& EntityNames() {
  // The views point at string literals, which live as long as the program, so the set holds no
  // copies. Matching is exact in letter case, which keeps pairs such as "Dagger" and "dagger" or
  // "ETH" and "eth" apart.
  static const QSet<QStringView> names = {
      u"AElig", u"Aacute", u"Acirc", u"Agrave", u"Alpha", u"Aring", u"Atilde", u"Auml", u"Beta", u"Ccedil", u"Chi",
      u"Dagger", u"Delta", u"ETH", u"Eacute", u"Ecirc", u"Egrave", u"Epsilon", u"Eta", u"Euml", u"Gamma", u"Iacute",
      u"Icirc", u"Igrave", u"Iota", u"Iuml", u"Kappa", u"Lambda", u"Mu", u"Ntilde", u"Nu", u"OElig", u"Oacute", u"Ocirc",
      u"Ograve", u"Omega", u"Omicron", u"Oslash", u"Otilde", u"Ouml", u"Phi", u"Pi", u"Prime", u"Psi", u"Rho", u"Scaron",
      u"Sigma", u"THORN", u"Tau", u"Theta", u"Uacute", u"Ucirc", u"Ugrave", u"Upsilon", u"Uuml", u"Xi", u"Yacute",
      u"Yuml", u"Zeta", u"aacute", u"acirc", u"acute", u"aelig", u"agrave", u"alefsym", u"alpha", u"amp", u"and", u"ang",
      u"aring", u"asymp", u"atilde", u"auml", u"bdquo", u"beta", u"brvbar", u"bull", u"cap", u"ccedil", u"cedil",
      u"cent", u"chi", u"circ", u"clubs", u"cong", u"copy", u"crarr", u"cup", u"curren", u"dArr", u"dagger", u"darr",
      u"deg", u"delta", u"diams", u"divide", u"eacute", u"ecirc", u"egrave", u"empty", u"emsp", u"ensp", u"epsilon",
      u"equiv", u"eta", u"eth", u"euml", u"euro", u"exist", u"fnof", u"forall", u"frac12", u"frac14", u"frac34",
      u"frasl", u"gamma", u"ge", u"gt", u"hArr", u"harr", u"hearts", u"hellip", u"iacute", u"icirc", u"iexcl", u"igrave",
      u"image", u"infin", u"int", u"iota", u"iquest", u"isin", u"iuml", u"kappa", u"lArr", u"lambda", u"lang", u"laquo",
      u"larr", u"lceil", u"ldquo", u"le", u"lfloor", u"lowast", u"loz", u"lrm", u"lsaquo", u"lsquo", u"lt", u"macr",
      u"mdash", u"micro", u"middot", u"minus", u"mu", u"nabla", u"nbsp", u"ndash", u"ne", u"ni", u"not", u"notin",
      u"nsub", u"ntilde", u"nu", u"oacute", u"ocirc", u"oelig", u"ograve", u"oline", u"omega", u"omicron", u"oplus",
      u"or", u"ordf", u"ordm", u"oslash", u"otilde", u"otimes", u"ouml", u"para", u"part", u"permil", u"perp", u"phi",
      u"pi", u"piv", u"plusmn", u"pound", u"prime", u"prod", u"prop", u"psi", u"quot", u"rArr", u"radic", u"rang",
      u"raquo", u"rarr", u"rceil", u"rdquo", u"real", u"reg", u"rfloor", u"rho", u"rlm", u"rsaquo", u"rsquo", u"sbquo",
      u"scaron", u"sdot", u"sect", u"shy", u"sigma", u"sigmaf", u"sim", u"spades", u"sub", u"sube", u"sum", u"sup",
      u"sup1", u"sup2", u"sup3", u"supe", u"szlig", u"tau", u"there4", u"theta", u"thetasym", u"thinsp", u"thorn",
      u"tilde", u"times", u"trade", u"uArr", u"uacute", u"uarr", u"ucirc", u"ugrave", u"uml", u"upsih", u"upsilon",
      u"uuml", u"weierp", u"xi", u"yacute", u"yen", u"yuml", u"zeta", u"zwj", u"zwnj",
  };
  return names;
}

// Accepts ASCII digits only; QChar's own digit test would also let through the digits of other
// scripts. Empty text fails, which is what makes IsEntityText turn down "&#;" and "&#x;".
bool IsDigits(QStringView text, bool hex) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool digit = u >= u'0' && u <= u'9';
    const bool hexLetter = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    if (!digit && !(hex && hexLetter)) return false;
  }
  return true;
}

// Look-ups go by character: the rows are not in code order, and every
// character but the trademark sign lies below 256.
const TExtendedChar* RowFor(QChar c) {
  // Built once from the rows, with null left for each code that has no row. The entries point into
  // the static array of ExtendedChars, so that array must never be copied or rebuilt behind them.
  // Should two rows share a code below 256, the later one wins here.
  static const std::array<const TExtendedChar*, 256> byCode = [] {
    std::array<const TExtendedChar*, 256> index{};
    // The bound on the code is needed because the trademark sign, 0x2122, would index far outside
    // the 256 entries.
    for (const TExtendedChar& row : ExtendedChars())
      if (row.Char < 256) index[row.Char] = &row;
    return index;
  }();
  const char16_t u = c.unicode();
  if (u < 256) return byCode[u];
  // Any character from 256 up walks the rows, and one without a row, such as a Cyrillic letter,
  // walks all of them before null is returned.
  for (const TExtendedChar& row : ExtendedChars())
    if (row.Char == u) return &row;
  return nullptr;
}

}  // namespace

const std::array<TExtendedChar, kExtendedCharCount>& ExtendedChars() {
  // Adding or removing a row means changing kExtendedCharCount too. Too many rows do not compile,
  // but too few do: the rest would be zeroed rows whose Html is null. Reordering rows is harmless
  // to the look-ups and changes only the order callers see.
  static const std::array<TExtendedChar, kExtendedCharCount> rows = {{
      {0x003C, u"&lt", "Less than"},
      {0x003E, u"&gt", "Greater than"},
      {0x0026, u"&amp", "Ampersand"},
      {0x0022, u"&quot", "Double quote"},
      {0x0020, u"&nbsp", "Non-breaking space"},
      {0x00AE, u"&reg", "Registered Trademark"},
      {0x00A9, u"&copy", "Copyright"},
      {0x2122, u"<SUP>tm</SUP>", "Trademark"},
      {0x00C0, u"&Agrave", "A, grave accent"},
      {0x00C1, u"&Aacute", "A, acute accent"},
      {0x00C2, u"&Acirc", "A, circumflex accent"},
      {0x00C3, u"&Atilde", "A, tilde"},
      {0x00C4, u"&Auml", "A, dieresis or umlaut mark"},
      {0x00C5, u"&Aring", "A, ring"},
      {0x00C6, u"&AElig", "AE, dipthong (ligature)"},
      {0x00C7, u"&Ccedil", "C, cedilla"},
      {0x00C8, u"&Egrave", "E, grave accent"},
      {0x00C9, u"&Eacute", "E, acute accent"},
      {0x00CA, u"&Ecirc", "E, circumflex accent"},
      {0x00CB, u"&Euml", "E, dieresis or umlaut mark"},
      {0x00CC, u"&Igrave", "I, grave accent"},
      {0x00CD, u"&Iacute", "I, acute accent"},
      {0x00CE, u"&Icirc", "I, circumflex accent"},
      {0x00CF, u"&Iuml", "I, dieresis or umlaut mark"},
      {0x00D0, u"&ETH", "Eth, Icelandic"},
      {0x00D1, u"&Ntilde", "N, tilde"},
      {0x00D2, u"&Ograve", "O, grave accent"},
      {0x00D3, u"&Oacute", "O, acute accent"},
      {0x00D4, u"&Ocirc", "O, circumflex accent"},
      {0x00D5, u"&Otilde", "O, tilde"},
      {0x00D6, u"&Ouml", "O, dieresis or umlaut mark"},
      {0x00D8, u"&Oslash", "O, slash"},
      {0x00DA, u"&Uacute", "U, acute accent"},
      {0x00D9, u"&Ugrave", "U, grave accent"},
      {0x00DB, u"&Ucirc", "U, circumflex accent"},
      {0x00DC, u"&Uuml", "U, dieresis or umlaut mark"},
      {0x00DD, u"&Yacute", "Y, acute accent"},
      {0x00DE, u"&THORN", "THORN, Icelandic"},
      {0x00DF, u"&szlig", "sharp s, German (sz ligature)"},
      {0x00E1, u"&aacute", "a, acute accent"},
      {0x00E0, u"&agrave", "a, grave accent"},
      {0x00E2, u"&acirc", "a, circumflex accent"},
      {0x00E3, u"&atilde", "a, tilde"},
      {0x00E4, u"&auml", "a, dieresis or umlaut mark"},
      {0x00E5, u"&aring", "a, ring"},
      {0x00E6, u"&aelig", "ae, dipthong (ligature)"},
      {0x00E7, u"&ccedil", "c, cedilla"},
      {0x00E8, u"&egrave", "e, grave accent"},
      {0x00E9, u"&eacute", "e, acute accent"},
      {0x00EA, u"&ecirc", "e, circumflex accent"},
      {0x00EB, u"&euml", "e, dieresis or umlaut mark"},
      {0x00EC, u"&igrave", "i, grave accent"},
      {0x00ED, u"&iacute", "i, acute accent"},
      {0x00EF, u"&iuml", "i, dieresis or umlaut mark"},
      {0x00F0, u"&eth", "eth, Icelandic"},
      {0x00F1, u"&ntilde", "n, tilde"},
      {0x00F3, u"&oacute", "o, acute accent"},
      {0x00F2, u"&ograve", "o, grave accent"},
      {0x00F5, u"&otilde", "o, tilde"},
      {0x00F4, u"&ocirc", "o, circumflex accent"},
      {0x00F6, u"&ouml", "o, dieresis or umlaut mark"},
      {0x00F8, u"&oslash", "o, slash"},
      {0x00F9, u"&ugrave", "u, grave accent"},
      {0x00FA, u"&uacute", "u, acute accent"},
      {0x00FB, u"&ucirc", "u, circumflex accent"},
      {0x00FC, u"&uuml", "u, dieresis or umlaut mark"},
      {0x00FD, u"&yacute", "y, acute accent"},
      {0x00FE, u"&thorn", "thorn, Icelandic"},
      {0x00FF, u"&yuml", "y, dieresis or umlaut mark"},
  }};
  return rows;
}

QString EntityForChar(QChar c) {
  const TExtendedChar* row = RowFor(c);
  if (!row) return {};
  QString text = QString::fromUtf16(row->Html);
  // The ">" tells a tag sequence from an entity, since entity rows spell it as "&gt" and never
  // hold the sign itself. So "&eacute" becomes "&eacute;", while "<SUP>tm</SUP>" stays as it is.
  if (!text.contains(u'>')) text += u';';
  return text;
}

QString EntityForChar(const QString& oneChar) {
  // The size counts UTF-16 units, so a character stored as a surrogate pair has size 2 and gives
  // the empty text. The test also keeps front() from being called on an empty string.
  return oneChar.size() == 1 ? EntityForChar(oneChar.front()) : QString();
}

bool IsEntityText(const QString& candidate) {
  const QString text = candidate.trimmed();
  if (text.size() < 3 || !text.startsWith(u'&') || !text.endsWith(u';')) return false;
  // Drops the "&" and the ";": "&amp;" has size 5, so three characters from position 1 leave
  // "amp". The body is a view into text, which therefore has to stay alive and unchanged until the
  // return.
  const QStringView body = QStringView(text).mid(1, text.size() - 2);
  if (body.startsWith(u'#')) {
    // The size test comes first because "&#;" leaves just "#", where body[1] would be out of
    // range. "&#xE9;" is checked as the hexadecimal digits "E9" and "&#233;" as the decimal digits
    // "233"; "&#12a;" fails because "a" is not decimal.
    if (body.size() > 1 && (body[1] == u'x' || body[1] == u'X')) return IsDigits(body.mid(2), true);
    return IsDigits(body.mid(1), false);
  }
  return EntityNames().contains(body);
}

bool NeedsEntity(QChar c) {
  const char16_t u = c.unicode();
  // These four lie below "z", so the test that follows would miss them.
  if (u == u'<' || u == u'>' || u == u'&' || u == u'"') return true;
  // The lower bound matters for the space, which has a row giving "&nbsp;": without it, every
  // ordinary space in running text would be converted. EntityForChar still returns that text when
  // asked for a space directly.
  return u > u'z' && RowFor(c) != nullptr;
}

}  // namespace tabrix
