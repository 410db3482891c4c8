// Frame sets: declared sizes, the frame-set reader, nesting, names, borders
// found and dragged with real mouse events, and one frame navigated.
#include "ScoutTestSupport.h"
#include "scout/uFrameScout.h"
#include "scout/uFrameSetReader.h"
#include "scout/uFrameSets.h"
#include "scout/uScoutDump.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRubberBand>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tabrix::scout;

namespace {

// Makes paragraphs numbered from 0. The word must hold no place marker such as %1, since the
// second arg() would fill it.
QString Lines(int count, const QString& word) {
  QString text;
  for (int i = 0; i < count; ++i) text += QStringLiteral("<p>%1 %2</p>\n").arg(word).arg(i);
  return text;
}

// Each test gets its own temporary folder and a 400 by 400 browser, so the sizes expected below
// are shares of 400. Tests write their documents with Write or LoadFrames and then look at the
// tree of sets and frames under TopSet. browser_ is declared after dir_ and so goes first, before
// its files are removed.
class ScoutFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("a.htm", "<title>A</title>a");
    Write("b.htm", "<title>B</title>b");
    // The anchor x has 200 paragraphs above it and 100 below, so reaching it needs a real scroll
    // and there is room left to scroll.
    Write("long.htm", "<title>Long</title>" + Lines(200, "line") + "<a name=x>X</a>" + Lines(100, "tail"));
    browser_.resize(400, 400);
    browser_.show();
  }
  void Write(const QString& name, const QString& text) {
    const QString path = Path(name);
    // Names may include folders, such as "sub/c.htm", which are made on the way.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed ASSERT leaves only this helper; the test that called it goes on, marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  /// Loads a frames document written from its text.
  void LoadFrames(const QString& text, const QString& name = QStringLiteral("frames.htm")) {
    Write(name, text);
    ASSERT_TRUE(browser_.Load(Path(name)));
  }
  TSubFrameSet& Top() { return *browser_.TopSet; }
  // Null if the child is a nested FRAMESET instead of a frame; an index past the end throws.
  TFrame* FrameAt(TSubFrameSet& set, int index) { return qobject_cast<TFrame*>(set.Frames.at(size_t(index))); }
  // Joins the document's dump into one string, so tests can look for text with contains().
  QString Text(TWebScout* view) {
    return DumpDocument(view->Document(), view->GetTitle(), view->AnchorNames()).join(QLatin1Char('\n'));
  }
  /// How many sets deep the tree goes below set.
  int Depth(const TSubFrameSet& set) {
    int deepest = 0;
    for (TFrameBase* child : set.Frames) {
      if (auto* sub = qobject_cast<TSubFrameSet*>(child)) deepest = std::max(deepest, 1 + Depth(*sub));
      if (auto* frame = qobject_cast<TFrame*>(child); frame && frame->NestedSet) {
        deepest = std::max(deepest, 1 + Depth(*frame->NestedSet));
      }
    }
    return deepest;
  }
  // Counts through both kinds of nesting. Without emptyOnly a frame that holds a nested set counts
  // itself as well as the frames inside; with it, only frames that are empty panels count, at
  // whatever depth.
  int CountFrames(const TSubFrameSet& set, bool emptyOnly) {
    int count = 0;
    for (TFrameBase* child : set.Frames) {
      if (auto* sub = qobject_cast<TSubFrameSet*>(child)) count += CountFrames(*sub, emptyOnly);
      if (auto* frame = qobject_cast<TFrame*>(child)) {
        if (!emptyOnly || frame->EmptyPanel) ++count;
        if (frame->NestedSet) count += CountFrames(*frame->NestedSet, emptyOnly);
      }
    }
    return count;
  }
  // Sizes along the direction the set divides: heights for rows, widths for columns.
  std::vector<int> Extents(TSubFrameSet& set) {
    std::vector<int> extents;
    for (TFrameBase* child : set.Frames) extents.push_back(set.Rows ? child->height() : child->width());
    return extents;
  }

  QTemporaryDir dir_;
  TFrameScout browser_;
};

TEST_F(ScoutFrames, SizeEntriesAreEncodedAsDeclared) {
  struct Case {
    const char* value;
    std::vector<int16_t> dims;
  };
  // One signed number holds three kinds of size. Pixels are positive, at least 1 and at most 5000.
  // A share such as 2* is its negative weight, down to -99. A percentage is -100 less its value,
  // so 25% is -125, and 1000% stops at -1000. An entry without a number counts as *, but an empty
  // value has no entries at all.
  const std::vector<Case> cases = {
      {"100,*,2*", {100, -1, -2}},
      {"0", {1}},
      {"9000", {5000}},
      {"200*", {-99}},
      {"1000%", {-1000}},
      {"25%", {-125}},
      {"letters", {-1}},
      {",,", {-1, -1, -1}},
      {" 10 px , 20 %", {10, -120}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFrameSizes(QString::fromLatin1(c.value)), c.dims) << c.value;
  QStringList many;
  for (int i = 1; i <= 21; ++i) many << QString::number(i);
  EXPECT_EQ(ParseFrameSizes(many.join(QLatin1Char(','))).size(), 20u) << "a twenty-first entry is ignored";
  // A number far too long to hold is an error, unlike 9000, which is merely limited.
  EXPECT_THROW(ParseFrameSizes(QStringLiteral("123456789012345678901234567890,*")), EFrameSizeError);
}

TEST_F(ScoutFrames, FramesTakeTheSizesTheirSetDeclares) {
  struct Case {
    const char* frameset;
    int frames;
    std::vector<int> extents;
  };
  // Worked on 400 pixels: "100,*,2*" leaves 300 to share 1 to 2, so 100 and 200. "300,300" asks
  // for 600 and is scaled down to 200 each, and a lone 50% is stretched to the full 400. With both
  // attributes, rows decides and cols is ignored. Frames beyond the sizes share what is left
  // equally, here 300 between two.
  const std::vector<Case> cases = {
      {"rows=\"100,*,2*\"", 3, {100, 100, 200}},
      {"cols=\"25%,*\"", 2, {100, 300}},
      {"cols=\"300,300\"", 2, {200, 200}},
      {"rows=\"50%\"", 1, {400}},
      {"rows=\"100,*\" cols=\"10,20,30\"", 2, {100, 300}},
      {"cols=\"100\"", 3, {100, 150, 150}},  // more frames than sizes
      {"cols=\"100,100,*\"", 1, {100, 100, 200}},  // more sizes than frames
  };
  for (const Case& c : cases) {
    QString frames;
    for (int i = 0; i < c.frames; ++i) frames += QStringLiteral("<frame src=\"a.htm\">");
    LoadFrames(QStringLiteral("<frameset %1>%2</frameset>").arg(QLatin1String(c.frameset), frames));
    EXPECT_EQ(Extents(Top()), c.extents) << c.frameset;
    EXPECT_EQ(Top().Rows, QString::fromLatin1(c.frameset).startsWith(QLatin1String("rows"))) << c.frameset;
  }
  // The frames made up for the extra sizes are empty panels.
  EXPECT_TRUE(FrameAt(Top(), 2)->EmptyPanel);
  EXPECT_EQ(browser_.ViewCount(), 1);
}

TEST_F(ScoutFrames, ADocumentThatIncludesItselfStopsFourLevelsDown) {
  LoadFrames(QStringLiteral("<frameset cols=\"50%,50%\"><frame src=\"frames.htm\"><frame src=\"frames.htm\"></frameset>"));
  EXPECT_EQ(Depth(Top()), 4);
  // Each level doubles the frames: 2 in the top set, then 4, 8, 16 and 32 in the fourth level
  // below it. Those 32 are not loaded, and no frame above them shows a page, so there are no
  // views.
  EXPECT_EQ(CountFrames(Top(), true), 32) << "the frames of the fourth level stay empty";
  EXPECT_EQ(browser_.ViewCount(), 0);
  EXPECT_EQ(browser_.TopSet->NestLevel, 0);

  // Twenty-five frames that include themselves: twenty are kept, and the
  // tree stops growing well before it could hang the program.
  const tabrix::test::Watchdog watchdog(60, "self-including frames");
  QString frames;
  // Depth alone would not be enough here: with 20 frames in each set, four levels down would mean
  // 20 to the fifth power, 3,200,000 frames.
  for (int i = 0; i < 25; ++i) frames += QStringLiteral("<frame src=\"many.htm\">");
  LoadFrames(QStringLiteral("<frameset rows=\"*\">%1</frameset>").arg(frames), QStringLiteral("many.htm"));
  EXPECT_EQ(Top().Frames.size(), 20u);
  EXPECT_EQ(Top().Count, 20);
  // All frames less the empty ones are those that loaded a document, and that number is what the
  // limit holds down.
  EXPECT_LE(CountFrames(Top(), false) - CountFrames(Top(), true), kMaxFrameDocuments);
}

TEST_F(ScoutFrames, DeeplyNestedFramesetsReadAsIfTheDeepOnesWereAbsent) {
  const tabrix::test::Watchdog watchdog(60, "deep framesets");
  // Far more nesting than is kept, so that a reader going one call deeper for each FRAMESET would
  // risk running out of stack.
  const int deep = 50000;
  LoadFrames(QStringLiteral("<frameset rows=\"*\">").repeated(deep) + QStringLiteral("<frame src=\"a.htm\">") +
             QStringLiteral("</frameset>").repeated(deep) + QStringLiteral("<frameset><frame src=\"b.htm\"></frameset>"));
  // Depth counts the sets below the top one, hence one less than the limit.
  EXPECT_EQ(Depth(Top()), kMaxFrameSetDepth - 1);
  ASSERT_EQ(browser_.ViewCount(), 2) << "the frame inside and the second top FRAMESET's frame";
  EXPECT_EQ(browser_.GetView(0)->GetTitle(), QStringLiteral("A"));
  EXPECT_EQ(browser_.GetView(1)->GetTitle(), QStringLiteral("B"));
}

TEST_F(ScoutFrames, NamesSourcesAndTheReaderFollowTheDocument) {
  // The parts add up to 296 characters, more than 255, while each folder or file name stays short
  // enough for common file systems.
  const QString longName = QStringLiteral("d").repeated(100) + QLatin1Char('/') + QStringLiteral("e").repeated(100) +
                           QLatin1Char('/') + QStringLiteral("f").repeated(90) + QStringLiteral(".htm");
  Write(longName, "<title>Long name</title>");
  Write("sub/c.htm", "<title>C</title>");
  // "main" and "MAIN" are the same name to the set, since names are compared without regard to
  // case.
  LoadFrames(QStringLiteral("<title>Set</title><base target=\"main\"><frameset cols=\"*,*,*,*\">"
                            "<frame name=\"main\" src=\"a.htm\"><frame name=\"MAIN\" src=\"sub/c.htm\">"
                            "<frame src=\"%1\" scrolling=no><frame src=\"sub/../b.htm#part\"></frameset>")
                 .arg(longName));
  EXPECT_EQ(browser_.GetDocumentTitle(), QStringLiteral("Set"));
  EXPECT_EQ(Top().BaseTarget, QStringLiteral("main"));
  EXPECT_EQ(FrameAt(Top(), 1)->Source, Path("sub/c.htm"));
  EXPECT_EQ(FrameAt(Top(), 2)->Source, Path(longName)) << "a long source keeps its whole name";
  EXPECT_EQ(FrameAt(Top(), 2)->View->GetTitle(), QStringLiteral("Long name"));
  EXPECT_TRUE(FrameAt(Top(), 2)->NoScroll);
  // The ".." is resolved out of the path, while the anchor stays in the source.
  EXPECT_EQ(FrameAt(Top(), 3)->Source, Path("b.htm#part"));

  // A name used twice belongs to the later frame, until that one goes.
  TFrame* later = FrameAt(Top(), 1);
  EXPECT_EQ(Top().MasterSet->FindFrame(QStringLiteral("Main")), later);
  // The frame is taken out of the list before it is deleted, so the set never holds a pointer to a
  // deleted frame.
  std::erase(Top().Frames, later);
  delete later;
  // The earlier frame of that name does not get it back: the name now finds nothing.
  EXPECT_EQ(Top().MasterSet->FindFrame(QStringLiteral("main")), nullptr);
  EXPECT_EQ(browser_.ViewCount(), 3);

  // NOFRAMES does not count; a body element before FRAMESET makes a page.
  Write("noframes.htm", "<noframes><body><p>Get a browser</body></noframes><frameset><frame src=a.htm></frameset>");
  Write("bodyfirst.htm", "<p>Text</p><frameset><frame src=a.htm></frameset>");
  EXPECT_TRUE(IsFrameSetFile(Path("noframes.htm")));
  EXPECT_FALSE(IsFrameSetFile(Path("bodyfirst.htm")));
  EXPECT_TRUE(IsFrameSetBuffer(QStringLiteral("<title>t</title><frameset></frameset>")));
  // A file that does not exist is simply no frames document; nothing is thrown.
  EXPECT_FALSE(IsFrameSetFile(Path("missing.htm")));
}

TEST_F(ScoutFrames, FramesThatCannotLoadShowAnEscapedErrorPage) {
  Write("bad.htm", "<frameset rows=\"123456789012345678901234567890,*\"><frame src=a.htm></frameset>");
  // The entities in the second source decode to "x<b>y.htm". Put unescaped into the error page,
  // the <b> would be read as a tag and be lost from the text checked below.
  LoadFrames(QStringLiteral("<frameset cols=\"*,*\"><frame src=\"bad.htm\"><frame src=\"x&lt;b&gt;y.htm\"></frameset>"));
  ASSERT_EQ(browser_.ViewCount(), 2);
  EXPECT_TRUE(Text(browser_.GetView(0)).contains(QStringLiteral("Can't load ") + Path("bad.htm")));
  const QString missing = Text(browser_.GetView(1));
  EXPECT_TRUE(missing.contains(QStringLiteral("Can't load ") + Path("x<b>y.htm"))) << missing.toStdString();

  // The same number in the top document fails the load; the page stays.
  EXPECT_THROW(browser_.Load(Path("bad.htm")), EFrameSizeError);
  EXPECT_EQ(browser_.GetDocumentName(), Path("frames.htm"));
  EXPECT_EQ(browser_.ViewCount(), 2);
}

/// Mouse events go to the widget under the point, as the window system sends
/// them; once a button is down they keep going to the widget it went down on.
class ScoutFrameBorders : public ScoutFrames {
 protected:
  QWidget* Under(QPoint at) {
    // childAt gives null where no child lies, and then the browser itself is under the point.
    QWidget* under = browser_.childAt(at);
    return under ? under : &browser_;
  }
  // Tests give points in the browser's coordinates, while QTest wants those of the widget that
  // gets the event.
  QPoint Local(QWidget* widget, QPoint at) { return widget->mapFrom(&browser_, at); }
  Qt::CursorShape CursorAt(QPoint at) {
    QWidget* under = Under(at);
    // A move to where the mouse already is reports nothing.
    QTest::mouseMove(&browser_, QPoint(1, 1));
    // The cursor is read only after the move has reached the widget, as its shape depends on
    // whether the point is at a border.
    QTest::mouseMove(under, Local(under, at));
    return under->cursor().shape();
  }
  // Must come before MoveHeld and Release, which send to the widget noted here even when the point
  // has left it.
  void Press(QPoint at) {
    grabber_ = Under(at);
    QTest::mouseMove(grabber_, Local(grabber_, at));
    QTest::mousePress(grabber_, Qt::LeftButton, {}, Local(grabber_, at));
  }
  void MoveHeld(QPoint to) { QTest::mouseMove(grabber_, Local(grabber_, to)); }
  void Release(QPoint at) { QTest::mouseRelease(grabber_, Qt::LeftButton, {}, Local(grabber_, at)); }
  void Drag(QPoint from, QPoint to) {
    Press(from);
    MoveHeld(to);
    Release(to);
  }
  QWidget* grabber_ = nullptr;
};

TEST_F(ScoutFrameBorders, NoResizeFramesFixTheBordersBesideThem) {
  LoadFrames(QStringLiteral("<frameset cols=\"100,100,*\"><frame src=a.htm><frame src=b.htm noresize>"
                            "<frame src=a.htm></frameset>"));
  // Fixed[i] belongs to the border between frames i - 1 and i, so the middle frame's noresize
  // fixes both 1 and 2.
  EXPECT_TRUE(Top().Fixed[1] && Top().Fixed[2]);
  EXPECT_NE(CursorAt(QPoint(99, 200)), Qt::SplitHCursor);
  EXPECT_NE(CursorAt(QPoint(200, 200)), Qt::SplitHCursor);

  LoadFrames(QStringLiteral("<frameset rows=\"100,*\"><frame src=a.htm>"
                            "<frameset cols=\"*,*\"><frame src=a.htm><frame src=b.htm noresize></frameset>"
                            "</frameset>"));
  EXPECT_TRUE(Top().Fixed[1]) << "a nested set with a fixed frame fixes its own borders";
  EXPECT_NE(CursorAt(QPoint(200, 99)), Qt::SplitVCursor);

  LoadFrames(QStringLiteral("<frameset rows=\"100,*\"><frame src=a.htm><frame src=b.htm></frameset>"));
  // Without noresize the same spot beside the border at 100 offers the drag, and a point well
  // inside a frame does not.
  EXPECT_EQ(CursorAt(QPoint(200, 99)), Qt::SplitVCursor);
  EXPECT_NE(CursorAt(QPoint(200, 150)), Qt::SplitVCursor);
}

TEST_F(ScoutFrameBorders, ADraggedBorderStaysInsideItsNeighbours) {
  LoadFrames(QStringLiteral("<frameset cols=\"100,100,*\"><frame src=a.htm><frame src=b.htm><frame src=a.htm>"
                            "</frameset>"));
  ASSERT_EQ(CursorAt(QPoint(99, 200)), Qt::SplitHCursor);
  Press(QPoint(99, 200));
  ASSERT_EQ(Top().MasterSet->DragSet, &Top());
  MoveHeld(QPoint(350, 200));
  // The mouse goes to 350, but the next border is at 200, so the line stops there. Its two pixels
  // are 198 and 199, which puts the border at 199.
  EXPECT_EQ(Top().DragRect, QRect(198, 0, 2, 400)) << "one pixel inside the next border";
  // The line is a child of the set and is only hidden on release, so the pointer can still be used
  // afterwards.
  auto* line = Top().findChild<QRubberBand*>();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isVisible());
  Release(QPoint(350, 200));
  EXPECT_EQ(Top().MasterSet->DragSet, nullptr);
  EXPECT_FALSE(line->isVisible());
  // The first frame takes 99 of the second one's 100 pixels; the third keeps its 200, as only the
  // two frames beside the border change.
  EXPECT_EQ(Extents(Top()), (std::vector<int>{199, 1, 200}));
}

TEST_F(ScoutFrameBorders, NestedDragsSurviveAResizeAndTopDragsDoNot) {
  LoadFrames(QStringLiteral("<frameset rows=\"200,*\"><frameset cols=\"100,*\"><frame src=a.htm><frame src=b.htm>"
                            "</frameset><frame src=long.htm></frameset>"));
  auto* nested = qobject_cast<TSubFrameSet*>(Top().Frames[0]);
  ASSERT_NE(nested, nullptr);
  ASSERT_EQ(Extents(*nested), (std::vector<int>{100, 300}));
  ASSERT_EQ(CursorAt(QPoint(99, 100)), Qt::SplitHCursor);
  // Moving the border from 100 to 200 makes the nested columns equal, which the resize below then
  // has to preserve.
  Drag(QPoint(99, 100), QPoint(200, 100));
  EXPECT_EQ(Extents(*nested), (std::vector<int>{200, 200}));
  ASSERT_EQ(CursorAt(QPoint(300, 199)), Qt::SplitVCursor);
  Drag(QPoint(300, 199), QPoint(300, 300));
  EXPECT_EQ(Extents(Top()), (std::vector<int>{300, 100}));

  browser_.resize(600, 400);
  // Lets pending resize and layout events through before the sizes are measured.
  QCoreApplication::processEvents();
  EXPECT_EQ(Extents(*nested), (std::vector<int>{300, 300})) << "the dragged proportions stay";
  // The height is still 400, so the loss of the dragged 300 and 100 comes from the resize itself
  // and not from a lack of room.
  EXPECT_EQ(Extents(Top()), (std::vector<int>{200, 200})) << "the top set goes back to its declared sizes";
}

TEST_F(ScoutFrames, AFrameShowsWhatALinkNamesIfItIsAPageAPictureOrText) {
  LoadFrames(QStringLiteral("<frameset cols=\"*,*\"><frame name=left src=a.htm><frame name=main src=long.htm>"
                            "</frameset>"));
  TFrame* main = FrameAt(Top(), 1);
  TWebScout* view = main->View;
  view->SetHistoryMaxCount(5);
  // The frame already shows this file, so the same view must stay and only scroll to the anchor.
  main->LoadFrameURL(Path("long.htm"), QStringLiteral("#x"));
  EXPECT_EQ(main->View, view);
  EXPECT_GT(view->ScrollTop(), 0) << "the anchor of the document shown only scrolls";
  ASSERT_FALSE(view->History().isEmpty()) << "the frame's own history records the step";
  EXPECT_EQ(view->History().front(), Path("long.htm"));

  // Neither address is shown in the frame and neither throws; the source stays as it was. A
  // missing file, tried next, does throw.
  for (const QString& name : {Path("page.asp"), QStringLiteral("http://example.invalid")}) {
    main->LoadFrameURL(name, QString());
    EXPECT_EQ(main->Source, Path("long.htm")) << name.toStdString();
  }
  EXPECT_THROW(main->LoadFrameURL(Path("gone.htm"), QString()), EScoutLoadError);

  Write("inner.htm", "<frameset rows=\"*,*\"><frame src=a.htm><frame src=b.htm></frameset>");
  // A frames document replaces the frame's view by a nested set. The count of 3 is the left frame
  // and the two inside.
  main->LoadFrameURL(Path("inner.htm"), QString());
  ASSERT_NE(main->NestedSet, nullptr);
  EXPECT_EQ(main->View, nullptr);
  EXPECT_EQ(browser_.ViewCount(), 3);
  EXPECT_EQ(Extents(*main->NestedSet), (std::vector<int>{200, 200}));
}

// A link in the set's only frame to a page long enough to be read in the
// background: once it is in, the set has the page's title and base, as it
// has those of a page read at once.
TEST_F(ScoutFrames, ALongPageALinkBringsGivesTheSetItsTitleAndBaseOnceRead) {
  Write("sub/x.htm", "x");
  QString page = QStringLiteral("<title>Long</title><base href=\"%1/\">")
                     .arg(QUrl::fromLocalFile(Path("sub")).toString());
  // size() counts UTF-16 units, and UTF-8 takes at least one byte for each, so the file on disk is
  // over the limit too.
  for (int i = 0; page.size() <= TWebScout::kBackgroundReadBytes; ++i)
    page += QStringLiteral("<p>Paragraph %1 with <a href=\"x.htm\">a link</a></p>\n").arg(i);
  Write("long-read.htm", page);
  ASSERT_TRUE(browser_.Load(Path("a.htm")));
  ASSERT_EQ(browser_.GetDocumentTitle(), QStringLiteral("A"));
  // A plain page loaded at the top is also held in a set, with a single frame.
  TFrame* only = FrameAt(Top(), 0);
  only->LoadFrameURL(Path("long-read.htm"), QString());
  // Without this check the test could pass on a page read at once and say nothing about the
  // background read.
  ASSERT_TRUE(only->View->Reading()) << "the page is read in the background";
  QElapsedTimer clock;
  // Events are handled in short turns until the read is done. The 60 seconds only keep a stuck
  // read from hanging the test, which then fails on the next check.
  clock.start();
  while (browser_.IsProcessing() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_FALSE(browser_.IsProcessing());
  EXPECT_EQ(browser_.GetDocumentTitle(), QStringLiteral("Long"));
  EXPECT_EQ(Top().Base, QUrl::fromLocalFile(Path("sub")).toString() + QLatin1Char('/'));
  // A link resolved through the browser must use the new page's base, the sub folder, not the
  // folder the page lies in.
  EXPECT_EQ(browser_.ResolveLink(QStringLiteral("x.htm")), Path("sub/x.htm"));
}

TEST_F(ScoutFrames, ARemoteFrameThatCannotBeFetchedShowsTheErrorPage) {
  // Listening on a port the system picks and then closing it gives an address where a connection
  // is refused at once, with no need for an outside network.
  QTcpServer closed;  // a port on loopback that nothing answers on
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString remote = QStringLiteral("http://127.0.0.1:%1/gone.htm").arg(closed.serverPort());
  closed.close();
  browser_.SetWebActive(true);
  LoadFrames(QStringLiteral("<frameset cols=\"*,*\"><frame src=a.htm><frame src=\"%1\"></frameset>").arg(remote));
  ASSERT_EQ(browser_.ViewCount(), 2);
  const QString shown = Text(browser_.GetView(1));
  EXPECT_TRUE(shown.contains(QStringLiteral("Can't load ") + remote)) << shown.toStdString();
  // And why: the fetch's own reason after the address.
  EXPECT_TRUE(shown.contains(QStringLiteral("GetRemoteURL Failed on: ") + remote)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << shown.toStdString();
}

// Frames naming what is no page the viewer can read: a FIFO (whose open
// waits for a writer), a device (which never ends), a folder and a file far
// larger than any page (sparse, so it takes no disk). Each is told at once,
// whatever its name says it is, the large file as too large and the others
// as missing; the pages beside them show.
TEST_F(ScoutFrames, AFrameNamingAFifoADeviceOrAFolderShowsItMissingAndAnEndlessFileTooLargeAtOnce) {
  // The order counts: view 0 is a.htm and view 1 + i belongs to names[i]. The .txt and .gif names
  // make sure that a different way of reading by file type does not get round the check.
  const QStringList names{"fifo.htm", "fifo.txt", "fifo.gif", "zero.htm", "zero.txt", "folder.htm", "endless.htm",
                          "endless.txt"};
  for (const char* fifo : {"fifo.htm", "fifo.txt", "fifo.gif"})
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(fifo)).constData(), 0600), 0) << fifo;
  for (const char* zero : {"zero.htm", "zero.txt"}) ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path(zero)));
  ASSERT_TRUE(QDir().mkpath(Path("folder.htm")));
  for (const char* endless : {"endless.htm", "endless.txt"}) {
    QFile file(Path(endless));
    // 64 GB in bytes; the LL is needed because the shift would overflow an int.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(64LL << 30)) << endless;
  }
  QString frames = QStringLiteral("<frameset rows=\"*,*,*,*,*,*,*,*,*\"><frame src=a.htm>");
  for (const QString& name : names) frames += QStringLiteral("<frame src=\"%1\">").arg(name);
  {
    // The block ends the watchdog with the load, so it does not cover the checks that follow.
    const tabrix::test::Watchdog watchdog(30, "a frame set naming a FIFO, a device and an endless file");
    LoadFrames(frames + QStringLiteral("</frameset>"));
  }
  ASSERT_EQ(browser_.ViewCount(), 1 + names.size());
  // The dump puts text in quotes, so this finds the page's text "a" and not some letter elsewhere.
  EXPECT_TRUE(Text(browser_.GetView(0)).contains(QStringLiteral("\"a\""))) << Text(browser_.GetView(0)).toStdString();
  // The full message expected for a name. The exceptions below must match it exactly.
  const auto told = [&](const QString& name) {
    return name.startsWith(QLatin1String("endless")) ? tabrix::TooLargeToReadText(Path(name))
                                                     : QStringLiteral("Can't locate file: ") + Path(name);
  };
  for (int i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].toStdString());
    const QString shown = Text(browser_.GetView(1 + i));
    // A frame's text breaks long lines: the two parts that tell are looked for.
    const bool tooLarge = names[i].startsWith(QLatin1String("endless"));
    EXPECT_TRUE(tooLarge ? shown.contains(QStringLiteral("is too large")) && !shown.contains(QStringLiteral("Can't locate"))
                         : shown.contains(told(names[i])))
        << shown.toStdString();
  }

  // A link into a frame, and the top document, likewise.
  TFrame* first = FrameAt(Top(), 0);
  for (const char* name : {"fifo.htm", "zero.htm", "endless.htm", "endless.txt"}) {
    SCOPED_TRACE(name);
    const tabrix::test::Watchdog watchdog(30, name);
    // The same file is loaded in both ways, once through the frame and once as the top document,
    // and both must throw the same message.
    for (const std::function<void()>& load : std::initializer_list<std::function<void()>>{
             [&] { first->LoadFrameURL(Path(name), QString()); }, [&] { browser_.Load(Path(name)); }}) {
      // Caught by hand rather than with EXPECT_THROW, because the message has to be compared as
      // well.
      try {
        load();
        ADD_FAILURE() << "loaded";
      } catch (const EScoutLoadError& e) {
        EXPECT_EQ(e.Message, told(QString::fromLatin1(name)));
      }
    }
    // The failed loads, the top one included, leave the frames document in place.
    EXPECT_EQ(browser_.GetDocumentName(), Path("frames.htm"));
  }
  EXPECT_EQ(first->View->GetDocumentName(), Path("a.htm"));
}

TEST_F(ScoutFrames, BackInFrameToAFileThatHasGoneSaysSoAndKeepsThePlace) {
  LoadFrames(QStringLiteral("<frameset cols=\"*,*\"><frame name=left src=a.htm><frame name=main src=long.htm>"
                            "</frameset>"));
  TFrame* main = FrameAt(Top(), 1);
  TWebScout* view = main->View;
  view->SetHistoryMaxCount(5);
  // The frame's history starts with the first step taken once it keeps one.
  main->LoadFrameURL(Path("b.htm"), QString());
  main->LoadFrameURL(Path("a.htm"), QString());
  ASSERT_EQ(view->GetDocumentName(), Path("a.htm"));
  ASSERT_EQ(view->History().size(), 2);
  // The file goes only after it has become a step in the history, so that going back leads to a
  // file that is no longer there.
  ASSERT_TRUE(QFile::remove(Path("b.htm")));

  // Set up before the item is triggered, so that the error message is recorded and can be
  // compared.
  tabrix::test::ScopedMessageAnswer answers;
  browser_.FramePopup(view);
  ASSERT_TRUE(browser_.BackItem()->isEnabled());
  browser_.BackItem()->trigger();  // as the menu's item is chosen
  ASSERT_EQ(answers.Asked().size(), 1u);
  EXPECT_EQ(answers.Asked()[0].text, QStringLiteral("Can't locate file: ") + Path("b.htm"));
  EXPECT_EQ(answers.Asked()[0].type, tabrix::mtError);
  EXPECT_EQ(view->GetDocumentName(), Path("a.htm"));
  EXPECT_EQ(view->HistoryIndex(), 0) << "the page shown is still the newest step";
  // The menu is prepared again for the view, so that the items' states reflect the history after
  // the failed step.
  browser_.FramePopup(view);
  // Back is still offered and Forward is not, so the failed step did not move the place in the
  // history.
  EXPECT_TRUE(browser_.BackItem()->isEnabled());
  EXPECT_FALSE(browser_.ForwardItem()->isEnabled());
}

}  // namespace

namespace {

// A head far longer than the part of a page first read to tell a frames
// document: what comes late still decides, and what the head reads stands.
TEST_F(ScoutFrames, ALongHeadIsReadToItsEnd) {
  QString metas;
  for (int i = 0; metas.size() < 100 * 1024; ++i)
    metas += QStringLiteral("<meta name=\"k%1\" content=\"a value of some length for the head\">\n").arg(i);
  const QString frames = QStringLiteral("<frameset cols=\"50%,*\"><frame src=a.htm><frame src=b.htm></frameset>");
  struct TCase {
    const char* name;
    QString text;
    bool frameSet;
  };
  // A comment that begins before the first 64 KB end and hides a BODY
  // behind them.
  QString comment = QStringLiteral("<title>C</title>");
  // The loop stops at 65,496 characters or at most 20 more, so the comment added next opens before
  // 65,536. The 80 letters in it push its <body> beyond that mark.
  for (int i = 0; comment.size() < 64 * 1024 - 40; ++i) comment += QStringLiteral("<meta name=\"m%1\">\n").arg(i);
  comment += "<!-- <b> " + QString(80, QLatin1Char('x')) + " <body> <p> -->";
  // In the third case a FRAMESET is there as well, but after a BODY, so the document remains a
  // page.
  const TCase cases[] = {
      {"late.htm", "<title>Late</title>" + metas + frames, true},
      {"comment.htm", comment + metas + frames, true},
      {"page.htm", "<title>Page</title>" + metas + "<body>" + Lines(3000, "text") + frames, false},
  };
  for (const TCase& c : cases) {
    Write(c.name, c.text);
    EXPECT_EQ(IsFrameSetFile(Path(c.name)), c.frameSet) << c.name;
  }
  ASSERT_TRUE(browser_.Load(Path("late.htm")));
  ASSERT_EQ(Top().Frames.size(), 2u);
  EXPECT_EQ(FrameAt(Top(), 1)->Source, Path("b.htm"));
  EXPECT_EQ(browser_.GetDocumentTitle(), QStringLiteral("Late"));
}

// The first part of a long page may read as UTF-8 while the whole file does
// not: a title it holds is taken from the whole file, in the file's encoding.
TEST_F(ScoutFrames, ALongPagesTitleKeepsTheWholeFilesEncoding) {
  // The title's two bytes are a valid UTF-8 character, and so is all the plain text after them;
  // only the last paragraph, past 200 KB, shows otherwise.
  QByteArray page = "<title>caf\xc3\xa9</title>\n<body>\n";
  while (page.size() < 200 * 1024) page += "<p>plain words in a paragraph</p>\n";
  page += "<p>na\xefve</p>\n";  // Windows-1252: the file is no UTF-8
  QFile file(Path("latin.htm"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(page);
  // Closing writes out what is still buffered, so the parser reads the whole file, including the
  // byte that decides the encoding.
  file.close();
  TFrameSet set(&browser_);
  // False means the file is no frames document, yet the title read on the way is kept in Reading.
  EXPECT_FALSE(ParseFrameSetFile(set, Path("latin.htm")));
  // In Windows-1252 the bytes C3 and A9 are two characters, U+00C3 and U+00A9, where UTF-8 would
  // have made one.
  EXPECT_EQ(set.Reading.Title, QStringLiteral("caf\u00c3\u00a9"));
}

}  // namespace
