// The viewer's layout on the first megabyte of the 10 MB mixed page, laid
// out at 800 pixels and then at 640 (a window being narrowed), beside
// QTextDocument laying out the same text at the same widths in the same run.
// Reading the page is outside the times on both sides.
#include "../support/BenchPages.h"
#include "../support/BenchViews.h"
#include "scout/uReaderParser.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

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

void BM_ScoutLayout(benchmark::State& state) {
  TQtTextMeasurer measurer;
  TLocalScoutHost host;
  TSectionList document(&host, &measurer);
  PrepareDocument(document);
  TAnchorList anchors;
  THtmlParser(document, anchors).ParseHTMLBuffer(gPage);
  int32_t height = 0;
  const double mean = MeanIterationTime(state, [&] {
    QElapsedTimer timer;
    timer.start();
    for (const int width : {800, 640}) {
      int32_t maxWidth = 0;
      int32_t pos = 0;
      height = document.Layout(0, width, maxWidth, pos);
    }
    return timer.nsecsElapsed() / 1e9;
  });
  if (height <= 0) state.SkipWithError("the page was not laid out");
  state.counters["sections"] = document.Count();
  if (gQtSeconds > 0) state.counters["ratio_to_qtextdocument"] = mean / gQtSeconds;
}
BENCHMARK(BM_ScoutLayout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
