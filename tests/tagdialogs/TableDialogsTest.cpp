// The quick table and the tables wizard: the markup of each layout, the
// TABLE attributes, the wizards' pages, the quick grid under the mouse, and
// both writing into the active document.

#include "document/DocumentTestSupport.h"
#include "common/uColourControls.h"
#include "document/uTagDialogs.h"
#include "platform/MessageDlg.h"
#include "common/ToolbarCommandNumbers.h"
#include "shell/uCommandRouting.h"
#include "shell/uCommandTargets.h"
#include "tagdialogs/quick_table.h"
#include "tagdialogs/table_wizard.h"
#include "tagdialogs/uTableSketch.h"
#include "tagdialogs/uTagDialogsInstall.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <set>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// The markup with CR LF as "|" and TAB as "~", so expectations read on one line.
QString Shown(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace('\t', '~'); }

// ---------------------------------------------------------------------------
// The quick table

TEST(QuickTable, MakesAnEmptyTableOfTheChosenSize) {
  // A fresh model writes only the outer TABLE pair, with no row between the tags.
  TQuickTableModel m;
  EXPECT_EQ(Shown(m.MakeTable()), QStringLiteral("<TABLE>|</TABLE>"));
  m.TableCols = 3;
  m.TableRows = 2;
  // Rows are indented by one TAB and cells by two. The column count decides how many cells stand
  // in this string, and the row count how often the string is repeated.
  const QString row = QStringLiteral("~<TR>|~~<TD></TD>|~~<TD></TD>|~~<TD></TD>|~</TR>|");
  EXPECT_EQ(Shown(m.MakeTable()), QStringLiteral("<TABLE>|") + row + row + QStringLiteral("</TABLE>"));
  // The caption names columns before rows, the same order the panel shows while the mouse moves
  // over the grid.
  EXPECT_EQ(m.Caption(), QStringLiteral("(3 x 2)"));
}

TEST(QuickTable, GrowsOnlyWhileTheFormStaysInsideItsScreen) {
  // The screen starts at x = 100, so its right edge is 900 and not 800. A check against the width
  // alone, without the left offset, would fail the cases below.
  const QRect screen(100, 0, 800, 600);
  // Each limit is tried one pixel to either side. With a top of 467 the sum is 467 + 110 + 22 =
  // 599 and the form may grow; with 468 it is 600, and touching the edge already counts as too
  // far.
  struct {
    QRect form;
    bool down, right;
  } cases[] = {
      {QRect(100, 0, 110, 110), true, true},
      {QRect(100, 468, 110, 110), false, true},  // 468 + 110 + 22 reaches 600
      {QRect(100, 467, 110, 110), true, true},
      {QRect(768, 0, 110, 110), true, false},    // 768 + 110 + 22 reaches 900
      {QRect(767, 0, 110, 110), true, true},
  };
  for (const auto& c : cases) {
    // The check adds 2 to the 20 given here, which makes the 22 pixels of the sums above.
    EXPECT_EQ(TQuickTableModel::CanGrowDown(c.form, 20, screen), c.down) << c.form.top();
    EXPECT_EQ(TQuickTableModel::CanGrowRight(c.form, 20, screen), c.right) << c.form.left();
  }
}

// The grid on screen, moved over and clicked with QTest's mouse.
class QuickGridTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    // The form is made after the base set-up, so it starts from the fresh registry. Placed at the
    // origin, its height alone tells how near it is to the bottom of the screen area a test sets.
    form_ = std::make_unique<TfrmQuickTable>();
    form_->move(0, 0);
  }
  static QPoint Cell(int col, int row) {
    // One step is a cell and its grid line. The point lies 10 pixels past the line that leads the
    // cell, and both indices count from zero, so Cell(2, 1) is in the third column and second row.
    const int step = TQuickGrid::kCell + TQuickGrid::kLine;
    return QPoint(col * step + TQuickGrid::kLine + 10, row * step + TQuickGrid::kLine + 10);
  }
  void Show() {
    form_->show();
    // Mouse events are sent only once the window is really exposed. ASSERT_TRUE returns from the
    // enclosing function, so this helper has to be void.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  void MoveTo(int col, int row) { QTest::mouseMove(form_->grdTable, Cell(col, row)); }
  std::unique_ptr<TfrmQuickTable> form_;
};

TEST_F(QuickGridTest, GrowsUnderTheMouseAndStopsAtTheScreenEdge) {
  // 45 spare pixels allow exactly two more rows of 22: the first ends at +22 and the second at
  // +44, both below +45, while a third would end at +66. The width of 1000 leaves the columns room
  // to grow.
  form_->ScreenArea = QRect(0, 0, 1000, form_->height() + 45);
  Show();
  // Indices count from zero, so cell (1, 1) is a choice of 2 x 2. Row 1 is not the last of the
  // four rows, so the grid does not grow.
  MoveTo(1, 1);
  EXPECT_EQ(form_->Panel2->text(), QStringLiteral("(2 x 2)"));
  EXPECT_EQ(form_->grdTable->RowCount(), 4);
  const int height = form_->height();
  // Row 3 is the last of four. Reaching the last row adds another one below it, and the form
  // becomes taller by the same 22 pixels.
  MoveTo(1, 3);
  EXPECT_EQ(form_->grdTable->RowCount(), 5);
  EXPECT_EQ(form_->height(), height + 22);
  MoveTo(1, 4);
  EXPECT_EQ(form_->grdTable->RowCount(), 6);
  MoveTo(1, 5);
  EXPECT_EQ(form_->grdTable->RowCount(), 6);  // one more row would reach the edge
  // The two directions are limited separately: the rows stay at 6, but the columns still grow. The
  // panel shows the choice under the mouse, 5 x 6, and not the grid's own size of 6 x 6.
  MoveTo(4, 5);
  EXPECT_EQ(form_->grdTable->ColCount(), 6);
  EXPECT_EQ(form_->Panel2->text(), QStringLiteral("(5 x 6)"));
  // Back up and left: the grid keeps its size, the choice follows.
  MoveTo(2, 1);
  QTest::mouseClick(form_->grdTable, Qt::LeftButton, {}, Cell(2, 1));
  EXPECT_EQ(form_->grdTable->RowCount(), 6);
  // A click accepts the dialog with the cell under the mouse, (2, 1), which the model keeps as 3
  // columns and 2 rows.
  EXPECT_EQ(form_->result(), QDialog::Accepted);
  EXPECT_EQ(form_->Model.TableCols, 3);
  EXPECT_EQ(form_->Model.TableRows, 2);
  EXPECT_EQ(form_->Model.TagText, form_->Model.MakeTable());
}

TEST_F(QuickGridTest, EscAndTheCaptionPanelCancel) {
  Show();
  MoveTo(2, 2);
  QTest::keyClick(form_.get(), Qt::Key_Escape);
  EXPECT_EQ(form_->result(), QDialog::Rejected);
  EXPECT_FALSE(form_->isVisible());
  // Moving over the grid had already chosen a size, yet cancelling leaves no markup behind.
  EXPECT_TRUE(form_->Model.TagText.isEmpty());

  // The first form is closed with its result set, so the second way to cancel gets a form of its
  // own. The assignment destroys the old one.
  form_ = std::make_unique<TfrmQuickTable>();
  Show();
  MoveTo(2, 2);
  // Over the panel the size text gives way to "Cancel", and a click there then rejects the form.
  QTest::mouseMove(form_->Panel2, QPoint(5, 5));
  EXPECT_EQ(form_->Panel2->text(), QStringLiteral("Cancel"));
  QTest::mouseClick(form_->Panel2, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(form_->result(), QDialog::Rejected);
  EXPECT_TRUE(form_->Model.TagText.isEmpty());
}

// ---------------------------------------------------------------------------
// The tables wizard's markup

TEST(TableWizard, TheTableTagWritesWhatDiffersFromTheDefaults) {
  struct Case {
    const char* name;
    std::function<void(TTableWizardModel&)> edit;
    const char* tag;
  };
  // The border is 1 unless changed and is written even then; it is a border of 0 that leaves the
  // attribute out. Each edit starts from a fresh model, and the expected tag omits the line end.
  const Case cases[] = {
      {"the defaults", [](TTableWizardModel&) {}, "<TABLE BORDER=\"1\">"},
      {"everything set",
       [](TTableWizardModel& m) {
         m.TableWidth = "100";
         // The flag puts "%" after the number. The height case below leaves its own unit alone and
         // gets a plain "50".
         m.WidthPercent = true;
         m.BorderThickness = 2;
         m.Alignment = 2;
         m.CellSpacing = 3;
         m.CellPadding = 4;
         // A colour travels with a flag that says whether it was chosen, and the flag, not the
         // colour's value, decides whether the attribute is written.
         m.CellColour = {QColor(255, 0, 0), true};
       },
       "<TABLE WIDTH=\"100%\" BORDER=\"2\" ALIGN=\"CENTER\" CELLSPACING=\"3\" CELLPADDING=\"4\" BGCOLOR=\"#FF0000\">"},
      {"no border, no alignment, a height in pixels",
       [](TTableWizardModel& m) {
         m.BorderThickness = 0;
         m.TableHeight = "50";
       },
       "<TABLE HEIGHT=\"50\">"},
      {"a size that is no number counts as none", [](TTableWizardModel& m) { m.TableWidth = "wide"; }, "<TABLE BORDER=\"1\">"},
      {"border colours, even the desktop's own grey once chosen",
       [](TTableWizardModel& m) {
         m.BorderLight = {QColor(0xC0, 0xC0, 0xC0), true};
         m.BorderDark = {QColor(0x12, 0x34, 0x56), true};
       },
       "<TABLE BORDER=\"1\" BORDERCOLORLIGHT=\"#C0C0C0\" BORDERCOLORDARK=\"#123456\">"},
      {"restored colours are not written",
       [](TTableWizardModel& m) {
         m.CellColour = {QColor(255, 0, 0), true};
         // Restoring takes back the choice made on the line before, so no BGCOLOR appears.
         m.Restore();
       },
       "<TABLE BORDER=\"1\">"},
  };
  for (const Case& c : cases) {
    TTableWizardModel m;
    c.edit(m);
    // TableTag ends its line itself, hence the "|" added to each expectation.
    EXPECT_EQ(Shown(m.TableTag()), QString::fromUtf8(c.tag) + QLatin1Char('|')) << c.name;
  }
}

TEST(TableWizard, EachLayoutWritesItsRows) {
  struct Case {
    const char* name;
    std::function<void(TTableWizardModel&, QString&)> generate;
    const char* rows;
  };
  // A cell with ROWSPAN="n" stands in the first of n rows, and the rows below it write one cell
  // fewer. In the header and footer layout the text cell spans 6: its own row and the five rows
  // after it, which hold only their first cell.
  const Case cases[] = {
      {"classic 2 x 2", [](TTableWizardModel& m, QString& r) { m.GenerateClassic(2, 2, r); },
       "<TR>|~<TD></TD>|~<TD></TD>|</TR>|<TR>|~<TD></TD>|~<TD></TD>|</TR>|"},
      {"classic 1 x 3 with both cell texts",
       [](TTableWizardModel& m, QString& r) {
         // With both flags on, the comment comes before the visible text, and both count rows and
         // columns from 1.
         m.CommentedText = m.PlainTextCells = true;
         m.GenerateClassic(1, 3, r);
       },
       "<TR>|~<TD><!-- R:1 C:1 -->R:1 C:1</TD>|~<TD><!-- R:1 C:2 -->R:1 C:2</TD>|~<TD><!-- R:1 C:3 -->R:1 C:3</TD>|</TR>|"},
      {"classic with no columns keeps a first cell", [](TTableWizardModel& m, QString& r) { m.GenerateClassic(1, 0, r); },
       "<TR>|~<TD></TD>|</TR>|"},
      {"classic with no rows", [](TTableWizardModel& m, QString& r) { m.GenerateClassic(0, 3, r); }, ""},
      {"toolbar of 3",
       [](TTableWizardModel& m, QString& r) {
         // Only the left-hand button cells take the "R: C:" text. The heading row and the spanning
         // cell keep theirs, and the numbering starts below the heading.
         m.PlainTextCells = true;
         m.GenerateToolBar(3, r);
       },
       "<TR>|~<TD WIDTH=\"20%\"> </TD>|~<TD WIDTH=\"80%\" ALIGN=\"CENTER\">Toolbar Table</TD>|</TR>|"
       "<TR>|~<TD>R:1 C:1</TD>|~<TD ROWSPAN=\"3\"> </TD>|</TR>|<TR>|~<TD>R:2 C:1</TD>|</TR>|<TR>|~<TD>R:3 C:1</TD>|</TR>|"},
      {"toolbar of 0", [](TTableWizardModel& m, QString& r) { m.GenerateToolBar(0, r); },
       "<TR>|~<TD WIDTH=\"20%\"> </TD>|~<TD WIDTH=\"80%\" ALIGN=\"CENTER\">Toolbar Table</TD>|</TR>|"
       "<TR>|~<TD></TD>|~<TD ROWSPAN=\"0\"> </TD>|</TR>|"},
      {"margin", [](TTableWizardModel& m, QString& r) { m.GenerateMargin(r); },
       "<TR>|~<TD ALIGN=\"LEFT\" VALIGN=\"TOP\" WIDTH=\"120\">Margin</TD>|"
       "~<TD ALIGN=\"LEFT\" VALIGN=\"TOP\" WIDTH=\"520\">Main Text</TD>|~<TD></TD>|</TR>|"},
      {"presentation", [](TTableWizardModel& m, QString& r) { m.GeneratePresentation(r); },
       "<TR>|~<TD WIDTH=\"0\"></TD>|~<TD ALIGN=\"CENTER\" WIDTH=\"30%\"> Title </TD>|"
       "~<TD ALIGN=CENTER ROWSPAN=5 WIDTH=70%> Insert image here </TD>|</TR>|"
       "<TR>|~<TD></TD>|~<TD ROWSPAN=\"4\" ALIGN=\"LEFT\" VALIGN=\"TOP\">Insert caption here...</TD>|</TR>|"
       "<TR>|~<TD></TD>|</TR>|<TR>|~<TD></TD>|</TR>|<TR>|~<TD></TD>|</TR>|"},
      {"header and footer", [](TTableWizardModel& m, QString& r) { m.GenerateHeaderFooter(r); },
       "<TR>|~<TD WIDTH=\"0\"></TD>|~<TD ALIGN=\"CENTER\" WIDTH=\"100%\"> Header </TD>|</TR>|"
       "<TR>|~<TD></TD>|~<TD ROWSPAN=\"6\" ALIGN=\"LEFT\" VALIGN=\"TOP\">Enter your text here...</TD>|</TR>|"
       "<TR>|~<TD></TD>|</TR>|<TR>|~<TD></TD>|</TR>|<TR>|~<TD></TD>|</TR>|<TR>|~<TD></TD>|</TR>|<TR>|~<TD></TD>|</TR>|"
       "<TR>|~<TD></TD>|~<TD ALIGN=\"CENTER\"> Footer </TD>|</TR>|"},
  };
  for (const Case& c : cases) {
    TTableWizardModel m;
    QString rows;
    // The generator writes into the string passed in, which is empty here, so the comparison
    // covers its whole output.
    c.generate(m, rows);
    EXPECT_EQ(Shown(rows), QString::fromUtf8(c.rows)) << c.name;
  }
}

TEST(TableWizard, CalendarRowsFollowTheYearQuartersAndMonths) {
  TTableWizardModel m;
  m.PlainTextCells = true;
  QString rows;
  m.GenerateCalendar(2002, 1, rows);
  // The markup ends with a line end, so without SkipEmptyParts the list would have an empty last
  // entry and the count below would be one too high.
  const QStringList lines = Shown(rows).split('|', Qt::SkipEmptyParts);
  // Each row adds two lines for its TR tags: 1 year cell makes 3, 4 quarters make 6, 12 months
  // make 14 and the single day row another 14, 37 in all. The assertion stops the test before a
  // short list is indexed.
  ASSERT_EQ(lines.size(), 3 + 6 + 14 + 14);
  EXPECT_EQ(lines[1], QStringLiteral("~<TD COLSPAN=\"12\" ALIGN=\"CENTER\"> 2002 </TD>"));
  EXPECT_EQ(lines[4], QStringLiteral("~<TD COLSPAN=\"3\" ALIGN=\"CENTER\"> Q1 </TD>"));
  EXPECT_EQ(lines[10], QStringLiteral("~<TD ALIGN=\"CENTER\"> JAN </TD>"));
  EXPECT_EQ(lines[21], QStringLiteral("~<TD ALIGN=\"CENTER\"> DEC </TD>"));
  EXPECT_EQ(lines[24], QStringLiteral("~<TD>R:3 C:1</TD>"));  // day rows are numbered from 3
  EXPECT_EQ(lines[35], QStringLiteral("~<TD>R:3 C:12</TD>"));
}

TEST(TableWizard, GenerateRowWritesStylesAroundTheFirstCellOnly) {
  TTableWizardModel m;
  TRowStyle style;
  style.italic = style.bold = true;
  style.firstAttributes1 = QStringLiteral(" A");
  style.firstAttributes2 = QStringLiteral(" B");
  style.firstFontColour = QStringLiteral("red");
  style.otherFontColour = QStringLiteral("blue");
  style.otherAttributesA = QStringLiteral(" EVEN");
  style.otherAttributesB = QStringLiteral(" ODD");
  style.firstText = QStringLiteral("Head");
  QString rows;
  // Three columns show all the rules at once: the first cell takes both first attributes and the
  // italic and bold tags, the second takes set A and the third set B. The other cells are empty
  // but still get their FONT tags, because a colour is set for them.
  m.GenerateRow(3, 1, rows, style);
  EXPECT_EQ(Shown(rows), QStringLiteral("~<TD A B><I><B><FONT COLOR=red>Head</FONT></B></I></TD>|"
                                        "~<TD EVEN><FONT COLOR=blue></FONT></TD>|~<TD ODD><FONT COLOR=blue></FONT></TD>|"));
}

TEST(TableWizard, TheDefaultTableIsExact) {
  TTableWizardModel m;
  // Two steps lead from the introduction to the dimensions page. Entering that page is what takes
  // over the layout, so MakeTable is called only after it.
  m.Next();
  m.Next();
  EXPECT_EQ(Shown(m.MakeTable()),
            QStringLiteral("<TABLE BORDER=\"1\">|<TR>|~<TD></TD>|~<TD></TD>|</TR>|<TR>|~<TD></TD>|~<TD></TD>|</TR>|</TABLE>"));
}

TEST(TableWizardPages, ButtonsAndTheUnitsNoteFollowTheLayout) {
  struct Case {
    int layout;
    const char* steps;
    int page;
    bool back, next, finish;
    const char* note;
  };
  // The two spellings are both expected: the note has a small "p" at the start and after Next, and
  // a capital one after Back.
  const char* pixels = "All units are in pixels.";
  // Four steps reach the cell page. The margin and header and footer layouts finish there, whereas
  // classic and calendar offer Next again; for classic the fifth step is shown to lead to the
  // finish page.
  const Case cases[] = {
      {tlClassic, "", twIntro, false, true, false, pixels},
      {tlClassic, "nnnn", twCellPosition, true, true, false, pixels},
      {tlClassic, "nnnnn", twFinish, true, false, true, pixels},
      {tlClassic, "nnnnnb", twCellPosition, true, true, false, "All units are in Pixels."},
      {tlMargin, "nnnn", twCellPosition, true, false, true, "Click FINISH to insert the table into Tabrix"},
      {tlHeaderFooter, "nnnn", twCellPosition, true, false, true, "Click FINISH to insert the table into Tabrix"},
      {tlPresentation, "nnnnb", twColours, true, true, false, "All units are in Pixels."},
      {tlCalendar, "nnnn", twCellPosition, true, true, false, pixels},
      {tlClassic, "nb", twIntro, false, true, false, "All units are in Pixels."},
  };
  for (const Case& c : cases) {
    TTableWizardModel m;
    m.Layout = c.layout;
    // "n" presses Next and "b" presses Back; an empty string checks the model as it starts.
    for (const char* s = c.steps; *s; ++s) (*s == 'n') ? m.Next() : m.Back();
    SCOPED_TRACE(std::string(c.steps) + " layout " + std::to_string(c.layout));
    EXPECT_EQ(m.Page, c.page);
    EXPECT_EQ(m.BackEnabled, c.back);
    EXPECT_EQ(m.NextShown, c.next);
    EXPECT_EQ(m.FinishShown, c.finish);
    EXPECT_EQ(m.UnitsNote, QString::fromUtf8(c.note));
  }
}

TEST(TableWizardPages, TheLayoutIsTakenWhenTheDimensionsPageIsEntered) {
  TTableWizardModel m;
  m.Layout = tlToolBar;
  m.Next();
  m.Next();
  EXPECT_EQ(m.LayoutName, QStringLiteral("Toolbar"));
  m.Layout = tlMargin;  // chosen again without coming back through Next
  // This step leaves the dimensions page, so the new choice is not picked up and the old name
  // stays.
  m.Next();
  EXPECT_EQ(m.LayoutName, QStringLiteral("Toolbar"));
  // Two steps back lead from the page after the dimensions to the layout page. The Next that
  // follows enters the dimensions page again and takes the margin layout.
  m.Back();
  m.Back();
  m.Next();
  EXPECT_EQ(m.LayoutName, QStringLiteral("Margin"));
}

// ---------------------------------------------------------------------------
// The drawings of the layouts and of the cells' spacing and padding

int PixelsOf(const QImage& image, QRgb colour) {
  // The match is exact, alpha included, so a blended shade at an edge would not be counted.
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
  return count;
}

// Each layout's cells fill its grid once, as the rows its generator writes
// do, and each is drawn as a table of its own: frame, cell edges, data.
TEST(TableSketch, EachLayoutIsATableOfPanelsOfItsOwn) {
  // Holds the raw bytes of each picture. A set drops duplicates, so two layouts drawn alike would
  // leave fewer than six entries.
  std::set<QByteArray> drawn;
  for (int layout = tlClassic; layout <= tlMargin; ++layout) {
    SCOPED_TRACE(layout);
    const TTableSketch sketch = TableSketchOf(layout);
    // One counter for each grid square, row after row: with 3 columns, row 1 column 2 is entry 1 *
    // 3 + 2 = 5.
    std::vector<int> covered(size_t(sketch.cols * sketch.rows), 0);
    for (const TSketchCell& cell : sketch.cells)
      for (int row = cell.row; row < cell.row + cell.rows; ++row)
        for (int col = cell.col; col < cell.col + cell.cols; ++col) {
          // Must come before the counter is touched, since a cell reaching outside the grid would
          // index past the vector.
          ASSERT_TRUE(row < sketch.rows && col < sketch.cols);
          ++covered[size_t(row * sketch.cols + col)];
        }
    // A square left at 0 is a gap and one at 2 is an overlap; only a count of exactly 1 everywhere
    // passes.
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), long(covered.size()));
    const QImage picture = TableLayoutThumbnail(layout);
    ASSERT_FALSE(picture.isNull());
    for (QRgb colour : {sketch::kFrame, sketch::kEdge, sketch::kPadding, sketch::kData})
      EXPECT_GT(PixelsOf(picture, colour), 0) << std::hex << colour;
    // QByteArray copies the bytes, so the entry outlives the picture, which goes at the end of
    // this pass.
    drawn.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
  }
  EXPECT_EQ(drawn.size(), 6u);
}

// Spacing widens the frame between the cells, padding the room around their
// data; below zero is none, and beyond what the drawing holds every layout
// still shows its cells.
TEST(TableSketch, TheDiagramShowsTheSpacingAndPaddingGiven) {
  for (int layout = tlClassic; layout <= tlMargin; ++layout) {
    SCOPED_TRACE(layout);
    // The drawing without spacing or padding is the measure for the rest. The next three checks
    // change one value at a time, so a difference can come only from that value.
    const QImage none = TableCellDiagram(layout, 0, 0);
    EXPECT_GT(PixelsOf(TableCellDiagram(layout, 4, 0), sketch::kFrame), PixelsOf(none, sketch::kFrame));
    EXPECT_GT(PixelsOf(TableCellDiagram(layout, 0, 4), sketch::kPadding), PixelsOf(none, sketch::kPadding));
    // Padding takes its room from the data, so the data area shrinks as the padding grows.
    EXPECT_LT(PixelsOf(TableCellDiagram(layout, 0, 4), sketch::kData), PixelsOf(none, sketch::kData));
    EXPECT_EQ(TableCellDiagram(layout, -3, -999999), none);
    const QImage most = TableCellDiagram(layout, 999999, 999999);
    EXPECT_GT(PixelsOf(most, sketch::kPadding), 0);
    EXPECT_GT(PixelsOf(most, sketch::kFrame), PixelsOf(none, sketch::kFrame));
  }
}

// The layout page draws each option's table beside it; the cell page's
// diagram, left of its texts, draws the chosen layout with the spacing and
// padding of the boxes.
TEST(TableWizardPages, TheLayoutsAndTheCellDiagramAreDrawnBesideTheirControls) {
  TfrmTableWizard wizard;
  wizard.show();
  wizard.NextButt->click();
  // Lets the pending layout and paint events run, so that the positions read below are final.
  QCoreApplication::processEvents();
  // Indexed by the layout number below, so the order has to follow the constants from tlClassic to
  // tlMargin.
  const QRadioButton* options[] = {wizard.optClassicT, wizard.optToolBarT, wizard.optCalendarT,
                                   wizard.optPresentT, wizard.optHeadFootT, wizard.optMarginT};
  ASSERT_EQ(wizard.layoutPictures.size(), 6u);
  for (int layout = tlClassic; layout <= tlMargin; ++layout) {
    SCOPED_TRACE(layout);
    QLabel* picture = wizard.layoutPictures[size_t(layout)];
    ASSERT_TRUE(picture->isVisible());
    // Images of different formats do not compare equal, and a pixmap may hold its own format, so
    // it is brought to ARGB32 first.
    EXPECT_EQ(picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), TableLayoutThumbnail(layout));
    const QRect beside = options[layout]->geometry();
    EXPECT_LE(picture->geometry().right(), beside.left());
    EXPECT_TRUE(picture->geometry().top() <= beside.center().y() && beside.center().y() <= picture->geometry().bottom());
  }
  wizard.optCalendarT->click();
  // Three steps from the layout page go past the dimensions and the colours to the cell page.
  for (int page = 0; page < 3; ++page) wizard.NextButt->click();
  ASSERT_EQ(wizard.pages->currentIndex(), twCellPosition);
  wizard.spnCellSpacing->setValue(3);
  wizard.spnCellPadding->setValue(2);
  QCoreApplication::processEvents();
  ASSERT_TRUE(wizard.imgCellDiagram->isVisible());
  EXPECT_EQ(wizard.imgCellDiagram->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
            TableCellDiagram(tlCalendar, 3, 2));
  EXPECT_LT(wizard.imgCellDiagram->geometry().right(), wizard.spnCellSpacing->geometry().left());
}

// ---------------------------------------------------------------------------
// Both windows writing into the active document

class TableInsertTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The forms are installed before a document exists, so that its commands find them when a test
    // opens a dialog.
    InstallTagDialogForms();
    doc_ = CreateDocumentWindow();
    ASSERT_TRUE(doc_ && doc_->Setup());
    doc_->SetText(QStringLiteral("ab"));
    // An empty selection between "a" and "b": the insertion tests expect the markup with "a"
    // before it and "b" after it.
    doc_->SelectRange(1, 0);
  }
  void TearDown() override {
    // The hooks outlive a single test, so the former ones are put back here, which also happens
    // when a test stops early.
    SetModalHook(previousModal_);
    ColourPickerHook().Install(previousPicker_);
    DocumentTest::TearDown();
  }
  TfrmDoc* doc_ = nullptr;
  ModalHook previousModal_;
  TColourPickerHook::Function previousPicker_;
};

TEST_F(TableInsertTest, TheWizardPutsItsTableInPlaceOfTheSelection) {
  // The button colour depends on the platform's palette, so it is read here and not written as a
  // constant.
  const QColor face = QGuiApplication::palette().color(QPalette::Button);
  // Stands in for the colour dialog and answers at once, as nobody is there to close a real one.
  previousPicker_ = ColourPickerHook().Install([face](const QColor&) -> std::optional<QColor> { return face; });
  // Plays the user while the modal call is under way. The checks inside use EXPECT, because ASSERT
  // cannot be used in a function that returns a value.
  previousModal_ = SetModalHook([](QDialog& form) {
    auto* wizard = qobject_cast<TfrmTableWizard*>(&form);
    if (!wizard) return mrCancel;
    // The steps follow the pages: layout, dimensions, colours, cells. The margin layout has its
    // Finish button on the cell page, so no further Next is needed.
    wizard->NextButt->click();
    wizard->optMarginT->setChecked(true);
    wizard->NextButt->click();
    wizard->NextButt->click();
    // The desktop's own grey, picked on purpose, is still a colour chosen.
    wizard->btnColour->click();
    wizard->NextButt->click();
    EXPECT_TRUE(wizard->FinishButt->isVisibleTo(wizard));
    wizard->FinishButt->click();
    return mrOk;
  });
  // Opened from elsewhere than the page (a panel's button).
  QLineEdit elsewhere(doc_->window());
  elsewhere.setFocus();
  EXPECT_EQ(doc_->ShowTableWizard(), mrOk);
  EXPECT_EQ(doc_->window()->focusWidget(), doc_->rtfDoc()) << "the next key goes into the page";
  const QString text = doc_->Text();
  // The chosen colour is written although it equals the button face, and the tag starts right
  // after the "a".
  EXPECT_TRUE(text.startsWith(QStringLiteral("a<TABLE BORDER=\"1\" BGCOLOR=\"#") + ColourToHexText(face) + QStringLiteral("\">\r\n")))
      << text.toStdString();
  // No line end follows the closing TABLE tag, so the "b" stands directly behind it.
  EXPECT_TRUE(text.endsWith(QStringLiteral("Main Text</TD>\r\n\t<TD></TD>\r\n</TR>\r\n</TABLE>b")));
}

TEST_F(TableInsertTest, TheQuickTableInsertsThroughTheDocument) {
  previousModal_ = SetModalHook([](QDialog& form) {
    auto* grid = qobject_cast<TfrmQuickTable*>(&form);
    if (!grid) return mrCancel;
    grid->show();
    const int step = TQuickGrid::kCell + TQuickGrid::kLine;
    // One step to the right and none down is the second column of the first row, which gives the 2
    // x 1 table expected below.
    const QPoint cell(step + 10, 10);
    QTest::mouseMove(grid->grdTable, cell);
    QTest::mouseClick(grid->grdTable, Qt::LeftButton, {}, cell);
    // The dialog's own result is translated to the code the modal call returns, so a click that
    // did not accept the form would count as a cancel and insert nothing.
    return grid->result() == QDialog::Accepted ? mrOk : mrCancel;
  });
  ShellExtensions().ShowQuickTable(QPoint(0, 0));
  EXPECT_EQ(Shown(doc_->Text()), QStringLiteral("a<TABLE>|~<TR>|~~<TD></TD>|~~<TD></TD>|~</TR>|</TABLE>b"));
}

TEST_F(TableInsertTest, OnePressOfTheToolbarButtonOpensTheGridOnce) {
  int opened = 0;
  previousModal_ = SetModalHook([&opened](QDialog& form) {
    // Only quick table forms are counted, so another dialog would not hide a missing one. Each is
    // cancelled, which is why the text has to stay "ab".
    if (qobject_cast<TfrmQuickTable*>(&form)) ++opened;
    return mrCancel;
  });
  TCommandRouter router;
  ASSERT_TRUE(router.ToolbarCommandClick(tcQTable));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(doc_->Text(), QStringLiteral("ab"));
}

}  // namespace
