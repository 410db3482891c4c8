// What a key with Ctrl costs the edit view in a window with 300 commands.
#include "../support/BenchCommandKey.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <benchmark/benchmark.h>

#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"

using namespace tabrix;

namespace {

void BM_EditViewCtrlKeyWith300Commands(benchmark::State& state) {
  QMainWindow window;
  HTMLTextDocument document;
  document.SetText(QStringLiteral("<p>text</p>"));
  // The window takes ownership of its central widget, so the view is not deleted here.
  auto* view = new THTMLEditView;
  view->SetDocument(&document);
  window.setCentralWidget(view);
  for (int i = 0; i < 300; ++i) {
    auto* action = new QAction(QStringLiteral("Command %1").arg(i), &window);
    const int key = Qt::Key_A + i % 26;
    // Only the first 52 commands get a shortcut: 0 to 25 are Ctrl+A to Ctrl+Z, 26 to 51 Alt+A to
    // Alt+Z. For i = 30, 30 % 26 = 4 gives Alt+E. The other 248 have none.
    const Qt::KeyboardModifiers modifiers = i < 26 ? Qt::ControlModifier : i < 52 ? Qt::AltModifier : Qt::NoModifier;
    if (i < 52) action->setShortcut(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))));
    window.addAction(action);
  }
  window.show();
  view->setFocus();
  // Lets the showing and focusing finish before the first key is timed.
  QApplication::processEvents();
  for (auto _ : state) state.SetIterationTime(bench::UnboundCommandKeySeconds(*view));
}
BENCHMARK(BM_EditViewCtrlKeyWith300Commands)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
