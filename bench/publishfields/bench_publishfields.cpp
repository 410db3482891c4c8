// The publish-field expander on a 10 MB page holding 10,000 fields
// {{PUBLISH AUTO[[Tabrix Version]]}}, timed beside sed replacing the same
// text on the same file in the same run; the two results must agree. Then
// the expansions that must stop at their bounds within a second: a FILE
// holding ten fields that name itself, and a FILE of 20 MB.
#include "../support/BenchPages.h"
#include "tagdialogs/uPublishFields.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tabrix;

namespace {

// SedSeconds spells this same text as a pattern; a change here has to be made there too, or the
// two results differ.
const QByteArray kField = "{{PUBLISH AUTO[[Tabrix Version]]}}";
// The same page twice: gFile on disk for sed, gText in memory for the expander. main fills both
// before the benchmarks run.
QString gFile;
QString gText;

// The bench page with a field after every tenth of its lines, 10,000 in all.
QByteArray MakePage() {
  const QByteArray base = bench::MakeTenMegabytePage();
  const QList<QByteArray> lines = base.split('\n');
  const qsizetype every = std::max<qsizetype>(1, lines.size() / 10000);
  QByteArray page;
  page.reserve(base.size() + 10000 * kField.size());
  int fields = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    page += lines[i];
    if (fields < 10000 && i % every == every - 1) {
      page += kField;
      ++fields;
    }
    // split() yields one piece more than there are line breaks, so the last piece gets none and
    // the page stays as it was but for the fields.
    if (i + 1 < lines.size()) page += '\n';
  }
  while (fields++ < 10000) page += kField;
  return page;
}

// The time covers sed's whole process, its start and exit included; the output goes straight to
// the file and not through this program.
double SedSeconds(const QString& out) {
  QProcess sed;
  sed.setStandardOutputFile(out);
  QElapsedTimer timer;
  timer.start();
  // Square brackets are escaped because they would open a character set; the braces stand for
  // themselves in sed's basic patterns.
  sed.start(QStringLiteral("sed"), {QStringLiteral("s/{{PUBLISH AUTO\\[\\[Tabrix Version\\]\\]}}/5.5/g"), gFile});
  sed.waitForFinished(-1);
  return timer.nsecsElapsed() / 1e9;
}

void BM_ExpandTenThousandFields(benchmark::State& state) {
  TPublishFieldServices services;
  // Version and revision together must expand to 5.5, the replacement written in SedSeconds, for
  // the results to agree.
  services.Version = QStringLiteral("5");
  services.Revision = QStringLiteral("5");
  double ours = 0, sed = 0;
  int count = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    count = 0;
    const TPublishExpansion result = ExpandPublishFields(gText, QStringLiteral("PUBLISH"), gFile, count, services);
    ours += timer.nsecsElapsed() / 1e9;
    // The expander's time is already added to ours; sed and the comparison stay out of the
    // benchmark's own time as well.
    state.PauseTiming();
    const QString sedOut = gFile + QStringLiteral(".sed");
    sed += SedSeconds(sedOut);
    QFile expected(sedOut);
    if (!expected.open(QIODevice::ReadOnly) || QString::fromUtf8(expected.readAll()) != result.Text)
      state.SkipWithError("the expander and sed disagree");
    if (count != 10000) state.SkipWithError("not every field was expanded");
    state.ResumeTiming();
  }
  state.counters["fields"] = count;
  // Averages over the passes: 1.0 s in all over 5 passes gives 0.2. The ratio needs no division,
  // as both sums cover the same passes.
  state.counters["ours_s"] = ours / state.iterations();
  state.counters["sed_s"] = sed / state.iterations();
  state.counters["ratio_to_sed"] = ours / sed;
}
BENCHMARK(BM_ExpandTenThousandFields)->Unit(benchmark::kMillisecond)->Iterations(5);

// The page holding one FILE field, expanded; the seconds it took.
double TimedExpansion(benchmark::State& state, const QString& part, bool expectOk) {
  TPublishFieldServices services;
  const QString page = QStringLiteral("before {{PUBLISH FILE[[") + part + QStringLiteral("]][[]]}} after");
  double seconds = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    int count = 0;
    const TPublishExpansion result = ExpandPublishFields(page, QStringLiteral("PUBLISH"), gFile, count, services);
    seconds += timer.nsecsElapsed() / 1e9;
    // A refused expansion must also hand back the page unchanged, with nothing half expanded in
    // it.
    if (result.Ok != expectOk || (!expectOk && result.Text != page)) state.SkipWithError("the expansion did not stop as it must");
  }
  return seconds / std::max<benchmark::IterationCount>(1, state.iterations());
}

void BM_FileNamingItselfTenTimes(benchmark::State& state) {
  const QString part = QFileInfo(gFile).dir().filePath(QStringLiteral("loop.htm"));
  QFile file(part);
  file.open(QIODevice::WriteOnly);
  // Ten fields each naming the file again multiply at every level: 10, 100, 1,000 and so on, so
  // following them without a bound would not end.
  file.write(QByteArray("{{PUBLISH FILE[[loop.htm]][[]]}}").repeated(10));
  file.close();
  state.counters["seconds"] = TimedExpansion(state, QStringLiteral("loop.htm"), false);
}
BENCHMARK(BM_FileNamingItselfTenTimes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TwentyMegabyteFile(benchmark::State& state) {
  const QString part = QFileInfo(gFile).dir().filePath(QStringLiteral("huge.htm"));
  QFile file(part);
  file.open(QIODevice::WriteOnly);
  // 20,971,520 bytes without a field, so size alone is tried here, and the expansion is expected
  // to succeed.
  file.write(QByteArray(20 * 1024 * 1024, 'x'));
  file.close();
  state.counters["seconds"] = TimedExpansion(state, QStringLiteral("huge.htm"), true);
}
BENCHMARK(BM_TwentyMegabyteFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Lives until main returns, then removes the page with the sed output, loop.htm and huge.htm
  // written beside it.
  QTemporaryDir dir;
  gFile = dir.path() + QStringLiteral("/page.html");
  const QByteArray page = MakePage();
  QFile file(gFile);
  file.open(QIODevice::WriteOnly);
  file.write(page);
  file.close();
  // Decoded from the very bytes written to gFile, so that sed and the expander start from the same
  // text.
  gText = QString::fromUtf8(page);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
