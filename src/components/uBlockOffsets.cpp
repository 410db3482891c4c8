/*
 * Keeps block sizes with lazily computed start positions. Edits change the sizes and the total at
 * once but only shorten the known prefix of starts; Start and Find lengthen it again as far as
 * they need. While there are blocks, at least the first start, 0, is known.
 */
#include "components/uBlockOffsets.h"

#include <algorithm>
#include <numeric>

namespace tabrix {

void TBlockOffsets::Reset(std::vector<int> sizes) {
  sizes_ = std::move(sizes);
  starts_.assign(sizes_.size(), 0);
  valid_ = sizes_.empty() ? 0 : 1;
  total_ = std::accumulate(sizes_.begin(), sizes_.end(), 0);
}

void TBlockOffsets::Reserve(size_t count) {
  sizes_.reserve(count);
  starts_.reserve(count);
}

void TBlockOffsets::Replace(int first, int last, const std::vector<int>& sizes) {
  Reserve(sizes_.size() - static_cast<size_t>(last - first) + sizes.size());
  // Taken after Reserve, which may move the storage.
  const auto from = sizes_.begin() + first;
  total_ -= std::accumulate(from, sizes_.begin() + last, 0);
  total_ += std::accumulate(sizes.begin(), sizes.end(), 0);
  sizes_.erase(from, sizes_.begin() + last);
  sizes_.insert(sizes_.begin() + first, sizes.begin(), sizes.end());
  starts_.resize(sizes_.size());
  // The start of block `first` itself is unchanged when it was known.
  valid_ = std::min(valid_, first + 1);
  valid_ = std::min(valid_, Count());
  // Filling an empty list leaves valid_ at 0; the first start is already 0 from resize.
  if (valid_ == 0 && !sizes_.empty()) valid_ = 1;
}

void TBlockOffsets::Grow(int block, int delta) {
  sizes_[static_cast<size_t>(block)] += delta;
  total_ += delta;
  valid_ = std::min(valid_, block + 1);
}

void TBlockOffsets::ExtendTo(int block) {
  for (; valid_ <= block; ++valid_) {
    const size_t k = static_cast<size_t>(valid_);
    starts_[k] = starts_[k - 1] + sizes_[k - 1];
  }
}

int TBlockOffsets::Start(int block) {
  ExtendTo(block);
  return starts_[static_cast<size_t>(block)];
}

int TBlockOffsets::Find(int pos) {
  const int n = Count();
  if (n == 0) return -1;
  if (pos >= total_) return n - 1;
  // Walk the stale part only as far as needed; search the known part.
  const int lastKnown = valid_ - 1;
  // With sizes 3, 4, 5 and one known start, position 5 is past 3, so the walk computes starts 3
  // and 7 and returns block 1.
  if (pos >= starts_[static_cast<size_t>(lastKnown)] + sizes_[static_cast<size_t>(lastKnown)]) {
    int k = lastKnown;
    while (k + 1 < n && Start(k + 1) <= pos) ++k;
    return k;
  }
  const auto end = starts_.begin() + valid_;
  // Finds the first start beyond pos; the block before it holds pos.
  const auto it = std::upper_bound(starts_.begin(), end, pos);
  int k = static_cast<int>(it - starts_.begin()) - 1;
  return std::max(k, 0);
}

}  // namespace tabrix
