#pragma once
// Room in the address space for a case where memory is the point: what the
// process has mapped now, the most it has held, and a limit that leaves it
// only so much more.

#include <QFile>
#include <sys/resource.h>

namespace tabrix::test {

/// A figure of a process's status in bytes ("VmSize", "VmHWM"), of this
/// one unless pid is given; 0 when it is not there.
inline rlim_t StatusBytes(const QByteArray& name, qint64 pid = 0) {
  QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(name + ':'))
      return rlim_t(line.mid(name.size() + 1).trimmed().split(' ').first().toULongLong()) * 1024;
  return 0;
}

/// The address space this process has mapped now, in bytes.
inline rlim_t MappedBytes() { return StatusBytes("VmSize"); }

/// The address space another process has mapped now, in bytes; 0 when it
/// cannot be read (it has ended).
inline qint64 MappedBytesOf(qint64 pid) { return qint64(StatusBytes("VmSize", pid)); }

/// The most memory this process has held so far, in bytes.
inline rlim_t PeakResidentBytes() { return StatusBytes("VmHWM"); }

/// While it lives, the process may map only `room` bytes more than it has
/// mapped now; run it in a child of the suite (RunCaseInChild).
class ScopedAddressSpaceRoom {
 public:
  explicit ScopedAddressSpaceRoom(rlim_t room) {
    ::getrlimit(RLIMIT_AS, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = MappedBytes() + room;
    Set = ::setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~ScopedAddressSpaceRoom() { ::setrlimit(RLIMIT_AS, &saved_); }
  ScopedAddressSpaceRoom(const ScopedAddressSpaceRoom&) = delete;
  ScopedAddressSpaceRoom& operator=(const ScopedAddressSpaceRoom&) = delete;
  /// Whether the limit was taken.
  bool Set = false;

 private:
  rlimit saved_{};
};

}  // namespace tabrix::test
