// From the start of InitialiseApplication to the end of the deferred
// start-up (the 100 ms timer included), on an empty settings store and on
// one with ten documents to reopen, with the document windows installed as
// the program's entry point installs them.
#include "../support/BenchHome.h"
#include "common/uOptions.h"
#include "platform/RegStore.h"
#include "shell/fMain.h"
#include "shell/fSplash.h"
#include "shell/uDocumentParts.h"
#include "shell/uShellServices.h"
#include "shell/uInitialise.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tabrix;

namespace {

// Starts the whole application again and again within one process and times each start until its
// deferred part is done. StartOnce does the work for both benchmarks, which differ only in the
// list of files to reopen. It uses the library's own clock, paused around preparation and
// teardown. The settings files and the documents lie in workDir, which main owns and sets before
// the benchmarks run.
QTemporaryDir* workDir = nullptr;

void StartOnce(benchmark::State& state, const QString& reopen) {
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TRegStore::ResetInstance(workDir->filePath(QStringLiteral("registry-%1.reg").arg(++run)));
    // The options are released after the store is switched and before they are next asked for, so
    // that no options object is carried over from the previous start.
    ReleaseTabrixOptions();
    if (!reopen.isEmpty()) {
      TabrixOptions().SetWelcomeMessageShown(true);
      TabrixOptions().SetFilestoReopen(reopen);
    }
    state.ResumeTiming();
    {
      TTabrixApplication app;
      app.InitialiseApplication({QStringLiteral("tabrix")});
      if (!app.frmMain) {
        state.SkipWithError("no main window");
        return;
      }
      InstallDocumentWindows(*app.frmMain);
      app.frmMain->show();
      QDeadlineTimer deadline(10000);
      // The deferred part hangs on a timer, so events must be run for it to happen. Each turn
      // takes at most 5 ms before the flag is looked at again.
      while (!app.frmMain->StartupComplete && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      // Paused inside the block, because the application is destroyed at its closing brace and
      // that must not count.
      state.PauseTiming();
    }
    InstallMainWindowParts(nullptr);
    // The next turn begins with PauseTiming, which expects a running clock.
    state.ResumeTiming();
  }
}

void BM_StartupEmptyRegistry(benchmark::State& state) { StartOnce(state, QString()); }
BENCHMARK(BM_StartupEmptyRegistry)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartupTenDocumentsToReopen(benchmark::State& state) {
  QStringList files;
  for (int i = 0; i < 10; ++i) {
    // The file closes at the end of each turn, so all ten pages are on disk before the first
    // start.
    QFile f(workDir->filePath(QStringLiteral("doc%1.html").arg(i)));
    f.open(QIODevice::WriteOnly);
    f.write("<html><body>page</body></html>");
    files << f.fileName();
  }
  StartOnce(state, files.join(QLatin1Char(',')));
}
BENCHMARK(BM_StartupTenDocumentsToReopen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  const bench::TDesktopBenchHome home;
  bench::UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  // Each run takes its main window down; without this, closing the last window would ask the
  // application to quit between runs.
  QApplication::setQuitOnLastWindowClosed(false);
  QTemporaryDir dir;
  workDir = &dir;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Lets go of the settings file before dir removes the folder it is in.
  TRegStore::ResetInstance(QString());
  return 0;
}
