/*
 * Builds CSS text from style records and splices the result into pages. For each style, StyleRules
 * works out selector, pseudo-element and anchor state, takes the declarations from GetCSSText, and
 * a marker comment naming the style goes in front. Wrapped then encloses the joined rules, with
 * STYLE tags for a document and without them for a CSS file. The reading side relies on those same
 * markers: FindNamedStyles collects names from them, and ForeignCss uses them to cut out the
 * written styles so that PlaceStyleBlock can keep the author's remaining text. The marker and
 * comment constants must therefore match between writing and reading.
 */
#include "styles/uCssWriter.h"

#include "common/uColorText.h"
#include "common/uPathUtils.h"
#include "common/uTagUtils.h"
#include "common/uTextUtils.h"

namespace tabrix {

namespace {

// PlaceStyleBlock chops exactly two characters when a block ends with this, so its length matters
// there.
const QString kCrLf = QStringLiteral("\r\n");

// A choice counts as set unless it is blank, "none" or "[none]".
bool IsSet(const QString& choice) {
  // Blanks around the choice are ignored, but the comparison is case-sensitive: " none " is unset,
  // while "None" counts as set.
  const QString t = choice.trimmed();
  return !t.isEmpty() && t != QLatin1String("none") && t != QLatin1String("[none]");
}

// GetCSSText writes a colour only when all three components pass, so a single value such as -1
// leaves the whole colour out.
bool InByte(int32_t v) { return v >= 0 && v <= 255; }

QString Hex(int32_t r, int32_t g, int32_t b) { return ColorToHex(RGBToColor(r, g, b)); }

QString Measure(int32_t n, const QString& unit) { return QString::number(n) + unit; }

// Ends the declaration with its own semicolon and line end, so calls can be appended in sequence
// without separators.
QString Line(const char* property, const QString& value) {
  return QLatin1String(property) + QStringLiteral(": ") + value + QLatin1Char(';') + kCrLf;
}

// Maps both the editor's words and the CSS keywords, so either spelling of a stored style works:
// "LowerRoman" and "lower-roman" both give "lower-roman". The match is case-sensitive, and an
// unknown word gives an empty string, which the caller leaves out.
QString ListKeyword(const QString& style) {
  static const struct {
    const char* from;
    const char* to;
  } table[] = {{"No Bullet", "none"},         {"Disc", "disc"},
               {"Circle", "circle"},          {"circle", "circle"},
               {"Square", "square"},          {"square", "square"},
               {"Decimal", "decimal"},        {"decimal", "decimal"},
               {"LowerRoman", "lower-roman"}, {"lower-roman", "lower-roman"},
               {"upper-roman", "upper-roman"}, {"LowerAlpha", "lower-alpha"},
               {"lower-alpha", "lower-alpha"}, {"UpperAlpha", "upper-alpha"},
               {"upper-alpha", "upper-alpha"}};
  for (const auto& entry : table)
    if (style == QLatin1String(entry.from)) return QLatin1String(entry.to);
  return QString();
}

// Works like ListKeyword but ignores case, so "Top" and "top" share one entry. An empty result
// makes GetCSSText skip the declaration.
QString VerticalAlignKeyword(const QString& value) {
  static const struct {
    const char* from;
    const char* to;
  } table[] = {{"top", "top"},         {"text-top", "text-top"},       {"TextTop", "text-top"},
               {"middle", "middle"},   {"text-bottom", "text-bottom"}, {"TextBottom", "text-bottom"},
               {"bottom", "bottom"},   {"baseline", "baseline"},       {"sub", "sub"},
               {"SubScript", "sub"},   {"super", "super"},             {"SuperScript", "super"}};
  for (const auto& entry : table)
    if (value.compare(QLatin1String(entry.from), Qt::CaseInsensitive) == 0) return QLatin1String(entry.to);
  return QString();
}

// Follows the CSS shorthand order of top, right, bottom, left. With 4px above and below and 0px at
// the sides it gives "4px 0px 4px 0px ", including the trailing blank.
QString SidesValue(const TCSSSides& s) {
  return Measure(s.Top, s.TopUnit) + QLatin1Char(' ') + Measure(s.Right, s.RightUnit) + QLatin1Char(' ') +
         Measure(s.Bottom, s.BottomUnit) + QLatin1Char(' ') + Measure(s.Left, s.LeftUnit) + QLatin1Char(' ');
}

// One side above zero is enough to write all four. Sides that are all zero or negative produce no
// declaration.
bool AnySide(const TCSSSides& s) { return s.Top > 0 || s.Right > 0 || s.Bottom > 0 || s.Left > 0; }

// The opening already holds the property and its colon. For example "border-top:" with width "2px"
// and style "Insert" becomes "border-top: 2px inset;". When only one of width and style is set,
// that one is written alone, and when neither is, the result is empty and can be appended
// regardless.
QString BorderSide(const char* opening, const QString& width, const QString& style) {
  if (!IsSet(width) && !IsSet(style)) return QString();
  QString line = QLatin1String(opening);
  if (IsSet(width)) line += QLatin1Char(' ') + width;
  if (IsSet(style)) {
    // "no border" is matched in any case, whereas "Insert" below must match exactly. Other styles
    // pass through as stored.
    if (style.toLower() == QLatin1String("no border"))
      line += QStringLiteral(" none");
    else if (style == QLatin1String("Insert"))  // the editor's word for CSS "inset"
      line += QStringLiteral(" inset");
    else
      line += QLatin1Char(' ') + style;
  }
  return line + QLatin1Char(';') + kCrLf;
}

// Tag "P" with class "note" gives "P.note", and a class alone gives ".note", which applies to any
// element.
QString Selector(const TStyleSheet& s) {
  QString selector;
  if (IsSet(s.Tag)) selector = s.Tag;
  if (IsSet(s.ClassName)) selector += QLatin1Char('.') + s.ClassName;
  return selector;
}

QString PseudoElement(const TStyleSheet& s) {
  const QString lower = s.Text.AppliesTo.toLower();
  if (lower == QLatin1String("first letter")) return QStringLiteral("first-letter");
  if (lower == QLatin1String("first line")) return QStringLiteral("first-line");
  return QString();
}

// Only a style on the tag "A" can have a state. A State outside 0 to 2 gives an empty string, and
// StyleRules then writes no anchor rule.
QString AnchorState(const TStyleSheet& s) {
  if (s.Tag.trimmed().toLower() != QLatin1String("a")) return QString();
  switch (s.Anchor.State) {
    case 0:
      return QStringLiteral("link");
    case 1:
      return QStringLiteral("Visited");
    case 2:
      return QStringLiteral("Active");
    default:
      return QString();
  }
}

// The selector arrives complete, including any ":" suffix. The anchor flag changes nothing but the
// blank before the closing brace.
QString Rule(const QString& selector, const QString& declarations, TCssTarget target, bool anchor) {
  QString rule = selector + QStringLiteral(" {") + kCrLf + declarations;
  if (target == TCssTarget::File) rule += QLatin1Char(';') + kCrLf;  // also ends an open "clear" line
  rule += (anchor ? QStringLiteral(" }") : QStringLiteral("}")) + kCrLf;
  return rule;
}

// The styles go between the opening and closing comment lines, the latter being where ForeignCss
// stops cutting the last style. A file gets a blank line at the end instead of the surrounding
// STYLE tags.
QString Wrapped(const QString& styles, TCssTarget target) {
  const QString comments = QLatin1String(kStyleCommentOpen) + kCrLf + styles + QLatin1String(kStyleCommentClose) + kCrLf;
  if (target == TCssTarget::File) return comments + kCrLf;
  return QLatin1String(kStyleBlockStart) + kCrLf + comments + QLatin1String(kStyleBlockEnd) + kCrLf;
}

std::optional<QString> CompileStyles(const QStringList& names, TCssTarget target) {
  QString text;
  for (const QString& name : names) {
    // An unknown name is merely skipped, but a style that exists and fails to load abandons the
    // whole text, so callers never receive a partial sheet. An empty list still gives the wrapper
    // with nothing inside.
    if (!StyleExists(name)) continue;
    TStyleSheet style;  // fresh for each, so nothing carries over from the one before
    if (!LoadStyleByName(name, style)) return std::nullopt;
    text += StyleMarker(name) + StyleRules(style, target);
  }
  return Wrapped(text, target);
}

// The first STYLE element in [from, to) of text holding only white space,
// as its start and length; start -1 when there is none.
std::pair<qsizetype, qsizetype> EmptyStyleElement(const QString& text, qsizetype from, qsizetype to) {
  qsizetype at = from;
  while (true) {
    const qsizetype open = text.indexOf(QLatin1String("<STYLE"), at, Qt::CaseInsensitive);
    // A start tag, its ">" and its end tag must each begin before the limit, so an element
    // reaching past it does not count.
    if (open < 0 || open >= to) return {-1, 0};
    const qsizetype tagEnd = text.indexOf(QLatin1Char('>'), open);
    if (tagEnd < 0 || tagEnd >= to) return {-1, 0};
    const qsizetype close = text.indexOf(QLatin1String(kStyleBlockEnd), tagEnd, Qt::CaseInsensitive);
    if (close < 0 || close >= to) return {-1, 0};
    // The length covers the end tag too. For "<STYLE>", two blanks and "</STYLE>" starting at 10,
    // the tag ends at 16, the end tag starts at 19, and the result is start 10, length 19 + 8 - 10
    // = 17.
    if (QStringView(text).mid(tagEnd + 1, close - tagEnd - 1).trimmed().isEmpty())
      return {open, close + qsizetype(qstrlen(kStyleBlockEnd)) - open};
    // Resuming at the end tag guarantees progress, and "</STYLE>" cannot match "<STYLE" because of
    // its slash.
    at = close;
  }
}

/// Drops [at, end) plus the line end that follows it.
void DropLine(QString& text, qsizetype at, qsizetype end) {
  // Accepts CR LF, a lone LF or a lone CR, and removes at most one line end, so blank lines after
  // it stay.
  if (end < text.size() && text[end] == QLatin1Char('\r')) ++end;
  if (end < text.size() && text[end] == QLatin1Char('\n')) ++end;
  text.remove(at, end - at);
}

/// The position of the first of the texts in css at or after from; -1 when
/// none is there.
qsizetype FirstOf(const QString& css, qsizetype from, std::initializer_list<QLatin1String> texts) {
  // Compares every candidate's position, because the nearest text wins and not the first one
  // listed. ForeignCss depends on this to stop at the next marker before the closing line.
  qsizetype first = -1;
  for (const QLatin1String& text : texts) {
    const qsizetype at = css.indexOf(text, from, Qt::CaseInsensitive);
    if (at >= 0 && (first < 0 || at < first)) first = at;
  }
  return first;
}

}  // namespace

// Text ahead of the first marker is kept, as is text between the closing line and any later
// marker. Whatever stands between a marker and the next marker or closing line counts as part of
// the written style and is removed.
QString ForeignCss(const QString& css) {
  const QLatin1String marker(kStyleMarkerOpen), open(kStyleCommentOpen), close(kStyleCommentClose);
  QString rest = css;
  // Each style the program wrote runs from its marker to the next marker or
  // the closing comment line.
  for (qsizetype at = FirstOf(rest, 0, {marker}); at >= 0; at = FirstOf(rest, at, {marker})) {
    // The search starts behind the current marker so that it doesn't find itself. With no marker
    // or closing line left, the cut runs to the end of the text. The loop then goes on at the same
    // position, where the following marker now stands.
    const qsizetype end = FirstOf(rest, at + marker.size(), {marker, close});
    rest.remove(at, (end < 0 ? rest.size() : end) - at);
  }
  // The comment lines are dropped only after the styles, since the closing line marks where the
  // last style ends.
  for (const QLatin1String& line : {open, close})
    for (qsizetype at = rest.indexOf(line); at >= 0; at = rest.indexOf(line, at)) DropLine(rest, at, at + line.size());
  return rest.trimmed();
}

// An empty author's part returns the written text untouched, so no blank line creeps in on each
// rewrite.
QString WithForeignCss(const QString& written, const QString& foreign) {
  if (foreign.isEmpty()) return written;
  // After the opening comment line (or the STYLE tag's line), before the
  // first style, where the next rewrite finds it again.
  qsizetype at = written.indexOf(QLatin1String(kStyleCommentOpen));
  if (at < 0) at = written.indexOf(QLatin1String(kStyleBlockStart), 0, Qt::CaseInsensitive);
  // The insertion point is just after the line feed of the opening line. If neither opening is
  // present, or its line never ends, the author's part goes in front of everything.
  const qsizetype lineEnd = at < 0 ? -1 : written.indexOf(QLatin1Char('\n'), at);
  QString out = written;
  return lineEnd < 0 ? foreign + kCrLf + out : out.insert(lineEnd + 1, foreign + kCrLf);
}

// Appends one declaration per line for each property that is set. Sizes count only above zero, so
// a stored 0 means "not given" and writes nothing. The "clear" line must remain last: it has no
// semicolon of its own, and a declaration added after it would run into its value.
QString TStyleSheet::GetCSSText() const {
  const TCSSText& t = Text;
  QString css;
  if (IsSet(t.FontFamily)) css += Line("font-family", t.FontFamily);
  if (t.FontSize > 0) css += Line("font-size", Measure(t.FontSize, t.FontSizeUnit));
  if (InByte(t.Red) && InByte(t.Green) && InByte(t.Blue)) css += Line("color", QLatin1Char('#') + Hex(t.Red, t.Green, t.Blue));
  if (t.LineHeight > 0) css += Line("line-height", Measure(t.LineHeight, t.LineHeightUnit));
  if (t.TextIndent > 0) css += Line("text-indent", Measure(t.TextIndent, t.TextIndentUnit));
  if (IsSet(t.Align)) css += Line("text-align", t.Align);
  if (IsSet(t.Transform)) css += Line("text-transform", t.Transform);
  if (IsSet(t.WhiteSpace) && t.WhiteSpace.trimmed() != QLatin1String("Normal")) css += Line("white-space", t.WhiteSpace);
  if (Effects.Bold == 1) css += Line("font-weight", QStringLiteral("bold"));
  if (Effects.Italic == 1) css += Line("font-style", QStringLiteral("italic"));
  {
    // At most one decoration is written, the first that is on in this order. With both Underline
    // and Blink at 1 the result is "underline".
    const char* decoration = Effects.Underline == 1     ? "underline"
                             : Effects.Overline == 1    ? "overline"
                             : Effects.LineThrough == 1 ? "line-through"
                             : Effects.Blink == 1       ? "blink"
                                                        : nullptr;
    if (decoration) css += Line("text-decoration", QLatin1String(decoration));
  }
  if (IsSet(List.Style) || IsSet(List.Position) || !List.ImageURL.trimmed().isEmpty()) {
    const QString keyword = IsSet(List.Style) ? ListKeyword(List.Style) : QString();
    const bool image = !List.ImageURL.trimmed().isEmpty();
    QString value;
    // The blank is added only when a position or image follows. "Disc" alone gives "disc", while
    // "Disc" with the image a.gif gives "disc url(a.gif)".
    if (!keyword.isEmpty()) value += keyword + (IsSet(List.Position) || image ? QStringLiteral(" ") : QString());
    if (IsSet(List.Position)) value += List.Position + QLatin1Char(' ');
    if (image) value += QStringLiteral("url(") + List.ImageURL + QLatin1Char(')');
    css += Line("list-style", value);
  }
  if (Spacing.LetterSpacing > 0) css += Line("letter-spacing", Measure(Spacing.LetterSpacing, Spacing.LetterSpacingUnit));
  if (Spacing.WordSpacing > 0) css += Line("word-spacing", Measure(Spacing.WordSpacing, Spacing.WordSpacingUnit));
  if (Container.Width > 0) css += Line("width", Measure(Container.Width, Container.WidthUnit));
  if (Container.Height > 0) css += Line("height", Measure(Container.Height, Container.HeightUnit));
  {
    const TCSSBackground& b = Background;
    const bool colour = InByte(b.Red) && InByte(b.Green) && InByte(b.Blue);
    const bool image = !b.ImageURL.trimmed().isEmpty();
    // Colour and image share one shorthand declaration. Repeat and position matter only when there
    // is an image, so they are ignored for a plain colour.
    if (colour || image) {
      QString value;
      if (image) {
        value = QStringLiteral("url(") + b.ImageURL + QStringLiteral(") ");
        switch (b.Repeat) {
          case 1:
            value += QStringLiteral("no-repeat ");
            break;
          case 2:
            value += QStringLiteral("repeat-x ");
            break;
          case 3:
            value += QStringLiteral("repeat-y ");
            break;
          // Only this case uses the offsets: with X 10 and Y 0 in px the value runs "url(bg.gif)
          // fixed 10px 0px ", followed by the colour if there is one.
          case 4:
            value += QStringLiteral("fixed ") + Measure(b.X, b.XUnit) + QLatin1Char(' ') + Measure(b.Y, b.YUnit) +
                     QLatin1Char(' ');
            break;
          default:
            break;
        }
      }
      if (colour) value += QLatin1Char('#') + Hex(b.Red, b.Green, b.Blue);
      // Trimming removes the blank left after the image part when no colour follows.
      css += Line("background", value.trimmed());
    }
  }
  if (IsSet(Container.VerticalAlign)) {
    // An unrecognised value writes nothing, rather than passing through as "float" and
    // "text-align" values do.
    const QString keyword = VerticalAlignKeyword(Container.VerticalAlign.trimmed());
    if (!keyword.isEmpty()) css += Line("vertical-align", keyword);
  }
  if (AnySide(Margin)) css += Line("margin", SidesValue(Margin));
  if (AnySide(Padding)) css += Line("padding", SidesValue(Padding));
  css += BorderSide("border-top:", Border.TopWidth, Border.TopStyle);
  css += BorderSide("border-right:", Border.RightWidth, Border.RightStyle);
  css += BorderSide("border-Bottom:", Border.BottomWidth, Border.BottomStyle);
  css += BorderSide("border-left:", Border.LeftWidth, Border.LeftStyle);
  if (IsSet(Float.Float)) css += Line("float", Float.Float);
  // The rule's closing ends this line; a CSS file closes with ";".
  if (IsSet(Float.Clear)) css += QStringLiteral("clear: ") + Float.Clear + kCrLf;
  return css;
}

QString StyleMarker(const QString& name) { return QLatin1String(kStyleMarkerOpen) + QStringLiteral(" name=\"") + name + QStringLiteral("\"*/") + kCrLf; }

// The same declarations serve every rule of the style. A style on "A" for the first letter with
// State 0 gives "A:first-letter" and then "A:link"; with neither suffix there is a single rule on
// the bare selector.
QString StyleRules(const TStyleSheet& style, TCssTarget target) {
  const QString selector = Selector(style);
  const QString pseudo = PseudoElement(style);
  const QString state = AnchorState(style);
  const QString declarations = style.GetCSSText();
  QString rules;
  if (pseudo.isEmpty() && state.isEmpty()) return Rule(selector, declarations, target, false);
  if (!pseudo.isEmpty()) rules += Rule(selector + QLatin1Char(':') + pseudo, declarations, target, false);
  if (!state.isEmpty()) rules += Rule(selector + QLatin1Char(':') + state, declarations, target, true);
  return rules;
}

// Works on the records passed in, without consulting the library, so styles that have not been
// stored can be written too.
QString CssTextOf(const std::vector<TStyleSheet>& styles, TCssTarget target) {
  QString text;
  for (const TStyleSheet& style : styles) text += StyleMarker(style.Name) + StyleRules(style, target);
  return Wrapped(text, target);
}

std::optional<QString> CompileCssText(const QStringList& names) { return CompileStyles(names, TCssTarget::File); }

std::optional<QString> CompileStyleBlock(const QStringList& names) { return CompileStyles(names, TCssTarget::Document); }

// Tries the places in order: the program's own STYLE block, an empty STYLE element in the head,
// the end of the head, just before the body, and the caret. The styles flag guards only insertion;
// an existing block is replaced even when the flag is false, which is how its last style can be
// taken out.
QString PlaceStyleBlock(const QString& page, qsizetype caret, const QString& block, bool styles) {
  const qsizetype blockStart = page.indexOf(QLatin1String(kStyleBlockStart), 0, Qt::CaseInsensitive);
  if (blockStart >= 0) {
    const qsizetype blockEnd = page.indexOf(QLatin1String(kStyleBlockEnd), blockStart, Qt::CaseInsensitive);
    if (blockEnd >= 0) {
      // The page keeps its own line end after the block, and the rules its
      // author wrote in it.
      const qsizetype inside = blockStart + qsizetype(qstrlen(kStyleBlockStart));
      // Only the text between the tags is handed over, so the STYLE tags themselves are never
      // mistaken for the author's rules.
      QString replacement = WithForeignCss(block, ForeignCss(page.mid(inside, blockEnd - inside)));
      if (replacement.endsWith(kCrLf)) replacement.chop(2);
      QString out = page;
      return out.replace(blockStart, blockEnd + qsizetype(qstrlen(kStyleBlockEnd)) - blockStart, replacement);
    }
  }
  // With no complete block to replace and no style to add, the page comes back unchanged.
  if (!styles) return page;
  const qsizetype head = page.indexOf(QLatin1String("<HEAD>"), 0, Qt::CaseInsensitive);
  const qsizetype body = head < 0 ? -1 : page.indexOf(QLatin1String("<BODY"), head, Qt::CaseInsensitive);
  QString out = page;
  // The caret is clamped to the page, so a position beyond its end appends and a negative one
  // inserts at the start.
  if (head < 0 || body < 0) return out.insert(std::clamp<qsizetype>(caret, 0, page.size()), block);
  const auto [empty, emptyLength] = EmptyStyleElement(page, head, body);
  if (empty >= 0) {
    QString replacement = block;
    if (replacement.endsWith(kCrLf)) replacement.chop(2);
    return out.replace(empty, emptyLength, replacement);
  }
  const qsizetype headEnd = page.indexOf(QLatin1String("</HEAD>"), head, Qt::CaseInsensitive);
  // A "</HEAD>" found only after the body tag is not used; the block then goes directly in front
  // of "<BODY".
  if (headEnd >= 0 && headEnd < body) return out.insert(headEnd, block + kCrLf + kCrLf);
  return out.insert(body, block);
}

QStringList FindNamedStyles(const QString& text) {
  QStringList fragments;
  ExtractAllFragments(text, QLatin1String(kStyleMarkerOpen), QStringLiteral("*/"), false, fragments);
  QStringList names;
  for (const QString& fragment : fragments) {
    const QString name = GetTagAttribute(fragment, QStringLiteral("Name"));
    // A style named by several markers is listed once, at its first place. Names the library no
    // longer holds are dropped, so a rewrite from this list leaves those styles out.
    if (!names.contains(name) && StyleExists(name)) names.append(name);
  }
  return names;
}

QString FirstStyleBlock(const QString& page) {
  return ExtractSpan(page, QLatin1String(kStyleBlockStart), QLatin1String(kStyleBlockEnd));
}

QStringList ListDocumentStyles(const QString& page) { return FindNamedStyles(FirstStyleBlock(page)); }

QStringList StyleMenuItems(const QString& page, bool* noneAvailable) {
  // Reset first, so that the early returns leave the caller a defined value.
  if (noneAvailable) *noneAvailable = false;
  const QString block = FirstStyleBlock(page);
  if (block.isEmpty()) return {};
  const QStringList names = FindNamedStyles(block);
  if (!names.isEmpty()) return names;
  // Also reached when the block's markers name only styles missing from the library.
  if (noneAvailable) *noneAvailable = true;
  return {QLatin1String(kNoStylesAvailable)};
}

void StyleSampleMarkup(const QString& name, QStringList& list) {
  // Cleared before the check, so an unknown name leaves an empty list and not the previous style's
  // tags.
  list.clear();
  if (!StyleExists(name)) return;
  TStyleSheet style;
  LoadStyleByName(name, style);
  // "none" is how the editor stores a tag or class left out.
  const QString tag = IsSet(style.Tag) ? style.Tag.trimmed() : QString();
  const QString cls = IsSet(style.ClassName) ? style.ClassName.trimmed() : QString();
  // Tag "P" with class "note" yields four entries: "<P CLASS=note>", "</P>", "<Div Class=note>"
  // and "</Div>". The class alone yields the last two, and the tag alone just "<P>".
  if (!cls.isEmpty() && !tag.isEmpty()) {
    list << QLatin1Char('<') + tag + QStringLiteral(" CLASS=") + cls + QLatin1Char('>');
    list << QStringLiteral("</") + tag + QLatin1Char('>');
  }
  if (!cls.isEmpty()) {
    list << QStringLiteral("<Div Class=") + cls + QLatin1Char('>') << QStringLiteral("</Div>");
  } else if (!tag.isEmpty()) {
    list << QLatin1Char('<') + tag + QLatin1Char('>');
  }
}

// Two leading slashes are excluded because in a URL they introduce a host name, not a path.
bool IsLocalPath(const QString& text) { return text.startsWith(QLatin1Char('/')) && !text.startsWith(QLatin1String("//")); }

QString LocalPathToFileURL(const QString& text) { return IsLocalPath(text) ? PathToFileUrl(text, false) : text; }

}  // namespace tabrix
