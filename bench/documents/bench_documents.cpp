// Document windows on a 10 MB page: opening it through the document routines
// until the window is shown, painted and editable, Ctrl+End in it, and
// saving it; beside the edit view's own first paint, plain QScintilla's
// wrapped Ctrl+End and QSaveFile writing the same bytes, in the same run.
#include "../support/BenchDocumentArea.h"
#include "../support/BenchDocuments.h"
#include "common/uOptions.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSaveFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tabrix;
using namespace tabrix::bench;

namespace {

QString gFile;
HTMLSyntaxManager* gSyntax = nullptr;
double gViewSeconds = 0;  // mean first paint of the bare edit view
double gPlainWrappedSeconds = 0;  // mean wrapped Ctrl+End of plain QScintilla

// The edit view's first paint, as its own benchmark measures it.
void BM_EditViewFirstPaint(benchmark::State& state) {
  gViewSeconds = MeanIterationTime(state, [] {
    QElapsedTimer timer;
    timer.start();
    const TOpenPage page(gFile, gSyntax);
    return timer.nsecsElapsed() / 1e9;
  });
}
BENCHMARK(BM_EditViewFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Argument 1: word wrap on, as a new installation has it; 0: off, as the
// edit view's own benchmark shows the page.
void BM_DocumentOpen(benchmark::State& state) {
  TabrixOptions().SetEditWordWrap(state.range(0) != 0);
  const double mean = MeanIterationTime(state, [&state] {
    TDocumentArea centre;
    QElapsedTimer timer;
    timer.start();
    TfrmDoc* doc = FindOrOpenDocument(gFile);
    centre.area.grab();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!doc || !doc->Setup() || doc->rtfDoc()->isReadOnly() || !doc->isVisible())
      state.SkipWithError("the page did not open for editing");
    return seconds;
  });
  if (gViewSeconds > 0) state.counters["ratio_to_view_paint"] = mean / gViewSeconds;
}
BENCHMARK(BM_DocumentOpen)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Plain QScintilla's Ctrl+End with word wrap on, the peer of the wrapped
// document window's.
void BM_PlainQScintillaWrappedJumpToEnd(benchmark::State& state) {
  gPlainWrappedSeconds = PlainWrappedJumpToEnd(state, gFile);
}
BENCHMARK(BM_PlainQScintillaWrappedJumpToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Ctrl+End on a freshly opened page, in the document window (folding on);
// argument as for opening. max_block_ms is the longest the thread is held
// from the key press until the idle work after it (with word wrap on, the
// wrapping of the lines out of view) is done.
void BM_DocumentJumpToEnd(benchmark::State& state) {
  TabrixOptions().SetEditWordWrap(state.range(0) != 0);
  double longest = 0, longestCpu = 0;
  const double mean = MeanIterationTime(state, [&] {
    TDocumentArea centre;
    TfrmDoc* doc = FindOrOpenDocument(gFile);
    if (!doc) {
      state.SkipWithError("the page did not open");
      return 0.0;
    }
    centre.area.grab();
    const TJumpTimes times = TimeJumpUntilIdle(*doc->rtfDoc(), centre.area, [doc] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
      QApplication::sendEvent(doc->rtfDoc(), &press);
    });
    if (doc->GetSelStart() != doc->DocLength()) state.SkipWithError("the caret is not at the end");
    longest = std::max(longest, times.longestBlock);
    longestCpu = std::max(longestCpu, times.longestBlockCpu);
    return times.seconds;
  });
  state.counters["max_block_ms"] = longest * 1000;
  state.counters["max_block_cpu_ms"] = longestCpu * 1000;
  if (state.range(0) != 0 && gPlainWrappedSeconds > 0) state.counters["ratio_to_plain_wrapped"] = mean / gPlainWrappedSeconds;
}
BENCHMARK(BM_DocumentJumpToEnd)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer of a save: the same bytes written with QSaveFile (a temporary
// file renamed over the page).
double gSaveFileSeconds = 0;
void BM_QSaveFileSameBytes(benchmark::State& state) {
  QFile source(gFile);
  if (!source.open(QIODevice::ReadOnly)) {
    state.SkipWithError("cannot read the page");
    return;
  }
  const QByteArray bytes = source.readAll();
  const QString target = gFile + QStringLiteral(".copy.html");
  gSaveFileSeconds = MeanIterationTime(state, [&] {
    QElapsedTimer timer;
    timer.start();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
      state.SkipWithError("QSaveFile failed");
    return timer.nsecsElapsed() / 1e9;
  });
  QFile::remove(target);
}
BENCHMARK(BM_QSaveFileSameBytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Argument 1: with the backup copy a new installation makes; 0: without.
// The peer writes no backup: the plain save is what compares with it, and
// the one with the backup shows what the copy of the file on disk adds.
void BM_DocumentSave(benchmark::State& state) {
  state.SetLabel(state.range(0) != 0 ? "with backup" : "plain");
  TabrixOptions().SetEditWordWrap(false);
  TabrixOptions().SetBackupFiles(state.range(0) != 0);
  TDocumentArea centre;
  TfrmDoc* doc = FindOrOpenDocument(gFile);
  if (!doc) {
    state.SkipWithError("the page did not open");
    return;
  }
  const double mean = MeanIterationTime(state, [&] {
    doc->InsertTextAt(QStringLiteral("x"), doc->DocLength());
    QElapsedTimer timer;
    timer.start();
    const bool saved = doc->Save();
    if (!saved) state.SkipWithError("the page was not saved");
    return timer.nsecsElapsed() / 1e9;
  });
  if (gSaveFileSeconds > 0) state.counters["ratio_to_qsavefile"] = mean / gSaveFileSeconds;
}
BENCHMARK(BM_DocumentSave)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TDocumentBenchSetup setup;
  gFile = setup.FilePath(QStringLiteral("page.html"));
  WriteTenMegabytePage(gFile);
  gSyntax = &setup.syntax;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
