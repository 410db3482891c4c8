#pragma once
// A call run on a thread of its own, so that its caller can stop waiting:
// the caller waits with a deadline and goes on without the result when it
// is late, and whichever of the two is left last frees what they share.
// Where no thread can be made the work never runs, and the caller is told.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/Threads.h"

namespace tabrix {

template <typename Result>
struct TBoundedCall {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  /// No thread could be made: the work never ran, and never will.
  bool noThread = false;
  Result result{};

  /// Starts work(), which gives a Result, on a thread of its own.
  template <typename Work>
  static std::shared_ptr<TBoundedCall> Start(Work work) {
    auto call = std::make_shared<TBoundedCall>();
    Run(call, std::move(work));
    return call;
  }
  /// Blocks until the call has ended or timeoutMs have passed; true when it
  /// has ended. A call that got no thread is not waited for.
  bool Wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex);
    if (noThread) return false;
    return finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done; });
  }

 protected:
  // Runs work() for call (of this type or one built on it) on its thread.
  template <typename Call, typename Work>
  static void Run(std::shared_ptr<Call> call, Work work) {
    const bool started = StartThread([call, work] {
      Result ended = work();
      const std::lock_guard<std::mutex> lock(call->mutex);
      call->result = std::move(ended);
      call->done = true;
      call->finished.notify_all();
    });
    if (!started) {
      const std::lock_guard<std::mutex> lock(call->mutex);
      call->noThread = true;
    }
  }
};

}  // namespace tabrix
