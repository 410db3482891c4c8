#include "document/uTextConversions.h"

#include "common/uTextUtils.h"

#include <QStringList>

namespace tabrix {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString TrimmedLeft(const QString& line) {
  qsizetype at = 0;
  while (at < line.size() && line[at] <= u' ') ++at;
  return line.mid(at);
}

}  // namespace

QString WithCRLFLineEnds(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r') {
      out += kCRLF;
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      out += kCRLF;
    } else {
      out += c;
    }
  }
  return out;
}

QString TextToTable(const QString& text) {
  QString table = QStringLiteral("<TABLE BORDER=\"1\">") + kCRLF;
  QStringList lines;
  SplitToList(text, kCRLF, lines);
  for (const QString& line : lines) {
    table += QStringLiteral("\t<TR>") + kCRLF;
    QStringList cells;
    SplitToList(line, QStringLiteral("\t"), cells);
    for (const QString& cell : cells) table += QStringLiteral("\t\t<TD>") + cell + QStringLiteral("</TD>") + kCRLF;
    table += QStringLiteral("\t</TR>") + kCRLF;
  }
  return table + QStringLiteral("</TABLE>") + kCRLF;
}

// Each line break of the trimmed lines becomes a blank and each pair of
// them stays a paragraph break. Scanning once from the left gives what
// replacing the pairs first and then the single breaks gives, without a
// stand-in text that the clipboard's own text might hold.
QString SmartPasteText(const QString& text) {
  QStringList lines;
  SplitToList(text, kCRLF, lines);
  QString joined;
  joined.reserve(text.size() + 2);
  for (const QString& line : lines) joined += TrimmedLeft(line) + kCRLF;

  QString out;
  out.reserve(joined.size());
  const QStringView view(joined);
  for (qsizetype i = 0; i < view.size();) {
    if (view.mid(i).startsWith(u"\r\n\r\n")) {
      out += QStringLiteral("\r\n\r\n");
      i += 4;
    } else if (view.mid(i).startsWith(u"\r\n")) {
      out += u' ';
      i += 2;
    } else {
      out += view[i++];
    }
  }
  return out;
}

}  // namespace tabrix
