#include "document/uDefList.h"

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
  if (Rows.isEmpty()) Rows << TDT{};
}

void TDefListModel::BuildDefinitionList() {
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
