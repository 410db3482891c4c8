// The image dialog and wizard on a 4000 x 3000 photograph the bench writes
// itself, raced against ImageMagick's convert: choosing the file until the
// preview and the sizes show, against decoding it (convert photo.jpg null:);
// Finish with the low-resolution copy, against convert photo.jpg -quality 10.

#include "../support/BenchConvert.h"
#include "common/uFileDialogs.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/fImage.h"
#include "tagdialogs/fImageWiz.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace tabrix;

namespace {

// Measures how long two image forms take for work that convert does as a separate process. main
// writes the photograph into a temporary folder, then the benchmarks drive the real widgets by
// setting fields and calling click(), or launch convert through RunConvert. Both sides hand their
// times to Record, which keeps the fastest per name for PrintRatios. The folder pointer must be
// set before anything else here runs, as the file paths are built from it.
QTemporaryDir* folder = nullptr;
std::map<std::string, double> best;  // seconds, the best run of each

QString Photo() { return folder->filePath(QStringLiteral("photo.jpg")); }

using bench::ConvertProgram;

// A photograph-like picture: smooth gradients with detail, so the encoder
// has real work.
bool WritePhoto() {
  // Format_RGB32 holds each pixel in 32 bits, which is what lets a scan line be written as an
  // array of QRgb.
  QImage image(4000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The XOR terms disturb the low bits of the red and green ramps, and blue wraps every 256
    // steps. At x = 2000, y = 5 red is 127 ^ 5 = 122, green 0 and blue 14035 & 255 = 211.
    for (int x = 0; x < image.width(); ++x)
      line[x] = qRgb((x * 255 / 4000) ^ (y & 31), (y * 255 / 3000) ^ (x & 15), ((x + y) * 7) & 255);
  }
  return image.save(Photo(), "JPEG", 90);
}

void Record(const char* name, double seconds, benchmark::State& state) {
  state.SetIterationTime(seconds);
  // emplace leaves an existing entry alone and returns it, so a later run replaces it only when
  // faster.
  auto [it, added] = best.emplace(name, seconds);
  if (!added && seconds < it->second) it->second = seconds;
}

void RunConvert(benchmark::State& state, const char* name, const QStringList& arguments) {
  const QString program = ConvertProgram();
  // Returning before the loop leaves no entry in best, and PrintRatios then drops the row.
  if (program.isEmpty()) {
    state.SkipWithError("ImageMagick's convert is not installed");
    return;
  }
  for (auto _ : state) {
    QElapsedTimer timer;
    // Started before the process, so the launch of convert counts towards its time.
    timer.start();
    QProcess convert;
    convert.start(program, arguments);
    convert.waitForFinished(-1);
    Record(name, timer.nsecsElapsed() / 1e9, state);
    if (convert.exitCode() != 0) state.SkipWithError("convert failed");
  }
}

// The null: target writes no image, which leaves launching, reading and decoding.
void BM_ConvertDecode(benchmark::State& state) {
  RunConvert(state, "convert_decode", {Photo(), QStringLiteral("null:")});
}

void BM_ConvertLowQuality(benchmark::State& state) {
  RunConvert(state, "convert_quality10",
             {Photo(), QStringLiteral("-quality"), QStringLiteral("10"), folder->filePath(QStringLiteral("out.jpg"))});
}

// From the file button to the preview and the sizes shown.
void BM_DialogChoosesPhoto(benchmark::State& state) {
  // Answers the file dialog with the photograph, so that click() below does not wait for a user.
  TScopedDialogHook chooser(FileDialogHook(), [](const TFileDialog&) {
    return TFileDialogAnswer{true, folder->path(), {QStringLiteral("photo.jpg")}};
  });
  for (auto _ : state) {
    TfrmImage form;
    form.Model.DocumentFile = folder->filePath(QStringLiteral("page.htm"));
    form.FormShow();
    QElapsedTimer timer;
    timer.start();
    // click() runs directly connected slots before it returns, so the elapsed time covers their
    // work. The checks come after the clock is read.
    form.spdImgFile->click();
    const double seconds = timer.nsecsElapsed() / 1e9;
    // isHidden() looks at the widget's own hidden flag, so it can tell whether the preview was
    // turned on even though the form itself is never put on screen here.
    if (form.txtImgWidth->text() != QLatin1String("4000") || form.pmimgPreview->isHidden()) state.SkipWithError("no preview");
    Record("dialog_choose", seconds, state);
  }
}

// Finish on the wizard's last page with the low-resolution copy ticked.
void BM_WizardFinishWithCopy(benchmark::State& state) {
  for (auto _ : state) {
    TfrmImageWiz wizard;
    wizard.Model.SourceTag = QStringLiteral("<IMG SRC=\"\">");
    wizard.Model.DocumentFile = folder->filePath(QStringLiteral("page.htm"));
    wizard.FormShow();
    wizard.txtImgFileName->setEditText(Photo());
    wizard.chkLowSrc->setChecked(true);
    // Without this, the copy left by the previous iteration would satisfy the check below even if
    // this run wrote nothing.
    QFile::remove(folder->filePath(QStringLiteral("photo_sm.jpg")));
    QElapsedTimer timer;
    timer.start();
    wizard.butFinish->click();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!QFileInfo::exists(folder->filePath(QStringLiteral("photo_sm.jpg")))) state.SkipWithError("no copy written");
    Record("wizard_finish", seconds, state);
  }
}

#define IMAGE_BENCHMARK(fn) BENCHMARK(fn)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond)
IMAGE_BENCHMARK(BM_ConvertDecode);
IMAGE_BENCHMARK(BM_DialogChoosesPhoto);
IMAGE_BENCHMARK(BM_ConvertLowQuality);
IMAGE_BENCHMARK(BM_WizardFinishWithCopy);

void PrintRatios() {
  const auto line = [](const char* what, const char* ours, const char* theirs, double target) {
    // count() tests for a key without adding it. A row needs both times, so a filtered run prints
    // only complete pairs.
    if (!best.count(ours) || !best.count(theirs)) return;
    std::printf("%-34s ours %8.1f ms   convert %8.1f ms   ratio %.2f (target at most %.1f)\n", what, best[ours] * 1e3,
                best[theirs] * 1e3, best[ours] / best[theirs], target);
  };
  std::printf("\n4000 x 3000 JPEG, best of 5 runs each, with %s:\n", qPrintable(ConvertProgram()));
  // The targets are only printed beside the ratio; missing one does not change the exit code. 300
  // ms against 600 ms would show 0.50 and just meet this one.
  line("image dialog: preview and sizes", "dialog_choose", "convert_decode", 0.5);
  line("wizard Finish with the copy", "wizard_finish", "convert_quality10", 1.2);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Declared after app, so the folder and its files are removed before the application object
  // goes.
  QTemporaryDir dir;
  folder = &dir;
  // Nothing may stop to ask: the wizard's messages answer themselves.
  SetMessageDlgHook([](const MessageDlgRequest&) { return mrOk; });
  if (!dir.isValid() || !WritePhoto()) {
    std::fprintf(stderr, "cannot write the photograph\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  return 0;
}
