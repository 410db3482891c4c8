// The preview of the offscreen main window: a 50 KB page (tables, a form,
// lists, FONT runs, 20 IMG over 5 local pictures) open in a document; after a
// one-character edit, RefreshPreview until the preview has parsed, laid out
// and painted its 800 x 600 viewport, deferred painting off. Counter
// refresh_ms (median).

#include "../support/BenchHome.h"
#include "../support/BenchPreviewPage.h"
#include "common/uOptions.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "platform/RegStore.h"
#include "scout/fMainScout.h"
#include "scout/uFrameScout.h"
#include "scout/uWebScout.h"
#include "shell/uDocumentParts.h"
#include "shell/uInitialise.h"
#include "shell/uShellServices.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace tabrix;
using namespace tabrix::scout;
using tabrix::bench::Median;
using tabrix::bench::Page;
using tabrix::bench::WaitFor;

namespace {

// Measures how long a preview takes to catch up after a one-character edit. main builds a private
// home and settings store, starts the program, opens the page and adjusts the window until the
// preview has its height; the benchmark then edits that open document and times the refresh and
// repaint. The steps in main depend on their order: settings come before start-up, and the page is
// opened once start-up is complete.
TfrmMainScout* mainWindow = nullptr;
QString pageFile;

void BM_RefreshAfterOneCharacter(benchmark::State& state) {
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  TFrameScout* browser = mainWindow->PreviewBrowser();
  if (!doc || !browser) {
    state.SkipWithError("no document in the preview");
    return;
  }
  // Three characters into the phrase, so the edit falls right after "Red", in visible text.
  const int at = int(doc->Text().indexOf(QStringLiteral("Red words"))) + 3;
  std::vector<double> times;
  bool inserted = false;
  for (auto _ : state) {
    state.PauseTiming();
    // Rounds alternate between inserting an "x" and deleting it, so the text changes every time
    // but never grows by more than one character.
    if (!inserted) {
      doc->SelectRange(at, 0);
      doc->SetSelText(QStringLiteral("x"));
    } else {
      doc->SelectRange(at, 1);
      doc->SetSelText(QString());
    }
    inserted = !inserted;
    // Lets the preview finish anything the edit itself set off, so that work does not overlap the
    // timed refresh.
    WaitFor([&] { return !browser->IsProcessing() && !mainWindow->PreviewPushWaiting(); });
    const QString file = doc->PreviewFileName();
    const QString text = doc->Text();
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    mainWindow->RefreshPreview(file, text);
    // repaint paints before it returns, where update would leave the painting to a later event,
    // outside the clock.
    if (TWebScout* view = browser->GetActiveView()) view->PaintPanel()->repaint();
    const double seconds = clock.nsecsElapsed() / 1e9;
    times.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
  }
  state.counters["refresh_ms"] = Median(times);
}
BENCHMARK(BM_RefreshAfterOneCharacter)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const bench::TDesktopBenchHome home;
  bench::UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // The store is pointed into the private home before the options below are written, so they land
  // there.
  TRegStore::ResetInstance(home.FilePath(QStringLiteral("registry.reg")));
  TabrixOptions().SetWelcomeMessageShown(true);
  TabrixOptions().SetStartWithNewDoc(false);

  pageFile = bench::WritePreviewPage(home.Path());

  InstallMainScout();
  TTabrixApplication starter;
  starter.InitialiseApplication({QStringLiteral("tabrix")});
  // The cast gives null if start-up made another kind of main window.
  mainWindow = qobject_cast<TfrmMainScout*>(starter.frmMain);
  if (!mainWindow) {
    std::fprintf(stderr, "the main window has no preview\n");
    return 1;
  }
  InstallDocumentWindows(*mainWindow);
  mainWindow->resize(1100, 1000);
  mainWindow->show();
  if (!WaitFor([] { return mainWindow->StartupComplete; })) return 1;
  mainWindow->btnScoutMaxClick();
  mainWindow->editScoutWidth->setText(QStringLiteral("800"));
  if (!OpenDocument(pageFile)) return 1;
  TFrameScout* browser = mainWindow->PreviewBrowser();
  // The preview's page area made 800 x 600: the window grows or shrinks by
  // the difference once its layout has settled.
  for (int tries = 0; tries < 6; ++tries) {
    // The condition is never true, so this waits out its full limit and lets the layout settle
    // before the height is read. A preview 560 high then makes the window 40 taller, and one 630
    // high makes it 30 shorter.
    WaitFor([] { return false; }, 400);
    const int grow = 600 - browser->height();
    if (grow == 0) break;
    mainWindow->resize(mainWindow->width(), mainWindow->height() + grow);
  }
  WaitFor([] { return false; }, 400);
  std::fprintf(stderr, "preview area %d x %d\n", browser->width(), browser->height());
  WaitFor([&] { return !browser->IsProcessing() && !mainWindow->PreviewPushWaiting(); });

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  // Ends the process without running destructors or exit handlers, so anything needed at the end
  // must come before this line.
  std::_Exit(0);
}
