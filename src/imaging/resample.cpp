/*
 * Resizes RGB pictures by weighting source pixels with a chosen filter curve, one direction at a
 * time. Contributions works out, for each destination position along a line, which source pixels
 * count and how much. Stretch uses it twice, first for the columns into an intermediate picture
 * and then for the rows into the destination. The filter functions take a distance in pixels from
 * the centre and return zero beyond their support, and the table pairs each with that support.
 */
#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tabrix {

namespace {

// Open on one side and closed on the other, so a pixel lying exactly between two neighbours is
// taken once: -0.5 gives 0 and 0.5 gives 1.
float BoxFilter(float x) { return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f; }

float TriangleFilter(float x) {
  x = std::fabs(x);
  return x < 1.0f ? 1.0f - x : 0.0f;
}

float HermiteFilter(float x) {
  x = std::fabs(x);
  return x < 1.0f ? (2.0f * x - 3.0f) * x * x + 1.0f : 0.0f;
}

float BellFilter(float x) {
  x = std::fabs(x);
  if (x < 0.5f) return 0.75f - x * x;
  if (x < 1.5f) return 0.5f * (x - 1.5f) * (x - 1.5f);
  return 0.0f;
}

float BSplineFilter(float x) {
  x = std::fabs(x);
  if (x < 1.0f) return 0.5f * x * x * x - x * x + 2.0f / 3.0f;
  if (x < 2.0f) return (2.0f - x) * (2.0f - x) * (2.0f - x) / 6.0f;
  return 0.0f;
}

float Sinc(float x) {
  // The formula would be 0/0 here and yield NaN, which would spoil the entire weighted sum; 1 is
  // its limit.
  if (x == 0.0f) return 1.0f;
  const float px = std::numbers::pi_v<float> * x;
  return std::sin(px) / px;
}

float Lanczos3Filter(float x) { return std::fabs(x) < 3.0f ? Sinc(x) * Sinc(x / 3.0f) : 0.0f; }

float MitchellFilter(float x) {
  x = std::fabs(x);
  if (x < 1.0f) return (7.0f * x * x * x - 12.0f * x * x + 16.0f / 3.0f) / 6.0f;
  if (x < 2.0f) return (-(7.0f / 3.0f) * x * x * x + 12.0f * x * x - 20.0f * x + 32.0f / 3.0f) / 6.0f;
  return 0.0f;
}

// Lanczos3 and Mitchell have negative parts, so a sum can leave the byte range next to hard edges.
// For example 260 becomes 255, -3.2 becomes 0 and 127.5 rounds to 128.
std::uint8_t Clamped(float sum) {
  if (sum >= 255.0f) return 255;
  if (sum <= 0.0f) return 0;
  return std::uint8_t(std::lround(sum));
}

void Report(const TProgressFn& progress, const QString& text, int position, int maximum) {
  if (progress) progress(text, position, maximum);
}

}  // namespace

// The number is the filter's half-width. Contributions scans no further than this, so a value
// smaller than the curve's real reach would cut off weights.
const std::array<TResampleFilter, 7> ResampleFilters{{
    {"Box", BoxFilter, 0.5f},
    {"Triangle", TriangleFilter, 1.0f},
    {"Hermite", HermiteFilter, 1.0f},
    {"Bell", BellFilter, 1.5f},
    {"B-Spline", BSplineFilter, 2.0f},
    {"Lanczos3", Lanczos3Filter, 3.0f},
    {"Mitchell", MitchellFilter, 2.0f},
}};

const TResampleFilter* FindResampleFilter(const QString& name) {
  for (const TResampleFilter& f : ResampleFilters)
    if (name.compare(QLatin1String(f.Name), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

std::vector<TContributions> Contributions(int sourceSize, int destSize, TFilterFn filter, float support) {
  std::vector<TContributions> result(std::size_t(std::max(destSize, 0)));
  // Without a source each destination pixel gets an empty list; without a destination there are no
  // lists at all.
  if (sourceSize < 1 || destSize < 1) return result;
  // Corners map onto corners. A one-pixel side has no corners to align: a
  // one-pixel source is spread from its only pixel, a one-pixel destination
  // samples the source's centre with the filter widened over the whole line.
  float scale;
  if (sourceSize == 1) scale = float(destSize);
  else if (destSize == 1) scale = 1.0f / float(sourceSize);
  else scale = float(destSize - 1) / float(sourceSize - 1);
  // When shrinking, the filter is stretched to cover all the source pixels that fall into one
  // destination pixel. Going from 5 to 3 pixels gives scale 2/4 = 0.5, so Triangle reaches 2
  // pixels instead of 1. The middle pixel has its centre at 1/0.5 = 2 and takes source pixels 1, 2
  // and 3 with weights 0.25, 0.5 and 0.25.
  const bool shrinking = scale < 1.0f;
  const float width = shrinking ? support / scale : support;
  const float fscale = shrinking ? 1.0f / scale : 1.0f;
  for (int i = 0; i < destSize; ++i) {
    const float centre = (destSize == 1 && sourceSize > 1) ? float(sourceSize - 1) / 2.0f : float(i) / scale;
    TContributions& list = result[std::size_t(i)];
    const int first = int(std::floor(centre - width)), last = int(std::ceil(centre + width));
    float sum = 0.0f;
    for (int j = first; j <= last; ++j) {
      const float weight = filter((centre - float(j)) / fscale) / fscale;
      if (weight == 0.0f) continue;
      // Positions outside the line are folded back into it: with 5 source pixels, -1 reads pixel
      // 1, 5 reads pixel 4 and 6 reads pixel 3.
      int index = j < 0 ? -j : (j >= sourceSize ? 2 * sourceSize - j - 1 : j);
      // Mirroring alone can still leave a tiny line behind a wide filter.
      index = std::clamp(index, 0, sourceSize - 1);
      list.Index.push_back(index);
      list.Weight.push_back(weight);
      sum += weight;
    }
    // If no weight is left, or the weights cancel out, the nearest source pixel is used alone.
    // This also avoids dividing by zero below.
    if (list.Index.empty() || sum == 0.0f) {
      list.Index.assign(1, std::clamp(int(std::lround(centre)), 0, sourceSize - 1));
      list.Weight.assign(1, 1.0f);
      continue;
    }
    // The curve is sampled at whole pixels, so the raw weights need not add up to 1; unscaled,
    // flat areas would come out lighter or darker.
    for (float& w : list.Weight) w /= sum;
  }
  return result;
}

void Stretch(const TRgbImage& source, TRgbImage& destination, TFilterFn filter, float support,
             const TProgressFn& progress) {
  if (source.IsEmpty()) throw TResampleError("Source bitmap too small");
  if (destination.IsEmpty()) return;
  const int sw = source.Width, sh = source.Height, dw = destination.Width, dh = destination.Height;
  // Already as wide as the destination but still as high as the source, so the second pass has
  // just the height left to change.
  TRgbImage work(dw, sh);
  const bool widthShrinks = dw < sw;
  Report(progress, widthShrinks ? QStringLiteral("Horizontal sub-sampling") : QStringLiteral("Horizontal super-sampling"),
         0, dw - 1);
  Report(progress, QString(), 0, 100);
  {
    const std::vector<TContributions> columns = Contributions(sw, dw, filter, support);
    Report(progress, QStringLiteral("Horizontal Resize"), 0, sh - 1);
    for (int k = 0; k < sh; ++k) {
      // Row steps send an empty text and -1 as maximum; the real maximum went out with the heading
      // before the loop.
      Report(progress, QString(), k, -1);
      const std::uint8_t* in = source.Row(k);
      std::uint8_t* out = work.Row(k);
      for (int i = 0; i < dw; ++i) {
        const TContributions& c = columns[std::size_t(i)];
        float r = 0, g = 0, b = 0;
        for (std::size_t n = 0; n < c.Index.size(); ++n) {
          const std::uint8_t* p = in + 3 * c.Index[n];
          const float w = c.Weight[n];
          r += w * p[0];
          g += w * p[1];
          b += w * p[2];
        }
        // Values are rounded and clamped to bytes between the passes, so overshoot from the first
        // pass does not carry into the second.
        out[3 * i] = Clamped(r);
        out[3 * i + 1] = Clamped(g);
        out[3 * i + 2] = Clamped(b);
      }
    }
  }
  const bool heightShrinks = dh < sh;
  Report(progress, heightShrinks ? QStringLiteral("Vertical sub-sampling") : QStringLiteral("Vertical super-sampling"),
         0, dh - 1);
  Report(progress, QString(), 0, 100);
  const std::vector<TContributions> rows = Contributions(sh, dh, filter, support);
  Report(progress, QStringLiteral("Vertical Resize"), 0, dh - 1);
  std::vector<float> sums(std::size_t(dw) * 3);
  for (int i = 0; i < dh; ++i) {
    Report(progress, QString(), i, -1);
    // Whole rows are added up together, which reads the work picture along its rows instead of
    // jumping down each column. The sums are reused and must start from zero for each destination
    // row.
    std::fill(sums.begin(), sums.end(), 0.0f);
    const TContributions& c = rows[std::size_t(i)];
    for (std::size_t n = 0; n < c.Index.size(); ++n) {
      const std::uint8_t* in = work.Row(c.Index[n]);
      const float w = c.Weight[n];
      for (std::size_t x = 0; x < sums.size(); ++x) sums[x] += w * in[x];
    }
    std::uint8_t* out = destination.Row(i);
    for (std::size_t x = 0; x < sums.size(); ++x) out[x] = Clamped(sums[x]);
  }
}

}  // namespace tabrix
