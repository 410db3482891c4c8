#pragma once
// The figures the transfer progress window shows, worked out without any
// widget so that they can be checked on their own. Amounts are 64-bit, so
// files of several gigabytes and long transfers show sensible figures.

#include <QString>
#include <QtGlobal>

namespace tabrix {

/// Kilobytes, rounded up, with thousands separators and "KB" directly after:
/// 0 gives "0KB", 1 to 1024 bytes "1KB", 1025 bytes "2KB".
QString FormatTransferKB(qint64 bytes);
/// A duration as "%2d:%02d:%02d" hours, minutes and seconds.
QString FormatHms(qint64 seconds);
/// The estimated time left for a file of size bytes of which done took
/// elapsedMs; "0:00:00" before the first byte.
QString FormatTimeLeft(qint64 size, qint64 done, qint64 elapsedMs);
/// The rate of the current file in kilobytes a second with two decimals,
/// "48.83 KB/Sec" for 50 bytes a millisecond; "0.00 KB/Sec" before the first
/// millisecond.
QString FormatFileRate(qint64 bytes, qint64 elapsedMs);
/// The rate of all files: "???" before a whole second has passed, bytes a
/// second below one kilobyte a second ("512 bytes/sec"), else kilobytes a
/// second with two decimals ("1.50 K/sec").
QString FormatTotalRate(qint64 bytes, qint64 elapsedMs);
/// The bar's position, 0 to 100; 0 for an empty file.
int ProgressPercent(qint64 size, qint64 done);

}  // namespace tabrix
