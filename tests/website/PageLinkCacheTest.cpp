// The links kept on disk between sessions: found again only for the same
// version of the same page under the same rules; a file that is damaged,
// cut short or written for other rules is passed over and written afresh.

#include "website/uPageLinkCache.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

const QString kRules = QStringLiteral("/site|IMG SRC 1|A HREF 1");

void Write(const QString& path, const QByteArray& data, int secondsAgo) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
  f.flush();
  f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PageLinkCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = dir_.filePath(QStringLiteral("site/index.html"));
    other_ = dir_.filePath(QStringLiteral("site/other.html"));
    QDir().mkpath(dir_.filePath(QStringLiteral("site")));
    Write(page_, "<img src=a.gif>", 7200);
    Write(other_, "<a href=index.html>", 7200);
  }
  TPageLinkCache Cache(const QString& rules = kRules) { return {Folder(), Base(), rules}; }
  QString Folder() const { return dir_.filePath(QStringLiteral("cache")); }
  QString Base() const { return dir_.filePath(QStringLiteral("site")); }
  // A cache file holding both pages.
  QString Fill() {
    TPageLinkCache cache = Cache();
    EXPECT_FALSE(cache.Find(page_, TPageStamp::Of(page_)));
    cache.Store(page_, TPageStamp::Of(page_), {Base() + QStringLiteral("/a.gif")});
    cache.Store(other_, TPageStamp::Of(other_), {page_});
    EXPECT_TRUE(cache.Save());
    return cache.FileName();
  }

  QTemporaryDir dir_;
  QString page_, other_;
};

TEST_F(PageLinkCacheTest, APageIsFoundAgainOnlyWhileItsSizeAndTimeAreThoseItWasReadWith) {
  const QString file = Fill();
  EXPECT_TRUE(file.startsWith(Folder() + u'/'));
  EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  {
    TPageLinkCache cache = Cache();
    EXPECT_EQ(cache.Find(page_, TPageStamp::Of(page_)), QStringList{Base() + QStringLiteral("/a.gif")});
    EXPECT_EQ(cache.Find(other_, TPageStamp::Of(other_)), QStringList{page_});
    EXPECT_EQ(cache.LoadedPages(), 2);
    EXPECT_FALSE(cache.Rejected());
    EXPECT_FALSE(cache.Find(dir_.filePath(QStringLiteral("site/unknown.html")), TPageStamp::Of(page_)));
  }
  // Changed behind the cache: another time, another size, written anew.
  const TPageStamp stamp = TPageStamp::Of(page_);
  TPageStamp later = stamp, longer = stamp, replaced = stamp;
  later.ModifiedNs += 1;
  longer.Size += 1;
  replaced.Inode += 1;
  for (const TPageStamp& changed : {later, longer, replaced, TPageStamp{}}) EXPECT_FALSE(Cache().Find(page_, changed));

  Write(page_, "<img src=b.gif>", 3600);
  EXPECT_FALSE(Cache().Find(page_, TPageStamp::Of(page_)));
}

TEST_F(PageLinkCacheTest, APageWrittenMomentsAgoIsNotKept) {
  Write(page_, "<img src=c.gif>", 0);
  TPageLinkCache cache = Cache();
  cache.Store(page_, TPageStamp::Of(page_), {Base() + QStringLiteral("/c.gif")});
  cache.Save();
  EXPECT_FALSE(Cache().Find(page_, TPageStamp::Of(page_)));
}

TEST_F(PageLinkCacheTest, ADamagedOrForeignCacheFileIsIgnoredAndWrittenAfresh) {
  const QString file = Fill();
  const QByteArray good = Read(file);
  const struct {
    const char* name;
    std::function<QByteArray()> make;
    QString rules;
  } cases[] = {
      {"one byte changed", [&] { QByteArray b = good; b[b.size() / 2] = char(b[b.size() / 2] ^ 0x20); return b; },
       kRules},
      {"cut short", [&] { return good.left(good.size() - 7); }, kRules},
      {"empty", [] { return QByteArray(); }, kRules},
      {"not a cache file", [] { return QByteArray("<html>not links</html>"); }, kRules},
      // Another site's cache, or this site's read with other upload tags.
      {"other rules", [&] { return good; }, QStringLiteral("/elsewhere|IMG SRC 1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(file);
    Write(file, c.make(), 0);
    {
      TPageLinkCache cache = Cache(c.rules);
      EXPECT_FALSE(cache.Find(page_, TPageStamp::Of(page_)));
      EXPECT_TRUE(cache.Rejected());
      EXPECT_EQ(cache.LoadedPages(), 0);
      cache.Store(page_, TPageStamp::Of(page_), {QStringLiteral("/x.gif")});
      ASSERT_TRUE(cache.Save());
    }
    TPageLinkCache again = Cache(c.rules);
    EXPECT_EQ(again.Find(page_, TPageStamp::Of(page_)), QStringList{QStringLiteral("/x.gif")});
    EXPECT_FALSE(again.Rejected());
  }
}

TEST_F(PageLinkCacheTest, PagesThatAreGoneAreForgottenAtTheNextSave) {
  Fill();
  ASSERT_TRUE(QFile::remove(other_));
  {
    TPageLinkCache cache = Cache();
    cache.Store(page_, TPageStamp::Of(page_), {QStringLiteral("/y.gif")});
    ASSERT_TRUE(cache.Save());
  }
  TPageLinkCache cache = Cache();
  EXPECT_EQ(cache.Find(page_, TPageStamp::Of(page_)), QStringList{QStringLiteral("/y.gif")});
  EXPECT_EQ(cache.LoadedPages(), 1);
}

}  // namespace
