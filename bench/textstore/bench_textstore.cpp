// The document server on a 10 MB page: loading (with the element split),
// single-character inserts at random places, and Replace All of a character
// by two as one undo group, timed beside sed doing the same replacement on
// the same file in the same run.
#include "../support/BenchPages.h"
#include "components/uHTMLTextDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace tabrix;

namespace {

// Set by WritePage before the benchmarks run; they multiply it by their iterations to report bytes
// per second.
qint64 gPageBytes = 0;

void WritePage(const QString& path) {
  const QByteArray page = bench::MakeTenMegabytePage();
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(page);
  gPageBytes = page.size();
}

// Path of the page under test, set in main before any benchmark runs. The benchmarks only read it;
// their own output goes to names with a suffix added.
QString gFile;

void BM_LoadTenMegabytePage(benchmark::State& state) {
  int elements = 0;
  for (auto _ : state) {
    // A fresh document each pass keeps earlier loads out of the result; its construction and
    // destruction fall inside the measured time.
    HTMLTextDocument doc;
    doc.LoadFromFile(gFile);
    elements = doc.ElementCount();
    benchmark::DoNotOptimize(elements);
  }
  state.SetBytesProcessed(state.iterations() * gPageBytes);
  state.counters["elements"] = elements;
}
BENCHMARK(BM_LoadTenMegabytePage)->Unit(benchmark::kMillisecond)->Iterations(5);

// The element split alone, on a loaded page.
void BM_SplitElementsOnly(benchmark::State& state) {
  HTMLTextDocument doc;
  doc.LoadFromFile(gFile);
  // The load stands before the loop and is not timed. Each pass splits the same unchanged text
  // again.
  for (auto _ : state) doc.Reparse();
  state.SetBytesProcessed(state.iterations() * gPageBytes);
}
BENCHMARK(BM_SplitElementsOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// What any loader pays: reading the bytes and decoding them, for comparison.
void BM_ReadAndDecodeOnly(benchmark::State& state) {
  for (auto _ : state) {
    QFile file(gFile);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    benchmark::DoNotOptimize(text.size());
  }
  state.SetBytesProcessed(state.iterations() * gPageBytes);
}
BENCHMARK(BM_ReadAndDecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each insert is timed on its own, and the page grows by one character each time, 10,000 in all.
// The fixed seed repeats the same sequence of places and characters from run to run, so results
// can be compared.
void BM_TenThousandSingleCharacterInserts(benchmark::State& state) {
  HTMLTextDocument doc;
  doc.LoadFromFile(gFile);
  QRandomGenerator random(42);
  // The markup characters at the end make some inserts change the tag structure and not just the
  // words.
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz <>\"=");
  std::vector<double> micros;
  micros.reserve(10000);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      // The bound is exclusive, so adding one lets an insert land at the very end of the text too.
      const int at = static_cast<int>(random.bounded(doc.Length() + 1));
      const QString text(letters[static_cast<int>(random.bounded(letters.size()))]);
      const auto begin = std::chrono::steady_clock::now();
      doc.ReplaceText(at, 0, text);
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  // With 10,000 sorted samples the median is at index 5,000 and the 99th percentile at index
  // 9,900, leaving 99 samples above it. These indexes rely on the sort just before.
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_TenThousandSingleCharacterInserts)->Unit(benchmark::kMillisecond)->Iterations(1);

// Replace All as the find-and-replace command runs it on a headless server.
int ReplaceAll(HTMLTextDocument& doc, const QString& find, const QString& replace) {
  return doc.ReplaceAll(find, replace, false, true);
}

// The time runs from before the process starts until it has exited, so it includes starting sed,
// reading the page and writing the result. Output goes straight to a file, which keeps this
// process from having to drain a pipe; -1 waits without a limit.
double SedSeconds(const QString& out) {
  QProcess sed;
  sed.setStandardOutputFile(out);
  QElapsedTimer timer;
  timer.start();
  sed.start(QStringLiteral("sed"), {QStringLiteral("s/o/oo/g"), gFile});
  sed.waitForFinished(-1);
  return timer.nsecsElapsed() / 1e9;
}

// Whether the document, saved, holds the bytes of a file.
bool SameAsFile(const HTMLTextDocument& doc, const QString& path) {
  // Saved under its own suffix so that the file it is compared with is not overwritten.
  const QString saved = path + QStringLiteral(".ours");
  doc.SaveToFile(saved);
  QFile a(saved), b(path);
  return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
}

// Two clocks run here. The benchmark's own is paused around loading, sed and the comparison, while
// ours sums only the ReplaceAll calls. The document is destroyed at the end of each pass, after
// timing resumes, so the benchmark's time includes that and ours_s does not.
void BM_ReplaceAllOneCharacterByTwo(benchmark::State& state) {
  double ours = 0, sed = 0;
  int count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HTMLTextDocument doc;
    doc.LoadFromFile(gFile);
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    count = ReplaceAll(doc, QStringLiteral("o"), QStringLiteral("oo"));
    ours += timer.nsecsElapsed() / 1e9;
    state.PauseTiming();
    // The document is new in each pass, so one entry here means the whole replacement can be
    // undone in a single step.
    if (doc.UndoManager().UndoCount() != 1) state.SkipWithError("Replace All was not one undo step");
    const QString sedOut = gFile + QStringLiteral(".sed");
    sed += SedSeconds(sedOut);
    if (!SameAsFile(doc, sedOut)) state.SkipWithError("Replace All and sed disagree");
    state.ResumeTiming();
  }
  state.counters["replacements"] = count;
  state.counters["ours_s"] = ours / state.iterations();
  state.counters["sed_s"] = sed / state.iterations();
  // Both are totals over the same passes, so their quotient equals that of the two means; 2 would
  // mean twice as slow as sed.
  state.counters["ratio_to_sed"] = ours / sed;
}
BENCHMARK(BM_ReplaceAllOneCharacterByTwo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  // The folder is deleted when main returns, together with the page, the sed output and the saved
  // copies.
  gFile = dir.path() + QStringLiteral("/page.html");
  WritePage(gFile);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
