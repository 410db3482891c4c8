// The system-browser main window offscreen: the 50 KB page of the built-in
// preview's benchmark (tables, a form, lists, FONT runs, 20 IMG over 5 local
// pictures) open in a document; after a one-character edit, RefreshPreview
// until the control has loaded it (counter refresh_ms, median). Beside it, in
// the same run, a bare engine view loads the same file (engine_ms, median).
// Then a page with an 800 MB sparse file as its <embed> and in a frame,
// opened in the preview: the program's peak memory (peak_mb, the process's high-water
// mark, target under 400) and the longest the window went without answering
// a 10 ms timer while the page loaded and the embed was served (stall_ms,
// target under 200).

#include "../support/BenchHome.h"
#include "../support/BenchPreviewPage.h"
#include "common/uIntegration.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "platform/RegStore.h"
#include "mainie/fMainIE.h"
#include "mainie/uMainIEInstall.h"
#include "shell/uDocumentParts.h"
#include "shell/uInitialise.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

#ifdef TABRIX_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

using namespace tabrix;
using namespace tabrix::mainie;
using tabrix::bench::Median;
using tabrix::bench::Page;
using tabrix::bench::WaitFor;

namespace {

// main starts the program around the browser main window, opens one page and waits for its preview
// before running the benchmarks. Both benchmarks put a TLoadCounter between the browser control
// and the window's logic, so they can see a load complete while the window still receives its
// events. The globals are set once in main and shared from there. Built without the web engine,
// both benchmarks only report that they were skipped.
TfrmMainIE* mainWindow = nullptr;
QString pageFile;
QString bareFile;

// Counts the loads the control completes, passing every event on.
class TLoadCounter final : public IBrowserEvents {
 public:
  explicit TLoadCounter(IBrowserEvents& next) : next_(next) {}
  // This only grows. A caller notes the value before starting a load and waits for a greater one,
  // so earlier loads do not count.
  int Completed = 0;
  void BeforeNavigate(const QString& url, bool& cancel) override { next_.BeforeNavigate(url, cancel); }
  void NewWindow(bool& handled) override { next_.NewWindow(handled); }
  void CommandStateChange(int command, bool enable) override { next_.CommandStateChange(command, enable); }
  void DownloadBegin() override { next_.DownloadBegin(); }
  void DownloadComplete() override { next_.DownloadComplete(); }
  void ProgressChange(qint64 progress, qint64 progressMax) override { next_.ProgressChange(progress, progressMax); }
  void StatusTextChange(const QString& text) override { next_.StatusTextChange(text); }
  void NavigateComplete(const QString& url) override {
    ++Completed;
    next_.NavigateComplete(url);
  }
  void Enter() override { next_.Enter(); }

 private:
  // Held by reference, so the next handler must outlive the counter.
  IBrowserEvents& next_;
};

// Each pass makes a one-character edit, times the bare engine on a copy of the text, then times
// RefreshPreview with the same text. Only the refresh is given to the library as the pass's time.
void BM_RefreshAfterOneCharacter(benchmark::State& state) {
#ifndef TABRIX_WEBENGINE
  state.SkipWithError("built without the web engine");
  return;
#else
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  if (!doc) {
    state.SkipWithError("no document in the preview");
    return;
  }
  TLoadCounter counter(mainWindow->Logic());
  mainWindow->ctlIE()->SetEvents(&counter);
  // The profile is declared before the view because a page must be gone before its profile. Locals
  // are destroyed in reverse, so the view takes its page with it first.
  QWebEngineProfile profile;
  QWebEngineView bare;
  auto* barePage = new QWebEnginePage(&profile, &bare);
  bare.setPage(barePage);
  bare.resize(800, 600);
  bare.show();
  int bareLoads = 0;
  QObject::connect(barePage, &QWebEnginePage::loadFinished, [&](bool) { ++bareLoads; });

  // The offset lands just after "Red": with the words found at 500, the edit is made at 503 and
  // gives "Redx words".
  const int at = int(doc->Text().indexOf(QStringLiteral("Red words"))) + 3;
  std::vector<double> refresh, engine;
  bool inserted = false;
  for (auto _ : state) {
    state.PauseTiming();
    // Passes take turns putting the x in and taking it out, so the text changes every time but
    // never grows by more than one character.
    if (!inserted) {
      doc->SelectRange(at, 0);
      doc->SetSelText(QStringLiteral("x"));
    } else {
      doc->SelectRange(at, 1);
      doc->SetSelText(QString());
    }
    inserted = !inserted;
    // Any load or push the edit itself set off must end first, or its completion would be taken
    // for that of the refresh timed below.
    WaitFor([&] { return !mainWindow->ctlIE()->Loading() && !mainWindow->PreviewPushWaiting(); });
    const QString file = doc->PreviewFileName();
    const QString text = doc->Text();
    (void)SaveTextFile(bareFile, text);
    // The bare view first, so that both find the file in the system's cache.
    QElapsedTimer clock;
    const int bareBefore = bareLoads;
    clock.start();
    barePage->load(QUrl::fromLocalFile(bareFile));
    if (!WaitFor([&] { return bareLoads > bareBefore; })) {
      state.SkipWithError("the bare view did not finish loading within 20 s");
      break;
    }
    engine.push_back(clock.nsecsElapsed() / 1e6);
    const int before = counter.Completed;
    state.ResumeTiming();
    clock.restart();
    mainWindow->RefreshPreview(file, text);
    if (!WaitFor([&] { return counter.Completed > before; })) {
      state.SkipWithError("the preview did not finish loading within 20 s");
      break;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    refresh.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
  }
  // The counter ends with this function, so the control must get the window's logic back here.
  // Failed waits break out of the loop rather than return, so they pass through this line too.
  mainWindow->ctlIE()->SetEvents(&mainWindow->Logic());
  state.counters["refresh_ms"] = Median(refresh);
  state.counters["engine_ms"] = Median(engine);
  // A refresh of 60 ms against an engine load of 50 ms gives 1.2; an engine median of 0 gives 0
  // instead of a division by zero.
  state.counters["ratio"] = Median(engine) > 0 ? Median(refresh) / Median(engine) : 0;
#endif
}
BENCHMARK(BM_RefreshAfterOneCharacter)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// The most memory this process has held so far, in megabytes.
double PeakResidentMB() {
  // Where /proc cannot be read the result is 0, which means unknown rather than no memory.
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  // The kernel gives the figure in kB: "VmHWM: 204800 kB" loses its label, keeps 204800 and
  // becomes 200.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

void BM_ServeLargeEmbed(benchmark::State& state) {
#ifndef TABRIX_WEBENGINE
  state.SkipWithError("built without the web engine");
  return;
#else
  const QString folder = QFileInfo(pageFile).path();
  const QString big = folder + QStringLiteral("/big.bin");
  const QString page = folder + QStringLiteral("/embed.htm");
  {
    // The inner block closes the file before the page asks for it. resize sets the length without
    // writing 800 MB of data.
    QFile file(big);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(800LL * 1024 * 1024)) {
      state.SkipWithError("no room for the sparse file");
      return;
    }
  }
  (void)SaveTextFile(page, QStringLiteral("<html><body><p>beside</p><embed src=\"big.bin\" width=100 height=100>"
                                          "<iframe src=\"big.bin\" width=100 height=100></iframe></body></html>"));
  TLoadCounter counter(mainWindow->Logic());
  mainWindow->ctlIE()->SetEvents(&counter);
  double stall = 0;
  // The high-water mark never falls, so peak_mb includes whatever start-up and earlier benchmarks
  // took. The value from before the load shows how much of it was already there.
  const double peakBefore = PeakResidentMB();
  for (auto _ : state) {
    QElapsedTimer clock, sinceTick;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      // Ticks arrive only while the event loop runs, so the longest gap between two is the longest
      // the window was held up. The gap includes the 10 ms interval: an idle window reads about
      // 10, not 0.
      stall = std::max(stall, sinceTick.nsecsElapsed() / 1e6);
      sinceTick.restart();
    });
    const int before = counter.Completed;
    clock.start();
    // Started before the timer, since the first tick already reads it.
    sinceTick.start();
    tick.start();
    mainWindow->NavigatePreview(page);
    if (!WaitFor([&] { return counter.Completed > before; })) {
      state.SkipWithError("the page did not finish loading within 20 s");
      break;
    }
    // The engine asks for the embed as it lays the page out.
    WaitFor([&] { return clock.elapsed() > 3000; });
    // The clock has run since before the navigation and through the wait until 3 seconds, so this
    // time is always above 3 s. The stall and the peak are the figures to read.
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
  }
  mainWindow->ctlIE()->SetEvents(&mainWindow->Logic());
  QFile::remove(big);
  state.counters["peak_before_mb"] = peakBefore;
  state.counters["peak_mb"] = PeakResidentMB();
  state.counters["stall_ms"] = stall;
#endif
}
BENCHMARK(BM_ServeLargeEmbed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const bench::TDesktopBenchHome home;
  // The platform and the shared OpenGL contexts must be settled before QApplication is
  // constructed, which is when Qt acts on them.
  bench::UseOffscreenUnlessChosen();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // The registry is pointed at a file in the bench's own home before any option is set.
  TRegStore::ResetInstance(home.FilePath(QStringLiteral("registry.reg")));
  TabrixOptions().SetWelcomeMessageShown(true);
  TabrixOptions().SetStartWithNewDoc(false);
  TabrixOptions().SetIEScout(true);

  pageFile = bench::WritePreviewPage(home.Path());
  bareFile = home.FilePath(QStringLiteral("bare.html"));

  // Both installs come before InitialiseApplication, after which the main window is taken from the
  // starter; the cast below checks that it is the browser one.
  scout::InstallMainScout();
  InstallMainIE();
  TTabrixApplication starter;
  starter.InitialiseApplication({QStringLiteral("tabrix")});
  mainWindow = qobject_cast<TfrmMainIE*>(starter.frmMain);
  if (!mainWindow) {
    std::fprintf(stderr, "the main window does not preview through the browser control\n");
    return 1;
  }
  InstallDocumentWindows(*mainWindow);
  mainWindow->resize(1100, 1000);
  mainWindow->show();
  if (!WaitFor([] { return mainWindow->StartupComplete; })) return 1;
  mainWindow->btnScoutMaxClick();
  if (!OpenDocument(pageFile)) return 1;
  // The opening page's own load should be over before a benchmark starts counting.
  WaitFor([] { return mainWindow->PreviewSettled(); });
  if (QWidget* view = mainWindow->ctlIE()->Widget())
    std::fprintf(stderr, "preview area %d x %d\n", view->width(), view->height());

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  // Leaves at once without running destructors, so the window, the program and the engine are not
  // taken down piece by piece.
  std::_Exit(0);
}
