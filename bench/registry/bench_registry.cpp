// Settings reads by name and through the options object's getters, a burst
// of writes inside one event-loop turn, a batch of typed writes to a
// compound file, and start-up and a write with a 50 MB settings file (each
// within a second), and a key of many values read in time with their count.
// Runs inside a running event loop, as the program does.
#include "common/UPTStructuredStorage.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "common/uStructuredFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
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

// What the program's code does: a getter on the shared options object, each
// opening its section and reading one value.
void BM_OptionsGetter(benchmark::State& state) {
  TabrixOptions();  // made once, as at start-up
  for (auto _ : state) {
    benchmark::DoNotOptimize(TabrixOptions().SoundFX());
    benchmark::DoNotOptimize(TabrixOptions().DocumentDirectory());
  }
  state.SetItemsProcessed(2 * state.iterations());
  state.counters["ns_per_getter"] = benchmark::Counter(double(2 * state.iterations()), benchmark::Counter::kIsRate |
                                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_OptionsGetter)->Repetitions(5)->ReportAggregatesOnly(true);

// Each of the two getters alone: the folder getter reads two settings and
// finds its fallback folder, the plain one reads one.
void BM_OneGetter(benchmark::State& state) {
  TabrixOptions();
  const bool folder = state.range(0) != 0;
  for (auto _ : state) {
    if (folder) benchmark::DoNotOptimize(TabrixOptions().DocumentDirectory());
    else benchmark::DoNotOptimize(TabrixOptions().SoundFX());
  }
  state.SetLabel(folder ? "DocumentDirectory" : "SoundFX");
}
BENCHMARK(BM_OneGetter)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

// A web-site file saved key by key, with and without a batch around it.
void BM_ThreeHundredStructuredWrites(benchmark::State& state) {
  const bool batched = state.range(0) != 0;
  QTemporaryDir dir;
  auto root = CreateStorageFile(dir.path() + QStringLiteral("/site.tws"), stgmWebSiteFile);
  int commits = 0, rounds = 0;
  for (auto _ : state) {
    const int before = CompoundFileWriteCount();
    {
      std::optional<TCompoundBatch> batch;
      if (batched) batch.emplace(*root);
      for (int i = 0; i < 300; ++i) CompoundWriteInteger(*root, QStringLiteral("Tasks"), QStringLiteral("K%1").arg(i), i + rounds);
    }
    commits += CompoundFileWriteCount() - before;
    ++rounds;
  }
  state.counters["commits_per_300"] = double(commits) / rounds;
}
BENCHMARK(BM_ThreeHundredStructuredWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// A settings file of about 50 MB: keys of twenty values each, as a long
// history of sites and pages leaves them.
QString BigSettingsFile(const QString& dir) {
  const QString name = dir + QStringLiteral("/big.reg");
  if (QFile::exists(name)) return name;
  QByteArray text("REGEDIT4\n\n");
  for (int key = 0; text.size() < 50 * 1024 * 1024; ++key) {
    text += "[HKEY_CURRENT_USER\\Software\\Brindle\\Tabrix5\\History\\Site" + QByteArray::number(key) + "]\n";
    for (int v = 0; v < 20; ++v)
      text += "\"Page" + QByteArray::number(v) + "\"=\"/home/user/sites/site" + QByteArray::number(key) + "/pages/page" +
              QByteArray::number(v) + ".html\"\n";
    text += '\n';
  }
  QFile file(name);
  if (file.open(QIODevice::WriteOnly)) file.write(text);
  return name;
}

void BM_FiftyMegabyteStoreStartUp(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = BigSettingsFile(dir.path());
  for (auto _ : state) {
    TRegStore store(file);
    benchmark::DoNotOptimize(store.FindKey(HKEY_CURRENT_USER, {"Software", "Brindle", "Tabrix5", "History", "Site7"}));
  }
  state.SetLabel("within 1 s: " + std::to_string(QFile(file).size() >> 20) + " MB");
}
BENCHMARK(BM_FiftyMegabyteStoreStartUp)->Unit(benchmark::kMillisecond)->Iterations(3);

// One setting written and saved; with Arg 1 another copy wrote the file
// just before, so the write first takes in what it changed.
void BM_FiftyMegabyteStoreWrite(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = BigSettingsFile(dir.path());
  TRegStore store(file);
  TRegStore other(file);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0)) {
      other.SetValue(HKEY_CURRENT_USER, {"Other"}, RegValue::Integer("Round", ++round));
      other.Flush();
    }
    state.ResumeTiming();
    store.SetValue(HKEY_CURRENT_USER, {"Software", "Brindle", "Tabrix5", "Options"}, RegValue::Integer("Round", ++round));
    store.Flush();
  }
  state.SetLabel(state.range(0) ? "within 1 s, after another copy's write" : "within 1 s");
}
BENCHMARK(BM_FiftyMegabyteStoreWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// One key of many values (a long list a user built up), read from its file
// and each value looked up by name: in time with the count, so 64,000
// values take about four times what 16,000 take.
void BM_KeyOfManyValuesRead(benchmark::State& state) {
  const int count = int(state.range(0));
  QTemporaryDir dir;
  const QString file = dir.path() + QStringLiteral("/many.reg");
  {
    QByteArray text("REGEDIT4\n\n[HKEY_CURRENT_USER\\Many]\n");
    for (int v = 0; v < count; ++v) text += "\"Value" + QByteArray::number(v) + "\"=dword:00000001\n";
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) out.write(text);
  }
  QStringList names;
  for (int v = 0; v < count; ++v) names << QStringLiteral("VALUE%1").arg(v);
  for (auto _ : state) {
    TRegStore store(file);
    const RegKeyNode* key = store.FindKey(HKEY_CURRENT_USER, {QStringLiteral("Many")});
    int found = 0;
    for (const QString& name : names) found += key && key->Value(name) ? 1 : 0;
    if (found != count) state.SkipWithError("a value was not found");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_KeyOfManyValuesRead)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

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
