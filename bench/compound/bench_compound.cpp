// A web-site file of 5,000 keys: opening it and reading every key, changing
// one key and committing, and beside them the time libgsf's `gsf list` takes
// on the same file in the same run.
#include "common/uStructuredFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tabrix;

namespace {

constexpr int kSections = 50;
constexpr int kKeysPerSection = 100;  // 5,000 keys in all

// main sets this before MakeSiteFile runs, and the three benchmarks then share the one file, so
// they depend on it having been written first.
QString g_file;

QString SectionName(int s) { return QStringLiteral("Section%1").arg(s); }
QString KeyName(int k) { return QStringLiteral("Key%1").arg(k); }

void MakeSiteFile() {
  auto root = CreateStorageFile(g_file, stgmConvertedFile);
  for (int s = 0; s < kSections; ++s) {
    auto section = root->CreateStorage(SectionName(s), false);
    for (int k = 0; k < kKeysPerSection; ++k) {
      const QByteArray value = QStringLiteral("/home/user/sites/example/page-%1-%2.html").arg(s).arg(k).toUtf8();
      section->CreateStream(KeyName(k), false)->Write(value.constData(), int32_t(value.size()));
    }
  }
  // Called once, after all the keys are written, so the benchmarks that follow open a finished
  // file.
  root->Commit();
}

void BM_OpenAndReadEveryKey(benchmark::State& state) {
  // The file is opened again in each pass, so the time covers the opening as well as 5,000 reads.
  for (auto _ : state) {
    auto root = OpenStorageFile(g_file, stgmWebSiteFile);
    qsizetype total = 0;
    for (int s = 0; s < kSections; ++s)
      for (int k = 0; k < kKeysPerSection; ++k) total += CompoundReadString(*root, SectionName(s), KeyName(k), QString()).size();
    // A key that falls back to the empty default adds 0, so total stays 0 only when no key gave
    // any text.
    if (total == 0) state.SkipWithError("no keys read");
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_OpenAndReadEveryKey)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChangeOneKeyAndCommit(benchmark::State& state) {
  // Opened once, outside the loop, so a pass times the change alone.
  auto root = OpenStorageFile(g_file, stgmWebSiteFile);
  int turn = 0;
  // The counter makes each value differ from the last ("changed 1", "changed 2"), so no pass
  // writes what is already there.
  for (auto _ : state) CompoundWriteString(*root, SectionName(25), KeyName(50), QStringLiteral("changed %1").arg(++turn));
}
BENCHMARK(BM_ChangeOneKeyAndCommit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GsfList(benchmark::State& state) {
  const QString gsf = QStandardPaths::findExecutable(QStringLiteral("gsf"));
  if (gsf.isEmpty()) {
    state.SkipWithError("gsf (libgsf-bin) is not installed");
    return;
  }
  for (auto _ : state) {
    QProcess p;
    p.start(gsf, {QStringLiteral("list"), g_file});
    p.waitForFinished(60000);
    benchmark::DoNotOptimize(p.readAllStandardOutput().size());
  }
}
// The listing runs in a child process, whose work this process's CPU time would miss; real time
// counts it, along with starting the process.
BENCHMARK(BM_GsfList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Deletes the folder and the site file when it goes out of scope, so it has to outlive the
  // benchmark run.
  QTemporaryDir dir;
  g_file = dir.path() + QStringLiteral("/bench.tws");
  MakeSiteFile();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
