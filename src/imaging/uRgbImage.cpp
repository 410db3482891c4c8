/*
 * Converts between QImage and the plain packed pictures, and gives access to single 24-bit pixels.
 * Null or empty pictures come out empty in each direction.
 */
#include "imaging/uRgbImage.h"

#include <cstring>

namespace tabrix {

TRgbImage::TRgbImage(int width, int height)
    : Width(std::max(width, 0)), Height(std::max(height, 0)),
      Pixels(std::size_t(Width) * std::size_t(Height) * 3, 0) {}

TColor TRgbImage::Pixel(int x, int y) const {
  // No bounds are tested: x and y must lie inside the picture.
  const std::uint8_t* p = Row(y) + 3 * x;
  return RGBToColor(p[0], p[1], p[2]);
}

void TRgbImage::SetPixel(int x, int y, TColor colour) {
  std::uint8_t* p = Row(y) + 3 * x;
  p[0] = std::uint8_t(RedOf(colour));
  p[1] = std::uint8_t(GreenOf(colour));
  p[2] = std::uint8_t(BlueOf(colour));
}

TRgbImage RgbImageFromQImage(const QImage& image) {
  if (image.isNull()) return {};
  const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
  TRgbImage result(rgb.width(), rgb.height());
  // Copied row by row because QImage pads its lines to four bytes: 5 pixels take 15 bytes here but
  // 16 there.
  for (int y = 0; y < result.Height; ++y) std::memcpy(result.Row(y), rgb.constScanLine(y), std::size_t(result.Width) * 3);
  return result;
}

QImage QImageFromRgb(const TRgbImage& image) {
  if (image.IsEmpty()) return {};
  QImage result(image.Width, image.Height, QImage::Format_RGB888);
  for (int y = 0; y < image.Height; ++y) std::memcpy(result.scanLine(y), image.Row(y), std::size_t(image.Width) * 3);
  return result;
}

QImage QImageFromIndexed(const TIndexedImage& image) {
  if (image.Width < 1 || image.Height < 1) return {};
  QImage result(image.Width, image.Height, QImage::Format_Indexed8);
  QList<QRgb> table;
  // Keeps the table between 1 and 256 entries, whatever Count says.
  const int count = std::clamp(image.Palette.Count, 1, 256);
  for (int i = 0; i < count; ++i) {
    const TColor c = image.Palette.Entries[i];
    table << qRgb(RedOf(c), GreenOf(c), BlueOf(c));
  }
  result.setColorTable(table);
  for (int y = 0; y < image.Height; ++y) std::memcpy(result.scanLine(y), image.Row(y), std::size_t(image.Width));
  return result;
}

}  // namespace tabrix
