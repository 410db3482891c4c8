#include "document/uDefList.h"

#include "common/uTagAttributes.h"
#include "document/uListStructure.h"
#include "document/uTagMarkup.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>

namespace tabrix {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

qsizetype Find(const QString& text, const char* marker, qsizetype from) {
  return text.indexOf(QLatin1String(marker), from, Qt::CaseInsensitive);
}

// The markers of a list read in one pass: each remembers where it was found
// last, so looking again from further on searches no text twice.
class TMarkers {
 public:
  explicit TMarkers(const QString& text) : text_(text) {}
  /// The first of the markers found at or after from; -1 when none follows.
  qsizetype FirstOf(std::initializer_list<const char*> markers, qsizetype from) {
    qsizetype first = -1;
    for (const char* marker : markers) {
      const qsizetype at = Next(marker, from);
      if (at >= 0 && (first < 0 || at < first)) first = at;
    }
    return first;
  }

 private:
  // A marker's look from from: the last one stands while it began at or
  // before from and found nothing before from.
  qsizetype Next(const char* marker, qsizetype from) {
    TLook& look = looks_[marker];
    if (look.from < 0 || look.from > from || (look.at >= 0 && look.at < from)) look = {from, Find(text_, marker, from)};
    return look.at;
  }
  struct TLook {
    qsizetype from = -1, at = -1;
  };
  const QString& text_;
  std::map<std::string, TLook> looks_;
};

// Rows read from markers alone ("<dt>", "<dd>" and their ends, in any
// case), for a selection that is not one DL element: a term or definition
// ends at the first marker of the list that follows it.
QList<TDT> RowsFromMarkers(const QString& text) {
  QList<TDT> rows;
  TMarkers markers(text);
  for (qsizetype at = 0;;) {
    const qsizetype dt = markers.FirstOf({"<dt>"}, at);
    if (dt < 0) break;
    const qsizetype termEnd = markers.FirstOf({"</dt>", "<dd>", "<dt>", "</dl>"}, dt + 4);
    if (termEnd < 0) break;
    TDT row;
    row.Term = text.mid(dt + 4, termEnd - dt - 4).trimmed();
    at = termEnd;
    for (;;) {
      const qsizetype dd = markers.FirstOf({"<dd>"}, at);
      const qsizetype nextTerm = markers.FirstOf({"<dt>"}, at);
      if (dd < 0 || (nextTerm >= 0 && nextTerm < dd)) break;
      const qsizetype end = markers.FirstOf({"</dd>", "<dd>", "<dt>", "</dl>"}, dd + 4);
      if (end < 0) {
        at = dd + 3;
        break;
      }
      row.Definitions << text.mid(dd + 4, end - dd - 4).trimmed();
      at = end;
    }
    rows << row;
  }
  return rows;
}

}  // namespace

void TDefListModel::ParseDefinitionList() {
  QString text = TagText;
  text.replace(kCRLF, QStringLiteral(" "));
  text.replace(u'\n', u' ');
  text.replace(u'\r', u' ');
  Rows.clear();
  Heading.clear();
  read_.reset();
  if (!text.isEmpty()) {
    const qsizetype lh = Find(text, "<lh>", 0);
    const qsizetype lhEnd = lh < 0 ? -1 : Find(text, "</lh>", lh + 4);
    if (lhEnd >= 0) Heading = text.mid(lh + 4, lhEnd - lh - 4).trimmed();
  }
  // A DL element is read as its items, so a term or definition tag with
  // attributes and a definition holding a list are read whole, each as the
  // page has it (a no-break space at an end included).
  const TListStructure list = ReadListStructure(TagText);
  if (list.found() && list.name == QLatin1String("dl")) {
    for (const TListItem& item : list.items) {
      if (item.name == QLatin1String("dt")) Rows << TDT{ListItemLine(TagText, item), {}};
      else if (item.name == QLatin1String("dd") && !Rows.isEmpty()) Rows.last().Definitions << ListItemLine(TagText, item);
    }
    read_ = TRead{TagText, Heading, Rows};
  } else if (Find(text, "<dl", 0) >= 0) {
    Rows = RowsFromMarkers(text);
  }
  if (Rows.isEmpty()) Rows << TDT{};
}

namespace {

// One row of a read list: its term's item and its definitions' items.
struct TRowItems {
  TListItem term;
  QList<TListItem> definitions;
  qsizetype start() const { return term.start; }
  /// The row's last item: its term's, or its last definition's.
  const TListItem& last() const { return definitions.isEmpty() ? term : definitions.last(); }
  qsizetype end() const { return last().end; }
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
  // Every row is aligned, blank ones too: the page's own empty term stays
  // where the user left it alone, and only a row that is blank after the
  // user's hand (a new one, or one emptied) is left out.
  QStringList before, after;
  for (const TDT& row : read_->Rows) before << RowKey(row);
  for (const TDT& row : Rows) after << RowKey(row);
  const auto removed = [&](const TListItem& last) { out += RemovedItemRest(source, last); };
  WalkAlignedEntries(
      AlignEntries(before, after), rows.size(),
      [&](qsizetype j, int i) {
        const TDT& row = Rows[j];
        if (i < 0) {
          if (Written(row)) out += NewRow(row);
          return;
        }
        const TRowItems& items = rows[i];
        const TDT& was = read_->Rows[i];
        if (row == was) {
          out += source.mid(items.start(), items.end() - items.start());
          return;
        }
        if (!Written(row)) {
          removed(items.last());
          return;
        }
        out += row.Term == was.Term ? source.mid(items.term.start, items.term.end - items.term.start)
                                    : ReplaceItemText(source, items.term, row.Term);
        // Definitions likewise: an empty one stays only as the page had it.
        WalkAlignedEntries(
            AlignEntries(was.Definitions, row.Definitions), items.definitions.size(),
            [&](qsizetype d, int k) {
              const QString& definition = row.Definitions[d];
              if (k >= 0 && definition == was.Definitions[k])
                out += source.mid(items.definitions[k].start, items.definitions[k].end - items.definitions[k].start);
              else if (definition.isEmpty() && k >= 0) removed(items.definitions[k]);
              else if (k >= 0) out += ReplaceItemText(source, items.definitions[k], definition);
              else if (!definition.isEmpty()) out += QStringLiteral("\t\t<DD>") + definition + QStringLiteral("</DD>") + kCRLF;
            },
            [&](int k) { removed(items.definitions[k]); });
      },
      [&](int i) { removed(rows[i].last()); });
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
  // A memo showing what the row holds leaves it: one empty definition and
  // none both show as an empty memo.
  if (memoText == DefinitionsText(row)) return;
  Rows[row].Definitions = memoText.isEmpty() ? QStringList() : memoText.split(u'\n');
}

QString TDefListModel::DefinitionsText(int row) const {
  return row < 0 || row >= Rows.size() ? QString() : Rows[row].Definitions.join(u'\n');
}

QString TDefListModel::DefinitionsCaption(const QString& term) {
  return term.isEmpty() ? QStringLiteral("Definitions") : QStringLiteral("Definitions For ") + term;
}

}  // namespace tabrix
