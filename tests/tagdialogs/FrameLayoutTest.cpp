// The frames wizard's layout as integer rectangles, the frame set it
// compiles to and the NOFRAMES wrapping of the document.

#include "shell/uPictures.h"
#include "tagdialogs/uFrameLayout.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

QString Lines(std::initializer_list<const char*> lines) {
  QString text;
  for (const char* line : lines) text += QString::fromUtf8(line) + "\r\n";
  return text;
}

TEST(FrameLayout, StartSizesInPercent) {
  struct Case {
    int n;
    bool rows;
    const char* outer;
  } cases[] = {{1, true, "<FRAMESET ROWS=\"100%\">"},
               {3, true, "<FRAMESET ROWS=\"33%,33%,33%\">"},
               {7, true, "<FRAMESET ROWS=\"14%,14%,14%,14%,14%,14%,14%\">"},
               {9, false, "<FRAMESET COLS=\"11%,11%,11%,11%,11%,11%,11%,11%,11%\">"}};
  for (const Case& c : cases) {
    TFrameLayout layout;
    layout.MakeStartPanels(c.n, c.rows);
    const QStringList lines = layout.CompileHTML().split("\r\n");
    EXPECT_EQ(lines.first(), c.outer);
    // One frame per row or column: no inner frame sets.
    EXPECT_EQ(lines.size(), c.n + 3);
    EXPECT_EQ(lines[1], "\t\t<FRAME NAME=\"\" SRC=\"\" MARGINHEIGHT=0 MARGINWIDTH=0 SCROLLING=AUTO NORESIZE>");
    EXPECT_EQ(layout.Selected(), 0);
  }
  TFrameLayout seven;
  seven.MakeStartPanels(7, true);
  EXPECT_EQ(seven.Panels[6].top, 150);
  EXPECT_EQ(seven.Panels[6].height, 25);
}

TEST(FrameLayout, SplittingTheFirstRowTwice) {
  TFrameLayout layout;
  layout.MakeStartPanels(2, true);
  ASSERT_TRUE(layout.AddFrame());
  EXPECT_EQ(layout.Panels[0].width, 155);
  ASSERT_TRUE(layout.AddFrame());
  EXPECT_EQ(layout.Panels[0].width, 77);
  EXPECT_EQ(layout.Selected(), 0);  // the selection stays on the halved frame
  // Renumbered left to right: the second split lies between the first two.
  EXPECT_EQ(layout.Panels[3].left, 77);
  EXPECT_EQ(layout.Panels[3].iMinorPos, 2);
  EXPECT_EQ(layout.Panels[2].iMinorPos, 3);
  EXPECT_EQ(layout.MinorCounts, (QStringList{"0", "3", "1"}));
  EXPECT_TRUE(layout.CompileHTML().contains("\t<FRAMESET COLS=\"25%,25%,50%\">\r\n"));
}

TEST(FrameLayout, ThePartsExampleLineByLine) {
  TFrameLayout layout;
  layout.MakeStartPanels(2, true);
  layout.AddFrame();
  layout.Panels[0].sName = "nav";
  layout.Panels[0].sURL = "nav.htm";
  layout.Panels[2].sName = "main";
  layout.Panels[2].sURL = "main.htm";
  layout.Panels[1].sName = "foot";
  layout.Panels[1].sURL = "foot.htm";
  layout.Panels[1].bResizable = true;
  layout.Panels[1].iScrolling = 1;
  EXPECT_EQ(layout.CompileHTML(),
            Lines({"<FRAMESET ROWS=\"50%,50%\">", "\t<FRAMESET COLS=\"50%,50%\">",
                   "\t\t<FRAME NAME=\"nav\" SRC=\"nav.htm\" MARGINHEIGHT=0 MARGINWIDTH=0 SCROLLING=AUTO NORESIZE>",
                   "\t\t<FRAME NAME=\"main\" SRC=\"main.htm\" MARGINHEIGHT=0 MARGINWIDTH=0 SCROLLING=AUTO NORESIZE>",
                   "\t</FRAMESET>", "\t\t<FRAME NAME=\"foot\" SRC=\"foot.htm\" MARGINHEIGHT=0 MARGINWIDTH=0 SCROLLING=NO>",
                   "</FRAMESET>"}));
}

TEST(FrameLayout, AddAndDeleteLimits) {
  // Row mode: Add stops once the frame is 2 percent wide or less.
  TFrameLayout rows;
  rows.MakeStartPanels(1, true);
  int splits = 0;
  while (rows.AddFrame()) ++splits;
  EXPECT_EQ(splits, 6);  // 310 halved down to 4 pixels, 1 percent
  EXPECT_EQ(rows.Panels[0].width, 4);
  EXPECT_FALSE(rows.CanAdd());
  // Column mode: 4 percent high or less.
  TFrameLayout cols;
  cols.MakeStartPanels(1, false);
  while (cols.AddFrame()) {
  }
  EXPECT_EQ(cols.Panels[0].height, 5);  // 3 percent; at 11 pixels (6 percent) it still split

  // Delete refuses the first frame of a row; the frame before a deleted one
  // grows into its place and becomes the selected one.
  TFrameLayout layout;
  layout.MakeStartPanels(2, true);
  EXPECT_FALSE(layout.CanDelete());
  EXPECT_FALSE(layout.DeleteFrame());
  layout.AddFrame();
  layout.AddFrame();  // row 1: 77 | 77 (new) | 155
  layout.Panels[3].sName = "middle";
  layout.Select(2);   // the right-hand 155
  ASSERT_TRUE(layout.DeleteFrame());
  ASSERT_EQ(layout.Selected(), 2);
  EXPECT_EQ(layout.Panels[2].sName, "middle");
  EXPECT_EQ(layout.Panels[2].width, 77 + 155);
  EXPECT_EQ(layout.MinorCounts[1], "2");
  EXPECT_TRUE(layout.CompileHTML().contains("COLS=\"25%,75%\""));
}

TEST(FrameLayout, DraggingBoundaries) {
  TFrameLayout layout;
  layout.MakeStartPanels(2, true);  // two rows of 90
  layout.AddFrame();                // row 1: 155 | 155
  // Hover: the right edge of a frame with a neighbour in its row, the
  // bottom edge of a row with a row below.
  EXPECT_EQ(layout.HoverEdge(0, 152, 40), TFrameEdge::Right);
  EXPECT_EQ(layout.HoverEdge(0, 150, 40), TFrameEdge::None);
  EXPECT_EQ(layout.HoverEdge(0, 40, 88), TFrameEdge::Bottom);
  EXPECT_EQ(layout.HoverEdge(2, 153, 40), TFrameEdge::None);  // last of its row
  EXPECT_EQ(layout.HoverEdge(1, 40, 88), TFrameEdge::None);   // last row

  ASSERT_TRUE(layout.DragStep(0, TFrameEdge::Right, 20));
  EXPECT_EQ(layout.Panels[0].width, 175);
  EXPECT_EQ(layout.Panels[2].left, 175);
  EXPECT_EQ(layout.Panels[2].width, 135);
  // Refused: the frame would be 2 pixels wide, or the boundary within 2
  // pixels of the neighbour's far edge.
  EXPECT_FALSE(layout.DragStep(0, TFrameEdge::Right, -173));
  EXPECT_TRUE(layout.DragStep(0, TFrameEdge::Right, -172));
  EXPECT_EQ(layout.Panels[0].width, 3);
  EXPECT_FALSE(layout.DragStep(0, TFrameEdge::Right, 305));
  EXPECT_EQ(layout.Panels[0].width, 3);

  // Between rows every frame of both rows moves.
  ASSERT_TRUE(layout.DragStep(2, TFrameEdge::Bottom, 30));
  for (int i : {0, 2}) EXPECT_EQ(layout.Panels[static_cast<size_t>(i)].height, 120);
  EXPECT_EQ(layout.Panels[1].top, 120);
  EXPECT_EQ(layout.Panels[1].height, 60);
  EXPECT_TRUE(layout.CompileHTML().startsWith("<FRAMESET ROWS=\"67%,33%\">"));
}

// The runs of one colour met along a line of the picture, from one edge to
// the other.
int ColourRuns(const QImage& picture, QPoint from, QPoint step) {
  int runs = 0;
  QRgb last = 0;
  for (QPoint at = from; picture.rect().contains(at); at += step) {
    if (runs == 0 || picture.pixel(at) != last) ++runs;
    last = picture.pixel(at);
  }
  return runs;
}

// The picture beside "Arrange frames by:": a line down the middle of the
// rows picture meets two frames and two boundaries more than the same line
// of the columns picture; a line across the page, the other way round.
TEST(FrameArrangementPicture, SplitsThePageIntoRowsOrIntoColumns) {
  InstallProgramPictures();
  const QImage rows = FrameArrangementPicture(true), columns = FrameArrangementPicture(false);
  ASSERT_FALSE(rows.isNull());
  ASSERT_EQ(rows.size(), columns.size());
  EXPECT_GE(rows.width(), 48);
  EXPECT_GE(rows.height(), 48);
  const QPoint top(rows.width() / 2, 0), left(0, rows.height() * 3 / 5);
  const QPoint down(0, 1), across(1, 0);
  EXPECT_GE(ColourRuns(rows, top, down) - ColourRuns(columns, top, down), 4);
  EXPECT_GE(ColourRuns(columns, left, across) - ColourRuns(rows, left, across), 4);
}

TEST(NoFramesSection, WrapsBodiesNotYetInside) {
  struct Case {
    const char* name;
    const char* page;
    const char* wrapped;
  } cases[] = {
      {"a plain body", "<html><body bgcolor=white>\r\nHi\r\n</body></html>",
       "<html><NOFRAMES>\r\n<BODY bgcolor=white>\r\nHi\r\n</BODY>\r\n</NOFRAMES></html>"},
      {"no body", "<FRAMESET></FRAMESET>", "<FRAMESET></FRAMESET>"},
      {"already wrapped", "<NOFRAMES>\r\n<BODY>x</BODY>\r\n</NOFRAMES>", "<NOFRAMES>\r\n<BODY>x</BODY>\r\n</NOFRAMES>"},
      {"wrapped in small letters", "<noframes><body>x</body></noframes>", "<noframes><body>x</body></noframes>"},
      {"a closed section before an open body", "<NOFRAMES>n</NOFRAMES><body>x</body>",
       "<NOFRAMES>n</NOFRAMES><NOFRAMES>\r\n<BODY>x</BODY>\r\n</NOFRAMES>"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddNoFramesSection(c.page), QString::fromUtf8(c.wrapped)) << c.name;

  // The caret ("|") follows the text it stood at: after a frame set put in
  // before the body, inside the body, after the page.
  const Case carets[] = {
      {"before the body", "<FRAMESET></FRAMESET>\r\n|<body>x</body>",
       "<FRAMESET></FRAMESET>\r\n|<NOFRAMES>\r\n<BODY>x</BODY>\r\n</NOFRAMES>"},
      {"at the top", "|<body>x</body>", "|<NOFRAMES>\r\n<BODY>x</BODY>\r\n</NOFRAMES>"},
      {"inside the body", "<body>x|</body>", "<NOFRAMES>\r\n<BODY>x|</BODY>\r\n</NOFRAMES>"},
      {"inside the body's tag", "<bo|dy>x</body>", "<NOFRAMES>\r\n<BO|DY>x</BODY>\r\n</NOFRAMES>"},
      {"right after the body", "<body>x</body>|", "<NOFRAMES>\r\n<BODY>x</BODY>|\r\n</NOFRAMES>"},
      {"after the page", "<body>x</body></html>|", "<NOFRAMES>\r\n<BODY>x</BODY>\r\n</NOFRAMES></html>|"},
      {"no body", "<FRAMESET>|</FRAMESET>", "<FRAMESET>|</FRAMESET>"},
  };
  for (const Case& c : carets) {
    QString page = QString::fromUtf8(c.page);
    qsizetype caret = page.indexOf(QLatin1Char('|'));
    page.remove(caret, 1);
    QString wrapped = AddNoFramesSection(page, &caret);
    wrapped.insert(caret, QLatin1Char('|'));
    EXPECT_EQ(wrapped, QString::fromUtf8(c.wrapped)) << c.name;
  }
}

}  // namespace
