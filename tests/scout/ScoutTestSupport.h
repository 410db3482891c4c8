#pragma once
// Helpers of the viewer's suites: readable failure messages for texts, and
// pictures compared with a small tolerance per channel. A failing picture
// comparison writes the actual and the expected picture side by side into
// the test's working folder, for a person to look at.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// Lets GoogleTest show texts as text rather than as bytes.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace tabrix::test {

inline QString SaveSideBySide(const QImage& actual, const QImage& expected, const QString& name) {
  const int w = actual.width() + expected.width() + 4;
  const int h = qMax(actual.height(), expected.height());
  QImage both(qMax(w, 1), qMax(h, 1), QImage::Format_ARGB32);
  both.fill(Qt::magenta);
  QPainter painter(&both);
  painter.drawImage(0, 0, actual);
  painter.drawImage(actual.width() + 4, 0, expected);
  painter.end();
  QDir().mkpath(QStringLiteral("image-failures"));
  const QString path = QDir(QStringLiteral("image-failures")).absoluteFilePath(name + QStringLiteral(".png"));
  both.save(path);
  return path;
}

/// True when both have the same size and every pixel differs by at most
/// `tolerance` in each channel; pixels fully transparent in both match
/// whatever their colour.
inline ::testing::AssertionResult ImagesMatch(const QImage& actualIn, const QImage& expectedIn, int tolerance,
                                              const QString& name) {
  if (actualIn.size() != expectedIn.size()) {
    return ::testing::AssertionFailure() << name.toStdString() << ": size " << actualIn.width() << "x"
                                         << actualIn.height() << " against " << expectedIn.width() << "x"
                                         << expectedIn.height();
  }
  const QImage actual = actualIn.convertToFormat(QImage::Format_ARGB32);
  const QImage expected = expectedIn.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y);
      const QRgb e = expected.pixel(x, y);
      if (qAlpha(a) == 0 && qAlpha(e) == 0) continue;
      const int worst = qMax(qMax(qAbs(qRed(a) - qRed(e)), qAbs(qGreen(a) - qGreen(e))),
                             qMax(qAbs(qBlue(a) - qBlue(e)), qAbs(qAlpha(a) - qAlpha(e))));
      if (worst > tolerance) {
        const QString saved = SaveSideBySide(actual, expected, name);
        return ::testing::AssertionFailure()
               << name.toStdString() << ": pixel (" << x << "," << y << ") is " << std::hex << a << " against " << e
               << "; pictures in " << saved.toStdString();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tabrix::test
