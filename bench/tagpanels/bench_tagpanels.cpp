// The HTML Tags panel's costs: loading the eight default syntax files with
// the tag colours, keys and hidden tags (as the start-up does), and filling
// the tree from them. Each reports the median of its runs in milliseconds.
#include "common/uShortcutList.h"
#include "components/uHTMLSyntaxManager.h"
#include "panels/fTagsPanel.h"
#include "panels/fTagsPanelLists.h"
#include "platform/AppPaths.h"
#include "platform/RegStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace tabrix;

namespace {

const QStringList kDefaultFiles = {"HTMLSpec4.stx", "Netscape1.stx", "Netscape2.stx", "Netscape3.stx",
                                   "Netscape4.stx", "IE2.stx",       "IE3.stx",       "javascript.stx"};

double Median(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return runs.empty() ? 0 : runs[runs.size() / 2];
}

void StartupLoading(benchmark::State& state) {
  std::vector<double> runs;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    HTMLSyntaxManager syntax;
    LoadSyntaxFiles(syntax, kDefaultFiles);
    TagLists() = TTagLists();
    TagLists().LoadAll();
    runs.push_back(timer.nsecsElapsed() / 1e6);
  }
  state.counters["startup_ms"] = Median(runs);
}
BENCHMARK(StartupLoading)->Unit(benchmark::kMillisecond)->Iterations(15);

void FillTree(benchmark::State& state) {
  HTMLSyntaxManager syntax;
  LoadSyntaxFiles(syntax, kDefaultFiles);
  TagLists().LoadAll();
  TTagsPanel panel;
  panel.Syntax = &syntax;
  std::vector<double> runs;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    panel.FillTagsTree();
    runs.push_back(timer.nsecsElapsed() / 1e6);
  }
  state.counters["fill_ms"] = Median(runs);
  state.counters["tags"] = panel.treeTags->topLevelItemCount();
}
BENCHMARK(FillTree)->Unit(benchmark::kMillisecond)->Iterations(25);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qputenv("TABRIX_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
  ResetAppPathsForTesting();
  TRegStore::ResetInstance(dir.filePath(QStringLiteral("registry.reg")));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Written now, while the folder holding it still exists.
  TRegStore::Instance().Flush();
  return 0;
}
