#pragma once
// Octree colour quantiser: builds a palette of at most a given number of
// colours for a 24-bit picture. Colours are told apart by their top
// ColourBits bits per component; the tree is then reduced to the requested
// count by the merges that add the least squared error: whole nodes (all
// children into one colour) while the count stays at or above the request,
// then the closest pair of colours until it is met exactly.

#include "imaging/PaletteLibrary.h"
#include "imaging/uRgbImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tabrix {

struct TOctreeNode {
  bool Leaf = false;
  std::int64_t PixelCount = 0;
  std::int64_t RedSum = 0;
  std::int64_t GreenSum = 0;
  std::int64_t BlueSum = 0;
  int Parent = -1;
  std::array<int, 8> Children{-1, -1, -1, -1, -1, -1, -1, -1};
};

class TColorQuantizer {
 public:
  /// maxColours is held to 1..256, colourBits to 1..6.
  TColorQuantizer(int maxColours, int colourBits);

  /// Adds every pixel of the picture.
  void AddBitmap(const TRgbImage& image);
  /// The reduced palette: min(maximum, distinct colours) entries, each the
  /// truncated average of the pixels it stands for, in depth-first order.
  TPalette FillColorTable() const;
  /// Distinct colours seen so far at the quantiser's precision.
  int DistinctColours() const;

 private:
  int maxColours_;
  int colourBits_;
  // One bin per colour at colourBits precision: count and the three sums.
  std::vector<std::int64_t> bins_;
};

/// The palette the converter uses for a reduced GIF; an empty palette
/// (count 0) for a count below 1.
TPalette CreateOptimizedPalette(const TRgbImage& image, int colourCount, int colourBits);

}  // namespace tabrix
