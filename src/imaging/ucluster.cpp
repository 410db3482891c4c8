#include "imaging/ucluster.h"

#include <algorithm>
#include <climits>

namespace tabrix {

int ColorDistance(int r1, int g1, int b1, int r2, int g2, int b2, int limit) {
  int d = 10 * (g2 - g1) * (g2 - g1);
  if (d >= limit) return d;
  d += 3 * (r2 - r1) * (r2 - r1);
  if (d >= limit) return d;
  return d + (b2 - b1) * (b2 - b1);
}

int NearestPaletteIndex(const TPalette& palette, int red, int green, int blue) {
  int best = INT_MAX, bestIndex = 0;
  for (int i = std::clamp(palette.Count, 0, 256) - 1; i >= 0; --i) {
    const TColor c = palette.Entries[i];
    const int d = ColorDistance(red, green, blue, RedOf(c), GreenOf(c), BlueOf(c), best);
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return bestIndex;
}

void TPaletteCluster::Build(const TPalette& palette) {
  members_.clear();
  const int count = std::clamp(palette.Count, 0, 256);
  for (int i = 0; i < count; ++i) {
    const TColor c = palette.Entries[i];
    members_.push_back({RedOf(c), GreenOf(c), BlueOf(c), i});
  }
  std::sort(members_.begin(), members_.end(), [](const TMember& a, const TMember& b) {
    return a.Green != b.Green ? a.Green < b.Green : a.Index < b.Index;
  });
  std::size_t at = 0;
  for (int g = 0; g < 256; ++g) {
    while (at < members_.size() && members_[at].Green < g) ++at;
    firstOfGreen_[g] = int(at);
  }
}

int TPaletteCluster::NearestIndex(int red, int green, int blue) const {
  if (members_.empty()) return 0;
  int best = INT_MAX, bestIndex = 0;
  const auto consider = [&](const TMember& m) {
    // limit best + 1 so an equal distance is computed in full and can take
    // the higher index.
    const int d = ColorDistance(red, green, blue, m.Red, m.Green, m.Blue, best == INT_MAX ? INT_MAX : best + 1);
    if (d < best || (d == best && m.Index > bestIndex)) {
      best = d;
      bestIndex = m.Index;
    }
  };
  const int n = int(members_.size());
  const int start = firstOfGreen_[std::clamp(green, 0, 255)];
  // Outwards from the colour's green both ways; a side stops once its green
  // term alone is past the best distance (equal still counts, for ties).
  for (int i = start; i < n; ++i) {
    const int dg = members_[i].Green - green;
    if (10 * dg * dg > best) break;
    consider(members_[i]);
  }
  for (int i = start - 1; i >= 0; --i) {
    const int dg = members_[i].Green - green;
    if (10 * dg * dg > best) break;
    consider(members_[i]);
  }
  return bestIndex;
}

}  // namespace tabrix
