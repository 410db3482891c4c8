// The spelling check over the 10 MB page in a document window, every
// reported word answered Ignore All, beside the hunspell program listing
// the page's misspelt words (hunspell -l -H) in the same run: the counter
// ratio_to_peer is our mean over hunspell's. Then one suggestion for a
// misspelt word, and the image tip of a 4000 × 3000 JPEG.
#include "../support/BenchDocumentArea.h"
#include "../support/BenchDocuments.h"
#include "document/fDoc.h"
#include "document/fToolTip.h"
#include "document/uDocumentFiles.h"
#include "document/uSpelling.h"
#include "platform/SpellEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

using namespace tabrix;
using namespace tabrix::bench;

namespace {

// Measures the spelling engine and the image tip through benchmarks that return their own seconds
// to MeanIterationTime. The hunspell program and our check read the same file, gFile, which main
// writes before anything runs. The hunspell benchmark leaves its mean in gPeerSeconds and is
// registered first, because our check divides by it. The spell session is opened by the benchmarks
// that need it and freed once at the end of main.
TDocumentBenchSetup* gSetup = nullptr;
QString gFile;
double gPeerSeconds = 0;

void BM_CheckPage_Hunspell(benchmark::State& state) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("hunspell"));
  if (program.isEmpty()) {
    state.SkipWithError("the hunspell program is not installed");
    return;
  }
  // The clock covers the whole life of the process, so hunspell's start and the loading of its
  // dictionary count. Its word list goes to the null device, which spares us reading it.
  gPeerSeconds = MeanIterationTime(state, [&] {
    QProcess peer;
    peer.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    peer.start(program, {QStringLiteral("-d"), QStringLiteral("/usr/share/hunspell/en_US"), QStringLiteral("-l"),
                         QStringLiteral("-H"), gFile});
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) state.SkipWithError("hunspell did not run");
    return timer.nsecsElapsed() / 1e9;
  });
}

void BM_CheckPage_Ours(benchmark::State& state) {
  // Opened before the clock starts. The suggestion benchmark opens it as well, since the command
  // line may select either one alone.
  OpenSpellSession();
  int reported = 0;
  const double mean = MeanIterationTime(state, [&] {
    // A new area for each iteration: its destructor deletes the window, so the next
    // FindOrOpenDocument opens the page again and does not find a document already checked.
    TDocumentArea centre;
    TfrmDoc* doc = FindOrOpenDocument(gFile);
    if (!doc || !doc->Setup()) {
      state.SkipWithError("the page did not open");
      return 0.0;
    }
    // Opening and setting up the document stay outside the time; finding the target and building
    // the check are inside.
    QElapsedTimer timer;
    timer.start();
    const auto target = SpellTargetOf(*doc);
    TSpellCheck check(SpellEngine(), *target);
    reported = 0;
    // Start and Answer return true while a word waits for an answer, so the count is the number of
    // stops: true, true, false gives 2. It is reset for each iteration, and the counter shows the
    // last one.
    for (bool waiting = check.Start(); waiting; waiting = check.Answer(saIgnoreAll)) ++reported;
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (check.CheckResult != 1) state.SkipWithError("the check failed");
    return seconds;
  });
  state.counters["reported_words"] = reported;
  // gPeerSeconds is still 0 when hunspell is missing or was not selected; the ratio is then left
  // out.
  if (gPeerSeconds > 0) state.counters["ratio_to_peer"] = mean / gPeerSeconds;
}

void BM_SuggestMisspeltWord(benchmark::State& state) {
  OpenSpellSession();
  QStringList suggestions;
  MeanIterationTime(state, [&] {
    QElapsedTimer timer;
    timer.start();
    SpellEngine().Suggest(QStringLiteral("recieveing"), suggestions);
    return timer.nsecsElapsed() / 1e9;
  });
  state.counters["suggestions"] = double(suggestions.size());
}

void BM_ImageTipOfLargeJpeg(benchmark::State& state) {
  const QString file = gSetup->FilePath(QStringLiteral("large.jpg"));
  QImage picture(4000, 3000, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.fillRect(picture.rect(), QLinearGradient(0, 0, 4000, 3000));
  // Sixty bands, 20 pixels high and 50 apart, over the gradient. The remainder keeps red within
  // QColor's range: at i = 300 it is 45.
  for (int i = 0; i < 3000; i += 50) painter.fillRect(0, i, 4000, 20, QColor(i % 255, 80, 200));
  // The painter has to let go of the image before it is saved.
  painter.end();
  if (!picture.save(file, "JPG", 90)) {
    state.SkipWithError("the JPEG could not be written");
    return;
  }
  MeanIterationTime(state, [&] {
    QElapsedTimer timer;
    timer.start();
    // Constructing the tip is timed with the loading; its destruction is not, as the return value
    // is taken first.
    TfrmTooltip tip;
    tip.ShowImage(file, QPoint(100, 100));
    return timer.nsecsElapsed() / 1e9;
  });
}

BENCHMARK(BM_CheckPage_Hunspell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CheckPage_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SuggestMisspeltWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ImageTipOfLargeJpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TDocumentBenchSetup setup;
  gSetup = &setup;
  gFile = setup.FilePath(QStringLiteral("page.html"));
  WriteTenMegabytePage(gFile);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Freed while the setup and the QApplication are still alive.
  FreeSpellSession();
  return 0;
}
