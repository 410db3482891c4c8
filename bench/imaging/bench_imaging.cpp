// The image converter against ImageMagick's convert, both as whole runs on
// one thread, on a 4000 x 3000 photograph the bench makes once with convert
// itself (fixed seed: a plasma fractal blended with a gradient, ninety
// translucent shapes, a 4-pixel blur, Gaussian grain, JPEG quality 92).
//   BM_ResizeHalf    imageconv photo.jpg out.ppm --resize 2000x1500 --filter Lanczos3
//                    against convert photo.jpg -filter Lanczos -resize 50% out.ppm;
//                    psnr: ours against convert's result.
//   BM_Gif256Dither  imageconv photo.jpg out.gif --colours 256 --dither
//                    against convert photo.jpg -dither FloydSteinberg -colors 256 out.gif;
//                    psnr and psnr_convert: each GIF against the decoded photo.
// ratio_to_convert is our best run over convert's best run.

#include "../support/BenchConvert.h"
#include "../support/BenchPhoto.h"
#include "imaging/uImageLabPipeline.h"
#include "imaging/uRgbImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

using namespace tabrix;
using tabrix::bench::MakePhoto;
using tabrix::bench::Run;

namespace {

QTemporaryDir* folder = nullptr;
QString photo;

QString Out(const char* name) { return folder->filePath(QString::fromLatin1(name)); }

TRgbImage Decoded(const QString& file) { return RgbImageFromQImage(QImage(file)); }

/// Peak signal-to-noise ratio over the three channels; 0 when the sizes differ.
double Psnr(const TRgbImage& a, const TRgbImage& b) {
  if (a.Width != b.Width || a.Height != b.Height || a.IsEmpty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.Pixels.size(); ++i) {
    const double d = double(a.Pixels[i]) - double(b.Pixels[i]);
    sum += d * d;
  }
  const double mse = sum / double(a.Pixels.size());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

/// Runs ours and convert once per iteration; the time is ours.
void Race(benchmark::State& state, const QStringList& ours, const QStringList& theirs) {
  if (photo.isEmpty()) {
    state.SkipWithError("ImageMagick's convert is not installed, or the photograph could not be made");
    return;
  }
  double bestOurs = 1e9, bestTheirs = 1e9;
  for (auto _ : state) {
    const double mine = Run(QStringLiteral(TABRIX_IMAGECONV), QStringList{photo} + ours);
    const double peer = Run(bench::ConvertProgram(), QStringList{photo} + theirs);
    if (mine < 0 || peer < 0) {
      state.SkipWithError(mine < 0 ? "imageconv failed" : "convert failed");
      return;
    }
    state.SetIterationTime(mine);
    bestOurs = std::min(bestOurs, mine);
    bestTheirs = std::min(bestTheirs, peer);
  }
  state.counters["ratio_to_convert"] = bestOurs / bestTheirs;
  state.counters["convert_ms"] = bestTheirs * 1e3;
}

void BM_ResizeHalf(benchmark::State& state) {
  Race(state, {Out("ours.ppm"), QStringLiteral("--resize"), QStringLiteral("2000x1500"), QStringLiteral("--filter"),
               QStringLiteral("Lanczos3")},
       {QStringLiteral("-filter"), QStringLiteral("Lanczos"), QStringLiteral("-resize"), QStringLiteral("50%"),
        Out("theirs.ppm")});
  if (!photo.isEmpty()) state.counters["psnr"] = Psnr(Decoded(Out("ours.ppm")), Decoded(Out("theirs.ppm")));
}

void BM_Gif256Dither(benchmark::State& state) {
  Race(state, {Out("ours.gif"), QStringLiteral("--colours"), QStringLiteral("256"), QStringLiteral("--dither")},
       {QStringLiteral("-dither"), QStringLiteral("FloydSteinberg"), QStringLiteral("-colors"), QStringLiteral("256"),
        Out("theirs.gif")});
  if (photo.isEmpty()) return;
  const TRgbImage original = LoadSourceImage(photo);
  state.counters["psnr"] = Psnr(Decoded(Out("ours.gif")), original);
  state.counters["psnr_convert"] = Psnr(Decoded(Out("theirs.gif")), original);
}

BENCHMARK(BM_ResizeHalf)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif256Dither)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir dir;
  folder = &dir;
  if (!bench::ConvertProgram().isEmpty()) photo = MakePhoto();
  if (photo.isEmpty()) std::fprintf(stderr, "ImageMagick's convert is missing or could not make the photograph\n");
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\ntargets: BM_ResizeHalf ratio_to_convert <= 1, psnr >= 35 dB; "
              "BM_Gif256Dither ratio_to_convert < 1, psnr >= psnr_convert - 1 dB\n");
  benchmark::Shutdown();
  return 0;
}
