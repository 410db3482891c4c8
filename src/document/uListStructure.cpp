#include "document/uListStructure.h"

#include "common/uTagAttributes.h"
#include "document/uTagMarkup.h"

#include <QHash>

#include <algorithm>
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

namespace {

using TPair = std::pair<qsizetype, qsizetype>;  // a new entry and the old one it is

// The longest chain of pairs, given in the order of their new entries, whose
// old entries rise too.
std::vector<TPair> RisingChain(const std::vector<TPair>& pairs) {
  constexpr size_t none = static_cast<size_t>(-1);
  std::vector<size_t> tails;  // the pair ending the best chain of each length
  std::vector<size_t> before(pairs.size(), none);
  for (size_t k = 0; k < pairs.size(); ++k) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), pairs[k].second,
                                     [&](size_t t, qsizetype old) { return pairs[t].second < old; });
    if (at != tails.begin()) before[k] = *(at - 1);
    if (at == tails.end()) tails.push_back(k);
    else *at = k;
  }
  std::vector<TPair> chain;
  for (size_t k = tails.empty() ? none : tails.back(); k != none; k = before[k]) chain.push_back(pairs[k]);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Aligns two lists of entries, each entry read as a number (equal texts,
// equal numbers). Entries in order: the common start and end, then the
// entries found once in each list as anchors, then each stretch between two
// anchors alone: exactly where it is small, by the next equal entry where
// it is large. Then moved entries, then edits in place.
class TAligner {
 public:
  TAligner(const QStringList& before, const QStringList& after) : a_(before.size()), b_(after.size()) {
    QHash<QString, int> ids;
    const auto id = [&](const QString& text) {
      auto it = ids.constFind(text);
      if (it == ids.cend()) it = ids.insert(text, static_cast<int>(ids.size()));
      return it.value();
    };
    for (qsizetype i = 0; i < before.size(); ++i) a_[i] = id(before[i]);
    for (qsizetype j = 0; j < after.size(); ++j) b_[j] = id(after[j]);
    kinds_ = static_cast<int>(ids.size());
    // The old entries of each kind, in order.
    first_.assign(static_cast<size_t>(kinds_) + 1, 0);
    for (const int k : a_) ++first_[k + 1];
    for (int k = 0; k < kinds_; ++k) first_[k + 1] += first_[k];
    positions_.resize(a_.size());
    std::vector<qsizetype> fill(first_.begin(), first_.end() - 1);
    for (qsizetype i = 0; i < qsizetype(a_.size()); ++i) positions_[fill[a_[i]]++] = i;
    map_ = QList<int>(after.size(), -1);
    oldUsed_.assign(a_.size(), false);
  }

  QList<int> Run() {
    const qsizetype n = a_.size(), m = b_.size();
    qsizetype a0 = 0, b0 = 0, a1 = n, b1 = m;
    TrimEnds(a0, a1, b0, b1);
    Anchored(a0, a1, b0, b1);
    std::sort(inOrder_.begin(), inOrder_.end());
    Moves();
    Edits();
    return map_;
  }

 private:
  std::vector<int> a_, b_;
  int kinds_ = 0;
  std::vector<qsizetype> first_, positions_;
  QList<int> map_;
  std::vector<bool> oldUsed_;
  std::vector<TPair> inOrder_;
  std::vector<qsizetype> next_;  // for each kind, where the look for its next old entry goes on

  void Pair(qsizetype i, qsizetype j, bool ordered) {
    map_[j] = static_cast<int>(i);
    oldUsed_[i] = true;
    if (ordered) inOrder_.push_back({j, i});
  }

  void TrimEnds(qsizetype& a0, qsizetype& a1, qsizetype& b0, qsizetype& b1) {
    for (; a0 < a1 && b0 < b1 && a_[a0] == b_[b0]; ++a0, ++b0) Pair(a0, b0, true);
    for (; a0 < a1 && b0 < b1 && a_[a1 - 1] == b_[b1 - 1]; --a1, --b1) Pair(a1 - 1, b1 - 1, true);
  }

  void Anchored(qsizetype a0, qsizetype a1, qsizetype b0, qsizetype b1) {
    std::vector<int> inA(kinds_, 0), inB(kinds_, 0);
    std::vector<qsizetype> atA(kinds_, -1);
    for (qsizetype i = a0; i < a1; ++i) {
      ++inA[a_[i]];
      atA[a_[i]] = i;
    }
    for (qsizetype j = b0; j < b1; ++j) ++inB[b_[j]];
    std::vector<TPair> once;
    for (qsizetype j = b0; j < b1; ++j)
      if (inA[b_[j]] == 1 && inB[b_[j]] == 1) once.push_back({j, atA[b_[j]]});
    for (const auto& [j, i] : RisingChain(once)) {
      Stretch(a0, i, b0, j);
      Pair(i, j, true);
      a0 = i + 1;
      b0 = j + 1;
    }
    Stretch(a0, a1, b0, b1);
  }

  // A stretch between two anchors. Stretches come in order, so the next
  // equal entry of each kind is looked for from where the last look ended.
  void Stretch(qsizetype a0, qsizetype a1, qsizetype b0, qsizetype b1) {
    TrimEnds(a0, a1, b0, b1);
    if (a0 >= a1 || b0 >= b1) return;
    constexpr qsizetype kExactCells = qsizetype(1) << 20;
    if ((a1 - a0) * (b1 - b0) <= kExactCells) {
      Exact(a0, a1, b0, b1);
      return;
    }
    if (next_.empty()) next_.assign(first_.begin(), first_.end() - 1);
    qsizetype from = a0;
    for (qsizetype j = b0; j < b1; ++j) {
      const int k = b_[j];
      qsizetype& at = next_[k];
      while (at < first_[k + 1] && positions_[at] < from) ++at;
      if (at == first_[k + 1] || positions_[at] >= a1) continue;
      Pair(positions_[at], j, true);
      from = positions_[at] + 1;
      ++at;
    }
  }

  // The longest run of equal entries kept in order, by its table (small by
  // the caller's choice: its longest side times the shortest is bounded).
  void Exact(qsizetype a0, qsizetype a1, qsizetype b0, qsizetype b1) {
    const qsizetype n = a1 - a0, m = b1 - b0, w = m + 1;
    std::vector<quint16> run(static_cast<size_t>((n + 1) * w), 0);
    for (qsizetype i = n - 1; i >= 0; --i)
      for (qsizetype j = m - 1; j >= 0; --j)
        run[i * w + j] = a_[a0 + i] == b_[b0 + j] ? run[(i + 1) * w + j + 1] + 1 : std::max(run[(i + 1) * w + j], run[i * w + j + 1]);
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
      if (a_[a0 + i] == b_[b0 + j]) {
        Pair(a0 + i, b0 + j, true);
        ++i;
        ++j;
      } else if (run[(i + 1) * w + j] >= run[i * w + j + 1]) {
        ++i;
      } else {
        ++j;
      }
    }
  }

  // An entry the user moved: equal to an old one matched to none.
  void Moves() {
    std::vector<qsizetype> next(first_.begin(), first_.end() - 1);
    for (qsizetype j = 0; j < map_.size(); ++j) {
      if (map_[j] >= 0) continue;
      const int k = b_[j];
      qsizetype& at = next[k];
      while (at < first_[k + 1] && oldUsed_[positions_[at]]) ++at;
      if (at < first_[k + 1]) Pair(positions_[at++], j, false);
    }
  }

  // Between two entries matched in order, the entries left on each side
  // pair up in order: entries edited in their place.
  void Edits() {
    qsizetype i = 0, j = 0;
    const auto fill = [&](qsizetype a1, qsizetype b1) {
      for (;;) {
        while (i < a1 && oldUsed_[i]) ++i;
        while (j < b1 && map_[j] >= 0) ++j;
        if (i >= a1 || j >= b1) break;
        Pair(i, j, false);
      }
      i = a1 + 1;
      j = b1 + 1;
    };
    for (const auto& [nj, oi] : inOrder_) fill(oi, nj);
    fill(qsizetype(a_.size()), qsizetype(b_.size()));
  }
};

}  // namespace

QList<int> AlignEntries(const QStringList& before, const QStringList& after) { return TAligner(before, after).Run(); }

void WalkAlignedEntries(const QList<int>& map, qsizetype oldCount, const std::function<void(qsizetype j, int i)>& entry,
                        const std::function<void(int i)>& removed) {
  // Each old entry none of the new ones is goes after the kept one before
  // it (its "after" is that one's index plus one; 0: before all).
  std::vector<bool> kept(static_cast<size_t>(oldCount), false);
  for (const int i : map)
    if (i >= 0) kept[i] = true;
  std::vector<qsizetype> firstRemoved(static_cast<size_t>(oldCount) + 1, -1);  // the first removed one after each
  std::vector<qsizetype> nextRemoved(static_cast<size_t>(oldCount), -1);       // the next removed one after the same
  qsizetype after = 0, last = -1;
  for (qsizetype i = 0; i < oldCount; ++i) {
    if (kept[i]) {
      after = i + 1;
      last = -1;
      continue;
    }
    if (last < 0) firstRemoved[after] = i;
    else nextRemoved[last] = i;
    last = i;
  }
  const auto dropAfter = [&](qsizetype at) {
    for (qsizetype i = firstRemoved[at]; i >= 0; i = nextRemoved[i]) removed(static_cast<int>(i));
  };
  dropAfter(0);
  for (qsizetype j = 0; j < map.size(); ++j) {
    entry(j, map[j]);
    if (map[j] >= 0) dropAfter(map[j] + 1);
  }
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
