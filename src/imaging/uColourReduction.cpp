/*
 * Rewrites 24-bit pictures as palette indices, fits one palette to another and blurs a picture.
 * Both index writers first size the destination and copy the palette into it, then ask a
 * TPaletteCluster built from that palette for the entry nearest to a pixel. They go row by row,
 * testing the cancel flag before each row and reporting progress at every fifth.
 */
#include "imaging/uColourReduction.h"

#include "imaging/ucluster.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tabrix {

namespace {

// The null text keeps the caption TImageLabProgress already has, and a maximum of -1 keeps its
// total, so callers give the total once and then only positions.
void Report(const TProgressFn& progress, int position, int maximum) {
  if (progress) progress(QString(), position, maximum);
}

bool Cancelled(const TCancelFlag* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Indices start at 0, so rows a cancelled run never reached show palette entry 0.
void Prepare(const TRgbImage& source, const TPalette& palette, TIndexedImage& destination) {
  destination.Width = source.Width;
  destination.Height = source.Height;
  destination.Indices.assign(std::size_t(source.Width) * std::size_t(std::max(source.Height, 0)), 0);
  destination.Palette = palette;
}

}  // namespace

bool MapToPalette(const TPalette& palette, const TRgbImage& source, TIndexedImage& destination,
                  const TProgressFn& progress, const TCancelFlag* cancel) {
  Prepare(source, palette, destination);
  TPaletteCluster cluster;
  cluster.Build(palette);
  Report(progress, 0, source.Height - 1);
  for (int y = 0; y < source.Height; ++y) {
    if (Cancelled(cancel)) return false;
    if (y % 5 == 0) Report(progress, y, -1);
    const std::uint8_t* in = source.Row(y);
    std::uint8_t* out = destination.Row(y);
    for (int x = 0; x < source.Width; ++x, in += 3) out[x] = std::uint8_t(cluster.NearestIndex(in[0], in[1], in[2]));
  }
  return true;
}

bool DitherToPalette(const TRgbImage& source, const TPalette& palette, TIndexedImage& destination,
                     const TProgressFn& progress, const TCancelFlag* cancel) {
  Prepare(source, palette, destination);
  TPaletteCluster cluster;
  cluster.Build(palette);
  const int w = source.Width;
  // Slot x + 1 holds pixel x's error; slots 0 and w + 1 are margins.
  std::array<std::vector<int>, 3> current, next;
  for (int c = 0; c < 3; ++c) {
    current[c].assign(std::size_t(w) + 2, 0);
    next[c].assign(std::size_t(w) + 2, 0);
  }
  Report(progress, 0, source.Height);
  // Walking direction: 1 for left to right, -1 for the way back. The 3/16 share goes behind and
  // the 1/16 share ahead, so they swap sides with it.
  int d = 1;
  for (int y = 0; y < source.Height; ++y) {
    if (Cancelled(cancel)) return false;
    if (y % 5 == 0) Report(progress, y, -1);
    for (int c = 0; c < 3; ++c) std::fill(next[c].begin(), next[c].end(), 0);
    const std::uint8_t* in = source.Row(y);
    std::uint8_t* out = destination.Row(y);
    for (int step = 0; step < w; ++step) {
      const int x = d > 0 ? step : w - 1 - step;
      std::array<int, 3> v{};
      // Errors stay scaled by 1024 until here; what the clamp cuts off is not carried on.
      for (int c = 0; c < 3; ++c) v[c] = std::clamp(in[3 * x + c] + current[c][x + 1] / 1024, 0, 255);
      const int index = cluster.IsEmpty() ? 0 : cluster.NearestIndex(v[0], v[1], v[2]);
      out[x] = std::uint8_t(index);
      if (cluster.IsEmpty()) continue;
      const TColor written = palette.Entries[index];
      const std::array<int, 3> chosen{RedOf(written), GreenOf(written), BlueOf(written)};
      for (int c = 0; c < 3; ++c) {
        // With a value of 100 written as 90, e is 10240: 4480 goes ahead, 1920, 3200 and 640 go to
        // the next row, and the next pixel gains 4480 / 1024 = 4.
        const int e = (v[c] - chosen[c]) * 1024;
        current[c][x + 1 + d] += 7 * e / 16;
        next[c][x + 1 - d] += 3 * e / 16;
        next[c][x + 1] += 5 * e / 16;
        next[c][x + 1 + d] += e / 16;
      }
    }
    std::swap(current, next);
    d = -d;
  }
  return true;
}

// An empty loaded palette leaves the first entries as copied, and Count stays that of palette.
TPalette SnapToPalette(const TPalette& palette, const TPalette& loaded, const TProgressFn& progress) {
  TPalette result = palette;
  if (progress) progress(QStringLiteral("Reducing palette colors"), 0, 255);
  const int count = std::clamp(palette.Count, 0, 256);
  for (int i = 0; i < 256; ++i) {
    if (i < count) {
      if (loaded.Count > 0) result.Entries[i] = loaded.Entries[NearestPaletteIndex(loaded, RedOf(palette.Entries[i]),
                                                                                   GreenOf(palette.Entries[i]),
                                                                                   BlueOf(palette.Entries[i]))];
      if (i % 5 == 0) Report(progress, i, -1);
    } else {
      result.Entries[i] = 0;
      Report(progress, i, -1);
    }
  }
  return result;
}

// source and destination must be different objects, because destination is replaced before source
// is read. With centreWeight 4 the divisor is 16, so a lone white pixel on black becomes 4 * 255 /
// 16 = 63. A divisor of zero or less copies the pixel.
void BlurBitmap(const TRgbImage& source, TRgbImage& destination, int centreWeight, const TProgressFn& progress) {
  destination = TRgbImage(source.Width, source.Height);
  if (source.IsEmpty()) return;
  const int w = source.Width, h = source.Height;
  const int divisor = centreWeight + 12;
  Report(progress, 0, h - 1);
  for (int y = h - 1; y >= 0; --y) {
    Report(progress, h - y, -1);
    const std::uint8_t* above = source.Row(std::max(y - 1, 0));
    const std::uint8_t* own = source.Row(y);
    const std::uint8_t* below = source.Row(std::min(y + 1, h - 1));
    std::uint8_t* out = destination.Row(y);
    for (int x = 0; x < w; ++x) {
      const int l = 3 * std::max(x - 1, 0), m = 3 * x, r = 3 * std::min(x + 1, w - 1);
      for (int c = 0; c < 3; ++c) {
        const int sum = above[l + c] + 2 * above[m + c] + above[r + c] + 2 * own[l + c] + centreWeight * own[m + c] +
                        2 * own[r + c] + below[l + c] + 2 * below[m + c] + below[r + c];
        out[m + c] = std::uint8_t(divisor > 0 ? std::clamp(sum / divisor, 0, 255) : own[m + c]);
      }
    }
  }
}

QString ImageSizeText(int width, int height) { return QStringLiteral("%1 by %2 pixels").arg(width).arg(height); }

float AspectRatio(int width, int height) { return height == 0 ? 1.0f : float(width) / float(height); }

}  // namespace tabrix
