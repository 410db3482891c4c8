// The single-page view on screen (offscreen): scroll bars, scrolling by keys
// and by dragging, selection and links under the mouse, resizing, deferred
// painting, the focus frame and the property limits, driven with real mouse
// and key events and event-loop turns.
#include "ScoutTestSupport.h"
#include "scout/uScoutForms.h"
#include "scout/uWebScout.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::scout;

namespace {

// The number gives each paragraph its own text. The count sets the height: 20 paragraphs make a
// small page, 100 overflow the 300-pixel view, and 2000 with a wide line go past 32767 pixels.
QString Paragraphs(int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += QStringLiteral("<p>paragraph number %1 of the page</p>").arg(i);
  return text;
}

// PRE text does not wrap, so 300 letters overflow the 400-pixel view sideways while adding a
// single line of height.
QString WideLine() { return QStringLiteral("<pre>") + QString(300, QLatin1Char('w')) + QStringLiteral("</pre>"); }

// Holds a real, active window with a line edit above the view. The line edit takes the focus
// first, so each test starts with an unfocused view and focuses it when it needs to.
class ScoutViewDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(500, 400);
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(0, 0, 0, 0);
    other_ = new QLineEdit(&window_);
    view_ = new TWebScout;
    // The pixel numbers in the tests come from this fixed size: a frame one pixel wide leaves a
    // panel of 398 x 298 at (1, 1).
    view_->setFixedSize(400, 300);
    layout->addWidget(other_);
    layout->addWidget(view_);
    window_.show();
    // A window must be exposed and active before a child can really hold the focus. A failed wait
    // here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    other_->setFocus();
  }
  // The name matters as well as the text, because relative links resolve against its folder: x.htm
  // on this page becomes /t/x.htm. The event-loop turn lets pending layout and paint events run
  // before a test looks at the view.
  void Show(const QString& html) {
    ASSERT_TRUE(view_->OpenString(QStringLiteral("/t/page.htm"), html));
    QApplication::processEvents();
  }
  QWidget* Panel() const { return view_->PaintPanel(); }
  // The point is in panel coordinates. sendEvent delivers the event directly, so the panel's
  // handler has returned when this does; the link test relies on that to tell work done inside the
  // handler from work put off.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, Panel()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(Panel(), &event);
  }
  void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
  // A move event names no button of its own. The held left button in the last argument is all that
  // separates a drag from a hover.
  void Drag(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
  void Hover(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
  // The button state describes the moment after the event, so the released button is named as the
  // cause but is no longer among those held.
  void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
  void Click(QPoint at) {
    Press(at);
    Release(at);
  }
  /// The first point of the top line that lies on a link.
  QPoint LinkPoint() {
    // HotSpotAt takes document coordinates, hence the scroll offset added to y, while the point
    // returned is in panel coordinates. It lies 3 pixels past the first hit, so a link starting at
    // x = 10 gives 13. Without a link x is -1, which callers check for.
    for (int x = 0; x < 200; ++x) {
      std::unique_ptr<TUrlTarget> link;
      if (view_->Document().HotSpotAt(x, link, 8 + view_->ScrollTop())) return QPoint(x + 3, 8);
    }
    return QPoint(-1, -1);
  }
  void Key(Qt::Key key) { QTest::keyClick(view_, key); }

  QWidget window_;
  // Both children belong to window_ through its layout and go with it. The resizing test takes the
  // view out of the window and so has to delete it itself.
  QLineEdit* other_ = nullptr;
  TWebScout* view_ = nullptr;
};

TEST_F(ScoutViewDisplayTest, ScrollBarsAndPanelFollowTheDocumentsSize) {
  const int bar = view_->BarWidth();
  struct Case {
    const char* what;
    QString html;
    THTMLBorderStyle border;
    TScrollStyle bars;
    bool vertical, horizontal;
    QRect panel;
  };
  // Each panel is the 400 x 300 view less one pixel of frame on every side, less one bar width for
  // each bar shown. A page that overflows in a direction whose bar is disallowed keeps the full
  // panel, as the last two cases show.
  const Case cases[] = {
      {"short", "x", htFocused, ssBoth, false, false, QRect(1, 1, 398, 298)},
      {"tall", Paragraphs(100), htFocused, ssBoth, true, false, QRect(1, 1, 398 - bar, 298)},
      {"wide", WideLine(), htFocused, ssBoth, false, true, QRect(1, 1, 398, 298 - bar)},
      {"tall and wide", Paragraphs(100) + WideLine(), htFocused, ssBoth, true, true,
       QRect(1, 1, 398 - bar, 298 - bar)},
      {"no frame", "x", htNone, ssBoth, false, false, QRect(0, 0, 400, 300)},
      {"tall without bars", Paragraphs(100), htSingle, ssNone, false, false, QRect(1, 1, 398, 298)},
      {"wide, vertical only", WideLine(), htFocused, ssVertical, false, false, QRect(1, 1, 398, 298)},
  };
  for (const Case& c : cases) {
    view_->SetBorderStyle(c.border);
    view_->SetScrollBars(c.bars);
    Show(c.html);
    EXPECT_EQ(view_->VScrollBar()->isVisible(), c.vertical) << c.what;
    EXPECT_EQ(view_->HScrollBar()->isVisible(), c.horizontal) << c.what;
    EXPECT_EQ(Panel()->geometry(), c.panel) << c.what;
  }
}

TEST_F(ScoutViewDisplayTest, KeysScrollByLinesPagesAndToTheEndsOfATallDocument) {
  // The height has to exceed 32767 so that scroll positions which do not fit in 16 signed bits are
  // exercised too.
  Show(Paragraphs(2000) + WideLine());
  ASSERT_GT(view_->DocHeight(), 32767);
  view_->setFocus();
  // The furthest the page can scroll: the last row of the document then sits on the last row of
  // the panel.
  const int bottom = view_->DocHeight() - Panel()->height();
  struct Step {
    Qt::Key key;
    int top;
  };
  // The steps build on each other. Down, Down and Up leave 16, and a page down adds the panel
  // height less one 16-pixel line, so one line stays in view. Down at the bottom and Up at the top
  // change nothing.
  for (const Step& s : {Step{Qt::Key_Down, 16}, Step{Qt::Key_Down, 32}, Step{Qt::Key_Up, 16},
                        Step{Qt::Key_PageDown, 16 + Panel()->height() - 16}, Step{Qt::Key_End, bottom},
                        Step{Qt::Key_Down, bottom}, Step{Qt::Key_Home, 0}, Step{Qt::Key_Up, 0}}) {
    Key(s.key);
    EXPECT_EQ(view_->ScrollTop(), s.top) << s.key;
    EXPECT_EQ(view_->VScrollBar()->value(), s.top) << s.key;
  }
  Key(Qt::Key_End);
  EXPECT_EQ(view_->VScrollBar()->value(), view_->VScrollBar()->maximum());
  // One step right is 15 pixels. The first Left returns to 0 and the second checks that the
  // position does not go below it.
  Key(Qt::Key_Right);
  EXPECT_EQ(view_->HScrollPos(), 15);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  EXPECT_EQ(view_->HScrollPos(), 0);
  // The bar moves the page as well.
  view_->VScrollBar()->setValue(1000);
  EXPECT_EQ(view_->ScrollTop(), 1000);
}

TEST_F(ScoutViewDisplayTest, ResizingKeepsThePlaceAndRelaysOutOnlyForANewWidth) {
  // The fixture fixed the size, so both limits are lifted before the view can be resized. Without
  // a parent it is a window of its own, no longer sized by the layout, and the test owns it.
  view_->setMinimumSize(0, 0);
  view_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  view_->setParent(nullptr);
  view_->resize(400, 300);
  view_->show();
  Show(Paragraphs(300));
  view_->ScrollTo(1500);
  const qint64 position = view_->GetPosition();
  const int height = view_->DocHeight();

  // Only the height changes here, so the lines wrap as before and the document height must stay
  // the same.
  view_->resize(400, 200);
  EXPECT_EQ(view_->DocHeight(), height);
  EXPECT_EQ(view_->ScrollTop(), 1500);

  view_->resize(150, 200);  // narrower: lines wrap, the same paragraph stays on top
  EXPECT_GT(view_->DocHeight(), height);
  // The position names a place in the document rather than a pixel offset, so it can stay equal
  // although the paragraphs above have grown taller.
  EXPECT_EQ(view_->GetPosition(), position);
  EXPECT_EQ(view_->VScrollBar()->value(), view_->ScrollTop());

  Show(QStringLiteral("short"));  // short again: a taller view goes to the top
  view_->resize(400, 600);
  EXPECT_EQ(view_->ScrollTop(), 0);
  delete view_;
}

TEST_F(ScoutViewDisplayTest, TheFirstClickOnlyFocusesAndTheNextSelects) {
  Show(QStringLiteral("some words to select in the view"));
  ASSERT_FALSE(view_->hasFocus());
  // The line edit still has the focus, so this press is used up on taking it and the drag that
  // follows selects nothing.
  Press(QPoint(10, 8));
  Drag(QPoint(150, 8));
  Release(QPoint(150, 8));
  EXPECT_TRUE(view_->hasFocus());
  EXPECT_EQ(view_->GetSelLength(), 0);

  Press(QPoint(10, 8));
  Drag(QPoint(150, 8));
  Release(QPoint(150, 8));
  EXPECT_GT(view_->GetSelLength(), 5);

  // The length must drop to 0 although the previous drag left a selection: the old one has to go
  // and no new one may start.
  view_->SetNoSelect(true);
  Press(QPoint(10, 8));
  Drag(QPoint(150, 8));
  Release(QPoint(150, 8));
  EXPECT_EQ(view_->GetSelLength(), 0);
}

TEST_F(ScoutViewDisplayTest, LinksAreFollowedAfterTheClickUnlessTextWasSelected) {
  const QString page = QStringLiteral("<a href=\"/t/next.htm\">a link with several words</a> and plain text");
  QStringList clicked;
  // Marking the click as handled keeps the view from loading /t/next.htm itself, which would
  // replace the page under test.
  view_->OnHotSpotClick = [&](TWebScout*, const QString& src, bool& handled) {
    clicked << src;
    handled = true;
  };
  for (const bool noSelect : {false, true}) {
    view_->SetNoSelect(noSelect);
    Show(page);
    const QPoint link = LinkPoint();
    ASSERT_GE(link.x(), 0);
    // The view needs the focus beforehand, or the press of the drag below would only take it and
    // select nothing.
    view_->setFocus();
    clicked.clear();
    Click(link);
    EXPECT_TRUE(clicked.isEmpty()) << "followed after the mouse handler has returned";
    QApplication::processEvents();
    EXPECT_EQ(clicked, QStringList{QStringLiteral("/t/next.htm")}) << noSelect;

    clicked.clear();
    Press(link);
    Drag(link + QPoint(60, 0));
    Release(link + QPoint(60, 0));
    QApplication::processEvents();
    // With selection off the drag marks no text and is released on the same link, so it still
    // counts as a click.
    EXPECT_EQ(clicked.size(), noSelect ? 1 : 0) << "a drag that selected follows nothing";
  }
}

TEST_F(ScoutViewDisplayTest, HandCursorAndCoveredEventOncePerEnterAndLeave) {
  Show(QStringLiteral("<a href=\"x.htm\">a long enough link text</a><p>plain"));
  QStringList covered;
  QObject::connect(view_, &TWebScout::OnHotSpotCovered,
                   [&](TWebScout*, const QString& src, const QString& url) { covered << src + "|" + url; });
  const QPoint link = LinkPoint();
  ASSERT_GE(link.x(), 0);
  // Starting off the link gives the first entry a clear edge. Nothing was covered before, so this
  // move reports nothing.
  Hover(QPoint(link.x(), 60));
  Hover(link);
  EXPECT_EQ(Panel()->cursor().shape(), Qt::PointingHandCursor);
  Hover(link + QPoint(10, 0));
  Hover(link + QPoint(20, 0));
  Hover(QPoint(link.x(), 60));
  EXPECT_EQ(Panel()->cursor().shape(), Qt::IBeamCursor);
  // Five moves give two reports: one on entering, with the link as written and as resolved, and
  // one on leaving, with both empty. The moves within the link add none.
  EXPECT_EQ(covered, (QStringList{QStringLiteral("x.htm|/t/x.htm"), QStringLiteral("|")}));
}

TEST_F(ScoutViewDisplayTest, DraggingBelowTheViewScrollsByLinesOrEightLinesEvery100Ms) {
  QString lines;  // text at every height, so the selection follows
  for (int i = 0; i < 3000; ++i) lines += QStringLiteral("line %1\n").arg(i);
  Show(QStringLiteral("<pre>") + lines + QStringLiteral("</pre>"));
  view_->setFocus();
  const int below = view_->height();
  struct Case {
    int y;
    int step;
  };
  // The distance below the view picks the step: 5 pixels below scrolls one line of 16, 40 pixels
  // below scrolls eight lines, 8 * 16 = 128.
  for (const Case& c : {Case{below + 5, 16}, Case{below + 40, 128}}) {
    view_->ScrollTo(0);
    Press(QPoint(10, 8));
    QElapsedTimer clock;
    clock.start();
    Drag(QPoint(10, c.y));
    QTest::qWait(450);
    const int steps = view_->ScrollTop() / c.step;
    // One step may come with the drag itself and one more every 100 ms: after 450 ms that is 1 + 4
    // = 5, and 3 to 5 are accepted because timers can run late. The clock is read after the scroll
    // position, so a slow machine raises the upper bound too.
    const int expected = 1 + int(clock.elapsed() / 100);
    EXPECT_EQ(view_->ScrollTop() % c.step, 0) << c.y;
    EXPECT_GE(steps, expected - 2) << c.y;
    EXPECT_LE(steps, expected) << c.y;
    Release(QPoint(10, c.y));
    const int stopped = view_->ScrollTop();
    // This spans more than two 100 ms periods, so a timer still running would show.
    QTest::qWait(250);
    EXPECT_EQ(view_->ScrollTop(), stopped) << "releasing the button ends it";
    EXPECT_GT(view_->GetSelLength(), 0);
  }
}

TEST_F(ScoutViewDisplayTest, DeferredPaintingDrawsOnceASecondAfterTheLastRequest) {
  Show(Paragraphs(20));
  view_->SetDeferredPaint(true);
  // Paints already pending are worked off first, so that the count taken next is a steady starting
  // point.
  QApplication::processEvents();
  const int before = view_->DocumentDrawCount();
  QElapsedTimer clock;
  clock.start();
  // Requests come at about 0, 150, 300, 450 and 600 ms, and each has to restart the delay. The
  // loop ends 150 ms after the last one.
  for (int i = 0; i < 5; ++i) {
    Panel()->update();
    QTest::qWait(150);
  }
  EXPECT_EQ(view_->DocumentDrawCount(), before);
  // About 750 ms have now passed since the last request, though over 1300 since the first; a delay
  // counted from the first would have drawn already.
  QTest::qWait(600);
  EXPECT_EQ(view_->DocumentDrawCount(), before) << "not yet a second after the last request";
  // Now about 1450 ms after the last request, and the five requests must have been merged into a
  // single drawing.
  QTest::qWait(700);
  EXPECT_EQ(view_->DocumentDrawCount(), before + 1);
  view_->SetDeferredPaint(false);  // off: painted at once
  EXPECT_EQ(view_->DocumentDrawCount(), before + 2);
}

TEST_F(ScoutViewDisplayTest, AScrollWhilePaintingIsPutOffKeepsTheFormControlsShown) {
  Show(QStringLiteral("<form><p>name <input name=q></p></form>") + Paragraphs(60));
  ASSERT_EQ(view_->Document().FormList.Count(), 1);
  QWidget* control = view_->Document().FormList[0]->Controls[0]->Control;
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return control->isVisible(); }));
  const int top = control->y();
  view_->SetDeferredPaint(true);
  Key(Qt::Key_Down);
  ASSERT_GT(view_->ScrollTop(), 0);
  // Well inside the one-second delay, so the page has scrolled but has not been painted at its new
  // place.
  QTest::qWait(300);
  EXPECT_TRUE(control->isVisible()) << "the control waits for the delayed paint, shown where it was";
  EXPECT_TRUE(QTest::qWaitFor([&] { return control->y() < top; }, 3000)) << "the delayed paint moves it with the page";
  EXPECT_TRUE(control->isVisible());
  view_->SetDeferredPaint(false);
}

TEST_F(ScoutViewDisplayTest, ATiledBackgroundMovesWithThePageWhenScrolled) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Every pixel of the tile its own colour, and sides that divide neither
  // the line step (16) nor the horizontal step (15).
  QImage tile(7, 5, QImage::Format_RGB32);
  // The largest values are 30 * 6 = 180 and 40 * 4 = 160, so no colour channel overflows and no
  // two pixels are alike.
  for (int y = 0; y < tile.height(); ++y)
    for (int x = 0; x < tile.width(); ++x) tile.setPixel(x, y, qRgb(30 * x, 40 * y, 200));
  // The page opened next is named inside the same directory, which is how the relative name
  // tile.png finds this file.
  ASSERT_TRUE(tile.save(dir.filePath(QStringLiteral("tile.png"))));
  // Nothing on the page draws a pixel: blank lines and one wide line of
  // spaces make it taller and wider than the view.
  ASSERT_TRUE(view_->OpenString(dir.filePath(QStringLiteral("page.htm")),
                                QStringLiteral("<body background=\"tile.png\"><pre>") + QString(300, QLatin1Char(' ')) +
                                    QStringLiteral("</pre>") + QStringLiteral("<br>").repeated(200)));
  QApplication::processEvents();
  ASSERT_TRUE(view_->VScrollBar()->isVisible());
  ASSERT_TRUE(view_->HScrollBar()->isVisible());
  view_->setFocus();
  struct Step {
    const char* what;
    std::function<void()> move;
    int top, left;
  };
  // The key steps build on the ones before, so the page down starts from 16. The last step sets
  // both bars to fixed values.
  const Step steps[] = {
      {"at the top", [] {}, 0, 0},
      {"a line down", [this] { Key(Qt::Key_Down); }, 16, 0},
      {"a page down", [this] { Key(Qt::Key_PageDown); }, 16 + Panel()->height() - 16, 0},
      {"to the right", [this] { Key(Qt::Key_Right); }, 16 + Panel()->height() - 16, 15},
      {"by the bars", [this] { view_->VScrollBar()->setValue(123); view_->HScrollBar()->setValue(31); }, 123, 31},
  };
  for (const Step& step : steps) {
    step.move();
    QApplication::processEvents();
    ASSERT_EQ(view_->ScrollTop(), step.top) << step.what;
    ASSERT_EQ(view_->HScrollPos(), step.left) << step.what;
    // Both images are RGB32, so pixel() gives the same opaque alpha for each and values can be
    // compared directly.
    const QImage shown = Panel()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int wrong = 0;
    // Panel pixel (x, y) shows document point (x + left, y + top), and the tile repeats from the
    // document's origin. Scrolled to 123 and 31, the panel's corner must show tile column 31 % 7 =
    // 3 and row 123 % 5 = 3.
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        wrong += shown.pixel(x, y) != tile.pixel((x + step.left) % tile.width(), (y + step.top) % tile.height());
    EXPECT_EQ(wrong, 0) << step.what;
  }
}

TEST_F(ScoutViewDisplayTest, TheFrameShowsTheFocusAsTheBorderStyleSays) {
  Show(QStringLiteral("x"));
  const QRgb text = ToQColor(clBtnText).rgb();
  // Column 0 is the frame's left edge, and row 100 is well away from the corners.
  auto framed = [this, text] { return view_->grab().toImage().pixel(0, 100) == text; };
  EXPECT_FALSE(framed());
  view_->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(framed());
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(framed());
  // The single frame does not depend on the focus, which the line edit still holds.
  view_->SetBorderStyle(htSingle);
  EXPECT_TRUE(framed());
}

TEST_F(ScoutViewDisplayTest, PropertyWritersKeepTheirLimits) {
  struct Case {
    int given, kept;
  };
  // The cache count is held between 0 and 20, and the value kept must also reach the document's
  // own image cache.
  for (const Case& c : {Case{50, 20}, Case{-1, 0}, Case{7, 7}}) {
    view_->SetImageCacheCount(c.given);
    EXPECT_EQ(view_->ImageCacheCount(), c.kept);
    EXPECT_EQ(view_->Document().ImageCache.CacheLimit, c.kept);
  }
  // Sizes below 6 are raised to 6. The size 14 left by the last case is what the page below is
  // first laid out with.
  for (const Case& c : {Case{4, 6}, Case{14, 14}}) {
    view_->SetDefFontSize(c.given);
    EXPECT_EQ(view_->DefFontSize(), c.kept);
    EXPECT_EQ(view_->Document().DefFontSize, c.kept);
  }
  // A bigger font lays the page out again.
  Show(Paragraphs(20));
  const int height = view_->DocHeight();
  view_->SetDefFontSize(24);
  EXPECT_GT(view_->DocHeight(), height);
  // Font names are cut to 33 characters, so 7 of these 40 are dropped.
  view_->SetDefFontName(QString(40, QLatin1Char('F')));
  EXPECT_EQ(view_->Document().DefFontName.size(), 33);
}

}  // namespace
