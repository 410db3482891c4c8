// The single-page view against curl and the screen: the 10 MB mixed page of
// the fixture server fetched by FetchURLToString and by curl in the same run
// (counter ratio_to_curl), then that page shown in an 800 x 600 view, painted
// whole and scrolled by one line (counters paint_ms and scroll_ms, medians).

#include "scout/uWebScout.h"
#include "support/FixtureProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QKeyEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tabrix;
using namespace tabrix::scout;

namespace {

// Times fetching one page over loopback HTTP, by a curl process and by a web view, then times
// painting and scrolling that page in a shown view. The benchmarks share one Setup through the
// global pointer: main fills in the server and url, BM_CurlFetch leaves its best time there, and
// BM_FetchURLToString divides by it, so curl has to run first. The two paint benchmarks share a
// view that ShownView makes on first use. Each benchmark measures with its own clock and hands the
// seconds to the library.
struct Setup {
  QProcess server;
  QString url;
  std::unique_ptr<TWebScout> view;
  double curlSeconds = 0;  // best curl time of the run
};
Setup* setup = nullptr;

// Takes the list by value, so sorting leaves the caller's order alone. An even count gives the
// upper of the two middle values: 1, 2, 3, 4 gives 3. No values give 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The body is thrown away, so disk writing is not part of the time. A curl that cannot start, runs
// past two minutes, crashes or exits non-zero all come back as false.
bool Curl() {
  QProcess curl;
  curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), setup->url});
  return curl.waitForFinished(120000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

void BM_CurlFetch(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    if (!Curl()) {
      state.SkipWithError("curl failed");
      return;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    // 0 means no time yet; without that test the minimum would stay 0 for good. Times of 0.05,
    // 0.04 and 0.06 s leave 0.04.
    setup->curlSeconds = setup->curlSeconds == 0 ? seconds : std::min(setup->curlSeconds, seconds);
    state.SetIterationTime(seconds);
  }
}

void BM_FetchURLToString(benchmark::State& state) {
  // This view is never shown and is made before the loop, so its construction is not timed.
  TWebScout view;
  view.SetWebActive(true);
  double best = 0;
  qint64 bytes = 0;
  for (auto _ : state) {
    QString text;
    QElapsedTimer clock;
    clock.start();
    if (!view.FetchURLToString(setup->url, text)) {
      state.SkipWithError("fetch failed");
      return;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    best = best == 0 ? seconds : std::min(best, seconds);
    bytes = text.size();
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  // Best against best: 0.06 s over curl's 0.04 s gives 1.5. When the command line filters curl
  // out, curlSeconds is still 0 and the counter is left out.
  if (setup->curlSeconds > 0) state.counters["ratio_to_curl"] = best / setup->curlSeconds;
}

TWebScout* ShownView() {
  if (!setup->view) {
    setup->view = std::make_unique<TWebScout>();
    setup->view->resize(800, 600);
    setup->view->SetWebActive(true);
    setup->view->show();
    QApplication::processEvents();
    try {
      if (!setup->view->LoadURL(setup->url)) return nullptr;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return nullptr;
    }
    QApplication::processEvents();
    // From the middle of the document there is room to scroll both ways. The events are run
    // afterwards so that pending paints are done before a benchmark starts its clock.
    setup->view->ScrollTo(setup->view->DocHeight() / 2);
    QApplication::processEvents();
  }
  return setup->view.get();
}

void BM_FullRepaint(benchmark::State& state) {
  TWebScout* view = ShownView();
  if (!view) {
    state.SkipWithError("the page was not shown");
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    // repaint() paints before it returns, where update() would only queue the work and leave the
    // clock measuring nothing.
    view->PaintPanel()->repaint();
    const double seconds = clock.nsecsElapsed() / 1e9;
    times.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
  }
  state.counters["paint_ms"] = Median(times);
}

void BM_ScrollOneLine(benchmark::State& state) {
  TWebScout* view = ShownView();
  if (!view) {
    state.SkipWithError("the page was not shown");
    return;
  }
  view->setFocus();
  std::vector<double> times;
  int direction = 1;
  for (auto _ : state) {
    // Turns round within 32 pixels of either end, so that a key press has somewhere to scroll.
    // With a height of 1000 and a panel of 600 the last top is 400; at 369, 369 + 32 passes it and
    // the direction becomes up.
    if (view->ScrollTop() + 2 * 16 > view->DocHeight() - view->PaintPanel()->height()) direction = -1;
    if (view->ScrollTop() < 2 * 16) direction = 1;
    QElapsedTimer clock;
    clock.start();
    QKeyEvent key(QEvent::KeyPress, direction > 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(view, &key);
    QApplication::processEvents();  // paints the uncovered strip
    const double seconds = clock.nsecsElapsed() / 1e9;
    times.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
  }
  state.counters["scroll_ms"] = Median(times);
}

// Benchmarks run in the order they are registered, which puts curl's time in place before the
// ratio needs it. The odd counts of 31 and 101 give the medians a true middle value.
BENCHMARK(BM_CurlFetch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchURLToString)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneLine)->UseManualTime()->Iterations(101)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin while it is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Setup state;
  setup = &state;
  QString error;
  const QList<QByteArray> ports =
      test::StartFixtureServer(state.server, {QStringLiteral(TABRIX_HTTPD_SCRIPT), QStringLiteral(TABRIX_HTTPD_CERT),
                                              QStringLiteral(TABRIX_HTTPD_KEY)},
                               error)
          .split(' ');
  // The answer is three fields parted by spaces, and the second is the port used for plain HTTP.
  // An empty answer splits into a single empty field, so it ends here too.
  if (ports.size() != 3) {
    std::fprintf(stderr, "HTTP fixture server did not start: %s\n", qPrintable(error));
    return 1;
  }
  state.url = QStringLiteral("http://127.0.0.1:%1/mixed?mb=10").arg(QString::fromLatin1(ports[1]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The view goes while the server it loaded from is still running and the QApplication still
  // exists.
  state.view.reset();
  test::StopFixtureServer(state.server);
  return 0;
}
