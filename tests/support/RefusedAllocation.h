#pragma once
// Memory running out at one chosen allocation: while a ScopedRefusedAllocation
// lives, the nth allocation its thread makes fails as when no memory is left
// (malloc gives nothing, so operator new throws std::bad_alloc and Qt's
// containers do too); every other one goes through. A case drives n over
// 1, 2, ... across one operation until the operation no longer reaches it,
// so every allocation of it is refused once.
//
// Counted are the allocations the program's own code asks for, directly or
// through the C and C++ libraries and Qt's core (strings, containers); the
// GUI libraries and QScintilla allocate for themselves uncounted.
//
// The program's allocator is replaced by RefusedAllocation.cpp in every suite
// that uses this; unarmed, it only hands on to the C library's.

namespace tabrix::test {

class ScopedRefusedAllocation {
 public:
  /// With forGood, every allocation from the nth on fails: memory gone.
  explicit ScopedRefusedAllocation(long nth, bool forGood = false);
  ~ScopedRefusedAllocation();
  ScopedRefusedAllocation(const ScopedRefusedAllocation&) = delete;
  ScopedRefusedAllocation& operator=(const ScopedRefusedAllocation&) = delete;
  /// Whether the nth allocation came, and was refused.
  bool Refused() const;
};

/// Runs setup, then operation with its nth allocation refused (and, with
/// forGood, every later one), then check(n), for n = 1, 2, ... until
/// operation runs whole without reaching n; the number of allocations the
/// operation made.
template <class Setup, class Operation, class Check>
long ForEachRefusedAllocation(Setup&& setup, Operation&& operation, Check&& check, bool forGood = false) {
  for (long n = 1;; ++n) {
    setup();
    bool refused = false;
    {
      ScopedRefusedAllocation refuse(n, forGood);
      operation();
      refused = refuse.Refused();
    }
    if (!refused) return n - 1;
    check(n);
  }
}

}  // namespace tabrix::test
