#include "common/uRunMarks.h"

#include "common/uOptions.h"
#include "platform/RegStore.h"

#include <exception>

namespace tabrix {

namespace {

// A flag that cannot be written leaves the start-up going.
template <typename F>
void Quietly(F&& write) {
  try {
    write();
  } catch (const std::exception&) {
  }
}

}  // namespace

TRunMarks::TLastRun TRunMarks::Enter() {
  TLastRun last;
  TTabrixOptions& options = TabrixOptions();
  TRegStore::Instance().Transact([&] {
    last.OtherStarting = !starting_.Join(QStringLiteral(".starting"));
    const bool aloneRunning = running_.Join(QStringLiteral(".running"));
    last.StartUnfinished = !options.TabrixLoaded();
    last.EndedUncleanly = aloneRunning && options.TabrixCrashed();
    Quietly([&] { options.SetTabrixLoaded(false); });
    Quietly([&] { options.SetTabrixCrashed(true); });
  });
  return last;
}

void TRunMarks::StartupFinished() {
  TRegStore::Instance().Transact([&] {
    if (starting_.Leave()) Quietly([] { TabrixOptions().SetTabrixLoaded(true); });
  });
}

void TRunMarks::Closed() {
  TRegStore::Instance().Transact([&] {
    if (running_.Leave()) Quietly([] { TabrixOptions().SetTabrixCrashed(false); });
  });
}

}  // namespace tabrix
