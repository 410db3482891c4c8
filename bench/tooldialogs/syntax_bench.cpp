// The Syntax File Manager with the HTML 4 syntax file: the form made, the
// file loaded and its tags shown (syntax_load_ms).
#include "../support/BenchMedian.h"

#include "common/HETreeView.h"
#include "common/uFileDialogs.h"
#include "platform/AppPaths.h"
#include "styles/fSyntaxManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTreeWidget>
#include <memory>

using namespace tabrix;

namespace {

// Answers the form's file chooser with the shipped syntax file through a hook, then has TimeMedian
// run rounds that build the form, load the file and check the tag tree. The rounds need nothing
// prepared, so an empty object is handed to them.
struct TNothing {};

void BM_SyntaxLoad(benchmark::State& state) {
  const QString file = FindShippedFile(QStringLiteral("syntax/HTMLSpec4.stx"));
  if (file.isEmpty()) {
    state.SkipWithError("HTMLSpec4.stx is not shipped");
    return;
  }
  TScopedDialogHook<TFileDialogHook> chooser(FileDialogHook(), [file](const TFileDialog&) {
    return TFileDialogAnswer{true, QFileInfo(file).path(), {file}};
  });
  bench::TimeMedian(
      state, "syntax_load_ms", [] { return std::make_unique<TNothing>(); },
      [&state](TNothing&) {
        // The form is local to the callback, so a round never sees tags left in the tree by the
        // one before.
        TfrmSyntaxManager form;
        form.show();
        form.btnLoadClick();
        QCoreApplication::processEvents();
        if (form.treeHTML->topLevelItemCount() == 0) state.SkipWithError("no tags were shown");
      });
}
BENCHMARK(BM_SyntaxLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace
