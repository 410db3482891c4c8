// Toolbar customisation and the Kitbagz menu: the dialog made and shown over
// six toolbars, every HTML 4 tag and 200 macros (customise_open_ms); a
// palette item dropped on the shown toolbar (customise_drop_ms); the tools
// folder of 200 entries scanned after one more arrived (kitbagz_rescan_ms).
#include "../support/BenchMedian.h"
#include "../support/BenchDocuments.h"
#include "common/DesktopEntry.h"
#include "common/uOptions.h"
#include "styles/fCustomise.h"
#include "styles/uKitbagz.h"

#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace tabrix;

namespace {

// The settings, syntax, macros and tools the three benchmarks share, made on
// first use in a temporary program folder.
struct TToolbarBenchSetup {
  // Declared first because the initialisers of macros and tools call its FilePath; members are
  // built in declaration order.
  bench::TDocumentBenchSetup documents;
  QString macros = documents.FilePath(QStringLiteral("TXMacros.mac"));
  QString tools = documents.FilePath(QStringLiteral("kitbags"));

  TToolbarBenchSetup() {
    TTabrixOptions& options = TabrixOptions();
    const char* captions[] = {"Standard", "Edit", "Insert", "Format", "Navigate", "Style"};
    for (int n = 1; n <= 6; ++n) {
      options.SetToolbarCaption(n, QString::fromLatin1(captions[n - 1]));
      options.SetToolbarVisible(n, QStringLiteral("1"));
      for (int m = 0; m < 10; ++m) {
        // Toolbar n takes ten consecutive functions starting at 1 + (n - 1) * 10: toolbar 1 takes
        // indexes 1 to 10, toolbar 6 takes 51 to 60. Index 0 is left out, and at() needs a list of
        // at least 61 functions.
        const TCustomiseFunction& function = CustomiseFunctions().at(1 + (n - 1) * 10 + m);
        options.SetToolbarButtonCaption(n, m, function.Name);
        options.SetToolbarButtonType(n, m, kButtonDefined);
      }
      options.SetToolbarButtonCount(n, 10);
    }
    options.SetTotalToolbars(6);
    QFile file(macros);
    if (file.open(QIODevice::WriteOnly)) {
      file.write("Bench\r\n");
      // The number is padded to three digits, so the names run from Macro 000 to Macro 199.
      for (int i = 0; i < 200; ++i) file.write(QStringLiteral("}{Macro %1}}{{<b>{{}}</b>\r\n").arg(i, 3, 10, QLatin1Char('0')).toUtf8());
    }
    QDir().mkpath(tools);
    // Writes tools 0 to 199; number 200 stays free for BM_KitbagzRescan, which adds and removes
    // it.
    for (int i = 0; i < 200; ++i) WriteTool(i);
  }
  void WriteTool(int i) const {
    TDesktopEntry entry;
    entry.Name = QStringLiteral("Tool %1").arg(i);
    entry.Exec = {QStringLiteral("/usr/bin/true"), QStringLiteral("$NAME")};
    WriteDesktopEntry(ToolFile(i), entry);
  }
  // The path depends on the number alone, so WriteTool and the removal in BM_KitbagzRescan reach
  // the same file.
  QString ToolFile(int i) const { return tools + QStringLiteral("/Tool %1.desktop").arg(i); }
  QList<TListedToolbar> Toolbars() const {
    QList<TListedToolbar> list;
    for (int n = 1; n <= 6; ++n) list.append({TabrixOptions().GetToolbarCaption(n), true});
    return list;
  }
};

TToolbarBenchSetup& Setup() {
  // A function-local static is built on the first call, so it is made after main has created the
  // application, and not at all when the chosen benchmarks don't ask for it.
  static TToolbarBenchSetup setup;
  return setup;
}

struct TNothing {};

// Prepares a form for one drop round. Pending events are handled before it is returned, so the
// first showing is not left over for the drop to pay for.
std::unique_ptr<TfrmCustomise> ShownCustomise() {
  auto form = std::make_unique<TfrmCustomise>(Setup().Toolbars());
  form->FormShow(Setup().macros, Setup().documents.syntax.TagLookup());
  form->show();
  QCoreApplication::processEvents();
  return form;
}

void BM_CustomiseOpen(benchmark::State& state) {
  // Called for its effect: the settings, macros and 200 tool files are made here, before timing,
  // and not inside the first round.
  Setup();
  bench::TimeMedian(
      state, "customise_open_ms", [] { return std::make_unique<TNothing>(); },
      [](TNothing&) {
        TfrmCustomise form(Setup().Toolbars());
        form.FormShow(Setup().macros, Setup().documents.syntax.TagLookup());
        form.show();
        QCoreApplication::processEvents();
      });
}
BENCHMARK(BM_CustomiseOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void BM_CustomiseDrop(benchmark::State& state) {
  Setup();
  bench::TimeMedian(state, "customise_drop_ms", ShownCustomise, [](TfrmCustomise& form) {
    // Both events below keep a pointer to this object and don't own it, so it has to outlive them.
    QMimeData data;
    data.setText(QStringLiteral("SEP"));
    QWidget* viewport = form.scrollToolbar->viewport();
    // Four pixels inside the right edge: a viewport 600 wide gives x = 596. The width is read from
    // the shown form, so the point follows its layout.
    const QPoint at(viewport->width() - 4, 10);
    // The enter event goes first, as in a real drag, where a widget gets the chance to accept the
    // data before the drop arrives.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    // Handles the layout and paint events the drop may have posted, so that they count in the
    // round.
    QCoreApplication::processEvents();
  });
}
BENCHMARK(BM_CustomiseDrop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void BM_KitbagzRescan(benchmark::State& state) {
  Setup();
  // Declared before kitbagz, which is given its address, so that the menu is destroyed after it.
  QMenu parent;
  TKitbagz kitbagz(&parent, Setup().tools, 0);
  // Each round the 201st tool arrives and is found; it leaves outside the time.
  bench::TimeMedian(
      state, "kitbagz_rescan_ms",
      [&] {
        // Three steps in a fixed order: the extra tool goes, a scan takes in its absence, and only
        // then is it written again. Without the scan in between, the timed one would find the
        // folder as it last saw it. In the first round there is usually no file to remove, which
        // does no harm.
        QFile::remove(Setup().ToolFile(200));
        kitbagz.FolderChanged();
        Setup().WriteTool(200);
        return std::make_unique<TNothing>();
      },
      [&](TNothing&) { kitbagz.FolderChanged(); });
  // Tools 0 to 199 plus number 200 make 201. The check comes after the last round, whose timed
  // scan has the file in place.
  if (kitbagz.ToolNames().size() != 201) state.SkipWithError("the new tool was not found");
}
BENCHMARK(BM_KitbagzRescan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(25);

}  // namespace
