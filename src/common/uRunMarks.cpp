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

bool TRunMarks::LeaveStarting() {
  TRegStore& store = TRegStore::Instance();
  bool left = false;
  store.Transact([&] {
    // Left only with the flag's write under the lock, so that a copy
    // joining meanwhile sees this one still starting.
    if (!store.Locked()) return;
    left = true;
    try {
      if (starting_.Leave()) TabrixOptions().SetTabrixLoaded(true);
    } catch (const std::exception&) {
    }
  });
  return left;
}

void TRunMarks::StartupFinished() {
  // The window never waits for another copy's lock: while it is taken the
  // mark is left on a later try.
  if (LeaveStarting()) return;
  if (!retry_) {
    retry_ = std::make_unique<QTimer>();
    retry_->setInterval(100);
    QObject::connect(retry_.get(), &QTimer::timeout, [this] {
      if (LeaveStarting()) retry_->stop();
    });
  }
  retry_->start();
}

void TRunMarks::Closed() {
  const bool stillStarting = retry_ && retry_->isActive();
  if (retry_) retry_->stop();
  // Both marks in one step, the lock waited for once, a bounded time. When
  // another copy keeps it all the while, they are left all the same (the
  // process ending lets go of them in any case), and their flags go with
  // the changes kept beside the file: a run that finished its start-up and
  // closed ends as a clean one, whoever held the lock meanwhile.
  TRegStore::Instance().Transact(
      [&] {
        try {
          if (stillStarting && starting_.Leave()) TabrixOptions().SetTabrixLoaded(true);
          if (running_.Leave()) TabrixOptions().SetTabrixCrashed(false);
        } catch (const std::exception&) {
        }
      },
      nullptr, TFileLock::kLongestWaitMs);
}

}  // namespace tabrix
