// The HTML Tags panel's costs: loading the eight default syntax files with
// the tag colours, keys and hidden tags (as the start-up does), and filling
// the tree from them; on a page of 10 MB, the property sheet following the
// caret into another tag, and a tag key's insertion until the view has
// repainted. Each reports the median of its runs in milliseconds.
#include "common/uShortcutList.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLPropSheet.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"
#include "panels/fTagsPanel.h"
#include "panels/fTagsPanelLists.h"
#include "platform/AppPaths.h"
#include "platform/RegStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace tabrix;

namespace {

const QStringList kDefaultFiles = {"HTMLSpec4.stx", "Netscape1.stx", "Netscape2.stx", "Netscape3.stx",
                                   "Netscape4.stx", "IE2.stx",       "IE3.stx",       "javascript.stx"};

double Median(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return runs.empty() ? 0 : runs[runs.size() / 2];
}

void StartupLoading(benchmark::State& state) {
  std::vector<double> runs;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    HTMLSyntaxManager syntax;
    LoadSyntaxFiles(syntax, kDefaultFiles);
    TagLists() = TTagLists();
    TagLists().LoadAll();
    runs.push_back(timer.nsecsElapsed() / 1e6);
  }
  state.counters["startup_ms"] = Median(runs);
}
BENCHMARK(StartupLoading)->Unit(benchmark::kMillisecond)->Iterations(15);

void FillTree(benchmark::State& state) {
  HTMLSyntaxManager syntax;
  LoadSyntaxFiles(syntax, kDefaultFiles);
  TagLists().LoadAll();
  TTagsPanel panel;
  panel.Syntax = &syntax;
  std::vector<double> runs;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    panel.FillTagsTree();
    runs.push_back(timer.nsecsElapsed() / 1e6);
  }
  state.counters["fill_ms"] = Median(runs);
  state.counters["tags"] = panel.treeTags->topLevelItemCount();
}
BENCHMARK(FillTree)->Unit(benchmark::kMillisecond)->Iterations(25);

// A page of about 10 MB: paragraphs of text with an image and a link in each.
QString LargePage() {
  QString page = QStringLiteral("<html><body>\n");
  const QString block = QStringLiteral(
      "<p class=\"x\">Some running text of the page, long enough to matter. <img src=\"a%1.gif\" "
      "alt=\"picture\" width=10> and <a href=\"page%1.html\">a link</a> to finish.</p>\n");
  for (int i = 0; page.size() < 10 * 1024 * 1024; ++i) page += block.arg(i);
  return page + QStringLiteral("</body></html>\n");
}

struct TLargeEditor {
  HTMLSyntaxManager syntax;
  HTMLTextDocument document;
  THTMLEditView view;
  TLargeEditor() {
    LoadSyntaxFiles(syntax, kDefaultFiles);
    document.SetSyntaxManager(&syntax);
    view.SetDocument(&document);
    document.SetText(LargePage());
    view.resize(800, 600);
    view.show();
    QCoreApplication::processEvents();
  }
  // The start of the tag named by text, the n-th from the end of the page.
  int TagAt(const QString& text, int fromEnd) const {
    int at = document.Length();
    for (int i = 0; i <= fromEnd; ++i) at = static_cast<int>(document.Text().lastIndexOf(text, at - 1));
    return at + 2;
  }
};

void SheetFollowsTheCaret(benchmark::State& state) {
  TLargeEditor editor;
  THTMLPropSheet sheet;
  sheet.SetSelection(editor.view.Selection());
  sheet.show();
  const int positions[] = {editor.TagAt(QStringLiteral("<img"), 3), editor.TagAt(QStringLiteral("<a "), 3),
                           editor.TagAt(QStringLiteral("<p "), 3), 5};
  std::vector<double> runs;
  int n = 0;
  for (auto _ : state) {
    const int at = positions[n++ % 4];
    QElapsedTimer timer;
    timer.start();
    editor.view.SetSelection(at, at);
    QCoreApplication::processEvents();
    runs.push_back(timer.nsecsElapsed() / 1e6);
  }
  state.counters["sheet_ms"] = Median(runs);
  state.counters["rows"] = sheet.Grid()->rowCount();
}
BENCHMARK(SheetFollowsTheCaret)->Unit(benchmark::kMillisecond)->Iterations(20);

void TagKeyRepaints(benchmark::State& state) {
  TLargeEditor editor;
  const int at = editor.document.Length() / 2;
  std::vector<double> runs;
  for (auto _ : state) {
    editor.view.SetSelection(at, at + 4);
    QElapsedTimer timer;
    timer.start();
    const QString text = TagKeyText(&editor.syntax, QStringLiteral("B"), editor.document.GetTextRange(at, at + 4));
    editor.document.ReplaceText(at, 4, text);
    editor.view.SetSelection(at + static_cast<int>(text.size()), at + static_cast<int>(text.size()));
    editor.view.viewport()->repaint();
    runs.push_back(timer.nsecsElapsed() / 1e6);
  }
  state.counters["shortcut_ms"] = Median(runs);
}
BENCHMARK(TagKeyRepaints)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qputenv("TABRIX_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
  ResetAppPathsForTesting();
  TRegStore::ResetInstance(dir.filePath(QStringLiteral("registry.reg")));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Written now, while the folder holding it still exists.
  TRegStore::Instance().Flush();
  return 0;
}
