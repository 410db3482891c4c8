// The links kept on disk between sessions: found again only for the same
// version of the same page under the same rules; a file that is damaged,
// cut short or written for other rules is passed over and written afresh.

#include "WebSiteTestSupport.h"
#include "support/ChildRun.h"
#include "website/uPageLinkCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <tuple>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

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
    test::WaitUntilSettled({page_, other_});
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

// A page rewritten in place and given its old time back (touch -r, cp -p,
// rsync --inplace -t) keeps its size, time and file, but not its change time.
TEST_F(PageLinkCacheTest, APageRewrittenInPlaceWithItsTimePutBackIsReadAgain) {
  Fill();
  const TPageStamp before = TPageStamp::Of(page_);
  {
    QFile f(page_);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write("<img src=z.gif>");
  }
  const timespec times[2] = {{0, UTIME_OMIT}, {before.ModifiedNs / 1'000'000'000, before.ModifiedNs % 1'000'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(page_).constData(), times, 0), 0);
  const TPageStamp after = TPageStamp::Of(page_);
  ASSERT_EQ(std::tuple(after.Size, after.ModifiedNs, after.Inode), std::tuple(before.Size, before.ModifiedNs, before.Inode));
  EXPECT_FALSE(Cache().Find(page_, after));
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

// The most address space this process has taken, in kilobytes.
qint64 VirtualPeakKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmPeak:")) return line.mid(7).trimmed().split(' ').first().toLongLong();
  return -1;
}

// A cache file is trusted no further than its bytes go: a count that says
// more than the rest of the file can hold is refused before any room is
// made for it. The case runs in a fresh process, whose peak is its own.
TEST_F(PageLinkCacheTest, ACountLargerThanTheFileCanHoldIsRefusedWithoutMakingRoomForIt) {
  if (!test::InChildRun()) {
    test::RunCaseInChild();
    return;
  }
  const QString file = Fill();
  QFile genuine(file);
  ASSERT_TRUE(genuine.open(QIODevice::ReadOnly));
  const QByteArray head = genuine.read(20);  // the mark and the version
  genuine.close();
  const auto u32 = [](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
  };
  const QByteArray rules = kRules.toUtf8();
  const QByteArray start = head + u32(quint32(rules.size())) + rules;
  const struct {
    const char* what;
    QByteArray body;
  } cases[] = {
      {"strings", start + u32(40'000'000) + u32(0)},
      {"pages", start + u32(0) + u32(40'000'000)},
      {"links", start + u32(1) + u32(0) + u32(1) + u32(0) + QByteArray(32, '\0') + u32(40'000'000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QFile::remove(file));
    test::WriteFile(file, c.body + QCryptographicHash::hash(c.body, QCryptographicHash::Sha1));
    const qint64 peakBefore = VirtualPeakKb();
    TPageLinkCache cache = Cache();
    EXPECT_FALSE(cache.Find(page_, TPageStamp::Of(page_)));
    EXPECT_TRUE(cache.Rejected());
    EXPECT_LT(VirtualPeakKb() - peakBefore, 64 * 1024) << "room was made for what the file cannot hold";
  }
}

// The folder of the cache files is made the user's alone; where it is a
// link to a folder elsewhere, that folder keeps its own mode.
TEST_F(PageLinkCacheTest, ACacheFolderThatIsALinkLeavesTheFolderItLeadsToAsItWas) {
  const QString shared = dir_.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkpath(shared));
  ASSERT_TRUE(QDir().mkpath(Folder()));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
  ASSERT_TRUE(QFile::link(shared, Folder() + QStringLiteral("/publish-links")));
  Fill();
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  // A folder of its own is made private.
  const QString own = dir_.filePath(QStringLiteral("own"));
  QDir().mkpath(own + QStringLiteral("/publish-links"));
  ::chmod(QFile::encodeName(own + QStringLiteral("/publish-links")).constData(), 0755);
  test::WaitUntilSettled({page_});
  TPageLinkCache cache(own, Base(), kRules);
  cache.Store(page_, TPageStamp::Of(page_), {});
  ASSERT_TRUE(cache.Save());
  ASSERT_EQ(::stat(QFile::encodeName(own + QStringLiteral("/publish-links")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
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
