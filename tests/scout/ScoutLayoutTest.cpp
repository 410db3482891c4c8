// Text layout with the fake measurer: the default font is 16 pixels tall,
// characters are 8 pixels wide and the descent is 4. Images are shown as the
// 32 × 32 "images off" picture, so no file is read.
#include "ScoutModelSupport.h"
#include "scout/uScoutSections.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tabrix::scout;
using tabrix::test::TScoutDoc;

namespace {

struct TLaidDoc : TScoutDoc {
  explicit TLaidDoc(const QString& html, int32_t width = 600, bool images = false) {
    doc.ViewImages = images;
    Read(html);
    Height = doc.Layout(0, width, MaxWidth, Positions);
  }
  /// The text sections with text, in order.
  std::vector<TSection*> Texts() const {
    std::vector<TSection*> found;
    for (TSection* s : All<TSection>()) {
      if (!s->Text().toString().trimmed().isEmpty() || s->Text().toString().contains(QChar(kImageMarker))) found.push_back(s);
    }
    return found;
  }
  TSection* Text(int index) const { return Texts().at(static_cast<size_t>(index)); }
  QStringList Lines(const TSection* s) const {
    QStringList lines;
    for (const LineRec& line : s->LineList) lines << s->Text().mid(line.FirstChar, line.CharCount).toString();
    return lines;
  }
  QStringList Draw(int32_t x = 0) {
    TRecordingCanvas canvas;
    doc.Draw(canvas, QRect(0, 0, 2000, 4000), 1300, x, 0);
    return canvas.Calls;
  }
  int32_t Height = 0, MaxWidth = 0, Positions = 0;
};

QString Img() { return QString(QChar(kImageMarker)); }

}  // namespace

TEST(ScoutLayout, SpacesBetweenPiecesAndAfterLeadingFloatsAreKeptOnce) {
  const struct {
    const char* html;
    QString text;
  } cases[] = {
      {"<P>a <B> b</B>", "a b"},
      {"<P><IMG ALIGN=LEFT SRC=x.gif> text", Img() + "text"},
      {"<P><IMG SRC=x.gif> text", Img() + " text"},
  };
  for (const auto& c : cases) {
    TLaidDoc d(c.html);
    EXPECT_EQ(d.Text(0)->Text().toString(), c.text) << c.html;
  }
}

TEST(ScoutLayout, LinesBreakAtSpacesAndLongWordsStandAloneUnbroken) {
  TLaidDoc d("<P>aa bbbbbbbbbbbbbbbbbbbb cc", 80);
  TSection* s = d.Text(0);
  EXPECT_EQ(d.Lines(s), (QStringList{"aa ", "bbbbbbbbbbbbbbbbbbbb ", "cc"}));
  EXPECT_EQ(s->MeasureRange(s->LineList[1].FirstChar, s->LineList[1].CharCount, true), 160);
  EXPECT_EQ(s->FlowHeight, 48);
  // Narrower than a character: still one word a line, nothing lost.
  TLaidDoc narrow("<P>ab cd", 1);
  EXPECT_EQ(narrow.Lines(narrow.Text(0)), (QStringList{"ab ", "cd"}));
  EXPECT_EQ(narrow.Positions, 5);
}

TEST(ScoutLayout, AlignedLinesSitBetweenTheCurrentLimits) {
  const struct {
    const char* html;
    int32_t width, leftX;
  } cases[] = {
      {"<P ALIGN=CENTER>abc", 200, (200 - 24) / 2},
      {"<P ALIGN=RIGHT>abc", 200, 200 - 24},
      {"<P ALIGN=CENTER>abcdefghijklmnopqrstuvwxy", 100, 0},        // wider: at the left limit
      {"<P ALIGN=RIGHT>abcdefghijklmnopqrstuvwxy", 100, 100 - 200},  // wider: left of the limit
      {"<P ALIGN=CENTER><IMG ALIGN=LEFT SRC=x.gif>abc", 200, (200 + 37 - 24) / 2},  // beside a float
      {"<P ALIGN=RIGHT><IMG ALIGN=RIGHT SRC=x.gif>abc", 200, 200 - 37 - 24},
  };
  for (const auto& c : cases) {
    TLaidDoc d(c.html, c.width);
    EXPECT_EQ(d.Text(0)->LineList.at(0).LeftX, c.leftX) << c.html;
  }
}

TEST(ScoutLayout, LeftFloatsIndentLinesUntilTheirBottom) {
  // At the start: the image (32 + HSPACE 5) narrows every line it reaches,
  // its last row (y 32) included.
  TLaidDoc start("<P><IMG ALIGN=LEFT SRC=x.gif>aaa bbb ccc ddd eee", 69);
  TSection* s = start.Text(0);
  EXPECT_EQ(start.Lines(s), (QStringList{Img() + "aaa ", "bbb ", "ccc ", "ddd eee"}));
  std::vector<int32_t> lefts;
  for (const LineRec& line : s->LineList) lefts.push_back(line.LeftX);
  EXPECT_EQ(lefts, (std::vector<int32_t>{37, 37, 37, 0}));

  // In mid-line: the image goes below the line it was met in.
  TLaidDoc mid("<P>aaa <IMG ALIGN=LEFT SRC=x.gif> bbb");
  s = mid.Text(0);
  ASSERT_EQ(s->LineList.size(), 1u);
  EXPECT_EQ(s->FlowHeight, 16);
  EXPECT_EQ(s->ExtentHeight, 16 + 32);
  ASSERT_EQ(mid.doc.Indents.LeftList.size(), 1u);
  EXPECT_EQ(mid.doc.Indents.LeftList[0].TopY, s->TopY + 16);
  EXPECT_EQ(mid.Height, s->TopY + 48);
}

TEST(ScoutLayout, ClearStartsBelowFloatsAndNeverMovesUp) {
  TLaidDoc d("<P><IMG ALIGN=LEFT SRC=x.gif>aaa<BR CLEAR=left>bbb");
  TSection* after = d.Text(1);
  EXPECT_EQ(after->TopY, d.Text(0)->TopY + 16);
  EXPECT_EQ(after->LineList.at(0).GapAbove, 32 - 16);  // the first line starts at the image's bottom row

  for (const char* html : {"<P>aaa<BR CLEAR=left>bbb", "<P>aaa<BR CLEAR=all>bbb", "<P>aaa<BR CLEAR=right>bbb"}) {
    TLaidDoc none(html);
    EXPECT_EQ(none.Text(1)->LineList.at(0).GapAbove, 0) << html;
    EXPECT_EQ(none.Text(1)->FlowHeight, 16) << html;
  }
}

TEST(ScoutLayout, ListMarkers) {
  TLaidDoc numbered("<OL START=12><LI>abc</OL>");
  TSection* item = numbered.Text(0);
  EXPECT_EQ(item->LineLeft(), 35);
  // "12." is 24 pixels wide and ends 5 pixels left of the text.
  EXPECT_TRUE(numbered.Draw().contains(QString("TextOut %1,%2 \"12.\"").arg(35 - 5 - 24).arg(item->TopY + 12)));

  // On a white page the levels go red, navy, maroon, then red again; the
  // bullet sits 8 pixels left of the text, half a line up.
  TLaidDoc bullets("<BODY BGCOLOR=white><UL><LI>a<UL><LI>b<UL><LI>c<UL><LI>d</UL></UL></UL></UL>");
  QStringList brushes;
  QStringList ellipses;
  const QStringList calls = bullets.Draw();
  for (int i = 1; i < calls.size(); ++i) {
    if (calls[i].startsWith("Ellipse")) {
      brushes << calls[i - 1];
      ellipses << calls[i];
    }
  }
  EXPECT_EQ(brushes, (QStringList{"Brush 000000ff", "Brush 00800000", "Brush 00000080", "Brush 000000ff"}));
  const TSection* first = bullets.Text(0);
  const int cx = 35 - 8;
  const int cy = first->TopY + 16 - 8;
  EXPECT_EQ(ellipses.value(0), QString("Ellipse %1,%2,%3,%4").arg(cx - 2).arg(cy - 2).arg(cx + 3).arg(cy + 3));

  // On any other page the bullet is an outline in the text colour.
  TLaidDoc dark("<BODY BGCOLOR=#336699 TEXT=#FFFF00><UL><LI>a</UL>");
  const QStringList darkCalls = dark.Draw();
  const int at = static_cast<int>(darkCalls.indexOf(QRegularExpression("Ellipse .*")));
  ASSERT_GE(at, 2);
  EXPECT_EQ(darkCalls[at - 1], "Brush none");
}

TEST(ScoutLayout, SelectionFromMidWordIsPaintedInverted) {
  TLaidDoc d("<BODY BGCOLOR=white TEXT=black><P>hello world");
  TSection* s = d.Text(0);
  d.doc.SelStart = s->StartPos + 2;
  d.doc.SelEnd = s->StartPos + 8;
  QStringList texts;
  QString background;
  for (const QString& call : d.Draw()) {
    if (call.startsWith("TextBackground")) background = call.section(' ', 1);
    if (call.startsWith("TextOut")) texts << call + " on " + background;
  }
  const int b = s->TopY + 12;
  EXPECT_EQ(texts, (QStringList{QString("TextOut 0,%1 \"he\" on none").arg(b),
                                QString("TextOut 16,%1 \"llo wo\" on 02000000").arg(b),
                                QString("TextOut 64,%1 \"rld\" on none").arg(b)}));
}

TEST(ScoutLayout, SubscriptsSitBelowAndSuperscriptsAboveTheBaseline) {
  TLaidDoc d("<P>a<SUB>b</SUB><SUP>c</SUP>");
  const int b = d.Text(0)->TopY + 12;
  const QStringList calls = d.Draw();
  // The small runs are 12 pixels tall with a descent of 3.
  EXPECT_TRUE(calls.contains(QString("TextOut 8,%1 \"b\"").arg(b + 3 / 2 + 1))) << calls.join('\n').toStdString();
  EXPECT_TRUE(calls.contains(QString("TextOut 14,%1 \"c\"").arg(b - 12 / 3))) << calls.join('\n').toStdString();
}

TEST(ScoutLayout, LongPreformattedLinesBreakAt32000AndClipAtTheDocumentWidth) {
  TLaidDoc d("<PRE>" + QString("aaaa ").repeated(2000) + "</PRE>", 600);
  auto pres = d.All<TPreFormated>();
  ASSERT_FALSE(pres.empty());
  TPreFormated* pre = pres.front();
  const int32_t total = pre->MeasureRange(0, static_cast<int32_t>(pre->Text().size()), false);
  ASSERT_GT(total, 40000);
  ASSERT_EQ(pre->LineList.size(), 2u);
  const LineRec& first = pre->LineList[0];
  EXPECT_LE(pre->MeasureRange(0, first.CharCount, true), 32000);
  EXPECT_GT(pre->MeasureRange(0, first.CharCount + 4, true), 32000);
  EXPECT_EQ(d.MaxWidth, total);
  const QStringList calls = d.Draw();
  const QString clipped = calls.filter("TextOutClipped").value(0);
  const int lineHeight = first.LineHeight;
  EXPECT_TRUE(clipped.startsWith(
      QString("TextOutClipped 0,%1,%2,%3 ").arg(pre->TopY).arg(total).arg(pre->TopY + lineHeight)))
      << clipped.left(60).toStdString();
}

TEST(ScoutLayout, LinksUnderThePoint) {
  TLaidDoc text("<P>xx <A HREF=\"t.htm\">link</A>");
  text.Draw();
  std::unique_ptr<TUrlTarget> link;
  const int32_t y = text.Text(0)->TopY + 8;
  EXPECT_TRUE(text.doc.HotSpotAt(24 + 4, link, y));
  EXPECT_EQ(link->URL, "t.htm");
  EXPECT_FALSE(text.doc.HotSpotAt(12, link, y));
  EXPECT_FALSE(text.doc.HotSpotAt(24 + 32 + 4, link, y));

  TLaidDoc map("<MAP NAME=m><AREA SHAPE=circle COORDS=\"16,16,10\" HREF=\"c.htm\"></MAP><P><IMG SRC=x.gif USEMAP=#m>");
  map.Draw();
  const TImageObj* image = map.Text(0)->ImageList()[0];
  EXPECT_TRUE(map.doc.HotSpotAt(image->PaintX + 16, link, image->PaintY + 16));
  EXPECT_EQ(link->URL, "c.htm");
  EXPECT_FALSE(map.doc.HotSpotAt(image->PaintX + 1, link, image->PaintY + 1));

  TLaidDoc ismap("<P><A HREF=\"map.cgi\"><IMG SRC=x.gif ISMAP></A>");
  ismap.Draw();
  image = ismap.Text(0)->ImageList()[0];
  EXPECT_TRUE(ismap.doc.HotSpotAt(image->PaintX + 10, link, image->PaintY + 5));
  EXPECT_EQ(link->URL, "map.cgi?10,5");

  // The floating image reaches below its one-line paragraph and the space after it.
  TLaidDoc hanging("<P><A HREF=\"f.htm\"><IMG ALIGN=LEFT SRC=x.gif></A>a<P>b");
  hanging.Draw();
  EXPECT_GT(hanging.Text(0)->ExtentHeight, hanging.Text(0)->FlowHeight);
  EXPECT_TRUE(hanging.doc.HotSpotAt(10, link, 30));
  EXPECT_EQ(link->URL, "f.htm");
}

TEST(ScoutLayout, TheCaretGoesToTheNearerCharacterEdge) {
  TLaidDoc d("<P>abcdef");
  d.Draw(5);
  TSection* s = d.Text(0);
  const struct {
    int32_t x, pos, caretX;
  } cases[] = {
      {0, 0, 5},             // left of the line
      {5 + 16 + 3, 2, 21},   // less than half into "c"
      {5 + 16 + 5, 3, 29},   // more than half into "c"
      {5 + 200, 6, 53},      // beyond the end
  };
  for (const auto& c : cases) {
    TCell* cell = nullptr;
    int32_t h = 0, cy = 0, cx = 0;
    EXPECT_EQ(d.doc.CursorAt(c.x, cell, h, cy, cx, s->TopY + 4), s->StartPos + c.pos) << c.x;
    EXPECT_EQ(cx, c.caretX) << c.x;
    EXPECT_EQ(h, 16);
  }
  int32_t y = 0, x = 0;
  ASSERT_TRUE(d.doc.PositionToPoint(s->StartPos + 3, y, x));
  EXPECT_EQ(x, 24);
  EXPECT_EQ(y, s->TopY);
}

TEST(ScoutLayout, RulesAreGroovesBetweenTheLimits) {
  TLaidDoc d("<BODY BGCOLOR=white><HR><HR WIDTH=50%>", 200);
  const QStringList lines = d.Draw().filter("Line ");
  ASSERT_EQ(lines.size(), 8);
  auto* rule = d.All<THorzLine>().at(0);
  const int t = rule->TopY + (rule->FlowHeight - 2) / 2;
  EXPECT_EQ(lines[0], QString("Line 10,%1,10,%2").arg(t + 2).arg(t));
  EXPECT_EQ(lines[1], QString("Line 10,%1,190,%1").arg(t));
  const int t2 = d.All<THorzLine>().at(1)->TopY + (rule->FlowHeight - 2) / 2;
  EXPECT_EQ(lines[5], QString("Line 50,%1,150,%1").arg(t2));
}

TEST(ScoutLayout, HostileInputLaysOutWithoutLosingText) {
  const QString word = QString("w").repeated(200000);
  const QString floats = QString("<IMG ALIGN=LEFT SRC=x.gif><IMG ALIGN=RIGHT SRC=y.gif>x ").repeated(2000);
  QString nested = "deep";
  for (int i = 0; i < 40; ++i) nested = "<TABLE><TR><TD>a<TD>" + nested + "</TABLE>";
  const struct {
    QString html;
    int32_t width;
  } cases[] = {
      {"<P>a " + word + " b", 600},
      {"<P>" + floats, 300},
      {"<P>" + floats, 10},
      {nested, 800},
      {"<FORM><INPUT SIZE=2000000000><SELECT SIZE=2000000000><OPTION>x</SELECT>"
       "<TEXTAREA ROWS=2000000000 COLS=2000000000></TEXTAREA></FORM>",
       600},
      {"<TABLE><TR><TD COLSPAN=2000000000 ROWSPAN=2000000000 WIDTH=2000000000>x</TABLE><P>after", 600},
  };
  for (const auto& c : cases) {
    TLaidDoc d(c.html, c.width);
    EXPECT_GT(d.Height, 0) << c.html.left(60).toStdString();
    // Every character of the flow is on some line.
    for (TSection* s : d.All<TSection>()) {
      int32_t laid = 0;
      for (const LineRec& line : s->LineList) laid += line.CharCount;
      EXPECT_EQ(laid, s->Text().size()) << c.html.left(60).toStdString();
    }
    d.Draw();
  }
  TLaidDoc longWord("<P>a " + word + " b", 600);
  EXPECT_EQ(longWord.Lines(longWord.Text(0)).value(1).size(), word.size() + 1);
}

namespace {

class TKeptText : public SelTextCount {
 public:
  void AddText(const QChar* buffer, int length) override {
    SelTextCount::AddText(buffer, length);
    Text += QString(buffer, length);
  }
  QString Text;
};

QString Copied(TSectionList& doc, int32_t start, int32_t end) {
  TKeptText kept;
  doc.SelStart = start;
  doc.SelEnd = end;
  doc.SelectionReceiver = &kept;
  doc.CopySelection();
  doc.SelectionReceiver = nullptr;
  return kept.Text;
}

}  // namespace

TEST(ScoutLayout, CopiedTextKeepsLineEndsAndIndents) {
  TLaidDoc d("<P>one two<P>three<UL><LI>item</UL>", 40);
  TSection* first = d.Text(0);
  TSection* second = d.Text(1);
  TSection* item = d.Text(2);
  // From mid-word in the first paragraph into the second: its two lines
  // ("one ", "two") each with its line end, the space between the
  // paragraphs, then "th".
  EXPECT_EQ(Copied(d.doc, first->StartPos + 1, second->StartPos + 2), "ne \r\ntwo\r\n\r\nth");
  EXPECT_EQ(d.doc.SelectedTextLength(), 3 + 2 + 3 + 2 + 2 + 2);
  // A list item's line starts 35 pixels in: three spaces.
  EXPECT_EQ(Copied(d.doc, item->StartPos, item->StartPos + 4), "   item\r\n");
}

namespace {

// The fake measurer, counting the characters it is asked to measure.
class TCountingMeasurer : public TFakeTextMeasurer {
 public:
  int TextWidth(const TFontSpec& font, QStringView text) override {
    Measured += text.size();
    return TFakeTextMeasurer::TextWidth(font, text);
  }
  qint64 Measured = 0;
};

// One paragraph of words of 1 to 12 letters, the fourth bold: the rest is
// one run of one font, as generated logs are.
QString OneParagraph(int words) {
  QString html = QStringLiteral("<P>");
  for (int w = 0; w < words; ++w) {
    const QString word = QString(QChar(u'a' + w % 26)).repeated(1 + (w * 7) % 12);
    html += w == 3 ? QStringLiteral("<B>") + word + QStringLiteral("</B> ") : word + QLatin1Char(' ');
  }
  return html;
}

struct TCountedLayout {
  TCountedLayout(const QString& html, int32_t width) : doc(&host, &measurer) {
    PrepareDocument(doc);
    THtmlParser(doc, anchors).ParseHTMLBuffer(html.toUtf8());
    measurer.Measured = 0;
    int32_t maxWidth = 0, positions = 0;
    doc.Layout(0, width, maxWidth, positions);
  }
  TCountingMeasurer measurer;
  TLocalScoutHost host;
  TSectionList doc;
  TAnchorList anchors;
};

}  // namespace

// A long paragraph breaks where breaking it word by word would: each line
// holds the words that fit, the next word with its space would not; and
// laying it out measures in proportion to its length, not to its square.
TEST(ScoutLayout, OneLongParagraphBreaksGreedilyInTimeInProportionToItsLength) {
  constexpr int32_t kWidth = 400;
  TCountedLayout shorter(OneParagraph(1500), kWidth);
  TCountedLayout longer(OneParagraph(6000), kWidth);
  TSection* s = nullptr;
  for (const auto& section : longer.doc)
    if (auto* text = dynamic_cast<TSection*>(section.get()); text && !s && text->Text().size() > 0) s = text;
  ASSERT_NE(s, nullptr);
  const QString text = s->Text().toString();
  ASSERT_GT(s->LineList.size(), 500u);
  int32_t laid = 0;
  for (size_t i = 0; i < s->LineList.size(); ++i) {
    const LineRec& line = s->LineList[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(line.FirstChar, laid);
    laid += line.CharCount;
    if (i + 1 == s->LineList.size()) break;
    const QString held = text.mid(line.FirstChar, line.CharCount);
    ASSERT_TRUE(held.endsWith(QLatin1Char(' ')));
    if (held.trimmed().contains(QLatin1Char(' '))) {
      EXPECT_LE(s->MeasureRange(line.FirstChar, line.CharCount, true), kWidth);
    }
    // The next word and the space after it.
    const qsizetype nextEnd = text.indexOf(QLatin1Char(' '), laid);
    const int32_t withNext = static_cast<int32_t>((nextEnd < 0 ? text.size() : nextEnd + 1) - line.FirstChar);
    EXPECT_GT(s->MeasureRange(line.FirstChar, withNext, false), kWidth);
  }
  EXPECT_EQ(laid, text.size());
  // Four times the words: about four times the measuring.
  EXPECT_LT(longer.measurer.Measured, 6 * shorter.measurer.Measured)
      << shorter.measurer.Measured << " then " << longer.measurer.Measured;
}

// Painting a long paragraph draws the lines the clip shows, as a full paint
// draws them, and not the thousand lines above and below them.
TEST(ScoutLayout, ALongParagraphPaintsOnlyTheLinesNearTheClip) {
  TLaidDoc d(OneParagraph(6000), 400);
  ASSERT_GT(d.Height, 10000);
  auto texts = [&](const QRect& area) {
    TRecordingCanvas canvas;
    d.doc.Draw(canvas, area, 1300, 0, 0);
    return canvas.Calls.filter(QRegularExpression(QStringLiteral("^TextOut ")));
  };
  auto baseline = [](const QString& call) { return call.section(QLatin1Char(' '), 1, 1).section(QLatin1Char(','), 1, 1).toInt(); };
  const QRect clip(0, 4000, 400, 200);
  const QStringList near = texts(clip);
  QStringList shown;
  for (const QString& call : texts(QRect(0, 0, 2000, d.Height)))
    if (baseline(call) >= clip.top() && baseline(call) <= clip.bottom() + 16) shown << call;
  ASSERT_FALSE(shown.isEmpty());
  for (const QString& call : shown) EXPECT_TRUE(near.contains(call)) << call.toStdString();
  EXPECT_LE(near.size(), shown.size() + 4);
}
