#include "common/uTagAttributes.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace tabrix {

namespace {

bool IsBlank(QChar c) { return c.unicode() <= 32; }
bool IsAsciiLetter(QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }
bool IsQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// The end of a tag whose name ends at from: just past the first ">" that
// stands outside a quoted value; when a quote is left open, just past the
// next ">" after that quote (values closed before it keep their own ">");
// without any ">", the text's end. The attributes are scanned as
// ParseFirstTag reads them: a quote opens a quoted run only where a value
// begins (after a name, "=" and any blanks), so inside a name or an
// unquoted value ("alt=it's") it is a character like any other, and an "="
// where a name begins is a name of its own, not the start of a value.
qsizetype TagEnd(const QString& text, qsizetype from) {
  const qsizetype size = text.size();
  qsizetype i = from;
  while (i < size) {
    while (i < size && (IsBlank(text[i]) || text[i] == QLatin1Char('/'))) ++i;
    if (i >= size) break;
    if (text[i] == QLatin1Char('>')) return i + 1;
    const qsizetype nameStart = i;
    while (i < size && !IsBlank(text[i]) && text[i] != QLatin1Char('=') && text[i] != QLatin1Char('/') &&
           text[i] != QLatin1Char('>'))
      ++i;
    if (i == nameStart) ++i;  // an "=" on its own
    qsizetype j = i;
    while (j < size && IsBlank(text[j])) ++j;
    if (j >= size || text[j] != QLatin1Char('=')) continue;
    ++j;
    while (j < size && IsBlank(text[j])) ++j;
    if (j < size && IsQuote(text[j])) {
      const qsizetype close = text.indexOf(text[j], j + 1);
      if (close < 0) {
        const qsizetype plain = text.indexOf(QLatin1Char('>'), j);
        return plain < 0 ? size : plain + 1;
      }
      i = close + 1;
    } else {
      while (j < size && !IsBlank(text[j]) && text[j] != QLatin1Char('>')) ++j;
      i = j;
    }
  }
  return size;
}

qsizetype NameEnd(const QString& text, qsizetype from) {
  qsizetype i = from;
  while (i < text.size() && !IsBlank(text[i]) && text[i] != QLatin1Char('>') && text[i] != QLatin1Char('/')) ++i;
  return i;
}

TTagSpan FindTag(const QString& text, const QString& name, qsizetype from = 0) {
  for (qsizetype at = text.indexOf(QLatin1Char('<'), from); at >= 0; at = text.indexOf(QLatin1Char('<'), at + 1)) {
    if (at + 1 >= text.size() || !IsAsciiLetter(text[at + 1])) continue;
    const qsizetype nameEnd = NameEnd(text, at + 1);
    if (!name.isEmpty() && QStringView(text).mid(at + 1, nameEnd - at - 1).compare(name, Qt::CaseInsensitive) != 0) continue;
    return {at, TagEnd(text, nameEnd)};
  }
  return {};
}

// One attribute of a tag, as indexes into the whole text.
struct TAttribute {
  qsizetype nameStart = 0, nameEnd = 0;
  qsizetype valueStart = -1, valueEnd = -1;  // the value with its quotes
  qsizetype blankStart = 0;                   // where the white space before it begins
};

struct TParsedTag {
  TTagSpan span;
  qsizetype close = 0;  // where a new attribute goes: before ">" or "/>"
  std::vector<TAttribute> attributes;
};

TParsedTag ParseFirstTag(const QString& text) {
  TParsedTag tag;
  tag.span = FindFirstTag(text);
  if (!tag.span.found()) return tag;
  const qsizetype end = tag.span.end;
  const bool closed = text[end - 1] == QLatin1Char('>');
  const qsizetype limit = closed ? end - 1 : end;
  tag.close = limit;
  if (closed && limit > tag.span.start && text[limit - 1] == QLatin1Char('/')) tag.close = limit - 1;
  qsizetype i = NameEnd(text, tag.span.start + 1);
  while (i < limit) {
    // Only the white space after the last "/" belongs to the attribute: a
    // removal keeps the "/" of a="x"/ b.
    qsizetype blank = i;
    while (i < limit && (IsBlank(text[i]) || text[i] == QLatin1Char('/')))
      if (text[i++] == QLatin1Char('/')) blank = i;
    if (i >= limit) break;
    TAttribute a;
    a.blankStart = blank;
    a.nameStart = i;
    while (i < limit && !IsBlank(text[i]) && text[i] != QLatin1Char('=') && text[i] != QLatin1Char('/')) ++i;
    if (i == a.nameStart) ++i;  // a stray quote or "=" on its own
    a.nameEnd = i;
    qsizetype j = i;
    while (j < limit && IsBlank(text[j])) ++j;
    if (j < limit && text[j] == QLatin1Char('=')) {
      ++j;
      while (j < limit && IsBlank(text[j])) ++j;
      a.valueStart = j;
      if (j < limit && IsQuote(text[j])) {
        const qsizetype close = text.indexOf(text[j], j + 1);
        j = (close < 0 || close >= limit) ? limit : close + 1;
      } else {
        while (j < limit && !IsBlank(text[j])) ++j;
      }
      a.valueEnd = j;
      i = j;
    }
    tag.attributes.push_back(a);
  }
  // A "/" that ends an unquoted value ("href=x/>") is that value's, not the
  // mark of an empty element: a new attribute goes after it.
  if (!tag.attributes.empty() && tag.attributes.back().valueEnd > tag.close) tag.close = limit;
  return tag;
}

// A value written into a tag: in double quotes, or in single quotes when it
// holds a double quote (a value read from single quotes) and no single one;
// a value holding both writes its double quotes as "&quot;".
QString QuotedValue(const QString& value) {
  if (!value.contains(QLatin1Char('"'))) return QLatin1Char('"') + value + QLatin1Char('"');
  if (!value.contains(QLatin1Char('\''))) return QLatin1Char('\'') + value + QLatin1Char('\'');
  return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QLatin1String("&quot;")) + QLatin1Char('"');
}

// A value that would take in an attribute written after it: "alt=" with
// nothing but blanks before ">", or a quote that is never closed. A reader
// takes "alt= WIDTH=10" as an ALT of "WIDTH=10".
bool IsOpenValue(const QString& text, const TAttribute& a) {
  if (a.valueStart < 0) return false;
  if (a.valueStart == a.valueEnd) return true;
  const QChar quote = text[a.valueStart];
  return IsQuote(quote) && (a.valueEnd - a.valueStart < 2 || text[a.valueEnd - 1] != quote);
}

// Where attributes go in before a: at the white space before it; where
// none stands there (a="x"b=), added ends with a blank of its own, so that
// a's name stays apart from what goes in.
// Before an attribute written as a bare "=" a bare name would take that
// "=" as its own ("o =x"): it is written with an empty value instead.
qsizetype BeforeAttribute(const QString& text, const TAttribute& a, QString& added) {
  if (text[a.nameStart] == QLatin1Char('=') && !added.endsWith(QLatin1Char('"')) && !added.endsWith(QLatin1Char('\'')))
    added += QStringLiteral("=\"\"");
  if (a.blankStart == a.nameStart) added += QLatin1Char(' ');
  return a.blankStart;
}

// Where the removal of a, up to end, begins: with the white space before
// it, but for one blank where something other than white space or ">"
// follows (a "/"), which would else join the attribute before a.
qsizetype RemovalStart(const QString& text, const TAttribute& a, qsizetype end) {
  const bool joins = end < text.size() && !IsBlank(text[end]) && text[end] != QLatin1Char('>');
  return joins && a.blankStart < a.nameStart ? a.blankStart + 1 : a.blankStart;
}

bool IsStrayEquals(const QString& text, const TAttribute& a) {
  return a.nameEnd == a.nameStart + 1 && text[a.nameStart] == QLatin1Char('=');
}

// True when something other than white space, ">" or "/" stands at text[at],
// which would run on from a name ending there.
bool RunsOn(const QString& text, qsizetype at) {
  return at < text.size() && !IsBlank(text[at]) && text[at] != QLatin1Char('>') && text[at] != QLatin1Char('/');
}

qsizetype AttributeEnd(const TAttribute& a) { return a.valueStart >= 0 ? a.valueEnd : a.nameEnd; }

// What an edit does to each attribute of a tag. Covered: a stray "=" that
// goes with the removal before it.
enum class TFate { Keep, Remove, Value, Bare, Covered };

struct TTagEdit {
  qsizetype start, end;
  QString text;
};

bool IsGone(TFate fate) { return fate == TFate::Remove || fate == TFate::Covered; }

// Whether a bare name will stand before attribute i once the edit is made,
// with nothing but white space and attributes that go between them: a
// stray "=" after i would then be taken as that name's own.
bool BareNameBefore(const QString& text, const TParsedTag& tag, const std::vector<TFate>& fates, size_t i) {
  size_t j = i;
  while (j > 0 && IsGone(fates[j - 1])) --j;
  if (j == 0) return false;
  const TAttribute& p = tag.attributes[j - 1];
  if (!(fates[j - 1] == TFate::Bare || (p.valueStart < 0 && fates[j - 1] != TFate::Value))) return false;
  qsizetype at = AttributeEnd(p);
  for (size_t k = j; k <= i; ++k) {
    for (; at < tag.attributes[k].nameStart; ++at)
      if (!IsBlank(text[at])) return false;
    at = AttributeEnd(tag.attributes[k]);
  }
  return true;
}

// The end of a cut that ends at end and leaves a bare name before it: past
// any stray "=" that follows with only white space between, which that
// name would else take as its own and what comes after as its value
// ("a b=1 =c" without B reads "a=c"). Such an "=" belongs to no attribute:
// it goes with the cut, and its fate becomes Covered.
qsizetype PastStrayEquals(const QString& text, const TParsedTag& tag, std::vector<TFate>& fates, size_t i) {
  qsizetype end = AttributeEnd(tag.attributes[i]);
  for (size_t k = i + 1; k < tag.attributes.size() && IsStrayEquals(text, tag.attributes[k]) && fates[k] == TFate::Keep; ++k) {
    for (qsizetype at = end; at < tag.attributes[k].nameStart; ++at)
      if (!IsBlank(text[at])) return end;
    end = AttributeEnd(tag.attributes[k]);
    fates[k] = TFate::Covered;
  }
  return end;
}

// The edit that takes attribute i (fate Remove) out with the white space
// before it, or makes it bare (fate Bare: its "=" and value go, and a blank
// keeps the name apart from what ran on from the value, a="x"b=1); a
// stray "=" the bare name before it, or it, would take goes too.
TTagEdit CutEdit(const QString& text, const TParsedTag& tag, std::vector<TFate>& fates, size_t i) {
  const TAttribute& a = tag.attributes[i];
  if (fates[i] == TFate::Bare) {
    const qsizetype end = PastStrayEquals(text, tag, fates, i);
    return {a.nameEnd, end, RunsOn(text, end) ? QStringLiteral(" ") : QString()};
  }
  const qsizetype end = BareNameBefore(text, tag, fates, i) ? PastStrayEquals(text, tag, fates, i) : AttributeEnd(a);
  return {RemovalStart(text, a, end), end, QString()};
}

bool HasName(const QString& text, const TAttribute& a, const QString& name) {
  return QStringView(text).mid(a.nameStart, a.nameEnd - a.nameStart).compare(name, Qt::CaseInsensitive) == 0;
}

const TAttribute* FindAttribute(const QString& text, const TParsedTag& tag, const QString& name) {
  for (const TAttribute& a : tag.attributes)
    if (HasName(text, a, name)) return &a;
  return nullptr;
}

// Takes out of text every attribute whose fate is Remove, from the last, so
// that the earlier places stand; the fates of the others tell what will
// stand before each cut.
void CutRemoved(QString& text, const TParsedTag& tag, std::vector<TFate>& fates) {
  std::vector<TTagEdit> cuts;
  for (size_t i = 0; i < fates.size(); ++i)
    if (fates[i] == TFate::Remove) cuts.push_back(CutEdit(text, tag, fates, i));
  for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) text.remove(cut->start, cut->end - cut->start);
}

}  // namespace

TTagSpan FindTagNamed(const QString& text, const QString& name) { return name.isEmpty() ? TTagSpan{} : FindTag(text, name); }
TTagSpan FindFirstTag(const QString& text, qsizetype from) { return FindTag(text, QString(), from); }

TTagSpan FindLinkTag(const QString& text) {
  for (TTagSpan span = FindTag(text, QStringLiteral("a")); span.found(); span = FindTag(text, QStringLiteral("a"), span.end))
    if (HasWholeTagAttribute(text.mid(span.start, span.length()), QStringLiteral("href"))) return span;
  return {};
}

QString GetWholeTagAttribute(const QString& text, const QString& name) {
  const TParsedTag tag = ParseFirstTag(text);
  const TAttribute* a = FindAttribute(text, tag, name);
  if (!a || a->valueStart < 0) return {};
  QString value = text.mid(a->valueStart, a->valueEnd - a->valueStart);
  if (!value.isEmpty() && IsQuote(value[0])) {
    value.remove(0, 1);
    if (!value.isEmpty() && value.back() == text[a->valueStart]) value.chop(1);
  }
  return value;
}

bool HasWholeTagAttribute(const QString& text, const QString& name) {
  const TParsedTag tag = ParseFirstTag(text);
  return FindAttribute(text, tag, name) != nullptr;
}

void SetWholeTagAttribute(QString& text, const QString& name, const QString& value) {
  const TParsedTag tag = ParseFirstTag(text);
  if (!tag.span.found()) return;
  const QString quoted = QuotedValue(value);
  if (const TAttribute* a = FindAttribute(text, tag, name)) {
    // The later copies of a repeated name go first (they stand after it):
    // one left behind would still say what the field no longer says.
    const size_t first = static_cast<size_t>(a - tag.attributes.data());
    std::vector<TFate> fates(tag.attributes.size(), TFate::Keep);
    if (a->valueStart >= 0 || !value.isEmpty()) fates[first] = TFate::Value;
    for (size_t i = first + 1; i < tag.attributes.size(); ++i)
      if (HasName(text, tag.attributes[i], name)) fates[i] = TFate::Remove;
    CutRemoved(text, tag, fates);
    if (a->valueStart >= 0) text.replace(a->valueStart, a->valueEnd - a->valueStart, quoted);
    else if (!value.isEmpty()) text.insert(a->nameEnd, QLatin1Char('=') + quoted);
    return;
  }
  qsizetype at = tag.close;
  // Before "/>" the new attribute keeps the blank that stood there.
  while (at > tag.span.start && IsBlank(text[at - 1]) && at != tag.span.end) --at;
  QString added = value.isEmpty() ? QLatin1Char(' ') + name : QLatin1Char(' ') + name + QLatin1Char('=') + quoted;
  // After an open last value it would become that value: it goes before
  // that attribute, which stays as written.
  if (!tag.attributes.empty() && IsOpenValue(text, tag.attributes.back())) at = BeforeAttribute(text, tag.attributes.back(), added);
  text.insert(at, added);
}

void RemoveWholeTagAttribute(QString& text, const QString& name) {
  const TParsedTag tag = ParseFirstTag(text);
  // Every copy goes: one left behind would give its value to the field the
  // user cleared.
  std::vector<TFate> fates(tag.attributes.size(), TFate::Keep);
  for (size_t i = 0; i < tag.attributes.size(); ++i)
    if (HasName(text, tag.attributes[i], name)) fates[i] = TFate::Remove;
  CutRemoved(text, tag, fates);
}

namespace {

// The length of the character reference at text[at] ("&amp;", "&#34;",
// "&#x22;"), 0 when the "&" there begins none.
qsizetype ReferenceLength(const QString& text, qsizetype at) {
  static const QRegularExpression reference(QStringLiteral("&(?:[A-Za-z][A-Za-z0-9]{0,31}|#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6});"));
  const QRegularExpressionMatch m =
      reference.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
  return m.hasMatch() ? m.capturedLength() : 0;
}

QString Escaped(const QString& text, bool attribute) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'&') out += ReferenceLength(text, i) > 0 ? QStringLiteral("&") : QStringLiteral("&amp;");
    else if (attribute && c == u'"') out += QStringLiteral("&quot;");
    else if (!attribute && c == u'<') out += QStringLiteral("&lt;");
    else out += c;
  }
  return out;
}

}  // namespace

QString AttributeValueText(const QString& text) { return Escaped(text, true); }

QString ElementContentText(const QString& text) { return Escaped(text, false); }

QString MarkupValuePlain(const QString& value) {
  if (!value.contains(u'&')) return value;
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const qsizetype length = value[i] == u'&' ? ReferenceLength(value, i) : 0;
    if (length == 0) {
      out += value[i];
      continue;
    }
    const QString name = value.mid(i + 1, length - 2);
    QString plain;
    if (name.compare(QLatin1String("quot"), Qt::CaseInsensitive) == 0) plain = QStringLiteral("\"");
    else if (name.compare(QLatin1String("amp"), Qt::CaseInsensitive) == 0) plain = QStringLiteral("&");
    else if (name.compare(QLatin1String("lt"), Qt::CaseInsensitive) == 0) plain = QStringLiteral("<");
    else if (name.compare(QLatin1String("gt"), Qt::CaseInsensitive) == 0) plain = QStringLiteral(">");
    else if (name.startsWith(u'#')) {
      bool ok = false;
      const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
      const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
      if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
        const char32_t point = code;
        plain = QString::fromUcs4(&point, 1);
      }
    }
    if (plain.isNull()) {
      out += value[i];
      continue;
    }
    out += plain;
    i += length - 1;
  }
  return out;
}

namespace {

struct TReadAttribute {
  QString name;   // as written
  QString value;  // without quotes, references read
  bool hasValue = false;
  TAttribute at;
};

QString AttributeValueAt(const QString& text, const TAttribute& a) {
  if (a.valueStart < 0) return {};
  QString value = text.mid(a.valueStart, a.valueEnd - a.valueStart);
  if (!value.isEmpty() && IsQuote(value[0])) {
    value.remove(0, 1);
    if (!value.isEmpty() && value.back() == text[a.valueStart]) value.chop(1);
  }
  return MarkupValuePlain(value);
}

std::vector<TReadAttribute> ReadAttributes(const QString& text, const TParsedTag& tag) {
  std::vector<TReadAttribute> out;
  for (const TAttribute& a : tag.attributes) {
    TReadAttribute r;
    r.name = text.mid(a.nameStart, a.nameEnd - a.nameStart);
    r.hasValue = a.valueStart >= 0;
    r.value = AttributeValueAt(text, a);
    r.at = a;
    out.push_back(r);
  }
  return out;
}

const TReadAttribute* Named(const std::vector<TReadAttribute>& list, const QString& name) {
  for (const TReadAttribute& r : list)
    if (r.name.compare(name, Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

bool SameAttribute(const TReadAttribute* a, const TReadAttribute* b) {
  if (!a || !b) return a == b;
  return a->value == b->value;
}

QString TagNameOf(const QString& text, const TParsedTag& tag) {
  return text.mid(tag.span.start + 1, NameEnd(text, tag.span.start + 1) - tag.span.start - 1);
}

// Where the end tag of the element name that ends text begins ("</a>",
// "</A >"); -1 when text does not end with one after from.
qsizetype ClosingEndTag(const QString& text, qsizetype from, const QString& name) {
  const qsizetype at = text.lastIndexOf(QLatin1Char('<'));
  if (at < from || !text.endsWith(QLatin1Char('>')) || QStringView(text).mid(at + 1, 1) != u"/") return -1;
  const qsizetype nameEnd = NameEnd(text, at + 2);
  if (QStringView(text).mid(at + 2, nameEnd - at - 2).compare(name, Qt::CaseInsensitive) != 0) return -1;
  for (qsizetype i = nameEnd; i < text.size() - 1; ++i)
    if (!IsBlank(text[i])) return -1;
  return at;
}

// The value of a as text stands in edited, quotes and all, to be written
// into another tag; an open one ("alt=" at the end, a quote never closed)
// is closed, so that it cannot take in what follows it there. Empty for a
// bare name.
QString WrittenValue(const QString& edited, const TAttribute& a) {
  if (a.valueStart < 0) return {};
  if (!IsOpenValue(edited, a)) return edited.mid(a.valueStart, a.valueEnd - a.valueStart);
  return a.valueEnd > a.valueStart ? QuotedValue(edited.mid(a.valueStart + 1, a.valueEnd - a.valueStart - 1)) : QStringLiteral("\"\"");
}

// A value going in before text[at]: an unquoted one is quoted where
// something other than white space or ">" follows, which it would else take
// in (a="x"b=1 given a=y).
QString ApartFrom(const QString& text, qsizetype at, const QString& value) {
  const bool joins = at < text.size() && !IsBlank(text[at]) && text[at] != QLatin1Char('>');
  return joins && !IsQuote(value[0]) ? QuotedValue(value) : value;
}

// The first tag of original with the user's attribute changes: returns the
// new tag text; original's span is tag.span.
QString MergedStartTag(const QString& original, const TParsedTag& o, const QString& untouched, const QString& edited) {
  const TParsedTag b = ParseFirstTag(untouched);
  const TParsedTag e = ParseFirstTag(edited);
  const std::vector<TReadAttribute> oa = ReadAttributes(original, o);
  const std::vector<TReadAttribute> ba = ReadAttributes(untouched, b);
  const std::vector<TReadAttribute> ea = ReadAttributes(edited, e);
  // Work on the tag alone.
  QString tag = original.mid(o.span.start, o.span.length());
  const qsizetype base = o.span.start;
  // Edits are kept in the order their texts stand in the tag, so two at one
  // place (a value given to a bare last attribute, and an attribute added
  // after it) come out in that order.
  std::vector<TTagEdit> edits;
  // Whether the user gave the last attribute a value or took it away.
  bool lastEdited = false;
  // The kind the user chose: the tag's name follows the dialog's.
  const QString untouchedName = TagNameOf(untouched, b), editedName = TagNameOf(edited, e);
  if (b.span.found() && e.span.found() && untouchedName.compare(editedName, Qt::CaseInsensitive) != 0) {
    const qsizetype nameLength = NameEnd(original, o.span.start + 1) - o.span.start - 1;
    edits.push_back({1, 1 + nameLength, editedName});
  }
  // What becomes of each attribute is known first, so that a removal knows
  // what will stand before it.
  std::vector<TFate> fates(oa.size(), TFate::Keep);
  std::vector<QString> written(oa.size());
  for (size_t i = 0; i < oa.size(); ++i) {
    const TReadAttribute& r = oa[i];
    // A stray "=" is no attribute a dialog shows: it stays, or goes with
    // the removal it would else join to a bare name.
    if (IsStrayEquals(original, r.at)) continue;
    const TReadAttribute* before = Named(ba, r.name);
    const TReadAttribute* after = Named(ea, r.name);
    if (SameAttribute(before, after)) continue;
    // Of a repeated name the first copy counts and takes the user's change;
    // the later ones go, whether the field was cleared or written: one left
    // behind would still say what the field no longer says.
    const bool repeated = Named(oa, r.name) != &r;
    if (i + 1 == oa.size()) lastEdited = true;
    if (!after || repeated) {
      fates[i] = TFate::Remove;
      continue;
    }
    written[i] = WrittenValue(edited, after->at);
    if (!written[i].isEmpty()) fates[i] = TFate::Value;
    else if (r.at.valueStart >= 0) fates[i] = TFate::Bare;
  }
  for (size_t i = 0; i < oa.size(); ++i) {
    const TAttribute& a = oa[i].at;
    if (fates[i] == TFate::Remove || fates[i] == TFate::Bare) {
      const TTagEdit cut = CutEdit(original, o, fates, i);
      edits.push_back({cut.start - base, cut.end - base, cut.text});
    } else if (fates[i] == TFate::Value && a.valueStart >= 0) {
      edits.push_back({a.valueStart - base, a.valueEnd - base, ApartFrom(original, a.valueEnd, written[i])});
    } else if (fates[i] == TFate::Value) {
      edits.push_back({a.nameEnd - base, a.nameEnd - base, QLatin1Char('=') + ApartFrom(original, a.nameEnd, written[i])});
    }
  }
  // Attributes the user added, in the order the dialog wrote them.
  QString added;
  for (const TReadAttribute& r : ea) {
    if (Named(ea, r.name) != &r || Named(oa, r.name) || IsStrayEquals(edited, r.at)) continue;
    if (SameAttribute(Named(ba, r.name), &r)) continue;
    const QString value = WrittenValue(edited, r.at);
    added += QLatin1Char(' ') + edited.mid(r.at.nameStart, r.at.nameEnd - r.at.nameStart) +
             (value.isEmpty() ? QString() : QLatin1Char('=') + value);
  }
  if (!added.isEmpty()) {
    // After the blanks before ">", but never back into the last attribute
    // (an empty value: "alt= >").
    qsizetype at = o.close - base;
    while (at > 0 && IsBlank(tag[at - 1])) --at;
    if (!o.attributes.empty()) {
      const TAttribute& last = o.attributes.back();
      at = std::max(at, (last.valueStart >= 0 ? last.valueEnd : last.nameEnd) - base);
      // An open last value left as it is would take in what follows it:
      // what the user added goes before that attribute.
      if (!lastEdited && IsOpenValue(original, last)) at = BeforeAttribute(original, last, added) - base;
    }
    // Never inside what a removal takes out (a stray "=" that went with it).
    for (const TTagEdit& edit : edits)
      if (edit.text.isEmpty() && edit.start < at && at < edit.end) at = edit.end;
    edits.push_back({at, at, added});
  }
  // Applied from the back so the indexes hold; of two at one place the later
  // one first, so the earlier one's text goes in before it.
  std::vector<size_t> order(edits.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    return edits[x].start != edits[y].start ? edits[x].start > edits[y].start : x > y;
  });
  for (const size_t i : order) tag.replace(edits[i].start, edits[i].end - edits[i].start, edits[i].text);
  return tag;
}

}  // namespace

QString MergeStartTagEdit(const QString& original, const QString& untouched, const QString& edited) {
  const TParsedTag o = ParseFirstTag(original);
  if (!o.span.found()) return edited;
  return original.left(o.span.start) + MergedStartTag(original, o, untouched, edited) + original.mid(o.span.end);
}

QString MergeTagEdit(const QString& original, const QString& untouched, const QString& edited) {
  const TParsedTag o = ParseFirstTag(original);
  if (!o.span.found()) return edited;
  const TParsedTag b = ParseFirstTag(untouched);
  const TParsedTag e = ParseFirstTag(edited);
  // The user made something else of it (an image now in a link): that goes
  // in whole.
  if (!e.span.found() || (b.span.found() && TagNameOf(untouched, b).compare(TagNameOf(edited, e), Qt::CaseInsensitive) != 0))
    return edited;
  const QString untouchedRest = b.span.found() ? untouched.mid(b.span.end) : QString();
  const QString editedRest = edited.mid(e.span.end);
  QString rest = original.mid(o.span.end);
  if (untouchedRest != editedRest) {
    // New content; the page's own end tag stays as written.
    const QString name = TagNameOf(original, o);
    const qsizetype ownEnd = ClosingEndTag(original, o.span.end, name);
    const qsizetype editedEnd = ClosingEndTag(edited, e.span.end, name);
    rest = ownEnd >= 0 && editedEnd >= 0 ? edited.mid(e.span.end, editedEnd - e.span.end) + original.mid(ownEnd) : editedRest;
  }
  return original.left(o.span.start) + MergedStartTag(original, o, untouched, edited) + rest;
}

bool IsNonFileLink(const QString& link) {
  const QString l = link.trimmed();
  if (l.isEmpty() || l.startsWith(QLatin1Char('#')) || l.startsWith(QLatin1String("//"))) return true;
  // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":"
  // before any "/", "?" or "#" (a drive letter "C:" counts as no scheme).
  if (!IsAsciiLetter(l[0])) return false;
  for (qsizetype i = 1; i < l.size(); ++i) {
    const QChar c = l[i];
    if (c == QLatin1Char(':')) return i > 1 && !l.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    if (!(IsAsciiLetter(c) || c.isDigit() || c == u'+' || c == u'-' || c == u'.')) return false;
  }
  return false;
}

}  // namespace tabrix
