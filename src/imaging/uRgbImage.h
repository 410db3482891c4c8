#pragma once
// The plain pictures the colour and resampling routines work on: a 24-bit
// picture (red, green, blue bytes, rows packed without padding) and an 8-bit
// picture over a palette of up to 256 colours. Any QImage enters as RGB888.

#include "imaging/PaletteLibrary.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace tabrix {

struct TRgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // 3 bytes per pixel, row after row

  TRgbImage() = default;
  TRgbImage(int width, int height);
  bool IsEmpty() const { return Width < 1 || Height < 1; }
  std::uint8_t* Row(int y) { return Pixels.data() + std::size_t(y) * std::size_t(Width) * 3; }
  const std::uint8_t* Row(int y) const { return Pixels.data() + std::size_t(y) * std::size_t(Width) * 3; }
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor colour);
};

struct TIndexedImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Indices;  // one palette index per pixel, row after row
  TPalette Palette;

  std::uint8_t* Row(int y) { return Indices.data() + std::size_t(y) * std::size_t(Width); }
  const std::uint8_t* Row(int y) const { return Indices.data() + std::size_t(y) * std::size_t(Width); }
};

/// Any format, alpha dropped as the image's own conversion does it.
TRgbImage RgbImageFromQImage(const QImage& image);
QImage QImageFromRgb(const TRgbImage& image);
QImage QImageFromIndexed(const TIndexedImage& image);

/// Progress of a long routine: a null text keeps the current text, a maximum
/// of -1 keeps the current maximum.
using TProgressFn = std::function<void(const QString& text, int position, int maximum)>;

/// Set from the window (Esc) while a routine runs; the routines test it once
/// per row and stop there, leaving the rows done so far.
using TCancelFlag = std::atomic_bool;

}  // namespace tabrix
