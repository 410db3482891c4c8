#include "document/uDefList.h"

#include "common/uTagAttributes.h"
#include "document/uListStructure.h"
#include "document/uTagMarkup.h"

#include <algorithm>
#include <initializer_list>

namespace tabrix {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

qsizetype Find(const QString& text, const char* marker, qsizetype from) {
  return text.indexOf(QLatin1String(marker), from, Qt::CaseInsensitive);
}

// The first of the markers found at or after from; -1 when none follows.
qsizetype FirstOf(const QString& text, std::initializer_list<const char*> markers, qsizetype from) {
  qsizetype first = -1;
  for (const char* marker : markers) {
    const qsizetype at = Find(text, marker, from);
    if (at >= 0 && (first < 0 || at < first)) first = at;
  }
  return first;
}

}  // namespace

void TDefListModel::ParseDefinitionList() {
  QString text = TagText;
  text.replace(kCRLF, QStringLiteral(" "));
  text.replace(u'\n', u' ');
  text.replace(u'\r', u' ');
  Rows.clear();
  Heading.clear();
  if (!text.isEmpty()) {
    const qsizetype lh = Find(text, "<lh>", 0);
    const qsizetype lhEnd = lh < 0 ? -1 : Find(text, "</lh>", lh + 4);
    if (lhEnd >= 0) Heading = text.mid(lh + 4, lhEnd - lh - 4).trimmed();
  }
  if (Find(text, "<dl", 0) >= 0) {
    while (!text.isEmpty()) {
      const qsizetype dt = Find(text, "<dt>", 0);
      if (dt < 0) break;
      const qsizetype termEnd = FirstOf(text, {"</dt>", "<dd>", "<dt>", "</dl>"}, dt + 4);
      if (termEnd < 0) break;
      TDT row;
      row.Term = text.mid(dt + 4, termEnd - dt - 4).trimmed();
      text = text.mid(termEnd);
      for (;;) {
        const qsizetype dd = Find(text, "<dd>", 0);
        const qsizetype nextTerm = Find(text, "<dt>", 0);
        if (dd < 0 || (nextTerm >= 0 && nextTerm < dd)) break;
        const qsizetype end = FirstOf(text, {"</dd>", "<dd>", "<dt>", "</dl>"}, dd + 4);
        if (end < 0) {
          text = text.mid(dd + 3);
          break;
        }
        row.Definitions << text.mid(dd + 4, end - dd - 4).trimmed();
        text = text.mid(end);
      }
      Rows << row;
    }
  }
  // A DL element is read as its items, so a term or definition tag with
  // attributes and a definition holding a list are read whole.
  read_.reset();
  const TListStructure list = ReadListStructure(TagText);
  if (list.found() && list.name == QLatin1String("dl")) {
    Rows.clear();
    for (const TListItem& item : list.items) {
      if (item.name == QLatin1String("dt")) Rows << TDT{ListItemLine(TagText, item).trimmed(), {}};
      else if (item.name == QLatin1String("dd") && !Rows.isEmpty()) Rows.last().Definitions << ListItemLine(TagText, item).trimmed();
    }
    read_ = TRead{TagText, Heading, Rows};
  }
  if (Rows.isEmpty()) Rows << TDT{};
}

namespace {

// One row of a read list: its term's item and its definitions' items.
struct TRowItems {
  TListItem term;
  QList<TListItem> definitions;
  qsizetype start() const { return term.start; }
  qsizetype end() const { return definitions.isEmpty() ? term.end : definitions.last().end; }
};

QString RowKey(const TDT& row) { return row.Term + QChar(0x1F) + row.Definitions.join(QChar(0x1E)); }

bool Written(const TDT& row) { return !row.Term.trimmed().isEmpty() || !row.Definitions.isEmpty(); }

QString NewRow(const TDT& row) {
  QString text = QStringLiteral("\t<DT>") + row.Term + QStringLiteral("</DT>") + kCRLF;
  for (const QString& definition : row.Definitions)
    if (!definition.isEmpty()) text += QStringLiteral("\t\t<DD>") + definition + QStringLiteral("</DD>") + kCRLF;
  return text;
}

}  // namespace

QString TDefListModel::EditedList() const {
  const QString& source = read_->Source;
  const TListStructure list = ReadListStructure(source);
  QList<TRowItems> rows;
  for (const TListItem& item : list.items) {
    if (item.name == QLatin1String("dt")) rows << TRowItems{item, {}};
    else if (item.name == QLatin1String("dd") && !rows.isEmpty()) rows.last().definitions << item;
  }
  const qsizetype rowsStart = rows.isEmpty() ? list.closeStart : rows.first().start();
  QString between = source.mid(list.openEnd, rowsStart - list.openEnd);
  if (Heading != read_->Heading)
    between = SetListHeading(between, Heading, kCRLF + QStringLiteral("\t<LH>") + Heading + QStringLiteral("</LH><BR>"));
  QString out = source.left(list.openEnd) + between;
  QList<TDT> kept;
  for (const TDT& row : Rows)
    if (Written(row)) kept << row;
  QStringList before, after;
  for (const TDT& row : read_->Rows) before << RowKey(row);
  for (const TDT& row : kept) after << RowKey(row);
  const QList<int> map = AlignEntries(before, after);
  QList<bool> used(rows.size(), false);
  for (const int i : map)
    if (i >= 0) used[i] = true;
  int next = 0;  // the next read row not yet written or dropped
  const auto dropUpTo = [&](int i) {
    for (; next < i; ++next)
      if (!used[next]) out += RemovedItemRest(source, rows[next].definitions.isEmpty() ? rows[next].term : rows[next].definitions.last());
  };
  for (qsizetype j = 0; j < kept.size(); ++j) {
    const int i = map[j];
    if (i < 0) {
      out += NewRow(kept[j]);
      continue;
    }
    dropUpTo(i);
    next = i + 1;
    const TRowItems& items = rows[i];
    const TDT& was = read_->Rows[i];
    if (kept[j] == was) {
      out += source.mid(items.start(), items.end() - items.start());
      continue;
    }
    out += kept[j].Term == was.Term ? source.mid(items.term.start, items.term.end - items.term.start)
                                    : ReplaceItemText(source, items.term, kept[j].Term);
    QStringList definitions;
    for (const QString& definition : kept[j].Definitions)
      if (!definition.isEmpty()) definitions << definition;
    const QList<int> defMap = AlignEntries(was.Definitions, definitions);
    for (qsizetype d = 0; d < definitions.size(); ++d) {
      const int k = defMap[d];
      if (k < 0) out += QStringLiteral("\t\t<DD>") + definitions[d] + QStringLiteral("</DD>") + kCRLF;
      else if (definitions[d] == was.Definitions[k]) out += source.mid(items.definitions[k].start, items.definitions[k].end - items.definitions[k].start);
      else out += ReplaceItemText(source, items.definitions[k], definitions[d]);
    }
  }
  dropUpTo(static_cast<int>(rows.size()));
  return out + source.mid(list.closeStart);
}

void TDefListModel::BuildDefinitionList() {
  if (read_) {
    TagText = EditedList();
    return;
  }
  TagText = QStringLiteral("<DL>") + kCRLF;
  if (!Heading.isEmpty()) TagText += QStringLiteral("\t<LH>") + Heading + QStringLiteral("</LH><BR>") + kCRLF;
  for (const TDT& row : Rows) {
    if (row.Term.trimmed().isEmpty() && row.Definitions.isEmpty()) continue;
    TagText += QStringLiteral("\t<DT>") + row.Term + QStringLiteral("</DT>") + kCRLF;
    for (const QString& definition : row.Definitions)
      if (!definition.isEmpty()) TagText += QStringLiteral("\t\t<DD>") + definition + QStringLiteral("</DD>") + kCRLF;
  }
  TagText += QStringLiteral("</DL>") + kCRLF;
}

void TDefListModel::AddTerm() { Rows << TDT{}; }

void TDefListModel::RemoveTerm(int row) {
  if (row < 0 || row >= Rows.size()) return;
  if (Rows.size() == 1) Rows[0] = TDT{};
  else Rows.removeAt(row);
}

void TDefListModel::SetDefinitions(int row, const QString& memoText) {
  if (row < 0 || row >= Rows.size()) return;
  Rows[row].Definitions = memoText.isEmpty() ? QStringList() : memoText.split(u'\n');
}

QString TDefListModel::DefinitionsText(int row) const {
  return row < 0 || row >= Rows.size() ? QString() : Rows[row].Definitions.join(u'\n');
}

QString TDefListModel::DefinitionsCaption(const QString& term) {
  return term.isEmpty() ? QStringLiteral("Definitions") : QStringLiteral("Definitions For ") + term;
}

}  // namespace tabrix
