// The 10 MB page with a STYLE block naming 20 library styles: listing its
// styles for the Style Sheet box, and building the style menu from it.
#include "../support/BenchPages.h"
#include "platform/AppPaths.h"
#include "styles/uCssWriter.h"
#include "styles/uStyleInsert.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace tabrix;

namespace {

// Times two readers of one large page: the listing of its styles and the filling of a menu from
// them. MakeLibraryAndPage saves the styles, compiles the first 20 into the page and keeps the
// result in gPage, so it must run before the benchmarks. Both go through TimeMedian, and both
// abort the program when they do not get exactly 20 styles.
QString gPage;

void MakeLibraryAndPage() {
  QStringList names;
  for (int i = 0; i < 40; ++i) {
    TStyleSheet style;
    style.Name = QStringLiteral("Style%1").arg(i);
    style.Tag = QStringLiteral("P");
    style.ClassName = QStringLiteral("c%1").arg(i);
    // Each style differs from the others: i = 5 gives Style5 for P with class c5 at 15pt.
    style.Text.FontSize = 10 + i;
    style.Text.FontSizeUnit = QStringLiteral("pt");
    style.SaveStyleFile();
    if (i < 20) names << style.Name;
  }
  const QString page = QString::fromUtf8(bench::MakeTenMegabytePage());
  // The styles are compiled by name, so they have to be saved first. A failed compile places an
  // empty text, and the count in the benchmarks then stops the run.
  gPage = PlaceStyleBlock(page, 0, CompileStyleBlock(names).value_or(QString()), true);
}

template <class Work>
void TimeMedian(benchmark::State& state, const char* counter, Work work) {
  std::vector<double> times;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = timer.nsecsElapsed() / 1e6;
    times.push_back(ms);
    // The library wants seconds: 12.5 ms goes in as 0.0125.
    state.SetIterationTime(ms / 1e3);
  }
  std::sort(times.begin(), times.end());
  // With 21 iterations this is element 10, the true middle. At least one iteration is needed.
  state.counters[counter] = times[times.size() / 2];
}

void BM_StyleDropDown(benchmark::State& state) {
  TimeMedian(state, "dropdown_ms", [] {
    const QStringList names = ListDocumentStyles(gPage);
    if (names.size() != 20) std::abort();
  });
}
BENCHMARK(BM_StyleDropDown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

void BM_StyleMenu(benchmark::State& state) {
  // One menu serves every iteration, so the check for 20 also proves that a refill replaces the
  // old entries and does not add to them.
  QMenu menu;
  TimeMedian(state, "menu_ms", [&menu] {
    FillStyleMenu(&menu, gPage, true);
    if (menu.actions().size() != 20) std::abort();
  });
}
BENCHMARK(BM_StyleMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

}  // namespace

int main(int argc, char** argv) {
  // The environment is set before QApplication and before the styles are saved, so the library
  // goes with the temporary folder.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("TABRIX_HOME", home.path().toLocal8Bit());
  qputenv("TABRIX_DATA_DIR", (home.path() + QStringLiteral("/none")).toLocal8Bit());
  QApplication app(argc, argv);
  MakeLibraryAndPage();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
