// A page of the lighter edition holding 100,000 small records, read into
// HTML; it must take under a second.
#include "tagdialogs/uByteRecords.h"
#include "tagdialogs/uReadTXX.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace tabrix;

namespace {

// Builds one page in memory and reads it repeatedly with ReadTXXBytes, checking the HTML after
// each read. The record count written into the header and the loop that writes the records both
// use this number, so they agree.
constexpr int kRecords = 100000;

QByteArray MakePage() {
  QByteArray bytes = "Tabrix Express File1.00";
  AppendInt32(bytes, kRecords);
  for (int i = 0; i < kRecords; ++i) {
    AppendInt32(bytes, 0);  // a paragraph
    AppendString(bytes, QStringLiteral("line %1").arg(i));
    AppendInt32(bytes, 0);  // no alignment
    bytes += char(0);       // no line break
  }
  return bytes;
}

void BM_HundredThousandRecords(benchmark::State& state) {
  const QByteArray page = MakePage();
  double seconds = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const QString html = ReadTXXBytes(page);
    // Adds up the reading alone; the check below falls in the benchmark's own time but not in this
    // sum.
    seconds += timer.nsecsElapsed() / 1e9;
    if (!html.contains(QStringLiteral("line %1").arg(kRecords - 1)) || html.count(QStringLiteral("</BODY>")) != 1)
      state.SkipWithError("the page did not come out whole");
  }
  // The lower bound of 1 keeps the division from having a zero divisor.
  state.counters["seconds"] = seconds / std::max<benchmark::IterationCount>(1, state.iterations());
}
BENCHMARK(BM_HundredThousandRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
