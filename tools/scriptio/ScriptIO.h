#pragma once
// What the script tools share: lines of words read from standard input
// (a double-quoted word holds blanks and the escapes \" \\ \r \n \t \xHH),
// results written one a line with \\ \r \n \t escaped, and turns of the
// event loop between operations.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace tabrix::script {

inline QString Escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      default: out += c;
    }
  }
  return out;
}

inline void PrintLine(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// A line cut into words: blanks separate them, a double-quoted word holds
// blanks and escapes.
inline std::optional<QStringList> SplitWords(const QString& line) {
  QStringList words;
  qsizetype i = 0;
  while (true) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    if (i >= line.size()) return words;
    QString word;
    if (line[i] != u'"') {
      while (i < line.size() && line[i] != u' ' && line[i] != u'\t') word += line[i++];
      words << word;
      continue;
    }
    ++i;
    bool closed = false;
    while (i < line.size()) {
      const QChar c = line[i++];
      if (c == u'"') {
        closed = true;
        break;
      }
      if (c != u'\\') {
        word += c;
        continue;
      }
      if (i >= line.size()) return std::nullopt;
      const QChar e = line[i++];
      if (e == u'"' || e == u'\\') word += e;
      else if (e == u'r') word += u'\r';
      else if (e == u'n') word += u'\n';
      else if (e == u't') word += u'\t';
      else if (e == u'x' && i + 2 <= line.size()) {
        bool ok = false;
        const int code = line.mid(i, 2).toInt(&ok, 16);
        if (!ok) return std::nullopt;
        word += QChar(code);
        i += 2;
      } else {
        return std::nullopt;
      }
    }
    if (!closed) return std::nullopt;
    words << word;
  }
}

inline void RunUntilIdle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

}  // namespace tabrix::script
