#pragma once
// Nearest palette colour by a weighted squared distance: green weighs 10,
// red 3 and blue 1. Equal distances go to the higher palette index.

#include "imaging/PaletteLibrary.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tabrix {

/// 10·ΔG² + 3·ΔR² + ΔB², returning early once the running sum reaches limit
/// (callers only test "less than limit", so a shortened value never wins).
int ColorDistance(int r1, int g1, int b1, int r2, int g2, int b2, int limit);

/// The exact nearest entry by full search; 0 for a palette without entries.
int NearestPaletteIndex(const TPalette& palette, int red, int green, int blue);

/// A palette prepared for many look-ups: the entries ordered by green, so a
/// search can stop once the green term alone is past the best distance.
/// Gives exactly what NearestPaletteIndex gives.
class TPaletteCluster {
 public:
  void Build(const TPalette& palette);
  int NearestIndex(int red, int green, int blue) const;
  bool IsEmpty() const { return members_.empty(); }

 private:
  struct TMember {
    int Red, Green, Blue, Index;
  };
  std::vector<TMember> members_;  // by green, then by index
  std::array<int, 256> firstOfGreen_{};  // first member with green >= g
};

}  // namespace tabrix
