// The document model: cells walking their sections for layout, hit tests,
// search and copying, the document's own state, spaces and rules, deep
// copies, and what happens to a section that cannot be laid out.
#include "ScoutModelSupport.h"
#include "scout/uScoutForms.h"
#include "scout/uScoutSections.h"
#include "scout/uScoutTables.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

using namespace tabrix::scout;
using tabrix::test::TScoutDoc;

namespace {

// A section of fixed size and text whose answers are easy to predict.
class TFakeSection : public TSectionBase {
 public:
  TFakeSection(int height, const QString& text, int extent = -1) : text_(text), extent_(extent) { FlowHeight = height; }
  int32_t Layout(int32_t y, IndentManager& indents, int32_t& maxWidth, int32_t& curPos) override {
    if (Raise) throw EProcessError("Cannot show this");
    if (RaiseOther) throw std::runtime_error("broken");
    ++Layouts;
    TopY = y;
    TSectionBase::Layout(y, indents, maxWidth, curPos);
    CharCount = static_cast<int32_t>(text_.size());
    curPos += CharCount;
    if (extent_ >= 0) ExtentHeight = extent_;
    return FlowHeight;
  }
  int32_t PositionCount() const override { return CharCount; }
  // Copies the selected characters; a line end when the last one is selected.
  void CopySelection() override {
    const int from = qMax(0, Document->SelStart - StartPos);
    const int to = qMin(CharCount, Document->SelEnd - StartPos);
    if (to <= from) return;
    if (to == CharCount) AddTextLine(*Document->SelectionReceiver, text_.constData() + from, to - from);
    else Document->SelectionReceiver->AddText(text_.constData() + from, to - from);
  }
  bool HotSpotAt(int32_t, std::unique_ptr<TUrlTarget>& link, int32_t y) override {
    if (y >= LinkFrom && y < (LinkTo < 0 ? ExtentHeight : LinkTo) && !Link.isEmpty()) {
      link = std::make_unique<TUrlTarget>();
      link->URL = Link;
      return true;
    }
    return false;
  }
  int32_t CursorAt(int32_t, TCell*&, int32_t& caretHeight, int32_t& caretY, int32_t&, int32_t y) override {
    caretHeight = FlowHeight;
    caretY = 0;
    return StartPos + qMin(y, CharCount);
  }
  int32_t CharCount = 0;
  bool Raise = false;
  bool RaiseOther = false;
  int Layouts = 0;
  QString Link;
  // Where the link answers, relative to the section's top.
  int LinkFrom = 0;
  int LinkTo = -1;

 private:
  QString text_;
  int extent_;
};

template <typename T>
T* AddTo(TCell& cell, std::unique_ptr<T> section) {
  T* raw = section.get();
  cell.AddSection(std::move(section));
  return raw;
}

int32_t LayOut(TSectionList& doc, int width = 500) {
  int32_t maxWidth = 0;
  int32_t pos = 0;
  return doc.Layout(0, width, maxWidth, pos);
}

TEST(ScoutModel, AnEmptyDocumentHasNothingToShowOrFind) {
  TScoutDoc d;
  EXPECT_EQ(LayOut(d.doc), 0);
  TRecordingCanvas canvas;
  EXPECT_EQ(d.doc.Draw(canvas, QRect(5, 1, 300, 300), 1300, 5, 0), 0);
  EXPECT_TRUE(canvas.Calls.isEmpty());
  TCell* cell = nullptr;
  int32_t h = 0, cy = 0, cx = 0;
  EXPECT_EQ(d.doc.CursorAt(10, cell, h, cy, cx, 10), -1);
  EXPECT_EQ(d.doc.FindText(0, "a", false), -1);
  EXPECT_EQ(d.doc.SelectedTextLength(), 0);
  EXPECT_EQ(d.doc.SectionTop(0), 0);
}

TEST(ScoutModel, SectionsStackAndNumberTheirPositions) {
  TScoutDoc d;
  auto* a = AddTo(d.doc, std::make_unique<TFakeSection>(10, "abc"));
  AddTo(d.doc, std::make_unique<TPage>());
  auto* space = AddTo(d.doc, std::make_unique<TParagraphSpace>());
  auto* b = AddTo(d.doc, std::make_unique<TFakeSection>(20, "defg"));
  EXPECT_EQ(LayOut(d.doc), 10 + 14 + 20);
  EXPECT_EQ(b->TopY, 24);
  EXPECT_EQ(b->StartPos, 3);
  EXPECT_EQ(space->StartPos, 3);
  EXPECT_EQ(d.doc.CharCount, 7);
  // Index 1 is the page mark, which adds nothing; beyond the end gives the last top.
  const int32_t tops[] = {d.doc.SectionTop(0), d.doc.SectionTop(1), d.doc.SectionTop(2), d.doc.SectionTop(3),
                          d.doc.SectionTop(99)};
  EXPECT_EQ(std::vector<int32_t>(std::begin(tops), std::end(tops)), (std::vector<int32_t>{0, 10, 10, 24, 24}));
  int32_t top = -1;
  int index = -1;
  EXPECT_EQ(d.doc.SectionAtY(12, top, index), space);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(top, 10);
  EXPECT_EQ(d.doc.SectionAtY(44, top, index), nullptr);
  TCell* cell = nullptr;
  int32_t h = 0, cy = 0, cx = 0;
  EXPECT_EQ(d.doc.CursorAt(0, cell, h, cy, cx, 26), 3 + 2);
  EXPECT_EQ(cell, &d.doc);
  EXPECT_EQ(cy, 24);
  (void)a;
}

TEST(ScoutModel, SelectionCountsCharactersAndLineEnds) {
  TScoutDoc d;
  AddTo(d.doc, std::make_unique<TFakeSection>(10, "abc"));
  AddTo(d.doc, std::make_unique<TParagraphSpace>());
  AddTo(d.doc, std::make_unique<TFakeSection>(10, QString("de") + QChar(kImageMarker) + "g"));
  AddTo(d.doc, std::make_unique<THorzLine>(TAttributeList()));
  LayOut(d.doc);
  struct Case {
    int32_t start, end, length;
  } cases[] = {
      {1, 5, 2 + 2 + 2 + 2},  // "bc", its line end, the space's, "de"
      {5, 6, 0},              // the image alone
      {3, 3, 0},              // nothing selected
      {4, 2, 0},              // ends reversed
      {0, 7, 3 + 2 + 2 + 3 + 2},  // the rule starts where the selection ends
  };
  for (const Case& c : cases) {
    d.doc.SelStart = c.start;
    d.doc.SelEnd = c.end;
    EXPECT_EQ(d.doc.SelectedTextLength(), c.length) << c.start << ".." << c.end;
  }
}

TEST(ScoutModel, ASectionThatCannotBeShownIsReportedOnceAndDropped) {
  TScoutDoc d;
  AddTo(d.doc, std::make_unique<TFakeSection>(10, "ab"));
  auto* bad = AddTo(d.doc, std::make_unique<TFakeSection>(10, "cd"));
  bad->Raise = true;
  auto* after = AddTo(d.doc, std::make_unique<TFakeSection>(10, "ef"));
  EXPECT_EQ(LayOut(d.doc), 20);
  EXPECT_EQ(after->StartPos, 2);
  EXPECT_EQ(d.doc.Count(), 2);
  EXPECT_EQ(LayOut(d.doc), 20);
  EXPECT_EQ(d.errors.Messages, QStringList{"Cannot show this"});
  EXPECT_EQ(after->Layouts, 2);
  // Any other failure leaves nothing to show.
  AddTo(d.doc, std::make_unique<TFakeSection>(10, "gh"))->RaiseOther = true;
  EXPECT_EQ(LayOut(d.doc), 0);
}

TEST(ScoutModel, TablesWiderThanThirtyColumnsAreDropped) {
  for (const QString& row : {QString("<TD>x").repeated(31), QString("<TD COLSPAN=2000000000>x"),
                             QString("<TD COLSPAN=30>x<TD>y"), QString("<TD ROWSPAN=3>a") + QString("<TD>b").repeated(29) +
                                                              "<TR>" + QString("<TD>c").repeated(30)}) {
    TScoutDoc d;
    d.Read("before<TABLE><TR>" + row + "</TABLE><P>after");
    EXPECT_GT(LayOut(d.doc), 0);
    EXPECT_EQ(d.errors.Messages, QStringList{"Table has too many Columns"}) << row.left(40).toStdString();
    EXPECT_TRUE(d.All<ThtmlTable>().empty());
    EXPECT_EQ(d.All<TParagraphSpace>().size(), 1u);
  }
  TScoutDoc d;
  d.Read("<TABLE><TR>" + QString("<TD>x").repeated(28) + "<TD COLSPAN=2>y</TABLE>");
  LayOut(d.doc);
  EXPECT_TRUE(d.errors.Messages.isEmpty());
  ASSERT_EQ(d.All<ThtmlTable>().size(), 1u);
  EXPECT_EQ(d.All<ThtmlTable>()[0]->ColumnCount, 30);
}

TEST(ScoutModel, TableNormalisationFillsSpansWithPlaceholders) {
  TScoutDoc d;
  d.Read("<TABLE BGCOLOR=red><TR><TD COLSPAN=2 ROWSPAN=9>a<TD BGCOLOR=blue>b<TR><TD>c</TABLE>");
  ThtmlTable* table = d.All<ThtmlTable>().at(0);
  table->Normalize();
  ASSERT_EQ(table->ColumnCount, 3);
  QStringList grid;
  for (const auto& row : table->Rows) {
    QStringList cells;
    for (const auto& cell : *row) cells << QString("%1/%2").arg(cell->ColSpan).arg(cell->RowSpan);
    grid << cells.join(' ');
  }
  EXPECT_EQ(grid, (QStringList{"2/2 0/2 1/1", "0/0 0/0 1/1"}));
  EXPECT_EQ((*table->Rows[0])[0]->BgColor, clRed);
  EXPECT_EQ((*table->Rows[0])[2]->BgColor, clBlue);
}

TEST(ScoutModel, LinksAreFoundUnderFloatsThatHangBelowTheirSection) {
  TScoutDoc d;
  // A paragraph whose floating image (linked) reaches 10 pixels below it,
  // over the next paragraph and out of reach of the third.
  auto* floating = AddTo(d.doc, std::make_unique<TFakeSection>(10, "ab", 30));
  floating->Link = "float.htm";
  floating->LinkFrom = 0;
  floating->LinkTo = 20;
  AddTo(d.doc, std::make_unique<TFakeSection>(10, "cd"));
  AddTo(d.doc, std::make_unique<TFakeSection>(10, "ef"))->Link = "text.htm";
  LayOut(d.doc);
  struct Case {
    int y;
    const char* link;
  } cases[] = {{5, "float.htm"}, {15, "float.htm"}, {25, "text.htm"}, {31, ""}};
  for (const Case& c : cases) {
    std::unique_ptr<TUrlTarget> link;
    const bool found = d.doc.HotSpotAt(0, link, c.y);
    EXPECT_EQ(found ? link->URL : QString(), c.link) << c.y;
  }
}

TEST(ScoutModel, TextSectionsFindTextFromAPosition) {
  TScoutDoc d;
  d.Read("Hello <IMG SRC=x.gif>world, hello again");
  TSection* section = d.All<TSection>().at(0);
  LayOut(d.doc);
  section->StartPos = 10;
  struct Case {
    int32_t from;
    const char* text;
    bool matchCase;
    int32_t found;
  } cases[] = {
      {0, "hello", true, 10 + 14},  {0, "hello", false, 10},   {11, "HELLO", false, 24},
      {25, "hello", false, -1},     {0, "o w", false, -1},     {0, "world", true, 17},
      {40, "a", false, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(d.doc.FindText(c.from, c.text, c.matchCase), c.found) << c.text;
}

TEST(ScoutModel, DefaultsRescaleFontsAndSpaces) {
  TScoutDoc d;
  d.Read("a<FONT SIZE=7>b</FONT><P><HR SIZE=6><H1>h</H1>");
  d.doc.SetDefaults("Arial", "Courier New", clWhite, clRed, clNavy, 24);
  const TSection* section = d.All<TSection>().at(0);
  EXPECT_EQ(section->FontRuns[0].Font().Size, 24);
  EXPECT_EQ(section->FontRuns[0].Font().Name, "Arial");
  EXPECT_EQ(section->FontRuns[0].Font().Color, clNavy | kPaletteRelative);
  EXPECT_EQ(section->FontRuns[1].Font().Size, 72);
  EXPECT_EQ(section->FontRuns[1].Font().Scale, 36);
  EXPECT_EQ(d.All<TParagraphSpace>().at(0)->FlowHeight, 28);
  EXPECT_EQ(d.All<THorzLine>().at(0)->FlowHeight, 40 + 6 - 2);
  EXPECT_EQ(d.All<THeadingSpace>().at(0)->FlowHeight, 32);
  EXPECT_EQ(d.doc.Background, clWhite);
}

TEST(ScoutModel, SpacesAndRulesTakeTheirHeights) {
  TScoutDoc d;
  d.Read("<H1></H1><H2></H2><H3></H3><H4></H4><H5></H5><H6></H6><H></H>"
         "<HR><HR SIZE=21 WIDTH=50%><HR SIZE=20 WIDTH=150%><HR WIDTH=300>");
  std::vector<int32_t> headings;
  for (const THeadingSpace* space : d.All<THeadingSpace>()) headings.push_back(space->FlowHeight);
  EXPECT_EQ(headings, (std::vector<int32_t>{16, 16, 12, 12, 10, 10, 8, 8, 6, 6, 4, 4, 8, 8}));
  QStringList rules;
  for (const THorzLine* rule : d.All<THorzLine>()) {
    rules << QString("%1 %2 %3 %4").arg(rule->FlowHeight).arg(rule->RuleSize).arg(rule->RuleWidth).arg(int(rule->RuleWidthIsPercent));
  }
  EXPECT_EQ(rules, (QStringList{"20 2 -1 0", "20 2 50 1", "38 20 -1 1", "20 2 300 0"}));
}

// What the reader set on a text section (list level and kind, a left-out
// bullet, alignment, a BR's CLEAR) is kept beside the section's lines, so it
// must come through layouts at any width, with lines or without, and into a
// copy for another document.
TEST(ScoutModel, ReaderSettingsOfSectionsSurviveLayoutsAndCopies) {
  TScoutDoc d;
  d.Read("<P ALIGN=center>words enough to wrap more than once at a narrow width<BR CLEAR=left>after<P ALIGN=right>"
         "<UL PLAIN><LI>one<UL><LI>two</UL></UL><OL><LI>three</OL><DL><DT>term<DD>def</DL>");
  const auto settings = [](const TScoutDoc& doc) {
    QStringList all;
    for (const TSection* section : doc.All<TSection>()) {
      all << QString("%1 %2 %3 %4 %5 %6")
                 .arg(section->Text().toString())
                 .arg(section->ListLevel())
                 .arg(section->ItemKind())
                 .arg(section->NoMarker())
                 .arg(section->Alignment())
                 .arg(section->ClearMode());
    }
    return all;
  };
  const QStringList read = settings(d);
  ASSERT_GE(read.size(), 7) << read.join('\n').toStdString();
  EXPECT_TRUE(read.join('\n').contains("one 1 2 1 1 0")) << read.join('\n').toStdString();
  EXPECT_TRUE(read.join('\n').contains("after 0 0 0 2 1")) << read.join('\n').toStdString();
  const TSection* wrapped = nullptr;
  for (const TSection* section : d.All<TSection>()) {
    if (section->Text().toString().startsWith(u"words")) wrapped = section;
  }
  ASSERT_NE(wrapped, nullptr);
  for (const int width : {500, 60, 500}) {
    LayOut(d.doc, width);
    EXPECT_EQ(settings(d), read) << width;
    EXPECT_GT(wrapped->LineList.size(), width < 100 ? 1u : 0u) << width;
  }
  TScoutDoc copy;
  for (const auto& section : d.doc) copy.doc.AddSection(section->CreateFrom(copy.doc));
  EXPECT_EQ(settings(copy), read);
  LayOut(copy.doc, 80);
  EXPECT_EQ(settings(copy), read);
}

TEST(ScoutModel, CopiesForAnotherDocumentAreDeep) {
  TScoutDoc source;
  source.Read("<OL START=4><LI><A HREF=x.htm>link</A> and <B>bold</B><IMG SRC=p.gif ALT=pic></OL>"
              "<PRE>pre  text</PRE><TABLE BORDER><CAPTION>cap</CAPTION><TR><TD COLSPAN=2>cell</TABLE><HR SIZE=5><PAGE>");
  TScoutDoc target;
  for (const auto& section : source.doc) target.doc.AddSection(section->CreateFrom(target.doc));
  QStringList want = source.Dump();
  want.erase(std::remove_if(want.begin(), want.end(), [](const QString& l) { return l.contains("ThtmlForm"); }),
             want.end());
  source.doc.ClearContent();
  EXPECT_EQ(target.Dump(), want);
  EXPECT_EQ(source.doc.Count(), 0);
}

// A long page holds hundreds of thousands of runs: runs in one font, or
// with one link, share the document's record of it, and a copy for another
// document shares that document's records, so it outlives the source.
TEST(ScoutModel, RunsShareTheirDocumentsFontsAndLinks) {
  TScoutDoc source;
  source.Read("<P>a <B>b</B> c <B>d</B> <A HREF=x.htm>e</A> f <A HREF=x.htm>g</A><P><B>h</B>");
  std::vector<TFontObj> runs;
  for (const TSection* section : source.All<TSection>()) {
    for (const TFontObj& run : section->FontRuns) runs.push_back(run);
  }
  std::set<const TRunFace*> faces;
  std::set<const TUrlTarget*> links;
  for (const TFontObj& run : runs) {
    faces.insert(run.SharedFace());
    if (!run.Link().URL.isEmpty()) links.insert(&run.Link());
    EXPECT_EQ(run.SharedFace()->Document, &source.doc);
  }
  EXPECT_EQ(faces.size(), 3u) << "plain, bold, and the link's colour";
  EXPECT_EQ(links.size(), 1u);

  TScoutDoc target;
  for (const auto& section : source.doc) target.doc.AddSection(section->CreateFrom(target.doc));
  const QStringList want = source.Dump();
  for (const TSection* section : target.All<TSection>()) {
    for (const TFontObj& run : section->FontRuns) EXPECT_EQ(run.SharedFace()->Document, &target.doc);
  }
  source.doc.ClearContent();
  EXPECT_EQ(target.Dump(), want);
}

// A link is kept once per URL and target, the two compared exactly: the
// same URL with another target, or in other letters, is another link.
TEST(ScoutModel, LinksAreNumberedOncePerUrlAndTarget) {
  TScoutDoc d;
  const auto link = [](const QString& url, const QString& target) { return TUrlTarget{url, target}; };
  EXPECT_EQ(d.doc.LinkNumber(link("", "")), 0u);
  std::vector<TUrlTarget> made;
  for (int i = 0; i < 700; ++i) {
    const QString url = QString("page%1.htm").arg(i % 350);
    made.push_back(link(url, i < 350 ? QString() : QString("frame")));
  }
  made.push_back(link("PAGE1.htm", ""));
  made.push_back(link("", "frame"));
  std::set<uint32_t> numbers;
  for (int round = 0; round < 2; ++round) {
    for (const TUrlTarget& each : made) {
      const uint32_t number = d.doc.LinkNumber(each);
      if (round == 0) EXPECT_TRUE(numbers.insert(number).second) << qPrintable(each.URL + " " + each.Target);
      else EXPECT_EQ(numbers.count(number), 1u);
      EXPECT_EQ(d.doc.NumberedLink(number).URL, each.URL);
      EXPECT_EQ(d.doc.NumberedLink(number).Target, each.Target);
    }
  }
  EXPECT_EQ(numbers.size(), made.size());
  EXPECT_EQ(numbers.count(0u), 0u);
}

// Sections, runs and cells come from the document's arena; emptying the
// document frees every one, and the next page reuses the same memory.
TEST(ScoutModel, ADocumentReadAgainReusesItsArena) {
  TScoutDoc d;
  QString page;
  for (int i = 0; i < 200; ++i) {
    page += "<H2>Part</H2><P>Text <B>bold</B> <A HREF=x.htm>link</A><UL><LI>one<LI>two</UL>"
            "<TABLE><TR><TD>a<TD>b</TABLE><PRE>x\ny</PRE><HR>";
  }
  d.Read(page);
  const QStringList first = d.Dump();
  EXPECT_GT(d.doc.Arena().LiveObjects(), 2000);
  const std::size_t held = d.doc.Arena().HeldBytes();
  PrepareDocument(d.doc);
  d.anchors.clear();
  EXPECT_EQ(d.doc.Arena().LiveObjects(), 0);
  d.Read(page);
  EXPECT_EQ(d.Dump(), first);
  EXPECT_LE(d.doc.Arena().HeldBytes(), held);
}

// Objects of every size, from an arena and from the heap, keep their bytes
// apart, free in any order, and may outlive the arena: whatever is freed
// last gives the arena's memory back.
TEST(ScoutModel, ArenaObjectsOfAnySizeKeepApartAndFreeInAnyOrder) {
  struct TBlob : TArenaObject {
    explicit TBlob(std::size_t size, unsigned char fill) : Bytes(size, fill) {}
    std::vector<unsigned char> Bytes;
  };
  struct TSized : TArenaObject {
    unsigned char Bytes[5000];
  };
  auto arena = std::make_unique<TScoutArena>();
  std::vector<std::unique_ptr<TBlob>> kept;
  std::vector<std::unique_ptr<TSized>> sized;
  std::vector<std::pair<unsigned char*, std::size_t>> spans;
  for (int i = 0; i < 3000; ++i) {
    const std::size_t size = std::size_t(1 + (i * 37) % 400);
    const unsigned char fill = static_cast<unsigned char>(i);
    // Raw memory of odd sizes, written to its last byte.
    auto* memory = static_cast<unsigned char*>(i % 7 == 0 ? TScoutArena::AllocateOnHeap(size) : arena->Allocate(size));
    std::memset(memory, fill, size);
    spans.emplace_back(memory, size);
    if (i % 500 == 0) sized.push_back(std::unique_ptr<TSized>(new (*arena) TSized));
    if (i % 3 == 0) kept.push_back(std::unique_ptr<TBlob>(new (*arena) TBlob(8, fill)));
  }
  auto large = std::unique_ptr<TSized>(new (*arena) TSized);
  std::memset(large->Bytes, 0xAB, sizeof large->Bytes);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const auto [memory, size] = spans[i];
    for (std::size_t at = 0; at < size; ++at) ASSERT_EQ(memory[at], static_cast<unsigned char>(i)) << i;
  }
  EXPECT_EQ(arena->LiveObjects(), int64_t(3000 - 3000 / 7 - 1 + kept.size() + sized.size() + 1));
  for (std::size_t i = 0; i < spans.size(); i += 2) TScoutArena::Free(spans[i].first);
  kept.erase(kept.begin(), kept.begin() + long(kept.size() / 2));
  sized.pop_back();
  arena.reset();
  for (std::size_t i = 1; i < spans.size(); i += 2) TScoutArena::Free(spans[i].first);
  for (unsigned char byte : large->Bytes) ASSERT_EQ(byte, 0xAB);
  for (const auto& blob : kept) EXPECT_EQ(blob->Bytes.size(), 8u);
  kept.clear();
  sized.clear();
  large.reset();
}

// A section's runs, none, one in place or many in a block, answer the same
// while they are read, once the list is shrunk into the document's arena,
// and in a copy for another document; a lone run with a link, or one that
// does not start the text, cannot stay in place and keeps its link.
TEST(ScoutModel, FontRunsOfAnyCountAnswerAlikeShrunkAndCopied) {
  TScoutDoc d;
  TScoutDoc other;
  struct Case {
    int count;
    int firstPos;
    bool linkFirst;
  };
  for (const Case c : {Case{0, 0, false}, Case{1, 0, false}, Case{1, 0, true}, Case{1, 3, false}, Case{2, 0, false},
                       Case{3, 0, true}, Case{5, 0, false}, Case{9, 0, false}}) {
    const auto pos = [&c](int i) { return i == 0 ? c.firstPos : 10 * i; };
    const auto linked = [&c](int i) { return i == 0 ? c.linkFirst : i % 2 == 1; };
    TFontList runs;
    for (int i = 0; i < c.count; ++i) {
      TMyFont font;
      font.Scale = 12 + i;
      TFontObj run(d.doc, font, pos(i));
      run.Script = uint32_t((i + 1) % 3);
      if (linked(i)) run.SetLink(TUrlTarget{QString("u%1.htm").arg(i), QString()});
      runs.Add(run);
    }
    const auto check = [&](const TFontList& list, const TSectionList& document) {
      ASSERT_EQ(list.Count(), c.count);
      int seen = 0;
      for (const TFontObj& run : list) EXPECT_EQ(run.Pos, pos(seen++));
      EXPECT_EQ(seen, c.count);
      for (int i = 0; i < c.count; ++i) {
        const TFontObj run = list[i];
        EXPECT_EQ(run.Pos, pos(i));
        EXPECT_EQ(run.Font().Scale, 12 + i);
        EXPECT_EQ(int(run.Script), (i + 1) % 3);
        EXPECT_EQ(run.Link().URL, linked(i) ? QString("u%1.htm").arg(i) : QString());
        EXPECT_EQ(run.SharedFace()->Document, &document);
        EXPECT_EQ(list.IndexAt(pos(i) + 5), i);
        EXPECT_EQ(list.CharsToNextRun(pos(i) + 5, 1000), i + 1 < c.count ? 5 : 1000 - pos(i) - 5);
      }
      EXPECT_EQ(list.IndexAt(c.firstPos - 1), -1);
    };
    check(runs, d.doc);
    runs.ShrinkToFit(d.doc);
    check(runs, d.doc);
    TFontList copy;
    copy.CreateFrom(other.doc, runs);
    check(copy, other.doc);
    // A run changed in place takes its new font and link, and the others stay.
    if (c.count > 0) {
      TFontObj changed = copy[0];
      TMyFont font = changed.Font();
      font.Scale = 40;
      changed.SetFont(font);
      changed.SetLink(TUrlTarget{QStringLiteral("new.htm"), QString()});
      copy.Set(0, changed);
      EXPECT_EQ(copy[0].Font().Scale, 40);
      EXPECT_EQ(copy[0].Link().URL, QStringLiteral("new.htm"));
      EXPECT_EQ(int(copy[0].Script), 1);
      for (int i = 1; i < c.count; ++i) EXPECT_EQ(copy[i].Font().Scale, 12 + i);
    }
  }
}

// Objects from an arena and from the heap mix in one document, and an object
// that outlives the document it was made for stays usable.
namespace {

// Every link a hit test finds down the laid-out document, in order.
QStringList LinksDown(TSectionList& doc, int32_t height) {
  QStringList found;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < 400; x += 4) {
      std::unique_ptr<TUrlTarget> link;
      if (doc.HotSpotAt(x, link, y) && link && !found.contains(link->URL)) found << link->URL;
    }
  }
  return found;
}

// Lays the document out, draws it with its controls placed and tries the
// caret across its top; returns the drawing calls and every link a hit test
// finds down it.
QStringList ShowAndHitTest(TSectionList& doc, QStringList& links) {
  const int32_t height = LayOut(doc);
  EXPECT_GT(height, 0);
  TRecordingCanvas canvas;
  doc.Draw(canvas, QRect(0, 0, 600, height), 1300, 0, 0);
  doc.ApplyControlPlacements();
  TCell* cell = nullptr;
  int32_t h = 0, cy = 0, cx = 0;
  for (int32_t x = 0; x < 200; x += 3) doc.CursorAt(x, cell, h, cy, cx, 5);
  links = LinksDown(doc, height);
  return canvas.Calls;
}

// Every cell of every table in the cell, nested ones too.
void CellsOf(const TCell& cell, std::vector<const TCell*>& cells) {
  for (const auto& section : cell) {
    const auto* table = dynamic_cast<const ThtmlTable*>(section.get());
    if (!table) continue;
    for (const auto& row : table->Rows) {
      for (const auto& each : *row) {
        if (!each) continue;
        cells.push_back(&each->Cell);
        CellsOf(each->Cell, cells);
      }
    }
  }
}

}  // namespace

// Sections taken out of a document and given to another after the first is
// gone keep their fonts, links, cells and nested tables, and become the
// receiver's: laid out, drawn, hit-tested and restyled there. A table's
// spans are filled in at its first layout, after that arena is gone, so its
// rows grow in the arena they lie in.
TEST(ScoutModel, SectionsOutliveTheArenaTheyCameFrom) {
  auto maker = std::make_unique<TScoutDoc>();
  TScoutDoc keeper;
  maker->Read(
      "<P>kept <B>text</B> <A HREF=\"top.htm\">top</A><UL><LI><FONT SIZE=6>item</FONT></UL>"
      "<TABLE><TR><TD COLSPAN=3 ROWSPAN=2>cell <A HREF=\"cell.htm\">in</A><TD><TABLE><TR><TD><I>deep</I> "
      "<A HREF=\"deep.htm\">n</A></TABLE><TR><TD>x</TABLE><FORM><INPUT NAME=q></FORM>");
  const int count = maker->doc.Count();
  std::vector<std::unique_ptr<TSectionBase>> moved;
  while (maker->doc.Count() > 0) moved.push_back(maker->doc.Extract(0));
  maker.reset();
  for (auto& section : moved) keeper.doc.AddSection(std::move(section));
  keeper.doc.AddSection(std::make_unique<TParagraphSpace>());
  keeper.doc.AddSection(std::make_unique<TSection>(keeper.doc, 0, 1, nullptr, TMyFont()));
  ASSERT_EQ(keeper.doc.Count(), count + 2);
  const QStringList dump = keeper.Dump();
  EXPECT_TRUE(dump.join('\n').contains("kept")) << dump.join('\n').toStdString();
  EXPECT_TRUE(dump.join('\n').contains("deep")) << dump.join('\n').toStdString();

  std::vector<const TCell*> cells;
  CellsOf(keeper.doc, cells);
  ASSERT_EQ(cells.size(), 4u);
  for (const TCell* cell : cells) {
    EXPECT_EQ(cell->Document(), &keeper.doc);
    for (const auto& section : *cell) EXPECT_EQ(section->Document, &keeper.doc);
  }
  for (TSection* section : keeper.All<TSection>()) {
    for (const TFontObj& run : section->FontRuns) EXPECT_EQ(run.SharedFace()->Document, &keeper.doc);
  }

  QStringList links;
  EXPECT_TRUE(ShowAndHitTest(keeper.doc, links).join('\n').contains("deep"));
  EXPECT_EQ(links, (QStringList{"top.htm", "deep.htm", "cell.htm"})) << "the spanning cell is centred";
  EXPECT_GE(keeper.doc.FindText(0, "deep", false), 0);

  // The moved runs take new fonts and links from the receiver.
  TSection* first = keeper.At<TSection>(0);
  ASSERT_NE(first, nullptr);
  TFontObj run = first->FontRuns[0];
  run.SetLink(TUrlTarget{QStringLiteral("again.htm"), QString()});
  TMyFont big = run.Font();
  big.Scale = 24;
  run.SetFont(big);
  first->FontRuns.Set(0, run);
  EXPECT_EQ(first->FontRuns[0].Link().URL, QStringLiteral("again.htm"));
  EXPECT_EQ(first->FontRuns[0].Font().Scale, 24);
  keeper.doc.ClearContent();
  EXPECT_EQ(keeper.doc.Count(), 0);
}

// A section taken out keeps its fonts and links when its document is
// emptied for the next page, and the next page's runs have records of
// their own.
TEST(ScoutModel, ASectionTakenOutSurvivesItsDocumentBeingEmptied) {
  TScoutDoc d;
  d.Read("<P><B>bold</B> <A HREF=\"old.htm\">old</A>");
  int index = 0;
  while (index < d.doc.Count() && !(d.At<TSection>(index) && d.At<TSection>(index)->Text().toString().contains(u"bold"))) ++index;
  ASSERT_LT(index, d.doc.Count());
  std::unique_ptr<TSectionBase> taken = d.doc.Extract(index);
  d.doc.ClearContent();
  d.Read("<P><I>new</I> <A HREF=\"new.htm\">new</A>");
  auto& section = dynamic_cast<TSection&>(*taken);
  QStringList links;
  for (const TFontObj& run : section.FontRuns) {
    if (!run.Link().URL.isEmpty()) links << run.Link().URL;
  }
  EXPECT_EQ(links, QStringList{"old.htm"});
  EXPECT_TRUE(section.FontRuns[0].Font().Bold);
  d.doc.AddSection(std::move(taken));
  QStringList found;
  ShowAndHitTest(d.doc, found);
  EXPECT_EQ(found, (QStringList{"new.htm", "old.htm"}));

  // A new default size restyles it in the new page's records, and its
  // link stays its own.
  d.doc.DefFontSize = 24;
  d.doc.RefreshFonts();
  const TRunRecords* records = d.All<TSection>().front()->FontRuns[0].SharedFace()->Records;
  QStringList restyled;
  for (const TFontObj& run : section.FontRuns) {
    EXPECT_EQ(run.SharedFace()->Records, records);
    EXPECT_EQ(run.Font().Size, 24);
    restyled << run.Link().URL;
  }
  EXPECT_TRUE(section.FontRuns[0].Font().Bold);
  EXPECT_EQ(restyled.filter(".htm"), QStringList{"old.htm"});
}

// A copy of a section keeps the markers of its form controls but not the
// controls: laid out, drawn and hit-tested, it passes them by.
TEST(ScoutModel, ACopiedSectionWithControlMarkersIsShownWithoutThem) {
  TScoutDoc source;
  source.Read("<FORM>a <INPUT NAME=q> b <SELECT NAME=s><OPTION>o</SELECT> c</FORM>");
  TScoutDoc target;
  for (const auto& section : source.doc) target.doc.AddSection(section->CreateFrom(target.doc));
  std::vector<TSection*> texts = target.All<TSection>();
  ASSERT_FALSE(texts.empty());
  EXPECT_TRUE(texts[0]->Text().toString().contains(QChar(kFormControlMarker)));
  EXPECT_TRUE(texts[0]->ControlList().empty());
  QStringList links;
  EXPECT_TRUE(ShowAndHitTest(target.doc, links).join('\n').contains(" c\""));
  EXPECT_TRUE(links.isEmpty());
  EXPECT_GE(target.doc.FindText(0, "c", false), 0);
}

// The characters of text sections lie side by side in the document's store:
// texts that grow in turn, one longer than a block of the store that turns
// wide after it, one given a piece of itself, and a section's images stay
// each its own, and outlive the document.
TEST(ScoutModel, SectionTextsGrowApartAndOutliveTheirDocument) {
  auto maker = std::make_unique<TScoutDoc>();
  auto first = std::make_unique<TSection>(maker->doc, 0, 1, nullptr, TMyFont());
  auto second = std::make_unique<TPreFormated>(maker->doc, 0, 1, nullptr, TMyFont());
  auto image = [](const QString& source) {
    TAttributeList attributes;
    attributes.Add(std::make_unique<TAttribute>(AttSrc, 0, source));
    return attributes;
  };
  QString one;
  QString two;
  for (int i = 0; i < 3000; ++i) {
    const QString piece = QString("w%1 ").arg(i);
    first->AddText(piece);
    one += piece;
    second->AddText(piece.toUpper());
    two += piece.toUpper();
    if (i % 1000 == 0) {
      first->AddImage(image(QString("p%1.gif").arg(i)));
      one += QChar(kImageMarker);
    }
  }
  const QString longLine = QString(100000, QChar(u'\u00e9')) + QChar(u'\u0101');
  second->AddText(longLine);
  two += longLine;
  ASSERT_TRUE(second->Text().IsWide());
  auto copy = first->CreateFrom(maker->doc);
  // The long line's block is no longer filled: a piece of the section's own
  // text moves with it.
  second->AddText(second->Text().Utf16().left(4));
  two += two.left(4);
  maker.reset();
  EXPECT_EQ(first->Text().toString(), one);
  EXPECT_EQ(second->Text().toString(), two);
  EXPECT_EQ(dynamic_cast<TSection&>(*copy).Text().toString(), one);
  QStringList sources;
  for (const auto& each : dynamic_cast<TSection&>(*copy).ImageList()) sources << each->Source();
  EXPECT_EQ(sources, (QStringList{"p0.gif", "p1000.gif", "p2000.gif"}));
  EXPECT_EQ(first->ImageList().Count(), 3);
  EXPECT_EQ(first->ImageList()[2]->Pos, one.indexOf(QChar(kImageMarker), one.indexOf("w2000 ")));
}

// Latin-1 texts turn wide at every offset of the store's blocks, block ends
// among them, and stay whole when copied to another document and found there.
TEST(ScoutModel, TextsTurningWideKeepTheirCharactersAcrossDocuments) {
  TScoutDoc source;
  TScoutDoc target;
  QStringList expected;
  for (int k = 1; k <= 600; ++k) {
    auto section = std::make_unique<TSection>(source.doc, 0, 1, nullptr, TMyFont());
    QString text;
    for (int i = 0; i < k; i += 7) {
      const QString piece = QString(qMin(7, k - i), QChar(u'a' + k % 26));
      section->AddText(piece);
      text += piece;
    }
    EXPECT_FALSE(section->Text().IsWide());
    const QString tail = QStringLiteral("\u0101\u00e9");
    section->AddText(tail);
    text += tail;
    expected << text;
    source.doc.AddSection(std::move(section));
  }
  for (const auto& section : source.doc) target.doc.AddSection(section->CreateFrom(target.doc));
  source.doc.ClearContent();
  LayOut(target.doc, 400);
  QStringList copied;
  for (const TSection* section : target.All<TSection>()) {
    copied << section->Text().toString();
    const int32_t chars = static_cast<int32_t>(section->Text().size());
    EXPECT_EQ(section->MeasureRange(0, chars, false), chars * TFakeTextMeasurer::CharWidth(section->FontRuns[0].Font()));
  }
  EXPECT_EQ(copied, expected);
  const TSection* first = target.All<TSection>().front();
  const TSection* last = target.All<TSection>().back();
  EXPECT_EQ(target.doc.FindText(0, QString(599, u'c') + QStringLiteral("\u0101\u00e9"), true), last->StartPos + 1);
  EXPECT_EQ(target.doc.FindText(0, QStringLiteral("\u00c9"), false), first->StartPos + 2);
  EXPECT_EQ(target.doc.FindText(0, QStringLiteral("\u00c9"), true), -1);
}

// A text's length is kept short while it is short; growing one character
// at a time past that keeps every character, with and without images, in
// place and moved.
TEST(ScoutModel, TextLengthsStayRightWhileTheyGrowLong) {
  TScoutDoc d;
  TSection plain(d.doc, 0, 1, nullptr, TMyFont());
  TSection pictured(d.doc, 0, 1, nullptr, TMyFont());
  TAttributeList attributes;
  attributes.Add(std::make_unique<TAttribute>(AttSrc, 0, QStringLiteral("p.gif")));
  pictured.AddImage(attributes);
  const QChar one(u'x');
  for (int length = 1; length <= 9000; ++length) {
    plain.AddText(QStringView(&one, 1));
    if (length % 500 == 0) pictured.AddText(QString(length, one));
    ASSERT_EQ(plain.Text().size(), length);
  }
  EXPECT_EQ(plain.Text().toString(), QString(9000, one));
  // 500 + 1000 + ... + 9000 characters after the marker.
  EXPECT_EQ(pictured.Text().toString(), QChar(kImageMarker) + QString(85500, one));
  EXPECT_EQ(pictured.ImageList().Count(), 1);
}

TEST(ScoutModel, ScrollingMarksControlsUnplaced) {
  TScoutDoc d;
  d.Read("<INPUT><INPUT TYPE=checkbox>");
  for (const auto& control : d.doc.FormList[0]->Controls) control->Placed = true;
  d.doc.SetScrollTop(0);
  EXPECT_FALSE(d.doc.ControlsMoved);
  d.doc.SetScrollTop(40);
  EXPECT_TRUE(d.doc.ControlsMoved);
  for (const auto& control : d.doc.FormList[0]->Controls) EXPECT_FALSE(control->Placed);
  TRecordingCanvas canvas;
  d.doc.Draw(canvas, QRect(5, 1, 100, 100), 1300, 5, 0);
  d.doc.ApplyControlPlacements();
  EXPECT_FALSE(d.doc.ControlsMoved);
}

TEST(ScoutModel, RadiosOfOneNameExcludeEachOtherAndResetRestores) {
  TScoutDoc d;
  d.Read("<FORM><INPUT TYPE=radio NAME=Colour CHECKED><INPUT TYPE=radio NAME=colour><INPUT TYPE=radio>"
         "<INPUT VALUE=start></FORM>");
  const ThtmlForm& form = *d.doc.FormList[0];
  auto radio = [&](int i) { return dynamic_cast<TRadioButtonFormControlObj*>(form.Controls[i]); };
  radio(1)->Checked = true;
  radio(2)->Checked = true;
  d.doc.FormList[0]->ClearOtherRadios(radio(1));
  EXPECT_FALSE(radio(0)->Checked);
  EXPECT_TRUE(radio(2)->Checked);
  dynamic_cast<TEditFormControlObj*>(form.Controls[3])->Text = "typed";
  d.doc.FormList[0]->ResetControls();
  EXPECT_TRUE(radio(0)->Checked);
  EXPECT_FALSE(radio(1)->Checked);
  EXPECT_EQ(dynamic_cast<TEditFormControlObj*>(form.Controls[3])->Text, "start");
}

}  // namespace
