// The WebSites panel's views over a generated 5,000-page site: opening it
// until the tree and the root folder's file list are painted; selecting
// each of its 50 folders until the list is painted; preparing the file
// pop-up over 100 selected files; sorting 1,000 tasks by a column.
// Targets: open under 300 ms, a folder under 50 ms median, the pop-up under
// 16 ms, a sort under 50 ms.
#include "../support/BenchProjectHost.h"
#include "../support/BenchSite.h"
#include "common/uOptions.h"
#include "panels/uWebSitesPanelRules.h"
#include "platform/PTShellList.h"
#include "platform/RegStore.h"
#include "website/uProject.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

using namespace tabrix;

namespace {

// Drives the panel's model, views and rules without the panel itself. Main generates the site,
// stores its folder here and its web-site file in g_site, and the benchmarks read both. The
// opening and folder benchmarks work through a TTabrixProject and wait in TViews::ShowAndPaint for
// the list to fill; the pop-up benchmark uses the list alone, and the sorting one a model of its
// own.
QString g_root;
QString g_site;

// The panel's two views over the model: the tree and the shell list.
struct TViews {
  QTreeView tree;
  TPTShellList list;
  // Set by the list's FillComplete signal and cleared by ShowAndPaint before each new folder.
  bool filled = false;
  TViews() {
    tree.resize(300, 400);
    list.resize(500, 400);
    QObject::connect(&list, &TPTShellList::FillComplete, [this] { filled = true; });
  }
  // Shows a folder in the list and waits until it is read and painted.
  bool ShowAndPaint(const QString& folder) {
    // Cleared before SetFolder: if the signal came during that call, clearing afterwards would
    // lose it and the loop would wait out its full five seconds.
    filled = false;
    list.SetFolder(folder);
    QElapsedTimer clock;
    clock.start();
    while (!filled && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more pass handles events the fill may have posted, so that grab paints the list in its
    // settled state.
    QCoreApplication::processEvents();
    list.grab();
    return filled;
  }
};

void BM_OpenUntilPainted(benchmark::State& state) {
  bench::TNoDocumentsHost host;
  TTabrixProject project(&host, nullptr, QStringLiteral("bench"));
  for (auto _ : state) {
    // New views each iteration, so the cost of making and destroying them is part of the measured
    // time.
    TViews views;
    if (!project.OpenWebSite(g_site)) state.SkipWithError("the site did not open");
    views.tree.setModel(project.tvProjects());
    // Expands the first top-level row, which exists only once the site is open and its model is
    // set on the tree.
    views.tree.expand(project.tvProjects()->index(0, 0));
    // An offscreen grab renders the widget at once, so the painting is done inside the measured
    // time and not left to a later event.
    views.tree.grab();
    if (!views.ShowAndPaint(project.GetHTMLDirectory())) state.SkipWithError("the list was not filled");
    state.PauseTiming();
    project.CloseWebSite();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenUntilPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SelectEachFolder(benchmark::State& state) {
  bench::TNoDocumentsHost host;
  TTabrixProject project(&host, nullptr, QStringLiteral("bench"));
  project.OpenWebSite(g_site);
  TViews views;
  views.list.SetFilter(QStringLiteral("*.htm;*.html"));
  // The loop walks this list and wraps round at its end, so i may run past the number of folders;
  // the list must not be empty, as its size is the divisor.
  const QStringList folders = bench::BenchSiteFolders();
  int i = 0;
  for (auto _ : state) {
    const QString folder = project.GetHTMLDirectory() + QLatin1Char('/') + folders[i++ % folders.size()];
    if (!views.ShowAndPaint(folder)) state.SkipWithError("the list was not filled");
  }
  project.CloseWebSite();
}
BENCHMARK(BM_SelectEachFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->ComputeStatistics(
    "median", [](const std::vector<double>& v) {
      // Sorts a copy, since the values come in as const. For an even count the upper of the two
      // middle values is taken: four values give s[2]. No values give 0.
      std::vector<double> s = v;
      std::sort(s.begin(), s.end());
      return s.empty() ? 0.0 : s[s.size() / 2];
    });

void BM_PrepareFilePopup(benchmark::State& state) {
  TViews views;
  views.ShowAndPaint(g_root + QStringLiteral("/site/") + bench::BenchSiteFolders().first());
  // mid returns fewer paths when the folder holds fewer than 100, which the check after the loop
  // reports.
  const QStringList paths = views.list.ItemPaths().mid(0, 100);
  views.list.SelectPaths(paths);
  QMenu menu;
  // The item's name becomes the action's object name, the key by which the timed loop finds the
  // action again.
  for (const TPopupItemState& item : WebSiteFilesMenuAtBuild()) menu.addAction(item.Caption)->setObjectName(QString::fromLatin1(item.Name));
  for (auto _ : state) {
    const QStringList selected = views.list.SelectedPaths();
    TFileMenuInput in;
    in.SelectedCount = int(selected.size());
    // The first selected path alone decides the kind of file; value(0) gives an empty string when
    // nothing is selected, where at(0) would be out of range.
    in.Editable = TabrixOptions().IsEditableExtension(QFileInfo(selected.value(0)).suffix());
    in.WebImage = TTabrixOptions::IsWebImage(selected.value(0));
    in.ImageFile = TTabrixOptions::IsImageFile(selected.value(0));
    // Each rule result is matched against the menu's actions by name, so the order of the two
    // lists doesn't matter.
    for (const TPopupItemState& item : WebSiteFilesMenu(in))
      for (QAction* action : menu.actions())
        if (action->objectName() == QLatin1String(item.Name)) {
          action->setText(item.Caption);
          action->setVisible(item.Visible);
          action->setEnabled(item.Enabled);
        }
    benchmark::DoNotOptimize(selected.size());
  }
  if (views.list.SelectedPaths().size() != 100) state.SkipWithError("not 100 files selected");
}
BENCHMARK(BM_PrepareFilePopup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortThousandTasks(benchmark::State& state) {
  QStandardItemModel model;
  for (int i = 0; i < 1000; ++i) {
    QList<QStandardItem*> row;
    // 7919 shares no factor with 1000, so the numbers 0 to 999 each appear once in scattered
    // order: rows 0, 1 and 2 become Task 0, Task 919 and Task 838.
    row << new QStandardItem(QStringLiteral("Task %1").arg((i * 7919) % 1000)) << new QStandardItem(QStringLiteral("Normal"))
        << new QStandardItem(QStringLiteral("Ann")) << new QStandardItem(QString()) << new QStandardItem(QString())
        << new QStandardItem(QStringLiteral("Check the page")) << new QStandardItem(QStringLiteral("Pages"));
    // The model takes ownership of the items and deletes them.
    model.appendRow(row);
  }
  int column = 0;
  // Alternates between column 0, where the texts all differ, and column 5, where they are all the
  // same.
  for (auto _ : state) SortTaskRows(&model, column++ % 2 == 0 ? 0 : 5);
}
BENCHMARK(BM_SortThousandTasks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  TRegStore::ResetInstance(dir.path() + QStringLiteral("/registry.reg"));
  g_root = dir.path();
  bench::MakeBenchSite(dir.path() + QStringLiteral("/site"));
  g_site = dir.path() + QStringLiteral("/Bench.tws");
  {
    // The inner block ends this object's life before a benchmark opens the same file.
    TWebSiteFile file(g_site);
    file.SetDocuments(dir.path() + QStringLiteral("/site"));
    file.SetExtensions(TWebSiteFile::DefaultExtensions());
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TRegStore::ResetInstance(QString());
  return 0;
}
