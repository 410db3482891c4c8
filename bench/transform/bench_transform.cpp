// Whole-page commands on the 10 MB page in a document window, each beside
// sed or perl making the same kind of change to the same page in the same
// run: Replace All "e" -> "ee" (match case), Convert Tags to Uppercase,
// Strip Tags, Convert Extended Characters, and Publish to a folder with
// every switch on. Each command is timed until the window has repainted;
// each peer from its start until it has written the file. The counter
// ratio_to_peer is our mean over the peer's; Replace All also checks that
// the saved page equals sed's output byte for byte.
#include "../support/BenchDocumentArea.h"
#include "../support/BenchDocuments.h"
#include "common/uOptions.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uFindReplace.h"
#include "document/uMDI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTabBar>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <string>

using namespace tabrix;
using namespace tabrix::bench;

namespace {

TDocumentBenchSetup* gSetup = nullptr;
QString gFile;
std::map<std::string, double> gPeerSeconds;

struct TNoDialogs final : IFindReplaceDialogs {
  void ShowFind(const QString&) override {}
  void ShowReplace() override {}
  void CloseFind() override {}
  void CloseReplace() override {}
};

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fresh copy of the page for a peer; its name.
QString PeerCopy(const std::string& name) {
  const QString copy = gSetup->FilePath(QString::fromStdString(name) + QStringLiteral(".html"));
  QFile::remove(copy);
  QFile::copy(gFile, copy);
  return copy;
}

// Runs the peer program over a fresh copy each iteration.
void RunPeer(benchmark::State& state, const std::string& name, const QString& program, QStringList arguments) {
  double total = 0;
  for (auto _ : state) {
    const QString copy = PeerCopy(name);
    QProcess peer;
    QElapsedTimer timer;
    timer.start();
    peer.start(program, QStringList(arguments) << copy);
    const bool ran = peer.waitForFinished(120000) && peer.exitCode() == 0;
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    total += seconds;
    if (!ran) state.SkipWithError("the peer did not run");
  }
  gPeerSeconds[name] = state.iterations() ? total / state.iterations() : 0;
}

// Opens the page in a fresh window each iteration and times command there.
void RunOurs(benchmark::State& state, const std::string& name, const std::function<void(TfrmDoc&)>& command,
             const std::function<void(TfrmDoc&)>& check = {}) {
  double total = 0;
  for (auto _ : state) {
    TDocumentArea centre;
    TfrmDoc* doc = FindOrOpenDocument(gFile);
    if (!doc || !doc->Setup()) {
      state.SkipWithError("the page did not open");
      return;
    }
    centre.area.grab();
    QElapsedTimer timer;
    timer.start();
    command(*doc);
    centre.area.grab();
    const double seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    total += seconds;
    if (check) check(*doc);
  }
  const double mean = state.iterations() ? total / state.iterations() : 0;
  if (gPeerSeconds[name] > 0) state.counters["ratio_to_peer"] = mean / gPeerSeconds[name];
}

const QString kPerl = QStringLiteral("perl");
const QString kUpperTags = QStringLiteral("s/<(\\/?)([A-Za-z][\\w.:-]*)/<$1\\U$2/g");
const QString kStripTags = QStringLiteral("s/<[^>]*>//g");
const QString kEntities =
    QStringLiteral("my %e = (\"\\x{e9}\" => \"&eacute;\", \"\\x{e8}\" => \"&egrave;\"); s/([\\x{e8}\\x{e9}])/$e{$1}/g");

void BM_ReplaceAll_Sed(benchmark::State& state) {
  RunPeer(state, "replace", QStringLiteral("sed"), {QStringLiteral("-i"), QStringLiteral("s/e/ee/g")});
}
void BM_ReplaceAll_Ours(benchmark::State& state) {
  TNoDialogs dialogs;
  TfrmDoc* current = nullptr;
  TFindReplaceLogic logic(dialogs, [&] { return current; });
  RunOurs(
      state, "replace",
      [&](TfrmDoc& doc) {
        current = &doc;
        logic.ReplaceDialogReplace(QStringLiteral("e"), QStringLiteral("ee"), true, false, true);
      },
      [&](TfrmDoc& doc) {
        const QString saved = gSetup->FilePath(QStringLiteral("replace-ours.html"));
        doc.DocumentServer()->SaveToFile(saved);
        const bool equal = FileBytes(saved) == FileBytes(gSetup->FilePath(QStringLiteral("replace.html")));
        state.counters["equal_to_sed"] = equal ? 1 : 0;
        if (!equal) state.SkipWithError("the page differs from sed's");
      });
}

void BM_TagsUpper_Perl(benchmark::State& state) {
  RunPeer(state, "upper", kPerl, {QStringLiteral("-0777"), QStringLiteral("-pi"), QStringLiteral("-e"), kUpperTags});
}
void BM_TagsUpper_Ours(benchmark::State& state) {
  RunOurs(state, "upper", [](TfrmDoc& doc) { doc.ChangeTagCase(false, true); });
}

void BM_StripTags_Perl(benchmark::State& state) {
  RunPeer(state, "strip", kPerl, {QStringLiteral("-0777"), QStringLiteral("-pi"), QStringLiteral("-e"), kStripTags});
}
void BM_StripTags_Ours(benchmark::State& state) {
  RunOurs(state, "strip", [](TfrmDoc& doc) { doc.StripTags(); });
}

void BM_ExtendedChars_Perl(benchmark::State& state) {
  RunPeer(state, "chars", kPerl,
          {QStringLiteral("-CSD"), QStringLiteral("-0777"), QStringLiteral("-pi"), QStringLiteral("-e"), kEntities});
}
void BM_ExtendedChars_Ours(benchmark::State& state) {
  RunOurs(state, "chars", [](TfrmDoc& doc) { doc.ConvertExtendedChars(); });
}

// Every switch of the publish pass: replacements, slashes, tag case,
// entities and line ends, into a copy.
void BM_Publish_Perl(benchmark::State& state) {
  const QString all = QStringLiteral("s/fox/wolf/g; s/dog/cat/g; s/\\\\/\\//g; ") + kUpperTags + QStringLiteral("; ") +
                      kEntities + QStringLiteral("; s/\\n/ /g");
  RunPeer(state, "publish", kPerl,
          {QStringLiteral("-CSD"), QStringLiteral("-0777"), QStringLiteral("-pi"), QStringLiteral("-e"), all});
}
void BM_Publish_Ours(benchmark::State& state) {
  TTabrixOptions& options = TabrixOptions();
  options.SetPublishDirectory(gSetup->FilePath(QStringLiteral("published")));
  options.SetPublishExtChar(true);
  options.SetPublishCR(true);
  options.SetPublishSlash(true);
  options.SetPublishTagCase(1);
  options.SetPublishFileFormat(1);
  options.SavePublishReplacements({{"fox", "wolf"}, {"dog", "cat"}});
  RunOurs(state, "publish", [&state](TfrmDoc& doc) {
    if (doc.PublishToDirectory() < 0) state.SkipWithError("nothing was published");
  });
}

#define TABRIX_TRANSFORM_BENCH(name) \
  BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)
TABRIX_TRANSFORM_BENCH(BM_ReplaceAll_Sed);
TABRIX_TRANSFORM_BENCH(BM_ReplaceAll_Ours);
TABRIX_TRANSFORM_BENCH(BM_TagsUpper_Perl);
TABRIX_TRANSFORM_BENCH(BM_TagsUpper_Ours);
TABRIX_TRANSFORM_BENCH(BM_StripTags_Perl);
TABRIX_TRANSFORM_BENCH(BM_StripTags_Ours);
TABRIX_TRANSFORM_BENCH(BM_ExtendedChars_Perl);
TABRIX_TRANSFORM_BENCH(BM_ExtendedChars_Ours);
TABRIX_TRANSFORM_BENCH(BM_Publish_Perl);
TABRIX_TRANSFORM_BENCH(BM_Publish_Ours);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TDocumentBenchSetup setup;
  gSetup = &setup;
  gFile = setup.FilePath(QStringLiteral("page.html"));
  WriteTenMegabytePage(gFile);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
