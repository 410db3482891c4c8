#include "common/uTagUtils.h"

#include "common/uTagAttributes.h"
#include "common/uTextSearch.h"
#include "common/uTextUtils.h"

#include <algorithm>

namespace tabrix {

namespace {

bool IsWhite(QChar c) { return c.unicode() <= 32; }

// Where "name=" sits in a tag text, all 0-based indexes into the caller's
// text (whose surrounding white space stays where it is). trimmed is a view
// of the caller's text: read it before changing that text.
struct AttributeSpot {
  QStringView trimmed;    // the tag without surrounding white space
  qsizetype offset = 0;   // characters of white space before it
  qsizetype name = -1;    // index of the name in trimmed; -1 when absent
  qsizetype value = 0;    // index of the value's first character in trimmed
  bool quoted = false;
};

// lowerName: the attribute's name in ASCII lower case; "name=" is found
// ASCII case folded, without copying the tag.
AttributeSpot FindAttribute(QStringView tagText, QStringView lowerName) {
  AttributeSpot spot;
  qsizetype begin = 0, end = tagText.size();
  while (begin < end && IsWhite(tagText[begin])) ++begin;
  while (end > begin && IsWhite(tagText[end - 1])) --end;
  spot.offset = begin;
  spot.trimmed = tagText.sliced(begin, end - begin);
  const QStringView t = spot.trimmed;
  const qsizetype keyLength = lowerName.size() + 1;
  auto folded = [](QChar c) {
    const char16_t u = c.unicode();
    return u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u;
  };
  auto keyAt = [&](qsizetype j) { return j < lowerName.size() ? lowerName[j].unicode() : char16_t('='); };
  for (qsizetype i = 0; i + keyLength <= t.size() && spot.name < 0; ++i) {
    qsizetype j = 0;
    while (j < keyLength && folded(t[i + j]) == keyAt(j)) ++j;
    if (j == keyLength) spot.name = i;
  }
  if (spot.name < 0) return spot;
  spot.value = spot.name + keyLength;
  spot.quoted = spot.value < t.size() && t[spot.value] == QLatin1Char('"');
  return spot;
}

AttributeSpot FindAttribute(const QString& tagText, const QString& name) {
  return FindAttribute(QStringView(tagText), QStringView(AsciiLowerCase(name)));
}

// StripQuotes on a view.
QStringView StripQuotesView(QStringView text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && IsWhite(text[begin])) ++begin;
  while (end > begin && IsWhite(text[end - 1])) --end;
  QStringView t = text.sliced(begin, end - begin);
  if (t.startsWith(QLatin1Char('"'))) t = t.size() >= 2 ? t.sliced(1, t.size() - 2) : QStringView();
  if (t.endsWith(QLatin1Char('"'))) t.chop(1);
  return t;
}

enum class BlankEnd { Included, Excluded };

// The index just past a value scanned from index from on: a double quote
// ends it and belongs to it; a ">" ends it and does not; a CR, LF or blank
// ends an unquoted value and belongs to it only when blankEnd says so.
qsizetype ValueEnd(const AttributeSpot& spot, qsizetype from, BlankEnd blankEnd) {
  const QStringView t = spot.trimmed;
  for (qsizetype i = from; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == QLatin1Char('"')) return i + 1;
    if (c == QLatin1Char('>')) return i;
    if (!spot.quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n')))
      return blankEnd == BlankEnd::Included ? i + 1 : i;
  }
  return t.size();
}

// Removes [from, to) of the trimmed text from the caller's text, with one
// blank just before it when there is one.
void RemoveWithBlankBefore(QString& tagText, const AttributeSpot& spot, qsizetype from, qsizetype to) {
  if (from > 0 && spot.trimmed[from - 1] == QLatin1Char(' ')) --from;
  tagText.remove(spot.offset + from, to - from);
}

}  // namespace

QString GetTagAttribute(const QString& tagText, const QString& name) {
  return TagAttributeView(tagText, AsciiLowerCase(name)).toString();
}

QStringView TagAttributeView(QStringView tagText, QStringView lowerName) {
  const AttributeSpot spot = FindAttribute(tagText, lowerName);
  if (spot.name < 0) return {};
  const qsizetype end = ValueEnd(spot, spot.value + 1, BlankEnd::Included);
  const qsizetype from = std::min(spot.value, spot.trimmed.size());
  return StripQuotesView(spot.trimmed.sliced(from, std::max(end, from) - from));
}

void SetTagAttribute(QString& tagText, const QString& name, const QString& value) {
  const AttributeSpot spot = FindAttribute(tagText, name);
  const QString quotedValue = QLatin1Char('"') + value + QLatin1Char('"');
  if (spot.name < 0) {
    const QString added = value.isEmpty() ? QLatin1Char(' ') + name : QLatin1Char(' ') + name + QLatin1Char('=') + quotedValue;
    // Before the closing ">": the last character of the tag without its
    // trailing white space.
    const qsizetype at = spot.offset + std::max<qsizetype>(spot.trimmed.size() - 1, 0);
    tagText.insert(at, added);
    return;
  }
  const qsizetype end = ValueEnd(spot, spot.value + 1, BlankEnd::Excluded);
  tagText.replace(spot.offset + spot.value, end - spot.value, quotedValue);
}

void RemoveTagAttribute(QString& tagText, const QString& name) {
  const AttributeSpot spot = FindAttribute(tagText, name);
  if (spot.name >= 0) {
    const qsizetype end = ValueEnd(spot, spot.quoted ? spot.value + 1 : spot.value, BlankEnd::Excluded);
    RemoveWithBlankBefore(tagText, spot, spot.name, end);
    return;
  }
  const QString bare = AsciiLowerCase(name);
  const qsizetype at = bare.isEmpty() ? -1 : AsciiLowerCase(spot.trimmed.toString()).indexOf(bare);
  if (at >= 0) RemoveWithBlankBefore(tagText, spot, at, at + bare.size());
}

QString StripQuotes(const QString& text) { return StripQuotesView(text).toString(); }

namespace {

QString ListEntry(qsizetype offset, const QString& piece, bool withOffset) {
  return withOffset ? QString::number(offset) + QLatin1Char(',') + piece : piece;
}

}  // namespace

int ExtractAllFragments(const QString& text, const QString& startMarker, const QString& endMarker, bool withOffsets,
                        QStringList& list) {
  list.clear();
  const QString folded = AsciiLowerCase(text);
  const QString foldedStart = AsciiLowerCase(startMarker);
  qsizetype from = 0;  // where the rest begins in the whole text
  for (;;) {
    const int s = PlainPos(foldedStart, folded, from);
    if (!s) break;
    const qsizetype begin = s - 1;
    const int e = PlainPos(endMarker, text, begin + startMarker.size());
    if (!e) break;
    const qsizetype end = e - 1 + endMarker.size();
    list << ListEntry(begin, text.mid(begin, end - begin), withOffsets);
    from = end;
  }
  return int(list.size()) - 1;
}

int SplitTags(const QString& text, QStringList& list, bool withOffsets, bool withText) {
  list.clear();
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = text.indexOf(QLatin1Char('<'), from);
    if (open < 0) break;
    if (withText) {
      const QString run = text.mid(from, open - from);
      if (std::any_of(run.begin(), run.end(), [](QChar c) { return !IsWhite(c); }))
        list << run;
    }
    const bool declaration = open + 1 < text.size() && text[open + 1] == QLatin1Char('!');
    const QString closing = declaration ? QStringLiteral("-->") : QStringLiteral(">");
    const qsizetype close = text.indexOf(closing, open);
    if (close < 0) break;
    const qsizetype end = close + closing.size();
    list << ListEntry(open, text.mid(open, end - open), withOffsets);
    from = end;
  }
  return int(list.size()) - 1;
}

namespace {

// The marker occurs in the folded text and a ">" follows it somewhere after.
bool MarkerBeforeClose(const QString& folded, const QString& marker) {
  const qsizetype at = folded.indexOf(marker);
  return at >= 0 && folded.indexOf(QLatin1Char('>'), at + marker.size()) >= 0;
}

// The kind of a link by the markers of its address; a link none of them
// names is a hypertext link, whose dialog reads the address itself.
QString LinkKind(const QString& folded) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"http://", "Hypertext Link"}, {"href=", "Hypertext Link"}, {"mailto:", "Email Link"},
      {"ftp://", "FTP Link"},        {"news://", "News Link"}};
  for (const auto& [marker, kind] : kinds)
    if (MarkerBeforeClose(folded, QLatin1String(marker))) return QLatin1String(kind);
  return QStringLiteral("Hypertext Link");
}

// The text holds a link tag closed by its ">": an A tag with an HREF among
// its attributes, wherever it stands.
bool HoldsClosedLink(const QString& text) {
  const TTagSpan link = FindLinkTag(text);
  return link.found() && text[link.end - 1] == QLatin1Char('>');
}

}  // namespace

QString ElementKindOfTag(const QString& text) {
  // A null kind stands for the link test.
  static const std::pair<const char*, const char*> kinds[] = {
      {"<img", "Image"},  {nullptr, nullptr},          {"<hr", "Line"},
      {"<table", "Table"}, {"<font", "Font"},          {"<body", "Body"},
      {"<p", "Paragraph"}, {"<ul", "Bulleted List"},   {"<ol", "Numbered List"},
      {"<dl", "Definition List"}};
  const QString folded = AsciiLowerCase(text);
  for (const auto& [marker, kind] : kinds) {
    if (!kind) {
      if (HoldsClosedLink(text)) return LinkKind(folded);
      continue;
    }
    if (MarkerBeforeClose(folded, QLatin1String(marker))) return QLatin1String(kind);
  }
  return QString();
}

bool HasTagDialog(const QString& text) {
  const QString kind = ElementKindOfTag(text);
  return !kind.isEmpty() && kind != QLatin1String("Table");
}

bool IsTagText(const QString& text) {
  return text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>'));
}

bool RemoveInnerTagPair(QString& startText, QString& endText) {
  const QString whole = startText + endText;
  const qsizetype close = whole.indexOf(QLatin1Char('>'));
  const QString startTag = close < 0 ? whole : whole.left(close + 1);
  const int lastOpen = BackPos(0, whole, QStringLiteral("<"));
  const QString endTag = lastOpen ? whole.mid(lastOpen - 1) : QString();
  if (!IsTagText(startTag) || !IsTagText(endTag)) return false;
  const qsizetype innerLength = whole.size() - startTag.size() - endTag.size();
  QString inner = innerLength > 0 ? whole.mid(startTag.size(), innerLength) : QString();

  bool removed = false;
  if (AsciiLowerCase(inner).contains(AsciiLowerCase(startTag))) {
    inner = ReplaceAllOpt(inner, startTag, QString(), true);
    startText = inner;
    removed = true;
  }
  if (AsciiLowerCase(inner).contains(AsciiLowerCase(endTag))) {
    inner = ReplaceAllOpt(inner, endTag, QString(), true);
    startText = inner;
    endText.clear();
    removed = true;
  }
  return removed;
}

void WrapComment(QString& text) { text = QStringLiteral("<!--") + text + QStringLiteral("-->"); }

bool UnwrapComment(QString& text) {
  const QString open = QStringLiteral("<!--");
  const qsizetype at = text.indexOf(open);
  if (at < 0) return false;
  text.remove(0, at + open.size());
  const qsizetype close = text.lastIndexOf(QStringLiteral("-->"));
  if (close < 0) return false;
  text.truncate(close);
  return true;
}

}  // namespace tabrix
