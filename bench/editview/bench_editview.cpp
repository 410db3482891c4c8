// The edit view on a 10 MB page: opening it until the first paint, beside
// plain QScintilla with its stock HTML lexer on the same file in the same
// run, the time from a key press at the end of the page to the repainted
// view, Ctrl+End on the freshly opened page, with word wrap on and off, and
// a caret key while the wrapped page is still being wrapped.
#include "../support/BenchViews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <memory>

using namespace tabrix;
using namespace tabrix::bench;

namespace {

QString gFile;
HTMLSyntaxManager* gSyntax = nullptr;

double gPlainSeconds = 0;  // mean first paint of plain QScintilla

double gPlainWrappedSeconds = 0;  // mean wrapped Ctrl+End of plain QScintilla

// Sends one key with its text to widget and repaints it; the seconds taken.
double KeyAndPaint(QWidget& widget) {
  QElapsedTimer timer;
  timer.start();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(&widget, &press);
  widget.grab();
  return timer.nsecsElapsed() / 1e9;
}

void BM_PlainQScintillaOpen(benchmark::State& state) {
  gPlainSeconds = MeanIterationTime(state, [&state] {
    QElapsedTimer timer;
    timer.start();
    QsciLexerHTML lexer;
    const std::unique_ptr<QsciScintilla> view(NewPlainView(gFile, lexer));
    if (!view) state.SkipWithError("cannot read the page");
    return timer.nsecsElapsed() / 1e9;
  });
}
BENCHMARK(BM_PlainQScintillaOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditViewOpen(benchmark::State& state) {
  const double mean = MeanIterationTime(state, [] {
    QElapsedTimer timer;
    timer.start();
    const TOpenPage page(gFile, gSyntax);
    return timer.nsecsElapsed() / 1e9;
  });
  if (gPlainSeconds > 0) state.counters["ratio_to_plain"] = mean / gPlainSeconds;
}
BENCHMARK(BM_EditViewOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The view's own share of opening: the page is in the server already.
void BM_EditViewBindLoadedDocument(benchmark::State& state) {
  HTMLTextDocument document;
  document.SetSyntaxManager(gSyntax);
  document.LoadFromFile(gFile);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    THTMLEditView view;
    view.SetDocument(&document);
    FirstPaint(view);
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_EditViewBindLoadedDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditViewKeyPressAtEnd(benchmark::State& state) {
  TOpenPage page(gFile, gSyntax);
  HTMLTextDocument& document = page.document;
  THTMLEditView& view = page.view;
  view.SetSelection(document.Length(), document.Length());
  view.ScrollCaretIntoView();
  view.grab();
  for (auto _ : state) state.SetIterationTime(KeyAndPaint(view));
  if (document.Text().right(3) != QStringLiteral("xxx")) state.SkipWithError("the keys did not reach the document");
}
BENCHMARK(BM_EditViewKeyPressAtEnd)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Ctrl+End on the freshly opened page: everything before the end is
// coloured before the end can be. Argument 1: with folding on, as in a
// document window, where the fold levels are set on the way.
void BM_EditViewJumpToEnd(benchmark::State& state) {
  for (auto _ : state) {
    TOpenPage page(gFile, gSyntax, state.range(0) != 0);
    QElapsedTimer timer;
    timer.start();
    page.view.SetSelection(page.document.Length(), page.document.Length());
    page.view.ScrollCaretIntoView();
    page.view.grab();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_EditViewJumpToEnd)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainQScintillaJumpToEnd(benchmark::State& state) {
  for (auto _ : state) {
    QsciLexerHTML lexer;
    const std::unique_ptr<QsciScintilla> view(NewPlainView(gFile, lexer));
    if (!view) {
      state.SkipWithError("cannot read the page");
      return;
    }
    QElapsedTimer timer;
    timer.start();
    view->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    view->grab();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_PlainQScintillaJumpToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with word wrap: QScintilla's own cost of wrapping the lines above
// the end, the floor for a wrapped document window.
void BM_PlainQScintillaWrappedJumpToEnd(benchmark::State& state) {
  gPlainWrappedSeconds = PlainWrappedJumpToEnd(state, gFile);
}
BENCHMARK(BM_PlainQScintillaWrappedJumpToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Ctrl+End on the freshly opened page with word wrap on: the lines shown are
// wrapped at once, the rest in idle time. max_block_ms is the longest the
// thread is held from the key press until that idle work is done. Argument
// as for BM_EditViewJumpToEnd.
void BM_EditViewWrappedJumpToEnd(benchmark::State& state) {
  double longest = 0, longestCpu = 0;
  const double mean = MeanIterationTime(state, [&] {
    TOpenPage page(gFile, gSyntax, state.range(0) != 0);
    page.view.SetWordWrap(true);
    page.view.grab();
    const TJumpTimes times = TimeJumpUntilIdle(page.view, page.view, [&page] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
      QApplication::sendEvent(&page.view, &press);
    });
    if (page.view.SelectionEnd() != page.document.Length()) state.SkipWithError("the caret is not at the end");
    longest = std::max(longest, times.longestBlock);
    longestCpu = std::max(longestCpu, times.longestBlockCpu);
    return times.seconds;
  });
  state.counters["max_block_ms"] = longest * 1000;
  state.counters["max_block_cpu_ms"] = longestCpu * 1000;
  if (gPlainWrappedSeconds > 0) state.counters["ratio_to_plain_wrapped"] = mean / gPlainWrappedSeconds;
}
BENCHMARK(BM_EditViewWrappedJumpToEnd)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A caret key while the idle wrapping is still to do, folding on as in a
// document window: Up just after the wrapped Ctrl+End (argument 0), PageDown
// just after the wrapped page is opened (1). key_ms is the key until its
// place is painted; max_block_ms the longest the thread is held from the key
// until the idle wrapping is done.
void BM_EditViewWrappedKeyWhileWrapping(benchmark::State& state) {
  const bool afterJump = state.range(0) == 0;
  double longest = 0, longestCpu = 0;
  const double mean = MeanIterationTime(state, [&] {
    TOpenPage page(gFile, gSyntax, true);
    page.view.SetWordWrap(true);
    page.view.grab();
    const auto press = [&page](int key, Qt::KeyboardModifiers modifiers) {
      QKeyEvent event(QEvent::KeyPress, key, modifiers);
      QApplication::sendEvent(&page.view, &event);
    };
    if (afterJump) {
      press(Qt::Key_End, Qt::ControlModifier);
      page.view.grab();
    }
    const int before = page.view.SelectionEnd();
    const TJumpTimes times = TimeJumpUntilIdle(page.view, page.view, [&] { press(afterJump ? Qt::Key_Up : Qt::Key_PageDown, {}); });
    if (afterJump ? page.view.SelectionEnd() >= before : page.view.SelectionEnd() <= before)
      state.SkipWithError("the caret did not move");
    longest = std::max(longest, times.longestBlock);
    longestCpu = std::max(longestCpu, times.longestBlockCpu);
    return times.seconds;
  });
  state.counters["key_ms"] = mean * 1000;
  state.counters["max_block_ms"] = longest * 1000;
  state.counters["max_block_cpu_ms"] = longestCpu * 1000;
}
BENCHMARK(BM_EditViewWrappedKeyWhileWrapping)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same key press in plain QScintilla, for reference: QScintilla's own
// cost of an insertion far into a large document.
void BM_PlainQScintillaKeyPressAtEnd(benchmark::State& state) {
  QsciLexerHTML lexer;
  const std::unique_ptr<QsciScintilla> view(NewPlainView(gFile, lexer));
  if (!view) {
    state.SkipWithError("cannot read the page");
    return;
  }
  view->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  view->grab();
  for (auto _ : state) state.SetIterationTime(KeyAndPaint(*view));
}
BENCHMARK(BM_PlainQScintillaKeyPressAtEnd)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  gFile = dir.path() + QStringLiteral("/page.html");
  WriteTenMegabytePage(gFile);
  HTMLSyntaxManager syntax;
  LoadShippedSyntax(syntax);
  gSyntax = &syntax;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
