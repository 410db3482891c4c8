/*
 * Rewrites text for publishing. Both editing routines build their result in a second string,
 * replace the caller's text only when something changed, and return the count. RemoveLineEnds asks
 * KeptElementAt at each "<" whether a kept element opens or closes. RuleReplacement supplies a
 * rule's replacement, typed or read from a file.
 */
#include "common/uPublishText.h"

#include "common/WebSiteQuery.h"
#include "common/uPathUtils.h"

#include <QFileInfo>

#include <QStringView>
#include <array>

namespace tabrix {

namespace {

// CR and LF count as blank too, which RemoveLineEnds relies on for runs of line ends.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

bool IsNameChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u':';
}

// The elements whose line ends belong to their content.
constexpr std::array<QStringView, 4> kKeptElements = {u"pre", u"script", u"style", u"textarea"};

// The element name written at position (just after "<" or "</"), when it is
// one of the kept elements; empty otherwise.
QStringView KeptElementAt(QStringView text, qsizetype position) {
  for (const QStringView name : kKeptElements) {
    const QStringView here = text.mid(position, name.size());
    if (here.size() != name.size() || here.compare(name, Qt::CaseInsensitive) != 0) continue;
    const qsizetype after = position + name.size();
    // The name must end here: "<pre>" matches, "<preview>" does not.
    if (after < text.size() && IsNameChar(text[after])) continue;
    return name;
  }
  return {};
}

}  // namespace

int ReplaceAllCounting(QString& text, const QString& find, const QString& replacement) {
  if (find.isEmpty() || text.isEmpty()) return 0;
  qsizetype hit = text.indexOf(find, 0, Qt::CaseSensitive);
  if (hit < 0) return 0;
  QString out;
  out.reserve(text.size());
  qsizetype from = 0;
  int count = 0;
  while (hit >= 0) {
    out.append(QStringView(text).mid(from, hit - from));
    out.append(replacement);
    from = hit + find.size();
    ++count;
    // Searches the untouched input behind the match, so matches never overlap: "aa" by "b" turns
    // "aaa" into "ba", count 1.
    hit = text.indexOf(find, from, Qt::CaseSensitive);
  }
  out.append(QStringView(text).mid(from));
  text = std::move(out);
  return count;
}

int RemoveLineEnds(QString& text) {
  const QStringView in(text);
  QString out;
  out.reserve(text.size());
  QStringView keptElement;  // the element whose end tag is awaited
  int count = 0;
  for (qsizetype i = 0; i < in.size();) {
    const QChar c = in[i];
    if (c == u'<') {
      if (keptElement.isEmpty()) {
        keptElement = KeptElementAt(in, i + 1);
      } else if (i + 1 < in.size() && in[i + 1] == u'/' && KeptElementAt(in, i + 2) == keptElement) {
        keptElement = {};
      }
      out += c;
      ++i;
      continue;
    }
    if (c != u'\r' && c != u'\n') {
      out += c;
      ++i;
      continue;
    }
    const qsizetype length = (c == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') ? 2 : 1;
    if (!keptElement.isEmpty()) {
      out.append(in.mid(i, length));
    } else {
      ++count;
      // Tests the output, not the input: in "a", CR LF, CR LF, "b" only the second line end sees
      // "a" before and "b" after, giving "a b" with count 2.
      const bool before = !out.isEmpty() && !IsBlank(out.back());
      const bool after = i + length < in.size() && !IsBlank(in[i + length]);
      if (before && after) out += u' ';
    }
    i += length;
  }
  if (count > 0) text = std::move(out);
  return count;
}

// An unreadable file gives nullopt, distinct from an empty replacement, which is a valid value.
std::optional<QString> RuleReplacement(const TReplaceDetails& rule) {
  if (!rule.UseFile) return rule.ReplaceText;
  QString text;
  if (QFileInfo(rule.FileName).isFile() && LoadTextFile(rule.FileName, text)) return text;
  return std::nullopt;
}

}  // namespace tabrix
