#include "platform/SharedThreads.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <thread>

#include "platform/Threads.h"

namespace tabrix {

namespace {

// At least enough for a reading and a preview write under way while the
// window still draws; at most what a fill gains from.
constexpr int kFewestThreads = 4;
constexpr int kMostThreads = 8;
// Threads the program makes when it needs them beside the pool's: a pool
// thread is kept only where these would still be made after it. One, for
// a name lookup: a call to the keyring or the session bus needs two at
// once (GLib's own with it) and is refused in words wherever it would take
// the last one, so near the limit it never comes to ask.
constexpr int kLeftForOnDemand = 1;
// How long start-up waits for the threads to come up.
constexpr int kStartMs = 10000;

}  // namespace

int KeepSharedThreadsStarted() {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int wanted = std::clamp(QThread::idealThreadCount(), kFewestThreads, kMostThreads);
  pool->setMaxThreadCount(wanted);
  // An idle thread waits for work for good instead of ending after 30 s,
  // so that no later piece of work needs a new one.
  pool->setExpiryTimeout(-1);
  // Each task holds its thread until all have started, so the pool makes a
  // thread for each. Shared, as a task that starts late may outlive this
  // call.
  struct TGate {
    QSemaphore running;
    QSemaphore release;
  };
  auto gate = std::make_shared<TGate>();
  // The pool cannot tell that a thread was not made: the work given it is
  // then never done, and the pool waits for it for good. So a thread of our
  // own is made and let go first, and where that fails the pool asks for no
  // more; and each of the pool's is seen running before the next is asked.
  // The first is kept wherever it can be made (the windows draw with it);
  // each further one only while the threads made on demand still fit.
  int asked = 0, started = 0;
  const QDeadlineTimer deadline(kStartMs);
  while (asked < wanted) {
    if (!ThreadsCanBeMade(asked == 0 ? 1 : 1 + kLeftForOnDemand)) break;
    pool->start([gate] {
      gate->running.release();
      gate->release.acquire();
    });
    ++asked;
    if (!gate->running.tryAcquire(1, int(std::max<qint64>(deadline.remainingTime(), 0)))) break;
    ++started;
  }
  // A piece of work waits in the queue for a busy thread rather than have
  // the pool try to make another (a thread asked for in vain holds its place).
  pool->setMaxThreadCount(std::max(asked, 1));
  gate->release.release(asked);
  return started;
}

}  // namespace tabrix
