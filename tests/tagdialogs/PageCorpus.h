#pragma once
// Real pages no one here wrote (the HTML manuals of Debian packages the
// set-up installs) and the page as a reader sees it, for the round trips of
// the tag dialogs and of the site-wide changes.

#include "common/uTagAttributes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <map>
#include <vector>

namespace tabrix::test {

// Runs of HTML's white space (blank, tab, line ends, form feed) read as one
// blank, and the ends trimmed. Any other character stays: a no-break space
// (U+00A0) is not white space to a reader, so QString::simplified, which
// folds it too, would hide a dialog that turned one into a blank.
inline QString HtmlSpaceFolded(const QString& text) {
  QString out;
  out.reserve(text.size());
  bool blank = false;
  for (const QChar c : text) {
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f') {
      blank = true;
      continue;
    }
    if (blank && !out.isEmpty()) out += u' ';
    blank = false;
    out += c;
  }
  return out;
}

// The page as a reader sees it: elements, attributes and text, with names in
// lower case, values after character references, quoting and attribute order
// ignored, and runs of white space read as one blank. A quote opens a quoted
// value only after "=", as in a browser ("alt=it's" holds a plain "'").
inline QStringList ParsedHtml(const QString& html) {
  static const QRegularExpression token(
      QStringLiteral("<!--.*?-->|<(/?)([A-Za-z][-A-Za-z0-9:_]*)((?>=\\s*\"[^\"]*\"|=\\s*'[^']*'|[^>])*+)>"),
      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression attribute(
      QStringLiteral("([^\\s=/>\"']+)(?:\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+))?"));
  QStringList out;
  qsizetype last = 0;
  const auto text = [&](qsizetype from, qsizetype to) {
    const QString t = HtmlSpaceFolded(MarkupValuePlain(html.mid(from, to - from)));
    if (!t.isEmpty()) out << QStringLiteral("text ") + t;
  };
  for (auto it = token.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    text(last, m.capturedStart());
    last = m.capturedEnd();
    if (m.captured(0).startsWith(QLatin1String("<!--"))) {
      out << QStringLiteral("comment ") + HtmlSpaceFolded(m.captured(0));
      continue;
    }
    if (!m.captured(1).isEmpty()) {
      out << QStringLiteral("</") + m.captured(2).toLower() + QLatin1Char('>');
      continue;
    }
    std::map<QString, QString> attributes;
    for (auto a = attribute.globalMatch(m.captured(3)); a.hasNext();) {
      const QRegularExpressionMatch am = a.next();
      QString value = am.captured(2);
      if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0]) value = value.mid(1, value.size() - 2);
      attributes.emplace(am.captured(1).toLower(), MarkupValuePlain(value));
    }
    QString tag = QLatin1Char('<') + m.captured(2).toLower();
    for (const auto& [name, value] : attributes) tag += QLatin1Char(' ') + name + QStringLiteral("=\"") + value + QLatin1Char('"');
    out << tag + QLatin1Char('>');
  }
  text(last, html.size());
  return out;
}

// Every HTML page of the manuals of the packages the set-up installs, in
// name order, package by package.
inline std::vector<QStringList> AllCorpusPages() {
  static const char* const folders[] = {"bc", "ccache", "libffi8", "libxslt1-dev", "libvorbis-dev", "libogg-dev", "libsecret-1"};
  std::vector<QStringList> all;
  for (const char* folder : folders) {
    QDirIterator it(QStringLiteral("/usr/share/doc/") + QLatin1String(folder), {QStringLiteral("*.html"), QStringLiteral("*.htm")},
                    QDir::Files, QDirIterator::Subdirectories);
    QStringList pages;
    while (it.hasNext()) pages << it.next();
    pages.sort();
    all.push_back(pages);
  }
  return all;
}

// The manuals' pages, every few taken so the run stays short: up to twelve
// pages of each package, spread over its manual.
inline QStringList CorpusPages() {
  QStringList all;
  for (const QStringList& pages : AllCorpusPages()) {
    const qsizetype step = std::max<qsizetype>(1, pages.size() / 12);
    for (qsizetype i = 0; i < pages.size(); i += step) all << pages[i];
  }
  return all;
}

inline QString ReadPage(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace tabrix::test
