#pragma once
// Threads made so that a failure to make one is an answer, never the end of
// the program: a limit on threads or on the address space makes
// std::thread throw, and an exception leaving a thread's maker unhandled
// ends the process. The caller is told, and does the work another way or
// refuses it in words.

#include <QString>
#include <functional>
#include <thread>

namespace tabrix {

/// Runs work on a detached thread of its own; false, with work not run,
/// when no thread could be made.
[[nodiscard]] bool StartThread(std::function<void()> work);
/// Makes thread run work (the caller joins it); false, with thread left
/// empty and work not run, when no thread could be made.
[[nodiscard]] bool MakeThread(std::thread& thread, std::function<void()> work);

/// Whether count threads can be made at once now: they are made, let go,
/// and waited for until the system no longer counts them. For work that
/// makes threads where a failure cannot be caught (a library that ends the
/// process when its thread cannot be made), asked before it starts.
bool ThreadsCanBeMade(int count);

/// The words for a thread that could not be made for what ("the name
/// lookup"), as the user reads them.
QString NoThreadFor(const QString& what);

/// For tests: while one lives, no thread can be made through the two above.
class TThreadsRefused {
 public:
  TThreadsRefused();
  ~TThreadsRefused();
  TThreadsRefused(const TThreadsRefused&) = delete;
  TThreadsRefused& operator=(const TThreadsRefused&) = delete;
};

}  // namespace tabrix
