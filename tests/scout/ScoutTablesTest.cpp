// Table layout with the fake measurer (characters 8 pixels wide, lines 16
// pixels tall), and the border colour painted into a picture.
#include "ScoutModelSupport.h"
#include "scout/uScoutRender.h"
#include "scout/uScoutSections.h"
#include "scout/uScoutTables.h"

#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

using namespace tabrix::scout;
using tabrix::test::TScoutDoc;

namespace {

struct TTableDoc : TScoutDoc {
  explicit TTableDoc(const QString& html, int32_t width = 600) {
    doc.ViewImages = false;
    Read(html);
    int32_t pos = 0;
    Height = doc.Layout(0, width, MaxWidth, pos);
  }
  ThtmlTable* Table(int index = 0) const {
    auto tables = All<ThtmlTable>();
    return index < static_cast<int>(tables.size()) ? tables[static_cast<size_t>(index)] : nullptr;
  }
  TCellObj* Cell(int row, int column, int table = 0) const { return (*Table(table)->Rows[row])[column]; }
  int32_t Height = 0, MaxWidth = 0;
};

// Counts what the layout measures, to see how work grows with nesting.
class TCountingMeasurer : public TFakeTextMeasurer {
 public:
  int TextWidth(const TFontSpec& font, QStringView text) override {
    ++Calls;
    return TFakeTextMeasurer::TextWidth(font, text);
  }
  long Calls = 0;
};

}  // namespace

TEST(ScoutTables, PaddingAndSpacingFollowTheAttributes) {
  const struct {
    const char* attributes;
    int32_t padding, spacing;
  } cases[] = {
      {"", 1, 3},
      {"CELLPADDING=0 CELLSPACING=0", 0, 1},
      {"CELLPADDING=0 CELLSPACING=0 BORDER=1", 1, 1},
      {"CELLPADDING=100", 49, 3},
      {"CELLPADDING=100 BORDER", 50, 3},
      {"CELLSPACING=100", 1, 40},
  };
  for (const auto& c : cases) {
    TTableDoc d(QString("<TABLE %1><TR><TD>a</TABLE>").arg(c.attributes));
    EXPECT_EQ(d.Table()->Padding, c.padding) << c.attributes;
    EXPECT_EQ(d.Table()->Spacing, c.spacing) << c.attributes;
  }
}

TEST(ScoutTables, ColumnWidths) {
  // 30% and 70% of W = 400 - spacing.
  TTableDoc percent("<TABLE WIDTH=400><TR><TD WIDTH=30%>a<TD WIDTH=70%>b</TABLE>");
  EXPECT_EQ(percent.Table()->ColumnWidths[0], MulDiv(397, 30, 100));
  EXPECT_EQ(percent.Table()->ColumnWidths[1], MulDiv(397, 70, 100));
  EXPECT_EQ(percent.Table()->TotalWidth, 3 + 119 + 278);

  // A width over 100% is ignored: the table is as wide as without it.
  TTableDoc plain("<TABLE><TR><TD>abc<TD>de</TABLE>");
  TTableDoc over("<TABLE WIDTH=150%><TR><TD>abc<TD>de</TABLE>");
  EXPECT_EQ(over.Table()->TotalWidth, plain.Table()->TotalWidth);
  EXPECT_EQ(plain.Table()->TotalWidth, 3 + (24 + 4) + (16 + 4));
  TTableDoc half("<TABLE WIDTH=50%><TR><TD>abc<TD>de</TABLE>");
  EXPECT_EQ(half.Table()->TotalWidth, 300);

  // Pixel widths: the absolute algorithm shares out what is left.
  // Pixel widths (the absolute algorithm): what fits is given as asked,
  // the table's WIDTH does not stretch it.
  TTableDoc absolute("<TABLE WIDTH=300><TR><TD WIDTH=100>a<TD>b</TABLE>");
  EXPECT_EQ(absolute.Table()->ColumnWidths[0], 100);
  EXPECT_EQ(absolute.Table()->ColumnWidths[1], 8 + 5);
  // Asked widths are the least a column takes: the table overflows instead.
  TTableDoc squeezed("<TABLE WIDTH=100><TR><TD WIDTH=100>a<TD WIDTH=100>b</TABLE>");
  EXPECT_EQ(squeezed.Table()->BodyWidth, 3 + 200);

  // Long text shrinks to the space there is, never below the widest word.
  TTableDoc shrink(QString("<TABLE><TR><TD>") + QString("word ").repeated(40) + "<TD>x</TABLE>", 200);
  EXPECT_EQ(shrink.Table()->TotalWidth, 200);
  EXPECT_GE(shrink.Table()->ColumnWidths[0], 32 + 4);
}

TEST(ScoutTables, SpansOverColumnsWithoutWidthShareEvenly) {
  // The spanning cell's columns hold nothing else, so it shares its width
  // evenly; nothing goes negative or divides by zero.
  for (const char* html : {"<TABLE><TR><TD WIDTH=50 COLSPAN=2>xxxxxxxx<TR></TABLE>",
                           "<TABLE><TR><TD COLSPAN=3>xxxxxxxxx</TABLE>",
                           "<TABLE WIDTH=100><TR><TD COLSPAN=2 WIDTH=30%>x<TD WIDTH=90%></TABLE>",
                           "<TABLE WIDTH=10><TR><TD WIDTH=60%><TD WIDTH=60%><TD>abcdefgh</TABLE>"}) {
    TTableDoc d(html);
    ThtmlTable* t = d.Table();
    ASSERT_NE(t, nullptr) << html;
    int32_t sum = 0;
    for (int k = 0; k < t->ColumnCount; ++k) {
      EXPECT_GE(t->ColumnWidths[k], 0) << html << " column " << k;
      sum += t->ColumnWidths[k];
    }
    EXPECT_EQ(t->BodyWidth, t->Spacing + sum) << html;
  }
  TTableDoc d("<TABLE><TR><TD WIDTH=50 COLSPAN=2>xxxxxxxx<TR></TABLE>");
  EXPECT_LE(qAbs(d.Table()->ColumnWidths[0] - d.Table()->ColumnWidths[1]), 1);
}

TEST(ScoutTables, SpansAreCutToTheGrid) {
  TTableDoc rows("<TABLE><TR><TD ROWSPAN=5>a<TD>b<TR><TD>c</TABLE>");
  EXPECT_EQ(rows.Cell(0, 0)->RowSpan, 2);
  EXPECT_EQ(rows.Table()->CellBox(0, 0).Height, rows.Table()->Rows[0]->RowHeight + rows.Table()->Rows[1]->RowHeight);
  TTableDoc columns("<TABLE><TR><TD>a<TD>b<TR><TD COLSPAN=3>c</TABLE>");
  EXPECT_EQ(columns.Table()->ColumnCount, 3);
  // A tall spanning cell makes its rows taller.
  TTableDoc tall("<TABLE CELLPADDING=0 CELLSPACING=0><TR><TD ROWSPAN=2>a<BR>b<BR>c<BR>d<TD>x<TR><TD>y</TABLE>");
  const int32_t e = tall.Table()->CellExtra();
  EXPECT_GE(tall.Table()->Rows[0]->RowHeight + tall.Table()->Rows[1]->RowHeight, 64 + e);
}

namespace {

// The row heights as the plain rule has them: a pass for every span length
// from 1 up to the tallest, visiting every row the span fits below, each
// taking its cells of that span; pass 1 sets the height, the later ones
// share out what the rows spanned lack.
std::vector<int32_t> PlainRowHeights(ThtmlTable& t) {
  const int rows = t.Rows.Count();
  const int32_t e = t.CellExtra();
  int32_t tallestSpan = 1;
  for (const auto& row : t.Rows)
    for (const auto& cell : *row) tallestSpan = qMax(tallestSpan, cell->RowSpan);
  std::vector<int32_t> h(static_cast<size_t>(rows), 0);
  for (int32_t j = 1; j <= tallestSpan; ++j) {
    for (int r = 0; r + j <= rows; ++r) {
      int32_t tallest = 0;
      bool any = false;
      for (const auto& cell : *t.Rows[r]) {
        if (cell->ColSpan <= 0 || cell->RowSpan != j) continue;
        tallest = qMax(tallest, cell->Cell.LaidHeight);
        any = true;
      }
      const int32_t d = tallest + e;
      if (j == 1) {
        h[static_cast<size_t>(r)] = d;
      } else if (any) {
        int32_t sum = 0;
        for (int i = r; i < r + j; ++i) sum += h[static_cast<size_t>(i)];
        if (sum < d)
          for (int i = r; i < r + j; ++i) h[static_cast<size_t>(i)] += (d - sum) / j + 1;
      }
    }
  }
  return h;
}

QString Lines(int n) { return QStringLiteral("x<BR>").repeated(n - 1) + QStringLiteral("x"); }

}  // namespace

TEST(ScoutTables, RowHeightsWithSpansEqualThePlainRule) {
  // Spans of several lengths, overlapping, nested in order and cut at the
  // last row; tall and short cells; rows holding only placeholders.
  const QString cases[] = {
      "<TABLE><TR><TD ROWSPAN=6>" + Lines(20) + "<TD>a<TR><TD>b<TR><TD>c<TR><TD>d<TR><TD>e<TR><TD>f</TABLE>",
      "<TABLE CELLPADDING=0 CELLSPACING=0><TR><TD ROWSPAN=2>" + Lines(5) + "<TD ROWSPAN=3>" + Lines(7) +
          "<TD>a<TR><TD>b<TR><TD>" + Lines(3) + "<TD ROWSPAN=9>" + Lines(4) + "<TR><TD>c<TD>d</TABLE>",
      "<TABLE BORDER=1><TR><TD ROWSPAN=3>" + Lines(2) + "<TD ROWSPAN=2>" + Lines(9) + "<TR><TR><TD>" + Lines(3) +
          "<TD ROWSPAN=2>" + Lines(6) + "<TR><TD>z</TABLE>",
      "<TABLE><TR><TD>a<TD ROWSPAN=4 COLSPAN=2>" + Lines(11) + "<TR><TD>b<TR><TD ROWSPAN=2>" + Lines(8) +
          "<TR></TABLE>",
  };
  for (const QString& html : cases) {
    TTableDoc d(html);
    ThtmlTable* t = d.Table();
    ASSERT_NE(t, nullptr) << qPrintable(html);
    const std::vector<int32_t> plain = PlainRowHeights(*t);
    for (int r = 0; r < t->Rows.Count(); ++r)
      EXPECT_EQ(t->Rows[r]->RowHeight, plain[static_cast<size_t>(r)]) << qPrintable(html) << " row " << r;
  }
  // A first cell spanning every row of a long table, at two widths.
  QString longTable = "<TABLE><TR><TD ROWSPAN=400>" + Lines(900) + "<TD>row";
  for (int r = 1; r < 400; ++r) longTable += (r % 7 ? "<TR><TD>row" : "<TR><TD>") + Lines(r % 5 + 1);
  longTable += "</TABLE>";
  for (const int width : {600, 200}) {
    TTableDoc d(longTable, width);
    const std::vector<int32_t> plain = PlainRowHeights(*d.Table());
    for (int r = 0; r < d.Table()->Rows.Count(); ++r)
      ASSERT_EQ(d.Table()->Rows[r]->RowHeight, plain[static_cast<size_t>(r)]) << "width " << width << " row " << r;
  }
}

TEST(ScoutTables, TablesAlignWithinTheLimits) {
  TTableDoc right("<TABLE ALIGN=RIGHT><TR><TD>abc</TABLE>", 600);
  EXPECT_EQ(right.Table()->AlignOffset, 600 - right.Table()->TotalWidth);
  TTableDoc centre("<TABLE ALIGN=CENTER><TR><TD>abc</TABLE>", 600);
  EXPECT_EQ(centre.Table()->AlignOffset, (600 - centre.Table()->TotalWidth) / 2);
  TTableDoc wide(QString("<TABLE ALIGN=RIGHT><TR><TD>") + QString("x").repeated(100) + "</TABLE>", 200);
  EXPECT_GT(wide.Table()->TotalWidth, 200);
  EXPECT_EQ(wide.Table()->AlignOffset, 0);
}

TEST(ScoutTables, CellsAlignVertically) {
  // The line with the image is 36 high (32 above the baseline), the text line 16.
  const struct {
    const char* valign;
    int32_t offset;
  } cases[] = {{"TOP", 0}, {"MIDDLE", 10}, {"BOTTOM", 20}};
  for (const auto& c : cases) {
    TTableDoc d(QString("<TABLE><TR><TD><IMG SRC=x.gif>a<TD VALIGN=%1>b</TABLE>").arg(c.valign));
    EXPECT_EQ(d.Cell(0, 0)->Cell.LaidHeight - d.Cell(0, 1)->Cell.LaidHeight, 20);
    EXPECT_EQ(d.Table()->CellBox(0, 1).VOffset, c.offset) << c.valign;
  }
}

TEST(ScoutTables, PositionsRunRowByRowAndCaptionFirst) {
  TTableDoc d("<P>ab<TABLE><CAPTION>cap</CAPTION><TR><TD>cd<TD>ef<TR><TD>gh</TABLE><P>ij");
  ThtmlTable* t = d.Table();
  ASSERT_NE(t, nullptr);
  auto first = [&](TCell& cell) { return dynamic_cast<TSection*>(cell[0])->StartPos; };
  EXPECT_EQ(first(t->Caption->Cell), t->StartPos);
  EXPECT_EQ(first(d.Cell(0, 0)->Cell), t->StartPos + 3);
  EXPECT_EQ(first(d.Cell(0, 1)->Cell), t->StartPos + 5);
  EXPECT_EQ(first(d.Cell(1, 0)->Cell), t->StartPos + 7);
  EXPECT_EQ(t->CharCount, 9);
  // The caret and search find cell text through the table.
  TRecordingCanvas canvas;
  d.doc.Draw(canvas, QRect(0, 0, 600, 600), 600, 0, 0);
  EXPECT_EQ(d.doc.FindText(0, "gh", true), t->StartPos + 7);
  int32_t y = 0, x = 0;
  ASSERT_TRUE(d.doc.PositionToPoint(t->StartPos + 5, y, x));
  TCell* cell = nullptr;
  int32_t h = 0, cy = 0, cx = 0;
  const TCellObj* ef = d.Cell(0, 1);
  const int32_t rowTop = t->TopY + t->CaptionHeight;
  const int32_t pos = d.doc.CursorAt(t->PaintX + d.Table()->ColumnWidths[0] + t->Spacing + t->Padding + 1, cell,
                                     h, cy, cx, rowTop + t->Spacing + t->Padding + t->CellBox(0, 1).VOffset + 2);
  EXPECT_EQ(pos, t->StartPos + 5);
  EXPECT_EQ(cell, &ef->Cell);
  EXPECT_EQ(cy, rowTop + t->Spacing + t->Padding + t->CellBox(0, 1).VOffset);
}

TEST(ScoutTables, ThirtyColumnsAreShownAndThirtyOneReportedOnce) {
  TTableDoc ok("<TABLE><TR>" + QString("<TD>x").repeated(30) + "</TABLE><P>after");
  EXPECT_TRUE(ok.errors.Messages.isEmpty());
  EXPECT_EQ(ok.Table()->ColumnCount, 30);
  TTableDoc bad("<TABLE><TR>" + QString("<TD>x").repeated(31) + "</TABLE><P>after");
  EXPECT_EQ(bad.errors.Messages, QStringList{"Table has too many Columns"});
  EXPECT_EQ(bad.Table(), nullptr);
  const auto texts = bad.All<TSection>();
  ASSERT_FALSE(texts.empty());
  EXPECT_FALSE(texts.back()->LineList.empty());
  EXPECT_EQ(bad.Height, texts.back()->TopY + texts.back()->FlowHeight);
  // Nested in a cell, the wide table takes the outer table with it.
  TTableDoc nested("<TABLE><TR><TD>a<TABLE><TR>" + QString("<TD>x").repeated(31) + "</TABLE></TABLE><P>after");
  EXPECT_EQ(nested.errors.Messages, QStringList{"Table has too many Columns"});
  EXPECT_EQ(nested.Table(), nullptr);
}

TEST(ScoutTables, NestedTablesReportTheirWidths) {
  TTableDoc d("<TABLE CELLPADDING=0 CELLSPACING=0><TR><TD>"
              "<TABLE BORDER CELLPADDING=0 CELLSPACING=0><TR><TD>aaaa<TD>bb</TABLE></TABLE>");
  ThtmlTable* inner = nullptr;
  for (const auto& section : d.Cell(0, 0)->Cell) {
    if (auto* t = dynamic_cast<ThtmlTable*>(section.get())) inner = t;
  }
  ASSERT_NE(inner, nullptr);
  int32_t least = 0, most = 0;
  inner->GetMinMaxWidth(least, most);
  // Cells add 2 × padding 1 + spacing 1 - 1; the grid adds its spacing.
  EXPECT_EQ(least, 1 + (32 + 2) + (16 + 2));
  EXPECT_EQ(most, least);
  EXPECT_EQ(inner->TotalWidth, least);
  EXPECT_EQ(d.Table(0)->TotalWidth, 1 + least + 0);
  TTableDoc fixed("<TABLE CELLPADDING=0 CELLSPACING=0><TR><TD><TABLE WIDTH=300><TR><TD>a</TABLE></TABLE>");
  EXPECT_EQ(fixed.Table()->TotalWidth, 1 + 300);
}

// A cell keeps the limits of its flow (floats, list levels) past its layout
// only when it has any, for what is drawn beside them: a page laid out again
// at another width, and a copy of it in another document, give what a fresh
// layout gives, and a rule beside a floating image in a cell starts past it.
TEST(ScoutTables, RelaidAndCopiedTablesMatchAFreshLayout) {
  const QString page =
      "<TABLE><TR><TD><IMG ALIGN=LEFT SRC=x.gif><HR>beside"
      "<TABLE BORDER><CAPTION ALIGN=bottom>under</CAPTION><TR><TD><UL><LI>one<HR><LI>two</UL><TD>inner</TABLE>"
      "<TD>right</TABLE><TABLE BORDER><TR><TD>plain<TD ROWSPAN=2>tall<TR><TD>low</TABLE>";
  struct TShown {
    QStringList Boxes, Calls;
  };
  const auto show = [](TScoutDoc& d, int32_t width) {
    int32_t maxWidth = 0;
    const int32_t height = LayoutDocument(d.doc, width, maxWidth);
    TRecordingCanvas canvas;
    d.doc.Draw(canvas, QRect(0, 0, width, height), width, 0, 0);
    return TShown{DumpLayout(d.doc, height, maxWidth), canvas.Calls};
  };
  for (const int32_t width : {260, 520}) {
    TScoutDoc fresh;
    fresh.doc.ViewImages = false;
    fresh.Read(page);
    const TShown want = show(fresh, width);

    TScoutDoc again;
    again.doc.ViewImages = false;
    again.Read(page);
    show(again, 780 - width);
    const TShown relaid = show(again, width);
    EXPECT_EQ(relaid.Boxes, want.Boxes) << width;
    EXPECT_EQ(relaid.Calls, want.Calls) << width;

    TScoutDoc copy;
    copy.doc.ViewImages = false;
    for (const auto& section : fresh.doc) copy.doc.AddSection(section->CreateFrom(copy.doc));
    const TShown copied = show(copy, width);
    EXPECT_EQ(copied.Boxes, want.Boxes) << width;
    EXPECT_EQ(copied.Calls, want.Calls) << width;

    // The first line drawn is the rule's left end, past the placeholder
    // (32 pixels and 5 of space) and the rule's own 10.
    ASSERT_FALSE(fresh.All<ThtmlTable>().empty());
    const ThtmlTable* outer = fresh.All<ThtmlTable>()[0];
    const int32_t contentX = outer->PaintX + outer->Spacing + outer->Padding;
    const auto firstLine = std::find_if(want.Calls.begin(), want.Calls.end(),
                                        [](const QString& call) { return call.startsWith("Line "); });
    ASSERT_NE(firstLine, want.Calls.end());
    EXPECT_EQ(firstLine->mid(5).section(',', 0, 0).toInt(), contentX + 32 + 5 + 10) << width;
  }
}

TEST(ScoutTables, NestingDoesNotDoubleTheWork) {
  auto nested = [](int depth) {
    QString html = "x";
    for (int i = 0; i < depth; ++i) html = "<TABLE><TR><TD>a b<TD>" + html + "</TABLE>";
    TCountingMeasurer measurer;
    tabrix::test::TErrorRecorder errors;
    TLocalScoutHost host;
    TSectionList doc(&host, &measurer);
    doc.ErrorSink = &errors;
    PrepareDocument(doc);
    TAnchorList anchors;
    THtmlParser(doc, anchors).ParseHTMLBuffer(html.toUtf8());
    measurer.Calls = 0;
    int32_t maxWidth = 0, pos = 0;
    doc.Layout(0, 800, maxWidth, pos);
    return measurer.Calls;
  };
  const long shallow = nested(5);
  const long deep = nested(10);
  EXPECT_LT(deep, 6 * shallow) << shallow << " calls at depth 5, " << deep << " at 10";
}

TEST(ScoutTables, BorderColourFillsTheSpacingAndEmptyCells) {
  TTableDoc d("<BODY BGCOLOR=white><TABLE BORDERCOLOR=#00FF00 CELLSPACING=10 BGCOLOR=#0000FF>"
              "<TR><TD>abc<TD></TABLE>");
  QImage image(300, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    TPainterCanvas canvas(painter);
    d.doc.Draw(canvas, QRect(0, 0, 300, 100), 300, 0, 0);
  }
  ThtmlTable* t = d.Table();
  const int top = t->TopY;
  const int x0 = t->PaintX;
  const QRgb green = qRgb(0, 255, 0);
  const QRgb blue = qRgb(0, 0, 255);
  EXPECT_EQ(image.pixel(x0 + 2, top + 2), green);                           // spacing before the first cell
  EXPECT_EQ(image.pixel(x0 + t->Spacing + 1, top + t->Spacing + 1), blue);  // inside the cell with content
  const int emptyX = x0 + t->ColumnWidths[0] + t->Spacing + 1;
  EXPECT_EQ(image.pixel(emptyX, top + t->Spacing + 1), green);              // the empty cell
  EXPECT_EQ(image.pixel(x0 + t->BodyWidth + 2, top + 2), qRgb(255, 255, 255));  // outside the grid
}

TEST(ScoutTables, ACopyOfALaidOutTableLaysOutAlike) {
  // Spans, vertical alignments and a cell that keeps a float.
  TTableDoc source("<TABLE BORDER><TR><TD COLSPAN=2 ROWSPAN=2 VALIGN=BOTTOM>a<TD><IMG SRC=x.gif ALIGN=LEFT>b"
                   "<TR><TD VALIGN=TOP>c<BR>d<BR>e</TABLE>");
  TScoutDoc target;
  target.doc.ViewImages = false;
  for (const auto& section : source.doc) target.doc.AddSection(section->CreateFrom(target.doc));
  int32_t maxWidth = 0, pos = 0;
  const int32_t height = target.doc.Layout(0, 600, maxWidth, pos);
  auto* copy = target.All<ThtmlTable>().at(0);
  EXPECT_EQ(copy->ColumnCount, 3);
  EXPECT_EQ(copy->Rows[1]->Count(), 3);
  EXPECT_EQ(copy->TotalWidth, source.Table()->TotalWidth);
  const QStringList laid = DumpLayout(source.doc, source.Height, source.MaxWidth);
  source.doc.ClearContent();
  EXPECT_EQ(DumpLayout(target.doc, height, maxWidth), laid);
  for (const auto& row : copy->Rows) {
    for (const auto& cell : *row) EXPECT_EQ(cell->Cell.Document(), &target.doc);
  }
}
