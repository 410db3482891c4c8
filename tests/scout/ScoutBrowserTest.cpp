// The frames browser: typed addresses, links routed by their targets with
// real mouse clicks, the browser-wide history, stopping and time-outs
// against the fixture server on loopback, and the dialogs' sample panes.
#include "ScoutTestSupport.h"
#include "common/uOptions.h"
#include "common/uSampleView.h"
#include "document/fNew.h"
#include "platform/AppPaths.h"
#include "scout/uFrameScout.h"
#include "scout/uScoutSamples.h"
#include "support/FixtureCheck.h"
#include "support/PyHttpd.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::scout;
using tabrix::test::TPyHttpd;

namespace {

// Numbered paragraphs that make a page much taller than the 400 pixel window, so that scrolling to
// an anchor has room to move.
QString Lines(int count, const QString& word) {
  QString text;
  for (int i = 0; i < count; ++i) text += QStringLiteral("<p>%1 %2</p>\n").arg(word).arg(i);
  return text;
}

/// Lets queued link steps run.
void Turn() {
  // Several passes, because handling one event may queue the next. processEvents doesn't wait, so
  // this covers queued steps and not timers or network answers that are still to come.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The pages and the server are made once for the suite, while the browser is new in every test.
// The pages link to each other by relative names, so the same set opens from disk and through the
// server.
class ScoutBrowser : public ::testing::Test {
 protected:
  // The directory must exist before the first Write, which builds its paths from it. A server that
  // doesn't start is only noted in startError_, so the tests on local files still run.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    Write("a.htm", "<title>A</title>a");
    Write("b.htm", "<title>B</title>b");
    Write("long.htm", "<title>Long</title>" + Lines(200, "line") + "<a name=x>X</a>" + Lines(100, "tail"));
    // Two links lead to a.htm, one for a new window and one for the top, so a click on that
    // address has to name the target as well. The long filler pushes the anchor out of sight.
    Write("left.htm", "<title>Left</title><a href=\"b.htm\" target=\"main\">to main</a><br>"
                      "<a href=\"a.htm\" target=\"_blank\">blank</a><br><a href=\"#bottom\">down</a><br>"
                      "<a href=\"inner.htm\">self</a><br><a href=\"a.htm\" target=\"_top\">top</a>" +
                          Lines(200, "left") + "<a name=bottom>Bottom</a>" + Lines(50, "end"));
    // A frames document without names of its own. Loaded into one frame, it puts two views in the
    // place of one.
    Write("inner.htm", "<frameset rows=\"*,*\"><frame src=a.htm><frame src=b.htm></frameset>");
    Write("set.htm", "<title>Set</title><frameset cols=\"*,*\"><frame name=left src=left.htm>"
                     "<frame name=main src=long.htm></frameset>");
    Write("single.htm", "<title>Single</title><a href=\"single.htm#end\">end</a>" + Lines(200, "single") +
                            "<a name=end>End</a>" + Lines(50, "more"));
    server_ = new TPyHttpd;
    if (!server_->Start(dir_->path())) startError_ = server_->Error();
  }
  // The server goes before the directory it serves files from.
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
    server_ = nullptr;
    dir_ = nullptr;
  }
  // The ASSERT leaves only this function, so the caller carries on after a failed open. Tests also
  // add pages of their own here, and these stay until the suite ends.
  static void Write(const QString& name, const QString& text) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  static QString Path(const QString& name) { return dir_->path() + QLatin1Char('/') + name; }
  // The window is shown at a fixed size because ClickLink searches the panel pixel by pixel.
  // Requests for new windows are collected in blank_ as "target address", and nothing opens them.
  void SetUp() override {
    browser_.resize(600, 400);
    browser_.show();
    QObject::connect(&browser_, &TFrameScout::OnBlankWindowRequest,
                     [this](QObject*, const QString& target, const QString& url) { blank_ << target + " " + url; });
  }
  // Whether the fixture server runs; web access is on when it does.
  bool ServerStarted() {
    // Port 0 means the server isn't running. The call also has an effect: a test that fetches must
    // go through here, or web access stays as the browser set it.
    if (server_->Port() == 0) return false;
    browser_.SetWebActive(true);
    return true;
  }
  /// Clicks the first link of that HREF (and target, when given) in the
  /// view, as the user would.
  void ClickLink(TWebScout* view, const QString& href, const QString& target = QString()) {
    ASSERT_NE(view, nullptr);
    QWidget* panel = view->PaintPanel();
    // Inside the text: the page starts five pixels in.
    for (int y = 4; y < panel->height(); y += 3) {
      for (int x = 8; x < panel->width(); x += 3) {
        std::unique_ptr<TUrlTarget> link;
        // HotSpotAt takes document coordinates, so the scroll offset is added to y, while the
        // mouse events further down use the plain panel point.
        if (view->Document().HotSpotAt(x, link, y + view->ScrollTop()) && link && link->URL == href &&
            (target.isEmpty() || link->Target == target)) {
          QTest::mouseMove(panel, QPoint(x, y));
          QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(x, y));
          // Following a link is queued, so without this the caller would check the state before
          // the click took effect.
          Turn();
          // Leaves at once, since the click may have replaced the very view being searched.
          return;
        }
      }
    }
    FAIL() << "no link to " << href.toStdString();
  }
  // Finds a view by the title of its page, or gives nullptr. Tests ask again after a navigation,
  // because the view found earlier may no longer be among the browser's views.
  TWebScout* ViewOf(const QString& title) {
    for (int i = 0; i < browser_.ViewCount(); ++i) {
      if (browser_.GetView(i)->GetTitle() == title) return browser_.GetView(i);
    }
    return nullptr;
  }

  static QTemporaryDir* dir_;
  static TPyHttpd* server_;
  static QString startError_;
  TFrameScout browser_;
  QStringList blank_;
};

QTemporaryDir* ScoutBrowser::dir_ = nullptr;
TPyHttpd* ScoutBrowser::server_ = nullptr;
QString ScoutBrowser::startError_;

TEST_F(ScoutBrowser, TypedAddressesOpenFilesOrFetchPages) {
  // An empty address is refused with false, not with an exception.
  EXPECT_FALSE(browser_.Navigate(QString()));
  ASSERT_TRUE(browser_.Navigate(Path("a.htm")));
  EXPECT_EQ(browser_.GetDocumentName(), Path("a.htm"));
  EXPECT_TRUE(browser_.GetHTMLSource().startsWith(QStringLiteral("<title>A</title>a")));
  ASSERT_TRUE(browser_.Navigate(QStringLiteral("file://") + Path("b.htm")));
  EXPECT_EQ(browser_.GetDocumentTitle(), QStringLiteral("B"));

  // The checks on local files stand before this line because they need no server.
  TABRIX_NEED_FIXTURE(ServerStarted(), "the fixture server did not start: " + startError_);
  const tabrix::test::Watchdog watchdog(60, "typed addresses");
  // No scheme: an address on the web; after redirects, named where it ended.
  const QString bare = server_->Url("/chain?n=2").mid(QStringLiteral("http://").size());
  ASSERT_TRUE(browser_.Navigate(bare));
  // The name is that of the page where the redirects ended, not the typed one, and links are
  // resolved against it.
  EXPECT_EQ(browser_.GetDocumentName(), server_->Url("/page.htm"));
  EXPECT_EQ(browser_.GetDocumentTitle(), QStringLiteral("Fixture page"));
  EXPECT_TRUE(browser_.GetHTMLSource().contains(QStringLiteral("<h1>Hello</h1>")));
  EXPECT_EQ(browser_.ResolveLink(QStringLiteral("other.htm")), server_->Url("/other.htm"));

  // A remote frames document loads its frames from the server.
  ASSERT_TRUE(browser_.Navigate(server_->Url("/files/set.htm")));
  // Views are counted in the order of the FRAME tags, so 0 is the left one. Their relative sources
  // were resolved against the address of the set.
  ASSERT_EQ(browser_.ViewCount(), 2);
  EXPECT_EQ(browser_.GetView(0)->GetTitle(), QStringLiteral("Left"));
  EXPECT_EQ(browser_.GetView(1)->GetDocumentName(), server_->Url("/files/long.htm"));
}

TEST_F(ScoutBrowser, LinksGoWhereTheirTargetsSay) {
  ASSERT_TRUE(browser_.Load(Path("set.htm")));
  TWebScout* left = ViewOf(QStringLiteral("Left"));
  ClickLink(left, QStringLiteral("b.htm"));
  // The clicked frame keeps its page and the one named main changes, which is why Long is gone
  // while left can be used again.
  EXPECT_NE(ViewOf(QStringLiteral("B")), nullptr) << "the frame named main shows it";
  EXPECT_EQ(ViewOf(QStringLiteral("Long")), nullptr);

  ClickLink(left, QStringLiteral("a.htm"));  // target _blank, and nobody opens windows
  // The browser passes on target and address as the page wrote them, unresolved, and its own two
  // views stay.
  EXPECT_EQ(blank_, QStringList{"_blank a.htm"});
  EXPECT_EQ(browser_.ViewCount(), 2);

  ClickLink(left, QStringLiteral("#bottom"));
  // An anchor in the same page scrolls the clicked view. The document name is still that of the
  // set.
  EXPECT_GT(left->ScrollTop(), 0);
  EXPECT_EQ(browser_.GetDocumentName(), Path("set.htm"));

  // A link that replaces the frame it was clicked in.
  left->ScrollTo(0);
  ClickLink(left, QStringLiteral("inner.htm"));
  // The link has no target, so its own frame takes the nested set: two new views plus main make
  // three. From here on left must not be used.
  EXPECT_EQ(browser_.ViewCount(), 3);
  EXPECT_EQ(ViewOf(QStringLiteral("Left")), nullptr);
  EXPECT_NE(ViewOf(QStringLiteral("A")), nullptr);

  // "_top" replaces the whole set.
  ASSERT_TRUE(browser_.Load(Path("set.htm")));
  // The target has to be given, as the "_blank" link to the same address stands higher on the page
  // and would be hit first.
  ClickLink(ViewOf(QStringLiteral("Left")), QStringLiteral("a.htm"), QStringLiteral("_top"));
  EXPECT_EQ(browser_.GetDocumentName(), Path("a.htm"));
  EXPECT_EQ(browser_.ViewCount(), 1);
}

TEST_F(ScoutBrowser, TheHistoryKeepsSleepingSetsAndWakesThemWhereTheyWere) {
  // Without a history a replaced set is freed at once.
  ASSERT_TRUE(browser_.Load(Path("a.htm")));
  // A QPointer turns null when its object is destroyed, so it shows whether the set was freed
  // without touching it.
  QPointer<TFrameSet> first = browser_.TopSet;
  ASSERT_TRUE(browser_.Load(Path("b.htm")));
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(browser_.History().empty());

  // The page on show was loaded while there was no history, and it doesn't enter afterwards: the
  // names checked below start with the set.
  browser_.SetHistoryMaxCount(5);
  ASSERT_TRUE(browser_.Load(Path("set.htm")));
  TWebScout* main = ViewOf(QStringLiteral("Long"));
  main->ScrollTo(600);
  const qint64 position = main->GetPosition();
  // Guards the later comparison. If the position were 0, a set that woke at its top would pass as
  // well.
  ASSERT_NE(position, 0);
  ASSERT_TRUE(browser_.Load(Path("single.htm")));
  // The newest entry comes first, so a higher index means further back.
  EXPECT_EQ(browser_.HistoryNames(), QStringList({Path("single.htm"), Path("set.htm")}));

  // An anchor of the single page: a step of the same set; back only scrolls.
  TFrameSet* single = browser_.TopSet;
  ClickLink(browser_.GetView(0), QStringLiteral("single.htm#end"));
  EXPECT_EQ(browser_.TopSet, single);
  // Three entries but two sets: index 0 is the anchor, 1 the same page at its top, 2 the frame
  // set. Entries 0 and 1 share one set, so going between them loads nothing anew.
  ASSERT_EQ(browser_.History().size(), 3u);
  EXPECT_EQ(browser_.History()[1].Set, single);
  EXPECT_GT(browser_.GetView(0)->ScrollTop(), 0);
  // Brings the menu items up to date for this view, so it comes before they are checked. At index
  // 0 there is nothing newer, hence no way forward.
  browser_.FramePopup(browser_.GetView(0));
  EXPECT_TRUE(browser_.BackItem()->isEnabled());
  EXPECT_FALSE(browser_.ForwardItem()->isEnabled());
  browser_.FrameHistoryClick(browser_.BackItem(), browser_.GetView(0));
  // One step back raises the index from 0 to 1.
  EXPECT_EQ(browser_.HistoryIndex(), 1);
  EXPECT_EQ(browser_.TopSet, single);
  EXPECT_EQ(browser_.GetView(0)->ScrollTop(), 0);

  // Back to the frame set: every frame at its position again.
  browser_.SetHistoryIndex(2);
  EXPECT_EQ(browser_.GetDocumentName(), Path("set.htm"));
  ASSERT_NE(ViewOf(QStringLiteral("Long")), nullptr);
  // The view is looked up again by title, so the check doesn't depend on the earlier pointer still
  // being good.
  EXPECT_EQ(ViewOf(QStringLiteral("Long"))->GetPosition(), position);
  EXPECT_EQ(ViewOf(QStringLiteral("Left"))->GetDocumentName(), Path("left.htm"));

  // A lower limit empties the history and keeps the page.
  browser_.SetHistoryMaxCount(2);
  // All three entries go, not just the oldest one over the limit, while the set on show survives.
  EXPECT_TRUE(browser_.History().empty());
  EXPECT_EQ(browser_.GetDocumentName(), Path("set.htm"));
  EXPECT_EQ(browser_.ViewCount(), 2);
}

TEST_F(ScoutBrowser, APageOpenedAgainKeepsOneHistoryEntry) {
  browser_.SetHistoryMaxCount(5);
  ASSERT_TRUE(browser_.Load(Path("a.htm")));
  ASSERT_TRUE(browser_.Load(Path("long.htm")));
  // Watches the set of the first opening, which should be freed once the same page is opened
  // again.
  QPointer<TFrameSet> earlier = browser_.TopSet;
  // Refreshed twice, as a preview is: the earlier copies go, one entry stays.
  ASSERT_TRUE(browser_.Navigate(Path("long.htm")));
  ASSERT_TRUE(browser_.Navigate(Path("long.htm")));
  EXPECT_TRUE(earlier.isNull());
  // Three openings of long.htm leave one entry, and a.htm moves no further back.
  EXPECT_EQ(browser_.HistoryNames(), QStringList({Path("long.htm"), Path("a.htm")}));
  // The remaining entry must point to the newest copy, as the earlier ones no longer exist.
  EXPECT_EQ(browser_.History()[0].Set, browser_.TopSet);
  // Goes back and then forward, to show that the entry that stayed can still be opened after the
  // refreshes.
  browser_.SetHistoryIndex(1);
  EXPECT_EQ(browser_.GetDocumentName(), Path("a.htm"));
  browser_.SetHistoryIndex(0);
  EXPECT_EQ(browser_.GetDocumentName(), Path("long.htm"));
}

TEST_F(ScoutBrowser, StopEndsStalledPicturesAndFramesAndTimeOutsEndRequests) {
  TABRIX_NEED_FIXTURE(ServerStarted(), "the fixture server did not start: " + startError_);
  // Ends a run that hangs, which the elapsed-time checks can't do: they are reached only after the
  // call returns.
  const tabrix::test::Watchdog watchdog(90, "stalls");
  Write("stallimg.htm", "<title>Stalled picture</title><img src=\"" + server_->Url("/stall") + "\">");
  QElapsedTimer clock;
  clock.start();
  // Must be set before Load, which doesn't return until the page is finished. The timer fires
  // while Load is waiting and handling events.
  QTimer::singleShot(500, &browser_, [this] { browser_.Abort(); });
  ASSERT_TRUE(browser_.Load(Path("stallimg.htm")));
  // The bound is far above the 500 ms of the timer, so a slow machine passes and a fetch that
  // isn't stopped doesn't.
  EXPECT_LT(clock.elapsed(), 20000) << "a view's own fetch stops too";
  EXPECT_EQ(browser_.GetDocumentTitle(), QStringLiteral("Stalled picture"));

  Write("stallframe.htm", "<frameset cols=\"*,*\"><frame src=\"" + server_->Url("/stall") + "\"><frame src=a.htm>"
                          "</frameset>");
  clock.restart();
  QTimer::singleShot(500, &browser_, [this] { browser_.Abort(); });
  ASSERT_TRUE(browser_.Load(Path("stallframe.htm")));
  EXPECT_LT(clock.elapsed(), 20000);
  // The stopped frame still has its view, and the frame beside it shows its page.
  EXPECT_EQ(browser_.ViewCount(), 2);
  EXPECT_NE(ViewOf(QStringLiteral("A")), nullptr);

  browser_.SetTimeOut(1);
  clock.restart();
  // Caught by hand instead of with EXPECT_THROW because the message is checked too: the first line
  // names the address, the second gives the reason.
  try {
    browser_.OpenRemote(server_->Url("/stall"));
    ADD_FAILURE() << "a stalled request ends with an error";
  } catch (const EScoutLoadError& e) {
    EXPECT_EQ(e.Message, "GetRemoteURL Failed on: " + server_->Url("/stall") +
                             "\nThe request to 127.0.0.1 timed out after 1 seconds");
  }
  EXPECT_LT(clock.elapsed(), 10000);
  browser_.SetTimeOut(0);
  ASSERT_TRUE(browser_.OpenRemote(server_->Url("/drip?n=5&ms=300"))) << "no time-out with 0";
}

// A typed address whose fetch fails says what went wrong, and the page shown
// before stays.
TEST_F(ScoutBrowser, AFailedFetchSaysWhy) {
  TABRIX_NEED_FIXTURE(ServerStarted(), "the fixture server did not start: " + startError_);
  const tabrix::test::Watchdog watchdog(60, "failed fetches say why");
  // Each reason is a part of the message, searched for after its first line has been checked. The
  // redirect to a file address must be refused, not opened as a local page.
  const struct {
    const char* path;
    const char* why;
  } cases[] = {
      {"/loop", "More than 10 redirects"},
      {"/redirect?to=file:///etc/passwd", "A redirect to an address that is not http or https was refused"},
      {"/missing", "404"},
      {"/endlessheader?mb=50", "The response header of 127.0.0.1 is larger than 256 KB"},
  };
  ASSERT_TRUE(browser_.Navigate(Path("a.htm")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts empty in every round, so if nothing is thrown the checks on the message fail as well.
    QString said;
    try {
      browser_.Navigate(server_->Url(QString::fromLatin1(c.path)));
      ADD_FAILURE() << "the fetch fails";
    } catch (const EScoutLoadError& e) {
      said = e.Message;
    }
    EXPECT_TRUE(said.startsWith("GetRemoteURL Failed on: " + server_->Url(QString::fromLatin1(c.path)) + "\n"))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromLatin1(c.why))) << said.toStdString();
    // Checked after each failure, so no failed fetch in the series may replace the page shown
    // before it.
    EXPECT_EQ(browser_.GetDocumentTitle(), QStringLiteral("A"));
  }
}

TEST_F(ScoutBrowser, AnAbortedOpenLeavesAnEmptySetAndTheHistoryAsItWas) {
  TABRIX_NEED_FIXTURE(ServerStarted(), "the fixture server did not start: " + startError_);
  const tabrix::test::Watchdog watchdog(60, "aborted open");
  browser_.SetHistoryMaxCount(5);
  ASSERT_TRUE(browser_.Navigate(server_->Url("/page.htm")));
  // Remembers the set on show, to prove later that the history still holds this one.
  TFrameSet* shown = browser_.TopSet;
  bool refused = false;
  // The lambda uses local variables by reference. That holds because OpenRemote returns only after
  // the abort, while they still exist. The flag becomes true only if Load, Navigate and Reload are
  // all refused.
  QTimer::singleShot(300, &browser_, [&] {
    // While busy, calls from outside are refused and say so.
    refused = !browser_.Load(Path("a.htm")) && !browser_.Navigate(Path("a.htm")) && !browser_.Reload();
    browser_.Abort();
  });
  // Returns true although the fetch was cut short. Aborted() is what tells a stopped open from a
  // finished one.
  EXPECT_TRUE(browser_.OpenRemote(server_->Url("/stall")));
  EXPECT_TRUE(refused);
  EXPECT_TRUE(browser_.Aborted());
  // The browser now shows an empty set that has no entry, while the entry of the page before still
  // owns its own set.
  EXPECT_EQ(browser_.ViewCount(), 0);
  EXPECT_EQ(browser_.HistoryNames(), QStringList{server_->Url("/page.htm")});
  EXPECT_EQ(browser_.History()[0].Set, shown);
  ASSERT_TRUE(browser_.Navigate(server_->Url("/page.htm")));
  // A new navigation clears the mark left by the abort.
  EXPECT_FALSE(browser_.Aborted());
  EXPECT_EQ(browser_.GetDocumentTitle(), QStringLiteral("Fixture page"));
}

// Gives the dialogs a settings store and a home directory of their own and installs the sample
// views, which are shared by the whole process and so have to be taken out again.
class ScoutSamples : public tabrix::test::FreshRegistryTest {
 protected:
  // The base class comes first, since the temporary path is asked from it. The variable must be
  // set before the paths are reset, or they would be worked out from the old home.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    previousHome_ = qgetenv("TABRIX_HOME");
    qputenv("TABRIX_HOME", TempPath("home").toUtf8());
    ResetAppPathsForTesting();
    InstallScoutSamples();
  }
  // Undoes SetUp with the base class last. The paths are reset once more after the variable is put
  // back, so that later tests don't keep the temporary home.
  void TearDown() override {
    InstallSampleViewFactory(nullptr);
    qputenv("TABRIX_HOME", previousHome_);
    ResetAppPathsForTesting();
    FreshRegistryTest::TearDown();
  }
  QByteArray previousHome_;
};

TEST_F(ScoutSamples, TheNewDialogPreviewsTheTemplateUnderTheCursor) {
  TabrixOptions().SetTemplateDirectory(tabrix::test::FixturePath("templates"));
  TNewDialogModel model(TabrixOptions(), QStringLiteral("<HTML></HTML>"));
  TfrmNew form(model);
  form.show();
  auto* browser = form.ctlhtml->Widget()->findChild<TFrameScout*>();
  form.lvTemplates->setFocus();
  form.lvTemplates->setCurrentRow(0);
  // Moves from row 0 to row 1 with a real key press, and the preview is expected to follow the
  // cursor without a click. Blank.tpl has to stay second in the list of fixture templates.
  QTest::keyClick(form.lvTemplates, Qt::Key_Down);
  // Looked up again, because the browser in the pane may not have existed before the selection
  // changed.
  browser = form.ctlhtml->Widget()->findChild<TFrameScout*>();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->GetDocumentName(), tabrix::test::FixturePath("templates/Blank.tpl"));
  ASSERT_EQ(browser->ViewCount(), 1);
  // A preview keeps no history and has no web access, so a template can't fetch anything from the
  // network.
  EXPECT_EQ(browser->HistoryMaxCount(), 0);
  EXPECT_FALSE(browser->WebActive());

  // A sample text goes to a single view in the same pane.
  auto sample = MakeSampleView(nullptr);
  sample->ShowHtml(QStringLiteral("<title>Font</title>Aa Bb"));
  // Searches for a TWebScout, not a TFrameScout: text handed over directly is shown in a plain
  // view without the frames browser.
  auto* view = sample->Widget()->findChild<TWebScout*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetTitle(), QStringLiteral("Font"));
  // The sample was made without a parent, so no other widget would delete this one.
  delete sample->Widget();
}

}  // namespace
