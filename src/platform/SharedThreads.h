#pragma once
// The threads of the shared pool (QThreadPool::globalInstance()), made once
// at start-up and kept for the program's life.
//
// Qt's raster engine splits a wide fill across the shared pool and waits for
// the pieces; the program's own readings and preview writes run there too.
// A pool thread that cannot be made when it is wanted (the address space
// nearly used up by a large page) is never made, and its piece never runs:
// the window would wait for it for good. With every thread the pool may use
// made while there is room, a piece either takes an idle thread or waits in
// the pool's queue for one that is busy; no thread is ever made later.

#include <functional>

namespace tabrix {

/// Makes the shared pool's threads (a few, whatever the machine's cores)
/// and keeps them, and after the first the thread KeepReservedThread keeps
/// for a lookup that finds no new thread; returns how many of the pool's
/// run. Near a limit on threads the pool
/// takes fewer, beyond the first, leaving room for a thread the program
/// makes when it needs one (a name lookup). Call once, early, from the GUI
/// thread. None run where no thread could be made: the pool's work would
/// then never be done, and nothing may be given to it.
int KeepSharedThreadsStarted();

/// Makes, once, a thread kept for work that finds no new thread when it
/// comes (a name lookup, which cannot be done on the window's thread):
/// made at start-up, while there is room, it is there after the limit on
/// threads is reached. True when it runs (also when it ran already).
bool KeepReservedThread();
/// Runs work on a detached thread of its own or, where none can be made,
/// on the thread KeepReservedThread keeps, after the work it has already
/// been given; false, with work not run, when neither is to be had.
[[nodiscard]] bool StartThreadOrReserved(std::function<void()> work);

}  // namespace tabrix
