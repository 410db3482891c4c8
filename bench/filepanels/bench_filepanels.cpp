// The file panels' views: the Local Files list on a 5,000-file folder in
// details view until every row is read and painted; a filter change on that
// folder until painted again; a column sort of 10,000 remote files in the
// Internet Files list. Targets: the folder under 300 ms, the filter under
// 50 ms, the sort under 100 ms. (The upload and download walks beside curl
// are not measured here.)
#include "ftp/uInternetFiles.h"
#include "platform/PTShellList.h"
#include "platform/RegStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tabrix;

namespace {

constexpr int kLocalFiles = 5000;
constexpr int kRemoteFiles = 10000;
QString g_folder;

// Waits until the list has read its folder, then paints it.
bool FillAndPaint(TPTShellList& list, bool& filled) {
  QElapsedTimer clock;
  clock.start();
  while (!filled && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
  list.grab();
  return filled && list.ItemPaths().size() >= kLocalFiles / 2;
}

void BM_LocalFolderInDetailsUntilPainted(benchmark::State& state) {
  for (auto _ : state) {
    TPTShellList list;
    list.resize(500, 700);
    list.SetViewStyle(3);
    list.SetOptions(TPTShellList::ptsloHideFolders);
    bool filled = false;
    QObject::connect(&list, &TPTShellList::FillComplete, [&filled] { filled = true; });
    list.SetFolder(g_folder);
    if (!FillAndPaint(list, filled)) state.SkipWithError("the list was not filled");
  }
}
BENCHMARK(BM_LocalFolderInDetailsUntilPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FilterChangeUntilPainted(benchmark::State& state) {
  TPTShellList list;
  list.resize(500, 700);
  list.SetViewStyle(3);
  bool filled = false;
  QObject::connect(&list, &TPTShellList::FillComplete, [&filled] { filled = true; });
  list.SetFolder(g_folder);
  FillAndPaint(list, filled);
  bool html = false;
  for (auto _ : state) {
    html = !html;
    list.SetFilter(html ? QStringLiteral("*.htm;*.html") : QStringLiteral("*.gif;*.jpg"));
    QCoreApplication::processEvents();
    list.grab();
  }
}
BENCHMARK(BM_FilterChangeUntilPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_SortTenThousandRemoteFiles(benchmark::State& state) {
  TInternetFiles model;
  std::vector<FTP_FILE_INFO> rows;
  rows.reserve(kRemoteFiles);
  for (int i = 0; i < kRemoteFiles; ++i)
    rows.push_back({QStringLiteral("file%1.htm").arg((i * 7919) % kRemoteFiles), QString::number((i * 104729) % 99991),
                    QStringLiteral("Jan %1 12:00").arg(1 + i % 28), QStringLiteral("-rw-r--r--"), QString(),
                    QStringLiteral("web"), QStringLiteral("web")});
  model.List().Assign(rows);
  int column = 0;
  for (auto _ : state) {
    column = column == 0 ? 1 : 0;
    model.SetSortOrder(column, model.GetSortOrder(column) == QLatin1String("Normal") ? QStringLiteral("Reverse")
                                                                                     : QStringLiteral("Normal"));
    model.List().SortByColumn(column);
  }
}
BENCHMARK(BM_SortTenThousandRemoteFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  TRegStore::ResetInstance(dir.path() + QStringLiteral("/registry.reg"));
  g_folder = dir.path() + QStringLiteral("/files");
  QDir().mkpath(g_folder);
  const char* const kinds[] = {"htm", "html", "gif", "jpg", "txt"};
  for (int i = 0; i < kLocalFiles; ++i) {
    QFile f(g_folder + QStringLiteral("/file%1.%2").arg(i).arg(QString::fromLatin1(kinds[i % 5])));
    if (f.open(QIODevice::WriteOnly)) f.write("x");
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TRegStore::ResetInstance(QString());
  return 0;
}
