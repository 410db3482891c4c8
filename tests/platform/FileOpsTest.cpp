// The safe file operations: a copy onto itself skipped (also through links),
// a folder never copied into itself, a folder merged without losing what the
// target held, and a copy that fails leaving the old target whole, whether
// the folder refuses the write or the write is cut short.
#include "platform/AtomicSave.h"
#include "platform/FileOps.h"
#include "support/ScopedTrash.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"
#include "support/ChildRun.h"
#include "support/FixtureCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tabrix;

namespace {

void Write(const QString& path, const QByteArray& text) { test::WriteTestFile(path, text); }

QByteArray Read(const QString& path) { return test::ReadTestFile(path); }

// The acts in the tables below all answer with text, so that a result can also come back from a
// child process as bytes on a pipe and be compared like any other.
QString Describe(TCopyResult result) {
  switch (result) {
    case TCopyResult::Copied: return QStringLiteral("copied");
    case TCopyResult::Same: return QStringLiteral("same");
    case TCopyResult::Failed: return QStringLiteral("failed");
  }
  // The switch has no default, so a value without a case ends here with an empty string, which
  // matches no expected text in the table and so fails the row.
  return {};
}

// Folder onto itself reads "0 copied, 0 failed", while a folder refused as a whole, such as one
// merged into its own subfolder, counts as one failure. Cancelling is not part of this text, so
// the test that cancels a merge looks at the outcome itself.
QString Describe(const TMergeOutcome& outcome) {
  return QStringLiteral("%1 copied, %2 failed").arg(outcome.Copied).arg(outcome.Failed.size());
}

// Runs act in a child process, as a user other than root when the suite runs
// as root (permission bits do not stop root), and returns what it answered.
QString InChild(const std::function<QString()>& act) {
  // The child writes its answer to the second descriptor and the parent reads it from the first;
  // each side closes the end it does not use.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return QStringLiteral("<no pipe>");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    // The order matters: groups and group id are given up first, because after setuid the process
    // is no longer root and may not change them. If a step fails the child ends with code 2 rather
    // than running act with root's rights.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    // act works on the child's copy of memory, so nothing it changes in captured variables reaches
    // the parent. Only this text and what it did on disk do.
    const QByteArray answer = act().toUtf8();
    // The child leaves through _exit, on success too: returning would run the rest of the test a
    // second time, and its destructors would delete the temporary folder the parent has yet to
    // check.
    if (::write(pipeFds[1], answer.constData(), size_t(answer.size())) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  // Because the parent has closed its own writing end, read returns 0 once the child has ended.
  // The pipe is emptied before waitpid, so a child with a long answer cannot stay blocked on a
  // full pipe while the parent waits for it.
  QByteArray answer;
  char buf[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) answer.append(buf, int(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that was killed or ended with an error gives this text in place of whatever it had
  // written. The number is the raw wait status, so on Linux exit code 2 shows as 512, not 2.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return QStringLiteral("<child ended %1>").arg(status);
  return QString::fromUtf8(answer);
}

// Finds files whose name begins with a dot, at any depth below root; the fixtures hold none, so
// each one found was left by the operation under test. QDir::Hidden is needed, as Qt leaves dot
// files out otherwise. Links are not listed, and the iterator does not follow links to folders, so
// sitelink does not make the walk visit site twice.
QStringList LeftoverTemporaries(const QString& root) {
  QStringList found;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext())
    if (it.nextFileInfo().fileName().startsWith(QLatin1Char('.'))) found << it.fileInfo().filePath();
  return found;
}

// Each row runs one operation on a newly made tree and then checks three things: the answer, the
// text of the files named in the row, and that no temporary file is left anywhere below root.
TEST(FileOpsTest, EveryCopyLeavesTheOldTargetWholeOrSkipsItself) {
  struct TCase {
    const char* what;
    // Gets the root of the row's own tree and returns the outcome as text. Paths are built inside
    // the call because the folder does not exist yet when the table is made.
    std::function<QString(const QString& root)> act;
    QString expected;
    std::map<QString, QByteArray> after;  // path below root -> its text afterwards
    // Set where root would get past the permission bits, and where the act lowers a limit that
    // belongs to the whole process and must not stay with the test run.
    bool inChild = false;
  };
  // Joins with a single slash and leaves the rest of the path as it is, so the rows can hand over
  // a dot-dot, a trailing slash or a link unresolved. An empty path gives root with a slash behind
  // it.
  const auto at = [](const QString& root, const char* path) { return root + QLatin1Char('/') + QLatin1String(path); };
  const TCase cases[] = {
      {"a file onto itself",
       [&](const QString& r) { return Describe(CopyFileSafely(at(r, "site/page.htm"), at(r, "site/page.htm"))); },
       QStringLiteral("same"),
       {{"site/page.htm", "page"}}},
      {"a file onto a link to itself",
       [&](const QString& r) { return Describe(CopyFileSafely(at(r, "site/page.htm"), at(r, "pagelink"))); },
       QStringLiteral("same"),
       {{"site/page.htm", "page"}, {"pagelink", "page"}}},
      {"a file into its own folder through a link to the folder",
       [&](const QString& r) { return Describe(CopyFileSafely(at(r, "site/page.htm"), at(r, "sitelink/page.htm"))); },
       QStringLiteral("same"),
       {{"site/page.htm", "page"}}},
      {"a file into its own folder by a path with a dot-dot",
       [&](const QString& r) { return Describe(CopyFileSafely(at(r, "site/page.htm"), at(r, "site/img/../page.htm"))); },
       QStringLiteral("same"),
       {{"site/page.htm", "page"}}},
      {"a cut pasted into a link to its own folder",
       [&](const QString& r) { return Describe(MoveSafely(at(r, "site/page.htm"), at(r, "sitelink/page.htm"))); },
       QStringLiteral("same"),
       {{"site/page.htm", "page"}}},
      {"a file over another",
       [&](const QString& r) { return Describe(CopyFileSafely(at(r, "site/page.htm"), at(r, "other/page.htm"))); },
       QStringLiteral("copied"),
       {{"site/page.htm", "page"}, {"other/page.htm", "page"}}},
      {"a folder onto its own parent",
       [&](const QString& r) { return Describe(MergeFolder(at(r, "site"), at(r, "site"))); },
       QStringLiteral("0 copied, 0 failed"),
       {{"site/page.htm", "page"}, {"site/img/a.gif", "gif"}}},
      {"a folder through a link onto itself",
       [&](const QString& r) { return Describe(MergeFolder(at(r, "sitelink"), at(r, "site/"))); },
       QStringLiteral("0 copied, 0 failed"),
       {{"site/page.htm", "page"}, {"site/img/a.gif", "gif"}}},
      {"a folder into its own subfolder",
       [&](const QString& r) { return Describe(MergeFolder(at(r, "site"), at(r, "site/img/site"))); },
       QStringLiteral("0 copied, 1 failed"),
       {{"site/page.htm", "page"}, {"site/img/site/page.htm", "<missing>"}}},
      {"a folder beside a name that only begins like it",
       [&](const QString& r) { return Describe(MergeFolder(at(r, "site"), at(r, "site2"))); },
       QStringLiteral("2 copied, 0 failed"),
       {{"site2/page.htm", "page"}, {"site2/img/a.gif", "gif"}}},
      {"a folder merged into one with extra files",
       [&](const QString& r) { return Describe(MergeFolder(at(r, "site"), at(r, "other"))); },
       QStringLiteral("2 copied, 0 failed"),
       {{"other/page.htm", "page"}, {"other/extra.htm", "extra"}, {"other/img/a.gif", "gif"}, {"site/page.htm", "page"}}},
      {"a folder moved into one with extra files",
       [&](const QString& r) { return Describe(MoveSafely(at(r, "site"), at(r, "other"))); },
       QStringLiteral("copied"),
       {{"other/page.htm", "page"}, {"other/extra.htm", "extra"}, {"other/img/a.gif", "gif"}, {"site/page.htm", "<missing>"}}},
      {"a copy into a folder that refuses writing",
       [&](const QString& r) { return Describe(CopyFileSafely(at(r, "site/page.htm"), at(r, "locked/page.htm"))); },
       QStringLiteral("failed"),
       {{"locked/page.htm", "locked page"}, {"site/page.htm", "page"}},
       true},
      {"a backup of a file that a save then replaces",
       [&](const QString& r) {
         // The backup has to come first, as it must hold the text from before the save. Afterwards
         // other/page.htm still reads "page" while site/page.htm reads "new page".
         const TCopyResult result = KeepBackupCopy(at(r, "site/page.htm"), at(r, "other/page.htm"));
         // A failed save adds a word to the answer, so "copied unsaved" misses the expected
         // "copied" and the row fails even if the backup itself went well.
         return Describe(result) + (SaveFileAtomically(at(r, "site/page.htm"), "new page") ? "" : " unsaved");
       },
       QStringLiteral("copied"),
       {{"site/page.htm", "new page"}, {"other/page.htm", "page"}}},
      {"a backup reached through a link, a save through it",
       [&](const QString& r) {
         // The backup must hold the text the link leads to, not be a link itself: the save through
         // pagelink puts "new page" into site/page.htm, and a backup that were a link to it would
         // read the same.
         const TCopyResult result = KeepBackupCopy(at(r, "pagelink"), at(r, "site/page.bak"));
         return Describe(result) + (SaveFileAtomically(at(r, "pagelink"), "new page") ? "" : " unsaved");
       },
       QStringLiteral("copied"),
       {{"site/page.htm", "new page"}, {"site/page.bak", "page"}, {"pagelink", "new page"}}},
      {"a backup of a file with a second name, then written through that name",
       [&](const QString& r) {
         // second.htm is a hard link, so it and site/page.htm are one inode with two names. If it
         // cannot be made, the row answers with a text that matches nothing.
         if (::link(QFile::encodeName(at(r, "site/page.htm")).constData(), QFile::encodeName(at(r, "second.htm")).constData()) != 0)
           return QStringLiteral("<no second name>");
         const TCopyResult result = KeepBackupCopy(at(r, "site/page.htm"), at(r, "other/page.htm"));
         // This write goes into the existing inode, so site/page.htm changes with it. A backup
         // that shared the inode would change as well; that it still reads "page" shows it has
         // data of its own.
         Write(at(r, "second.htm"), "written in place");
         return Describe(result);
       },
       QStringLiteral("copied"),
       {{"site/page.htm", "written in place"}, {"other/page.htm", "page"}}},
      {"a backup onto the file itself",
       [&](const QString& r) { return Describe(KeepBackupCopy(at(r, "site/page.htm"), at(r, "pagelink"))); },
       QStringLiteral("same"),
       {{"site/page.htm", "page"}, {"pagelink", "page"}}},
      {"a backup onto a folder",
       [&](const QString& r) { return Describe(KeepBackupCopy(at(r, "site/page.htm"), at(r, "site/img"))); },
       QStringLiteral("failed"),
       {{"site/page.htm", "page"}, {"site/img/a.gif", "gif"}}},
      {"a backup in a folder that refuses writing",
       [&](const QString& r) { return Describe(KeepBackupCopy(at(r, "site/page.htm"), at(r, "locked/page.htm"))); },
       QStringLiteral("failed"),
       {{"locked/page.htm", "locked page"}, {"site/page.htm", "page"}},
       true},
      {"a copy cut short by the file-size limit",
       [&](const QString& r) {
         // big.htm holds 100000 bytes, so a limit of 1000 is met early in the copy, and
         // other/page.htm must still read "other page". The limit lasts until the lambda returns,
         // inside the child.
         const test::ScopedFileSizeLimit limit(1000);
         return Describe(CopyFileSafely(at(r, "big.htm"), at(r, "other/page.htm")));
       },
       QStringLiteral("failed"),
       {{"other/page.htm", "other page"}},
       true},
  };
  for (const TCase& c : cases) {
    // Names the row in each failure message below, since all rows share the same lines of checks.
    SCOPED_TRACE(c.what);
    // A tree of its own for each row, so that a move or an overwrite in one row cannot decide the
    // outcome of the next.
    QTemporaryDir dir;
    const QString root = dir.path();
    // The texts differ from file to file, so the text read afterwards tells which file ended up at
    // a path: "page" from site, "other page" or "locked page" where the old target stayed.
    Write(at(root, "site/page.htm"), "page");
    Write(at(root, "site/img/a.gif"), "gif");
    Write(at(root, "other/page.htm"), "other page");
    Write(at(root, "other/extra.htm"), "extra");
    Write(at(root, "locked/page.htm"), "locked page");
    Write(at(root, "big.htm"), QByteArray(100000, 'x'));
    // Makes site2 an existing folder whose name merely starts with "site". A test for being inside
    // that compared plain text would take it for a part of site and refuse the merge.
    Write(at(root, "site2/keep.htm"), "keep");
    // Two aliases for the same things: sitelink for the folder and pagelink for the file. The rows
    // that expect "same" use them to name the source by a second path, so the rows mean nothing
    // without them.
    ASSERT_TRUE(QFile::link(at(root, "site"), at(root, "sitelink")));
    ASSERT_TRUE(QFile::link(at(root, "site/page.htm"), at(root, "pagelink")));
    // The folders open to the other user the child may become.
    for (const char* folder : {"", "site", "site/img", "other", "locked"})
      QFile::setPermissions(at(root, folder), QFileDevice::Permissions(0x7755));
    // Qt's permission value has one hex digit each for owner, current user, group and others, so
    // 0x5555 is read and enter but no write for anybody. It must follow the loop, which has just
    // given this folder 0x7755.
    QFile::setPermissions(at(root, "locked"), QFileDevice::Permissions(0x5555));
    // Open to all, so that a child which has changed its user may still make new files in this
    // folder.
    QFile::setPermissions(at(root, "other"), QFileDevice::Permissions(0x7777));

    // The checks after this run in the parent either way, with the parent's own rights, on what
    // the act left on disk.
    const QString got = c.inChild ? InChild([&] { return c.act(root); }) : c.act(root);
    EXPECT_EQ(got, c.expected);
    // For rows that expect "<missing>", Read answers with that text where there is no file, so a
    // moved source is checked by the same comparison as a kept one.
    for (const auto& [path, text] : c.after) EXPECT_EQ(Read(at(root, path.toUtf8().constData())), text) << path.toStdString();
    EXPECT_EQ(LeftoverTemporaries(root), QStringList());
    // Without write permission on the folder, its file could not be deleted by an ordinary user,
    // and the temporary tree would stay behind.
    QFile::setPermissions(at(root, "locked"), QFileDevice::Permissions(0x7755));
  }
}

// Paths are compared by what they lead to: links are resolved, whole folder names are compared,
// and two hard-linked names count as one file.
TEST(FileOpsTest, SameFileAndInsideAreDecidedOnWholeCanonicalComponents) {
  QTemporaryDir dir;
  const QString root = dir.path();
  Write(root + QStringLiteral("/a/b/file"), "x");
  Write(root + QStringLiteral("/a/bc/file"), "y");
  ASSERT_TRUE(QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/link")));
  EXPECT_TRUE(IsInsideFolder(root + QStringLiteral("/a/b/file"), root + QStringLiteral("/a/b")));
  // As text, "/a/bc/file" begins with "/a/b", but bc is another folder. The comparison has to end
  // at a slash.
  EXPECT_FALSE(IsInsideFolder(root + QStringLiteral("/a/bc/file"), root + QStringLiteral("/a/b")));
  // Neither new nor deeper exists. The part that does exist, link/b, is resolved to a/b, and the
  // rest is taken as lying below it; this is what lets a target be judged before it is made.
  EXPECT_TRUE(IsInsideFolder(root + QStringLiteral("/link/b/new/deeper"), root + QStringLiteral("/a/b")));
  // A folder counts as inside itself, and neither the link nor the trailing slash changes that.
  EXPECT_TRUE(IsInsideFolder(root + QStringLiteral("/a/b"), root + QStringLiteral("/link/b/")));
  EXPECT_TRUE(IsSameFile(root + QStringLiteral("/link/b/file"), root + QStringLiteral("/a/b/file")));
  EXPECT_FALSE(IsSameFile(root + QStringLiteral("/a/bc/file"), root + QStringLiteral("/a/b/file")));
  // A hard link has a canonical path of its own, so comparing paths cannot show that both names
  // are one file.
  ASSERT_EQ(::link(QFile::encodeName(root + QStringLiteral("/a/b/file")).constData(),
                   QFile::encodeName(root + QStringLiteral("/a/hardlink")).constData()),
            0);
  EXPECT_TRUE(IsSameFile(root + QStringLiteral("/a/hardlink"), root + QStringLiteral("/a/b/file")));
  // The copy goes by the same rule and skips itself, so the two names stay one file.
  EXPECT_EQ(CopyFileSafely(root + QStringLiteral("/a/b/file"), root + QStringLiteral("/a/hardlink")), TCopyResult::Same);
}

// Each of the three files exists on both sides, so each one raises a question, and each question
// gets a different decision.
TEST(FileOpsTest, AMergeAsksBeforeEachFileItWouldReplaceAndStopsOnCancel) {
  QTemporaryDir dir;
  const QString root = dir.path();
  Write(root + QStringLiteral("/src/a.htm"), "new a");
  Write(root + QStringLiteral("/src/b.htm"), "new b");
  Write(root + QStringLiteral("/src/c.htm"), "new c");
  Write(root + QStringLiteral("/dst/a.htm"), "old a");
  Write(root + QStringLiteral("/dst/b.htm"), "old b");
  Write(root + QStringLiteral("/dst/c.htm"), "old c");
  QStringList asked;
  TMergeHooks hooks;
  // The name is added before the count is looked at, so a.htm finds a size of 1 and is skipped,
  // b.htm finds 2 and is written, and c.htm finds 3 and stops the merge.
  hooks.FileExists = [&](const QString& target) {
    asked << QFileInfo(target).fileName();
    return asked.size() == 1 ? TReplaceQuestion::TDecision::Skip
                             : asked.size() == 2 ? TReplaceQuestion::TDecision::Write : TReplaceQuestion::TDecision::Stop;
  };
  const TMergeOutcome outcome = MergeFolder(root + QStringLiteral("/src"), root + QStringLiteral("/dst"), hooks);
  // The merge takes the files in name order, on which the decisions above depend. A question comes
  // once for each file and before anything is written to it.
  EXPECT_EQ(asked, (QStringList{QStringLiteral("a.htm"), QStringLiteral("b.htm"), QStringLiteral("c.htm")}));
  EXPECT_TRUE(outcome.Cancelled);
  // Only b.htm counts: a skipped file is no copy, and neither is the one at which the merge was
  // stopped.
  EXPECT_EQ(outcome.Copied, 1);
  EXPECT_EQ(Read(root + QStringLiteral("/dst/a.htm")), "old a");
  EXPECT_EQ(Read(root + QStringLiteral("/dst/b.htm")), "new b");
  EXPECT_EQ(Read(root + QStringLiteral("/dst/c.htm")), "old c");
}

TEST(FileOpsTest, AFolderCopyNeitherEntersLinkedFoldersNorGoesDeeperThanTheLimit) {
  QTemporaryDir dir;
  const QString root = dir.path();
  QString deep = root + QStringLiteral("/src");
  // Two levels more than the limit, so the chain is too deep whatever value the constant has.
  for (int level = 0; level < kMaxFolderDepth + 2; ++level) deep += QStringLiteral("/d");
  Write(deep + QStringLiteral("/bottom.htm"), "bottom");
  Write(root + QStringLiteral("/src/top.htm"), "top");
  // The link leads back to the folder that holds it. A merge that entered it would find src again
  // inside src, and so on down.
  ASSERT_TRUE(QFile::link(root + QStringLiteral("/src"), root + QStringLiteral("/src/loop")));
  const TMergeOutcome outcome = MergeFolder(root + QStringLiteral("/src"), root + QStringLiteral("/dst"));
  EXPECT_EQ(Read(root + QStringLiteral("/dst/top.htm")), "top");
  // The link is copied as a link instead of being followed, so nothing is lost and nothing is
  // walked twice.
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/dst/loop")).isSymLink());
  // One entry for the chain that is too deep and none for the link. The failure does not stop the
  // rest, as top.htm has arrived.
  EXPECT_EQ(outcome.Failed.size(), 1);
}

TEST(FileOpsTest, ATrashedFileLandsInTheHomeTrashThoughItsDataFolderIsNotMadeYet) {
  QTemporaryDir dir, elsewhere;
  // Has to stand before the file is trashed and stay until the checks are done, since it is also
  // what lists the trashed names.
  const test::ScopedTrash trash(dir.path());
  Write(dir.path() + QStringLiteral("/site/page.htm"), "page");
  // Run from another folder: the trash must not land in the current one.
  const QString current = QDir::currentPath();
  // A trash path that was relative by mistake would be resolved against this empty folder and show
  // up in it.
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  QString error;
  const bool moved = MoveToTrash(dir.path() + QStringLiteral("/site/page.htm"), &error);
  // Put back before the checks and before elsewhere is deleted, so that the process is not left in
  // a folder that is gone.
  QDir::setCurrent(current);
  EXPECT_TRUE(moved) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/site/page.htm")));
  EXPECT_EQ(trash.Trashed(), QStringList{QStringLiteral("page.htm")});
  // Nothing at all may have been made in the folder the process stood in, hidden entries aside.
  EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A save or copy replaces the target through a rename, which needs only the
// folder's permission: a target this user may not write is refused, and
// keeps its text, its owner and its protection. A link to such a file is
// replaced itself by a copy, as copies replace links.
TEST(FileOpsTest, ASaveOrCopyRefusesATargetThisUserMayNotWrite) {
  // For a user who may override permissions the mode 0444 is no obstacle and nothing would be
  // refused. A true answer means this process has nothing more to do here.
  if (test::RerunWithoutPermissionOverride()) return;
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("page.html"));
  const QString source = dir.filePath(QStringLiteral("new.html"));
  Write(target, "old");
  Write(source, "new");
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
  EXPECT_TRUE(IsReadOnlyFile(target));
  EXPECT_FALSE(IsReadOnlyFile(source));
  // A file that is not there does not count as read-only; otherwise no new file could be saved
  // under its name.
  EXPECT_FALSE(IsReadOnlyFile(dir.filePath(QStringLiteral("missing.html"))));
  QString error;
  EXPECT_FALSE(SaveFileAtomically(target, "new", &error));
  EXPECT_EQ(error, target + QStringLiteral(" is read-only"));
  EXPECT_EQ(Describe(CopyFileSafely(source, target, &error)), QStringLiteral("failed"));
  EXPECT_TRUE(error.contains(QStringLiteral("is read-only"))) << error.toStdString();
  // Checked after both a save and a copy were refused, so neither of them has touched the text.
  EXPECT_EQ(Read(target), "old");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  // The mask takes in the set-id and sticky bits too. The mode is still 0444, so the file was not
  // swapped for a new one with other permissions.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  // Saved through a link, the read-only file it leads to is refused too.
  const QString link = dir.filePath(QStringLiteral("link.html"));
  ASSERT_TRUE(QFile::link(target, link));
  // This must come before the copy below, which turns link.html from a link into a plain file. A
  // save follows the link and so judges the file behind it.
  EXPECT_FALSE(SaveFileAtomically(link, "new", &error));
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Describe(CopyFileSafely(source, link, &error)), QStringLiteral("copied"));
  // The two results together show that the link was replaced: link.html reads "new", while the
  // file it used to lead to still reads "old".
  EXPECT_EQ(Read(link), "new");
  EXPECT_EQ(Read(target), "old");
}

// A download of a name as long as the file system allows (in one-byte
// and in two-byte characters) is written under a new name of our own that
// fits beside it, whole characters of it kept, and then takes its name.
// Every way a file is written beside one of the longest names makes its
// temporary beside it under a name that fits, and leaves only the file.
TEST(FileOpsTest, EveryWriteOfTheLongestNameIsMadeBesideItAndTakesItsName) {
  // Sizes count UTF-8 bytes, not characters: 127 characters of two bytes each make 254, and the
  // closing x makes 255. A temporary name made by adding something to such a name would be too
  // long for the file system, so it has to be shortened.
  const std::pair<const char*, QString> names[] = {
      {"243 bytes", QString(243, u'a')},
      {"248 bytes", QString(244, u'd') + QStringLiteral(".htm")},
      {"250 bytes", QString(246, u'b') + QStringLiteral(".htm")},
      {"254 bytes", QString(250, u'e') + QStringLiteral(".htm")},
      {"255 bytes", QString(255, u'c')},
      {"255 bytes of two-byte characters and one", QString(127, QChar(0xE9)) + u'x'},
      {"255 bytes with a quote and blanks", QStringLiteral("a \"b\" ") + QString(248, u'f')},
  };
  struct TWay {
    const char* what;
    // Writes "whole" at path (beside which "source" holds "whole" and the
    // file at path "old"); the error, empty when it worked.
    std::function<QString(const QString& path, const QString& source)> write;
  };
  const TWay ways[] = {
      {"a download",
       [](const QString& path, const QString&) {
         // Declared before the download file, so it is destroyed after it; the open file is given
         // a pointer to it.
         const TDownloadRoot root(QFileInfo(path).path());
         TDownloadFile file;
         QString error;
         if (!file.Open(&root, path, &error)) return error;
         // Looked at between Open and Commit, the only time the temporary is there. Its name
         // starts with a dot, so it is listed only with QDir::Hidden.
         const QStringList beside = QDir(QFileInfo(path).path()).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden);
         // There must be one temporary, with the first 16 characters of the real name behind its
         // prefix. If the name had been cut in the middle of a two-byte character, the broken byte
         // would come back as a replacement character.
         if (beside.size() != 1 || !beside[0].startsWith(QStringLiteral(".~") + QFileInfo(path).fileName().left(16)) ||
             beside[0].contains(QChar::ReplacementCharacter))
           return QStringLiteral("beside it: ") + beside.join(u',');
         if (!file.Write("whole", 5) || !file.Commit(&error)) return error;
         return QString();
       }},
      {"a save",
       [](const QString& path, const QString&) {
         QString error;
         return SaveFileAtomically(path, QByteArray("whole"), &error) ? QString() : error;
       }},
      {"a copy over it",
       [](const QString& path, const QString& source) {
         QString error;
         return CopyFileSafely(source, path, &error) == TCopyResult::Copied ? QString() : error;
       }},
      {"a backup over it",
       [](const QString& path, const QString& source) {
         QString error;
         return KeepBackupCopy(source, path, &error) == TCopyResult::Copied ? QString() : error;
       }},
  };
  // Seven names by four ways make 28 runs, each in a folder of its own.
  for (const auto& [label, name] : names) {
    SCOPED_TRACE(label);
    for (const TWay& way : ways) {
      SCOPED_TRACE(way.what);
      QTemporaryDir dir;
      const QString path = dir.filePath(name), source = dir.filePath(QStringLiteral("source"));
      Write(path, "old");
      Write(source, "whole");
      EXPECT_EQ(way.write(path, source), QString());
      // Hidden files are listed too, so a temporary left behind makes the two lists differ. Both
      // are sorted by the same rule because the order entryList gives need not be that of the
      // expected list.
      QStringList expected{QStringLiteral("source"), name}, left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
      expected.sort();
      left.sort();
      EXPECT_EQ(left, expected);
      EXPECT_EQ(Read(path), "whole");
    }
  }
}

}  // namespace

namespace {

// Another user's file, writable by all, in a folder of this process's.
constexpr uid_t kOtherUser = 12345;
// Not the same number as the user's, so that mixing up the two ids would show in the checks.
constexpr gid_t kOtherGroup = 12346;

// Needs root for both steps: chown gives the file away, and the chmod after it then changes a file
// that belongs to somebody else. The mode is set outright because the umask would have cut 0666
// down when the file was made. The checks are EXPECT, since ASSERT cannot be used in a function
// that returns a value.
QString MakeOtherUsersFile(const QTemporaryDir& dir, const QByteArray& text) {
  const QString file = dir.filePath(QStringLiteral("shared.html"));
  Write(file, text);
  const QByteArray name = QFile::encodeName(file);
  EXPECT_EQ(::chown(name.constData(), kOtherUser, kOtherGroup), 0);
  EXPECT_EQ(::chmod(name.constData(), 0666), 0);
  return file;
}

// The word struct is needed because the function stat hides the type of the same name. Links are
// followed, and if the call fails the test is marked failed and a zeroed record comes back.
struct stat StatOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st;
}

// The file as another user's, holding text, with the bits it was made with.
void ExpectOtherUsersFile(const QString& file, const QByteArray& text) {
  const struct stat st = StatOf(file);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(Read(file), text);
}

// For shared.html the pattern is ".shared.html*", which matches hidden files named after it but
// not shared.html.bak, as that has no dot in front.
QStringList LeftBeside(const QString& file) {
  return QDir(QFileInfo(file).path()).entryList({QLatin1Char('.') + QFileInfo(file).fileName() + QLatin1Char('*')},
                                                QDir::Files | QDir::Hidden);
}

}  // namespace

// Saved through a new file, another user's page keeps its owner and group
// where this user may give them (root may).
TEST(FileOpsTest, ASaveKeepsTheOwnerAndGroupOfAnotherUsersFile) {
  TABRIX_NEED_ROOT("only root can make another user's file here");
  QTemporaryDir dir;
  const QString file = MakeOtherUsersFile(dir, "old");
  // A rename puts another inode at the name, while writing in place keeps it, so comparing the
  // numbers shows which way the save went.
  const ino_t before = StatOf(file).st_ino;
  QString error;
  ASSERT_TRUE(SaveFileAtomically(file, "new text", &error)) << error.toStdString();
  EXPECT_NE(StatOf(file).st_ino, before) << "replaced through a new file";
  ExpectOtherUsersFile(file, "new text");
}

// Where this user may not give a new file the old one's owner, the save
// writes into the old file, after a copy of it is kept: a save that then
// fails half way says so and leaves that copy; one that goes through leaves
// nothing. A backup taken first keeps the text as it was.
TEST(FileOpsTest, AnotherUsersFileThisUserMayNotGiveAwayIsWrittenInPlaceAfterACopy) {
  // The case runs in two parts. Without this variable it makes the file as root and starts itself
  // again with fewer rights; with it, it is that second run and does the actual checks.
  const QByteArray shared = qgetenv("TABRIX_TEST_FOREIGN_FILE");
  if (shared.isEmpty()) {
    TABRIX_NEED_ROOT("only root can make another user's file here");
    // setpriv takes away the rights to override permissions and to give files away, but the user
    // id stays root's. The second run therefore still owns the temporary folder and may make files
    // in it, while the page belongs to somebody else.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    ASSERT_FALSE(setpriv.isEmpty()) << "setpriv is missing";
    // Lives in the first run and has to outlast the second, which works on the file in it.
    QTemporaryDir dir;
    const QString file = MakeOtherUsersFile(dir, "old text");
    // Run again as a user without root's overrides, who may write the file
    // but not give a file away.
    test::RunCaseInChild({setpriv, QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner,-chown"),
                          QStringLiteral("--")},
                         {QStringLiteral("TABRIX_TEST_FOREIGN_FILE=") + file});
    return;
  }
  const QString file = QFile::decodeName(shared);
  const QString backup = file + QStringLiteral(".bak");
  // Taken before any save, to show at the end that the file was never replaced.
  const ino_t inode = StatOf(file).st_ino;
  QString error;
  ASSERT_NE(KeepBackupCopy(file, backup, &error), TCopyResult::Failed) << error.toStdString();
  {
    // Room for the copy of the old text, not for the new one.
    test::ScopedFileSizeLimit limit(64);
    // The old text has 8 bytes and fits under the limit of 64, so the copy of it succeeds. The new
    // text has 200 and does not, so the save breaks off after the copy was made.
    EXPECT_FALSE(SaveFileAtomically(file, QByteArray(200, 'x'), &error));
  }
  const QStringList kept = LeftBeside(file);
  ASSERT_EQ(kept.size(), 1) << kept.join(',').toStdString();
  // The message has to name the kept copy, as the old text can now be found there.
  EXPECT_TRUE(error.contains(kept.first())) << error.toStdString();
  EXPECT_EQ(Read(QFileInfo(file).path() + QLatin1Char('/') + kept.first()), "old text");
  // Cleared away so that the last check sees only what the second save leaves.
  ASSERT_TRUE(QFile::remove(QFileInfo(file).path() + QLatin1Char('/') + kept.first()));

  ASSERT_TRUE(SaveFileAtomically(file, "new text", &error)) << error.toStdString();
  EXPECT_EQ(StatOf(file).st_ino, inode) << "written in place";
  ExpectOtherUsersFile(file, "new text");
  // The file has been written in place since the backup was taken, so a backup that shared its
  // inode would no longer hold the old text.
  EXPECT_EQ(Read(backup), "old text");
  EXPECT_TRUE(LeftBeside(file).isEmpty()) << LeftBeside(file).join(',').toStdString();
}
