#pragma once
// Nearest palette colour by a weighted squared distance: green weighs 10,
// red 3 and blue 1. Equal distances go to the higher palette index.

#include "imaging/PaletteLibrary.h"

#include <cstdint>
#include <vector>

namespace tabrix {

/// 10·ΔG² + 3·ΔR² + ΔB², returning early once the running sum reaches limit
/// (callers only test "less than limit", so a shortened value never wins).
int ColorDistance(int r1, int g1, int b1, int r2, int g2, int b2, int limit);

/// The exact nearest entry by full search; 0 for a palette without entries.
int NearestPaletteIndex(const TPalette& palette, int red, int green, int blue);

/// A palette prepared for many look-ups. Colour space is cut into boxes
/// (narrower along green, which weighs most); the first look-up in a box
/// keeps the few entries that can be nearest to any colour inside it, and
/// every later one there searches only those. Gives exactly what
/// NearestPaletteIndex gives. One object serves one thread.
class TPaletteCluster {
 public:
  void Build(const TPalette& palette);
  int NearestIndex(int red, int green, int blue) const;
  bool IsEmpty() const { return entries_.empty(); }

 private:
  struct TMember {
    std::int16_t Red, Green, Blue, Index;
  };
  static constexpr int kRedShift = 3, kGreenShift = 2, kBlueShift = 4;  // box sides 8, 4 and 16
  static constexpr int kRedBoxes = 256 >> kRedShift, kGreenBoxes = 256 >> kGreenShift, kBlueBoxes = 256 >> kBlueShift;
  static constexpr std::uint32_t kUnbuilt = 0xFFFFFFFFu;

  std::uint32_t BuildBox(int box) const;

  std::vector<TMember> entries_;  // by index, highest first
  // Per box: where its candidates start in candidates_ (their end is marked
  // by a member with Index -1); kUnbuilt until first asked.
  mutable std::vector<std::uint32_t> boxStart_;
  mutable std::vector<TMember> candidates_;
};

}  // namespace tabrix
