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

namespace {

QTemporaryDir* folder = nullptr;
QString photo;

QString Out(const char* name) { return folder->filePath(QString::fromLatin1(name)); }

/// Runs a program on one thread; the seconds it took, or a negative number
/// when it failed.
double Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("MAGICK_THREAD_LIMIT"), QStringLiteral("1"));
  environment.insert(QStringLiteral("OMP_NUM_THREADS"), QStringLiteral("1"));
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return -1;
  return double(timer.nsecsElapsed()) / 1e9;
}

/// The photograph, made once and kept beside the bench.
QString MakePhoto() {
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/imaging-photo.jpg");
  if (QFileInfo::exists(path)) return path;
  std::mt19937 random(20261214);
  auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  QByteArray shapes;
  for (int i = 0; i < 90; ++i) {
    shapes += QStringLiteral("fill rgba(%1,%2,%3,0.%4) ")
                  .arg(pick(0, 255))
                  .arg(pick(0, 255))
                  .arg(pick(0, 255))
                  .arg(pick(20, 60))
                  .toLatin1();
    const int x = pick(0, 3999), y = pick(0, 2999), w = pick(40, 700), h = pick(40, 500);
    switch (i % 3) {
      case 0: shapes += QStringLiteral("circle %1,%2 %3,%2\n").arg(x).arg(y).arg(x + w / 2).toLatin1(); break;
      case 1: shapes += QStringLiteral("rectangle %1,%2 %3,%4\n").arg(x).arg(y).arg(x + w).arg(y + h).toLatin1(); break;
      default: shapes += QStringLiteral("ellipse %1,%2 %3,%4 0,360\n").arg(x).arg(y).arg(w / 2).arg(h / 2).toLatin1();
    }
  }
  // The shapes go in as one drawing text: the usual security policy refuses
  // drawings read from a file.
  const QStringList arguments{
      QStringLiteral("-seed"),    QStringLiteral("4242"),          QStringLiteral("-size"),
      QStringLiteral("4000x3000"), QStringLiteral("plasma:fractal"), QStringLiteral("("),
      QStringLiteral("-size"),    QStringLiteral("4000x3000"),     QStringLiteral("gradient:#1c2c5c-#f0d49c"),
      QStringLiteral(")"),        QStringLiteral("-compose"),      QStringLiteral("blend"),
      QStringLiteral("-define"),  QStringLiteral("compose:args=55"), QStringLiteral("-composite"),
      QStringLiteral("-compose"), QStringLiteral("over"),          QStringLiteral("-draw"),
      QString::fromLatin1(shapes), QStringLiteral("-blur"),  QStringLiteral("0x4"),
      QStringLiteral("-attenuate"), QStringLiteral("0.4"),         QStringLiteral("+noise"),
      QStringLiteral("Gaussian"), QStringLiteral("-quality"),      QStringLiteral("92"),
      path};
  return Run(bench::ConvertProgram(), arguments) < 0 ? QString() : path;
}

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
