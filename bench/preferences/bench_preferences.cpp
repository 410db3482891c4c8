// The Preferences dialog: made and read until shown (open_ms), switched to
// the Syntax Colors page with its sample (page_ms), and closed with OK while
// ten documents are open, each taking the settings again (ok_ms).
#include "../support/BenchDocuments.h"
#include "../support/BenchMedian.h"
#include "styles/fNewOptions.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace tabrix;

namespace {

using bench::TimeMedian;

// Stands in for the prepared object when a measurement needs none: opening the dialog is itself
// the timed step, so BM_Open hands TimeMedian this empty one.
struct TNothing {};

// A dialog made, read and on the screen, outside the time taken.
std::unique_ptr<TfrmNewOptions> ShownDialog() {
  auto dialog = std::make_unique<TfrmNewOptions>();
  dialog->show();
  // Handles the events that showing the dialog has queued; left waiting, they would run in the
  // timed step's own processEvents and count towards it.
  QCoreApplication::processEvents();
  return dialog;
}

void BM_Open(benchmark::State& state) {
  TimeMedian(
      state, "open_ms", [] { return std::make_unique<TNothing>(); },
      [](TNothing&) {
        // A local of the timed step, so taking the dialog down at the closing brace falls within
        // that step too.
        TfrmNewOptions dialog;
        dialog.show();
        QCoreApplication::processEvents();
      });
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void BM_SyntaxPage(benchmark::State& state) {
  TimeMedian(
      state, "page_ms",
      ShownDialog,
      [](TfrmNewOptions& dialog) {
        dialog.SelectPage(QStringLiteral("Syntax Colors"));
        QCoreApplication::processEvents();
      });
}
BENCHMARK(BM_SyntaxPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void BM_OkWithTenDocuments(benchmark::State& state) {
  TimeMedian(
      state, "ok_ms",
      ShownDialog,
      [](TfrmNewOptions& dialog) {
        dialog.accept();
        // Work that accept() leaves in the event queue is run here, so that it counts as part of
        // the OK.
        QCoreApplication::processEvents();
      });
}
BENCHMARK(BM_OkWithTenDocuments)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication is made, which picks its platform then; one already chosen in
  // the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::TDocumentBenchSetup setup;
  QMdiArea area;
  QTabBar tabs;
  TMDI mdi(&area, &tabs);
  InstallMDI(&mdi);
  area.resize(800, 600);
  area.show();
  for (int i = 0; i < 10; ++i) {
    const QString file = setup.FilePath(QStringLiteral("page%1.html").arg(i));
    QFile page(file);
    if (!page.open(QIODevice::WriteOnly)) return 1;
    page.write("<HTML>\r\n<HEAD><TITLE>Page</TITLE></HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n");
    for (int line = 0; line < 200; ++line) page.write("<P ALIGN=\"LEFT\">Some text of the page <B>bold</B></P>\r\n");
    page.write("</BODY>\r\n</HTML>\r\n");
    // Closed first, so that buffered text is on disk when the document is opened from it.
    page.close();
    if (!FindOrOpenDocument(file)) return 1;
  }
  // ok_ms holds for ten open documents only, so any other number ends the run before a
  // measurement.
  if (mdi.Count() != 10) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // subWindowList() returns a list of its own, so deleting windows does not upset the loop. They
  // go while mdi is still installed; it is a local, so the pointer is cleared afterwards.
  for (QMdiSubWindow* sub : area.subWindowList()) delete sub;
  InstallMDI(nullptr);
  return 0;
}
