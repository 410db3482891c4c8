#pragma once
// The image readers of the viewer: GIF through giflib, JPEG through libjpeg,
// PNG through libpng, BMP through Qt. Each turns a file into a true-colour
// QImage, or a null image when the file is not of its kind or cannot be
// read. They never crash or run away on damaged files: sizes beyond
// kMaxImagePixels, or beyond kPixelsPerFileByte for each byte of the file,
// are refused, no picture is made before its first row has been read, and
// a truncated GIF or JPEG shows what could be read.

#include <QImage>
#include <QString>

namespace tabrix::scout {

/// The largest picture a reader accepts, in pixels (and 32767 on a side).
inline constexpr qint64 kMaxImagePixels = qint64(32) * 1024 * 1024;
/// A file may claim at most this many pixels per byte it holds: more than
/// any real file of these kinds can pack, so a header that claims more lies.
inline constexpr qint64 kPixelsPerFileByte = 10000;

/// The first frame of a GIF, placed on its logical screen. Screen pixels the
/// frame does not cover take the transparent colour when the frame has one,
/// else the background colour.
QImage ReadGIFImage(const QString& fileName);
/// With atLeast valid, the picture may come at 1/2, 1/4 or 1/8 of its size,
/// the smallest of those that still covers atLeast (a thumbnail's source).
QImage ReadJPEGImage(const QString& fileName, QSize atLeast = QSize());
/// PNG with its alpha channel.
QImage ReadPNGImage(const QString& fileName);
QImage ReadBMPImage(const QString& fileName);

}  // namespace tabrix::scout
