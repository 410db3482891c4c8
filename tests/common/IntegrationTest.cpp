/*
 * Checks the recent-files list, the search for browsers, desktop entries, registry lookups and the
 * start of partner programs. Free functions are called directly, while fakes for the main window,
 * the preferences and the document list, made as locals before the call, hold afterwards what the
 * call did to them. Tests that depend on the machine lay out files in a temporary folder and point
 * PATH and the XDG variables at it before they call. Message answers must likewise be in place
 * before the call that may ask.
 */
#include "support/ScopedEnv.h"
#include "common/uIntegration.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/DesktopEntry.h"
#include "common/ServiceFakes.h"
#include "support/TestSupport.h"
#include "common/uRegistry.h"
#include "platform/AppPaths.h"
#include "platform/RegStore.h"
#include "platform/Registry.h"

using namespace tabrix;
using tabrix::test::FakeDocumentList;
using tabrix::test::FakeMainWindow;
using tabrix::test::FakePreferences;

namespace {

// Parent folders are made first, because QFile::open creates none. Writing to a path again
// replaces its content, which the browser test uses to swap a desktop entry. A failed open ends
// this helper but not the calling test.
void WriteFile(const QString& path, const QByteArray& text, bool executable = false) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

using tabrix::test::ScopedEnv;

class IntegrationTest : public tabrix::test::FreshRegistryTest {};

}  // namespace

TEST(RecentFiles, NewestFirstAtMostTenAndAListedNameKeepsItsPlace) {
  FakeMainWindow main;
  // Eleven names against a limit of ten: page1 falls off the end, which leaves page11 down to
  // page2.
  for (int i = 1; i <= 11; ++i) AddRecentFile(QStringLiteral("/docs/page%1.htm").arg(i));
  ASSERT_EQ(main.recentFiles.size(), kMaxRecentFiles);
  EXPECT_EQ(main.recentFiles.first(), QStringLiteral("/docs/page11.htm"));
  EXPECT_EQ(main.recentFiles.last(), QStringLiteral("/docs/page2.htm"));
  AddRecentFile(QStringLiteral("/docs/page5.htm"));
  EXPECT_EQ(main.recentFiles.size(), kMaxRecentFiles);
  EXPECT_EQ(main.recentFiles.first(), QStringLiteral("/docs/page11.htm"));
  // Newest first, page11 to page5 take indexes 0 to 6, so 6 shows that naming page5 again neither
  // moved nor doubled it.
  EXPECT_EQ(main.recentFiles.indexOf(QStringLiteral("/docs/page5.htm")), 6);
}

TEST(RecentFiles, PathsCompareExactlyAndTheLaterOfTwoCaseTwinsIsKept) {
  FakeMainWindow main;
  AddRecentFile(QStringLiteral("/docs/Index.htm"));
  AddRecentFile(QStringLiteral("/docs/other.htm"));
  AddRecentFile(QStringLiteral("/docs/index.htm"));
  // The new spelling goes to the front and the old one is removed, whereas an exact repeat stays
  // where it is.
  EXPECT_EQ(main.recentFiles, (QStringList{QStringLiteral("/docs/index.htm"), QStringLiteral("/docs/other.htm")}));
}

// One page reached through a linked folder, a link and a hard link: the
// list holds it once, under the name it was opened by last.
TEST_F(IntegrationTest, AnotherNameOfAListedFileTakesItsPlace) {
  FakeMainWindow main;
  WriteFile(TempPath(QStringLiteral("site/page.htm")), "<P>page</P>");
  ASSERT_TRUE(QFile::link(TempPath(QStringLiteral("site")), TempPath(QStringLiteral("linked"))));
  ASSERT_TRUE(QFile::link(TempPath(QStringLiteral("site/page.htm")), TempPath(QStringLiteral("page-link.htm"))));
  // QFile::link makes symbolic links, so the hard link takes the POSIX call, which needs the names
  // in the file system's encoding.
  ASSERT_EQ(::link(QFile::encodeName(TempPath(QStringLiteral("site/page.htm"))).constData(),
                   QFile::encodeName(TempPath(QStringLiteral("hard.htm"))).constData()),
            0);
  const QString other = TempPath(QStringLiteral("site/other.htm"));
  WriteFile(other, "<P>other</P>");
  for (const char* name : {"linked/page.htm", "page-link.htm", "hard.htm"}) {
    SCOPED_TRACE(name);
    main.recentFiles.clear();
    AddRecentFile(TempPath(QStringLiteral("site/page.htm")));
    AddRecentFile(other);
    AddRecentFile(TempPath(QLatin1String(name)));
    // Before the last call the list is other, page. The third name removes page and goes in front,
    // giving name, other.
    EXPECT_EQ(main.recentFiles, (QStringList{TempPath(QLatin1String(name)), other}));
  }
}

TEST_F(IntegrationTest, BrowsersFromTheDesktopDefaultAndThePath) {
  const QString bin = TempPath(QStringLiteral("bin"));
  WriteFile(bin + QStringLiteral("/firefox"), "#!/bin/sh\n", true);
  WriteFile(bin + QStringLiteral("/mybrowser"), "#!/bin/sh\n", true);
  // Written without the execute bit, so chromium must be missing from the result although it lies
  // in the PATH folder.
  WriteFile(bin + QStringLiteral("/chromium"), "not a program\n");
  // The default browser is found in two steps: this file names the desktop entry for http, and
  // that entry names the program.
  WriteFile(TempPath(QStringLiteral("config/mimeapps.list")),
            "[Default Applications]\nx-scheme-handler/http=my-browser.desktop;\n");
  WriteFile(TempPath(QStringLiteral("data/applications/my-browser.desktop")),
            "[Desktop Entry]\nType=Application\nName=My Browser\nExec=mybrowser %u\n");
  ScopedEnv path("PATH", bin);
  ScopedEnv config("XDG_CONFIG_HOME", TempPath(QStringLiteral("config")));
  ScopedEnv data("XDG_DATA_HOME", TempPath(QStringLiteral("data")));
  FakeMainWindow main;
  QStringList browsers{QStringLiteral("stale")};
  EXPECT_TRUE(FindBrowsers(browsers));
  // Each item is a caption, a bar and the full program path. The desktop default comes first, its
  // bare Exec word looked up on PATH and its %u dropped. The stale item is gone.
  EXPECT_EQ(browsers, (QStringList{QStringLiteral("My Browser|") + bin + QStringLiteral("/mybrowser"),
                                   QStringLiteral("Firefox|") + bin + QStringLiteral("/firefox")}));
  EXPECT_EQ(main.statusTexts, (QStringList{QStringLiteral("  Searching for WWW Browsers..."), QStringLiteral("  ")}))
      << "the status line is cleared once the search has ended";

  // An entry whose program needs arguments of its own is left out, not cut
  // down to its first word.
  WriteFile(bin + QStringLiteral("/flatpak"), "#!/bin/sh\n", true);
  // flatpak exists and can be run, so it is the arguments that rule the first entry out. In both
  // rounds Firefox is still found, hence the true result.
  for (const char* exec : {"flatpak run --command=firefox org.mozilla.firefox @@u %u @@", "mybrowser --new-window %u"}) {
    WriteFile(TempPath(QStringLiteral("data/applications/my-browser.desktop")),
              QByteArray("[Desktop Entry]\nType=Application\nName=My Browser\nExec=") + exec + "\n");
    EXPECT_TRUE(FindBrowsers(browsers));
    EXPECT_EQ(browsers, QStringList{QStringLiteral("Firefox|") + bin + QStringLiteral("/firefox")}) << exec;
  }
}

TEST_F(IntegrationTest, DesktopEntriesKeepBackslashesAndBlanksBothWays) {
  TDesktopEntry entry;
  // A leading blank would be skipped by a reader and a backslash taken for an escape if they were
  // written as they stand.
  entry.Name = QStringLiteral(" Paint \\ Co\tpy");
  entry.Exec = {QStringLiteral("/opt/my paint/bin"), QStringLiteral("C:\\x \"q\" $HOME `id`"), QStringLiteral("%f")};
  entry.Comment = QStringLiteral("a\\s b");
  entry.Path = QStringLiteral("/opt/back\\slash");
  const QString file = TempPath(QStringLiteral("paint.desktop"));
  ASSERT_TRUE(WriteDesktopEntry(file, entry));
  const TDesktopEntry back = ReadDesktopEntry(file);
  EXPECT_EQ(back.Name, entry.Name);
  EXPECT_EQ(back.Exec, entry.Exec);
  EXPECT_EQ(back.Comment, entry.Comment);
  EXPECT_EQ(back.Path, entry.Path);

  // What other desktop tools write: the string escapes under the Exec quoting.
  WriteFile(file, "[Desktop Entry]\nName=\\sTwo\\sblanks\nExec=\"/opt/a\\\\\\\\b\" --dir=C:\\\\x\n");
  // Two layers are undone in turn. The file holds four backslashes inside the quotes: the string
  // escapes make two of them and the Exec quoting one, giving /opt/a\b. The unquoted argument has
  // two, and the string escapes alone leave one.
  const TDesktopEntry other = ReadDesktopEntry(file);
  EXPECT_EQ(other.Name, QStringLiteral(" Two blanks"));
  EXPECT_EQ(other.Exec, (QStringList{QStringLiteral("/opt/a\\b"), QStringLiteral("--dir=C:\\x")}));
}

TEST_F(IntegrationTest, NoBrowserGivesFalseAndAnEmptyList) {
  // Besides PATH and the user's own folders, the system-wide XDG folders are redirected too, or a
  // browser installed on the machine could be found.
  ScopedEnv path("PATH", TempPath(QStringLiteral("nothing")));
  ScopedEnv config("XDG_CONFIG_HOME", TempPath(QStringLiteral("config")));
  ScopedEnv data("XDG_DATA_HOME", TempPath(QStringLiteral("data")));
  ScopedEnv dirs("XDG_DATA_DIRS", TempPath(QStringLiteral("none")));
  ScopedEnv configDirs("XDG_CONFIG_DIRS", TempPath(QStringLiteral("none")));
  QStringList browsers{QStringLiteral("stale")};
  EXPECT_FALSE(FindBrowsers(browsers));
  EXPECT_TRUE(browsers.isEmpty());
  EXPECT_EQ(GetWebBrowserControlVersion(), -1);
}

TEST_F(IntegrationTest, SyntaxFilesListNamedValuesInStoredOrderWithoutClearing) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QString(rkProduct) + QStringLiteral("\\") + rkSyntaxFiles, true));
  reg.WriteString(QStringLiteral("b"), QStringLiteral("html40.tsx"));
  // A value with an empty name is the key's default value and must not show up in the list.
  reg.WriteString(QString(), QStringLiteral("ignored"));
  reg.WriteString(QStringLiteral("a"), QStringLiteral("css.tsx"));
  QStringList list{QStringLiteral("kept")};
  GetSyntaxFileList(list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("kept"), QStringLiteral("html40.tsx"), QStringLiteral("css.tsx")}));
  reg.DeleteKey(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkSyntaxFiles);
  QStringList none;
  GetSyntaxFileList(none);
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(IntegrationTest, ExpressEditionPathAndStartFromTheRegistry) {
  QString path = QStringLiteral("old");
  GetExpressInstallPath(path);
  EXPECT_TRUE(path.isEmpty());
  EXPECT_FALSE(RunExpressEdition());
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(rkExpressGeneral, true));
  reg.WriteString(rvExpressPath, QStringLiteral(ARGS_RECORDER));
  GetExpressInstallPath(path);
  EXPECT_EQ(path, QStringLiteral(ARGS_RECORDER));
  EXPECT_TRUE(RunExpressEdition());
  reg.WriteString(rvExpressPath, TempPath(QStringLiteral("missing program")));
  EXPECT_FALSE(RunExpressEdition());
}

TEST_F(IntegrationTest, MissingPartnerOffersTheDownloadOnYesOnly) {
  FakePreferences preferences;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QLatin1Char('\\') + QString(rkProduct), true));
  reg.WriteString(QStringLiteral("DownloadURL"), QStringLiteral("https://example.org/download"));
  {
    tabrix::test::ScopedMessageAnswer box(mrNo);
    RunLinkbot();
    ASSERT_EQ(box.Asked().size(), 1u);
    EXPECT_TRUE(box.Asked()[0].text.startsWith(QStringLiteral("Linkbot is a suite")));
    EXPECT_EQ(box.Asked()[0].type, mtConfirmation);
  }
  EXPECT_TRUE(preferences.downloads.isEmpty());
  tabrix::test::ScopedMessageAnswer box(mrYes);
  OpenInPaintShopPro(QStringLiteral("/pics/a b.png"));
  // A list with one empty item, not an empty list: exactly one request was recorded, after Yes.
  EXPECT_EQ(preferences.downloads, QStringList{QString()});
}

// While no download page is configured (missing or blank), a missing
// partner is said to have none at once: no offer that Yes could not keep.
TEST_F(IntegrationTest, WithoutADownloadPageAMissingPartnerIsNotOffered) {
  FakePreferences preferences;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QLatin1Char('\\') + QString(rkProduct), true));
  // The null entry stands for a value never written, so it must come first; the blank one stays
  // stored afterwards.
  for (const char* stored : {static_cast<const char*>(nullptr), "  "}) {
    if (stored) reg.WriteString(QStringLiteral("DownloadURL"), QString::fromLatin1(stored));
    for (const auto& run : std::vector<std::function<void()>>{
             [] { RunLinkbot(); }, [] { RunInteractor(); }, [] { OpenInPaintShopPro(QStringLiteral("/a.png")); }}) {
      // Yes is the answer that would start a download if an offer were made, and a new box per
      // call keeps the count at one.
      tabrix::test::ScopedMessageAnswer box(mrYes);
      run();
      ASSERT_EQ(box.Asked().size(), 1u);
      EXPECT_EQ(box.Asked()[0].text, QStringLiteral("No download page is configured."));
      EXPECT_EQ(box.Asked()[0].type, mtWarning);
    }
  }
  EXPECT_TRUE(preferences.downloads.isEmpty());
}

TEST_F(IntegrationTest, PartnerStartsFromItsDesktopEntryWithTheFileAsOneArgument) {
  const QString out = TempPath(QStringLiteral("args.txt"));
  WriteFile(PartnerShortcut(QStringLiteral("Paint Shop Pro")),
            QStringLiteral("[Desktop Entry]\nName=Paint\nExec=\"%1\" \"%2\" 0 %f\n")
                .arg(QStringLiteral(ARGS_RECORDER), out)
                .toUtf8());
  tabrix::test::ScopedMessageAnswer box(mrNo);
  OpenInPaintShopPro(QStringLiteral("/pics/a \"b\".png"));
  EXPECT_TRUE(box.Asked().empty());
  QElapsedTimer waited;
  // The partner runs as a process of its own, so its output is polled for, at most ten seconds.
  waited.start();
  while (!QFile::exists(out) && waited.elapsed() < 10000) QTest::qWait(20);
  QFile recorded(out);
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
  // The name's 15 bytes, blank and quotes included, and one closing null byte show a single
  // argument.
  EXPECT_EQ(recorded.readAll(), QByteArray("/pics/a \"b\".png", 15) + '\0');
}

TEST_F(IntegrationTest, InteractorSelectsTheBlockUnderTheCaretButKeepsASelection) {
  const QString block = QStringLiteral("<!--Interactor mBedlet - Do not modify-->x<!--/Interactor mBedlet - Do not modify-->");
  WriteFile(PartnerShortcut(QStringLiteral("Interactor")), "[Desktop Entry]\nExec=/bin/true\n");
  FakeDocumentList documents;
  documents.text = QStringLiteral("<p>") + block + QStringLiteral("</p>");
  // The block starts at 3, behind the opening tag, so 10 lies inside it. Later, two characters
  // selected at 5 are left alone, and 1 lies in front of the block.
  documents.selStart = 10;
  RunInteractor();
  EXPECT_EQ(documents.selStart, 3);
  EXPECT_EQ(documents.selLength, block.size());
  documents.selStart = 5;
  documents.selLength = 2;
  RunInteractor();
  EXPECT_EQ(documents.selStart, 5);
  EXPECT_EQ(documents.selLength, 2);
  documents.selLength = 0;
  documents.selStart = 1;
  RunInteractor();
  EXPECT_EQ(documents.selLength, 0);
}
