// One item added to a list of 20,000 through its dialog, in a document
// window: from Edit Tag at the caret on the list, through the dialog shown
// with every item, the line typed at the memo's end (a term added in the
// grid for a definition list) and OK, to the page holding the new item. It
// reports the time and the memory the command took beyond the page already
// open (the peak resident memory during the command less the resident memory
// before it). Targets: under 1 s and under 100 MB. The alignment of the
// dialog's lines with the list's items is also timed alone on the edits
// that are hardest for it.
// Run alone: QT_QPA_PLATFORM=offscreen build/bench/bench_listdialogs

#include "../support/BenchDocuments.h"
#include "../support/BenchMemory.h"
#include "document/fDoc.h"
#include "document/uListStructure.h"
#include "tagdialogs/uTagDialogsInstall.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace tabrix;
using namespace tabrix::bench;

namespace {

constexpr int kItems = 20000;

QString ListPage() {
  QString page = QStringLiteral("<html><head><title>lists</title></head><body>\r\n<ul class=\"big\">\r\n");
  for (int i = 0; i < kItems; ++i) page += QStringLiteral("<li id=\"i%1\">item %1\r\n").arg(i);
  page += QStringLiteral("</ul>\r\n<dl>\r\n");
  for (int i = 0; i < kItems; ++i) page += QStringLiteral("<dt>term %1</dt><dd>words %1</dd>\r\n").arg(i);
  page += QStringLiteral("</dl>\r\n</body></html>\r\n");
  return page;
}

TfrmDoc* gDoc = nullptr;
QString gPage;

// The list at at given one item by add in its dialog: the time of the whole
// command and the memory beyond the page, each run on the page as written.
void AddThroughDialog(benchmark::State& state, const char* name, const char* at, const std::function<void(QDialog&)>& add) {
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    form.show();
    QApplication::processEvents();
    add(form);
    form.done(QDialog::Accepted);
    return mrOk;
  });
  for (auto _ : state) {
    gDoc->SetText(gPage);
    const int start = static_cast<int>(gPage.indexOf(QLatin1String(at)));
    gDoc->SetCaretPos(start + 1);
    gDoc->RecordCaretElement(start + 1);
    QApplication::processEvents();
    if (!ResetPeakMemory()) state.SkipWithError("the peak resident memory cannot be reset");
    const double resident = StatusMegabytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    gDoc->EditTagAtCaret();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double megabytes = StatusMegabytes("VmHWM") - resident;
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
    state.counters["MB_beyond_page"] = megabytes;
    std::printf("%s: %.3f s (ratio to the 1 s target %.2f), %.1f MB beyond the page (ratio to the 100 MB target %.2f)\n",
                name, seconds, seconds / 1.0, megabytes, megabytes / 100.0);
    if (gDoc->DocLength() <= gPage.size()) state.SkipWithError("the item did not go in");
  }
  SetModalHook(previous);
}

void BM_AddItemToTwentyThousandItemList(benchmark::State& state) {
  AddThroughDialog(state, "an item added to a 20,000-item list", "<ul", [](QDialog& form) {
    auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("memList"));
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\nnew item"));
  });
}
BENCHMARK(BM_AddItemToTwentyThousandItemList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_AddTermToTwentyThousandTermDefinitionList(benchmark::State& state) {
  AddThroughDialog(state, "a term added to a 20,000-term definition list", "<dl", [](QDialog& form) {
    form.findChild<QAbstractButton*>(QStringLiteral("btnAdd"))->click();
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("strDefTerm"));
    grid->item(grid->rowCount() - 1, 0)->setText(QStringLiteral("new term"));
  });
}
BENCHMARK(BM_AddTermToTwentyThousandTermDefinitionList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(5);

// The alignment alone on the 20,000-line edits that would cost the square of
// the length if it compared every line with every other: the list reversed,
// and a list of seven repeated lines rewritten. Target: under 1 s each.
void AlignLines(benchmark::State& state, const char* name, const QStringList& before, const QStringList& after) {
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const QList<int> map = AlignEntries(before, after);
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
    std::printf("%s: %.3f s (ratio to the 1 s target %.2f)\n", name, seconds, seconds / 1.0);
    if (map.size() != after.size()) state.SkipWithError("the alignment lost lines");
  }
}

QStringList Lines(const char* pattern, int count, int (*number)(int)) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QString::fromLatin1(pattern).arg(number(i));
  return lines;
}

void BM_AlignTwentyThousandLinesReversed(benchmark::State& state) {
  const QStringList before = Lines("item %1", kItems, [](int i) { return i; });
  const QStringList after = Lines("item %1", kItems, [](int i) { return kItems - 1 - i; });
  AlignLines(state, "a 20,000-line list reversed", before, after);
}
BENCHMARK(BM_AlignTwentyThousandLinesReversed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_AlignTwentyThousandRepeatedLinesRewritten(benchmark::State& state) {
  const QStringList before = Lines("line %1", kItems, [](int i) { return i % 7; });
  const QStringList after = Lines("line %1", kItems, [](int i) { return (i * 3) % 7; });
  AlignLines(state, "20,000 repeated lines rewritten", before, after);
}
BENCHMARK(BM_AlignTwentyThousandRepeatedLinesRewritten)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  gPage = ListPage();
  return RunOnWrittenDocument(
      argc, argv, QStringLiteral("lists.html"),
      [](const QString& file) {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(gPage.toUtf8());
        InstallTagDialogForms();
      },
      gDoc);
}
