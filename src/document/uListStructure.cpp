#include "document/uListStructure.h"

#include "common/uTagAttributes.h"
#include "document/uTagMarkup.h"

#include <vector>

namespace tabrix {

namespace {

bool IsListName(const QString& name) {
  return name == QLatin1String("ul") || name == QLatin1String("ol") || name == QLatin1String("dl");
}
bool IsItemName(const QString& name) {
  return name == QLatin1String("li") || name == QLatin1String("dt") || name == QLatin1String("dd");
}

// The lower-case name of the tag at at ("li" of "<LI class=x>", "ul" of
// "</ul>"), and whether it is an end tag.
QString TagNameAt(const QString& text, qsizetype at, bool& closing) {
  qsizetype i = at + 1;
  closing = i < text.size() && text[i] == u'/';
  if (closing) ++i;
  const qsizetype from = i;
  while (i < text.size() && (text[i].isLetterOrNumber())) ++i;
  return text.mid(from, i - from).toLower();
}

bool IsBlankChar(QChar c) { return c.unicode() <= 32; }

}  // namespace

TListStructure ReadListStructure(const QString& text) {
  TListStructure list;
  // The first list's start tag.
  for (TTagSpan tag = FindFirstTag(text); tag.found(); tag = FindFirstTag(text, tag.end)) {
    bool closing = false;
    const QString name = TagNameAt(text, tag.start, closing);
    if (!IsListName(name)) continue;
    list.name = name;
    list.openStart = tag.start;
    list.openEnd = tag.end;
    break;
  }
  if (!list.found()) return list;
  const qsizetype end = MatchingEndTagEnd(text, list.openStart, list.name);
  list.closeEnd = end < 0 ? text.size() : end;
  list.closeStart = end < 0 ? text.size() : text.lastIndexOf(u'<', end - 1);
  int depth = 0;
  TListItem* open = nullptr;
  qsizetype openClose = -1;  // where the open item's own end tag begins
  const auto finish = [&](qsizetype at) {
    if (!open) return;
    open->end = at;
    qsizetype textEnd = openClose >= 0 ? openClose : at;
    qsizetype textStart = open->textStart;
    while (textStart < textEnd && IsBlankChar(text[textStart])) ++textStart;
    while (textEnd > textStart && IsBlankChar(text[textEnd - 1])) --textEnd;
    open->textStart = textStart;
    open->textEnd = textEnd;
    open->ownEnd = textEnd;
    if (openClose >= 0) {
      const qsizetype close = text.indexOf(u'>', openClose);
      open->ownEnd = close < 0 || close >= at ? at : close + 1;
    }
    open = nullptr;
    openClose = -1;
  };
  for (qsizetype at = text.indexOf(u'<', list.openEnd); at >= 0 && at < list.closeStart;) {
    if (QStringView(text).mid(at, 4) == u"<!--") {
      const qsizetype close = text.indexOf(QStringLiteral("-->"), at + 4);
      at = close < 0 ? -1 : text.indexOf(u'<', close + 3);
      continue;
    }
    bool closing = false;
    const QString name = TagNameAt(text, at, closing);
    const TTagSpan tag = closing ? TTagSpan{at, text.indexOf(u'>', at) < 0 ? text.size() : text.indexOf(u'>', at) + 1}
                                 : FindFirstTag(text, at);
    const qsizetype next = !tag.found() || tag.start != at ? at + 1 : tag.end;
    if (IsListName(name)) {
      depth += closing ? -1 : 1;
    } else if (depth == 0 && IsItemName(name)) {
      if (closing) {
        if (open && open->name == name && openClose < 0) openClose = at;
      } else {
        finish(at);
        list.items.append(TListItem{name, at, next, next, next});
        open = &list.items.last();
      }
    }
    at = text.indexOf(u'<', next);
  }
  finish(list.closeStart);
  return list;
}

QString ListItemLine(const QString& text, const TListItem& item) {
  QString line = text.mid(item.textStart, item.textEnd - item.textStart);
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  line.replace(u'\n', u' ');
  line.replace(u'\r', u' ');
  return line;
}

QList<int> AlignEntries(const QStringList& before, const QStringList& after) {
  QList<int> map(after.size(), -1);
  if (before.size() == after.size()) {
    for (qsizetype i = 0; i < after.size(); ++i) map[i] = static_cast<int>(i);
    return map;
  }
  // The longest run of equal entries kept in order.
  const qsizetype n = before.size(), m = after.size();
  std::vector<std::vector<int>> lcs(static_cast<size_t>(n + 1), std::vector<int>(static_cast<size_t>(m + 1), 0));
  for (qsizetype i = n - 1; i >= 0; --i)
    for (qsizetype j = m - 1; j >= 0; --j)
      lcs[i][j] = before[i] == after[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  for (qsizetype i = 0, j = 0; i < n && j < m;) {
    if (before[i] == after[j]) {
      map[j] = static_cast<int>(i);
      ++i;
      ++j;
    } else if (lcs[i + 1][j] >= lcs[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  return map;
}

QString SetListHeading(const QString& between, const QString& heading, const QString& inserted) {
  QString out = between;
  const TTagSpan lh = FindTagNamed(out, QStringLiteral("lh"));
  const qsizetype lhEnd = lh.found() ? MatchingEndTagEnd(out, lh.start, QStringLiteral("lh")) : -1;
  if (lhEnd > 0) {
    if (heading.isEmpty()) out.remove(lh.start, lhEnd - lh.start);
    else out.replace(lh.end, out.lastIndexOf(u'<', lhEnd - 1) - lh.end, heading);
  } else if (!heading.isEmpty()) {
    out.prepend(inserted);
  }
  return out;
}

QString RemovedItemRest(const QString& source, const TListItem& item) {
  const QString rest = source.mid(item.ownEnd, item.end - item.ownEnd);
  return rest.trimmed().isEmpty() ? QString() : rest;
}

QString ReplaceItemText(const QString& source, const TListItem& item, const QString& text) {
  return source.mid(item.start, item.textStart - item.start) + text + source.mid(item.textEnd, item.end - item.textEnd);
}

}  // namespace tabrix
