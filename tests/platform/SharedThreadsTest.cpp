// The shared pool's threads are made at start-up and kept: work split across
// the pool later, as Qt's raster engine splits a wide fill and waits for its
// pieces, is done even when no new thread could be made any more.

#include "platform/SharedThreads.h"
#include "support/AddressSpace.h"
#include "support/ChildRun.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Twice as many pieces as the pool has threads, each waited for as the
// raster engine waits for a fill's pieces (with a deadline here, so that a
// piece that never runs fails the case instead of holding it).
bool SplitWorkIsDone(int pieces) {
  QSemaphore done;
  for (int i = 0; i < pieces; ++i) QThreadPool::globalInstance()->start([&done] { done.release(); });
  return done.tryAcquire(pieces, 10000);
}

TEST(SharedThreads, WorkSplitAcrossThePoolIsDoneWhenNoThreadCanBeMadeAnyMore) {
  if (!test::InChildRun()) {
    test::RunCaseInChild();
    return;
  }
  const int started = KeepSharedThreadsStarted();
  EXPECT_GE(started, 4);
  EXPECT_EQ(started, QThreadPool::globalInstance()->maxThreadCount());
  // Longer than an idle pool thread used to live.
  QThread::sleep(31);
  // No room for another thread's stack.
  test::ScopedAddressSpaceRoom room(512 * 1024);
  ASSERT_TRUE(room.Set);
  EXPECT_TRUE(SplitWorkIsDone(2 * started)) << "every piece ran";
  EXPECT_TRUE(SplitWorkIsDone(1)) << "and again";
}

}  // namespace
