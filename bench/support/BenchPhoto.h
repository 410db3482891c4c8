#pragma once
// The photograph the image benches race ImageMagick on: 4000 x 3000, made
// once with convert itself (fixed seed: a plasma fractal blended with a
// gradient, ninety translucent shapes, a 4-pixel blur, Gaussian grain, JPEG
// quality 92) and kept beside the benches; and the one-thread runner.

#include "BenchConvert.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <random>

namespace tabrix::bench {

/// Runs a program on one thread; the seconds it took, or a negative number
/// when it failed.
inline double Run(const QString& program, const QStringList& arguments) {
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
inline QString MakePhoto() {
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
  return Run(ConvertProgram(), arguments) < 0 ? QString() : path;
}

}  // namespace tabrix::bench
