// The site-wide body change over real pages (the HTML manuals the set-up
// installs, copied into a site): left as the dialog shows it, no page changes
// by a byte; with one background colour set, each page's BODY tag gains or
// changes that colour alone and every other byte stays.

#include "WebSiteTestSupport.h"
#include "support/TestSupport.h"
#include "tagdialogs/PageCorpus.h"
#include "tagdialogs/uDocProperties.h"
#include "website/uSiteReplace.h"
#include "website/uWebSiteFile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The BODY tag's parsed form with one attribute taken out.
QStringList BodyWithout(const QString& tag, const QString& name) {
  QString t = tag;
  RemoveWholeTagAttribute(t, name);
  return ParsedHtml(t);
}

class PageRoundTrip : public FreshRegistryTest {};

TEST_F(PageRoundTrip, SiteWideBodyOnRealPagesChangesOnlyTheBackground) {
  const QStringList pages = CorpusPages();
  if (pages.size() < 20) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "the HTML manuals are missing: run tools/install-deps.sh";
    GTEST_SKIP() << "the HTML manuals are missing";
  }
  // Each manual page in a folder of its own, as a site's pages lie.
  const QString base = TempPath(QStringLiteral("site"));
  std::map<QString, QByteArray> original;
  for (int i = 0; i < pages.size(); ++i) {
    const QString copy = QStringLiteral("%1/p%2/%3").arg(base).arg(i).arg(QFileInfo(pages[i]).fileName());
    WriteFile(copy, Bytes(pages[i]));
    original[copy] = Bytes(pages[i]);
  }
  bool stop = false;
  TSiteReplacer replacer(base, TWebSiteFile::DefaultExtensions(), nullptr, stop);
  replacer.ShowMessages = false;

  // The dialog OK'd as it opened over the site.
  TDocPropertiesModel shown;
  shown.WebSiteMode = true;
  EXPECT_EQ(replacer.UpdateBodyInScope(base, {}, shown), 0);
  for (const auto& [file, bytes] : original) EXPECT_EQ(Bytes(file), bytes) << file.toStdString();

  // One background colour for the whole site.
  TDocPropertiesModel black = shown;
  black.BgColor = 0x000000;
  ASSERT_NE(black.BgColor, shown.BgColor);
  int withBody = 0;
  for (const auto& [file, bytes] : original)
    if (FindTagNamed(QString::fromUtf8(bytes), QStringLiteral("body")).found()) ++withBody;
  EXPECT_GT(withBody, 20);
  EXPECT_EQ(replacer.UpdateBodyInScope(base, {}, black), withBody);
  for (const auto& [file, bytes] : original) {
    SCOPED_TRACE(file.toStdString());
    const QString was = QString::fromUtf8(bytes), now = QString::fromUtf8(Bytes(file));
    const TTagSpan before = FindTagNamed(was, QStringLiteral("body"));
    if (!before.found()) {
      EXPECT_EQ(now, was);
      continue;
    }
    const TTagSpan after = FindTagNamed(now, QStringLiteral("body"));
    ASSERT_EQ(after.start, before.start);
    EXPECT_EQ(now.left(after.start), was.left(before.start));
    EXPECT_EQ(now.mid(after.end), was.mid(before.end));
    const QString tagWas = was.mid(before.start, before.length()), tagNow = now.mid(after.start, after.length());
    EXPECT_EQ(GetWholeTagAttribute(tagNow, QStringLiteral("BGCOLOR")).toUpper(), QStringLiteral("#000000")) << tagNow.toStdString();
    EXPECT_EQ(BodyWithout(tagNow, QStringLiteral("BGCOLOR")), BodyWithout(tagWas, QStringLiteral("BGCOLOR")))
        << tagWas.toStdString() << "\nto\n" << tagNow.toStdString();
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace tabrix::test
