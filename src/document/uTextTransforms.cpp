#include "document/uTextTransforms.h"

#include "common/uEntityTable.h"
#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"
#include "common/uTagUtils.h"
#include "components/uHTMLElements.h"
#include "components/uHTMLTextDocument.h"

#include <QRegularExpression>
#include <QStringView>
#include <QUrl>
#include <algorithm>

namespace tabrix {

namespace {

const QString kFileUrl = QStringLiteral("file:///");

// Calls visit(type, start, length) for every element of the text in order.
template <typename Visit>
void ForEachElement(QStringView text, Visit visit) {
  const int n = static_cast<int>(text.size());
  for (int pos = 0; pos < n;) {
    THTMLElement element;
    if (!ScanHTMLElement(text, pos, true, element) || element.Length < 1) element = {etText, 1};
    const int length = std::min(element.Length, n - pos);
    visit(element.Type, pos, length);
    pos += length;
  }
}

// The characters from position up to and including the first ";" or blank,
// not past end: what might be a character reference written there. The next
// "&" ends it too (no reference holds one), so a run of stray "&" is read
// once, not once for each of them.
QStringView ReferenceCandidate(QStringView text, qsizetype position, qsizetype end) {
  qsizetype stop = position;
  while (stop < end && text[stop] != u';' && text[stop] != u' ' && (stop == position || text[stop] != u'&')) ++stop;
  return text.mid(position, std::min(stop + 1, end) - position);
}

// Appends the run text[from, to) with each character that needs it written
// through the table; references already written are copied whole.
int AppendConverted(QStringView text, qsizetype from, qsizetype to, QString& out) {
  int count = 0;
  qsizetype copied = from;
  for (qsizetype i = from; i < to; ++i) {
    const QChar c = text[i];
    if (!NeedsEntity(c)) continue;
    if (c == u'&') {
      const QStringView candidate = ReferenceCandidate(text, i, to);
      if (IsEntityText(candidate.toString())) {
        i += candidate.size() - 1;
        continue;
      }
    }
    out.append(text.mid(copied, i - copied));
    out.append(EntityForChar(c));
    copied = i + 1;
    ++count;
  }
  out.append(text.mid(copied, to - copied));
  return count;
}

// Appends the tag, an IMG tag with its ALT value converted. Only a tag that
// mentions "alt" is looked at closely: on a large page most tags do not.
void AppendAltConverted(QStringView tagView, QString& out, int& count) {
  if (!tagView.contains(QLatin1String("alt"), Qt::CaseInsensitive)) {
    out.append(tagView);
    return;
  }
  const QString tag = tagView.toString();
  const QString alt = ElementKindOfTag(tag) == QLatin1String("Image") ? GetTagAttribute(tag, QStringLiteral("alt"))
                                                                       : QString();
  QString converted;
  const int changed = alt.isEmpty() ? 0 : AppendConverted(alt, 0, alt.size(), converted);
  if (changed == 0) {
    out.append(tagView);
    return;
  }
  count += changed;
  QString result = tag;
  SetTagAttribute(result, QStringLiteral("alt"), converted);
  out.append(result);
}

// Where the address starting at position ends (exclusive), or -1 when it
// runs into markup before its closing quote.
qsizetype FileUrlEnd(QStringView text, qsizetype position) {
  const QChar before = position > 0 ? text[position - 1] : QChar();
  const bool quoted = before == u'"' || before == u'\'';
  for (qsizetype i = position; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted && c == before) return i;
    if (c == u'\r' || c == u'\n' || c == u'<' || c == u'>') return quoted ? -1 : i;
    if (!quoted && (c == u' ' || c == u'\t')) return i;
  }
  return quoted ? -1 : text.size();
}

}  // namespace

int StripTagsFromText(QString& text) {
  QString out;
  out.reserve(text.size());
  int count = 0;
  ForEachElement(text, [&](int type, int start, int length) {
    if (type == etTag) ++count;
    else out.append(QStringView(text).mid(start, length));
  });
  if (count > 0) text = std::move(out);
  return count;
}

int ConvertExtendedCharsInText(QString& text, bool altValues) {
  QString out;
  out.reserve(text.size() + text.size() / 32);
  int count = 0;
  const QStringView view(text);
  ForEachElement(view, [&](int type, int start, int length) {
    if (type == etText) {
      count += AppendConverted(view, start, start + length, out);
    } else if (type == etTag && altValues) {
      AppendAltConverted(view.mid(start, length), out, count);
    } else {
      out.append(view.mid(start, length));
    }
  });
  if (count > 0) text = std::move(out);
  return count;
}

QString ChangeAsciiCase(const QString& text, bool upper) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (upper && u >= u'a' && u <= u'z') c = QChar(u - 32);
    else if (!upper && u >= u'A' && u <= u'Z') c = QChar(u + 32);
  }
  return out;
}

int MakeFileUrlsRelative(QString& text, int from, int to, const QString& documentFile) {
  int count = 0;
  qsizetype at = text.indexOf(kFileUrl, std::max(from, 0), Qt::CaseInsensitive);
  while (at >= 0 && at < to) {
    const qsizetype end = FileUrlEnd(text, at);
    if (end < 0 || end > to) {
      at = text.indexOf(kFileUrl, at + kFileUrl.size(), Qt::CaseInsensitive);
      continue;
    }
    const QString url = text.mid(at, end - at);
    // The address as a path: its "file://" taken off whatever its letter case.
    const QString path = FileUrlToPath(QStringLiteral("file://") + url.mid(7));
    const QString relative = MakeRelativePath(documentFile, path);
    text.replace(at, end - at, relative);
    to += static_cast<int>(relative.size() - url.size());
    ++count;
    at = text.indexOf(kFileUrl, at + relative.size(), Qt::CaseInsensitive);
  }
  return count;
}

TAbsoluteLink AbsoluteLinkFor(const QString& reference, const QString& documentFile, const QString& siteFolder) {
  TAbsoluteLink link;
  const QString bare = StripQuotes(reference);
  if (bare.startsWith(kFileUrl, Qt::CaseInsensitive) || bare.contains(u':') || bare.contains(u'|')) {
    link.Error = QStringLiteral("This does not appear to be a relative reference.");
    return link;
  }
  // The address's own "#" and "?" parts are no part of the file's name.
  const qsizetype cut = bare.indexOf(QRegularExpression(QStringLiteral("[#?]")));
  // Escapes are read only where every "%" begins one: "100%.htm" names
  // its file as written.
  static const QRegularExpression strayPercent(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
  const QString written = cut < 0 ? bare : bare.left(cut);
  const QString path = written.contains(strayPercent) ? written : QUrl::fromPercentEncoding(written.toUtf8());
  const QString tail = cut < 0 ? QString() : bare.mid(cut);
  const QString resolved = path.isEmpty() ? QString() : ResolveLinkPath(documentFile, path, siteFolder);
  if (resolved.isEmpty() || !resolved.startsWith(u'/')) {
    link.Error = QStringLiteral("Tabrix couldn't convert this reference.");
    return link;
  }
  link.Url = PathToFileUrl(resolved, false) + tail;
  if (reference.startsWith(u'"')) link.Url = u'"' + link.Url + u'"';
  return link;
}

bool IsLinkValueAt(const QString& page, qsizetype from, qsizetype to) {
  static const QStringList kLinkAttributes = {
      QStringLiteral("href"),     QStringLiteral("src"),      QStringLiteral("background"), QStringLiteral("action"),
      QStringLiteral("lowsrc"),   QStringLiteral("usemap"),   QStringLiteral("longdesc"),   QStringLiteral("cite"),
      QStringLiteral("codebase"), QStringLiteral("data"),     QStringLiteral("dynsrc"),     QStringLiteral("poster")};
  // The tag around the selection: the last "<" before it, not closed before it.
  const qsizetype open = page.lastIndexOf(u'<', from);
  if (open < 0) return false;
  const TTagSpan tag = FindFirstTag(page, open);
  if (!tag.found() || tag.start != open || tag.end < to) return false;
  static const QRegularExpression attribute(
      QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+)"));
  for (auto it = attribute.globalMatch(QStringView(page).mid(tag.start, tag.length())); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const qsizetype valueStart = tag.start + m.capturedStart(2), valueEnd = tag.start + m.capturedEnd(2);
    if (from < valueStart || to > valueEnd) continue;
    return kLinkAttributes.contains(m.captured(1).toLower());
  }
  return false;
}

void ReplaceChangedSpan(HTMLTextDocument& server, const QString& oldText, QString newText,
                        const QString& description) {
  const qsizetype common = std::min(oldText.size(), newText.size());
  qsizetype head = 0;
  while (head < common && oldText[head] == newText[head]) ++head;
  if (head == oldText.size() && head == newText.size()) return;
  qsizetype tail = 0;
  while (tail < common - head && oldText[oldText.size() - 1 - tail] == newText[newText.size() - 1 - tail]) ++tail;
  const int removed = static_cast<int>(oldText.size() - head - tail);
  newText.chop(tail);
  newText.remove(0, head);
  server.ReplaceText(static_cast<int>(head), removed, newText, description);
}

}  // namespace tabrix
