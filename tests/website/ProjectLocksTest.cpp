// The lock file between running copies: the state image and upload
// permission of a file for every mix of check-out and upload mark, and the
// change marker's counter.
#include "WebSiteTestSupport.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"
#include "website/uFileLock.h"
#include "website/uProjectLocks.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tabrix;

namespace {

// Two TWebSiteLocks objects with different ids work on one site file, as two running copies would,
// and each is asked what it sees of the other. They share nothing in memory here, so what passes
// between them goes through the lock file and the change marker. The tests cover who holds a page
// and whether it may be uploaded, then the marker, and finally a file locked from outside.
TEST(ProjectLocksTest, StateImagesAndUploadFollowCheckOutAndUploadMark) {
  QTemporaryDir dir;
  const QString site = dir.path() + QStringLiteral("/Site.tws"), page = dir.path() + QStringLiteral("/p.html");
  test::WriteFile(page);
  TWebSiteLocks mine(site, QStringLiteral("{MINE}")), theirs(site, QStringLiteral("{THEIRS}"));
  // Both copies must be listed as running, since a check-out by one that is not listed counts as
  // nobody's, as the last case below shows.
  mine.MarkProcessActive();
  theirs.MarkProcessActive();
  enum Holder { nobody, me, them, gone };
  // The upload mark does not bind the copy that holds the page: with the mark set, me may still
  // upload and them may not. A holder that is gone gives the same result as nobody, image 2 and no
  // upload.
  const struct { Holder holder; bool prevented; int image; bool uploads; } cases[] = {
      {nobody, false, -1, true}, {nobody, true, 2, false}, {them, false, 1, true}, {me, false, 4, true},
      {them, true, 3, false},    {me, true, 5, true},      {gone, true, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.holder) << c.prevented);
    // The lock file lasts through the whole loop, so check-outs and the upload mark of the case
    // before are cleared first.
    mine.CheckInAllDocuments();
    theirs.CheckInAllDocuments();
    mine.IncludeInUpload(page);
    if (c.holder == me) {
      ASSERT_TRUE(mine.CheckOutDocument(page));
    }
    if (c.holder == them || c.holder == gone) {
      ASSERT_TRUE(theirs.CheckOutDocument(page));
    }
    // This leaves the state of a copy that ended without checking in: its check-out is still
    // recorded, but its id is no longer among the processes.
    if (c.holder == gone) TIniFile(mine.LockFileName()).DeleteKey(QStringLiteral("Processes"), theirs.Id());
    if (c.prevented) mine.ExcludeFromUpload(page);
    EXPECT_EQ(mine.GetFileStateIndex(page), c.image);
    EXPECT_EQ(mine.CanUploadFile(page), c.uploads);
    // The entry deleted above is put back, so a case added after this one starts with both copies
    // active.
    if (c.holder == gone) theirs.MarkProcessActive();
  }
}

TEST(ProjectLocksTest, EveryTouchOfTheMarkerIsSeen) {
  QTemporaryDir dir;
  const QString site = dir.path() + QStringLiteral("/Site.tws");
  TWebSiteLocks mine(site, QStringLiteral("{MINE}")), theirs(site, QStringLiteral("{THEIRS}"));
  // The marker's present state becomes the starting point, so the first touch already counts as a
  // change.
  theirs.RememberMarker();
  // The touches follow each other within moments, where a file time might stay the same. Each one
  // must still be noticed.
  for (int i = 0; i < 3; ++i) {
    mine.TouchMarkerFile();
    EXPECT_FALSE(mine.HasMarkerChanged()) << "its own change is remembered";
    EXPECT_TRUE(theirs.HasMarkerChanged()) << "touch " << i;
    theirs.RememberMarker();
  }
  TWebSiteLocks nowhere(dir.path() + QStringLiteral("/none/Site.tws"), QStringLiteral("{X}"));
  EXPECT_FALSE(nowhere.IsUploadPrevented(site));
  EXPECT_EQ(nowhere.GetFileStateIndex(site), -1) << "a lock file that cannot be read holds nothing";
}

// A lock file or change marker another copy keeps locked past the wait:
// nothing is written, and the user is told which file and why.
TEST(ProjectLocksTest, ALockHeldElsewhereIsToldToTheUser) {
  QTemporaryDir dir;
  const QString site = dir.path() + QStringLiteral("/Site.tws");
  TWebSiteLocks mine(site, QStringLiteral("{MINE}"));
  const int saved = TFileWriteLock::WaitMs;
  // The wait is shared by all locks in the process. It is shortened so that two refusals do not
  // hold up the test, and put back at the end.
  TFileWriteLock::WaitMs = 200;
  for (const QString& held : {mine.LockFileName(), mine.MarkerFileName()}) {
    SCOPED_TRACE(held.toStdString());
    // The file is opened directly and created if need be, without the class under test. A flock
    // lock belongs to the opening and not to the process, so it blocks another opening in this
    // same process too.
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    test::ScopedMessageAnswer answers;
    if (held == mine.LockFileName()) {
      mine.MarkProcessActive();
      EXPECT_FALSE(mine.IsProcessActive(mine.Id()));
    } else {
      mine.TouchMarkerFile();
      // The file was created empty by the opening above, so a size of zero shows that no count was
      // written.
      EXPECT_TRUE(QFile(held).size() == 0) << "the marker is left";
    }
    ::close(holder);
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].type, mtError);
    EXPECT_TRUE(answers.Asked()[0].text.contains(held)) << answers.Asked()[0].text.toStdString();
    EXPECT_TRUE(answers.Asked()[0].text.contains(QStringLiteral("locked"))) << answers.Asked()[0].text.toStdString();
  }
  TFileWriteLock::WaitMs = saved;
}

}  // namespace
