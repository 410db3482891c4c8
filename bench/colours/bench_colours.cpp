// The colour picker at work: "Find" with the spectrum shown for a colour that
// is in neither the palette nor the spectrum (the longest search), and a
// palette chosen in the list and shown on the grid (no fade).
#include "../support/BenchHome.h"
#include "imaging/fColorPicker.h"
#include "imaging/uColorPickerLogic.h"
#include "platform/MessageDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace tabrix;
using namespace tabrix::bench;

namespace {

TfrmColorPicker* gPicker = nullptr;

void FindWithSpectrum(benchmark::State& state) {
  int step = 0;
  for (auto _ : state) {
    // Greys are in neither: the web-safe greys step by 51, the spectrum holds none.
    const int grey = 100 + (step++ % 2) * 2;
    gPicker->Logic().SetCurrent(RGBToColor(grey + 1, grey, grey + 3));
    QElapsedTimer timer;
    timer.start();
    gPicker->btnFindClick();
    gPicker->repaint();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}

void PaletteChosen(benchmark::State& state) {
  int step = 0;
  for (auto _ : state) {
    const QString entry = step++ % 2 ? QStringLiteral("ramp.pal") : kWebSafeEntry;
    QElapsedTimer timer;
    timer.start();
    const int index = gPicker->cmbPal->findText(entry);
    gPicker->cmbPal->setCurrentIndex(index);
    emit gPicker->cmbPal->activated(index);
    gPicker->grid1->repaint();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  const TBenchHome dir;
  SetMessageDlgHook([](const MessageDlgRequest&) { return mrOk; });
  QByteArray ramp("JASC-PAL\r\n0100\r\n256\r\n");
  for (int i = 0; i < 256; ++i) ramp += QByteArray::number(i) + ' ' + QByteArray::number(255 - i) + " 128\r\n";
  QFile file(dir.FilePath(QStringLiteral("ramp.pal")));
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(ramp);
  file.close();
  WritePickerText(QStringLiteral("InitialDir"), dir.Path());
  WritePickerText(QStringLiteral("Show Spectrum"), QStringLiteral("true"));
  WritePickerText(QStringLiteral("Fade"), QStringLiteral("false"));
  TfrmColorPicker picker;
  picker.show();
  QApplication::processEvents();
  gPicker = &picker;
  for (auto [name, run] : {std::pair{"find_ms", &FindWithSpectrum}, std::pair{"palette_ms", &PaletteChosen}})
    benchmark::RegisterBenchmark(name, run)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(15);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gPicker = nullptr;
  return 0;
}
