// Editing a document window on the 10 MB page: Shift+Enter pressed at the
// page's end and Bold on a word in its middle, each timed from the press to
// the repainted view, and the editor's pop-up menu built over a tag in the
// middle. Each reports its median and its worst time as counters
// (milliseconds).
#include "../support/BenchDocuments.h"
#include "components/uHTMLEditView.h"
#include "document/fDoc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace tabrix;
using namespace tabrix::bench;

namespace {

TfrmDoc* gDoc = nullptr;

// Times each iteration's step on its own, with undo outside the timing;
// median and worst go into the counters.
template <class Prepare, class Step>
void TimeSteps(benchmark::State& state, Prepare prepare, Step step, bool undo) {
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    step();
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1e3);
    state.PauseTiming();
    if (undo) gDoc->Undo();
    state.ResumeTiming();
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["worst_ms"] = times.back();
}

// A key pressed and released in the view, then the view repainted.
void PressAndPaint(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(gDoc->rtfDoc(), &press);
  QApplication::sendEvent(gDoc->rtfDoc(), &release);
  gDoc->rtfDoc()->grab();
}

void BM_ShiftEnterAtEnd(benchmark::State& state) {
  TimeSteps(
      state, [] { gDoc->SetCaretPos(gDoc->DocLength()); }, [] { PressAndPaint(Qt::Key_Return, Qt::ShiftModifier); },
      true);
}
BENCHMARK(BM_ShiftEnterAtEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The first plain word at or after the middle of the page.
void SelectMiddleWord() {
  int position = gDoc->DocLength() / 2;
  gDoc->NextTextElement(position);
  int start = 0, end = 0;
  QString word;
  gDoc->GetWordAt(position + 1, start, end, word);
  gDoc->SelectRange(start, end - start);
}

void BM_BoldOnMiddleWord(benchmark::State& state) {
  TimeSteps(
      state, SelectMiddleWord,
      [] {
        gDoc->FormatBold();
        gDoc->rtfDoc()->grab();
      },
      true);
}
BENCHMARK(BM_BoldOnMiddleWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The pop-up as a right click over a tag in the middle makes it: its items
// for the tag, then their enabling and the macros submenu as it opens.
void BM_PopupOverMiddleTag(benchmark::State& state) {
  int tag = gDoc->DocLength() / 2;
  gDoc->NextTagText(tag);
  gDoc->SelectRange(tag, 0);
  TimeSteps(
      state, [] {},
      [tag] {
        gDoc->BuildContextMenuAt(tag + 1);
        gDoc->popViewMainPopup();
      },
      false);
}
BENCHMARK(BM_PopupOverMiddleTag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) { return RunOnTenMegabyteDocument(argc, argv, gDoc); }
