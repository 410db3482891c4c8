/*
 * Checks how the caret and the line and bookmark boxes move together, where the quick colour
 * picker is placed, and which tags give an image tip. The navigation tests drive a TNavigator
 * between two fakes: it asks a callback for the current document and writes to the boxes it was
 * given. A test sets the fakes' fields, calls the navigator and reads the same fields back. The
 * colour and image tests call free functions with fixed rectangles and with files in a temporary
 * folder.
 */
#include "common/uColourControls.h"
#include "shell/uNavigation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Three lines, a HEAD and BODY, tags at known places.
class FakeNavDocument : public INavigationDocument {
 public:
  // The lines start at 0, 14 and 32, because each line break counts as two characters: 12 + 2 =
  // 14, then 16 for the title line and 2 more. The expected carets below rest on these numbers.
  QString Body = QStringLiteral("<html><head>\r\n<title>t</title>\r\n</head><body>x</body>");
  int Start = 0;
  int Length = 0;
  QString Bookmarks;
  QStringList Log;
  int Focused = 0;

  int DocLength() override { return int(Body.size()); }
  int GetSelStart() override { return Start; }
  int GetSelEnd() override { return Start + Length; }
  void SelectRange(int start, int length) override {
    Start = start;
    Length = length;
  }
  void SetCaretPos(int position) override { SelectRange(position, 0); }
  int FindText(const QString& text, int start) override { return int(Body.indexOf(text, start, Qt::CaseInsensitive)); }
  void GotoBodyStart() override { Log << QStringLiteral("body"); }
  void GotoMatching(int position) override { Log << QStringLiteral("matching:%1").arg(position); }
  // Type 4 looks for "<", so closing tags count too. Other types look for "!", which none of the
  // texts here contains, so they give -1. The search starts one past the position and never finds
  // the tag it stands on.
  int FindNextElement(int type, int position) override {
    const int p = int(Body.indexOf(type == 4 ? QLatin1Char('<') : QLatin1Char('!'), position + 1));
    return p;
  }
  // The check for 0 is needed because lastIndexOf() takes a start of -1 as the last character and
  // would wrap round to the end.
  int FindPrevElement(int type, int position) override {
    if (position <= 0) return -1;
    return int(Body.lastIndexOf(type == 4 ? QLatin1Char('<') : QLatin1Char('!'), position - 1));
  }
  int GetCurrentLine() override { return int(Body.left(GetSelEnd()).count(QLatin1String("\r\n"))) + 1; }
  int GetLineStart(int line) override {
    if (line < 0) return -1;
    int p = 0;
    for (int n = 0; n < line; ++n) {
      p = int(Body.indexOf(QLatin1String("\r\n"), p));
      if (p < 0) return -1;
      p += 2;
    }
    return p;
  }
  QString GetBookmarkNames() override { return Bookmarks; }
  void GotoBookmark(const QString& name) override { Log << QStringLiteral("bookmark:") + name; }
  void FocusAndShowCaret() override { ++Focused; }
};

class FakeBoxes : public INavigationBoxes {
 public:
  QString Line;
  QStringList Names;
  QString Chosen;
  bool Enabled = true;
  int Disables = 0;
  QString LineText() override { return Line; }
  void SetLineText(const QString& text) override { Line = text; }
  void SetBookmarkNames(const QStringList& names) override { Names = names; }
  QString BookmarkText() override { return Chosen; }
  // Only switching off is counted, so a jump that disables the boxes and enables them again adds
  // one.
  void SetBoxesEnabled(bool enabled) override {
    Enabled = enabled;
    if (!enabled) ++Disables;
  }
};

class NavigationTest : public ::testing::Test {
 protected:
  FakeNavDocument doc;
  FakeBoxes boxes;
  bool hasDocument = true;
  // Declared last because members are built in order and boxes is handed over here. The callback
  // reads hasDocument at each call, so a test can take the document away later.
  TNavigator nav{[this]() -> INavigationDocument* { return hasDocument ? &doc : nullptr; }, boxes};
};

TEST_F(NavigationTest, LineBoxGoesToItsLineOrFallsBackToTheCurrentLine) {
  const struct {
    const char* typed;
    int caretBefore;
    int caretAfter;
    const char* boxAfter;
  } rows[] = {
      {"1", 20, 0, "1"},
      {"2", 0, 14, "2"},
      {"3", 0, 32, "3"},
      {"4", 14, 14, "2"},     // beyond the last line: the box shows the current line
      {"0", 14, 14, "2"},     // there is no line 0
      {"abc", 32, 32, "3"},   // not a number
  };
  for (const auto& row : rows) {
    doc.SelectRange(row.caretBefore, 0);
    boxes.Line = QString::fromLatin1(row.typed);
    nav.editLineNoKeyUp(Qt::Key_Return);
    EXPECT_EQ(doc.Start, row.caretAfter) << row.typed;
    EXPECT_EQ(boxes.Line, QString::fromLatin1(row.boxAfter)) << row.typed;
    EXPECT_TRUE(boxes.Enabled);
  }
}

TEST_F(NavigationTest, SpinningFromAnEmptyBoxStartsAtTheCurrentLineAndDownFromOneResets) {
  doc.SelectRange(14, 0);
  boxes.Line.clear();
  nav.spinLineNoUpClick();
  EXPECT_EQ(boxes.Line, QStringLiteral("3"));
  EXPECT_EQ(doc.Start, 32);
  doc.SelectRange(0, 0);
  boxes.Line = QStringLiteral("1");
  nav.spinLineNoDownClick();
  EXPECT_EQ(boxes.Line, QStringLiteral("1"));
  EXPECT_EQ(doc.Start, 0);
  boxes.Line.clear();
  nav.editLineNoKeyUp(Qt::Key_Return);  // an empty box does nothing
  EXPECT_EQ(doc.Focused, 1);
}

TEST_F(NavigationTest, JumpsPlaceTheCaretAndGiveTheBoxesBack) {
  doc.SelectRange(5, 3);
  nav.GotoBottom();
  EXPECT_EQ(doc.Start, doc.DocLength());
  nav.GotoTop();
  EXPECT_EQ(doc.Start, 0);
  nav.GotoHead();
  EXPECT_EQ(doc.Start, 12);  // just after "<head>"
  // With "<head>" gone the search fails, as "</head>" does not match, and the caret must stay at
  // 3.
  doc.Body.replace(QLatin1String("<head>"), QLatin1String("<hx>"));
  doc.SelectRange(3, 0);
  nav.GotoHead();
  EXPECT_EQ(doc.Start, 3);
  nav.GotoBody();
  nav.GotoMatching();
  EXPECT_EQ(doc.Log, (QStringList{QStringLiteral("body"), QStringLiteral("matching:3")}));
  // One for each of the six jumps, the GotoHead that found nothing included.
  EXPECT_EQ(boxes.Disables, 6);
  EXPECT_TRUE(boxes.Enabled);
  EXPECT_EQ(doc.Focused, 6);
}

TEST_F(NavigationTest, TagJumpsMoveBetweenTagsAndStopAtTheEnds) {
  // The tags stand at 0 and 4.
  doc.Body = QStringLiteral("<a>x<b>y");
  doc.SelectRange(0, 0);
  nav.NextTag();
  EXPECT_EQ(doc.Start, 4);
  const int disables = boxes.Disables;
  nav.NextTag();  // the last tag: nothing moves and the boxes are not touched
  EXPECT_EQ(doc.Start, 4);
  EXPECT_EQ(boxes.Disables, disables);
  EXPECT_TRUE(boxes.Enabled);
  nav.PreviousTag();
  EXPECT_EQ(doc.Start, 0);
  nav.NextError();
  EXPECT_EQ(doc.Start, 0);
}

TEST_F(NavigationTest, BookmarkBoxListsShortNamesAndJumpsToTheChosenOne) {
  // The comma at the end must not add an empty name. The word "Bookmark " is cut off for the list
  // and put back for the jump.
  doc.Bookmarks = QStringLiteral("Bookmark 3,Bookmark top,");
  nav.cmbBookMarkEnter();
  EXPECT_EQ(boxes.Names, (QStringList{QStringLiteral("3"), QStringLiteral("top")}));
  boxes.Chosen = QStringLiteral("3");
  nav.cmbBookMarkChange();
  EXPECT_EQ(doc.Log, QStringList{QStringLiteral("bookmark:Bookmark 3")});
}

TEST_F(NavigationTest, WithoutADocumentNothingHappens) {
  hasDocument = false;
  boxes.Line = QStringLiteral("2");
  nav.GotoTop();
  nav.NextTag();
  nav.GoToLineNumber();
  nav.spinLineNoUpClick();
  nav.cmbBookMarkChange();
  nav.cmbBookMarkEnter();
  EXPECT_EQ(boxes.Disables, 0);
  EXPECT_EQ(boxes.Line, QStringLiteral("2"));
  EXPECT_TRUE(boxes.Names.isEmpty());
}

TEST(QuickColourPlace, KeptOnTheScreenWhereTheTextSays) {
  const QRect screen(0, 0, 1280, 1024);
  const QSize picker(200, 150);
  // Centred over the window, the odd difference cut toward zero.
  EXPECT_EQ(QuickColourFromMenu(QRect(100, 50, 801, 600), 90, picker, screen), QPoint(100 + 300, 90));
  // A window near the right edge: the picker ends at the screen's edge.
  EXPECT_EQ(QuickColourFromMenu(QRect(1200, 50, 300, 600), 90, picker, screen), QPoint(1080, 90));
  // Centred it starts at (400 - 200) / 2 = 100. Downwards 950 + 150 would pass 1024, so the top
  // moves up to 1024 - 150 = 874.
  EXPECT_EQ(QuickColourFromMenu(QRect(0, 900, 400, 100), 950, picker, screen), QPoint(100, 874));
  // From the status-bar button: above the button, moved left only.
  EXPECT_EQ(QuickColourFromButton(QRect(1200, 1000, 40, 20), picker, screen), QPoint(1080, 850));
  EXPECT_EQ(QuickColourFromButton(QRect(10, 1000, 40, 20), picker, screen), QPoint(10, 850));
}

class ImageTipTest : public FreshRegistryTest {};

TEST_F(ImageTipTest, OnlyAnImageTagWhosePictureExistsGivesATip) {
  const QString folder = TempPath(QStringLiteral("site"));
  QDir().mkpath(folder + QStringLiteral("/img"));
  // The format is named because Qt would otherwise take it from the suffix, and it has no GIF
  // writer.
  QImage(4, 4, QImage::Format_RGB32).save(folder + QStringLiteral("/img/a.gif"), "PNG");
  const QString doc = folder + QStringLiteral("/index.htm");
  const QString picture = folder + QStringLiteral("/img/a.gif");
  const struct {
    QString tag;
    QString expected;
  } rows[] = {
      {QStringLiteral("<IMG SRC=\"img/a.gif\">"), picture},
      {QStringLiteral("<img src=\"file://") + picture + QStringLiteral("\" alt=x>"), picture},
      {QStringLiteral("<IMG SRC=\"img/missing.gif\">"), QString()},
      {QStringLiteral("<IMG SRC=\"\">"), QString()},
      {QStringLiteral("<A HREF=\"img/a.gif\">"), QString()},
      {QString(), QString()},
  };
  // Relative names are looked up from the page's folder. An empty SRC must give nothing, although
  // the folder it would lead to exists.
  for (const auto& row : rows) EXPECT_EQ(ImageTipFile(row.tag, doc), row.expected) << row.tag.toStdString();
}

}  // namespace
