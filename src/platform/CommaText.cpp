/*
 * Joins a list of strings into one comma-separated line and splits such a line again. Both
 * directions use the same test for a blank, a character up to and including the space, so what
 * would end an unquoted entry for the reader makes the writer quote it.
 */
#include "platform/CommaText.h"

namespace tabrix {

namespace {

bool IsBlankOrControl(QChar c) { return c.unicode() <= ' '; }

bool NeedsQuotes(const QString& entry) {
  for (const QChar c : entry)
    if (IsBlankOrControl(c) || c == QLatin1Char(',') || c == QLatin1Char('"')) return true;
  return false;
}

qsizetype SkipBlanks(const QString& text, qsizetype i) {
  while (i < text.size() && IsBlankOrControl(text[i])) ++i;
  return i;
}

// Reads one entry from position i; returns the position after it.
qsizetype ReadEntry(const QString& text, qsizetype i, QString& entry) {
  entry.clear();
  if (i < text.size() && text[i] == QLatin1Char('"')) {
    ++i;
    while (i < text.size()) {
      if (text[i] == QLatin1Char('"')) {
        // Two quotes in a row stand for one and the entry goes on: "a""b" reads as a"b.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
          entry += QLatin1Char('"');
          i += 2;
          continue;
        }
        return i + 1;
      }
      entry += text[i++];
    }
    // A missing closing quote lets the entry run to the end of the text.
    return i;
  }
  while (i < text.size() && text[i] != QLatin1Char(',') && !IsBlankOrControl(text[i])) entry += text[i++];
  return i;
}

}  // namespace

QString ToCommaText(const QStringList& entries) {
  QStringList parts;
  parts.reserve(entries.size());
  for (const QString& e : entries) {
    if (!NeedsQuotes(e)) {
      parts << e;
      continue;
    }
    QString quoted = e;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    parts << QLatin1Char('"') + quoted + QLatin1Char('"');
  }
  return parts.join(QLatin1Char(','));
}

QStringList FromCommaText(const QString& text) {
  QStringList entries;
  qsizetype i = SkipBlanks(text, 0);
  while (i < text.size()) {
    QString entry;
    // An entry that starts at a comma reads as empty without moving i; the comma step below then
    // advances, so the loop still ends.
    i = SkipBlanks(text, ReadEntry(text, i, entry));
    entries << entry;
    if (i < text.size() && text[i] == QLatin1Char(',')) {
      // A comma that ends the text still separates an empty last entry.
      if (i + 1 == text.size()) entries << QString();
      i = SkipBlanks(text, i + 1);
    }
  }
  return entries;
}

}  // namespace tabrix
