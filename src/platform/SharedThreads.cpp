#include "platform/SharedThreads.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "platform/Threads.h"

namespace tabrix {

namespace {

// At least enough for a reading and a preview write under way while the
// window still draws; at most what a fill gains from.
constexpr int kFewestThreads = 4;
constexpr int kMostThreads = 8;
// Threads the program makes when it needs them beside the pool's: a pool
// thread is kept only where these would still be made after it. One (a
// name lookup also has a thread kept for it): a call to the keyring or the
// session bus needs two at once (GLib's own with it) and is refused in
// words wherever it would take the last one, so near the limit it never
// comes to ask.
constexpr int kLeftForOnDemand = 1;
// How long start-up waits for the threads to come up.
constexpr int kStartMs = 10000;

// The work waiting for the kept thread. Never freed: the thread waits on it
// for the program's life, also while the program's statics are destroyed.
struct TReserved {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> work;
  bool running = false;
};

TReserved& Reserved() {
  static TReserved* reserved = new TReserved;
  return *reserved;
}

}  // namespace

bool KeepReservedThread() {
  TReserved& reserved = Reserved();
  const std::lock_guard<std::mutex> lock(reserved.mutex);
  if (reserved.running) return true;
  std::thread thread;
  if (!MakeThread(thread, [&reserved] {
        for (;;) {
          std::function<void()> next;
          {
            std::unique_lock<std::mutex> wait(reserved.mutex);
            reserved.ready.wait(wait, [&] { return !reserved.work.empty(); });
            next = std::move(reserved.work.front());
            reserved.work.pop_front();
          }
          next();
        }
      }))
    return false;
  thread.detach();
  reserved.running = true;
  return true;
}

bool StartThreadOrReserved(std::function<void()> work) {
  if (StartThread(work)) return true;
  TReserved& reserved = Reserved();
  {
    const std::lock_guard<std::mutex> lock(reserved.mutex);
    if (!reserved.running) return false;
    try {
      reserved.work.push_back(std::move(work));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  reserved.ready.notify_one();
  return true;
}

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
    // Next to the thread the windows draw with, the one a name lookup
    // takes when no other can be made: Qt's own threads made later may use
    // up the room left for threads made on demand.
    if (started == 1) KeepReservedThread();
  }
  // A piece of work waits in the queue for a busy thread rather than have
  // the pool try to make another (a thread asked for in vain holds its place).
  pool->setMaxThreadCount(std::max(asked, 1));
  gate->release.release(asked);
  return started;
}

}  // namespace tabrix
