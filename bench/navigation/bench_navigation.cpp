// Navigation in a document window on the 10 MB page: the next and previous
// tag and error from 1,000 random positions, line jumps, the page's weight
// and Smart Paste of 1 MB. Each jump kind reports its median and its worst
// time as counters (milliseconds).
#include "../support/BenchDocuments.h"
#include "common/uOptions.h"
#include "components/uHTMLSyntaxManager.h"
#include "document/fDoc.h"
#include "document/uDocumentWeight.h"
#include "platform/MessageDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace tabrix;
using namespace tabrix::bench;

namespace {

TfrmDoc* gDoc = nullptr;

std::vector<int> RandomPositions(int count, int limit) {
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> at(0, limit);
  std::vector<int> positions(static_cast<size_t>(count));
  for (int& p : positions) p = at(random);
  return positions;
}

// Times each call on its own; median and worst go into the counters.
template <class Jump>
void TimeJumps(benchmark::State& state, Jump jump, int limit) {
  const std::vector<int> positions = RandomPositions(1000, limit);
  std::vector<double> times;
  for (auto _ : state) {
    times.clear();
    QElapsedTimer total;
    total.start();
    for (const int p : positions) {
      QElapsedTimer timer;
      timer.start();
      benchmark::DoNotOptimize(jump(p));
      times.push_back(timer.nsecsElapsed() / 1e6);
    }
    state.SetIterationTime(total.nsecsElapsed() / 1e9);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["worst_ms"] = times.back();
}

void BM_NextTag(benchmark::State& state) {
  TimeJumps(state, [](int p) { return gDoc->FindNextElement(4, p); }, gDoc->DocLength());
}
void BM_PrevTag(benchmark::State& state) {
  TimeJumps(state, [](int p) { return gDoc->FindPrevElement(4, p); }, gDoc->DocLength());
}
void BM_NextError(benchmark::State& state) {
  TimeJumps(state, [](int p) { return gDoc->FindNextElement(2, p); }, gDoc->DocLength());
}
void BM_PrevError(benchmark::State& state) {
  TimeJumps(state, [](int p) { return gDoc->FindPrevElement(2, p); }, gDoc->DocLength());
}
// A line jump as the navigation bar makes it: the line's start, then the caret there.
void BM_LineJump(benchmark::State& state) {
  TimeJumps(
      state,
      [](int line) {
        const int p = gDoc->GetLineStart(line);
        gDoc->SelectRange(p, 0);
        return p;
      },
      gDoc->DocumentServer()->LineCount() - 1);
}
BENCHMARK(BM_NextTag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrevTag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NextError)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrevError)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LineJump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DocumentWeight(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetDocumentDownloadSize());
}
BENCHMARK(BM_DocumentWeight)->Unit(benchmark::kMillisecond)->Iterations(5);

// 1 MB of mail-like lines pasted over an empty selection at the page's end.
void BM_SmartPaste(benchmark::State& state) {
  QString text;
  for (int i = 0; text.size() < 1024 * 1024; ++i)
    text += i % 8 == 7 ? QStringLiteral("\n") : QStringLiteral("  a line of flowed mail text, number ") + QString::number(i) + u'\n';
  QGuiApplication::clipboard()->setText(text);
  for (auto _ : state) {
    gDoc->SetCaretPos(gDoc->DocLength());
    QElapsedTimer timer;
    timer.start();
    gDoc->SmartPaste();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    state.PauseTiming();
    gDoc->Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SmartPaste)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunOnTenMegabyteDocument(argc, argv, gDoc); }
