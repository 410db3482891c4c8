// The viewer's page background: a picture tiled over a 1280x1024 page
// through TPainterCanvas::TileImage, with a 1x1 tile (the usual spacer
// colour) and an odd 37x23 one. Counter tile_ms: the median of one fill.
#include "scout/uScoutCanvas.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace tabrix::scout;

namespace {

QImage Tile(int w, int h) {
  QImage tile(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) tile.setPixel(x, y, qRgb(x * 5, y * 9, 128));
  return tile;
}

void BM_TileImageOverAPage(benchmark::State& state) {
  const QImage tile = Tile(int(state.range(0)), int(state.range(1)));
  QImage page(1280, 1024, QImage::Format_ARGB32_Premultiplied);
  page.fill(Qt::white);
  std::vector<double> millis;
  for (auto _ : state) {
    QPainter painter(&page);
    TPainterCanvas canvas(painter);
    QElapsedTimer timer;
    timer.start();
    canvas.TileImage(tile, -3, -7, page.rect());
    painter.end();
    millis.push_back(timer.nsecsElapsed() / 1e6);
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
  if (page.pixel(640, 512) == qRgb(255, 255, 255)) state.SkipWithError("nothing was drawn");
  std::sort(millis.begin(), millis.end());
  state.counters["tile_ms"] = millis[millis.size() / 2];
}
BENCHMARK(BM_TileImageOverAPage)
    ->Args({1, 1})
    ->Args({37, 23})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
