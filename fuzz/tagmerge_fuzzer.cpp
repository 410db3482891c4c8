// Feeds a random tag and random attribute edits to the merge of a dialog's
// edit into the page's own tag, as the tag dialogs make it: the dialog's
// untouched text is the page's, its edited text that with the attributes
// set or removed. The input is the page's text, then the edits, each after
// a NUL byte: "NAME=VALUE" sets, "NAME" sets an empty value, "-NAME"
// removes. Nothing may crash or hang, and the merged page must hold
//  - the text before and after the tag byte for byte,
//  - every attribute no edit names byte for byte, in its place (white space
//    between attributes aside),
//  - every edited attribute as the dialog left it: present or not, and a
//    set one read back with its value.
#include "common/uTagAttributes.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace tabrix;

namespace {

[[noreturn]] void Fault() { __builtin_trap(); }

// Names a dialog writes: letters, digits and a few marks, never empty.
bool IsAttributeName(const QString& name) {
  if (name.isEmpty() || name.size() > 40) return false;
  for (const QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u':' && c != u'.') return false;
  return true;
}

struct TEditStep {
  QString name, value;
  bool remove = false;
};

// The tag with every attribute of these names taken out, and without its
// white space: what is left (its name, the other attributes' names and
// values, its ends) must match byte for byte. White space may differ: an
// attribute added before one written without a blank brings its own.
// They go in the order they stand, so that taking one out never leaves an
// "=" of the page's own to be read as the value of one still to go.
QString WithoutNames(QString tag, const QStringList& names) {
  for (;;) {
    QString first;
    qsizetype firstAt = -1;
    for (const QString& name : names) {
      if (!HasWholeTagAttribute(tag, name)) continue;
      QString without = tag;
      RemoveWholeTagAttribute(without, name);
      if (without == tag) Fault();  // a removal that removes nothing would loop
      qsizetype at = 0;
      while (at < without.size() && without[at] == tag[at]) ++at;
      if (firstAt < 0 || at < firstAt) {
        firstAt = at;
        first = without;
      }
    }
    if (firstAt < 0) break;
    tag = first;
  }
  tag.removeIf([](QChar c) { return c.unicode() <= 32; });
  return tag;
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

  const TTagSpan span = FindFirstTag(page);
  QString edited = page;
  for (const TEditStep& step : steps) {
    if (step.remove) RemoveWholeTagAttribute(edited, step.name);
    else SetWholeTagAttribute(edited, step.name, step.value);
  }
  const QString merged = MergeTagEdit(page, page, edited);
  if (!span.found()) {
    if (merged != edited) Fault();
    return 0;
  }

  // Outside the tag, byte for byte.
  const TTagSpan out = FindFirstTag(merged);
  if (out.start != span.start) Fault();
  if (merged.left(span.start) != page.left(span.start)) Fault();
  if (merged.mid(out.end) != page.mid(span.end)) Fault();

  const QString before = page.mid(span.start, span.length());
  const QString after = merged.mid(out.start, out.length());
  const QString dialog = edited.mid(FindFirstTag(edited).start, FindFirstTag(edited).length());
  QStringList names;
  for (const TEditStep& step : steps)
    if (!names.contains(step.name, Qt::CaseInsensitive)) names << step.name;

  // Each edited attribute as the dialog left it.
  for (const QString& name : names) {
    if (HasWholeTagAttribute(after, name) != HasWholeTagAttribute(dialog, name)) Fault();
    if (MarkupValuePlain(GetWholeTagAttribute(after, name)) != MarkupValuePlain(GetWholeTagAttribute(dialog, name))) Fault();
  }
  // The last edit of a name decides it: a set one reads back with its value.
  for (qsizetype i = qsizetype(steps.size()) - 1; i >= 0; --i) {
    const TEditStep& step = steps[size_t(i)];
    bool later = false;
    for (size_t j = size_t(i) + 1; j < steps.size(); ++j) later = later || steps[j].name.compare(step.name, Qt::CaseInsensitive) == 0;
    if (later || step.remove) continue;
    if (!HasWholeTagAttribute(after, step.name)) Fault();
    if (MarkupValuePlain(GetWholeTagAttribute(after, step.name)) != MarkupValuePlain(step.value)) Fault();
  }
  // Every other attribute and the tag's own name and ends. Where the tag
  // writes an "=" after white space ("a = b", or an "=" on its own), taking
  // attributes out can join what stood around them: this needs another
  // reading of such tags than taking out, so it is left to the others.
  static const QRegularExpression spacedEquals(QStringLiteral("[\\x00-\\x20]="));
  if (!before.contains(spacedEquals) && WithoutNames(after, names) != WithoutNames(before, names)) Fault();
  return 0;
}
