/*
 * Serves buffers of 8 MiB and up from memory aligned to 2 MiB, smaller ones from malloc.
 */
#include "components/uLargeMemory.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tabrix {

std::shared_ptr<void> AllocateLarge(std::size_t bytes) {
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  // A small buffer would waste most of a large page.
  const bool large = bytes >= 4 * kLargePage;
  // aligned_alloc takes a multiple of the alignment, so 9 MiB becomes 10.
  const std::size_t rounded = large ? (bytes + kLargePage - 1) / kLargePage * kLargePage : bytes;
  // malloc(0) may return null, which the check below would take for failure.
  void* memory = large ? std::aligned_alloc(kLargePage, rounded) : std::malloc(rounded == 0 ? 1 : rounded);
  if (!memory) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  if (large) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
  return std::shared_ptr<void>(memory, [](void* p) { std::free(p); });
}

}  // namespace tabrix
