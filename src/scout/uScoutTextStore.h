#pragma once
// Where a document's text sections keep their characters: large blocks
// filled in order, so that the hundreds of thousands of sections of a long
// page hold no heap record each.

#include <cstddef>

namespace tabrix::scout {

/// Hands out memory from blocks it fills in order. Each block counts what
/// lies in it and goes when the last of that is released and the store has
/// moved on, so what was taken outlives the store if need be. Memory at the
/// end of the block being filled can grow in place. One thread at a time
/// may use a store and what it handed out.
class TTextStore {
 public:
  TTextStore() = default;
  ~TTextStore();
  TTextStore(const TTextStore&) = delete;
  TTextStore& operator=(const TTextStore&) = delete;

  /// The alignment of what Take gives.
  static constexpr std::size_t kAlignment = alignof(void*);

  /// `bytes` bytes (more than 0), aligned to kAlignment.
  void* Take(std::size_t bytes);
  /// Grows what Take gave at `memory` from `bytes` to `grown` bytes where it
  /// lies, when it is the last taken and there is room; false otherwise.
  bool Grow(const void* memory, std::size_t bytes, std::size_t grown);
  /// Gives back what Take gave (nullptr is ignored).
  static void Release(const void* memory) noexcept;

 private:
  struct TBlock;
  TBlock* current_ = nullptr;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace tabrix::scout
