#pragma once
// The start positions of a run of blocks of varying size, kept so that an
// edit inside one block costs O(1) and a later lookup only recomputes the
// starts it walks over. The text store and the element list both cut a long
// sequence into such blocks so that no edit moves the whole document.

#include <cstddef>
#include <vector>

namespace tabrix {

class TBlockOffsets {
 public:
  /// Replaces every block by blocks of the given sizes.
  void Reset(std::vector<int> sizes);
  /// Replaces the blocks [first, last) by blocks of the given sizes. Room
  /// is taken first: when it runs out nothing has changed.
  void Replace(int first, int last, const std::vector<int>& sizes);
  /// Takes room for count blocks, so that a Replace up to that many cannot
  /// run out of memory.
  void Reserve(size_t count);
  /// Adds delta to the size of one block.
  void Grow(int block, int delta);

  int Count() const { return static_cast<int>(sizes_.size()); }
  int Size(int block) const { return sizes_[static_cast<size_t>(block)]; }
  /// The sum of all sizes.
  int Total() const { return total_; }
  /// The first position of a block.
  int Start(int block);
  /// The block holding position pos: the last block when pos is at or past
  /// the end, -1 when there are no blocks.
  int Find(int pos);

 private:
  void ExtendTo(int block);

  std::vector<int> sizes_;
  std::vector<int> starts_;
  int valid_ = 0;  // starts_[0 .. valid_) are correct
  int total_ = 0;
};

}  // namespace tabrix
