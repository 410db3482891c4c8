#include "common/uRunMarks.h"

#include "common/uOptions.h"
#include "platform/RegLock.h"
#include "platform/RegStore.h"

#include <QTimer>

#include <exception>

namespace tabrix {

TRunMarks::TRunMarks() = default;
TRunMarks::~TRunMarks() = default;

TRunMarks::TLastRun TRunMarks::Enter() {
  TLastRun last;
  TTabrixOptions& options = TabrixOptions();
  TRegStore& store = TRegStore::Instance();
  store.Transact([&] {
    last.OtherStarting = !starting_.Join(QStringLiteral(".starting"));
    const bool aloneRunning = running_.Join(QStringLiteral(".running"));
    // Without the lock the flags may not yet hold what a copy leaving its
    // mark just now wrote: the last run is then taken for a clean one.
    if (store.Locked()) {
      last.StartUnfinished = !options.TabrixLoaded();
      last.EndedUncleanly = aloneRunning && options.TabrixCrashed();
    }
    // A flag that cannot be written leaves the start-up going.
    try {
      options.SetTabrixLoaded(false);
      options.SetTabrixCrashed(true);
    } catch (const std::exception&) {
    }
  });
  return last;
}

bool TRunMarks::LeaveStarting(bool waitForTheLock) {
  TRegStore& store = TRegStore::Instance();
  bool left = false;
  store.Transact(
      [&] {
        // Left only with the flag's write under the lock, so that a copy
        // joining meanwhile sees this one still starting.
        if (!store.Locked()) return;
        left = true;
        try {
          if (starting_.Leave()) TabrixOptions().SetTabrixLoaded(true);
        } catch (const std::exception&) {
        }
      },
      nullptr, waitForTheLock ? TFileLock::kLongestWaitMs : 0);
  return left;
}

void TRunMarks::StartupFinished() {
  // The window never waits for another copy's lock: while it is taken the
  // mark is left on a later try.
  if (LeaveStarting(false)) return;
  if (!retry_) {
    retry_ = std::make_unique<QTimer>();
    retry_->setInterval(100);
    QObject::connect(retry_.get(), &QTimer::timeout, [this] {
      if (LeaveStarting(false)) retry_->stop();
    });
  }
  retry_->start();
}

void TRunMarks::Closed() {
  // At the end the lock is waited for, a bounded time.
  if (retry_ && retry_->isActive()) {
    retry_->stop();
    LeaveStarting(true);
  }
  TRegStore::Instance().Transact(
      [&] {
        try {
          if (running_.Leave()) TabrixOptions().SetTabrixCrashed(false);
        } catch (const std::exception&) {
        }
      },
      nullptr, TFileLock::kLongestWaitMs);
}

}  // namespace tabrix
