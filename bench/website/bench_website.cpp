// A web site of 5,000 pages in 50 folders: opening its web-site file and
// filling the root's folders and files, reading the base folder while the
// file is unchanged, and writing one key (lock, fresh read, rename).
#include "platform/RegStore.h"
#include "../support/BenchProjectHost.h"
#include "website/uProject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tabrix;

namespace {

// Generates a site on disk once, then measures three uses of its web-site file, whose path is
// shared here. Main first points the registry store into a temporary folder, then calls MakeSite,
// which sets this path, and only then runs the benchmarks. Two of them go through a
// TTabrixProject; the third writes to the file directly.
QString g_site;

using bench::TNoDocumentsHost;

void MakeSite(const QString& root) {
  const QString base = root + QStringLiteral("/site");
  // 50 folders of 100 pages give the 5,000; the 20 pages written straight into the base folder
  // come on top, so the root has files of its own to list.
  for (int f = 0; f < 50; ++f) {
    const QString folder = base + QStringLiteral("/folder%1").arg(f);
    QDir().mkpath(folder);
    for (int p = 0; p < 100; ++p) {
      QFile page(folder + QStringLiteral("/page%1.html").arg(p));
      page.open(QIODevice::WriteOnly);
      page.write("<html><body>page</body></html>\r\n");
    }
  }
  for (int p = 0; p < 20; ++p) {
    QFile page(base + QStringLiteral("/top%1.html").arg(p));
    page.open(QIODevice::WriteOnly);
    page.write("<html></html>");
  }
  g_site = root + QStringLiteral("/Site.tws");
  TWebSiteFile file(g_site);
  file.SetDocuments(base);
  file.SetExtensions(TWebSiteFile::DefaultExtensions());
  file.SetUploadTags(TWebSiteFile::DefaultUploadTags(true, false, true, false, false));
  file.SetServer(QStringLiteral("ftp.example"));
}

void BM_OpenWebSite(benchmark::State& state) {
  // Declared before the project, which is given its address, so that it is destroyed after it.
  TNoDocumentsHost host;
  TTabrixProject project(&host);
  for (auto _ : state) {
    if (!project.OpenWebSite(g_site)) state.SkipWithError("the site did not open");
    // Closing is kept out of the time, yet has to happen, so that the next iteration opens the
    // site from a closed state.
    state.PauseTiming();
    project.CloseWebSite();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWebSite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadHTMLDirectory(benchmark::State& state) {
  TNoDocumentsHost host;
  TTabrixProject project(&host);
  project.OpenWebSite(g_site);
  // DoNotOptimize keeps the compiler from dropping a result nobody uses.
  for (auto _ : state) benchmark::DoNotOptimize(project.GetHTMLDirectory());
  project.CloseWebSite();
}
BENCHMARK(BM_ReadHTMLDirectory)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WriteOneKey(benchmark::State& state) {
  TWebSiteFile file(g_site);
  // Counts the writes so that consecutive ones store different ports: 1001, 1002, up to 1999, then
  // 1000 when i reaches 1000, and round again.
  int i = 0;
  for (auto _ : state)
    if (!file.SetPort(1000 + (++i % 1000))) state.SkipWithError("the write failed");
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  TRegStore::ResetInstance(dir.path() + QStringLiteral("/registry.reg"));
  MakeSite(dir.path());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs while dir still exists; its destructor removes the folder, and the registry file with it,
  // when main returns.
  TRegStore::ResetInstance(QString());
  return 0;
}
