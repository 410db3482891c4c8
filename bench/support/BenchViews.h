#pragma once
// What the view and document benchmarks share: the 10 MB page on disk, the
// shipped syntax file, a first paint at one size, the page opened into a
// server and a view, plain QScintilla on the page, the times of a jump until
// the idle work after it is done, and the mean of manually timed iterations.

#include "BenchPages.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace tabrix::bench {

inline void WriteTenMegabytePage(const QString& path) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(MakeTenMegabytePage());
}

inline void LoadShippedSyntax(HTMLSyntaxManager& syntax) {
  const QString stx = FindShippedFile(QStringLiteral("syntax/HTMLSpec4.stx"));
  if (!stx.isEmpty()) syntax.Load(stx);
}

inline void FirstPaint(QWidget& widget) {
  widget.resize(1000, 700);
  widget.show();
  widget.grab();
}

/// The page loaded into a server and shown in a view, painted once.
struct TOpenPage {
  TOpenPage(const QString& file, HTMLSyntaxManager* syntax, bool folding = false) {
    view.SetCollapseBlockEnable(folding);
    document.SetSyntaxManager(syntax);
    document.LoadFromFile(file);
    view.SetDocument(&document);
    FirstPaint(view);
  }
  HTMLTextDocument document;
  THTMLEditView view;
};

/// Runs the iterations, each timed by once() in seconds; the mean.
template <class Once>
double MeanIterationTime(benchmark::State& state, Once once) {
  double total = 0;
  for (auto _ : state) {
    const double seconds = once();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  return state.iterations() ? total / state.iterations() : 0;
}

/// Plain QScintilla with its stock HTML lexer on the file, painted once at
/// the benchmarks' size; null when the file cannot be read.
inline QsciScintilla* NewPlainView(const QString& path, QsciLexerHTML& lexer) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  auto* view = new QsciScintilla;
  view->setUtf8(true);
  view->setLexer(&lexer);
  view->SendScintilla(QsciScintillaBase::SCI_SETTEXT, file.readAll().constData());
  FirstPaint(*view);
  return view;
}

/// Ctrl+End in plain QScintilla with word wrap on, until the end is painted,
/// as a benchmark's iterations: QScintilla wraps every line above the end
/// first. The mean seconds.
inline double PlainWrappedJumpToEnd(benchmark::State& state, const QString& path) {
  return MeanIterationTime(state, [&] {
    QsciLexerHTML lexer;
    const std::unique_ptr<QsciScintilla> view(NewPlainView(path, lexer));
    if (!view) {
      state.SkipWithError("cannot read the page");
      return 0.0;
    }
    view->setWrapMode(QsciScintilla::WrapWord);
    view->grab();
    QElapsedTimer timer;
    timer.start();
    view->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    view->grab();
    return timer.nsecsElapsed() / 1e9;
  });
}

/// The CPU time of the calling thread, in seconds.
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

/// A jump as the user meets it: from the jump until its place is painted,
/// and the longest stretch the thread is busy between two turns of the
/// event loop from the jump until the view's idle work (with word wrap on,
/// wrapping the lines out of view) is done, by the clock and in the thread's
/// own CPU time (on a loaded machine the clock also counts the waits for a
/// processor). The jump and its paint count as one stretch.
struct TJumpTimes {
  double seconds = 0;
  double longestBlock = 0;
  double longestBlockCpu = 0;
};

template <class Jump>
TJumpTimes TimeJumpUntilIdle(const THTMLEditView& view, QWidget& painted, Jump&& jump) {
  TJumpTimes times;
  QElapsedTimer timer;
  timer.start();
  double cpu = ThreadSeconds();
  jump();
  painted.grab();
  times.seconds = times.longestBlock = timer.nsecsElapsed() / 1e9;
  times.longestBlockCpu = ThreadSeconds() - cpu;
  QElapsedTimer limit;
  limit.start();
  while (view.IdleWorkPending() && limit.elapsed() < 600000) {
    timer.restart();
    cpu = ThreadSeconds();
    QCoreApplication::processEvents();
    times.longestBlock = std::max(times.longestBlock, timer.nsecsElapsed() / 1e9);
    times.longestBlockCpu = std::max(times.longestBlockCpu, ThreadSeconds() - cpu);
  }
  return times;
}

}  // namespace tabrix::bench
