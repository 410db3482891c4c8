#include "support/RefusedAllocation.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>

// The C library's own allocator, under the names it keeps for those who
// replace it.
extern "C" {
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* old, size_t size) noexcept;
void* __libc_memalign(size_t alignment, size_t size) noexcept;
// Where the program's own code lies.
extern char __executable_start;
extern char etext;
}

namespace {

// Counted on the armed thread only: other threads allocate as they please.
thread_local long tRefuseAt = 0;
thread_local long tCount = 0;
thread_local bool tRefused = false;
thread_local bool tForGood = false;
thread_local bool tLooking = false;

bool IsProgramCode(const void* address) {
  const char* at = static_cast<const char*>(address);
  return at >= &__executable_start && at < &etext;
}

// Libraries the program's code allocates through: the C and C++ libraries
// and Qt's core (its strings and containers).
bool IsAllocatingLibrary(const void* address) {
  Dl_info info;
  if (!dladdr(address, &info) || !info.dli_fname) return false;
  const char* name = info.dli_fname;
  return std::strstr(name, "/libc.so") || std::strstr(name, "/libstdc++.so") || std::strstr(name, "/libQt6Core.so");
}

// Whether the program's own code asked for this allocation: walking out
// from the allocator through those libraries, the first other code met is
// the program's. What the GUI libraries and QScintilla allocate for
// themselves is not counted: they do not all survive a refusal, and that is
// not this program's to mend.
__attribute__((noinline)) bool AskedByProgram() {
  if (tLooking) return false;
  tLooking = true;
  void* frames[64];
  const int n = backtrace(frames, 64);
  tLooking = false;
  // 0 is here, 1 Refuse, 2 the allocator, 3 whoever called it.
  for (int i = 3; i < n; ++i) {
    if (IsProgramCode(frames[i])) return true;
    if (!IsAllocatingLibrary(frames[i])) return false;
  }
  return false;
}

__attribute__((noinline)) bool Refuse() {
  if (tRefuseAt <= 0 || (tCount >= tRefuseAt && !tForGood) || !AskedByProgram()) return false;
  if (tCount < tRefuseAt && ++tCount != tRefuseAt) return false;
  tRefused = true;
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept { return Refuse() ? nullptr : __libc_malloc(size); }

void* calloc(size_t count, size_t size) noexcept { return Refuse() ? nullptr : __libc_calloc(count, size); }

void* realloc(void* old, size_t size) noexcept { return Refuse() ? nullptr : __libc_realloc(old, size); }

void* memalign(size_t alignment, size_t size) noexcept { return Refuse() ? nullptr : __libc_memalign(alignment, size); }

void* aligned_alloc(size_t alignment, size_t size) noexcept { return Refuse() ? nullptr : __libc_memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  if (Refuse()) return ENOMEM;
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"

namespace tabrix::test {

ScopedRefusedAllocation::ScopedRefusedAllocation(long nth, bool forGood) {
  // The first walk of the stack loads what walking needs: done unarmed.
  void* frames[4];
  backtrace(frames, 4);
  tCount = 0;
  tRefused = false;
  tForGood = forGood;
  tRefuseAt = nth;
}

ScopedRefusedAllocation::~ScopedRefusedAllocation() { tRefuseAt = 0; }

bool ScopedRefusedAllocation::Refused() const { return tRefused; }

}  // namespace tabrix::test
