#include "website/uProgressFigures.h"

#include <QLocale>

namespace tabrix {

QString FormatTransferKB(qint64 bytes) {
  const qint64 kb = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
  // Grouped as the user's locale groups thousands.
  return QLocale().toString(kb) + QLatin1String("KB");
}

QString FormatHms(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  return QString::asprintf("%2lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

QString FormatTimeLeft(qint64 size, qint64 done, qint64 elapsedMs) {
  if (done <= 0 || done >= size || elapsedMs <= 0) return FormatHms(0);
  // Whole milliseconds for the bytes still to come at the rate so far; a
  // double keeps the product from overflowing for very large files.
  const double leftMs = double(elapsedMs) * double(size - done) / double(done);
  return FormatHms(qint64(leftMs / 1000.0));
}

QString FormatFileRate(qint64 bytes, qint64 elapsedMs) {
  const double kbPerSec = elapsedMs > 0 ? double(bytes) * 1000.0 / double(elapsedMs) / 1024.0 : 0.0;
  return QString::asprintf("%.2f KB/Sec", kbPerSec);
}

QString FormatTotalRate(qint64 bytes, qint64 elapsedMs) {
  const qint64 seconds = elapsedMs / 1000;
  if (seconds <= 0) return QStringLiteral("???");
  const double perSec = double(bytes) * 1000.0 / double(elapsedMs);
  if (perSec < 1024.0) return QStringLiteral("%1 bytes/sec").arg(qint64(perSec));
  return QString::asprintf("%.2f K/sec", perSec / 1024.0);
}

int ProgressPercent(qint64 size, qint64 done) {
  if (size <= 0 || done <= 0) return 0;
  if (done >= size) return 100;
  return int(done * 100 / size);
}

}  // namespace tabrix
