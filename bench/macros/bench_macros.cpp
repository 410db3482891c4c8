// The Macros and MultiLine Clipboard panels at their sizes of use: a macros
// file of 2,000 macros in 40 categories loaded into the panel's tree and
// saved; a macro run on a word in the middle of the 10 MB page until the
// view is repainted; and the clipboard grid refreshed with 99 rows of 10 KB
// items, stored and loaded again. Each reports its median (milliseconds).
#include "../support/BenchDocuments.h"
#include "panels/fClipboardGrid.h"
#include "panels/fMacrosPanel.h"
#include "panels/uMacroStore.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace tabrix;
using namespace tabrix::bench;

namespace {

// Four benchmarks share one timing loop, TimeMedian, which takes what to set up before a pass,
// what to time and what to do after it. Each benchmark first builds its own macros or clipboard
// rows outside the clock. main hands gDoc to RunOnTenMegabyteDocument, and only the macro run uses
// it.
TfrmDoc* gDoc = nullptr;

template <class Prepare, class Step, class After>
void TimeMedian(benchmark::State& state, const char* counter, Prepare prepare, Step step, After after) {
  // The set-up and the step after stay outside the timer, so their cost reaches neither the median
  // nor the time given to the library.
  std::vector<double> times;
  for (auto _ : state) {
    prepare();
    QElapsedTimer timer;
    timer.start();
    step();
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1e3);
    after();
  }
  std::sort(times.begin(), times.end());
  // This needs at least one pass. With 21 passes index 10 is the exact middle; with 30, index 15
  // is the upper of the two middle values.
  state.counters[counter] = times[times.size() / 2];
}

QString MacroFile() { return AppDir() + QStringLiteral("bench.mac"); }

// 40 categories of 50 macros make the 2,000 that BM_LoadMacros checks for, so these counts and
// that check change together.
void WriteBigMacroFile() {
  TMacroTree tree;
  for (int c = 0; c < 40; ++c) {
    const TMacroPath category = tree.AddCategory(QStringLiteral("Category %1").arg(c));
    for (int m = 0; m < 50; ++m)
      tree.AddMacro(category, {QStringLiteral("Macro %1-%2").arg(c).arg(m),
                               QStringLiteral("<DIV CLASS=\"c%1\">\r\n  <P>").arg(m),
                               QStringLiteral("</P>\r\n</DIV>")});
  }
  tree.Save(MacroFile());
}

void BM_LoadMacros(benchmark::State& state) {
  WriteBigMacroFile();
  TMacroStore store(MacroFile());
  TMacrosPanel panel(store, nullptr);
  panel.resize(250, 600);
  panel.show();
  TimeMedian(
      state, "load_ms", [] {}, [&store] { store.Reload(); }, [] {});
  if (store.Tree().Macros().size() != 2000 || panel.treeMacro->topLevelItem(0)->childCount() != 40) std::abort();
}
BENCHMARK(BM_LoadMacros)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_SaveMacros(benchmark::State& state) {
  WriteBigMacroFile();
  TMacroTree tree;
  tree.Load(MacroFile());
  TimeMedian(
      state, "save_ms", [] {}, [&tree] {
        if (!tree.Save(MacroFile())) std::abort();
      },
      [] {});
}
BENCHMARK(BM_SaveMacros)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_RunMacro(benchmark::State& state) {
  TMacroStore& store = TMacroStore::Instance();
  // Open comes first because the tree is saved under the store's file name; Reload then brings in
  // the macro written since.
  store.Open(AppDir() + QStringLiteral("run.mac"));
  TMacroTree tree;
  tree.AddMacro({}, {QStringLiteral("Bold"), QStringLiteral("<B>"), QStringLiteral("</B>")});
  tree.Save(store.FileName());
  store.Reload();
  TimeMedian(
      state, "run_ms",
      [] {
        // Finding the word is not timed. SelectRange takes a length, so a word from 100 to 104 is
        // selected as 100 and 4.
        int position = gDoc->DocLength() / 2;
        gDoc->NextTextElement(position);
        int start = 0, end = 0;
        QString word;
        gDoc->GetWordAt(position + 1, start, end, word);
        gDoc->SelectRange(start, end - start);
      },
      [&store] {
        if (!store.RunMacro(QStringLiteral("Bold"))) std::abort();
        // grab() paints the view at once, so the repaint falls inside the timed step instead of
        // waiting for the event loop.
        gDoc->rtfDoc()->grab();
      },
      [] { gDoc->Undo(); });
}
BENCHMARK(BM_RunMacro)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_RefreshClipboardGrid(benchmark::State& state) {
  TabrixOptions().SetSaveClipboard(true);
  TabrixOptions().SetClipboardLines(99);
  TClipboardGridPanel grid(nullptr);
  grid.Started = [] { return true; };
  grid.resize(250, 600);
  grid.show();
  grid.RefreshClipboardGrid();
  QString item;
  // The size counts characters, so the item stops at the first whole line that brings it to 10,240
  // or more.
  for (int line = 0; item.size() < 10 * 1024; ++line)
    item += QStringLiteral("<P>line %1 of the item</P>\r\n").arg(line);
  // The row number in front makes every item different.
  for (int row = 0; row < 99; ++row) grid.SetRowText(row, QString::number(row) + item);
  TimeMedian(
      state, "clip_ms", [] {}, [&grid] { grid.RefreshClipboardGrid(); }, [] {});
  if (grid.strClipboard->rowCount() != 99 || !grid.Items.Item(98)) std::abort();
}
BENCHMARK(BM_RefreshClipboardGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace

int main(int argc, char** argv) { return RunOnTenMegabyteDocument(argc, argv, gDoc); }
