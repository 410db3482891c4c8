/*
 * Checks path joining and splitting, relative and resolved links, file URLs, and the routines that
 * load, save, delete, list and extract files. The string routines are driven by tables of results
 * and expected values handed to ExpectCases, while the file routines run against real files under
 * temporary folders. Two tests change state that the whole process shares: one lowers the
 * file-size limit, the other points TMPDIR at something unusable. Both put it back before they
 * end, because later tests in the same process would otherwise inherit it.
 */
#include "common/brindle.h"
#include "common/uPathUtils.h"
#include "platform/AppPaths.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <QUrl>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace tabrix;

namespace {

// One table row. The call under test runs while the table is being built, so every call in a table
// has finished before the first comparison.
struct PathCase {
  const char* name;
  QString got;
  QString want;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run shows every wrong row. A failure is
// reported at this line whichever table it came from, so the row's name is what identifies it.
void ExpectCases(std::initializer_list<PathCase> cases) {
  for (const PathCase& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// Callers pass paths whose folders do not exist yet, such as sub/deeper/c.htm in a new tree, and
// count on the helper to make them.
void WriteFile(const QString& path, const QByteArray& bytes) { test::WriteTestFile(path, bytes); }

// Returns a marker for a file that cannot be opened, so that a missing file never compares equal
// to an empty one.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Lowers the largest file this process may write while it lives.
class ScopedFileSizeLimit {
 public:
  // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored first, the write fails with an error that the code under test can report.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can raise
    // the soft one again without special rights.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // Undoes the steps in reverse: the limit is lifted before the old handler returns, so the low
  // limit is never in force while the signal could be fatal.
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace

// At most one slash is dropped from the name, so "/web/" and "//a" give "/web//a". An empty folder
// returns the name untouched, even an absolute one. With an empty name JoinPath still ends the
// folder with a slash, whereas JoinRemotePath leaves "/pub" as it is.
TEST(PathJoinTest, JoinsWithExactlyOneSeparator) {
  ExpectCases({
      {"JoinPath leading slash of name dropped", JoinPath("/web/", "/img/a.gif"), "/web/img/a.gif"},
      {"JoinPath separator added", JoinPath("/web", "a.htm"), "/web/a.htm"},
      {"JoinPath empty folder", JoinPath("", "a.gif"), "a.gif"},
      {"JoinPath empty folder keeps an absolute name", JoinPath("", "/a.gif"), "/a.gif"},
      {"JoinPath empty name", JoinPath("/web", ""), "/web/"},
      {"JoinPath empty name, folder with slash", JoinPath("/web/", ""), "/web/"},
      {"JoinPath only one slash dropped", JoinPath("/web/", "//a"), "/web//a"},
      {"JoinPath relative", JoinPath("img", "a.gif"), "img/a.gif"},
      {"JoinPathSep backslash folder", JoinPathSep("c:\\web\\", "a.htm"), "c:\\web\\a.htm"},
      {"JoinPathSep slash folder", JoinPathSep("img/", "/a.gif"), "img/a.gif"},
      {"JoinPathSep only the chosen separator", JoinPathSep("img", "\\a.gif"), "img/\\a.gif"},
      {"JoinPathSep empty folder", JoinPathSep("", "a.gif"), "a.gif"},
      {"JoinRemotePath", JoinRemotePath("/pub/", "/a.htm"), "/pub/a.htm"},
      {"JoinRemotePath adds slash", JoinRemotePath("/pub", "a.htm"), "/pub/a.htm"},
      {"JoinRemotePath empty name", JoinRemotePath("/pub", ""), "/pub"},
      {"JoinRemotePath empty folder", JoinRemotePath("", "/a.htm"), "/a.htm"},
  });
}

// For folders a colon counts as a break only when a slash comes before it: "a/b:c" gives "a/b:",
// but "mailto:x" gives nothing. ExtractRemoteName also breaks at a lone colon, so "ftp:a.htm"
// gives "a.htm".
TEST(PathJoinTest, ExtractsFoldersAndNamesAtTheLastBreak) {
  ExpectCases({
      {"folder", ExtractRemoteFolder("/pub/site/a.htm"), "/pub/site/"},
      {"folder of bare name", ExtractRemoteFolder("a.htm"), ""},
      {"folder of URL", ExtractUrlFolder("http://host/a/b.htm"), "http://host/a/"},
      {"colon alone is no folder", ExtractUrlFolder("mailto:x"), ""},
      {"colon after a slash counts", ExtractUrlFolder("a/b:c"), "a/b:"},
      {"name", ExtractRemoteName("/pub/site/a.htm"), "a.htm"},
      {"name without folder", ExtractRemoteName("a.htm"), "a.htm"},
      {"name after colon", ExtractRemoteName("ftp:a.htm"), "a.htm"},
      {"name of folder", ExtractRemoteName("/pub/"), ""},
      {"name cut to 255", ExtractRemoteName("/x/" + QString(300, 'n')), QString(255, 'n')},
  });
}

// The closing slash is part of the contract: callers append a file name directly, as the last
// check does.
TEST(PathJoinTest, FoldersAreNativeAndEndWithASlash) {
  EXPECT_TRUE(GetExeFolder().endsWith('/'));
  EXPECT_EQ(GetTempFolder(), PrivateTempDir() + "/");
  EXPECT_EQ(GetTempDirectory(), GetTempFolder());
  EXPECT_EQ(GetSystemFolder(), "");
  EXPECT_EQ(GetTempPreviewFileName(), GetTempFolder() + "~txprev.htm");
}

// The last part of the base is a file name unless the base ends in a separator. From
// "/web/docs/page.htm" to "/web/img/a.gif" the shared folder is "/web/"; "docs/" is left over and
// becomes one "../", giving "../img/a.gif". "/web" and "/website" share letters but no folder, so
// they are not cut. RelativePath writes its result with the base's separator.
TEST(LinkPathTest, MakeRelativePathDropsWholeCommonFolders) {
  ExpectCases({
      {"sibling folder", MakeRelativePath("/web/docs/page.htm", "/web/img/a.gif"), "../img/a.gif"},
      {"same folder", MakeRelativePath("/web/docs/page.htm", "/web/docs/b.htm"), "b.htm"},
      {"folders that differ in their first character", MakeRelativePath("/a/doc.htm", "/b/img.gif"), "../b/img.gif"},
      {"common prefix is not a common folder", MakeRelativePath("/web/doc.htm", "/website/a.gif"), "../website/a.gif"},
      {"below", MakeRelativePath("/web/page.htm", "/web/img/a.gif"), "img/a.gif"},
      {"names compare exactly", MakeRelativePath("/Web/page.htm", "/web/a.gif"), "../web/a.gif"},
      {"relative target unchanged", MakeRelativePath("/web/page.htm", "img/a.gif"), "img/a.gif"},
      {"relative base leaves target", MakeRelativePath("page.htm", "/web/a.gif"), "/web/a.gif"},
      {"empty target", MakeRelativePath("/web/page.htm", ""), ""},
      {"RelativePath from a folder", RelativePath("/web/", "/web/img/a.gif"), "img/a.gif"},
      {"RelativePath from a file", RelativePath("/web/docs/p.htm", "/web/img/a.gif"), "../img/a.gif"},
      {"RelativePath backslashes", RelativePath("\\web\\", "\\web\\img\\a.gif"), "img\\a.gif"},
      {"RelativePath turns the other separator", RelativePath("/web/docs/", "/web\\img\\a.gif"), "../img/a.gif"},
      {"RelativePath empty base", RelativePath("", "/web/a.gif"), "/web/a.gif"},
      {"RelativePath empty target", RelativePath("/web/", ""), ""},
  });
}

// A link starting with a slash hangs below the site folder, or below the document's own folder
// when no site is given. Its parent steps cannot climb out of the site, so "/../../x.gif" ends at
// "/home/u/site/x.gif". An ordinary link can climb further: six parents against the four folders
// of the document stop at "/". A file URL ignores the site.
TEST(LinkPathTest, ResolveLinkPathUsesTheSiteFolderForRootLinks) {
  const QString doc = "/home/u/site/docs/page.htm";
  const QString site = "/home/u/site";
  ExpectCases({
      {"parent folder", ResolveLinkPath(doc, "../img/a.gif", ""), "/home/u/site/img/a.gif"},
      {"same folder", ResolveLinkPath(doc, "b.htm", ""), "/home/u/site/docs/b.htm"},
      {"quoted", ResolveLinkPath(doc, "\"b.htm\"", ""), "/home/u/site/docs/b.htm"},
      {"dot parts", ResolveLinkPath(doc, "./img/./a.gif", ""), "/home/u/site/docs/img/a.gif"},
      {"root link below the site", ResolveLinkPath(doc, "/img/a.gif", site), "/home/u/site/img/a.gif"},
      {"root link with a trailing slash on the site", ResolveLinkPath(doc, "/img/a.gif", site + "/"), "/home/u/site/img/a.gif"},
      {"root link without a site", ResolveLinkPath(doc, "/img/a.gif", ""), "/home/u/site/docs/img/a.gif"},
      {"root link stays in the site", ResolveLinkPath(doc, "/../../x.gif", site), "/home/u/site/x.gif"},
      {"too many parents stop at the root", ResolveLinkPath(doc, "../../../../../../x.gif", ""), "/x.gif"},
      {"file URL", ResolveLinkPath(doc, "\"file:///x/y.gif\"", site), "/x/y.gif"},
      {"double slashes made one", ResolveLinkPath(doc, "img//a.gif", ""), "/home/u/site/docs/img/a.gif"},
      {"folder link", ResolveLinkPath(doc, "../img/", ""), "/home/u/site/img/"},
  });
}

// PathToFileUrl hands back its argument unchanged for a folder, a relative path or a missing file.
// FileUrlToPath decodes escapes only in a file URL; in a plain path "%20" may be part of the real
// name and stays.
TEST(LinkPathTest, FileUrlsConvertOnlyForExistingAbsoluteFiles) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/a b.htm";
  WriteFile(file, "x");
  // Every character an address cannot carry as it stands.
  const QString odd = dir.path() + QString::fromUtf8("/my pic#1 100%?\u00e9.htm");
  // The temporary folder may hold a blank of its own.
  const QString folder = QString::fromUtf8(QUrl::toPercentEncoding(dir.path(), "/"));
  // Both files must be on disk before the table is built, since the conversion depends on their
  // existence.
  WriteFile(odd, "x");
  ExpectCases({
      {"URL to path", FileUrlToPath("file:///web/a.htm"), "/web/a.htm"},
      {"quoted URL", FileUrlToPath(" \"file:///web/a.htm\" "), "/web/a.htm"},
      {"not a URL", FileUrlToPath("img/a.gif"), "img/a.gif"},
      {"encoded URL decoded", FileUrlToPath("file:///web/a%20b%23c%25.htm"), "/web/a b#c%.htm"},
      {"a path keeps its escapes", FileUrlToPath("img/a%20b.gif"), "img/a%20b.gif"},
      {"existing file", PathToFileUrl(file), "file://" + folder + "/a%20b.htm"},
      {"blank, #, %, ? and non-ASCII encoded", PathToFileUrl(odd), "file://" + folder + "/my%20pic%231%20100%25%3F%C3%A9.htm"},
      {"odd round trip", FileUrlToPath(PathToFileUrl(odd)), odd},
      {"missing file", PathToFileUrl(dir.path() + "/missing.htm"), dir.path() + "/missing.htm"},
      {"folder", PathToFileUrl(dir.path()), dir.path()},
      {"relative", PathToFileUrl("a.htm"), "a.htm"},
      {"round trip", FileUrlToPath(PathToFileUrl(file)), file},
  });
}

// Adds nothing to its base; it gives the file tests their own suite name and the base fixture's
// set-up for each test.
class FileRoutinesTest : public tabrix::test::FreshRegistryTest {};

// CR, LF and CRLF each count as one line end, so "a\rb\n\nc" keeps its blank line and comes out as
// four CRLF-ended lines. A last line without an ending gains one, but an empty file stays empty.
TEST_F(FileRoutinesTest, LoadTextFileEndsEveryLineWithCrLf) {
  struct Case {
    QByteArray bytes;
    QString want;
  };
  const Case cases[] = {
      {"a\nb", "a\r\nb\r\n"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\rb\n\nc", "a\r\nb\r\n\r\nc\r\n"},
      {"", ""},
      {"caf\xc3\xa9", QString::fromUtf8("café\r\n")},
      {"caf\xe9", QString::fromUtf8("café\r\n")},  // not UTF-8: Windows-1252
  };
  const QString path = TempPath("in.txt");
  for (const Case& c : cases) {
    WriteFile(path, c.bytes);
    // Starting from old text shows that loading replaces the string, which matters most for the
    // empty file.
    QString text = "old";
    EXPECT_TRUE(LoadTextFile(path, text));
    EXPECT_EQ(text, c.want) << c.bytes.constData();
  }
  // A failed load must leave the caller's text alone.
  QString text = "kept";
  EXPECT_FALSE(LoadTextFile(TempPath("missing.txt"), text));
  EXPECT_EQ(text, "kept");
}

TEST_F(FileRoutinesTest, SaveTextFileReplacesAtomicallyAndReportsFailure) {
  const QString path = TempPath("out.htm");
  QString error;
  ASSERT_TRUE(SaveTextFile(path, QString::fromUtf8("new €"), &error)) << error.toStdString();
  EXPECT_EQ(FileBytes(path), QByteArray("new \xe2\x82\xac"));

  // A save that fails half-way (here: the file-size limit, which binds even
  // the superuser) leaves the old file whole and says why.
  WriteFile(path, "old");
  const QString big(4096, 'x');
  bool saved = true;
  {
    // The limit covers the save alone. The checks stay outside the block because their own output
    // may go to a file and would then hit the limit too.
    ScopedFileSizeLimit limit(16);
    saved = SaveTextFile(path, big, &error);
  }
  EXPECT_FALSE(saved);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(FileBytes(path), "old");
  // The filter matches any name containing "out.htm", hidden ones included, so a leftover partial
  // file named after the target would show up here.
  EXPECT_EQ(QDir(TempPath("")).entryList(QDir::Files | QDir::Hidden).filter("out.htm"), QStringList{"out.htm"});

  EXPECT_FALSE(SaveTextFile(TempPath("no/such/folder/out.htm"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
}

// Unlike LoadTextFile, this keeps line ends as they are on disk and throws when the file cannot be
// opened.
TEST_F(FileRoutinesTest, ReadFileToStringRaisesWhenTheFileCannotBeOpened) {
  const QString path = TempPath("bytes.txt");
  WriteFile(path, "a\r\nb\n");
  EXPECT_EQ(ReadFileToString(path), "a\r\nb\n");
  EXPECT_THROW(ReadFileToString(TempPath("missing.txt")), EFOpenError);

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(WriteStringToHandle(buffer, QString::fromUtf8("é")));
  EXPECT_EQ(buffer.data(), QByteArray("\xc3\xa9"));
}

TEST_F(FileRoutinesTest, TemporaryNamesAreMadeOrReportedAsFailed) {
  // The call creates the empty file as well as choosing its name, which keeps the name taken when
  // the second call looks for one.
  const QString a = MakeTempFileName(TempPath(""));
  const QString b = MakeTempFileName(TempPath(""));
  ASSERT_FALSE(a.isEmpty());
  EXPECT_NE(a, b);
  EXPECT_TRUE(QFileInfo(a).fileName().startsWith("~tx"));
  EXPECT_TRUE(QFileInfo(a).isFile());
  EXPECT_EQ(QFileInfo(a).size(), 0);

  // An empty prefix falls back to "tmp".
  const QString c = CreateTempFileName("");
  EXPECT_TRUE(c.startsWith(GetTempFolder() + "tmp"));
  EXPECT_TRUE(QFileInfo(c).isFile());
  EXPECT_TRUE(CreateTempFileName("pre").startsWith(GetTempFolder() + "pre"));

  QString error;
  EXPECT_EQ(MakeTempFileName(TempPath("no/such/folder"), &error), "");
  EXPECT_FALSE(error.isEmpty());

  // No private folder can be made: reported, and no name lands elsewhere.
  WriteFile(TempPath("not-a-folder"), "x");
  const QByteArray savedTmp = qgetenv("TMPDIR");
  // TMPDIR now names a regular file, and no folder can be made below one, whatever rights the user
  // has.
  qputenv("TMPDIR", QFile::encodeName(TempPath("not-a-folder")));
  // Needed after the variable changes, so that the temporary folder is worked out afresh.
  ResetAppPathsForTesting();
  tabrix::test::ScopedMessageAnswer answers;
  EXPECT_TRUE(QDir::isAbsolutePath(GetTempFolder()));
  EXPECT_EQ(CreateTempFileName("pre", &error), "");
  EXPECT_EQ(MakeTempFileName(GetTempFolder(), &error), "");
  // Three calls above needed the folder, yet the user is told just once.
  EXPECT_EQ(answers.Asked().size(), 1u);
  // An empty or relative folder would have put the files into the current folder, so that is where
  // strays are looked for.
  EXPECT_TRUE(QDir(QDir::currentPath()).entryList({"~tx*", "pre*"}, QDir::Files).isEmpty());
  qputenv("TMPDIR", savedTmp);
  // An unset variable reads back as empty, so it is removed again instead of being left set to
  // nothing. The reset comes last so that later tests see the restored value.
  if (savedTmp.isEmpty()) qunsetenv("TMPDIR");
  ResetAppPathsForTesting();
}

TEST_F(FileRoutinesTest, DeleteFolderTreeLeavesHiddenEntriesAndNeverFollowsLinks) {
  const QString outside = TempPath("outside");
  WriteFile(outside + "/keep.txt", "x");

  const QString tree = TempPath("tree");
  WriteFile(tree + "/a.htm", "x");
  WriteFile(tree + "/sub/b.htm", "x");
  WriteFile(tree + "/sub/deeper/c.htm", "x");
  // The link inside the tree must be removed as a link, leaving the file in its target folder.
  QFile::link(outside, tree + "/link");
  QFile(tree + "/a.htm").setPermissions(QFileDevice::ReadOwner);  // read-only files go too
  EXPECT_TRUE(DeleteFolderTree(tree));
  EXPECT_FALSE(QFileInfo::exists(tree));
  EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));

  // A trailing "/" must not lead through the link to what it points at.
  const QString linkToFolder = TempPath("link-to-outside");
  for (const QString& asGiven : {linkToFolder, linkToFolder + "/", linkToFolder + "//"}) {
    // Made anew in each round, because the deletion before it removed the link.
    QFile::link(outside, linkToFolder);
    EXPECT_TRUE(DeleteFolderTree(asGiven)) << asGiven.toStdString();
    EXPECT_FALSE(QFileInfo(linkToFolder).isSymLink()) << asGiven.toStdString();
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt")) << asGiven.toStdString();
  }
  WriteFile(tree + "/a.htm", "x");
  EXPECT_TRUE(DeleteFolderTree(tree + "/"));
  EXPECT_FALSE(QFileInfo::exists(tree));

  const QString hidden = TempPath("hidden");
  WriteFile(hidden + "/a.htm", "x");
  WriteFile(hidden + "/sub/.secret", "x");
  // The hidden file keeps its folder and the tree's top alive, so the result is false. The
  // deletion is still partial: the visible a.htm is gone.
  EXPECT_FALSE(DeleteFolderTree(hidden));
  EXPECT_FALSE(QFileInfo::exists(hidden + "/a.htm"));
  EXPECT_TRUE(QFileInfo::exists(hidden + "/sub/.secret"));
}

TEST_F(FileRoutinesTest, ListFolderAddsNamesWithoutClearing) {
  const QString dir = TempPath("list");
  WriteFile(dir + "/b.htm", "x");
  WriteFile(dir + "/.hidden", "x");
  WriteFile(dir + "/sub/x", "x");
  QStringList folders{"kept"}, files;
  // Names are appended without their path, hidden files are included, and the contents of sub are
  // not visited.
  ListFolder(dir, folders, files);
  EXPECT_EQ(folders, (QStringList{"kept", "sub"}));
  EXPECT_EQ(files, (QStringList{".hidden", "b.htm"}));
  // A missing folder adds nothing and leaves the earlier entries in place.
  ListFolder(TempPath("missing"), folders, files);
  EXPECT_EQ(folders.size(), 2);
}

TEST_F(FileRoutinesTest, ExtractResourceWritesTheResourceBelowNewFolders) {
  const QString target = TempPath("new/folders/sample.txt");
  // Stops the test on failure, as there would be no file worth comparing.
  ASSERT_TRUE(ExtractResourceToFile(target, "Sample", "TEXT"));
  EXPECT_EQ(FileBytes(target), tabrix::test::ReadFixture("resources/sample.txt"));
}

TEST_F(FileRoutinesTest, ExtractResourceReportsAMissingResource) {
  tabrix::test::ScopedMessageAnswer answer;
  EXPECT_FALSE(ExtractResourceToFile(TempPath("out/x.bin"), "NoSuchThing", "BIN"));
  // Must be an ASSERT, because the lines below index the first message.
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(answer.Asked()[0].text.startsWith("An error occurred while trying to extract NoSuchThing to "));
  EXPECT_TRUE(answer.Asked()[0].text.contains(".\n\n"));
}

TEST(FileVersionTest, ProgramFilesCarryNoVersionHere) {
  TVSFixedFileInfo record;
  // Seeded with a nonzero value so that the zero checked below proves the call cleared the field.
  record.dwFileVersionMS = 7;
  GetFileVersionRecord("/bin/sh", record);
  EXPECT_EQ(record.dwFileVersionMS, 0u);
  EXPECT_EQ(GetFileVersionText("/bin/sh"), "0.0.0.0");
}
