#include "imaging/ColorQuantizationLibrary.h"

#include <algorithm>
#include <queue>

namespace tabrix {

namespace {

struct TStats {
  std::int64_t N = 0, R = 0, G = 0, B = 0;
  void Add(const TStats& o) {
    N += o.N;
    R += o.R;
    G += o.G;
    B += o.B;
  }
  // Σ S²/n over the components: the part of the squared error a colour takes
  // away; merging clusters raises the error by the drop of this term.
  double Energy() const {
    if (N == 0) return 0;
    const double n = double(N);
    return (double(R) * double(R) + double(G) * double(G) + double(B) * double(B)) / n;
  }
};

TStats StatsOf(const TOctreeNode& node) { return {node.PixelCount, node.RedSum, node.GreenSum, node.BlueSum}; }

}  // namespace

TColorQuantizer::TColorQuantizer(int maxColours, int colourBits)
    : maxColours_(std::clamp(maxColours, 1, 256)), colourBits_(std::clamp(colourBits, 1, 6)),
      bins_(std::size_t(4) << (3 * colourBits_), 0) {}

void TColorQuantizer::AddBitmap(const TRgbImage& image) {
  const int shift = 8 - colourBits_;
  for (int y = 0; y < image.Height; ++y) {
    const std::uint8_t* p = image.Row(y);
    for (int x = 0; x < image.Width; ++x, p += 3) {
      const std::size_t key = (std::size_t(p[0] >> shift) << (2 * colourBits_)) |
                              (std::size_t(p[1] >> shift) << colourBits_) | std::size_t(p[2] >> shift);
      std::int64_t* bin = &bins_[key * 4];
      bin[0] += 1;
      bin[1] += p[0];
      bin[2] += p[1];
      bin[3] += p[2];
    }
  }
}

int TColorQuantizer::DistinctColours() const {
  int distinct = 0;
  for (std::size_t i = 0; i < bins_.size(); i += 4) distinct += bins_[i] != 0;
  return distinct;
}

TPalette TColorQuantizer::FillColorTable() const {
  const int bits = colourBits_;
  std::vector<TOctreeNode> nodes(1);
  // The tree over the bins: at level l the child index holds bit (7 - l) of
  // red, green and blue, so a leaf's path spells its colour's top bits.
  for (std::size_t key = 0; key < bins_.size() / 4; ++key) {
    const std::int64_t* bin = &bins_[key * 4];
    if (bin[0] == 0) continue;
    const int r = int(key >> (2 * bits)), g = int((key >> bits) & ((1u << bits) - 1)), b = int(key & ((1u << bits) - 1));
    int at = 0;
    for (int level = 0; level < bits; ++level) {
      const int bit = bits - 1 - level;
      const int child = (((r >> bit) & 1) << 2) | (((g >> bit) & 1) << 1) | ((b >> bit) & 1);
      int next = nodes[at].Children[child];
      if (next < 0) {
        next = int(nodes.size());
        nodes[at].Children[child] = next;
        TOctreeNode node;
        node.Parent = at;
        nodes.push_back(node);
      }
      at = next;
    }
    TOctreeNode& leaf = nodes[at];
    leaf.Leaf = true;
    leaf.PixelCount = bin[0];
    leaf.RedSum = bin[1];
    leaf.GreenSum = bin[2];
    leaf.BlueSum = bin[3];
  }
  // Inner totals, deepest nodes last in the vector: sum children backwards.
  std::vector<int> innerChildren(nodes.size(), 0);  // children still inner
  int leaves = 0;
  for (std::size_t i = nodes.size(); i-- > 1;) {
    TOctreeNode& node = nodes[i];
    TOctreeNode& parent = nodes[node.Parent];
    if (node.Leaf) ++leaves;
    else ++innerChildren[node.Parent];
    parent.PixelCount += node.PixelCount;
    parent.RedSum += node.RedSum;
    parent.GreenSum += node.GreenSum;
    parent.BlueSum += node.BlueSum;
  }
  if (nodes.size() == 1) return TPalette{0, {}};

  const auto childCount = [&](int i) {
    return int(std::count_if(nodes[i].Children.begin(), nodes[i].Children.end(), [](int c) { return c >= 0; }));
  };
  const auto mergeCost = [&](int i) {
    double childEnergy = 0;
    for (int c : nodes[i].Children)
      if (c >= 0) childEnergy += StatsOf(nodes[c]).Energy();
    return childEnergy - StatsOf(nodes[i]).Energy();
  };
  using TCandidate = std::pair<double, int>;
  std::priority_queue<TCandidate, std::vector<TCandidate>, std::greater<>> candidates;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (!nodes[i].Leaf && innerChildren[i] == 0) candidates.emplace(mergeCost(int(i)), int(i));
  while (leaves > maxColours_ && !candidates.empty()) {
    const int i = candidates.top().second;
    candidates.pop();
    const int children = childCount(i);
    // A merge that would leave fewer colours than asked is never taken; the
    // count only falls, so it never becomes possible later either.
    if (leaves - children + 1 < maxColours_) continue;
    TOctreeNode& node = nodes[i];
    node.Leaf = true;
    node.Children.fill(-1);
    leaves -= children - 1;
    if (node.Parent >= 0 && --innerChildren[node.Parent] == 0)
      candidates.emplace(mergeCost(node.Parent), node.Parent);
  }

  // The leaves in depth-first order, children 0..7.
  std::vector<TStats> colours;
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    if (nodes[i].Leaf) {
      colours.push_back(StatsOf(nodes[i]));
      continue;
    }
    for (int c = 7; c >= 0; --c)
      if (nodes[i].Children[c] >= 0) stack.push_back(nodes[i].Children[c]);
  }
  // The last few colours over the request: join the closest pair each time.
  while (int(colours.size()) > maxColours_) {
    std::size_t bestA = 0, bestB = 1;
    double best = -1;
    for (std::size_t a = 0; a < colours.size(); ++a)
      for (std::size_t b = a + 1; b < colours.size(); ++b) {
        TStats joined = colours[a];
        joined.Add(colours[b]);
        const double cost = colours[a].Energy() + colours[b].Energy() - joined.Energy();
        if (best < 0 || cost < best) {
          best = cost;
          bestA = a;
          bestB = b;
        }
      }
    colours[bestA].Add(colours[bestB]);
    colours.erase(colours.begin() + std::ptrdiff_t(bestB));
  }

  TPalette palette;
  palette.Count = int(colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const TStats& s = colours[i];
    palette.Entries[i] = RGBToColor(int(s.R / s.N), int(s.G / s.N), int(s.B / s.N));
  }
  return palette;
}

TPalette CreateOptimizedPalette(const TRgbImage& image, int colourCount, int colourBits) {
  if (colourCount < 1) return TPalette{0, {}};
  TColorQuantizer quantizer(colourCount, colourBits);
  quantizer.AddBitmap(image);
  return quantizer.FillColorTable();
}

}  // namespace tabrix
