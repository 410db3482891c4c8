// Opening the 10 MB page of the document benchmarks in the offscreen main
// window with the preview shown, from a fresh process, as a user's first
// open after starting the program: the time from the open until the preview
// shows the page, the longest the program's thread is held between two
// turns of the event loop from the open until the preview has laid out the
// whole page (the open's own stretch counted too), how many times the
// preview read the page, and the program's peak resident memory. Targets:
// within 3 s, no stretch over 200 ms, peak at most 250 MB, one reading.
// Run alone: QT_QPA_PLATFORM=offscreen build/bench/bench_preview_open

#include "../support/BenchHome.h"
#include "../support/BenchMemory.h"
#include "../support/BenchPages.h"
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

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace tabrix;
using namespace tabrix::scout;
using tabrix::bench::StatusMegabytes;
using tabrix::bench::WaitFor;

namespace {

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// The longest time between two turns of the event loop, seen by a timer
// that asks to run every few milliseconds.
class TStretchWatch : public QObject {
 public:
  TStretchWatch() {
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  }
  void Start() {
    clock_.start();
    last_ = 0;
    longest_ = 0;
    timer_.start();
  }
  void Tick() {
    const qint64 now = clock_.nsecsElapsed();
    longest_ = std::max(longest_, now - last_);
    sinceMark_ = std::max(sinceMark_, now - last_);
    last_ = now;
  }
  /// From here on the longest stretch is also kept apart.
  void Mark() {
    Tick();
    sinceMark_ = 0;
  }
  double LongestMs() const { return longest_ / 1e6; }
  double LongestSinceMarkMs() const { return sinceMark_ / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0, sinceMark_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const bench::TDesktopBenchHome home;
  bench::UseOffscreenUnlessChosen();
  const QString page = home.FilePath(QStringLiteral("page.html"));
  {
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly) || file.write(bench::MakeTenMegabytePage()) < 0) return 1;
  }
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  TRegStore::ResetInstance(home.FilePath(QStringLiteral("registry.reg")));
  TabrixOptions().SetWelcomeMessageShown(true);
  TabrixOptions().SetStartWithNewDoc(false);
  InstallMainScout();
  TTabrixApplication starter;
  starter.InitialiseApplication({QStringLiteral("tabrix")});
  auto* main = qobject_cast<TfrmMainScout*>(starter.frmMain);
  if (!main) {
    std::fprintf(stderr, "the main window has no preview\n");
    return 1;
  }
  InstallDocumentWindows(*main);
  main->resize(1100, 900);
  main->show();
  if (!WaitFor([main] { return main->StartupComplete; })) return 1;
  TFrameScout* browser = main->PreviewBrowser();
  if (!WaitFor([&] { return !browser->IsProcessing() && !main->PreviewPushWaiting(); })) return 1;
  WaitFor([] { return false; }, 300);

  int reads = 0;
  QObject::connect(browser, &TFrameScout::OnProcessing, main, [&](QObject*, bool on) { reads += on; });
  TStretchWatch watch;
  QElapsedTimer clock;
  watch.Start();
  clock.start();
  TfrmDoc* doc = nullptr;
  double openSeconds = 0, openPeak = 0, openResident = 0;
  // The open runs from the event loop, as a menu command does.
  QTimer::singleShot(0, main, [&] {
    watch.Tick();
    OpenDocument(page);
    doc = MDI()->ActiveDocument();
    openSeconds = clock.nsecsElapsed() / 1e9;
    openPeak = StatusMegabytes("VmHWM");
    openResident = StatusMegabytes("VmRSS");
    watch.Mark();
  });
  // Asked of the view's own state, without finishing its layout.
  const auto shown = [&] {
    if (!doc || browser->IsProcessing() || main->PreviewPushWaiting()) return false;
    TWebScout* view = browser->GetActiveView();
    return view && QFileInfo(browser->GetDocumentName()) == QFileInfo(doc->PreviewFileName());
  };
  if (!WaitFor(shown, 120000)) {
    std::fprintf(stderr, "the preview did not show the page\n");
    return 1;
  }
  TWebScout* view = browser->GetActiveView();
  view->PaintPanel()->repaint();
  const double showSeconds = clock.nsecsElapsed() / 1e9;
  WaitFor([&] { return view->LayoutComplete(); }, 120000);
  const double laidSeconds = clock.nsecsElapsed() / 1e9;
  WaitFor([] { return false; }, 500);
  watch.Tick();
  const double longest = watch.LongestMs();
  const double peak = PeakMegabytes();
  const double fileMb = QFileInfo(page).size() / 1048576.0;
  QFile loadavg(QStringLiteral("/proc/loadavg"));
  const QByteArray load = loadavg.open(QIODevice::ReadOnly) ? loadavg.readLine().trimmed() : QByteArray("?");
  std::printf("Opening a %.1f MB page with the preview shown (load %s):\n", fileMb, load.constData());
  std::printf("preview shows the page   %8.2f s   ratio to the 3 s target %.2f\n", showSeconds, showSeconds / 3.0);
  std::printf("whole page laid out      %8.2f s\n", laidSeconds);
  std::printf("longest stretch          %8.0f ms  ratio to the 200 ms target %.2f\n", longest, longest / 200.0);
  std::printf("  of them after the open %8.0f ms  (the push, the reading's hand-over, the layout)\n",
              watch.LongestSinceMarkMs());
  std::printf("peak resident memory     %8.0f MB  ratio to the 250 MB target %.2f\n", peak, peak / 250.0);
  std::printf("readings of the page     %8d     (target 1)\n", reads);
  std::printf("the open itself          %8.2f s   peak by then %.0f MB, resident after it %.0f MB\n", openSeconds,
              openPeak, openResident);
  std::printf("resident at the end      %8.0f MB\n", StatusMegabytes("VmRSS"));
  std::fflush(stdout);
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  std::_Exit(0);
}
