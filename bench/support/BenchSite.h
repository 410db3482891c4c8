#pragma once
// A generated web site for the publishing and link-check benchmarks: pages
// in folders three deep, tags in both cases, about 30 links a page
// (relative, root-relative, anchors present and missing, a few to missing
// pages, mailto and http) and a shared folder of images. The same seed
// always writes the same site.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <random>

namespace tabrix::bench {

struct TBenchSiteShape {
  int Pages = 5000;
  int Images = 200;
  int MinPageBytes = 5 * 1024;
  int MaxPageBytes = 20 * 1024;
  int LinksPerPage = 30;
  unsigned Seed = 20261214;
};

/// The 50 leaf folders, "d0/e0/f0" to "d4/e4/f1".
inline QStringList BenchSiteFolders() {
  QStringList folders;
  for (int d = 0; d < 5; ++d)
    for (int e = 0; e < 5; ++e)
      for (int f = 0; f < 2; ++f) folders << QStringLiteral("d%1/e%2/f%3").arg(d).arg(e).arg(f);
  return folders;
}

/// The page i's path relative to the base folder.
inline QString BenchSitePage(int i) {
  const QStringList folders = BenchSiteFolders();
  return folders.at(i % folders.size()) + QStringLiteral("/page%1.html").arg(i);
}

/// Writes the site below base; gives the pages' relative paths.
inline QStringList MakeBenchSite(const QString& base, const TBenchSiteShape& shape = {}) {
  std::mt19937 random(shape.Seed);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  for (const QString& folder : BenchSiteFolders()) QDir().mkpath(base + u'/' + folder);
  QDir().mkpath(base + QStringLiteral("/images"));
  for (int i = 0; i < shape.Images; ++i) {
    QFile image(base + QStringLiteral("/images/img%1.gif").arg(i));
    image.open(QIODevice::WriteOnly);
    image.write(QByteArray("GIF89a") + QByteArray(2048 + pick(8192), char('a' + i % 26)));
  }
  QStringList pages;
  for (int i = 0; i < shape.Pages; ++i) pages << BenchSitePage(i);
  for (int i = 0; i < shape.Pages; ++i) {
    const bool upper = i % 2 == 0;
    auto tag = [upper](const char* name) { return upper ? QByteArray(name).toUpper() : QByteArray(name); };
    const int depth = 3;
    const QByteArray up = QByteArray("../").repeated(depth);
    QByteArray page = "<" + tag("html") + ">\n<" + tag("body") + ">\n<" + tag("a") + " " + tag("name") +
                      "=\"top\"></" + tag("a") + ">\n";
    const int target = shape.MinPageBytes + pick(shape.MaxPageBytes - shape.MinPageBytes);
    int links = 0;
    while (page.size() < target) {
      page += "<" + tag("p") + ">Ordinary words of a paragraph, caf\xc3\xa9 and cr\xc3\xa8me, to fill the page.\n";
      if (links < shape.LinksPerPage) {
        const int kind = pick(100);
        const int other = pick(shape.Pages);
        QByteArray href;
        if (kind < 2) {
          href = up + "missing/gone" + QByteArray::number(other) + ".html";
        } else if (kind < 30) {
          href = up + BenchSitePage(other).toUtf8();
        } else if (kind < 45) {
          href = "/" + BenchSitePage(other).toUtf8();
        } else if (kind < 55) {
          href = up + BenchSitePage(other).toUtf8() + (pick(2) ? "#top" : "#nowhere");
        } else if (kind < 62) {
          href = "mailto:someone" + QByteArray::number(other) + "@example.test";
        } else if (kind < 72) {
          href = "http://www.example.test/" + QByteArray::number(other) + ".html";
        } else {
          page += "<" + tag("img") + " " + tag("src") + "=\"" + up + "images/img" +
                  QByteArray::number(pick(shape.Images)) + ".gif\" " + tag("alt") + "=\"picture\">\n";
          ++links;
          continue;
        }
        page += "<" + tag("a") + " " + tag("href") + "=\"" + href + "\">link</" + tag("a") + ">\n";
        ++links;
      }
    }
    page += "</" + tag("body") + ">\n</" + tag("html") + ">\n";
    QFile out(base + u'/' + pages.at(i));
    out.open(QIODevice::WriteOnly);
    out.write(page);
  }
  return pages;
}

}  // namespace tabrix::bench
