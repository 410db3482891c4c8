// The Multimedia Manager's first page and the thumbnail table against
// ImageMagick making the same 70 x 70 thumbnails of twelve copies of the
// image benches' 12-megapixel photograph, in the same run, on one thread:
//   convert -define jpeg:size=140x140 12 photos -thumbnail 70x70 thumb-%02d.jpg
//   BM_ManagerFirstPage  the folder listed and the first page's twelve tiles
//                        made, in this process (page_ms)
//   BM_ThumbTableJpeg    thumbtable --jpg IMAGEDIR THUMBDIR page.htm as a
//                        whole run (table_ms)
// ratio_to_convert is our best run over convert's best run; target <= 1.

#include "../support/BenchPhoto.h"
#include "imaging/uMultimedia.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>

using namespace tabrix;

namespace {

// main puts twelve copies of one photograph in a temporary folder and lists them in photos. In
// each pass a benchmark times its own work and then a convert run over the same pictures, and
// keeps the best of each for Report. An empty photos means the set could not be made, and both
// benchmarks then skip. folder points at a local of main, so it holds only while main runs.
QTemporaryDir* folder = nullptr;
QString images;
QStringList photos;

double Convert() {
  // The size hint must stand before the input files to affect how they are read. It lets the JPEG
  // decoder shrink while decoding, to no less than about twice the 70-pixel thumbnail.
  QStringList arguments{QStringLiteral("-define"), QStringLiteral("jpeg:size=140x140")};
  arguments += photos;
  arguments << QStringLiteral("-thumbnail") << QStringLiteral("70x70") << folder->filePath(QStringLiteral("convert-%02d.jpg"));
  // The callers take a negative time as a failed run.
  return bench::Run(bench::ConvertProgram(), arguments);
}

// Times come in as seconds and go out as milliseconds: 0.09 s against 0.12 s reports 90, 120 and a
// ratio of 0.75.
void Report(benchmark::State& state, double bestOurs, double bestTheirs, const char* name) {
  state.counters[name] = bestOurs * 1e3;
  state.counters["convert_ms"] = bestTheirs * 1e3;
  state.counters["ratio_to_convert"] = bestOurs / bestTheirs;
}

void BM_ManagerFirstPage(benchmark::State& state) {
  if (photos.isEmpty()) {
    state.SkipWithError("ImageMagick's convert is not installed, or the photograph could not be made");
    return;
  }
  // Starting far above any real time lets the first pass replace both values.
  double bestOurs = 1e9, bestTheirs = 1e9;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    TMediaPages pages;
    pages.Load(images, TMediaCategory::Images);
    int made = 0;
    for (const QString& name : pages.Page())
      made += MakeMediaTile(images + QLatin1Char('/') + name, TMediaCategory::Images, Qt::lightGray).Ok;
    const double mine = double(timer.nsecsElapsed()) / 1e9;
    // A missing tile would make our time look better than it is, so anything but twelve ends the
    // benchmark.
    if (made != 12) {
      state.SkipWithError("not every tile could be made");
      return;
    }
    // Our time has already been read, so the convert run does not add to it.
    const double peer = Convert();
    if (peer < 0) {
      state.SkipWithError("convert failed");
      return;
    }
    state.SetIterationTime(mine);
    bestOurs = std::min(bestOurs, mine);
    bestTheirs = std::min(bestTheirs, peer);
  }
  Report(state, bestOurs, bestTheirs, "page_ms");
}

void BM_ThumbTableJpeg(benchmark::State& state) {
  if (photos.isEmpty()) {
    state.SkipWithError("ImageMagick's convert is not installed, or the photograph could not be made");
    return;
  }
  double bestOurs = 1e9, bestTheirs = 1e9;
  const QString thumbs = folder->filePath(QStringLiteral("thumbs"));
  for (auto _ : state) {
    // Clears the last run's thumbnails, so that every pass starts without them.
    QDir(thumbs).removeRecursively();
    const double mine = bench::Run(QStringLiteral(TABRIX_THUMBTABLE),
                                   {QStringLiteral("--jpg"), images, thumbs, folder->filePath(QStringLiteral("page.htm"))});
    const double peer = Convert();
    if (mine < 0 || peer < 0) {
      state.SkipWithError(mine < 0 ? "thumbtable failed" : "convert failed");
      return;
    }
    state.SetIterationTime(mine);
    bestOurs = std::min(bestOurs, mine);
    bestTheirs = std::min(bestTheirs, peer);
  }
  Report(state, bestOurs, bestTheirs, "table_ms");
}

BENCHMARK(BM_ManagerFirstPage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbTableJpeg)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir dir;
  folder = &dir;
  images = dir.filePath(QStringLiteral("images"));
  QDir().mkpath(images);
  // Without convert no photograph is asked for, and the empty name leaves photos empty.
  const QString photo = bench::ConvertProgram().isEmpty() ? QString() : bench::MakePhoto();
  if (!photo.isEmpty())
    for (int i = 0; i < 12; ++i) {
      // Two digits with a leading zero give photo-00 to photo-11, so the names sort in number
      // order.
      const QString copy = images + QStringLiteral("/photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
      if (QFile::copy(photo, copy)) photos << copy;
    }
  // All twelve or none: our side reads the folder and convert reads this list, and a partial set
  // would no longer match the twelve tiles expected.
  if (photos.size() != 12) {
    photos.clear();
    std::fprintf(stderr, "ImageMagick's convert is missing or could not make the photograph\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\ntargets: BM_ManagerFirstPage and BM_ThumbTableJpeg ratio_to_convert <= 1\n");
  benchmark::Shutdown();
  return 0;
}
