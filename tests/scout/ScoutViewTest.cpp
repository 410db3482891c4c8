// The single-page view's loading, links and history, over local pages made
// for each run and remote ones from the fixture server on loopback.
#include "ScoutTestSupport.h"
#include "common/WebSiteQuery.h"
#include "scout/uScoutDocFonts.h"
#include "scout/uScoutForms.h"
#include "scout/uScoutSections.h"
#include "scout/uWebScout.h"
#include "support/FixtureCheck.h"
#include "support/ChildRun.h"
#include "support/PyHttpd.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tabrix;
using namespace tabrix::scout;
using tabrix::test::TPyHttpd;

namespace {

// Gives a page enough height to scroll; the word and number tell the paragraphs of different pages
// apart.
QString Lines(int count, const QString& word) {
  QString text;
  for (int i = 0; i < count; ++i) text += QStringLiteral("<p>%1 %2</p>\n").arg(word).arg(i);
  return text;
}

/// The picture was read: the fixture image, 8 x 6, not a placeholder.
bool Fetched(const TImageObj* image) { return image->Bitmap.size() == QSize(8, 6); }

/// Sets the link under the mouse, as moving over it would.
class TLinkView : public TWebScout {
 public:
  // Follows a link directly, without mouse events or a turn of the event loop, so a test can check
  // the result, or catch the load error, as soon as this returns.
  void Follow(const QString& link) {
    SetLinkUnderMouse(link, QString());
    FollowLink();
  }
};

// The pages and the server are made once and shared by the whole suite, while every test gets a
// fresh view. Files that one test adds stay there for those that run after it.
class ScoutViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directory has to exist before the first Write, which builds its path from dir_.
    dir_ = new QTemporaryDir;
    const QString root = dir_->path();
    // The anchor has 200 paragraphs above it and 200 below, so a jump to it has to scroll and has
    // room to do so.
    Write("index.htm", "<title>Index</title><a href=\"other.htm#x\">other</a> <a href=\"#part\">part</a>" +
                           Lines(200, "index") + "<a name=\"part\">Part</a>" + Lines(200, "after"));
    Write("other.htm", "<title>Other</title>" + Lines(300, "other") + "<a name=x>X</a>" + Lines(100, "tail"));
    Write("third.htm", "<title>Third</title>third");
    Write("fourth.htm", "<title>Fourth</title>fourth");
    Write("fifth.htm", "<title>Fifth</title>fifth");
    // HTML under a picture-like extension, for checking that such a link still opens as a page.
    Write("pic.tif", "<title>Not a picture</title>text");
    Write("sub/page.htm", "<title>Sub</title><img src=\"../image.png\">");
    Write("with#hash.htm", "<title>Hash</title>whole");
    // Names the same picture twice, once relative to the page and once as a local file, and links
    // to a local page. Served over HTTP, only the relative one may be read.
    Write("remote.htm", "<title>Remote</title><img src=\"image.png\"><img src=\"file://" + root +
                            "/image.png\"><a href=\"file://" + root + "/third.htm\">local</a>");
    Write("form.htm", "<form action=\"/go\" method=post><input name=q value=v><input type=submit></form>");
    QFile::copy(tabrix::test::FixturePath(QStringLiteral("scout/images/image.png")), root + "/image.png");
    QFile::copy(tabrix::test::FixturePath(QStringLiteral("scout/images/image.png")), root + "/odd \"<name>.png");
    server_ = new TPyHttpd;
    // A server that fails to start is noted rather than asserted, so the tests on local pages
    // still run; the remote tests report the stored text.
    if (!server_->Start(root)) startError_ = server_->Error();
  }
  static void TearDownTestSuite() {
    // The server goes first, as it serves files out of the directory removed next.
    delete server_;
    delete dir_;
    server_ = nullptr;
    dir_ = nullptr;
  }
  static void Write(const QString& name, const QString& text) {
    const QString path = Path(name);
    // Creates the folder for names such as sub/page.htm. The file is closed, and so flushed, when
    // it goes out of scope, and the view can read it as soon as this returns.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  static QString Path(const QString& name) { return dir_->path() + QLatin1Char('/') + name; }
  void SetUp() override {
    view_.resize(400, 300);
    view_.SetHistoryMaxCount(10);
    // Collects the codes reported by the signal. Tests that provoke several failures clear the
    // list between them.
    QObject::connect(&view_, &TWebScout::OnHttpError,
                     [this](TWebScout*, quint16 code, const QString&) { httpErrors_ << code; });
  }
  // Whether the fixture server runs; web access is on when it does.
  bool ServerStarted() {
    // A port of 0 means that no server is listening. In that case the view's web access is left as
    // it was.
    if (server_->Port() == 0) return false;
    view_.SetWebActive(true);
    return true;
  }
  // Returns the message of a load error, or an empty string when none was thrown. Other exceptions
  // pass through, and a load that merely returns false also gives an empty string.
  QString LoadError(const std::function<void()>& load) {
    try {
      load();
    } catch (const EScoutLoadError& e) {
      return e.Message;
    }
    return {};
  }
  /// The pictures of the document, in order.
  std::vector<const TImageObj*> Images() const {
    // Looks at text sections alone and skips sections of other types. The pointers belong to the
    // document, so they must not be used after another load.
    std::vector<const TImageObj*> images;
    for (const auto& section : view_.Document()) {
      if (const auto* text = dynamic_cast<const TSection*>(section.get())) {
        for (const auto& image : text->ImageList()) images.push_back(image.get());
      }
    }
    return images;
  }

  static QTemporaryDir* dir_;
  static TPyHttpd* server_;
  static QString startError_;
  TLinkView view_;
  QList<int> httpErrors_;
};

QTemporaryDir* ScoutViewTest::dir_ = nullptr;
TPyHttpd* ScoutViewTest::server_ = nullptr;
QString ScoutViewTest::startError_;

TEST_F(ScoutViewTest, HistoryKeepsLeftDocumentsAndDropsForwardOnesOnANewLoad) {
  ASSERT_TRUE(view_.LoadFile(Path("index.htm")));
  EXPECT_EQ(view_.History(), QStringList{Path("index.htm")}) << "the shown document is entry 0";
  // Neither the document nor the place differs from what is shown, so no second entry is made.
  view_.LoadFile(Path("index.htm"));  // the same document at the same place
  EXPECT_EQ(view_.History().size(), 1);
  view_.LoadFile(Path("other.htm"));
  view_.LoadFile(Path("third.htm"));
  // The newest entry comes first, and titles run parallel to names.
  EXPECT_EQ(view_.History(), (QStringList{Path("third.htm"), Path("other.htm"), Path("index.htm")}));
  EXPECT_EQ(view_.TitleHistory(), (QStringList{"Third", "Other", "Index"}));

  view_.SetHistoryIndex(2);  // back twice
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Index"));
  // Index is shown from entry 2, with Other and Third ahead of it. The new load drops those two
  // and goes in front, which leaves two entries.
  view_.LoadFile(Path("fourth.htm"));
  EXPECT_EQ(view_.History(), (QStringList{Path("fourth.htm"), Path("index.htm")}));
  EXPECT_EQ(view_.HistoryIndex(), 0);

  view_.SetHistoryMaxCount(3);  // lower: cleared
  EXPECT_TRUE(view_.History().isEmpty());
  // Five loads against a limit of three keep the last three, newest first.
  for (const char* name : {"index.htm", "other.htm", "third.htm", "fourth.htm", "fifth.htm"}) view_.LoadFile(Path(name));
  EXPECT_EQ(view_.History(), (QStringList{Path("fifth.htm"), Path("fourth.htm"), Path("third.htm")}));
  // Lowering the limit from 3 to 2 empties the list instead of trimming it to two entries.
  view_.SetHistoryMaxCount(2);
  EXPECT_TRUE(view_.History().isEmpty());
}

TEST_F(ScoutViewTest, GoingBackRestoresThePositionOfTheLeftDocument) {
  view_.LoadFile(Path("other.htm"));
  view_.ScrollTo(2000);
  // The position is taken just before leaving. It must not be 0, or a view that simply returned to
  // the top would pass as well.
  const qint64 position = view_.GetPosition();
  ASSERT_NE(position, 0);
  view_.LoadFile(Path("third.htm"));
  // The document left behind moved from entry 0 to entry 1 when Third was loaded.
  view_.SetHistoryIndex(1);
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Other"));
  EXPECT_EQ(view_.GetPosition(), position);
  view_.SetHistoryIndex(0);  // forward again
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Third"));
}

TEST_F(ScoutViewTest, LinksScrollToAnchorsOrLoadAndRecordWhereTheViewWas) {
  struct Case {
    QString link;
    QString title;
    bool scrolled;
    bool recorded;
  };
  // The four cases are an anchor on the shown page, an anchor that does not exist, one on another
  // page, and one reached through the shown page's own name. The missing one must neither move the
  // view nor add to the history.
  for (const Case& c : {Case{"#part", "Index", true, true}, Case{"#nothing", "Index", false, false},
                        Case{"other.htm#x", "Other", true, true}, Case{"index.htm#part", "Index", true, true}}) {
    // Each round starts from the top of index.htm with a fresh history, so any scrolling or added
    // entry comes from the link alone.
    view_.ClearHistory();
    view_.LoadFile(Path("third.htm"));
    view_.LoadFile(Path("index.htm"));
    const auto entries = view_.History().size();
    QString clicked;
    // This handler records the link but leaves handled alone, so the view goes on to follow it. It
    // refers to the round's own string and is therefore set again each time.
    view_.OnHotSpotClick = [&](TWebScout*, const QString& src, bool&) { clicked = src; };
    view_.Follow(c.link);
    EXPECT_EQ(clicked, c.link);
    EXPECT_EQ(view_.GetTitle(), c.title) << c.link.toStdString();
    EXPECT_EQ(view_.ScrollTop() > 0, c.scrolled) << c.link.toStdString();
    EXPECT_EQ(view_.History().size() > entries, c.recorded) << c.link.toStdString();
  }
  // An owner that handles the click keeps the view where it is.
  view_.LoadFile(Path("index.htm"));
  view_.OnHotSpotClick = [](TWebScout*, const QString&, bool& handled) { handled = true; };
  view_.Follow(QStringLiteral("other.htm"));
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Index"));
}

TEST_F(ScoutViewTest, PictureLinksShowThePictureByItselfByExtension) {
  view_.LoadFile(Path("index.htm"));
  // Extensions match without regard to case; a missing picture fails like any file.
  EXPECT_THROW(view_.Follow(QStringLiteral("image.PNG")), EScoutLoadError);
  // The failed load leaves the HTML page, type 0, on show.
  EXPECT_EQ(view_.FileType(), 0);
  QFile::copy(Path("image.png"), Path("image.PNG"));
  view_.Follow(QStringLiteral("image.PNG"));
  // Type 2 stands for a picture shown by itself, in a document that holds just that one picture.
  EXPECT_EQ(view_.FileType(), 2);
  EXPECT_EQ(view_.GetDocumentName(), Path("image.PNG"));
  ASSERT_EQ(Images().size(), 1u);
  EXPECT_TRUE(Fetched(Images()[0]));

  view_.LoadFile(Path("index.htm"));
  view_.Follow(QStringLiteral("pic.tif"));
  // The .tif extension does not make it a picture, so the file is read as a page and its title
  // appears.
  EXPECT_EQ(view_.FileType(), 0);
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Not a picture"));

  // Any character a file name may hold stays part of the name.
  ASSERT_TRUE(view_.LoadImageFile(Path("odd \"<name>.png")));
  // Finding the real 8 x 6 picture shows that neither the quote nor the angle brackets cut the
  // name short.
  ASSERT_EQ(Images().size(), 1u);
  EXPECT_TRUE(Fetched(Images()[0]));
}

TEST_F(ScoutViewTest, LocalLinksResolveUnderTheBaseRules) {
  class TSite : public IWebSiteQuery {
   public:
    bool WebSitesPanelExists() const override { return true; }
    bool IsOpen() const override { return true; }
    QString HTMLDirectory() const override { return QStringLiteral("/site/html"); }
  } site;
  struct Case {
    QString page, base, link, expected;
    bool siteOpen;
  };
  // A rooted link such as /top.htm goes beside the page when no site is open and under the site's
  // HTML directory when one is. A base of DosPath, in any case, leaves links as written, a base
  // without a final slash still counts as a folder, and file links lose their percent escapes.
  const Case cases[] = {
      {"/w/dir/page.htm", "", "a.htm", "/w/dir/a.htm", false},
      {"/w/dir/page.htm", "", "../b/a.htm", "/w/b/a.htm", false},
      {"/w/dir/page.htm", "", "/top.htm", "/w/dir/top.htm", false},
      {"/w/dir/page.htm", "", "/top.htm", "/site/html/top.htm", true},
      {"/w/dir/page.htm", "", "file:///x/my%20file.htm", "/x/my file.htm", true},
      {"/w/dir/page.htm", "DosPath", "a.htm", "a.htm", false},
      {"/w/dir/page.htm", "dospath", "sub/a.htm", "sub/a.htm", false},
      {"/w/dir/page.htm", "/other/base", "a.htm", "/other/base/a.htm", false},
      {"/w/dir/page.htm", "file:///other/", "a.htm", "/other/a.htm", false},
      {"http://h/d/p.htm", "", "a.htm", "http://h/d/a.htm", false},
      {"http://h/d/p.htm", "http://b/x/", "a.htm", "http://b/x/a.htm", false},
      {"/w/dir/page.htm", "", "http://h/a.htm", "http://h/a.htm", false},
  };
  for (const Case& c : cases) {
    // The query is installed as a plain pointer to a local object, so it has to be taken out again
    // before this test returns.
    InstallWebSiteQuery(c.siteOpen ? &site : nullptr);
    QString html = QStringLiteral("x");
    // An empty base means that the page has no BASE tag at all, not one with an empty address.
    if (!c.base.isEmpty()) html.prepend(QStringLiteral("<base href=\"%1\">").arg(c.base));
    view_.OpenString(c.page, html);
    EXPECT_EQ(view_.ResolveLink(c.link), c.expected) << c.page.toStdString() << " " << c.link.toStdString();
  }
  InstallWebSiteQuery(nullptr);
  // A page's own BASE stays; one without gets the one given.
  view_.OpenString(QStringLiteral("/w/p.htm"), QStringLiteral("<base href=\"/own/\">x"));
  view_.SetBase(QStringLiteral("/given/"));
  EXPECT_EQ(view_.GetBase(), QStringLiteral("/own/"));
  view_.OpenString(QStringLiteral("/w/p.htm"), QStringLiteral("x"));
  view_.SetBase(QStringLiteral("/given/"));
  EXPECT_EQ(view_.GetBase(), QStringLiteral("/given/"));
}

TEST_F(ScoutViewTest, NamesWithAHashOpenWholeWhenTheyAreFiles) {
  // A file of this exact name exists, so the hash belongs to the name and does not start an
  // anchor.
  ASSERT_TRUE(view_.OpenFile(Path("with#hash.htm"), 0));
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Hash"));
  // No file is called other.htm#x, so the name is split at the hash. The anchor follows 300
  // paragraphs, and the view must have scrolled to reach it.
  ASSERT_TRUE(view_.OpenFile(Path("other.htm#x"), 0));
  EXPECT_EQ(view_.GetDocumentName(), Path("other.htm"));
  EXPECT_GT(view_.ScrollTop(), 0);
  // Text from a string has no file to look for, so the name is split at the hash and the document
  // is called /w/named.htm.
  ASSERT_TRUE(view_.OpenString(QStringLiteral("/w/named.htm#a"), QStringLiteral("<title>S</title>")));
  EXPECT_EQ(view_.GetDocumentName(), QStringLiteral("/w/named.htm"));
  EXPECT_EQ(view_.FileType(), 3);
  EXPECT_TRUE(view_.History().isEmpty()) << "the open operations keep no history";
}

TEST_F(ScoutViewTest, AFailedLoadKeepsTheDocumentShownAndSaysWhy) {
  view_.LoadFile(Path("index.htm"));
  const int sections = view_.Document().Count();
  // LoadFile reports a missing file by throwing rather than by returning false; false is kept for
  // loads refused while another is in progress.
  EXPECT_EQ(LoadError([&] { view_.LoadFile(Path("absent.htm")); }), "Can't locate file: " + Path("absent.htm"));
  // The message ends with the address. A request that had been answered with an error would add
  // the server's status on a second line, as the 404 case further down shows.
  EXPECT_EQ(LoadError([&] { view_.OpenURL(QStringLiteral("http://127.0.0.1:9/x.htm")); }),
            QStringLiteral("GetRemoteURL Failed on: http://127.0.0.1:9/x.htm"))
      << "nothing is fetched while the web is off";
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Index"));
  EXPECT_EQ(view_.Document().Count(), sections);
  EXPECT_EQ(view_.History().size(), 1);
  // The busy state must be cleared on the way out of the exception, or every later load would be
  // refused.
  EXPECT_FALSE(view_.Processing());
}

TEST_F(ScoutViewTest, LoadsStartedWhileProcessingAreRefused) {
  std::vector<std::pair<const char*, bool>> answers;
  QObject::connect(&view_, &TWebScout::OnProcessing, [&](TWebScout*, bool on) {
    // Acts only on the first switch to busy. Once answers is filled, later signals do nothing.
    if (!on || !answers.empty()) return;
    // Every way of loading is tried from inside the running load. Each must return false without
    // throwing and without disturbing the load that is under way.
    answers = {{"LoadFile", view_.LoadFile(Path("other.htm"))},
               {"LoadURL", view_.LoadURL(QStringLiteral("http://127.0.0.1:9/"))},
               {"LoadStrings", view_.LoadStrings({QStringLiteral("x")}, 0)},
               {"LoadBuffer", view_.LoadBuffer("x")},
               {"OpenFile", view_.OpenFile(Path("other.htm"), 0)},
               {"OpenURL", view_.OpenURL(QStringLiteral("http://127.0.0.1:9/"))},
               {"OpenString", view_.OpenString(QStringLiteral("s"), QStringLiteral("x"))},
               {"Reload", view_.Reload()}};
  });
  ASSERT_TRUE(view_.LoadFile(Path("third.htm")));
  ASSERT_EQ(answers.size(), 8u);
  for (const auto& [what, accepted] : answers) EXPECT_FALSE(accepted) << what;
  // The outer load completes as though nothing had been tried during it.
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Third"));
}

TEST_F(ScoutViewTest, PositionsBeyondSixtyFiveThousandSectionsSurviveAReload) {
  QString text;
  // Every line of a text file becomes a section of its own, which takes the count past what 16
  // bits can hold.
  for (int i = 0; i < 70000; ++i) text += QStringLiteral("text line %1\n").arg(i);
  Write("long.txt", text);
  ASSERT_TRUE(view_.LoadTextFile(Path("long.txt")));
  ASSERT_GT(view_.Document().Count(), 65536);
  view_.ScrollTo(view_.DocHeight() - 1000);
  const int top = view_.ScrollTop();
  const qint64 position = view_.GetPosition();
  // The upper 32 bits of a position hold the section number. Near the end of this document it
  // exceeds 65536, so a number cut to 16 bits would lead back to the wrong place.
  EXPECT_GT(position >> 32, 65536);
  ASSERT_TRUE(view_.Reload());
  EXPECT_EQ(view_.GetPosition(), position);
  EXPECT_EQ(view_.ScrollTop(), top);
}

TEST_F(ScoutViewTest, ALongPageShowsItsFirstScreenAndEndsLaidOutAsAtOnce) {
  QString page = QStringLiteral("<title>Long</title>");
  for (int i = 0; i < 4000; ++i)
    page += QStringLiteral("<p>Paragraph %1 with <b>bold</b> words that wrap within the view's width, "
                           "<a href=\"x%1.htm\">a link</a></p><table border=1><tr><td>%1<td>cell</table>\n")
                .arg(i);
  page += QStringLiteral("<a name=last>Last</a>");
  // Several thousand paragraphs and tables are too much to lay out in one go, which is the state
  // the checks below need.
  Write("slices.htm", page);
  ASSERT_TRUE(view_.LoadFile(Path("slices.htm")));
  // What is in view is laid out and drawn at once; the rest comes between
  // the turns of the event loop.
  EXPECT_FALSE(view_.LayoutComplete()) << "a page this long is laid out in slices";
  // Drawing has to work while most of the page still has no layout.
  EXPECT_FALSE(view_.PaintPanel()->grab().isNull());
  // The limit of 60 seconds turns a layout that never ends into a failed assertion instead of a
  // hang.
  QElapsedTimer clock;
  clock.start();
  while (!view_.LayoutComplete() && clock.elapsed() < 60000) QCoreApplication::processEvents();
  ASSERT_TRUE(view_.LayoutComplete());
  TSectionList& doc = view_.Document();
  // Keeps both heights of every section as the sliced layout left them, because the full layout
  // below overwrites them in place.
  std::vector<std::pair<int32_t, int32_t>> sliced;
  for (const auto& section : doc) sliced.emplace_back(section->FlowHeight, section->ExtentHeight);
  const int slicedHeight = view_.DocHeight();
  // Lays out the whole document in one call, for comparison with the result of the slices.
  view_.LayoutDocument();
  ASSERT_EQ(doc.Count(), int(sliced.size()));
  for (int i = 0; i < doc.Count(); ++i) {
    // Comparing section by section names the first one that differs, where the total height alone
    // could hide two errors that cancel out.
    ASSERT_EQ(doc[i]->FlowHeight, sliced[size_t(i)].first) << "section " << i;
    ASSERT_EQ(doc[i]->ExtentHeight, sliced[size_t(i)].second) << "section " << i;
  }
  EXPECT_EQ(view_.DocHeight(), slicedHeight);

  // A jump made while the layout is going lands where it does afterwards.
  ASSERT_TRUE(view_.LoadFile(Path("slices.htm#last")));
  // The place of the last anchor depends on everything above it, so the layout has to be complete
  // by the time the load returns.
  EXPECT_TRUE(view_.LayoutComplete());
  const int jumped = view_.ScrollTop();
  EXPECT_GT(jumped, slicedHeight / 2);
  // Starting again from the top with a finished layout, the same jump must reach the same pixel.
  view_.ScrollTo(0);
  view_.LayoutDocument();
  ASSERT_TRUE(view_.JumpToAnchor(QStringLiteral("last")));
  EXPECT_EQ(view_.ScrollTop(), jumped);
}

TEST_F(ScoutViewTest, StringDocumentsComeBackWithTheirText) {
  view_.LoadFile(Path("third.htm"));
  // No file of this name is made, so going back and reloading can succeed only if the view keeps
  // the text itself.
  view_.OpenString(QStringLiteral("/w/typed.htm"), QStringLiteral("<title>Typed</title>typed text"));
  view_.LoadFile(Path("fifth.htm"));
  // Opening a string records nothing, so Third is not in the list. Loading Fifth records the typed
  // page as the one left, which makes two entries: Fifth and Typed.
  ASSERT_EQ(view_.History().size(), 2);
  view_.SetHistoryIndex(1);
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Typed"));
  EXPECT_EQ(view_.FileType(), 3);
  // A reload also has to use the kept text, as the name leads to no file.
  EXPECT_TRUE(view_.Reload());
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Typed"));
}

TEST_F(ScoutViewTest, FormsAreDeliveredAfterTheSubmittingCallReturns) {
  view_.LoadFile(Path("form.htm"));
  QStringList results;
  QString action, method;
  view_.SetOnFormSubmit([&](TWebScout*, const QString& a, const QString& m, const QStringList& r) {
    action = a;
    method = m;
    results = r;
  });
  ASSERT_EQ(view_.Document().FormList.Count(), 1);
  // Submits from code, as a control would from inside its own event handler. The view queues the
  // result, so the owner's handler cannot replace the document while the form is still running.
  view_.Document().FormList[0]->SubmitTheForm(QString());
  EXPECT_TRUE(results.isEmpty()) << "not inside the submitting call";
  QCoreApplication::processEvents();
  EXPECT_EQ(action, QStringLiteral("/go"));
  EXPECT_EQ(method.toLower(), QStringLiteral("post"));
  // The submit button has no name, so it adds nothing and the text field is the only result.
  EXPECT_EQ(results, QStringList{QStringLiteral("q=v")});
  view_.SetOnFormSubmit(nullptr);
  // The document holds a callback of its own, and clearing the view's handler has to clear that
  // one too.
  EXPECT_FALSE(view_.Document().OnSubmit);
}

// --- remote pages -------------------------------------------------------------

TEST_F(ScoutViewTest, ARemotePageIsNamedWhereItCameFromAndLoadsItsImages) {
  // Calling ServerStarted also switches the view's web access on, and without that the loads below
  // would fail.
  TABRIX_NEED_FIXTURE(ServerStarted(), "the fixture server did not start: " + startError_);
  const tabrix::test::Watchdog watchdog(60, "remote page");
  ASSERT_TRUE(view_.LoadURL(server_->Url("/chain?n=2")));
  // The request ends at a different address from the one asked for. The document takes the final
  // one, and relative links resolve against it.
  EXPECT_EQ(view_.GetDocumentName(), server_->Url("/page.htm"));
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Fixture page"));
  EXPECT_EQ(view_.ResolveLink(QStringLiteral("other.htm")), server_->Url("/other.htm"));

  ASSERT_TRUE(view_.LoadURL(server_->Url("/files/remote.htm")));
  const auto images = Images();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_TRUE(Fetched(images[0])) << "fetched from the server";
  EXPECT_FALSE(Fetched(images[1])) << "a page from the network reads no local file";
  // This is the size of the placeholder shown for a picture that was not loaded.
  EXPECT_EQ(images[1]->Bitmap.size(), QSize(27, 30));
  // The refused link throws nothing; the unchanged title shows that the view stayed where it was.
  view_.Follow(QStringLiteral("file://") + dir_->path() + QStringLiteral("/third.htm"));
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Remote")) << "nor opens one through a link";

  view_.Follow(QStringLiteral("image.png"));  // a remote picture by itself
  ASSERT_EQ(Images().size(), 1u);
  EXPECT_TRUE(Fetched(Images()[0]));
  // Showing the picture put the remote page one entry back.
  view_.SetHistoryIndex(1);
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Remote"));
}

TEST_F(ScoutViewTest, ReloadingARemotePageFetchesItAgain) {
  TABRIX_NEED_FIXTURE(ServerStarted(), "the fixture server did not start: " + startError_);
  const tabrix::test::Watchdog watchdog(60, "remote reload");
  int requests = 0;
  QObject::connect(&view_, &TWebScout::OnRequestDone, [&](THttpRequest, int) { ++requests; });
  ASSERT_TRUE(view_.LoadURL(server_->Url("/page.htm")));
  view_.LoadFile(Path("third.htm"));
  // Loading a local file makes no request, so the count still stands at the one for the remote
  // page.
  EXPECT_EQ(requests, 1);
  view_.SetHistoryIndex(1);
  // Going back to a remote page fetches it anew, and a reload does the same once more.
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Fixture page"));
  EXPECT_TRUE(view_.Reload());
  EXPECT_EQ(requests, 3);
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Fixture page"));
}

TEST_F(ScoutViewTest, FailedFetchesAreReportedAndAnAbortIsClearedByTheNextLoad) {
  TABRIX_NEED_FIXTURE(ServerStarted(), "the fixture server did not start: " + startError_);
  const tabrix::test::Watchdog watchdog(60, "failed fetches");
  view_.LoadFile(Path("third.htm"));
  // A failure reaches the caller as an exception that carries the status text, and it also reaches
  // the signal as a bare code.
  EXPECT_EQ(LoadError([&] { view_.LoadURL(server_->Url("/missing")); }),
            "GetRemoteURL Failed on: " + server_->Url("/missing") + "\n404 Not Found");
  EXPECT_EQ(httpErrors_, QList<int>{404});

  httpErrors_.clear();
  view_.SetTimeOut(1);
  EXPECT_FALSE(LoadError([&] { view_.LoadURL(server_->Url("/stall")); }).isEmpty());
  // A time-out has a code of its own in place of an HTTP status.
  EXPECT_EQ(httpErrors_, QList<int>{hceTimeOut});
  EXPECT_FALSE(view_.Aborted()) << "a time-out is no abort";
  view_.SetTimeOut(0);

  // Stopped by the user: no error, and an empty page.
  httpErrors_.clear();
  // The timer can fire only because the waiting load keeps the event loop turning. That is also
  // how a user's stop gets through.
  QTimer::singleShot(300, &view_, [this] { view_.Abort(); });
  // The stalled address sends no answer that would end the load, so its return without an error
  // comes from the abort.
  EXPECT_TRUE(LoadError([&] { view_.LoadURL(server_->Url("/stall")); }).isEmpty());
  EXPECT_TRUE(view_.Aborted());
  EXPECT_TRUE(httpErrors_.isEmpty());
  EXPECT_EQ(view_.GetTitle(), QString());

  // The next load is reported and loads images again.
  ASSERT_TRUE(view_.LoadURL(server_->Url("/files/remote.htm")));
  // Starting a load clears the abort. If it stayed set, the pictures of this page would not be
  // fetched.
  EXPECT_FALSE(view_.Aborted());
  ASSERT_FALSE(Images().empty());
  EXPECT_TRUE(Fetched(Images()[0]));
  // Errors must be reported again as well, now that the earlier abort is over.
  EXPECT_FALSE(LoadError([&] { view_.LoadURL(server_->Url("/missing")); }).isEmpty());
  EXPECT_EQ(httpErrors_, QList<int>{404});
}

}  // namespace

namespace {

/// A page long enough to be read in the background: paragraphs with a
/// link each, a title, and an anchor at its end.
QString LongPage(const QString& title, qint64 atLeast) {
  // The text is plain ASCII, so its length in characters equals the size of the written file in
  // bytes and can be compared with the reading threshold.
  QString page = QStringLiteral("<title>%1</title>").arg(title);
  for (int i = 0; page.size() < atLeast; ++i)
    page += QStringLiteral("<p>Paragraph %1 with <b>bold</b> words and <a href=\"x%1.htm\">a link</a></p>\n").arg(i);
  return page + QStringLiteral("<a name=last>Last</a>");
}

// Turns the event loop until the view is idle or the time is up, and returns false in the second
// case. A plain sleep would not do, as the result of a background reading is taken in on this
// thread.
bool WaitIdle(const TWebScout& view, int ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (view.Processing() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return !view.Processing();
}

}  // namespace

TEST_F(ScoutViewTest, ALongPageIsReadInTheBackgroundAndShownAsIfReadAtOnce) {
  // The extra 4096 bytes put the file clearly over the size from which pages are read in the
  // background.
  const QString page = LongPage(QStringLiteral("Long"), TWebScout::kBackgroundReadBytes + 4096);
  Write("background.htm", page);
  ASSERT_TRUE(view_.LoadFile(Path("third.htm")));
  // The load returns true as soon as the reading has started; title, anchor and history title are
  // checked only after the wait.
  ASSERT_TRUE(view_.LoadFile(Path("background.htm#last")));
  EXPECT_TRUE(view_.Reading());
  EXPECT_TRUE(view_.Processing());
  EXPECT_FALSE(view_.LoadFile(Path("fourth.htm"))) << "loads wait for the reading";
  ASSERT_TRUE(WaitIdle(view_));
  EXPECT_FALSE(view_.Reading());
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Long"));
  EXPECT_EQ(view_.GetDocumentName(), Path("background.htm"));
  EXPECT_EQ(view_.ResolveLink(QStringLiteral("x7.htm")), Path("x7.htm")) << "links resolve from the page's folder";
  EXPECT_GT(view_.ScrollTop(), 0) << "the anchor was jumped to once the page was in";
  // The title is not known when the entry is made, so it has to be filled in when the reading
  // ends.
  EXPECT_EQ(view_.TitleHistory().value(0), QStringLiteral("Long"));
  EXPECT_EQ(view_.History().value(1), Path("third.htm"));

  // The same text read at once gives the same document, laid out the same.
  TWebScout atOnce;
  // The same size as view_, since line wrapping and with it the document height depend on the
  // width.
  atOnce.resize(400, 300);
  ASSERT_TRUE(atOnce.OpenString(Path("background.htm"), page));
  EXPECT_EQ(view_.Document().Count(), atOnce.Document().Count());
  EXPECT_EQ(view_.DocHeight(), atOnce.DocHeight());
  EXPECT_EQ(view_.DocWidth(), atOnce.DocWidth());
  EXPECT_EQ(view_.AnchorNames().size(), atOnce.AnchorNames().size());

  // Asked for before it is in, the document is waited for.
  ASSERT_TRUE(view_.Reload());
  EXPECT_TRUE(view_.Reading());
  // Asking for the document blocks until the reading is finished, so the count is complete
  // although no event loop has turned here.
  EXPECT_EQ(view_.Document().Count(), atOnce.Document().Count());
  EXPECT_FALSE(view_.Processing());
}

// The document a background reading fills is handed to the view whole: with
// the reading gone, its fonts, links, tables and controls are laid out
// again, drawn and hit-tested, until the next page replaces it.
TEST_F(ScoutViewTest, APageReadInTheBackgroundServesTheViewOnceItsReadingIsGone) {
  QString page = QStringLiteral("<title>Handed</title>");
  // Every round adds large coloured text, a link, a table within a table and a form control, so
  // each kind of object is handed over. The loop stops only once the page is big enough for a
  // background reading.
  for (int i = 0; page.size() < TWebScout::kBackgroundReadBytes; ++i)
    page += QStringLiteral("<p><font size=6 color=red>Big</font> <a href=\"top%1.htm\">top</a>"
                           "<table border=1><tr><td><b>cell</b> <a href=\"cell%1.htm\">in</a><td><table><tr><td>"
                           "<i>deep</i> <a href=\"deep%1.htm\">n</a></table></table><form><input name=q%1></form>\n")
                .arg(i);
  Write("handed.htm", page);
  ASSERT_TRUE(view_.LoadFile(Path("handed.htm")));
  EXPECT_TRUE(view_.Reading());
  ASSERT_TRUE(WaitIdle(view_));
  // The new width forces a fresh layout from objects the reading created, now that the reading is
  // gone.
  view_.resize(300, 200);
  view_.FinishLayout();
  EXPECT_FALSE(view_.PaintPanel()->grab().isNull());
  QStringList links;
  // Scans the first 120 rows at every third pixel and keeps each address once, in the order met
  // from the top down.
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 300; x += 3) {
      std::unique_ptr<TUrlTarget> link;
      if (view_.Document().HotSpotAt(x, link, y) && link && !links.contains(link->URL)) links << link->URL;
    }
  }
  // The link above the tables, the one in the outer cell and the one in the inner table must come
  // first and in that order. Links of the next round may follow and are cut off.
  EXPECT_EQ(links.mid(0, 3), (QStringList{"top0.htm", "cell0.htm", "deep0.htm"}));
  // Replacing the page frees everything that the reading had created.
  ASSERT_TRUE(view_.LoadFile(Path("third.htm")));
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Third"));
}

// A long page whose reading fails shows what was read and says why, as a
// page that cannot be read at once says it to whoever opened it.
TEST_F(ScoutViewTest, ABackgroundReadingThatFailsSaysWhy) {
  // A user such as root may read a file whatever its mode, and then nothing would fail here. The
  // check is then left to a run without that right.
  if (test::RerunWithoutPermissionOverride()) return;
  Write("unreadable.htm", LongPage(QStringLiteral("Unreadable"), TWebScout::kBackgroundReadBytes + 4096));
  ASSERT_EQ(::chmod(QFile::encodeName(Path("unreadable.htm")).constData(), 0), 0);
  // Answers the message box with OK so that it cannot hold up the test, and keeps its text for the
  // check below.
  test::ScopedMessageAnswer ok(mrOk);
  // The file exists and its reading has only begun, so the load itself succeeds. The failure shows
  // up later, when no caller is left to catch an exception.
  ASSERT_TRUE(view_.LoadFile(Path("unreadable.htm")));
  ASSERT_TRUE(WaitIdle(view_));
  // The message may come a little after the view has become idle, so it is waited for separately.
  ASSERT_TRUE(test::WaitUntil([&] { return !ok.Asked().empty(); }));
  EXPECT_EQ(ok.Asked().front().text, QStringLiteral("Can't locate file: ") + Path("unreadable.htm"));
  EXPECT_EQ(view_.GetDocumentName(), Path("unreadable.htm"));
}

TEST_F(ScoutViewTest, StopEndsABackgroundReadingAndACancelledOneShowsNothing) {
  // Six times the threshold makes the reading long enough for the stop to arrive in the middle of
  // it.
  const QString page = LongPage(QStringLiteral("Stopped"), 6 * TWebScout::kBackgroundReadBytes);
  Write("stopped.htm", page);
  const int paragraphs = int(page.count(QStringLiteral("<p>")));
  // Stop: the reading ends early and what it read is shown.
  ASSERT_TRUE(view_.LoadFile(Path("stopped.htm")));
  view_.Abort();
  ASSERT_TRUE(WaitIdle(view_, 10000));
  // A full reading would give at least one section for each paragraph, so fewer than half of that
  // means it ended early.
  EXPECT_LT(view_.Document().Count(), paragraphs / 2);
  EXPECT_EQ(view_.GetDocumentName(), Path("stopped.htm"));

  // Cancelled: the view is free at once, and the page read after it stays
  // when the given-up worker ends.
  ASSERT_TRUE(view_.LoadFile(Path("stopped.htm")));
  // Unlike Abort, this leaves the view idle at once, with no wait for the worker and nothing of
  // the page shown.
  view_.CancelReading();
  EXPECT_FALSE(view_.Processing());
  ASSERT_TRUE(view_.LoadFile(Path("third.htm")));
  // Gives the abandoned worker time to finish and deliver. Its late result must be dropped and not
  // replace the page loaded since.
  QTest::qWait(300);
  EXPECT_EQ(view_.GetTitle(), QStringLiteral("Third"));
  EXPECT_EQ(view_.GetDocumentName(), Path("third.htm"));

  // A view freed in the middle of a reading waits for its worker.
  auto* other = new TWebScout;
  ASSERT_TRUE(other->LoadFile(Path("stopped.htm")));
  // Deleted without a single turn of the event loop, while the worker may still be running.
  delete other;
}
