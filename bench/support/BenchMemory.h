#pragma once
// This process's memory as /proc/self/status gives it, and a fresh start of
// its peak, for benchmarks that report what one command took.

#include <QByteArray>
#include <QFile>
#include <QList>

namespace tabrix::bench {

/// A figure of /proc/self/status ("VmRSS", "VmHWM") in megabytes.
inline double StatusMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

/// The peak resident memory ("VmHWM") starts again from what is resident
/// now; false where the system does not allow it.
inline bool ResetPeakMemory() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

}  // namespace tabrix::bench
