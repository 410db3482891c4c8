// The viewer's reader on a 10 MB mixed page: reading the file and parsing it
// into a document with the real font measurer, beside xmllint reading the
// same file as HTML in the same run.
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

using namespace tabrix::scout;
using namespace tabrix::bench;

namespace {

QString gFile;
double gXmllintSeconds = 0;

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
    THtmlParser parser(document, anchors);
    parser.ParseHTMLFile(gFile);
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
  if (!file.open(QIODevice::WriteOnly) || file.write(MakeMixedScoutPage()) < 0) return 1;
  file.close();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
