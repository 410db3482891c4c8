/*
 * Makes threads through MakeThread, which turns the exceptions of a failed start into false.
 * StartThread and ThreadsCanBeMade both go through it, so the refusal count that TThreadsRefused
 * raises and lowers holds for them too.
 */
#include "platform/Threads.h"

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace tabrix {

namespace {

// A count, not a flag, so that with two TThreadsRefused alive threads stay refused until both are
// gone.
std::atomic<int>& Refusals() {
  static std::atomic<int> refusals{0};
  return refusals;
}

}  // namespace

bool MakeThread(std::thread& thread, std::function<void()> work) {
  if (Refusals() > 0) return false;
  try {
    // thread must not be running anything yet: assigning to a joinable std::thread ends the
    // process.
    thread = std::thread(std::move(work));
    return true;
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool StartThread(std::function<void()> work) {
  std::thread thread;
  if (!MakeThread(thread, std::move(work))) return false;
  // Destroying a joinable std::thread would end the process, so it is detached before it goes out
  // of scope.
  thread.detach();
  return true;
}

bool ThreadsCanBeMade(int count) {
  std::mutex mutex;
  std::condition_variable all;
  bool release = false;
  std::vector<std::thread> made;
  // Sized before any thread starts, so the slots the threads write to never move.
  std::vector<pid_t> ids(size_t(std::max(count, 0)), 0);
  for (int i = 0; i < count; ++i) {
    std::thread thread;
    // Each holds its place until all are made.
    if (!MakeThread(thread, [&, i] {
          std::unique_lock<std::mutex> lock(mutex);
          ids[size_t(i)] = pid_t(::syscall(SYS_gettid));
          all.wait(lock, [&] { return release; });
        }))
      break;
    made.push_back(std::move(thread));
  }
  {
    // Set under the lock, so a thread cannot check release, miss the notification and then wait
    // forever. One that gets the lock later sees true and does not wait.
    const std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  all.notify_all();
  for (std::thread& thread : made) thread.join();
  // Joined, a thread still counts against a limit on threads until the
  // system has let it go as well (its entry in /proc leaves then).
  for (const pid_t id : ids) {
    // Slots after a failed start still hold 0.
    if (!id) continue;
    const QByteArray entry = "/proc/self/task/" + QByteArray::number(id);
    // Waits about 100 ms at least for an entry that stays, then moves on; the answer does not
    // depend on it.
    for (int i = 0; i < 100 && ::access(entry.constData(), F_OK) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return int(made.size()) == count;
}

QString NoThreadFor(const QString& what) {
  return QStringLiteral("no thread could be made for %1 (the system's limit on threads or memory is reached)").arg(what);
}

TThreadsRefused::TThreadsRefused() { ++Refusals(); }
TThreadsRefused::~TThreadsRefused() { --Refusals(); }

}  // namespace tabrix
