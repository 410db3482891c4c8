#pragma once
// What the view and document benchmarks share: the 10 MB page on disk, the
// shipped syntax file, a first paint at one size, the page opened into a
// server and a view, and the mean of manually timed iterations.

#include "BenchPages.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QWidget>
#include <benchmark/benchmark.h>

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

}  // namespace tabrix::bench
