// A web site holding 1,000 tasks: opening it until its task list is filled,
// changing the task filter, and writing one task. Targets: open under
// 150 ms, a filter change under 50 ms, a task write under 20 ms.
#include "common/UPTStructuredStorage.h"
#include "common/uStructuredFile.h"
#include "platform/RegStore.h"
#include "../support/BenchProjectHost.h"
#include "website/uProject.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tabrix;

namespace {

// Writes a web-site file with 1,000 tasks, then measures a TTabrixProject reading, filtering and
// changing them. MakeSite stores the file's path here, and each benchmark opens the site from it.
// The task writes go to that same file, so its contents carry over to whatever benchmark runs
// next; they change a status and leave the number of tasks as it was.
QString g_site;

using bench::TNoDocumentsHost;

// The tasks go in with one write of the file.
void MakeSite(const QString& root) {
  const QString base = root + QStringLiteral("/site");
  QDir().mkpath(base);
  g_site = root + QStringLiteral("/Tasks.tws");
  TWebSiteFile file(g_site);
  file.SetDocuments(base);
  file.SetExtensions(TWebSiteFile::DefaultExtensions());
  const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
  file.Write([&](TPTStgStorage& rootStorage) {
    auto tasks = rootStorage.OpenStorageMode(QStringLiteral("Tasks"), stgmElement | stgmCreateIfMissing);
    for (int i = 0; i < 1000; ++i) {
      // The counter is padded to seven digits, so the ids are unique and of equal length: task 42
      // becomes 20240101090000042.
      const QString id = QStringLiteral("2024010109%1").arg(i, 7, 10, QLatin1Char('0'));
      // Creates the task's own storage under Tasks before the writes below address it by its path
      // from the root.
      tasks->OpenStorageMode(id, stgmElement | stgmCreateIfMissing);
      const QString s = QStringLiteral("Tasks\\") + id;
      CompoundWriteString(rootStorage, s, QStringLiteral("Subject"), QStringLiteral("Task number %1").arg(i));
      CompoundWriteString(rootStorage, s, QStringLiteral("To"), QStringLiteral("Ann"));
      CompoundWriteString(rootStorage, s, QStringLiteral("From"), QStringLiteral("Bob"));
      CompoundWriteString(rootStorage, s, QStringLiteral("Category"), QStringLiteral("Pages"));
      CompoundWriteString(rootStorage, s, QStringLiteral("FileName"), base + QStringLiteral("/page%1.html").arg(i));
      // The remainder spreads the tasks evenly over the values 0, 1 and 2, and the priority
      // follows the same pattern.
      CompoundWriteInteger(rootStorage, s, QStringLiteral("Status"), i % 3);
      CompoundWriteInteger(rootStorage, s, QStringLiteral("Priority"), i % 3);
      // Due dates spread over 40 days and begin dates over 20, and a task never begins after it is
      // due: task 25 is due on 26 January and begins on 6 January.
      CompoundWriteString(rootStorage, s, QStringLiteral("Due"), FormatTaskDate(start.addDays(i % 40)));
      CompoundWriteString(rootStorage, s, QStringLiteral("Begin"), FormatTaskDate(start.addDays(i % 20)));
      CompoundWriteString(rootStorage, s, QStringLiteral("Description"),
                          QStringLiteral("Check the page's links.\r\nThen its images.\r\n"));
    }
  });
}

void BM_OpenWithTasks(benchmark::State& state) {
  TNoDocumentsHost host;
  TTabrixProject project(&host, nullptr, QStringLiteral("bench"));
  for (auto _ : state) {
    // The row count is looked at only when the site did open. It must be the full 1,000, so the
    // task filter in force at opening has to let all the tasks through.
    if (!project.OpenWebSite(g_site) || project.lvTasks()->rowCount() != 1000) state.SkipWithError("the tasks were not listed");
    state.PauseTiming();
    project.CloseWebSite();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWithTasks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChangeTaskFilter(benchmark::State& state) {
  TNoDocumentsHost host;
  TTabrixProject project(&host, nullptr, QStringLiteral("bench"));
  project.OpenWebSite(g_site);
  // The loop steps through 1, 2, 3, 4, 5, 0 and starts over, so each call asks for another filter
  // than the call before.
  int filter = 0;
  for (auto _ : state) project.SetTaskFilterIndex(filter = (filter + 1) % 6);
  project.CloseWebSite();
}
BENCHMARK(BM_ChangeTaskFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteOneTask(benchmark::State& state) {
  TNoDocumentsHost host;
  TTabrixProject project(&host, nullptr, QStringLiteral("bench"));
  project.OpenWebSite(g_site);
  // A copy of one task from the middle of the list; at() needs more than 500 tasks listed, which
  // the generated site provides.
  TTaskDetails task = project.TaskList().at(500);
  int i = 0;
  for (auto _ : state) {
    // The status runs 1, 2, 0 and repeats, so consecutive writes never store the same value.
    task.Status = ++i % 3;
    if (!project.WriteTask(task)) state.SkipWithError("the write failed");
  }
  // Closes the site while the host is still alive; the host was declared first and so is destroyed
  // after the project.
  project.CloseWebSite();
}
BENCHMARK(BM_WriteOneTask)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  // Set before MakeSite and before any project is made, so that they find the registry store
  // already in the temporary folder.
  TRegStore::ResetInstance(dir.path() + QStringLiteral("/registry.reg"));
  MakeSite(dir.path());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TRegStore::ResetInstance(QString());
  return 0;
}
