// The reader's parser: pages in, document model out. Small pages check one
// rule each on the model; fixture pages are compared with their expected
// dumps, which sit beside them.
#include "ScoutModelSupport.h"
#include "platform/RegularFile.h"
#include "scout/uScoutForms.h"
#include "scout/uScoutSections.h"
#include "scout/uScoutTables.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <optional>

using namespace tabrix::scout;
using tabrix::test::FixturePath;
using tabrix::test::TScoutDoc;

namespace {

// The texts of the document's text sections that hold any, in order.
QStringList Texts(const TCell& cell) {
  // A section that is not a TSection is passed over, and so is text inside a table, since a
  // table's cells hold sections of their own. To check a cell, pass its Cell instead of the
  // document.
  QStringList texts;
  for (const auto& section : cell) {
    if (auto* text = dynamic_cast<TSection*>(section.get()); text && !text->Text().isEmpty()) texts << text->Text().toString();
  }
  return texts;
}

// The first text section holding the text.
TSection* SectionWith(const TCell& cell, const QString& text) {
  for (const auto& section : cell) {
    // The match is a substring, so a short text such as "a" finds the first section with that
    // letter anywhere in it. The pointer belongs to the cell and must not outlive it.
    if (auto* s = dynamic_cast<TSection*>(section.get()); s && s->Text().toString().contains(text)) return s;
  }
  return nullptr;
}

// The font run in force at the first character of the text, found by turning its position into a
// run index. A null section gives nullopt, so the result of SectionWith can be passed straight in.
std::optional<TFontObj> RunOf(const TSection* section, const QString& text) {
  if (!section) return std::nullopt;
  const int at = section->Text().toString().indexOf(text);
  if (at < 0) return std::nullopt;
  return section->FontRuns[section->FontRuns.IndexAt(at)];
}

ThtmlTable* FirstTable(const TCell& cell) {
  // Looks at the cell's own sections and does not descend. A nested table is reached by calling
  // this again with the Cell that holds it.
  for (const auto& section : cell) {
    if (auto* table = dynamic_cast<ThtmlTable*>(section.get())) return table;
  }
  return nullptr;
}

TEST(ScoutParser, BodyDropsWhatCameBeforeItAndEndsTheReading) {
  TScoutDoc d;
  // The first BODY throws away "lost text" but not the title. The second neither starts a new
  // section nor recolours anything, so "kept" and "more" join into one text and TEXT=blue has no
  // effect.
  d.Read("<TITLE>Page</TITLE>lost text<BODY TEXT=#FF0000 LINK=lime BGCOLOR=navy>kept<BODY TEXT=blue>more"
         "</BODY>after the end");
  EXPECT_EQ(d.title, "Page");
  EXPECT_EQ(Texts(d.doc), QStringList{"keptmore"});
  const std::optional<TFontObj> run = RunOf(SectionWith(d.doc, "kept"), "kept");
  ASSERT_TRUE(run);
  // Named and #RRGGBB colours are both stored with the kPaletteRelative bit set, so a comparison
  // with the plain colour constant would fail.
  EXPECT_EQ(run->Font().Color, clRed | kPaletteRelative);
  EXPECT_EQ(d.doc.DefFontColor, clRed | kPaletteRelative);
  EXPECT_EQ(d.doc.DefHotSpotColor, RGBColor(0, 255, 0) | kPaletteRelative);
  EXPECT_EQ(d.doc.Background, clNavy | kPaletteRelative);
}

TEST(ScoutParser, ParagraphsAndBreaksSetAlignment) {
  // The cases show 1 for left, 2 for centre and 3 for right. An unknown value such as "middle"
  // falls back to 1, and so does an end tag, be it P or CENTER. BR keeps the alignment. In tables
  // a TH starts at 2, its row's ALIGN overrides that, and its own ALIGN overrides the row's.
  struct Case {
    const char* html;
    const char* text;
    uint8_t alignment;
  } cases[] = {
      {"<P ALIGN=center></P>text", "text", 1},
      {"<P ALIGN=RIGHT>text", "text", 3},
      {"<P ALIGN=middle>text", "text", 1},
      {"<CENTER>a<BR>text", "text", 2},
      {"<P ALIGN=right>a<BR>text", "text", 3},
      {"<TABLE><TR><TD ALIGN=right>a</CENTER>text</TABLE>", "text", 1},
      {"<TABLE><TR><TH>text</TABLE>", "text", 2},
      {"<TABLE><TR ALIGN=right><TH>text</TABLE>", "text", 3},
      {"<TABLE><TR><TH ALIGN=left>text</TABLE>", "text", 1},
  };
  for (const Case& c : cases) {
    TScoutDoc d;
    d.Read(c.html);
    const TCell* cell = &d.doc;
    // In the table cases the text lies in the first cell of the first row, so the search moves
    // there. In the others it stays on the document.
    if (ThtmlTable* table = FirstTable(d.doc)) cell = &(*table->Rows[0])[0]->Cell;
    const TSection* section = SectionWith(*cell, c.text);
    ASSERT_TRUE(section) << c.html;
    EXPECT_EQ(section->Alignment(), c.alignment) << c.html;
  }
}

TEST(ScoutParser, ARunOfParagraphTagsGivesOneSpace) {
  TScoutDoc d;
  // The four P tags between "one" and "two", with blanks and a newline among them, make a single
  // space. The P right after LI adds none, as the item has no text yet.
  d.Read("one<P></P> <P>\n<P>two<UL><LI><P>item</UL>");
  EXPECT_EQ(d.All<TParagraphSpace>().size(), 1u);
  EXPECT_EQ(Texts(d.doc), (QStringList{"one", "two", "item"}));
}

TEST(ScoutParser, FontSizesHeadingsBigAndSmall) {
  // Sizes 1 to 7 stand for scales 8, 10, 12, 14, 18, 24 and 36, and relative sizes count from 3
  // unless BASEFONT says otherwise. So +1 is size 4, scale 14; +9 would be 12 and is held at 7,
  // scale 36; after BASEFONT 5, +1 is size 6, scale 24. BIG leaves a heading at its own 15.
  struct Case {
    const char* html;
    int32_t scale;
    bool bold;
  } cases[] = {
      {"<FONT SIZE=+1>x", 14, false},       {"<FONT SIZE=+9>x", 36, false},
      {"<FONT SIZE=0>x", 8, false},         {"<FONT SIZE=-1>x", 10, false},
      {"<BASEFONT SIZE=5><FONT SIZE=+1>x", 24, false},
      {"<H7>x</H7>", 12, false},            {"<H1>x</H1>", 24, true},
      {"<H3>x</H3>", 15, true},             {"<FONT SIZE=7><BIG>x", 36, false},
      {"<FONT SIZE=1><SMALL>x", 8, false},  {"<BIG><BIG>x", 18, false},
      {"<H3><BIG>x", 15, true},             {"<TT>x", 10, false},
      {"<SUB>x", 9, false},                 {"<PRE><FONT SIZE=4>x</PRE>", 12, false},
  };
  for (const Case& c : cases) {
    TScoutDoc d;
    d.Read(c.html);
    const std::optional<TFontObj> run = RunOf(SectionWith(d.doc, "x"), "x");
    ASSERT_TRUE(run) << c.html;
    EXPECT_EQ(run->Font().Scale, c.scale) << c.html;
    // With 12 as both factor and divisor, MulDiv gives the scale back: 24 * 12 / 12 is 24. Size
    // must therefore equal Scale in each case.
    EXPECT_EQ(run->Font().Size, MulDiv(12, c.scale, 12)) << c.html;
    EXPECT_EQ(run->Font().Bold, c.bold) << c.html;
  }
}

TEST(ScoutParser, EndTagsPopOnlyTheFontsTheirStartTagsPushed) {
  TScoutDoc d;
  // BIG is never closed, so the first end FONT must drop it together with SIZE=7: "c" is back at
  // 12 but still red. The second end FONT drops the red. The stray end tags of B and TT have
  // nothing to pop and must leave "e" as it was.
  d.Read("<FONT COLOR=red><FONT SIZE=7><BIG>a</BIG>b</FONT>c</FONT>d</B></TT>e"
         "<A HREF=one>f<A HREF=two>g</A>h");
  const TSection* section = SectionWith(d.doc, "abcd");
  ASSERT_TRUE(section);
  // Each letter occurs once in the section, so RunOf finds exactly the run meant. The second A
  // replaces the open first one, and a single end tag closes the link: "g" leads to "two" and "h"
  // to nowhere.
  struct Expect {
    const char* text;
    TColor color;
    int32_t scale;
    const char* link;
  } expected[] = {
      {"a", clRed, 36, ""},   {"b", clRed, 36, ""},  {"c", clRed, 12, ""},        {"d", clBtnText, 12, ""},
      {"e", clBtnText, 12, ""}, {"f", clBlue, 12, "one"}, {"g", clBlue, 12, "two"}, {"h", clBtnText, 12, ""},
  };
  for (const Expect& e : expected) {
    const std::optional<TFontObj> run = RunOf(section, e.text);
    ASSERT_TRUE(run) << e.text;
    EXPECT_EQ(run->Font().Color, e.color) << e.text;
    EXPECT_EQ(run->Font().Scale, e.scale) << e.text;
    // A run is underlined exactly when it has a link, as the page contains no U tag.
    EXPECT_EQ(run->Font().Underline, QString(e.link) != "") << e.text;
    EXPECT_EQ(run->Link().URL, e.link) << e.text;
  }
}

TEST(ScoutParser, ListsNumberNestAndQuote) {
  TScoutDoc d;
  // START=0 is honoured and counts 0, 1, while START=-4 is refused and the list begins at 1. PLAIN
  // takes the marker from its own list's items, not from those of the list nested in it.
  d.Read("<OL START=0><LI>zero<LI>one</OL><OL START=-4><LI>a</OL><UL PLAIN><LI>b<UL><LI>c</UL></UL>"
         "<DL><DT>term<DD>def</DL><BLOCKQUOTE>quoted</BLOCKQUOTE>after");
  // The first section containing the text wins, so the order of the page matters: "a" finds its
  // list item because neither "zero" nor "one" has that letter, and "after" comes later.
  auto item = [&](const QString& text) { return SectionWith(d.doc, text); };
  ASSERT_TRUE(item("zero") && item("one") && item("a") && item("b") && item("c"));
  // For items of an OL alone; for any other section the cast gives null and there is no number to
  // read.
  auto number = [&](const QString& text) { return dynamic_cast<TOListItem*>(item(text))->ItemNumber; };
  EXPECT_EQ(number("zero"), 0);
  EXPECT_EQ(number("one"), 1);
  EXPECT_EQ(number("a"), 1);
  EXPECT_EQ(int(item("zero")->ItemKind()), kNumberedItem);
  EXPECT_TRUE(dynamic_cast<TUListItem*>(item("b"))->NoMarker());
  EXPECT_EQ(item("c")->ListLevel(), 2);
  EXPECT_FALSE(dynamic_cast<TUListItem*>(item("c"))->NoMarker());
  // DT stays at the level around the list and DD goes one deeper. BLOCKQUOTE indents by a level
  // too, but its text remains plain and is no list item.
  EXPECT_EQ(item("term")->ListLevel(), 0);
  EXPECT_EQ(item("def")->ListLevel(), 1);
  EXPECT_EQ(int(item("def")->ItemKind()), kDefinitionItem);
  EXPECT_EQ(item("quoted")->ListLevel(), 1);
  EXPECT_EQ(int(item("quoted")->ItemKind()), kPlainText);
  EXPECT_EQ(item("after")->ListLevel(), 0);
}

TEST(ScoutParser, TableRowsCellsAndCaptions) {
  TScoutDoc d;
  // The attributes test the limits: CELLPADDING=100 is held at 50 and CELLSPACING=0 is raised to
  // 1. The word "between" stands in a row but outside its cells.
  d.Read("<TABLE BORDER=2 CELLPADDING=100 CELLSPACING=0 WIDTH=50%><TR><TD>a<TD COLSPAN=2 ROWSPAN=3>b"
         "<TR><TH>c</TH> between <TD VALIGN=top>d</TD>"
         "<CAPTION ALIGN=bottom>cap</CAPTION></TABLE>"
         "<TABLE><TD>e<TR><TD>f</TABLE>");
  // Text between cells goes to the document around the table, without its leading blank. Cell
  // texts do not show up here.
  EXPECT_EQ(Texts(d.doc), QStringList{"between "});
  const auto tables = d.All<ThtmlTable>();
  ASSERT_EQ(tables.size(), 2u);
  const ThtmlTable& t = *tables[0];
  EXPECT_TRUE(t.HasBorder);
  EXPECT_EQ(t.Padding, 50);
  EXPECT_EQ(t.Spacing, 1);
  EXPECT_EQ(t.SpecWidth, 50);
  EXPECT_TRUE(t.SpecWidthIsPercent);
  EXPECT_FALSE(t.CaptionOnTop);
  EXPECT_EQ(Texts(t.Caption->Cell), QStringList{"cap"});
  ASSERT_EQ(t.Rows.Count(), 2);
  // Spans are kept as numbers on the cell and make no extra cells: COLSPAN=2 leaves this row at
  // two, and ROWSPAN=3 adds nothing to the row below, which has just "c" and "d".
  ASSERT_EQ(t.Rows[0]->Count(), 2);
  EXPECT_EQ((*t.Rows[0])[1]->ColSpan, 2);
  EXPECT_EQ((*t.Rows[0])[1]->RowSpan, 3);
  ASSERT_EQ(t.Rows[1]->Count(), 2);
  const TSection* th = SectionWith((*t.Rows[1])[0]->Cell, "c");
  ASSERT_TRUE(th);
  EXPECT_TRUE(th->FontRuns[0].Font().Bold);
  EXPECT_EQ((*t.Rows[1])[1]->VAlign, 0);
  // The bold of the TH before it must not leak into this TD.
  EXPECT_FALSE(SectionWith((*t.Rows[1])[1]->Cell, "d")->FontRuns[0].Font().Bold);
  // Cells before the first TR and after it make one row; no empty row.
  ASSERT_EQ(tables[1]->Rows.Count(), 2);
  EXPECT_EQ(tables[1]->Rows[0]->Count(), 1);
}

TEST(ScoutParser, PreformattedLinesKeepTheirText) {
  TScoutDoc d;
  // SUB and H1 add their text to the line without lowering, enlarging or breaking it, while B does
  // change the font. BR followed by a newline ends the line once, so there are two lines and no
  // empty one between them.
  d.Read("<PRE>one  <SUB>two</SUB><TT>x</TT><H1>y</H1><B>bold</B><BR>\nnext<A NAME=here>z</PRE>after");
  const auto lines = d.All<TPreFormated>();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->Text().toString(), u"one  twoxybold");
  EXPECT_EQ(lines[1]->Text().toString(), u"nextz");
  EXPECT_EQ(lines[0]->FontRuns[0].Font().Name, "Courier New");
  EXPECT_EQ(lines[0]->FontRuns[0].Font().Scale, 10);
  EXPECT_EQ(lines[0]->FontRuns[0].Script, 0);
  EXPECT_TRUE(RunOf(lines[0], "bold")->Font().Bold);
  ASSERT_EQ(d.anchors.size(), 1u);
  // Anchor names are stored in upper case. The anchor points to the second line, where its tag
  // stood.
  EXPECT_EQ(d.anchors[0].Name, "HERE");
  EXPECT_EQ(d.anchors[0].Section, lines[1]);
  // The end of PRE must bring back the proportional font that was in force before it.
  EXPECT_EQ(RunOf(SectionWith(d.doc, "after"), "after")->Font().Name, "Times New Roman");
}

TEST(ScoutParser, SelectOptionsTrimCutAndKeepTheirOwnValues) {
  TScoutDoc d;
  // The first OPTION has no text and is dropped, which leaves three of the four. Its VALUE=a must
  // not pass to "first", which has no value of its own.
  d.Read("<SELECT NAME=s><OPTION VALUE=a><OPTION>  first  <OPTION SELECTED VALUE=v2>second"
         "<OPTION>" + QString(100, 'x') + "</SELECT>");
  auto* select = dynamic_cast<TComboFormControlObj*>(d.doc.FormList[0]->Controls[0]);
  ASSERT_TRUE(select);
  ASSERT_EQ(select->Options.size(), 3u);
  EXPECT_EQ(select->Options[0].first, "first");
  EXPECT_EQ(select->Options[0].second.OptionValue, "");
  EXPECT_EQ(select->Options[1].second.OptionValue, "v2");
  // The 100 characters of the last option are cut to 80.
  EXPECT_EQ(select->Options[2].first.size(), 80);
  EXPECT_EQ(select->ItemIndex, 1);
  QString line;
  // Each index stands for one option. An unselected one still returns true but leaves the line
  // empty; the selected one, index 1, gives the name and its own value rather than its text.
  ASSERT_TRUE(select->GetSubmitLine(0, line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(select->GetSubmitLine(1, line));
  EXPECT_EQ(line, "s=v2");
}

TEST(ScoutParser, FormControlsTakeTheirKindAndForm) {
  TScoutDoc d;
  // The INPUT before the FORM tag gets a form of its own, which makes two forms. METHOD=POSTX is
  // still taken as POST, and an unknown TYPE becomes an edit field.
  d.Read("<INPUT NAME=loose><FORM METHOD=POSTX ACTION=/go><INPUT TYPE=Password SIZE=10 VALUE=pw>"
         "<INPUT TYPE=submit><INPUT TYPE=reset><INPUT TYPE=checkbox CHECKED NAME=c><INPUT TYPE=radio>"
         "<INPUT TYPE=hidden NAME=h VALUE=1><INPUT TYPE=image VALUE=Go><INPUT TYPE=other>"
         "<SELECT MULTIPLE><OPTION SELECTED>a<OPTION SELECTED>b</SELECT><SELECT SIZE=2></SELECT>"
         "<TEXTAREA ROWS=2 COLS=9 NAME=t>\nline &amp; <b>\nlast</TEXTAREA></FORM>");
  ASSERT_EQ(d.doc.FormList.Count(), 2);
  EXPECT_EQ(d.doc.FormList[0]->Method, "Get");
  const ThtmlForm& form = *d.doc.FormList[1];
  EXPECT_EQ(form.Method, "POST");
  EXPECT_EQ(form.Action, "/go");
  QStringList kinds;
  for (const auto& control : form.Controls) kinds << control->ClassName();
  // MULTIPLE makes a SELECT a list box, and so does SIZE=2 without it. The type names are matched
  // without regard to case, as "Password" shows.
  EXPECT_EQ(kinds, (QStringList{"TEditFormControlObj", "TButtonFormControlObj", "TButtonFormControlObj",
                                "TCheckBoxFormControlObj", "TRadioButtonFormControlObj", "THiddenFormControlObj",
                                "TImageFormControlObj", "TEditFormControlObj", "TListBoxFormControlObj",
                                "TListBoxFormControlObj", "TTextAreaFormControlObj"}));
  // Eleven controls less the hidden one.
  EXPECT_EQ(form.VisibleCount, 10);
  auto* edit = dynamic_cast<TEditFormControlObj*>(form.Controls[0]);
  EXPECT_TRUE(edit->IsPassword);
  EXPECT_EQ(edit->EditSize, 10);
  EXPECT_EQ(edit->Text, "pw");
  // A submit button without VALUE is labelled "Submit" and a checkbox without one sends "On", but
  // a reset button's value stays empty.
  EXPECT_EQ(form.Controls[1]->Value, "Submit");
  EXPECT_EQ(form.Controls[2]->Value, "");
  EXPECT_EQ(form.Controls[3]->Value, "On");
  auto* area = dynamic_cast<TTextAreaFormControlObj*>(form.Controls[10]);
  // Inside TEXTAREA entities and tags stay as typed, and the newline right after the start tag
  // counts, so the first line is empty.
  EXPECT_EQ(area->InitialLines, (QStringList{"", "line &amp; <b>", "last"}));
  EXPECT_EQ(area->Lines, area->InitialLines);
  EXPECT_EQ(area->RowCount, 2);
  auto* multi = dynamic_cast<TListBoxFormControlObj*>(form.Controls[8]);
  EXPECT_TRUE(multi->MultiSelect);
  EXPECT_EQ(multi->ItemSelected, (std::vector<bool>{true, true}));
  // A control without a name still sends its line, with nothing before the equals sign. The
  // unchecked radio button sends none, a list box sends one line for each selected option and a
  // text area one for each line of text.
  EXPECT_EQ(form.SubmitLines("").join('|'), "=pw|c=On|h=1|=|=a|=b|t=|t=line &amp; <b>|t=last");
  // The hidden field takes no place in the text; the others one marker each.
  const TSection* section = SectionWith(d.doc, QString(QChar(kFormControlMarker)));
  ASSERT_TRUE(section);
  // Ten visible controls of the second form and the loose INPUT of the first share this section:
  // 10 + 1 = 11.
  EXPECT_EQ(section->Text().toString().count(QChar(kFormControlMarker)), 11);
}

TEST(ScoutParser, MapsAnchorsTitleAndBase) {
  TScoutDoc d;
  // The second TITLE is added to the first instead of replacing it. The map "open" has no end tag,
  // so the parser is still inside it when the A tag comes.
  d.Read("<TITLE>A</TITLE><TITLE> B</TITLE><BASE HREF=http://x/ TARGET=main>"
         "<MAP NAME=nav><AREA SHAPE=rect COORDS=0,0,9,9 HREF=a.htm><AREA SHAPE=circle COORDS=5,5,3 HREF=b.htm>"
         "</MAP><MAP NAME=open><AREA HREF=c.htm COORDS=1,1,2,2>text<A NAME=n1 HREF=x>y</A>");
  EXPECT_EQ(d.title, "A B");
  EXPECT_EQ(d.base, "http://x/");
  EXPECT_EQ(d.baseTarget, "main");
  // A map joins the list when its end tag is read, so "open" is absent. The anchor n1 stands
  // within that unclosed map and is not recorded either.
  ASSERT_EQ(d.doc.MapList.Count(), 1);
  EXPECT_EQ(d.doc.MapList[0]->Name, "NAV");
  EXPECT_EQ(d.doc.MapList[0]->Links, (QStringList{"a.htm", "b.htm"}));
  EXPECT_TRUE(d.anchors.empty());
}

TEST(ScoutParser, AnchorsNamedBeforeBodyMoveToTheNewSection) {
  TScoutDoc d;
  // BODY discards the section that "top" was recorded for, so the anchor has to move to the
  // section that replaces it, or it would point to a section that is gone.
  d.Read("<A NAME=top>lost<BODY>kept<A NAME=second>");
  ASSERT_EQ(d.anchors.size(), 2u);
  const TSection* kept = SectionWith(d.doc, "kept");
  EXPECT_EQ(d.anchors.Find("top"), kept);
  // Find ignores case: "top" and "SECOND" both match names written in lower case on the page.
  EXPECT_EQ(d.anchors.Find("SECOND"), kept);
}

TEST(ScoutParser, ScriptAndStyleContentsAreNotShown) {
  TScoutDoc d;
  // Neither the bare < nor the end tag of B inside the script may end it; an end tag with a blank
  // before its > does. A script that is never closed swallows the rest of the page.
  d.Read("<STYLE>p { color: red }</STYLE>a<SCRIPT>if (a < b && c) document.write('</B>x');</script >b"
         "<script>never ended");
  EXPECT_EQ(Texts(d.doc), QStringList{"ab"});
}

TEST(ScoutParser, LongParagraphsKeepAllTheirText) {
  TScoutDoc d;
  const QString word = "word ";
  // This makes 6000 * 5 + 3 = 30003 characters in one paragraph, which must stay a single section
  // with nothing lost where the B tag changes the font.
  d.Read(word.repeated(6000) + "<B>end</B>");
  const QStringList texts = Texts(d.doc);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0], word.repeated(6000) + "end");
}

TEST(ScoutParser, ControlCharactersNeverPoseAsMarkers) {
  TScoutDoc d;
  // The characters 2 and 4 are tried both raw and as numeric entities, inside PRE and in flowing
  // text. A marker in the text stands for an image or a control, so one coming from the page would
  // refer to an object that does not exist.
  d.Read(QString("<PRE>a") + QChar(2) + "b" + QChar(4) + "&#4;&#2;</PRE>c" + QChar(4) + "d");
  for (const QString& text : Texts(d.doc)) {
    EXPECT_FALSE(text.contains(QChar(kImageMarker)) || text.contains(QChar(kFormControlMarker))) << text.toStdString();
  }
  // Raw control characters become U+FFFD, one for one, while the numeric entities for them are
  // left as written.
  EXPECT_EQ(d.All<TPreFormated>()[0]->Text().toString(), QString("a\uFFFDb\uFFFD&#4;&#2;"));
}

TEST(ScoutParser, DeepNestingIsCutAndReadsAsIfTheTagsWereAbsent) {
  TScoutDoc d;
  // Both counts lie above the parser's limits, so the innermost start tags, and later their end
  // tags, must be ignored in pairs.
  const int tables = THtmlParser::kMaxTableDepth + 4;
  const int lists = THtmlParser::kMaxListDepth + 8;
  d.Read(QString("<TABLE><TR><TD>").repeated(tables) + "deep" + QString("</TD></TR></TABLE>").repeated(tables) +
         QString("<UL><LI>").repeated(lists) + "inner" + QString("</UL>").repeated(lists) + "<P>after");
  int depth = 0;
  const TCell* cell = &d.doc;
  const ThtmlTable* deepest = nullptr;
  // Follows the first cell of the first row down from table to table, counting the levels that
  // were really built.
  while (const ThtmlTable* table = FirstTable(*cell)) {
    ++depth;
    deepest = table;
    cell = &(*table->Rows[0])[0]->Cell;
  }
  EXPECT_EQ(depth, THtmlParser::kMaxTableDepth);
  // The cells of the tables left out are cells of the deepest one.
  ASSERT_TRUE(deepest);
  // The TR and TD tags of the ignored tables still work on the deepest table, so "deep" ends up in
  // the last cell of its last row, not in the first.
  const TCellList& lastRow = *deepest->Rows[deepest->Rows.Count() - 1];
  EXPECT_TRUE(SectionWith(lastRow[lastRow.Count() - 1]->Cell, "deep"));
  const TSection* inner = SectionWith(d.doc, "inner");
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->ListLevel(), THtmlParser::kMaxListDepth);
  // If an end tag of an ignored list closed a real one, or a real list stayed open, the level here
  // would be off.
  EXPECT_EQ(SectionWith(d.doc, "after")->ListLevel(), 0);
}

TEST(ScoutParser, UnterminatedCommentsKeepWhatCameBefore) {
  {
    TScoutDoc d;
    // Reading from memory reports the open comment as an error, yet the text before it must
    // already be in the model. ParseHTMLFile, further down, meets the same fault without throwing.
    EXPECT_THROW(d.Read("<B>kept</B><!-- open"), EParseError);
    EXPECT_EQ(Texts(d.doc), QStringList{"kept"});
  }
  QTemporaryDir dir;
  const QString page = dir.filePath("page.htm");
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<TABLE><TR><TD>cell<B>bold</B> <!-- open");
  // Closing writes out the buffered bytes; the parser opens the file by name and would otherwise
  // find it empty.
  file.close();
  TScoutDoc d;
  THtmlParser parser(d.doc, d.anchors);
  EXPECT_NO_THROW(parser.ParseHTMLFile(page));
  const ThtmlTable* table = FirstTable(d.doc);
  ASSERT_TRUE(table);
  // The table, row and cell were never closed either, so this also shows that the text pending in
  // a cell is stored when the reading stops.
  EXPECT_EQ(Texts((*table->Rows[0])[0]->Cell), QStringList{"cellbold"});
}

// A file missing is said to be missing; one that is there but larger than
// the viewer reads is said to be too large, not missing.
TEST(ScoutParser, UnreadableFilesSayWhichFileAndWhy) {
  TScoutDoc d;
  THtmlParser parser(d.doc, d.anchors);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString missing = dir.filePath("no-such-page-here.htm");
  const QString large = dir.filePath("large.htm");
  {
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(kMaxSourceBytes + 1));  // sparse: no disk taken
  }
  const struct {
    QString file, said;
  } cases[] = {{missing, "Can't locate file: " + missing}, {large, tabrix::TooLargeToReadText(large)}};
  // Both readers must give the same message for the same file, so each case runs twice.
  for (const auto& c : cases)
    for (bool text : {false, true}) {
      try {
        text ? parser.ParseTextFile(c.file) : parser.ParseHTMLFile(c.file);
        // Reached when the reader returns normally. An exception of another type is not caught
        // here and fails the test as well.
        ADD_FAILURE() << "no error";
      } catch (const EFileNotFound& error) {
        EXPECT_EQ(error.Message(), c.said);
      }
    }
}

TEST(ScoutParser, TextStringsAreReadAsWritten) {
  TScoutDoc d;
  THtmlParser parser(d.doc, d.anchors);
  parser.ParseTextStrings({"a <B>&amp;</B> <!-- not a comment", QString("end") + QChar(26) + "more"});
  QStringList lines;
  for (const TPreFormated* line : d.All<TPreFormated>()) lines << line->Text().toString();
  // Two strings go in and three lines come out, the last a single blank. Tags, entities and the
  // comment opening are plain text here, and character 26 neither ends the reading nor survives.
  EXPECT_EQ(lines, (QStringList{"a <B>&amp;</B> <!-- not a comment", "end\uFFFDmore", " "}));
}

// Every page in the fixture folder read and dumped equals the dump beside it
// (NAME.htm or NAME.txt, and NAME.dump).
TEST(ScoutParser, FixturePagesMatchTheirDumps) {
  const QDir dir(FixturePath("scout/parser"));
  const QStringList pages = dir.entryList({"*.htm", "*.txt"}, QDir::Files, QDir::Name);
  // Without this, an empty or misplaced folder would pass with nothing compared.
  ASSERT_FALSE(pages.isEmpty());
  for (const QString& page : pages) {
    TScoutDoc d(dir.filePath(page));
    THtmlParser parser(d.doc, d.anchors);
    if (page.endsWith(".txt")) parser.ParseTextFile(dir.filePath(page));
    else parser.ParseHTMLFile(dir.filePath(page));
    // The parser is run directly here, so the title has to be carried over by hand before the dump
    // is taken.
    d.title = parser.Title;
    // completeBaseName cuts off just the last suffix, so a page "a.b.htm" is compared with
    // "a.b.dump".
    QFile expected(dir.filePath(QFileInfo(page).completeBaseName() + ".dump"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << page.toStdString();
    // Empty parts are skipped, so the newline at the end of the dump file does not count as a line
    // of its own.
    const QStringList want = QString::fromUtf8(expected.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(d.Dump(), want) << page.toStdString();
  }
}

}  // namespace
