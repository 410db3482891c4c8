#include "common/uRunMarks.h"

#include "common/uOptions.h"
#include "platform/RegStore.h"

#include <exception>

namespace tabrix {

TRunMarks::TLastRun TRunMarks::Enter() {
  TLastRun last;
  TTabrixOptions& options = TabrixOptions();
  TRegStore::Instance().Transact([&] {
    last.OtherStarting = !starting_.Join(QStringLiteral(".starting"));
    const bool aloneRunning = running_.Join(QStringLiteral(".running"));
    last.StartUnfinished = !options.TabrixLoaded();
    last.EndedUncleanly = aloneRunning && options.TabrixCrashed();
    // A flag that cannot be written leaves the start-up going.
    try {
      options.SetTabrixLoaded(false);
      options.SetTabrixCrashed(true);
    } catch (const std::exception&) {
    }
  });
  return last;
}

void TRunMarks::StartupFinished() {
  TRegStore::Instance().Transact([&] {
    try {
      if (starting_.Leave()) TabrixOptions().SetTabrixLoaded(true);
    } catch (const std::exception&) {
    }
  });
}

void TRunMarks::Closed() {
  TRegStore::Instance().Transact([&] {
    try {
      if (running_.Leave()) TabrixOptions().SetTabrixCrashed(false);
    } catch (const std::exception&) {
    }
  });
}

}  // namespace tabrix
