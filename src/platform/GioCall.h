#pragma once
// A GIO call run on a thread of its own, so that its caller can stop
// waiting: the caller waits with a deadline and cancels the call when it is
// late (see BoundedCall.h).

#include "platform/BoundedCall.h"

#include <memory>

// GLib's headers use "signals" as a member name, which Qt's keyword macro
// would rewrite; the units that include this use no Qt signals.
#undef signals
#include <gio/gio.h>

namespace tabrix {

template <typename Result>
struct TGioCall : TBoundedCall<Result> {
  GCancellable* cancel = g_cancellable_new();
  ~TGioCall() { g_object_unref(cancel); }

  /// Starts work(cancel), which gives a Result, on a thread of its own.
  /// GLib ends the process where it cannot make a thread of its own (the
  /// bus connection's, made at the first call): unless there is room for
  /// that one as well as the call's, the call is not made (noThread).
  template <typename Work>
  static std::shared_ptr<TGioCall> Start(Work work) {
    auto call = std::make_shared<TGioCall>();
    if (!ThreadsCanBeMade(2)) {
      call->noThread = true;
      return call;
    }
    TBoundedCall<Result>::Run(call, [call = call.get(), work] { return work(call->cancel); });
    return call;
  }
};

}  // namespace tabrix
