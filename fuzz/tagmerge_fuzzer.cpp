// Feeds a random tag and random attribute edits to the merge of a dialog's
// edit into the page's own tag, as the tag dialogs make it. The input is the
// page's text, then the edits, each after a NUL byte: "NAME=VALUE" sets,
// "NAME" sets an empty value, "-NAME" removes. Each input is merged twice:
// with the dialog's untouched text the page's own (edited with the edits in
// place), and with a tag the dialog rebuilt from what it read (its
// attributes once each, in double quotes, then the edits). Nothing may
// crash or hang, and the merged page must hold
//  - the text before and after the tag byte for byte,
//  - the tag's name, its end, every "/" between attributes and every
//    attribute no edit names (but for a stray "=", which belongs to none)
//    byte for byte and in their order, white space between them aside,
//  - every edited attribute as the dialog left it: present or not, and one
//    with a value read back with that value. A name whose last edit removes
//    it is absent, every copy of it, whatever the dialog's text still holds.
// The tags are read here by a reader of this target's own, so that a fault
// of the program's reader cannot hide one of the merge.
#include "common/uTagAttributes.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace tabrix;

namespace {

// Says which check failed, then stops as libFuzzer expects.
[[noreturn]] void Fault(unsigned line = __builtin_LINE()) {
  std::fprintf(stderr, "tagmerge: check at line %u failed\n", line);
  __builtin_trap();
}

// Names a dialog writes: letters, digits and a few marks, never empty.
bool IsAttributeName(const QString& name) {
  if (name.isEmpty() || name.size() > 40) return false;
  for (const QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u':' && c != u'.') return false;
  return true;
}

bool IsBlank(QChar c) { return c.unicode() <= 32; }
bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

struct TEditStep {
  QString name, value;
  bool remove = false;
};

// One attribute as a tag holds it: its name, its text from the name's
// first character through its value's last, and its value without quotes.
struct TToken {
  QString name, raw, value;
  bool hasValue = false;
};

// A tag ("<" through ">", or to its text's end), read as the tag dialogs
// read one: a name runs to white space, "=", "/" or the end; an "=" where a
// name begins is a name of its own; a value follows a name after "=" (white
// space allowed around it) and is quoted where it begins with a quote, else
// runs to white space. A "/" between attributes is read as a token of its
// own, so that it is judged in its place with them.
struct TReadTag {
  QString name;
  std::vector<TToken> tokens;
  bool closed = false;
};

TReadTag ReadTag(const QString& tag) {
  TReadTag out;
  out.closed = tag.endsWith(u'>');
  const qsizetype limit = out.closed ? tag.size() - 1 : tag.size();
  qsizetype i = 1;
  while (i < limit && !IsBlank(tag[i]) && tag[i] != u'/') ++i;
  out.name = tag.mid(1, i - 1);
  while (i < limit) {
    if (tag[i] == u'/') out.tokens.push_back({QStringLiteral("/"), QStringLiteral("/"), QString()});
    if (IsBlank(tag[i]) || tag[i] == u'/') {
      ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < limit && !IsBlank(tag[i]) && tag[i] != u'=' && tag[i] != u'/') ++i;
    if (i == start) ++i;
    TToken token;
    token.name = tag.mid(start, i - start);
    qsizetype j = i;
    while (j < limit && IsBlank(tag[j])) ++j;
    if (j < limit && tag[j] == u'=') {
      ++j;
      while (j < limit && IsBlank(tag[j])) ++j;
      const qsizetype valueStart = j;
      if (j < limit && IsQuote(tag[j])) {
        const qsizetype close = tag.indexOf(tag[j], j + 1);
        j = close < 0 || close >= limit ? limit : close + 1;
        token.value = tag.mid(valueStart + 1, j - valueStart - 1);
        if (token.value.endsWith(tag[valueStart]) && j - valueStart >= 2) token.value.chop(1);
      } else {
        while (j < limit && !IsBlank(tag[j])) ++j;
        token.value = tag.mid(valueStart, j - valueStart);
      }
      token.hasValue = true;
      i = j;
    }
    token.raw = tag.mid(start, i - start);
    out.tokens.push_back(token);
  }
  return out;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

const TToken* First(const TReadTag& tag, const QString& name) {
  for (const TToken& t : tag.tokens)
    if (SameName(t.name, name)) return &t;
  return nullptr;
}

// The attributes no edit names, and no stray "=", as written, with the "/"
// between them.
QStringList Untouched(const TReadTag& tag, const QStringList& names) {
  QStringList out;
  for (const TToken& t : tag.tokens)
    if (t.name != QLatin1String("=") && !names.contains(t.name, Qt::CaseInsensitive)) out << t.raw;
  return out;
}

// A value as a dialog writes it: in double quotes, or in single ones when it
// holds a double quote; empty when it holds both, which no dialog writes.
QString Quoted(const QString& value) {
  if (!value.contains(u'"')) return u'"' + value + u'"';
  if (!value.contains(u'\'')) return u'\'' + value + u'\'';
  return {};
}

struct TDialogAttribute {
  QString name, value;
};

QString WriteTag(const QString& name, const std::vector<TDialogAttribute>& attributes) {
  QString tag = u'<' + name;
  for (const TDialogAttribute& a : attributes) tag += u' ' + a.name + (a.value.isEmpty() ? QString() : u'=' + Quoted(a.value));
  return tag + u'>';
}

// The page's tag as a dialog rebuilds it, untouched and edited: each
// attribute it can write once, then the steps. False when a value cannot be
// written.
bool RebuiltTags(const TReadTag& page, const std::vector<TEditStep>& steps, QString& untouched, QString& edited) {
  std::vector<TDialogAttribute> attributes;
  for (const TToken& t : page.tokens) {
    if (!IsAttributeName(t.name)) continue;
    bool seen = false;
    for (const TDialogAttribute& a : attributes) seen = seen || SameName(a.name, t.name);
    if (seen) continue;
    if (!t.value.isEmpty() && Quoted(t.value).isEmpty()) return false;
    attributes.push_back({t.name.toUpper(), t.value});
  }
  untouched = WriteTag(page.name.toUpper(), attributes);
  for (const TEditStep& step : steps) {
    auto at = attributes.begin();
    while (at != attributes.end() && !SameName(at->name, step.name)) ++at;
    if (step.remove) {
      if (at != attributes.end()) attributes.erase(at);
      continue;
    }
    if (!step.value.isEmpty() && Quoted(step.value).isEmpty()) return false;
    if (at == attributes.end()) attributes.push_back({step.name, step.value});
    else at->value = step.value;
  }
  edited = WriteTag(page.name.toUpper(), attributes);
  return true;
}

// The page after the merge of untouched and edited, judged as above; the
// edited attributes as dialog, a tag as the dialog wrote it, holds them.
void Judge(const QString& page, const TTagSpan& span, const QString& untouched, const QString& edited, const QString& dialog,
           const QStringList& names, const QStringList& removed) {
  const QString merged = MergeTagEdit(page, untouched, edited);
  // Outside the tag, byte for byte.
  const TTagSpan out = FindFirstTag(merged);
  if (out.start != span.start) Fault();
  if (merged.left(span.start) != page.left(span.start)) Fault();
  if (merged.mid(out.end) != page.mid(span.end)) Fault();

  const TReadTag before = ReadTag(page.mid(span.start, span.length()));
  const TReadTag after = ReadTag(merged.mid(out.start, out.length()));
  const TReadTag wanted = ReadTag(dialog);
  if (after.name != before.name || after.closed != before.closed) Fault();
  if (Untouched(after, names) != Untouched(before, names)) Fault();
  for (const QString& name : names) {
    const TToken* got = First(after, name);
    const TToken* want = removed.contains(name, Qt::CaseInsensitive) ? nullptr : First(wanted, name);
    if (!got != !want) Fault();
    if (got && want->hasValue && MarkupValuePlain(got->value) != MarkupValuePlain(want->value)) Fault();
    if (got && !want->hasValue && !got->value.isEmpty()) Fault();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<QByteArray> parts = bytes.split('\0');
  const QString page = QString::fromUtf8(parts.first());
  std::vector<TEditStep> steps;
  for (qsizetype i = 1; i < parts.size() && steps.size() < 16; ++i) {
    const QString text = QString::fromUtf8(parts[i]);
    TEditStep step;
    if (text.startsWith(u'-')) {
      step.remove = true;
      step.name = text.mid(1);
    } else {
      const qsizetype eq = text.indexOf(u'=');
      step.name = eq < 0 ? text : text.left(eq);
      step.value = eq < 0 ? QString() : text.mid(eq + 1);
    }
    if (IsAttributeName(step.name)) steps.push_back(step);
  }
  QStringList names;
  for (const TEditStep& step : steps)
    if (!names.contains(step.name, Qt::CaseInsensitive)) names << step.name;
  // The names the last edit of which takes them out.
  QStringList removed;
  for (const TEditStep& step : steps) {
    removed.removeAll(step.name.toLower());
    if (step.remove) removed << step.name.toLower();
  }

  // The page's own text as the dialog's, edited in place.
  QString edited = page;
  for (const TEditStep& step : steps) {
    if (step.remove) RemoveWholeTagAttribute(edited, step.name);
    else SetWholeTagAttribute(edited, step.name, step.value);
  }
  const TTagSpan span = FindFirstTag(page);
  if (!span.found()) {
    if (MergeTagEdit(page, page, edited) != edited) Fault();
    return 0;
  }
  const TTagSpan editedSpan = FindFirstTag(edited);
  Judge(page, span, page, edited, edited.mid(editedSpan.start, editedSpan.length()), names, removed);

  // A tag the dialog rebuilt.
  QString untouched, rebuilt;
  if (RebuiltTags(ReadTag(page.mid(span.start, span.length())), steps, untouched, rebuilt))
    Judge(page, span, untouched, rebuilt, rebuilt, names, removed);
  return 0;
}
