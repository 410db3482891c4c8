// The viewer's layout on the first megabyte of the 10 MB mixed page, laid
// out at 800 pixels and then at 640 (a window being narrowed), beside
// QTextDocument laying out the same text at the same widths in the same run.
// Reading the page is outside the times on both sides. Then a long table
// whose first cell spans every row, laid out at the same two widths beside
// the same table without the span (ratio_to_unspanned; target at most 2).
// Last, 25,000 words (240 KB) as one paragraph, as generated logs and
// single-line exports are, laid out at the same two widths beside the same
// words in 1,000 paragraphs (ratio_to_paragraphs; target at most 2).
#include "../support/BenchPages.h"
#include "../support/BenchViews.h"
#include "scout/uReaderParser.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <map>

using namespace tabrix::scout;
using namespace tabrix::bench;

namespace {

QByteArray gPage;
double gQtSeconds = 0;

void BM_QTextDocumentLayout(benchmark::State& state) {
  QTextDocument document;
  document.setHtml(QString::fromUtf8(gPage));
  gQtSeconds = MeanIterationTime(state, [&] {
    QElapsedTimer timer;
    timer.start();
    for (const int width : {800, 640}) {
      document.setTextWidth(width);
      benchmark::DoNotOptimize(document.size());
    }
    return timer.nsecsElapsed() / 1e9;
  });
}
BENCHMARK(BM_QTextDocumentLayout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Reads the page and times its layout at 800 and then at 640 pixels, as
// the benchmark's iterations; the mean seconds, with the height of the last
// layout and the number of sections.
double TimeLayouts(benchmark::State& state, const QByteArray& page, int32_t& height, int& sections) {
  TQtTextMeasurer measurer;
  TLocalScoutHost host;
  TSectionList document(&host, &measurer);
  PrepareDocument(document);
  TAnchorList anchors;
  THtmlParser(document, anchors).ParseHTMLBuffer(page);
  sections = document.Count();
  return MeanIterationTime(state, [&] {
    QElapsedTimer timer;
    timer.start();
    for (const int width : {800, 640}) {
      int32_t maxWidth = 0;
      int32_t pos = 0;
      height = document.Layout(0, width, maxWidth, pos);
    }
    return timer.nsecsElapsed() / 1e9;
  });
}

void BM_ScoutLayout(benchmark::State& state) {
  int32_t height = 0;
  int sections = 0;
  const double mean = TimeLayouts(state, gPage, height, sections);
  if (height <= 0) state.SkipWithError("the page was not laid out");
  state.counters["sections"] = sections;
  if (gQtSeconds > 0) state.counters["ratio_to_qtextdocument"] = mean / gQtSeconds;
}
BENCHMARK(BM_ScoutLayout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A table of rows of two cells; with span, a first cell spanning them all.
QByteArray LongTable(int rows, bool span) {
  QByteArray page = "<HTML><BODY><TABLE BORDER=1>\n";
  for (int r = 0; r < rows; ++r) {
    page += "<TR>";
    if (r == 0) page += span ? "<TD ROWSPAN=" + QByteArray::number(rows) + ">side</TD>" : "<TD>side</TD>";
    else if (!span) page += "<TD>side</TD>";
    page += "<TD>row " + QByteArray::number(r) + " of the table</TD></TR>\n";
  }
  return page + "</TABLE></BODY></HTML>\n";
}

std::map<int, double> gUnspannedSeconds;

void TableLayout(benchmark::State& state, bool span) {
  const int rows = int(state.range(0));
  int32_t height = 0;
  int sections = 0;
  const double mean = TimeLayouts(state, LongTable(rows, span), height, sections);
  if (height <= rows) state.SkipWithError("the table was not laid out");
  if (!span) gUnspannedSeconds[rows] = mean;
  else if (gUnspannedSeconds[rows] > 0) state.counters["ratio_to_unspanned"] = mean / gUnspannedSeconds[rows];
}

void BM_TableWithoutSpan(benchmark::State& state) { TableLayout(state, false); }
void BM_TableFirstCellSpansAllRows(benchmark::State& state) { TableLayout(state, true); }
BENCHMARK(BM_TableWithoutSpan)->Arg(60000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TableFirstCellSpansAllRows)
    ->Arg(60000)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 25,000 words of 2 to 15 letters, about 240 KB, with a bold word now and
// then; split into that many paragraphs.
QByteArray Words(int paragraphs) {
  constexpr int kWords = 25000;
  QByteArray page = "<HTML><BODY><P>";
  uint32_t seed = 12345;
  for (int w = 0; w < kWords; ++w) {
    if (w > 0 && w % (kWords / paragraphs) == 0) page += "\n<P>";
    else if (w > 0) page += ' ';
    seed = seed * 1103515245u + 12345u;
    const int letters = 2 + int((seed >> 16) % 14);
    const bool bold = (seed >> 8) % 40 == 0;
    if (bold) page += "<B>";
    for (int i = 0; i < letters; ++i) page += char('a' + (seed >> (i % 16)) % 26);
    if (bold) page += "</B>";
  }
  return page + "\n</BODY></HTML>\n";
}

double gParagraphsSeconds = 0;

void WordsLayout(benchmark::State& state, int paragraphs) {
  int32_t height = 0;
  int sections = 0;
  const QByteArray page = Words(paragraphs);
  const double mean = TimeLayouts(state, page, height, sections);
  if (height <= 0) state.SkipWithError("the words were not laid out");
  state.counters["bytes"] = double(page.size());
  if (paragraphs > 1) gParagraphsSeconds = mean;
  else if (gParagraphsSeconds > 0) state.counters["ratio_to_paragraphs"] = mean / gParagraphsSeconds;
}

void BM_WordsInParagraphs(benchmark::State& state) { WordsLayout(state, 1000); }
void BM_WordsInOneParagraph(benchmark::State& state) { WordsLayout(state, 1); }
BENCHMARK(BM_WordsInParagraphs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WordsInOneParagraph)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  gPage = MakeMixedScoutPage().left(1024 * 1024);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
