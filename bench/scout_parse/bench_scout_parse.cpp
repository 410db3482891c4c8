// The viewer's reader on a 10 MB mixed page: reading the file and parsing it
// into a document with the real font measurer, beside xmllint reading the
// same file as HTML in the same run; and the size of the document it makes
// against the size of the file.
#include "../support/BenchPages.h"
#include "../support/BenchViews.h"
#include "scout/uReaderParser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace tabrix::scout;
using namespace tabrix::bench;

namespace {

QString gFile;
qint64 gFileBytes = 0;
double gXmllintSeconds = 0;

// Bytes of the heap in use, mapped blocks included.
double HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// One parse of the file into a prepared document, which the caller keeps.
void ParseInto(TSectionList& document, TAnchorList& anchors, const QString& file) {
  THtmlParser parser(document, anchors);
  parser.ParseHTMLFile(file);
}

// The heap the document holds once read, measured before any other parse
// of the page in the process: later documents take their blocks from what
// earlier ones gave back. A short page read first brings in the fonts and
// the measurer's caches, which belong to no one document.
void BM_ModelSize(benchmark::State& state) {
  TQtTextMeasurer measurer;
  {
    QTemporaryDir dir;
    const QString start = dir.path() + QStringLiteral("/start.htm");
    QFile file(start);
    if (!file.open(QIODevice::WriteOnly) || file.write(MakeMixedScoutPage().left(64 * 1024)) < 0) {
      state.SkipWithError("cannot write the short page");
      return;
    }
    file.close();
    TLocalScoutHost host(start);
    TSectionList document(&host, &measurer);
    TAnchorList anchors;
    PrepareDocument(document);
    ParseInto(document, anchors, start);
  }
  double bytes = 0;
  for (auto _ : state) {
    TLocalScoutHost host(gFile);
    const double before = HeapBytesInUse();
    auto document = std::make_unique<TSectionList>(&host, &measurer);
    auto anchors = std::make_unique<TAnchorList>();
    PrepareDocument(*document);
    ParseInto(*document, *anchors, gFile);
    bytes = HeapBytesInUse() - before;
    if (document->Count() < 1000) state.SkipWithError("the page was not read");
  }
  state.counters["model_MB"] = bytes / (1024 * 1024);
  state.counters["file_MB"] = static_cast<double>(gFileBytes) / (1024 * 1024);
  state.counters["model_to_file"] = bytes / static_cast<double>(gFileBytes);
}
BENCHMARK(BM_ModelSize)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_XmllintHtml(benchmark::State& state) {
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (xmllint.isEmpty()) {
    state.SkipWithError("xmllint (libxml2-utils) is not installed");
    return;
  }
  gXmllintSeconds = MeanIterationTime(state, [&] {
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    // The page's scripts hold "</B>", which xmllint reports some 13,000
    // times: what is timed is its reading, not the printing of those.
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(xmllint, {QStringLiteral("--html"), QStringLiteral("--noout"), QStringLiteral("--recover"), gFile});
    p.waitForFinished(120000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (p.exitStatus() != QProcess::NormalExit) state.SkipWithError("xmllint did not finish");
    return seconds;
  });
}
BENCHMARK(BM_XmllintHtml)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseHTMLFile(benchmark::State& state) {
  TQtTextMeasurer measurer;
  TLocalScoutHost host(gFile);
  const double mean = MeanIterationTime(state, [&] {
    TSectionList document(&host, &measurer);
    PrepareDocument(document);
    TAnchorList anchors;
    QElapsedTimer timer;
    timer.start();
    ParseInto(document, anchors, gFile);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (document.Count() < 1000) state.SkipWithError("the page was not read");
    return seconds;
  });
  if (gXmllintSeconds > 0) state.counters["ratio_to_xmllint"] = mean / gXmllintSeconds;
}
BENCHMARK(BM_ParseHTMLFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  gFile = dir.path() + QStringLiteral("/mixed.htm");
  QFile file(gFile);
  const QByteArray page = MakeMixedScoutPage();
  if (!file.open(QIODevice::WriteOnly) || file.write(page) < 0) return 1;
  file.close();
  gFileBytes = page.size();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
