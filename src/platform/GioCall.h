#pragma once
// A GIO call run on a thread of its own, so that its caller can stop
// waiting: the caller waits with a deadline and cancels the call when it is
// late, and whichever of the two is left last frees what they share.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// GLib's headers use "signals" as a member name, which Qt's keyword macro
// would rewrite; the units that include this use no Qt signals.
#undef signals
#include <gio/gio.h>

namespace tabrix {

template <typename Result>
struct TGioCall {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  Result result;
  GCancellable* cancel = g_cancellable_new();
  ~TGioCall() { g_object_unref(cancel); }

  /// Starts work(cancel), which gives a Result, on a thread of its own.
  template <typename Work>
  static std::shared_ptr<TGioCall> Start(Work work) {
    auto call = std::make_shared<TGioCall>();
    std::thread([call, work] {
      Result ended = work(call->cancel);
      const std::lock_guard<std::mutex> lock(call->mutex);
      call->result = std::move(ended);
      call->done = true;
      call->finished.notify_all();
    }).detach();
    return call;
  }
  /// Blocks until the call has ended or timeoutMs have passed; true when it
  /// has ended.
  bool Wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex);
    return finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done; });
  }
};

}  // namespace tabrix
