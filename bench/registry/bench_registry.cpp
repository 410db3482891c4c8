// Settings reads by name, and a burst of writes inside one event-loop turn.
// Runs inside a running event loop, as the program does.
#include "common/uRegistry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace tabrix;

namespace {

void SeedSettings() {
  TTabrixReg& reg = TabrixReg();
  reg.OpenSection(QString(rkOptionsGeneral), true);
  for (int i = 0; i < 40; ++i) reg.WriteInteger(QStringLiteral("Setting%1").arg(i), i);
  reg.WriteBool(QString(rvSoundEffects), true);
  TRegStore::Instance().Flush();
}

void BM_SettingReadByName(benchmark::State& state) {
  const QString section(rkOptionsGeneral);
  const QString name(rvSoundEffects);
  for (auto _ : state) {
    TabrixReg().OpenSection(section, false);
    benchmark::DoNotOptimize(ReadRegBool(name, false));
  }
}
BENCHMARK(BM_SettingReadByName);

void BM_ThousandWritesInOneTurn(benchmark::State& state) {
  TRegStore& store = TRegStore::Instance();
  int fileWrites = 0, turns = 0;
  for (auto _ : state) {
    const int before = store.FileWriteCount();
    TTabrixReg& reg = TabrixReg();
    reg.OpenSection(QStringLiteral("Bench"), true);
    for (int i = 0; i < 1000; ++i) reg.WriteInteger(QStringLiteral("W%1").arg(i), i + turns);
    QCoreApplication::processEvents();  // the end of the turn: one flush
    fileWrites += store.FileWriteCount() - before;
    ++turns;
  }
  state.counters["file_writes_per_turn"] = double(fileWrites) / turns;
}
BENCHMARK(BM_ThousandWritesInOneTurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  TRegStore::ResetInstance(dir.path() + QStringLiteral("/registry.reg"));
  benchmark::Initialize(&argc, argv);
  int rc = 0;
  QTimer::singleShot(0, [&] {
    SeedSettings();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TRegStore::ResetInstance(QString());
    QCoreApplication::exit(rc);
  });
  return app.exec();
}
