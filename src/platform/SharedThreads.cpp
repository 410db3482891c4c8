#include "platform/SharedThreads.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace tabrix {

namespace {

// At least enough for a reading and a preview write under way while the
// window still draws; at most what a fill gains from.
constexpr int kFewestThreads = 4;
constexpr int kMostThreads = 8;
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
  for (int i = 0; i < wanted; ++i)
    pool->start([gate] {
      gate->running.release();
      gate->release.acquire();
    });
  int started = 0;
  const QDeadlineTimer deadline(kStartMs);
  while (started < wanted && gate->running.tryAcquire(1, int(std::max<qint64>(deadline.remainingTime(), 0))))
    ++started;
  gate->release.release(wanted);
  return started;
}

}  // namespace tabrix
