#include "imaging/ucluster.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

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

namespace {

// How far v lies outside [lo, hi], and how far the farther end lies from v.
int Gap(int v, int lo, int hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; }
int Reach(int v, int lo, int hi) { return std::max(std::abs(v - lo), std::abs(v - hi)); }

int Weighed(int dr, int dg, int db) { return 10 * dg * dg + 3 * dr * dr + db * db; }

}  // namespace

void TPaletteCluster::Build(const TPalette& palette) {
  entries_.clear();
  const int count = std::clamp(palette.Count, 0, 256);
  // Highest index first: searches keep the first of equal distances, which
  // then is the higher index.
  for (int i = count - 1; i >= 0; --i) {
    const TColor c = palette.Entries[i];
    entries_.push_back({std::int16_t(RedOf(c)), std::int16_t(GreenOf(c)), std::int16_t(BlueOf(c)), std::int16_t(i)});
  }
  boxStart_.assign(entries_.empty() ? 0 : std::size_t(kRedBoxes) * kGreenBoxes * kBlueBoxes, kUnbuilt);
  candidates_.clear();
}

std::uint32_t TPaletteCluster::BuildBox(int box) const {
  const int rLo = (box / (kGreenBoxes * kBlueBoxes)) << kRedShift, rHi = rLo + (1 << kRedShift) - 1;
  const int gLo = ((box / kBlueBoxes) % kGreenBoxes) << kGreenShift, gHi = gLo + (1 << kGreenShift) - 1;
  const int bLo = (box % kBlueBoxes) << kBlueShift, bHi = bLo + (1 << kBlueShift) - 1;
  // Every colour in the box lies within `bound` of some entry, so an entry
  // farther than that from the whole box is never the nearest. Ties keep
  // theirs: an entry at exactly the bound stays.
  int bound = INT_MAX;
  for (const TMember& m : entries_)
    bound = std::min(bound, Weighed(Reach(m.Red, rLo, rHi), Reach(m.Green, gLo, gHi), Reach(m.Blue, bLo, bHi)));
  const auto start = std::uint32_t(candidates_.size());
  for (const TMember& m : entries_)
    if (Weighed(Gap(m.Red, rLo, rHi), Gap(m.Green, gLo, gHi), Gap(m.Blue, bLo, bHi)) <= bound)
      candidates_.push_back(m);
  candidates_.push_back({0, 0, 0, -1});
  return start;
}

int TPaletteCluster::NearestIndex(int red, int green, int blue) const {
  if (entries_.empty()) return 0;
  const TMember* m = entries_.data();
  const TMember* end = m + entries_.size();
  if (((red | green | blue) & ~0xFF) == 0) {
    const int box = (((red >> kRedShift) * kGreenBoxes) + (green >> kGreenShift)) * kBlueBoxes + (blue >> kBlueShift);
    std::uint32_t start = boxStart_[std::size_t(box)];
    if (start == kUnbuilt) start = boxStart_[std::size_t(box)] = BuildBox(box);
    m = &candidates_[start];
    end = nullptr;  // the list ends at its marker
  }
  int best = INT_MAX, bestIndex = 0;
  for (; m != end && m->Index >= 0; ++m) {
    const int d = ColorDistance(red, green, blue, m->Red, m->Green, m->Blue, best);
    if (d < best) {
      best = d;
      bestIndex = m->Index;
    }
  }
  return bestIndex;
}

}  // namespace tabrix
