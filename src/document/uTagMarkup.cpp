/*
 * Reads and writes markup as plain text with offsets, without building a tree. Finding where an
 * element ends rests on counting the start and end tags of one name. ParseFontTags uses that count
 * twice, to bound the FONT element and to peel off the style pairs around its whole text;
 * BuildFontTags turns the same record back into markup. The link and comment helpers use plain
 * searches instead.
 */
#include "document/uTagMarkup.h"

#include "common/uColorText.h"
#include "common/uTagAttributes.h"

#include <array>

namespace tabrix {

namespace {

// Keeps "<b" from matching "<body" or "<br". The end of the text counts as a name end too, so a
// tag cut short still matches.
bool NameEndsAt(const QString& text, qsizetype at) {
  if (at >= text.size()) return true;
  const QChar c = text[at];
  return c.unicode() <= 32 || c == QLatin1Char('>') || c == QLatin1Char('/');
}

bool TagAt(const QString& text, qsizetype at, const QString& opener) {
  return QStringView(text).mid(at, opener.size()).compare(opener, Qt::CaseInsensitive) == 0 &&
         NameEndsAt(text, at + opener.size());
}

struct TStylePair {
  THTMLFont::Style style;
  const char* name;
};

// The style tags a FONT element may hold; bold and italic have two spellings.
constexpr std::array<TStylePair, 8> kStylePairs = {{{THTMLFont::Bold, "b"},
                                                    {THTMLFont::Bold, "strong"},
                                                    {THTMLFont::Italic, "i"},
                                                    {THTMLFont::Italic, "em"},
                                                    {THTMLFont::Underline, "u"},
                                                    {THTMLFont::Superscript, "sup"},
                                                    {THTMLFont::Subscript, "sub"},
                                                    {THTMLFont::Blink, "blink"}}};

// When the whole of text is one style pair, its style and the text inside.
bool PeelStylePair(const QString& text, THTMLFont::Style& style, QString& inside) {
  for (const TStylePair& pair : kStylePairs) {
    const QString name = QLatin1String(pair.name);
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    if (!text.startsWith(open, Qt::CaseInsensitive)) continue;
    // The first tag's partner must close at the very end: in "<b>x</b><b>y</b>" it closes at 8 of
    // 16, so neither pair encloses the whole.
    if (MatchingEndTagEnd(text, 0, name) != text.size()) return false;
    const qsizetype closeLength = name.size() + 3;
    inside = text.mid(open.size(), text.size() - open.size() - closeLength);
    style = pair.style;
    return true;
  }
  return false;
}

}  // namespace

qsizetype MatchingEndTagEnd(const QString& text, qsizetype start, const QString& name) {
  const QString opener = QLatin1Char('<') + name;
  const QString closer = QStringLiteral("</") + name;
  int depth = 0;
  // The scan must begin on the element's own start tag, which raises depth to 1. "<b><b>x</b></b>"
  // then runs 1, 2, 1, 0 and gives 15.
  for (qsizetype at = text.indexOf(QLatin1Char('<'), start); at >= 0; at = text.indexOf(QLatin1Char('<'), at + 1)) {
    if (TagAt(text, at, closer)) {
      if (--depth == 0) {
        const qsizetype close = text.indexOf(QLatin1Char('>'), at);
        return close < 0 ? text.size() : close + 1;
      }
    } else if (TagAt(text, at, opener)) {
      ++depth;
    }
  }
  return -1;
}

qsizetype LinkElementEnd(const QString& text, qsizetype tagEnd) {
  const QString closer = QStringLiteral("</a>");
  const qsizetype close = text.indexOf(closer, tagEnd, Qt::CaseInsensitive);
  // The text searched begins after the link's own start tag, so that tag is not taken for another
  // link.
  if (close < 0 || FindTagNamed(text.mid(tagEnd, close - tagEnd), QStringLiteral("a")).found()) return tagEnd;
  return close + closer.size();
}

int FontColourOf(const QString& value) {
  TColor named = 0;
  if (HtmlColourName(value, named)) return named;
  QString digits = value.trimmed();
  if (digits.startsWith(QLatin1Char('#'))) digits.remove(0, 1);
  bool ok = false;
  // Only tests for hex; the number is dropped, because reading "FF0000" directly would put red in
  // the high byte, where THTMLFont keeps blue.
  digits.toUInt(&ok, 16);
  return digits.size() == 6 && ok ? HexToColor(digits) : -1;
}

THTMLFont ParseFontTags(const QString& markup, QString* inner) {
  THTMLFont font;
  const TTagSpan tag = FindTagNamed(markup, QStringLiteral("font"));
  if (!tag.found()) {
    if (inner) *inner = markup;
    return font;
  }
  const QString open = markup.mid(tag.start, tag.length());
  font.face = GetWholeTagAttribute(open, QStringLiteral("Face"));
  font.size = GetWholeTagAttribute(open, QStringLiteral("Size"));
  font.colourText = GetWholeTagAttribute(open, QStringLiteral("Color"));
  font.colour = FontColourOf(font.colourText);
  const qsizetype end = MatchingEndTagEnd(markup, tag.start, QStringLiteral("font"));
  // Searching back from the end finds the "<" of the end tag: in "<font>x</font>" end is 14, the
  // "<" is at 7 and the text is "x". An element never closed takes the rest of the markup.
  QString text = end < 0 ? markup.mid(tag.end) : markup.mid(tag.end, markup.lastIndexOf(QLatin1Char('<'), end - 1) - tag.end);
  THTMLFont::Style style;
  QString inside;
  // Peels from the outside in, so "<b><i>x</i></b>" gives Bold and Italic (3) and leaves "x". Each
  // pass shortens the text, so the loop ends.
  while (PeelStylePair(text, style, inside)) {
    font.styles |= style;
    text = inside;
  }
  if (inner) *inner = text;
  return font;
}

void BuildFontTags(const THTMLFont& font, bool strongTag, bool emTag, QString& startText, QString& endText) {
  startText = QStringLiteral("<FONT");
  if (!font.face.isEmpty()) startText += QStringLiteral(" FACE=\"") + font.face + QLatin1Char('"');
  if (!font.size.isEmpty()) startText += QStringLiteral(" SIZE=\"") + font.size + QLatin1Char('"');
  // The tag's own spelling while it still names the colour; a value the
  // dialog could not read (and so could not have changed) stays too.
  const int written = FontColourOf(font.colourText);
  // A readable colour that was set to -1 fails both tests, so the tag loses its COLOR. Black is 0
  // and passes the second.
  if (!font.colourText.isEmpty() && (written == font.colour || (written < 0 && font.colour < 0)))
    startText += QStringLiteral(" COLOR=\"") + font.colourText + QLatin1Char('"');
  else if (font.colour >= 0)
    startText += QStringLiteral(" COLOR=\"#") + ColorToHex(font.colour) + QLatin1Char('"');
  startText += QLatin1Char('>');
  endText = QStringLiteral("</FONT>");
  // The styles bits do not record which spelling was read, so the caller chooses it for bold and
  // italic.
  const std::array<std::pair<THTMLFont::Style, QString>, 6> order = {{
      {THTMLFont::Bold, strongTag ? QStringLiteral("STRONG") : QStringLiteral("B")},
      {THTMLFont::Italic, emTag ? QStringLiteral("EM") : QStringLiteral("I")},
      {THTMLFont::Underline, QStringLiteral("U")},
      {THTMLFont::Superscript, QStringLiteral("SUP")},
      {THTMLFont::Subscript, QStringLiteral("SUB")},
      {THTMLFont::Blink, QStringLiteral("BLINK")},
  }};
  for (const auto& [style, name] : order) {
    if (!(font.styles & style)) continue;
    startText += QLatin1Char('<') + name + QLatin1Char('>');
    // Prepending mirrors the order of the start tags: "<FONT><B><I>" is closed by
    // "</I></B></FONT>".
    endText.prepend(QStringLiteral("</") + name + QLatin1Char('>'));
  }
}

QString ToggleComment(const QString& text) {
  const QString open = QStringLiteral("<!--");
  const QString close = QStringLiteral("-->");
  const qsizetype at = text.indexOf(open);
  const qsizetype last = text.lastIndexOf(close);
  // The markers must not overlap: in "<!-->" the "-->" starts at 2, inside the opener, so the text
  // is wrapped.
  if (at < 0 || last < at + open.size()) return open + text + close;
  QString result = text;
  // The later marker goes first, so that at still points to the opener.
  result.remove(last, close.size());
  result.remove(at, open.size());
  return result;
}

}  // namespace tabrix
