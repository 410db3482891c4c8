/*
 * Drives the main window's start-up and close and checks the order of the steps, the settings they
 * leave and the documents they open. In a typical test ScopedRecordingParts is installed first,
 * Create() builds the window and runs the early steps, RunDeferredStartup() runs the rest, and
 * parts.log is then compared with a list. Create() alone leaves the start-up unfinished and a
 * close at that point is refused, so the close tests get their window from StartAfterEarlierRun()
 * or wait for StartupComplete. Registry and TabrixOptions() are the state shared with the window:
 * whatever the start-up is to read has to be stored before Create().
 */
#include "ShellTestSupport.h"
#include "common/DesktopEntry.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "platform/AppPaths.h"
#include "platform/RegLock.h"
#include "platform/Registry.h"
#include "shell/fSplash.h"
#include "support/FixtureCheck.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QScreen>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class StartupTest : public MainWindowTest {
 protected:
  // The content is the same whatever the name, so tests that use this tell files apart by
  // extension alone. The QFile closes itself on return, which puts the bytes on disk before the
  // caller uses the path; an existing file of that name is overwritten.
  QString MakeFile(const QString& name) {
    QFile f(TempPath(name));
    f.open(QIODevice::WriteOnly);
    f.write("<html></html>");
    return f.fileName();
  }
};

TEST_F(StartupTest, CreationStepsRunInOrderAndWriteTheDefaults) {
  // Declared before the window, so it is destroyed after it: the window can still reach its parts
  // while it goes away. The other tests keep the same order.
  ScopedRecordingParts parts;
  auto main = Create();
  // No earlier run is seeded, hence FirstRun. The deferred half is not run here, so the log below
  // holds the steps of Create() alone.
  EXPECT_TRUE(main->CreateComplete);
  EXPECT_FALSE(main->StartupFailed());
  EXPECT_TRUE(main->FirstRun);
  EXPECT_EQ(main->windowTitle(), QStringLiteral(" Tabrix Professional 5"));
  const std::vector<std::string> expected{
      "PlayStartupSound",  "PrepareColourToolbar", "ResetDefaultToolbars", "CreateKitbagzManager",
      "CreateFindReplace", "CreateScoutSettings",  "SetupImageLists",      "BuildLinksMenu",
      "CreateBrowserPopup", "LoadWindowPlacement", "LoadRecentFiles",
      "CreateTagColorManager", "LoadSpecialGlyphs"};
  EXPECT_EQ(parts.log, expected);  // no toolbars before the welcome wizard ran
  EXPECT_TRUE(QDir(AppDir() + "Partner Applications").exists());
  EXPECT_TRUE(QDir(AppDir() + "kitbags").exists());
  TRegistry reg;
  // Opened with false, so a key the start-up did not write fails the assertion instead of being
  // created by the test.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Brindle\\Tabrix5\\SyntaxFiles", false));
  EXPECT_EQ(reg.ReadString("7"), "javascript.stx");
  ASSERT_TRUE(reg.OpenKey("\\Software\\Brindle\\Tabrix5\\Main", false));
  EXPECT_EQ(reg.ReadString("TabrixPath"), AppDir());
  EXPECT_TRUE(main->DefaultPreviewFile.endsWith("~txprev.htm"));
}

TEST_F(StartupTest, InstallerMarkerOpensReadMeAndIsRemoved) {
  SeedEarlierRun();
  TRegistry reg;
  // The marker has to be in the registry before Create(), because NewInstall is already expected
  // to be set when Create() returns.
  reg.OpenKey("\\Software\\Brindle\\Tabrix5", true);
  reg.WriteString("Version", "New");
  ScopedRecordingParts parts;
  ScopedMessageAnswer answer(mrNo);
  auto main = Create();
  EXPECT_TRUE(main->NewInstall);
  RunDeferredStartup(*main);
  // The read-me takes the place of the blank page: it is opened and maximised, and no NewDocument
  // step follows.
  EXPECT_TRUE(Contains(parts.log, "OpenDocument:" + (AppDir() + "HTMLFiles/ReadMe.html").toStdString()));
  EXPECT_TRUE(Contains(parts.log, "MaximiseActiveDocument"));
  EXPECT_FALSE(Contains(parts.log, "NewDocument"));
  reg.OpenKey("\\Software\\Brindle\\Tabrix5", false);
  EXPECT_FALSE(reg.ValueExists("Version"));
  EXPECT_EQ(answer.Asked().size(), 1u);  // the tabbed-toolbar question
  EXPECT_FALSE(TabrixOptions().TabToolbarVisible());
  EXPECT_TRUE(TabrixOptions().VersionWarning());
}

// Settings under the older Tabrix key appear under Tabrix5 while the old key stays, so this is a
// copy. The subkey TabrixTools shows that only the product part of the path changes: it arrives as
// Tabrix5\TabrixTools, not as Tabrix5\Tabrix5Tools. Finding old settings also means that this is
// no first run, though SeedEarlierRun() was not called.
TEST_F(StartupTest, MigrationRenamesOnlyTheProductKey) {
  TRegistry reg;
  reg.OpenKey("\\Software\\Brindle\\Tabrix\\SyntaxFiles", true);
  reg.WriteString("0", "Old.stx");
  reg.OpenKey("\\Software\\Brindle\\Tabrix\\TabrixTools", true);
  reg.WriteInteger("Count", 3);
  ScopedRecordingParts parts;
  auto main = Create();
  EXPECT_FALSE(main->FirstRun);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Brindle\\Tabrix5\\SyntaxFiles", false));
  // The migrated value survives the step that writes the default syntax files.
  EXPECT_EQ(reg.ReadString("0"), "Old.stx");
  ASSERT_TRUE(reg.OpenKey("\\Software\\Brindle\\Tabrix5\\TabrixTools", false));
  EXPECT_EQ(reg.ReadInteger("Count"), 3);
  EXPECT_TRUE(reg.KeyExists("\\Software\\Brindle\\Tabrix\\SyntaxFiles"));
}

TEST_F(StartupTest, FirstRunDeferredStartupBuildsToolbarsAndMakesANewDocument) {
  ScopedRecordingParts parts;
  auto main = Create();
  // Drops what Create() logged, so that the comparison covers the deferred half alone.
  parts.log.clear();
  RunDeferredStartup(*main);
  // The restore sets the partner button up again and refreshes the buttons.
  std::vector<std::string> steps;
  // rfind with position 0 matches at the start of the entry only, which makes it a prefix test.
  // The button refreshes are left out so that their number does not matter to the order checked
  // here.
  for (const std::string& entry : parts.log)
    if (entry.rfind("EnableToolbarCommand:", 0) != 0) steps.push_back(entry);
  // The first start shows Local Files and the HTML Property Sheet, whose
  // help then loads its index page.
  const std::vector<std::string> expected{
      "ResourcePanelVisibleChanged:tpnlFiles", "ResourcePanelVisibleChanged:tpnlPSheet", "BuildDefaultPanels",
      "ConfigureResourceDocks", "EnableAutomaticPreview", "SetupPartnerButton",
      "DetectBrowsers", "ToolbarButtonCatalogue", "CreateToolbarPopup", "SetupPartnerButton", "RestoreDefaultToolbars",
      "HideStoredHiddenToolbars", "CheckRuntimeWarning", "ShowToolbarTabs", "CreateResourcePanels",
      "NewDocument", "StartPropertySheetHelp", "FocusActiveDocument"};
  EXPECT_EQ(steps, expected);
  EXPECT_TRUE(TabrixOptions().WelcomeMessageShown());
  // A running program has both flags set. A clean close clears TabrixCrashed, so a run that dies
  // leaves true and true behind, which the next start reads as a crash after start-up.
  EXPECT_TRUE(TabrixOptions().TabrixLoaded());
  EXPECT_TRUE(TabrixOptions().TabrixCrashed());
  EXPECT_EQ(frmSplash(), nullptr);
}

// The first three fields are the settings the previous run left, answer is the reply given to a
// message box, and the last three are what the next start must do with them.
struct UncleanCase {
  bool loaded, crashed, showCrashed;
  int answer;
  bool askedSafeStart, crashDialog, safeStart;
};

// TabrixLoaded is looked at first. False means the last start-up never finished, so a safe start
// is offered and the crash box stays away even with TabrixCrashed set, as in the third row. With
// TabrixLoaded true, the crash box depends on TabrixCrashed and on the user's ShowTabrixCrashed
// setting.
TEST_F(StartupTest, UncleanShutdownFlagTable) {
  const UncleanCase cases[] = {
      {true, false, true, mrYes, false, false, false},   // clean end
      {false, false, true, mrYes, true, false, true},    // start-up never finished, safe start taken
      {false, true, true, mrNo, true, false, false},     // start-up never finished, declined; no crash box
      {true, true, true, mrYes, false, true, false},     // crashed after start-up
      {true, true, false, mrYes, false, false, false},   // crashed, the user turned the box off
  };
  for (const UncleanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loaded << c.crashed << c.showCrashed << c.answer);
    // c is a reference into the array, so &c - cases is the row's index, 0 to 4, and each row gets
    // a registry file of its own. Without that, flags written by one row's start-up would reach
    // the next. The options are released after the store is replaced, so that the flags set below
    // go to the new one.
    TRegStore::ResetInstance(RegistryFile() + QString::number(&c - cases));
    ReleaseTabrixOptions();
    SeedEarlierRun();
    TabrixOptions().SetTabrixLoaded(c.loaded);
    TabrixOptions().SetTabrixCrashed(c.crashed);
    TabrixOptions().SetShowTabrixCrashed(c.showCrashed);
    ScopedRecordingParts parts;
    ScopedMessageAnswer answer(c.answer);
    auto main = Create();
    RunDeferredStartup(*main);
    EXPECT_EQ(answer.Asked().size(), c.askedSafeStart ? 1u : 0u);
    EXPECT_EQ(Contains(parts.log, "ShowCrashDialog"), c.crashDialog);
    EXPECT_EQ(main->SafeStart, c.safeStart);
    // Taking the safe start turns reopening off in the options themselves and also suppresses the
    // blank page.
    EXPECT_EQ(TabrixOptions().ReopenFiles(), !c.safeStart);
    EXPECT_EQ(Contains(parts.log, "NewDocument"), !c.safeStart);
    // Whatever flags came in, a finished start-up leaves both set for the session now running.
    EXPECT_TRUE(TabrixOptions().TabrixLoaded());
    EXPECT_TRUE(TabrixOptions().TabrixCrashed());
  }
}

// Another process holds the settings' lock through a whole run: the close
// waits for it once, a bounded time, and the next start, the lock free,
// finds the end recorded as a clean one: no question about a start-up that
// never finished, no crash box.
TEST_F(StartupTest, ARunUnderAHeldSettingsLockClosesAfterOneBoundedWaitAndEndsClean) {
  ScopedRecordingParts parts;
  ScopedMessageAnswer answers(mrNo);
  SeedEarlierRun();
  // The seeded settings are written while the lock is still free, before any close is timed.
  ASSERT_TRUE(TRegStore::Instance().Flush());
  // A run, and how long its close takes with the settings written as the
  // program leaves.
  const auto closeTime = [&] {
    auto main = Create();
    main->show();
    // The window is shown and the event loop finishes the start-up; closing any sooner would be
    // refused.
    EXPECT_TRUE(WaitFor([&] { return main->StartupComplete; }));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(main->close());
    // The flush belongs to the measured time, since a wait for the lock may fall in it as well as
    // in the close.
    TRegStore::Instance().Flush();
    return clock.elapsed();
  };
  // The same run with the lock free gives the baseline, so the machine's own speed drops out of
  // the comparison.
  const qint64 free = closeTime();
  // flock ties a lock to the open file description, not to the process. This separate open
  // therefore conflicts with the store's own lock just as another process would, though both live
  // in the test.
  const int holder = ::open(QFile::encodeName(RegistryFile() + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const qint64 held = closeTime();
  // Allows one full wait plus 500 ms of slack. As long as kLongestWaitMs is above 500, a second
  // full wait would break the limit.
  EXPECT_LE(held - free, TFileLock::kLongestWaitMs + 500) << "free: " << free << " ms, held: " << held << " ms";
  ::close(holder);

  // The next start, as a new process: the store reads the file and what the
  // last run kept beside it.
  TRegStore::ResetInstance(RegistryFile());
  ReleaseTabrixOptions();
  // Loaded and not crashed is the clean end of the first row in UncleanShutdownFlagTable. It has
  // to come out of the store even though the last run closed while the lock was held.
  EXPECT_TRUE(TabrixOptions().TabrixLoaded());
  EXPECT_FALSE(TabrixOptions().TabrixCrashed());
  parts.log.clear();
  auto main = Create();
  RunDeferredStartup(*main);
  // The streamed text is evaluated only when the expectation fails, that is when the list has an
  // entry, so front() is never called on an empty list.
  EXPECT_TRUE(answers.Asked().empty()) << answers.Asked().front().text.toStdString();
  EXPECT_FALSE(Contains(parts.log, "ShowCrashDialog"));
}

// The extension decides, in either case: page.HTM is a document and SITE.TWS a web site. The file
// must also exist, so gone.html gives Nothing. A program in front of a page gives Nothing too: the
// later parameter does not make up for the first.
TEST_F(StartupTest, CommandLineTable) {
  const QString page = MakeFile("page.HTM");
  const QString site = MakeFile("site.tws");
  const QString siteUpper = MakeFile("SITE.TWS");
  const QString program = MakeFile("tool.exe");
  struct Case {
    QStringList params;
    TCommandLineKind kind;
  } cases[] = {
      {{page}, TCommandLineKind::Document},     {{site}, TCommandLineKind::WebSite},
      {{siteUpper}, TCommandLineKind::WebSite}, {{program}, TCommandLineKind::Nothing},
      {{TempPath("gone.html")}, TCommandLineKind::Nothing}, {{}, TCommandLineKind::Nothing},
      {{program, page}, TCommandLineKind::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.join(' ').toStdString());
    EXPECT_EQ(ExamineCommandLine(c.params).Kind, c.kind);
  }
  // The table checks the classification alone; this takes one of its results through a whole
  // start-up.
  SeedEarlierRun();
  ScopedRecordingParts parts;
  auto main = Create({siteUpper});
  RunDeferredStartup(*main);
  EXPECT_TRUE(Contains(parts.log, "OpenWebSiteFile:" + siteUpper.toStdString()));
}

// The desktop entry offers the program only files it opens: each type it
// claims, under its usual extension, is a document the command line takes;
// and the entry is one the desktop's own checker accepts.
TEST_F(StartupTest, TheDesktopEntryClaimsOnlyWhatTheProgramOpens) {
  const QString entry = FixturePath(QStringLiteral("../../src/shell/icons/tabrix.desktop"));
  QFile file(entry);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << entry.toStdString();
  QStringList types;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("MimeType="))
      types = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  ASSERT_FALSE(types.isEmpty());
  const QMimeDatabase mimes;
  for (const QString& type : types) {
    SCOPED_TRACE(type.toStdString());
    // preferredSuffix() comes without a dot, which is why the name below ends in one. For a type
    // with the suffix html the file is claimed.html.
    const QString suffix = mimes.mimeTypeForName(type).preferredSuffix();
    ASSERT_FALSE(suffix.isEmpty()) << "a type with no extension of its own";
    EXPECT_EQ(ExamineCommandLine({MakeFile(QStringLiteral("claimed.") + suffix)}).Kind, TCommandLineKind::Document);
  }

  QProcess validate;
  validate.start(QStringLiteral("desktop-file-validate"), {entry});
  // False when the checker cannot be started, runs longer than 30 seconds or crashes. That is kept
  // apart from a non-zero exit code, which means it ran and rejected the entry.
  const bool ran = validate.waitForFinished(30000) && validate.exitStatus() == QProcess::NormalExit;
  TABRIX_NEED_FIXTURE(ran, "desktop-file-validate (package desktop-file-utils) did not run");
  EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString()
                                    << validate.readAllStandardError().toStdString();
}

// The page named on the command line is opened once, before the new blank
// page or the reopened session; the start-up then brings its window forward
// without opening it again (a page declined or failing to load is not asked
// about or reported twice).
TEST_F(StartupTest, CommandLinePageOpensOnce) {
  const QString page = MakeFile("page.html");
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen);
    SeedEarlierRun();
    // Set in both rounds, so the second one shows that a list of files to reopen takes precedence
    // over the blank page.
    TabrixOptions().SetStartWithNewDoc(true);
    TabrixOptions().SetReopenFiles(reopen);
    TabrixOptions().SetFilestoReopen(reopen ? "earlier.html," : "");
    ScopedRecordingParts parts;
    auto main = Create({page});
    RunDeferredStartup(*main);
    std::vector<std::string> opened;
    // Blank pages and opened documents go into one list, so both their order and a second opening
    // of the page would show in the comparison.
    for (const auto& e : parts.log)
      if (e.rfind("OpenDocument:", 0) == 0 || e == "NewDocument") opened.push_back(e);
    const std::string first = "OpenDocument:" + page.toStdString();
    const std::string middle = reopen ? "OpenDocument:earlier.html" : "NewDocument";
    EXPECT_EQ(opened, (std::vector<std::string>{first, middle}));
  }
}

TEST_F(StartupTest, ReopeningSkipsFilesThatFailAndReadsQuotedNames) {
  SeedEarlierRun();
  // Names end with a comma, and a quoted name may hold commas and doubled quotes: the third field
  // reads as x,"y".html. The empty field between the two commas is skipped, and the blank in /p
  // q/b.html needs no quotes.
  TabrixOptions().SetFilestoReopen("a.html,gone.html,\"x,\"\"y\"\".html\",,/p q/b.html,");
  ScopedRecordingParts parts;
  parts.fake->Missing = QStringList{"gone.html"};
  auto main = Create();
  RunDeferredStartup(*main);
  std::vector<std::string> opened;
  for (const auto& e : parts.log)
    if (e.rfind("OpenDocument:", 0) == 0) opened.push_back(e);
  // gone.html is logged because opening it is tried; its failure does not stop the names after it.
  EXPECT_EQ(opened, (std::vector<std::string>{"OpenDocument:a.html", "OpenDocument:gone.html",
                                              "OpenDocument:x,\"y\".html", "OpenDocument:/p q/b.html"}));
  EXPECT_FALSE(Contains(parts.log, "NewDocument"));
}

TEST_F(StartupTest, ReopenListsRoundTrip) {
  const QStringList names{"a.html", "x,y.html", "\"q\".html", "/p q/b.html", "c\"d.html"};
  // A name is quoted when it holds a comma or starts with a quote, and its inner quotes are then
  // doubled: "q".html becomes """q"".html". A quote in the middle, as in c"d.html, is left bare,
  // and the split must still give the name back unchanged.
  EXPECT_EQ(JoinReopenList(names), "a.html,\"x,y.html\",\"\"\"q\"\".html\",/p q/b.html,c\"d.html,");
  EXPECT_EQ(SplitReopenList(JoinReopenList(names)), names);
  EXPECT_EQ(SplitReopenList("a.html,b.html,"), (QStringList{"a.html", "b.html"}));
  EXPECT_EQ(SplitReopenList(""), QStringList());
}

TEST_F(StartupTest, ReopenListIsStoredOnlyWhenTheCloseGoesThrough) {
  ScopedRecordingParts parts;
  // The close sets this flag through the helper's reference, so it has to outlive the window and
  // is declared first.
  bool closed = false;
  auto main = StartAfterEarlierRun(closed);
  TabrixOptions().SetReopenFiles(true);
  TabrixOptions().SetFilestoReopen("earlier.html,");
  parts.fake->CloseAnswer = false;
  // The refused close reports a file of its own. Had it been stored, a.html would replace
  // earlier.html in the check below.
  parts.fake->ClosedFiles = QStringList{"a.html"};
  EXPECT_FALSE(main->close());
  EXPECT_EQ(TabrixOptions().FilestoReopen(), "earlier.html,");
  parts.fake->CloseAnswer = true;
  parts.fake->ClosedFiles = QStringList{"x,y.html", "b.html"};
  EXPECT_TRUE(main->close());
  EXPECT_EQ(TabrixOptions().FilestoReopen(), "\"x,y.html\",b.html,") << "a refused close's files are not kept";
}

TEST_F(StartupTest, CloseRunsShutdownInOrderAndClearsTheCrashFlag) {
  ScopedRecordingParts parts;
  bool closed = false;
  auto main = StartAfterEarlierRun(closed);
  // A leftover temporary file in the program's private directory, which the close is expected to
  // delete.
  QFile stray(PrivateTempDir() + "/~tx0001.tmp");
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.close();
  parts.log.clear();
  EXPECT_TRUE(main->close());
  // The whole log is compared, so a shutdown step added, dropped or moved has to be changed here
  // too.
  const std::vector<std::string> expected{
      "CloseAllDocuments", "PlayShutdownSound", "FreeWebSiteTreeData", "RestoreMaximisedDocks",
      "SaveConfiguration", "SaveRecentFiles", "SaveCustomColours", "ClearColourPanels", "RemoveUserToolbars",
      "FreeToolbarCommands", "FreeInternetFiles", "SaveResourcePanelPositions", "FreePanelLists",
      "SaveClipboardPanel"};
  EXPECT_EQ(parts.log, expected);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(main->StartupComplete);
  EXPECT_FALSE(TabrixOptions().TabrixCrashed());
  EXPECT_FALSE(QFile::exists(stray.fileName()));
}

TEST_F(StartupTest, RefusedCloseKeepsRunningAndKeepsTheCrashFlag) {
  ScopedRecordingParts parts;
  bool closed = false;
  auto main = StartAfterEarlierRun(closed);
  parts.fake->CloseAnswer = false;
  EXPECT_FALSE(main->close());
  EXPECT_FALSE(closed);
  // A refused close must put the state back as it was. The session goes on, so Closing is false
  // again and the crash flag stays set in case the program dies later.
  EXPECT_TRUE(main->StartupComplete);
  EXPECT_FALSE(main->Closing);
  EXPECT_TRUE(TabrixOptions().TabrixCrashed());
  parts.fake->CloseAnswer = true;
  EXPECT_TRUE(main->close());  // the close handler is hooked again
}

// Without RunDeferredStartup() the start-up is not complete. The refusal comes before the
// documents are asked to close, so nothing is lost by it.
TEST_F(StartupTest, CloseBeforeStartupCompleteIsRefused) {
  ScopedRecordingParts parts;
  auto main = Create();
  EXPECT_FALSE(main->close());
  EXPECT_FALSE(Contains(parts.log, "CloseAllDocuments"));
}

TEST_F(StartupTest, DroppedFilesAndExecuteRequests) {
  ScopedRecordingParts parts;
  auto main = Create();
  ScopedMessageAnswer answer;
  main->DropFiles({"/x/a.html", "/x/b.exe", "/x/c.txt", "/x/d.png"});
  EXPECT_EQ(answer.Asked().size(), 0u) << "no box while the drop has not returned";
  // The boxes for refused files wait for the event loop, so that the program the files were
  // dragged from is not held up by them. Two of the four files are refused, b.exe and d.png, and
  // each gets its own box.
  QCoreApplication::processEvents();
  ASSERT_EQ(answer.Asked().size(), 2u);
  EXPECT_EQ(answer.Asked()[1].text, "Tabrix cannot open a file of this type.");
  // An empty request opens nothing, so the list below holds the dropped files alone.
  main->TABRDDEExecuteMacro({});
  std::vector<std::string> opened;
  for (const auto& e : parts.log)
    if (e.rfind("OpenDocument:", 0) == 0) opened.push_back(e);
  EXPECT_EQ(opened, (std::vector<std::string>{"OpenDocument:/x/a.html", "OpenDocument:/x/c.txt"}));
  main->ShowCaretPosition(4, -1);
  EXPECT_EQ(main->pnlXY()->CustomText(), "5 : 1");
  // With no document open the panel is blank, even for a valid position.
  parts.fake->Documents = 0;
  main->ShowCaretPosition(4, 2);
  EXPECT_EQ(main->pnlXY()->CustomText(), "");
}

// A file a further copy hands over opens as from the command line: only the
// last line counts, and what is neither a page nor a web site stays shut.
TEST_F(StartupTest, HandedOverFilesOpenAsTheCommandLineOpensThem) {
  const QString page = MakeFile("page.html");
  const QString site = MakeFile("site.tws");
  const QString picture = MakeFile("photo.png");
  const QString program = MakeFile("tool.exe");
  // macro holds the lines handed over, and an empty logged means that nothing may open. The
  // picture and page pair is tried both ways round: with the page last it opens, with the picture
  // last nothing does.
  struct Case {
    QStringList macro;
    std::string logged;
  } cases[] = {
      {{picture, page}, "OpenDocument:" + page.toStdString()},
      {{site}, "OpenWebSiteFile:" + site.toStdString()},
      {{picture}, ""},
      {{program}, ""},
      {{TempPath("gone.html")}, ""},
      {{page, picture}, ""},
  };
  ScopedRecordingParts parts;
  auto main = Create();
  // Handed over once the start-up has finished, with nothing in the way.
  RunDeferredStartup(*main);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macro.join(' ').toStdString());
    // The window is shared by the rows, so the log is cleared to keep one row's openings out of
    // the next.
    parts.log.clear();
    main->TABRDDEExecuteMacro(c.macro);
    std::vector<std::string> opened;
    for (const auto& e : parts.log)
      if (e.rfind("OpenDocument:", 0) == 0 || e.rfind("OpenWebSiteFile:", 0) == 0) opened.push_back(e);
    EXPECT_EQ(opened, c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logged});
  }
}

// LowMemDoc alone picks the class. With NoWebBrowserControl passed in, asking for the IE scout
// still gives MainScout, but with one message; under LowMemDoc that setting causes no message at
// all.
TEST_F(StartupTest, MainWindowClassChoiceTable) {
  struct Case {
    bool lowMem, useIE;
    size_t messages;
  } cases[] = {{true, true, 0}, {true, false, 0}, {false, true, 1}, {false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lowMem << c.useIE);
    TabrixOptions().SetLowMemDoc(c.lowMem);
    TRegistry reg;
    reg.OpenKey("\\Software\\Brindle\\Tabrix5\\Options\\Scout", true);
    reg.WriteInteger("UseIEScout", c.useIE ? 1 : 0);
    ScopedMessageAnswer answer;
    EXPECT_EQ(ChooseMainFormClass(NoWebBrowserControl), c.lowMem ? TMainFormClass::Main : TMainFormClass::MainScout);
    EXPECT_EQ(answer.Asked().size(), c.messages);
  }
}

TEST_F(StartupTest, FileIconIndexesWithoutTemporaryFiles) {
  const QString page = MakeFile("page.html");
  const int index = GetFileIconIndex(page, 1);
  // A file that exists and its bare extension, given with the dot, must yield the same index,
  // while a missing file gives -1 even though .html is a known type.
  EXPECT_GE(index, 0);
  EXPECT_EQ(GetFileTypeIconIndex(".html", 1), index);
  EXPECT_EQ(GetFileIconIndex(TempPath("missing.html"), 1), -1);
  EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/~tx1201..html"));
}

TEST_F(StartupTest, AWindowPlacedOffEveryScreenComesBackOnOne) {
  // The stored placement puts the window where no screen is any more.
  struct TOffScreen final : TRecordingParts {
    using TRecordingParts::TRecordingParts;
    // Runs during Create(), when the window already exists and can be found by its object name.
    // The width of 50000 is there so that moving the window is not enough: it must be shrunk as
    // well.
    void LoadWindowPlacement() override {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "frmMain") window->setGeometry(-30000, -30000, 50000, 400);
    }
  };
  std::vector<std::string> log;
  // Installed by hand because ScopedRecordingParts would bring its own parts. The previous ones
  // are kept and put back at the end for the tests that follow.
  auto previous = InstallMainWindowParts(std::make_unique<TOffScreen>(&log));
  auto main = Create();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.intersects(main->geometry()));
  EXPECT_LE(main->width(), screen.width());
  // The window goes first, while the parts it was built with are still installed.
  main.reset();
  InstallMainWindowParts(std::move(previous));
}

// Whether a stored place is kept depends on reaching the title bar, not on overlap. In the second
// row a window 300 high starts 200 above the screen: its lower part is visible, but the title bar
// is not, so it is moved. In the third, about 100 of its 400 pixels show, title bar included, and
// it stays.
TEST_F(StartupTest, AStoredPlaceFarOffScreenOpensOnScreenAndOneWithinReachStays) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* name;
    QPoint stored;
    bool kept;
  } cases[] = {
      {"far off after a monitor change", QPoint(-30000, 20000), false},
      {"title bar above the screen", QPoint(screen.left() + 10, screen.top() - 200), false},
      {"hanging off the right, title bar within reach", QPoint(screen.right() - 100, screen.top() + 10), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTabrixReg& reg = TabrixReg();
    reg.OpenSection(rkConfigMain, true);
    reg.WriteInteger(QStringLiteral("Maximized"), 0);
    reg.WriteInteger(QStringLiteral("Left"), c.stored.x());
    reg.WriteInteger(QStringLiteral("Top"), c.stored.y());
    reg.WriteInteger(QStringLiteral("Height"), 300);
    reg.WriteInteger(QStringLiteral("Width"), 400);
    reg.CloseSection();
    auto main = Create();
    EXPECT_FALSE(main->isMaximized());
    if (c.kept) {
      // The stored position is that of the frame, title bar and borders included, whereas the
      // stored size is compared with size(), which leaves the frame out.
      EXPECT_EQ(main->frameGeometry().topLeft(), c.stored);
    } else {
      EXPECT_TRUE(screen.contains(main->frameGeometry())) << main->x() << "," << main->y();
    }
    EXPECT_EQ(main->size(), QSize(400, 300));
  }
}

// The path must come back from the Exec line as one argument followed by -AUTOMATION. The samples
// cover a blank, which would otherwise split the path, and the characters that need escaping
// inside quotes: the double quote, dollar, backquote and backslash.
TEST_F(StartupTest, ServiceFileQuotesTheProgramPath) {
  for (const QString program : {"/opt/my apps/tabrix", "/opt/a\"b$c`d\\e/tabrix", "/usr/bin/tabrix"}) {
    const QStringList lines = ServiceFileText("org.example.Tabrix", program).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], "Name=org.example.Tabrix");
    ASSERT_TRUE(lines[2].startsWith("Exec="));
    EXPECT_EQ(SplitExecLine(lines[2].mid(5)), (QStringList{program, "-AUTOMATION"})) << lines[2].toStdString();
  }
}

// The result tells whether a switch was dealt with here; /m and /EMBEDDING give false. Switches
// are taken with either a dash or a slash and in any case, and the path of the service file comes
// back through the pointer.
TEST_F(StartupTest, ServerSwitchesWriteAndRemoveTheServiceFile) {
  QString file;
  EXPECT_FALSE(HandleServerSwitches({"tabrix", "/m"}, &file));
  EXPECT_TRUE(HandleServerSwitches({"tabrix", "-RegServer"}, &file));
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_TRUE(HandleServerSwitches({"tabrix", "/UNREGSERVER"}, &file));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(HandleServerSwitches({"tabrix", "/EMBEDDING"}, &file));
}

}  // namespace
