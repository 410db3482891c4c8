// The system-browser window's handlers and preview operations on a fake
// browser: the address box after each load, the buttons and percentage the
// events drive, the preview file written on entry, what may be opened and
// how a stuck page is replaced, the page's source, and which requests a
// local page may make.

#include "MainIEFakes.h"
#include "common/uPathUtils.h"
#include "mainie/uWebEngineBrowser.h"
#include "support/LinkedOwnName.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace tabrix;
using namespace tabrix::mainie;
using tabrix::test::TFakeBrowser;
using tabrix::test::TFakeHost;

namespace {

class MainIELogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logic_.DefaultPreviewFile = QStringLiteral("/tmp/x/~txprev.htm");
    logic_.PlaceholderFile = QStringLiteral("/home/u/.tabrix/TXTMP.HTM");
  }
  TFakeBrowser browser_;
  TFakeHost host_;
  TMainIELogic logic_{host_, browser_};
};

TEST_F(MainIELogicTest, AddressBoxAfterEachLoad) {
  struct Case {
    const char* name;
    int documents;
    const char* url;
    const char* before;
    const char* after;
  } cases[] = {
      {"untitled document", 1, "/tmp/x/~txprev.htm", "", "Untitled"},
      {"untitled, no document", 0, "/tmp/x/~txprev.htm", "", "Untitled"},
      {"saved document", 1, "/site/~txprev.htm", "", "/site/page.htm"},
      {"saved, doubled separator", 1, "/site//~txprev.htm", "", "/site/page.htm"},
      {"the page's own file in its preview file's place", 1, "/site/page.htm", "/old/closed.htm", "/site/page.htm"},
      {"no document: the address", 0, "http://example.org/", "old", "http://example.org/"},
      {"placeholder, no document", 0, "/home/u/.tabrix/TXTMP.HTM", "old", ""},
      {"placeholder with a document", 1, "/home/u/.tabrix/TXTMP.HTM", "/home/u/.tabrix/TXTMP.HTM", ""},
      {"another page: left alone", 1, "http://example.org/", "typed", "typed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.Documents = c.documents;
    host_.PreviewFile = QStringLiteral("/site/~txprev.htm");
    host_.FileName = QStringLiteral("/site/page.htm");
    host_.Address = QString::fromUtf8(c.before);
    logic_.NavigateComplete(QString::fromUtf8(c.url));
    EXPECT_EQ(host_.Address, QString::fromUtf8(c.after));
  }
}

// The status line names a link under the pointer as the page names it or
// by its file's path, never by the preview's internal address.
TEST_F(MainIELogicTest, StatusLineShowsALinkByItsFileNotThePreviewsAddress) {
  host_.Documents = 1;
  host_.PreviewFile = QStringLiteral("/site/~txprev.htm");
  host_.FileName = QStringLiteral("/site/page.htm");
  struct Case {
    const char* hovered;
    const char* shown;
  } cases[] = {
      {"tabrix-local://0f3a9c2e4b5d6e7f8091a2b3c4d5e6f7/site/other%20page.htm", "/site/other page.htm"},
      {"tabrix-local://0f3a9c2e4b5d6e7f8091a2b3c4d5e6f7/site/sub/b.htm?x=1#part", "/site/sub/b.htm?x=1#part"},
      {"tabrix-local://0f3a9c2e4b5d6e7f8091a2b3c4d5e6f7/site/~txprev.htm#top", "/site/page.htm#top"},
      {"http://example.org/a.html#b", "http://example.org/a.html#b"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hovered);
    host_.Status.clear();
    logic_.StatusTextChange(QString::fromUtf8(c.hovered));
    EXPECT_EQ(host_.Status, QStringList{QString::fromUtf8(c.shown)});
  }
}

TEST_F(MainIELogicTest, HiddenPaneCancelsNavigationAndNoWindowOpens) {
  bool cancel = false;
  logic_.BeforeNavigate(QStringLiteral("http://example.org/"), cancel);
  EXPECT_FALSE(cancel);
  host_.Visible = false;
  logic_.BeforeNavigate(QStringLiteral("http://example.org/"), cancel);
  EXPECT_TRUE(cancel);
  bool handled = false;
  logic_.NewWindow(handled);
  EXPECT_TRUE(handled);
}

TEST_F(MainIELogicTest, CommandStatesAndDownloadsDriveTheButtons) {
  logic_.CommandStateChange(kCommandForward, true);
  EXPECT_TRUE(logic_.ForwardEnabled);
  EXPECT_FALSE(logic_.BackEnabled);
  logic_.CommandStateChange(kCommandBack, true);
  logic_.CommandStateChange(kCommandForward, false);
  EXPECT_TRUE(logic_.BackEnabled);
  EXPECT_FALSE(logic_.ForwardEnabled);
  const int changes = host_.Changes;
  logic_.CommandStateChange(-1, true);
  logic_.CommandStateChange(3, false);
  EXPECT_EQ(host_.Changes, changes);
  EXPECT_TRUE(logic_.BackEnabled);
  logic_.DownloadBegin();
  EXPECT_TRUE(logic_.AbortEnabled);
  logic_.DownloadComplete();
  EXPECT_FALSE(logic_.AbortEnabled);
}

TEST_F(MainIELogicTest, ProgressShowsThePercentage) {
  const qint64 big = std::numeric_limits<qint64>::max();
  struct Step {
    qint64 progress, max;
    bool visible;
    const char* caption;
  } steps[] = {
      {0, 100, false, ""},
      {37, 100, true, "37%"},
      {50, 0, true, "37%"},  // no maximum: the previous caption stays
      {-1, 100, false, "37%"},
      {big / 2, big, true, "49%"},  // the product needs more than 64 bits
      {3'000'000'000LL, 4'000'000'000LL, true, "75%"},
      {big, 1, true, ""},  // a figure past 64 bits gives no text
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.progress << " of " << s.max);
    logic_.ProgressChange(s.progress, s.max);
    EXPECT_EQ(logic_.PercentageVisible, s.visible);
    EXPECT_EQ(logic_.PercentageCaption, QString::fromUtf8(s.caption));
  }
}

TEST_F(MainIELogicTest, EnteringTheControlWritesThePreviewFile) {
  QTemporaryDir dir;
  host_.PreviewFile = dir.filePath(QStringLiteral("~txprev.htm"));
  host_.Text = QStringLiteral("<P>caf\u00e9</P>\r\n");
  logic_.Enter();
  EXPECT_FALSE(QFile::exists(host_.PreviewFile));  // no document open
  host_.Documents = 1;
  logic_.Enter();
  QString written;
  ASSERT_TRUE(LoadTextFile(host_.PreviewFile, written));
  EXPECT_EQ(written, host_.Text);
  host_.PreviewFile = dir.filePath(QStringLiteral("missing/folder/~txprev.htm"));
  logic_.Enter();
  EXPECT_EQ(host_.Status.size(), 1);  // the failed write is told, not thrown
}

// Where the preview file cannot be written (a folder the user may not write
// in), entering the control says what the preview shows and why, in the
// words the preview's own push uses: the page as saved, or nothing.
TEST_F(MainIELogicTest, EnteringWhereThePreviewFileCannotBeWrittenSaysThePageShowsAsSaved) {
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("manual.html"));
  {
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("<p>manual</p>") > 0);
  }
  host_.Documents = 1;
  host_.Text = QStringLiteral("<P>the page</P>\r\n");
  host_.PreviewFile = dir.filePath(QStringLiteral("missing/~txprev.htm"));
  const struct {
    const char* name;
    QString fileName;
    const char* starts;
  } cases[] = {
      {"a saved page", page, "The preview shows "},
      {"an untitled page", QString(), "The preview cannot be shown: "},
      {"a page whose file is gone", dir.filePath(QStringLiteral("gone.html")), "The preview cannot be shown: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.FileName = c.fileName;
    host_.Status.clear();
    logic_.Enter();
    ASSERT_EQ(host_.Status.size(), 1);
    const QString said = host_.Status.first();
    EXPECT_TRUE(said.startsWith(QLatin1String(c.starts))) << said.toStdString();
    EXPECT_FALSE(QFile::exists(host_.PreviewFile));
  }
  host_.FileName = page;
  host_.Status.clear();
  browser_.Location = page;
  logic_.Enter();
  ASSERT_EQ(host_.Status.size(), 1);
  EXPECT_TRUE(host_.Status.first().startsWith(QStringLiteral("The preview shows ") + page +
                                              QStringLiteral(" as saved: its preview file cannot be written beside it (")))
      << host_.Status.first().toStdString();
  EXPECT_TRUE(host_.Status.first().endsWith(QLatin1String(").")));
  // With the page's own file shown, a link pointed at and left again gives
  // the status line back to that word, until another page shows.
  const QString why = host_.Status.first();
  host_.Status.clear();
  logic_.StatusTextChange(QStringLiteral("http://example.org/"));
  logic_.StatusTextChange(QString());
  logic_.NavigateComplete(page);
  logic_.StatusTextChange(QString());
  logic_.NavigateComplete(logic_.DefaultPreviewFile);
  logic_.StatusTextChange(QString());
  EXPECT_EQ(host_.Status, (QStringList{QStringLiteral("http://example.org/"), why, why, QString()}));
}

// The preview file is the program's own: a link standing at its name is
// replaced by the page, and what it led to is neither written nor made.
TEST_F(MainIELogicTest, EnteringReplacesALinkAtThePreviewFilesNameAndWritesNothingWhereItLeads) {
  QTemporaryDir dir;
  host_.Documents = 1;
  host_.Text = QStringLiteral("<P>the page</P>\r\n");
  for (const test::TLinkedOwnName::TKind kind : test::TLinkedOwnName::kKinds) {
    SCOPED_TRACE(test::TLinkedOwnName::KindName(kind));
    const test::TLinkedOwnName folder(dir.path(), kind, QStringLiteral("~txprev.htm"));
    host_.PreviewFile = folder.Link();
    logic_.Enter();
    EXPECT_TRUE(host_.Status.isEmpty()) << host_.Status.join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo(folder.Link()).isSymLink());
    EXPECT_EQ(test::ReadTestFile(folder.Link()), host_.Text.toUtf8());
    folder.ExpectTargetUntouched();
  }
}

TEST_F(MainIELogicTest, OnlyLocalFilesAndWebAddressesAreOpened) {
  for (const char* refused : {"ftp://example.org/a.gif", "javascript:alert(1)", "mailto:a@b.c", "page.htm",
                              "about:blank", "data:text/html,<p>x", ""}) {
    SCOPED_TRACE(refused);
    host_.Status.clear();
    EXPECT_FALSE(logic_.Navigate(QString::fromUtf8(refused)));
    EXPECT_EQ(host_.Status, QStringList{kOnlyLocalOrWeb});
  }
  EXPECT_TRUE(browser_.Calls.isEmpty());
  for (const char* opened : {"/tmp/a b.htm", "file:///tmp/a.htm", "http://127.0.0.1/x", "HTTPS://example.org/"}) {
    SCOPED_TRACE(opened);
    EXPECT_TRUE(logic_.Navigate(QString::fromUtf8(opened)));
    EXPECT_EQ(browser_.Calls.last(), QStringLiteral("Navigate ") + QString::fromUtf8(opened));
  }
  browser_.Calls.clear();
  host_.Visible = false;
  EXPECT_FALSE(logic_.Navigate(QStringLiteral("/tmp/a.htm")));
  logic_.StopPreview();
  EXPECT_TRUE(browser_.Calls.isEmpty());
  host_.Visible = true;
  browser_.FailNavigate = true;
  EXPECT_FALSE(logic_.Navigate(QStringLiteral("/tmp/a.htm")));  // swallowed
}

TEST_F(MainIELogicTest, AStuckPageIsReplacedBeforeTheNextLoad) {
  browser_.LoadingMs = 4000;
  ASSERT_TRUE(logic_.Navigate(QStringLiteral("/tmp/a.htm")));
  EXPECT_EQ(browser_.Calls, QStringList{QStringLiteral("Navigate /tmp/a.htm")});
  browser_.Calls.clear();
  browser_.LoadingMs = 6000;
  ASSERT_TRUE(logic_.Navigate(QStringLiteral("/tmp/a.htm")));
  EXPECT_EQ(browser_.Calls, (QStringList{QStringLiteral("FreshPage"), QStringLiteral("Navigate /tmp/a.htm")}));
}

TEST_F(MainIELogicTest, SourceOfALocalPageIsItsFileAndOfAWebPageTheFetch) {
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("page.htm"));
  {
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<P>on disk</P>");
  }
  QStringList fetched;
  auto fetch = [&](const QString& url, QString& text) {
    fetched << url;
    if (url.contains(QLatin1String("missing"))) return false;
    text = QStringLiteral("<P>from the web</P>");
    return true;
  };
  struct Case {
    QString location;
    QString expected;
  } cases[] = {
      {page, QStringLiteral("<P>on disk</P>")},
      {QUrl::fromLocalFile(page).toString(), QStringLiteral("<P>on disk</P>")},
      {dir.filePath(QStringLiteral("gone.htm")), QStringLiteral("kept")},
      {QStringLiteral("http://127.0.0.1/page.htm"), QStringLiteral("<P>from the web</P>")},
      {QStringLiteral("http://127.0.0.1/missing"), QStringLiteral("kept")},
      {QString(), QStringLiteral("kept")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location.toStdString());
    browser_.Location = c.location;
    QString text = QStringLiteral("kept");
    logic_.PreviewSource(text, fetch);
    EXPECT_EQ(text.trimmed(), c.expected);
  }
  // Only web addresses are fetched.
  EXPECT_EQ(fetched, (QStringList{QStringLiteral("http://127.0.0.1/page.htm"), QStringLiteral("http://127.0.0.1/missing")}));
}

TEST(MainIERequestRules, ALocalPageReachesOnlyItsFolderOrItsSite) {
  QTemporaryDir dir;
  const QString root = dir.path();
  for (const char* folder : {"site/pages/.git", "site/images", "site/pages/sub", "other"})
    ASSERT_TRUE(QDir(root).mkpath(QString::fromUtf8(folder)));
  const QUrl page = QUrl::fromLocalFile(root + QStringLiteral("/site/pages/index.htm"));
  const QString site = root + QStringLiteral("/site");
  auto file = [&](const char* path) { return QUrl::fromLocalFile(root + QLatin1Char('/') + QString::fromUtf8(path)); };
  constexpr auto kMain = TPreviewRequestKind::MainFrame;
  constexpr auto kResource = TPreviewRequestKind::PageResource;
  constexpr auto kScript = TPreviewRequestKind::ScriptRequest;
  struct Case {
    const char* name;
    QUrl url;
    QUrl firstParty;
    TPreviewRequestKind kind;
    QString site;
    bool allowed;
  } cases[] = {
      {"picture beside the page", file("site/pages/a.gif"), page, kResource, {}, true},
      {"frame below the page", file("site/pages/sub/f.htm"), page, kResource, {}, true},
      {"picture elsewhere in the site, no site", file("site/images/a.gif"), page, kResource, {}, false},
      {"picture elsewhere in the site", file("site/images/a.gif"), page, kResource, site, true},
      {"climbing out with ..", file("site/pages/../../other/x.htm"), page, kResource, site, false},
      {"another folder", file("other/secret.txt"), page, kResource, site, false},
      {"system file", QUrl::fromLocalFile(QStringLiteral("/etc/passwd")), page, kResource, site, false},
      {"hidden folder", file("site/pages/.git/config"), page, kResource, site, false},
      {"hidden file", file("site/pages/.env"), page, kResource, {}, false},
      {"site that does not hold the page", file("other/x.gif"), page, kResource, root + QStringLiteral("/other"), false},
      {"a web page's file request", file("site/pages/a.gif"), QUrl(QStringLiteral("http://x/")), kResource, {}, false},
      {"the page itself, main frame", QUrl::fromLocalFile(QStringLiteral("/etc/hosts")), page, kMain, {}, true},
      {"web picture", QUrl(QStringLiteral("http://127.0.0.1/a.png")), page, kResource, {}, true},
      {"secure web picture", QUrl(QStringLiteral("https://127.0.0.1/a.png")), page, kResource, {}, true},
      {"ftp picture", QUrl(QStringLiteral("ftp://127.0.0.1/a.png")), page, kResource, {}, false},
      {"ftp page", QUrl(QStringLiteral("ftp://127.0.0.1/")), page, kMain, {}, false},
      {"a script's read beside the page", file("site/pages/a.gif"), page, kScript, {}, false},
      {"a script's read in the site", file("site/images/a.gif"), page, kScript, site, false},
      {"a script's read of the page itself", file("site/pages/index.htm"), page, kScript, site, false},
      {"a script's web request", QUrl(QStringLiteral("http://127.0.0.1/a.json")), page, kScript, {}, true},
      {"other scheme", QUrl(QStringLiteral("gopher://127.0.0.1/")), page, kResource, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PreviewRequestAllowed(c.url, c.firstParty, c.kind, c.site), c.allowed);
  }
}

TEST(MainIERequestRules, ALinkOutOfTheFolderIsFollowedThroughItsTarget) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pages")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), dir.filePath(QStringLiteral("pages/name.txt"))));
  const QUrl page = QUrl::fromLocalFile(dir.filePath(QStringLiteral("pages/index.htm")));
  EXPECT_FALSE(PreviewRequestAllowed(QUrl::fromLocalFile(dir.filePath(QStringLiteral("pages/name.txt"))), page,
                                     TPreviewRequestKind::PageResource, QString()));
}

TEST(MainIERequestRules, MarkupNamesTheDocumentsOfItsFramesOnly) {
  struct Case {
    const char* name;
    const char* html;
    QStringList addresses;
  } cases[] = {
      {"frames, inline frames, objects and embeds",
       "<FRAMESET><FRAME SRC=\"nav.htm\"><frame src='main.htm'></FRAMESET><iframe src=in.htm></iframe>"
       "<object data=\"o.htm\"></object><embed src=\"e.mid\">",
       {"nav.htm", "main.htm", "in.htm", "o.htm", "e.mid"}},
      {"links and areas are no frame sources", "<a href=\"notes.txt\">n</a><AREA HREF=\"map.htm\">", {}},
      {"pictures and style sheets are not documents", "<img src=\"a.gif\"><link rel=stylesheet href=\"s.css\">", {}},
      {"a script's text names nothing",
       "<script>document.write('<iframe src=\"beside.txt\"></iframe>');</script><iframe src=\"after.htm\">",
       {"after.htm"}},
      {"nor does a comment or a style sheet",
       "<!-- <iframe src=\"old.htm\"> --><style>a:after { content: '<iframe src=x.htm>'; }</style>", {}},
      {"a name inside another attribute's value",
       "<iframe srcdoc=\"<iframe src='beside.txt'>\" data-src=\"b.htm\"></iframe>", {}},
      {"references in a value are read", "<iframe src=\"a.htm?x=1&amp;y=2\">", {"a.htm?x=1&y=2"}},
      {"a script that never ends hides the rest", "<script>var s = '<iframe src=\"x.htm\">';", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MarkupDocumentAddresses(QString::fromUtf8(c.html)), c.addresses);
  }
}

TEST(MainIERequestRules, ALocalPageShowsInFramesOnlyWhatItsMarkupNamesOrTheUserFollows) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
  auto file = [&](const QString& name) { return QUrl::fromLocalFile(dir.filePath(name)); };
  auto write = [&](const QString& name, const QString& html) { ASSERT_TRUE(SaveTextFile(dir.filePath(name), html)); };
  write(QStringLiteral("index.htm"),
        QStringLiteral("<frameset><frame src=\"nav.htm\"><frame name=main src=\"sub\\home.htm\"></frameset>"
                       "<a href=\"notes.txt\">notes</a>"));
  write(QStringLiteral("nav.htm"), QStringLiteral("<a href=\"sub/two.htm\" target=main>two</a>"));
  write(QStringLiteral("sub/two.htm"), QStringLiteral("<iframe src=\"../inner.htm\"></iframe>"));
  const QUrl page = file(QStringLiteral("index.htm"));
  constexpr auto kFrame = TPreviewRequestKind::Frame;
  TPreviewRequestRules rules;
  ASSERT_TRUE(rules.Allowed(page, page, TPreviewRequestKind::MainFrame));
  struct Step {
    const char* name;
    const char* file;
    TPreviewRequestKind kind;
    bool followed;  // the user followed a link to it into a frame first
    bool allowed;
  } steps[] = {
      {"a frame the page names", "nav.htm", kFrame, false, true},
      {"a frame named with a backslash", "sub/home.htm", kFrame, false, true},
      {"a file the page only links to", "notes.txt", kFrame, false, false},
      {"a frame's link before it is followed", "sub/two.htm", kFrame, false, false},
      {"a frame's link the user followed", "sub/two.htm", kFrame, true, true},
      {"a frame of that page, above its folder", "inner.htm", kFrame, false, true},
      {"a file nothing names", "beside.txt", kFrame, false, false},
      {"the folder's listing", "sub/", kFrame, false, false},
      {"a picture nothing names", "beside.png", TPreviewRequestKind::PageResource, false, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.followed) rules.FrameLinkFollowed(file(QString::fromUtf8(step.file)));
    EXPECT_EQ(rules.Allowed(file(QString::fromUtf8(step.file)), page, step.kind), step.allowed);
  }
  // The page loaded again names what its text names now.
  write(QStringLiteral("index.htm"), QStringLiteral("<iframe src=\"beside.txt\"></iframe>"));
  ASSERT_TRUE(rules.Allowed(page, page, TPreviewRequestKind::MainFrame));
  EXPECT_TRUE(rules.Allowed(file(QStringLiteral("beside.txt")), page, kFrame));
  EXPECT_FALSE(rules.Allowed(file(QStringLiteral("nav.htm")), page, kFrame));
  EXPECT_FALSE(rules.Allowed(file(QStringLiteral("sub/two.htm")), page, kFrame));
}

// Every document of a local page comes from a host of its own, each host
// serving once; what the documents merely show is loaded as a file.
TEST(MainIERequestRules, EachLocalDocumentIsServedOnceFromAHostOfItsOwn) {
  QTemporaryDir dir;
  const QString root = dir.path();
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("site/sub")));
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("other")));
  auto path = [&](const char* name) { return root + QLatin1Char('/') + QString::fromUtf8(name); };
  auto write = [&](const char* name, const QString& text) { ASSERT_TRUE(SaveTextFile(path(name), text)); };
  write("site/page.htm", QStringLiteral("<iframe src=\"frame.htm\"></iframe><a href=\"notes.txt\">n</a>"));
  write("site/frame.htm", QStringLiteral("frame"));
  write("site/notes.txt", QStringLiteral("notes"));
  write("site/.hidden.htm", QStringLiteral("hidden"));
  write("other/secret.htm", QStringLiteral("secret"));
  ASSERT_TRUE(QFile::link(path("other/secret.htm"), path("site/link.htm")));
  const QUrl pageFile = QUrl::fromLocalFile(path("site/page.htm"));
  auto at = [](const QUrl& host, const QString& file) {
    QUrl url = host;
    url.setPath(file);
    return url;
  };

  TPreviewRequestRules rules;
  // The page opened by its path moves to an address of its own, which
  // passes once as it stands and is served once.
  const TPreviewDecision opened = rules.Decide(pageFile, pageFile, TPreviewRequestKind::MainFrame);
  ASSERT_EQ(opened.action, TPreviewDecision::Redirect);
  const QUrl page = opened.target;
  EXPECT_EQ(page.scheme(), QLatin1String(kPreviewScheme));
  EXPECT_EQ(PreviewFileUrl(page), pageFile);
  EXPECT_EQ(rules.Decide(page, page, TPreviewRequestKind::MainFrame).action, TPreviewDecision::Pass);
  QUrl redirect;
  EXPECT_EQ(rules.Documents().Serve(page, redirect), path("site/page.htm"));
  // Asked for again (a reload), it goes to a new host.
  const TPreviewDecision reload = rules.Decide(page, page, TPreviewRequestKind::MainFrame);
  ASSERT_EQ(reload.action, TPreviewDecision::Redirect);
  EXPECT_NE(reload.target.host(), page.host());
  EXPECT_EQ(rules.Documents().Serve(page, redirect), QString());
  EXPECT_EQ(PreviewFileUrl(redirect), pageFile);
  EXPECT_NE(redirect.host(), page.host());

  constexpr auto kFrame = TPreviewRequestKind::Frame;
  constexpr auto kResource = TPreviewRequestKind::PageResource;
  constexpr auto kScript = TPreviewRequestKind::ScriptRequest;
  struct Case {
    const char* name;
    QUrl url;
    TPreviewRequestKind kind;
    TPreviewDecision::TAction action;
    QUrl target;  // of a redirect to a file; a document's gets a new host
  } cases[] = {
      {"the page's frame", at(page, path("site/frame.htm")), kFrame, TPreviewDecision::Redirect, {}},
      {"the frame named by its path", QUrl::fromLocalFile(path("site/frame.htm")), kFrame, TPreviewDecision::Redirect, {}},
      {"a linked file in a frame a script made", at(page, path("site/notes.txt")), kFrame, TPreviewDecision::Block, {}},
      {"a picture", at(page, path("site/pic.png")), kResource, TPreviewDecision::Redirect,
       QUrl::fromLocalFile(path("site/pic.png"))},
      {"a picture by its path", QUrl::fromLocalFile(path("site/pic.png")), kResource, TPreviewDecision::Pass, {}},
      {"a picture outside", at(page, path("other/pic.png")), kResource, TPreviewDecision::Block, {}},
      {"a hidden picture", at(page, path("site/.pic.png")), kResource, TPreviewDecision::Block, {}},
      {"a script's read", at(page, path("site/notes.txt")), kScript, TPreviewDecision::Block, {}},
      {"a host never handed out", QUrl(QStringLiteral("%1://0123/%2").arg(QLatin1String(kPreviewScheme), path("site/frame.htm"))),
       kFrame, TPreviewDecision::Block, {}},
      {"a web picture", QUrl(QStringLiteral("http://127.0.0.1/a.png")), kResource, TPreviewDecision::Pass, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPreviewDecision decision = rules.Decide(c.url, page, c.kind);
    EXPECT_EQ(decision.action, c.action);
    if (decision.action != TPreviewDecision::Redirect) continue;
    if (!c.target.isEmpty()) {
      EXPECT_EQ(decision.target, c.target);
      continue;
    }
    EXPECT_EQ(PreviewFileUrl(decision.target), PreviewFileUrl(c.url));
    EXPECT_NE(decision.target.host(), page.host());
    EXPECT_TRUE(rules.Documents().Fresh(decision.target));
  }
  // A web page reaches none of it, not even at a host handed out.
  const QUrl web(QStringLiteral("http://127.0.0.1/page.htm"));
  EXPECT_EQ(rules.Decide(at(page, path("site/frame.htm")), web, kFrame).action, TPreviewDecision::Block);
  EXPECT_EQ(rules.Decide(at(page, path("site/pic.png")), web, kResource).action, TPreviewDecision::Block);

  // A host serves only files below the page's folder, through no hidden
  // name and no link out of it.
  const QStringList roots = PreviewRoots(path("site/page.htm"), QString());
  struct Served {
    const char* name;
    QString file;
    QString served;
  } served[] = {
      {"a file beside the page", path("site/frame.htm"), path("site/frame.htm")},
      {"climbing out", path("site/../other/secret.htm"), {}},
      {"a hidden file", path("site/.hidden.htm"), {}},
      {"a link out of the folder", path("site/link.htm"), {}},
      {"the folder itself", path("site/sub"), {}},
      {"a missing file", path("site/missing.htm"), {}},
  };
  TPreviewDocuments documents;
  for (const Served& s : served) {
    SCOPED_TRACE(s.name);
    const QUrl url = documents.Issue(s.file, roots);
    EXPECT_TRUE(documents.Fresh(url));
    EXPECT_EQ(documents.Serve(url, redirect), s.served);
    EXPECT_FALSE(redirect.isValid());
    EXPECT_FALSE(documents.Fresh(url));
  }
}

// The program's refresh opens the page by its path again: the page keeps
// the origin it had (the engine keeps its page and process), while every
// other document still gets a host of its own and a host sends nothing but
// the document it was handed out for.
TEST(MainIERequestRules, APageOpenedAgainByItsPathKeepsItsOriginAndSharesItWithNoOtherDocument) {
  QTemporaryDir dir;
  auto path = [&](const char* name) { return dir.path() + QLatin1Char('/') + QString::fromUtf8(name); };
  ASSERT_TRUE(SaveTextFile(path("page.htm"), QStringLiteral("<iframe src=\"frame.htm\"></iframe>")));
  ASSERT_TRUE(SaveTextFile(path("frame.htm"), QStringLiteral("frame")));
  ASSERT_TRUE(SaveTextFile(path("other.htm"), QStringLiteral("other")));
  const QUrl pageFile = QUrl::fromLocalFile(path("page.htm"));
  const QUrl otherFile = QUrl::fromLocalFile(path("other.htm"));
  TPreviewRequestRules rules;
  QUrl redirect;
  // Opens a page by its path as the program does: its address, served.
  auto open = [&](const QUrl& file) {
    const TPreviewDecision moved = rules.Decide(file, file, TPreviewRequestKind::MainFrame);
    EXPECT_EQ(moved.action, TPreviewDecision::Redirect);
    EXPECT_EQ(rules.Decide(moved.target, moved.target, TPreviewRequestKind::MainFrame).action, TPreviewDecision::Pass);
    EXPECT_EQ(rules.Documents().Serve(moved.target, redirect), file.toLocalFile());
    return moved.target;
  };
  const QUrl page = open(pageFile);
  const QUrl other = open(otherFile);
  EXPECT_NE(other.host(), page.host());
  EXPECT_EQ(open(pageFile).host(), page.host());
  EXPECT_EQ(open(otherFile).host(), other.host());

  // Opened again and not yet served, the page's host still sends no other
  // document: its frame, asked for at that host, is refused there.
  const TPreviewDecision again = rules.Decide(pageFile, pageFile, TPreviewRequestKind::MainFrame);
  ASSERT_EQ(again.target.host(), page.host());
  QUrl frameAtPage = page;
  frameAtPage.setPath(path("frame.htm"));
  EXPECT_EQ(rules.Documents().Serve(frameAtPage, redirect), QString());
  EXPECT_FALSE(redirect.isValid());
  EXPECT_EQ(rules.Documents().Serve(again.target, redirect), path("page.htm"));
  // The page's frame has a host of its own, and a new one each time.
  const TPreviewDecision frame = rules.Decide(frameAtPage, page, TPreviewRequestKind::Frame);
  ASSERT_EQ(frame.action, TPreviewDecision::Redirect);
  EXPECT_NE(frame.target.host(), page.host());
  EXPECT_EQ(rules.Documents().Serve(frame.target, redirect), path("frame.htm"));
  EXPECT_NE(rules.Decide(frameAtPage, page, TPreviewRequestKind::Frame).target.host(), frame.target.host());
}

}  // namespace

// UTF-8 text (the preview file is) says so; other bytes name no character
// set, so a page's own META decides: a Greek page is no Latin-1 one.
TEST(MainIERequestRules, LocalTextNamesUtf8OnlyWhenItIsUtf8) {
  EXPECT_EQ(PreviewContentType(QStringLiteral("text/html"), "caf\xC3\xA9"), "text/html; charset=utf-8");
  EXPECT_EQ(PreviewContentType(QStringLiteral("text/html"), "plain"), "text/html; charset=utf-8");
  EXPECT_EQ(PreviewContentType(QStringLiteral("text/css"), "caf\xE9"), "text/css");
  EXPECT_EQ(PreviewContentType(QStringLiteral("text/html"),
                               "<meta charset=windows-1253><p>\xE1\xE2\xE3</p>"),
            "text/html");
  EXPECT_EQ(PreviewContentType(QStringLiteral("image/png"), "\x89PNG\xE9"), "image/png");
}

// A page whose own name is hidden shows when opened, and again on a reload;
// what it names under a hidden name stays out of reach.
TEST(MainIERequestRules, APageWithAHiddenNameOfItsOwnIsShown) {
  QTemporaryDir dir;
  const QString page = dir.path() + QStringLiteral("/.draft.htm");
  const QString frame = dir.path() + QStringLiteral("/.frame.htm");
  ASSERT_TRUE(SaveTextFile(page, QStringLiteral("<iframe src=\".frame.htm\"></iframe>")));
  ASSERT_TRUE(SaveTextFile(frame, QStringLiteral("frame")));
  const QUrl pageFile = QUrl::fromLocalFile(page);
  TPreviewRequestRules rules;
  const TPreviewDecision opened = rules.Decide(pageFile, pageFile, TPreviewRequestKind::MainFrame);
  ASSERT_EQ(opened.action, TPreviewDecision::Redirect);
  QUrl redirect;
  EXPECT_EQ(rules.Documents().Serve(opened.target, redirect), page);
  // Asked for again at its spent host, it moves to a new one that serves it.
  EXPECT_EQ(rules.Documents().Serve(opened.target, redirect), QString());
  ASSERT_TRUE(redirect.isValid());
  QUrl none;
  EXPECT_EQ(rules.Documents().Serve(redirect, none), page);
  QUrl framed = opened.target;
  framed.setPath(frame);
  EXPECT_EQ(rules.Decide(framed, opened.target, TPreviewRequestKind::Frame).action, TPreviewDecision::Block);
  // Nor does a spent host of the page hand the hidden frame out.
  EXPECT_EQ(rules.Documents().Serve(framed, redirect), QString());
  ASSERT_TRUE(redirect.isValid());
  EXPECT_EQ(rules.Documents().Serve(redirect, none), QString());
}

namespace {

// Runs step on a thread of its own; true when it returned without the FIFO
// being given a writer. A step still waiting after a while (in an open of
// the FIFO) gets one, which lets it end, so the suite fails instead of
// hanging.
bool ReturnsWithoutAWriter(const std::function<void()>& step, const QString& fifo) {
  std::future<void> done = std::async(std::launch::async, step);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) ::close(writer);
  done.wait();
  return false;
}

}  // namespace

// A page may name a FIFO, a device or a document far over the markup limit
// as its frame, or go to one itself: the request is decided at once (no open
// waits for a writer, no read goes on without end), what it leads to names
// no frame, and only a regular file is ever served.
TEST(MainIERequestRules, AFifoADeviceOrAnOversizedDocumentIsDecidedAtOnceAndNamesNothing) {
  QTemporaryDir dir;
  const auto file = [&](const char* name) { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))); };
  const QString fifo = dir.filePath(QStringLiteral("pipe.htm"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Its frame is named past the limit.
  QByteArray big(5 * 1024 * 1024, ' ');
  big += "<iframe src=\"late.htm\"></iframe>";
  QFile bigFile(dir.filePath(QStringLiteral("big.htm")));
  ASSERT_TRUE(bigFile.open(QIODevice::WriteOnly) && bigFile.write(big) == big.size());
  bigFile.close();
  ASSERT_TRUE(SaveTextFile(dir.filePath(QStringLiteral("page.htm")),
                           QStringLiteral("<iframe src=\"pipe.htm\"></iframe><embed src=\"big.htm\">")));
  const QUrl page = file("page.htm");
  const QUrl zero = QUrl::fromLocalFile(QStringLiteral("/dev/zero"));
  struct TCase {
    const char* name;
    QUrl url;
    QUrl firstParty;
    TPreviewRequestKind kind;
    bool served;
  } cases[] = {
      {"a frame that is a FIFO", file("pipe.htm"), page, TPreviewRequestKind::Frame, false},
      {"a frame over the limit", file("big.htm"), page, TPreviewRequestKind::Frame, true},
      {"a page that is a FIFO", file("pipe.htm"), file("pipe.htm"), TPreviewRequestKind::MainFrame, false},
      {"a page that is a device", zero, zero, TPreviewRequestKind::MainFrame, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPreviewRequestRules rules;
    TPreviewDecision decision;
    ASSERT_TRUE(ReturnsWithoutAWriter(
        [&] {
          if (c.kind == TPreviewRequestKind::Frame) rules.Decide(page, page, TPreviewRequestKind::MainFrame);
          decision = rules.Decide(c.url, c.firstParty, c.kind);
        },
        fifo));
    ASSERT_EQ(decision.action, TPreviewDecision::Redirect);
    QUrl redirect;
    QString served;
    ASSERT_TRUE(ReturnsWithoutAWriter([&] { served = rules.Documents().Serve(decision.target, redirect); }, fifo));
    EXPECT_EQ(!served.isEmpty(), c.served) << served.toStdString();
    EXPECT_FALSE(rules.Allowed(file("late.htm"), c.firstParty, TPreviewRequestKind::Frame));
  }
}

// Which requests wait on the preview's own lookup of their host's name, and
// that the address standing for one during the wait leads only back to it.
TEST(MainIENameWaits, OnlyALocalPagesResourcesOnANamedHostWaitAndTheirWrapperLeadsBackToThem) {
  const QUrl local(QStringLiteral("tabrix-local://0a1b/home/u/page.htm"));
  const QUrl css(QStringLiteral("http://cdn.example/a/s.css?v=1&x=%22y%22#top"));
  const QSet<QString> hostsFile = HostsFileNames(
      "# the machine's own names\n127.0.0.1\tlocalhost\n"
      "192.0.2.9   Intranet.Example  wiki   # aliases too\n"
      "not-an-address   nowhere.example\n");
  struct TCase {
    const char* name;
    QUrl url;
    QUrl firstParty;
    TPreviewRequestKind kind;
    bool waits;
  } cases[] = {
      {"a local page's style sheet", css, local, TPreviewRequestKind::PageResource, true},
      {"over https, from a file address", QUrl(QStringLiteral("https://Fonts.Example:8443/f.woff")),
       QUrl::fromLocalFile(QStringLiteral("/home/u/page.htm")), TPreviewRequestKind::PageResource, true},
      {"a web page's own resource", css, QUrl(QStringLiteral("http://example.com/")),
       TPreviewRequestKind::PageResource, false},
      {"an address needs no name", QUrl(QStringLiteral("http://192.0.2.7/s.css")), local,
       TPreviewRequestKind::PageResource, false},
      {"nor an IPv6 one", QUrl(QStringLiteral("http://[2001:db8::1]/s.css")), local,
       TPreviewRequestKind::PageResource, false},
      {"nor localhost", QUrl(QStringLiteral("http://localhost:8080/s.css")), local, TPreviewRequestKind::PageResource,
       false},
      {"nor a name below it, in any spelling", QUrl(QStringLiteral("http://App.LocalHost./s.css")), local,
       TPreviewRequestKind::PageResource, false},
      {"nor a name of the hosts file", QUrl(QStringLiteral("http://intranet.example/s.css")), local,
       TPreviewRequestKind::PageResource, false},
      {"nor its alias", QUrl(QStringLiteral("http://WIKI/s.css")), local, TPreviewRequestKind::PageResource, false},
      {"a name after no address in the hosts file", QUrl(QStringLiteral("http://nowhere.example/s.css")), local,
       TPreviewRequestKind::PageResource, true},
      {"a name that only ends like localhost", QUrl(QStringLiteral("http://notlocalhost/s.css")), local,
       TPreviewRequestKind::PageResource, true},
      {"a frame", css, local, TPreviewRequestKind::Frame, false},
      {"a script's own request", css, local, TPreviewRequestKind::ScriptRequest, false},
      {"a page", css, local, TPreviewRequestKind::MainFrame, false},
      {"a local file", QUrl::fromLocalFile(QStringLiteral("/home/u/s.css")), local, TPreviewRequestKind::PageResource,
       false},
      {"ftp", QUrl(QStringLiteral("ftp://cdn.example/s.css")), local, TPreviewRequestKind::PageResource, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PreviewLooksUpName(c.url, c.firstParty, c.kind, hostsFile), c.waits);
  }
  const TNameWaitAddresses addresses;
  for (const QUrl& remote : {css, QUrl(QStringLiteral("https://Fonts.Example:8443/f.woff")),
                             QUrl(QStringLiteral("http://xn--caf-dma.example/%E2%82%AC/a b.png"))}) {
    const QUrl wait = addresses.Wrap(remote);
    EXPECT_EQ(wait.scheme(), QLatin1String(kNameWaitScheme));
    EXPECT_EQ(addresses.Unwrap(QUrl(wait.toString())), remote) << wait.toString().toStdString();
  }
  // A wrapper made by anyone else (a page naming one itself, another
  // control) leads nowhere, and the program's own lead only to web
  // addresses.
  const TNameWaitAddresses other, page(QString{});
  const QString hex = QString::fromLatin1(css.toEncoded().toHex());
  for (const QUrl& forged :
       {other.Wrap(css), page.Wrap(css), QUrl(QStringLiteral("tabrix-name:") + hex),
        QUrl(QStringLiteral("tabrix-name:.") + hex), addresses.Wrap(QUrl::fromLocalFile(QStringLiteral("/etc/passwd"))),
        addresses.Wrap(QUrl(QStringLiteral("tabrix-local://0a1b/etc/passwd"))),
        QUrl(addresses.Wrap(css).toString() + QStringLiteral("zz")), QUrl(addresses.Wrap(css).toString().chopped(1)),
        QUrl(QStringLiteral("tabrix-name:")), QUrl(QStringLiteral("http://cdn.example/"))})
    EXPECT_FALSE(addresses.Unwrap(forged).isValid()) << forged.toString().toStdString();
}

// One lookup a name however many requests wait; a lookup past its time gives
// the name up until it ends, and a name found late is known then.
TEST(MainIENameWaits, ANameIsLookedUpOnceGivenUpWhenLateAndRememberedAWhile) {
  TPreviewNameWaits waits;
  const QString host = QStringLiteral("cdn.example");
  EXPECT_EQ(waits.State(host, 0), TPreviewNameWaits::Unknown);
  waits.Wait(host, 0);
  waits.Wait(QStringLiteral("CDN.Example"), 10);
  EXPECT_EQ(waits.Startable(), QStringList{host}) << "one lookup, in any spelling";
  EXPECT_EQ(waits.State(host, 10), TPreviewNameWaits::Looking);
  EXPECT_EQ(waits.Expire(kNameWaitMs - 1), QStringList());
  EXPECT_EQ(waits.Expire(kNameWaitMs), QStringList{host});
  EXPECT_EQ(waits.State(host, kNameWaitMs), TPreviewNameWaits::GivenUp);
  waits.Wait(host, kNameWaitMs);
  EXPECT_EQ(waits.Startable(), QStringList()) << "no second lookup while the first runs";
  waits.Ended(host, true, 30000);
  EXPECT_EQ(waits.State(host, 30000), TPreviewNameWaits::Known);
  EXPECT_EQ(waits.State(host, 30000 + TPreviewNameWaits::kKnownMs - 1), TPreviewNameWaits::Known);
  EXPECT_EQ(waits.State(host, 30000 + TPreviewNameWaits::kKnownMs), TPreviewNameWaits::Unknown);

  const QString gone = QStringLiteral("gone.example");
  waits.Wait(gone, 0);
  EXPECT_EQ(waits.Startable(), QStringList{gone});
  waits.Ended(gone, false, 100);
  EXPECT_EQ(waits.State(gone, 100 + TPreviewNameWaits::kGivenUpMs - 1), TPreviewNameWaits::GivenUp);
  EXPECT_EQ(waits.State(gone, 100 + TPreviewNameWaits::kGivenUpMs), TPreviewNameWaits::Unknown);
  waits.Wait(gone, 100 + TPreviewNameWaits::kGivenUpMs);
  EXPECT_EQ(waits.Startable(), QStringList{gone});
  // A wait over after its lookup ended changes nothing.
  waits.Ended(gone, true, 40000);
  EXPECT_EQ(waits.Expire(50000), QStringList());
  EXPECT_EQ(waits.State(gone, 50000), TPreviewNameWaits::Known);
  EXPECT_EQ(waits.Running(), 0);

  // However many names a long session meets, a lookup that runs is kept.
  waits.Wait(QStringLiteral("slow.example"), 50000);
  EXPECT_EQ(waits.Startable(), QStringList{QStringLiteral("slow.example")});
  for (int i = 0; i < 10000; ++i) {
    const QString name = QStringLiteral("n%1.example").arg(i);
    waits.Wait(name, 50000);
    ASSERT_EQ(waits.Startable(), QStringList{name});
    waits.Ended(name, i % 2 == 0, 50000);
  }
  EXPECT_EQ(waits.State(QStringLiteral("slow.example"), 50001), TPreviewNameWaits::Looking);
  EXPECT_EQ(waits.State(QStringLiteral("n9998.example"), 50001), TPreviewNameWaits::Known);
}

// A page naming a hundred names no name server answers, whose lookups never
// end while the test runs: each is waited on at most its time, begun or
// not, and the next page's name is looked up at once, however many of the
// first page's lookups still run.
TEST(MainIENameWaits, LookupsPastTheirWaitHoldNoPlaceOfALaterPagesNames) {
  TPreviewNameWaits waits;
  QStringList names, over;
  for (int i = 0; i < 100; ++i) names << QStringLiteral("h%1.example").arg(i);
  for (const QString& name : names) waits.Wait(name, 0);
  QStringList started = waits.Startable();
  EXPECT_FALSE(started.isEmpty());
  qint64 now = 0;
  for (; now <= 3 * kNameWaitMs; now += 50) {
    over += waits.Expire(now);
    started += waits.Startable();
  }
  over.sort();
  QStringList sorted = names;
  sorted.sort();
  EXPECT_EQ(over, sorted) << "every wait is over in time";
  for (const QString& name : names) EXPECT_EQ(waits.State(name, now), TPreviewNameWaits::GivenUp) << name.toStdString();
  EXPECT_EQ(waits.Running(), started.size()) << "the lookups begun run on";
  // The next page's names are looked up at once, and one found in time is
  // known.
  const QString later = QStringLiteral("later.example");
  waits.Wait(later, now);
  EXPECT_EQ(waits.Startable(), QStringList{later});
  EXPECT_FALSE(waits.Ended(later, true, now + 5));
  EXPECT_EQ(waits.State(later, now + 5), TPreviewNameWaits::Known);
  EXPECT_EQ(waits.NextExpiry(), -1);
}

// A name the page shown went without, found after its wait, shows that
// page again: once, whatever else is found late; a page that did not go
// without the name, a name not found and a name found in time show
// nothing again; the next page may be shown again once in its turn.
TEST(MainIENameWaits, ANameFoundLateShowsThePageWithoutItAgainOnce) {
  TPreviewNameWaits waits;
  const auto lateFor = [&waits](const QStringList& names, qint64 now) {
    for (const QString& name : names) waits.Wait(name, now);
    waits.Startable();
    for (const QString& name : waits.Expire(now + kNameWaitMs)) waits.WentWithout(name);
  };
  waits.PageStarted();
  lateFor({QStringLiteral("a.example"), QStringLiteral("b.example"), QStringLiteral("c.example")}, 0);
  EXPECT_FALSE(waits.Ended(QStringLiteral("c.example"), false, 2500)) << "not found";
  EXPECT_TRUE(waits.Ended(QStringLiteral("a.example"), true, 3000)) << "found late";
  waits.ShowingAgain();
  waits.PageStarted();
  // Shown again, the page still goes without the name not yet found.
  EXPECT_EQ(waits.State(QStringLiteral("b.example"), 3100), TPreviewNameWaits::GivenUp);
  waits.WentWithout(QStringLiteral("b.example"));
  EXPECT_FALSE(waits.Ended(QStringLiteral("b.example"), true, 4000)) << "once a page";

  waits.PageStarted();
  EXPECT_FALSE(waits.Ended(QStringLiteral("z.example"), true, 5000)) << "a name this page did not go without";
  waits.Wait(QStringLiteral("d.example"), 5000);
  waits.Startable();
  EXPECT_FALSE(waits.Ended(QStringLiteral("d.example"), true, 5100)) << "found in time";
  lateFor({QStringLiteral("e.example")}, 6000);
  EXPECT_TRUE(waits.Ended(QStringLiteral("e.example"), true, 9000)) << "the next page, in its turn";
}

// A proxy named in the environment, in either spelling, takes the lookups.
TEST(MainIENameWaits, AProxyNamedInTheEnvironmentIsSeen) {
  static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "all_proxy",
                                           "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"};
  std::vector<std::unique_ptr<test::ScopedEnv>> none;
  for (const char* name : kNames) none.push_back(std::make_unique<test::ScopedEnv>(name, QByteArray()));
  EXPECT_FALSE(WebProxyNamed());
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    test::ScopedEnv named(name, QByteArrayLiteral("http://proxy.example:3128"));
    EXPECT_TRUE(WebProxyNamed());
  }
}
