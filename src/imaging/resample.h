#pragma once
// Separable resizing with a choice of reconstruction filters: a horizontal
// pass into a work picture of the destination's width, then a vertical pass
// row by row. Each destination pixel's weights are computed once per column
// and once per row and divided by their sum, so flat areas keep their value.

#include "imaging/uRgbImage.h"

#include <QString>
#include <array>
#include <stdexcept>

namespace tabrix {

using TFilterFn = float (*)(float x);

struct TResampleFilter {
  const char* Name;
  TFilterFn Filter;
  float Support;
};

/// Box, Triangle, Hermite, Bell, B-Spline, Lanczos3, Mitchell, in that order.
extern const std::array<TResampleFilter, 7> ResampleFilters;
/// The filter of that name (case-insensitive); nullptr when none.
const TResampleFilter* FindResampleFilter(const QString& name);

/// One destination column's (or row's) source pixels and their weights.
struct TContributions {
  std::vector<int> Index;
  std::vector<float> Weight;
};

/// The contributions for resizing a line of sourceSize pixels to destSize.
std::vector<TContributions> Contributions(int sourceSize, int destSize, TFilterFn filter, float support);

/// Raised for a source without pixels.
class TResampleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Fills destination (whose size the caller sets) from source. Throws
/// TResampleError("Source bitmap too small") for an empty source; an empty
/// destination is left as it is.
void Stretch(const TRgbImage& source, TRgbImage& destination, TFilterFn filter, float support,
             const TProgressFn& progress = {});

}  // namespace tabrix
