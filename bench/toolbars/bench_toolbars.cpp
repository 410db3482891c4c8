// The main window's toolbars: building them from the default records with
// stored placements, restoring the defaults, and what a user waits for
// while working: the View menu opening and a tab of the tabbed toolbar
// being switched. Medians over repetitions.
#include "../support/BenchCommandKey.h"
#include "../support/BenchHome.h"
#include "common/uOptions.h"
#include "common/uToolbar97.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "platform/MessageDlg.h"
#include "platform/RegStore.h"
#include "shell/fMain.h"
#include "shell/uDocumentParts.h"
#include "shell/uMainCommands.h"
#include "shell/uShellServices.h"
#include "shell/uToolbars.h"

#include <QApplication>
#include <QAction>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace tabrix;

namespace {

// Borrowed from main, which sets it before the benchmarks run and owns the folder until it
// returns.
QTemporaryDir* workDir = nullptr;

// A window after a run that saved its toolbars' placements.
std::unique_ptr<TfrmMain> StartedWindow() {
  // Counts windows across all benchmarks, so each gets its own registry file (registry-1.reg,
  // registry-2.reg and so on) and no layout saved by an earlier window is read back.
  static int run = 0;
  TRegStore::ResetInstance(workDir->filePath(QStringLiteral("registry-%1.reg").arg(++run)));
  ReleaseTabrixOptions();
  TabrixOptions().SetStartWithNewDoc(false);
  auto main = std::make_unique<TfrmMain>(QStringList{});
  main->FormCreate();
  main->resize(1000, 700);
  main->show();
  // Turns the event loop until start-up reports completion, for ten seconds at most, then carries
  // on either way.
  QDeadlineTimer deadline(10000);
  while (!main->StartupComplete && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  main->Toolbars->SaveToolbarLayout();
  return main;
}

void BM_CreateToolbars(benchmark::State& state) {
  auto main = StartedWindow();
  TMainToolbars& bars = *main->Toolbars;
  for (auto _ : state) {
    // Each pass needs the toolbars gone before it can build them. The removal and the events it
    // leaves queued are handled while the clock is paused, so they are not charged to
    // CreateToolbars.
    state.PauseTiming();
    bars.RemoveUserToolbars();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    bars.CreateToolbars();
    // Inside the timed part, so work the new toolbars have queued counts towards their cost.
    QCoreApplication::processEvents();
  }
  // The reference bars points into the window and must not be used from here on. The installed
  // parts are cleared once the window is gone.
  main.reset();
  InstallMainWindowParts(nullptr);
}
// Every repetition calls the function again and so starts a new window, but that setup lies
// outside the timed loop. Only the aggregates over the ten repetitions are printed.
BENCHMARK(BM_CreateToolbars)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_RestoreDefaultToolbars(benchmark::State& state) {
  auto main = StartedWindow();
  TMainToolbars& bars = *main->Toolbars;
  for (auto _ : state) {
    bars.RestoreDefaultToolbars(false);
    QCoreApplication::processEvents();
  }
  main.reset();
  InstallMainWindowParts(nullptr);
}
BENCHMARK(BM_RestoreDefaultToolbars)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_OpenViewMenu(benchmark::State& state) {
  auto main = StartedWindow();
  QMenu* view = main->Commands->Menu(QStringLiteral("mnuView"));
  for (auto _ : state) {
    // Emitting the signal runs the slots connected to the menu's opening without popping the menu
    // up, so drawing the popup is not part of the time.
    emit view->aboutToShow();
    QCoreApplication::processEvents();
  }
  main.reset();
  InstallMainWindowParts(nullptr);
}
BENCHMARK(BM_OpenViewMenu)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_SwitchToolbarTab(benchmark::State& state) {
  auto main = StartedWindow();
  QTabBar* tabs = main->Frame.tabToolbar->Tabs;
  int next = 0;
  for (auto _ : state) {
    // Advancing first makes the index differ from the previous pass when there are two or more
    // tabs: with four it goes 1, 2, 3, 0. Setting the index already current would emit no change
    // and measure nothing. At least one tab must exist, since the count is the divisor.
    next = (next + 1) % tabs->count();
    tabs->setCurrentIndex(next);
    QCoreApplication::processEvents();
  }
  main.reset();
  InstallMainWindowParts(nullptr);
}
BENCHMARK(BM_SwitchToolbarTab)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// A key with Ctrl bound to no command, in a page of the started window.
void BM_EditViewCtrlKeyInTheMainWindow(benchmark::State& state) {
  auto main = StartedWindow();
  InstallDocumentWindows(*main);
  TfrmDoc* doc = NewDocument();
  // A document that did not open gives a null view, which ends the benchmark with an error below.
  THTMLEditView* view = doc ? doc->rtfDoc() : nullptr;
  if (!view) {
    state.SkipWithError("no document opened");
    return;
  }
  view->setFocus();
  QCoreApplication::processEvents();
  // The helper returns the seconds to record, so with manual timing only that value counts, not
  // the loop around it.
  for (auto _ : state) state.SetIterationTime(bench::UnboundCommandKeySeconds(*view));
  // Counts all descendants of the window, showing how large the object tree was during the key
  // presses; it must be read before the window is released.
  state.counters["actions"] = double(main->findChildren<QAction*>().size());
  state.counters["objects"] = double(main->findChildren<QObject*>().size());
  main.reset();
}
BENCHMARK(BM_EditViewCtrlKeyInTheMainWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const bench::TDesktopBenchHome home;
  // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
  bench::UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  // Each benchmark destroys its window, and without this, closing the last one could make the
  // application quit between benchmarks.
  QApplication::setQuitOnLastWindowClosed(false);
  // Answers message dialogs with Yes so that an unattended run does not stop at a question.
  SetMessageDlgHook([](const MessageDlgRequest&) { return int(mrYes); });
  QTemporaryDir work;
  workDir = &work;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
