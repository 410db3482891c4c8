#pragma once
// The lock files beside the settings file: the lock that keeps copies of the
// program from writing the file at the same moment, and the marks copies
// hold while they run (see CopyPresence.h).

#include <QString>

namespace tabrix {

/// Opens (making it, mode 0600, when missing) a file beside the settings
/// file that is only ever locked, never written: read-only when its
/// permission bits allow no more, since a lock needs no write access. It
/// never blocks (a FIFO answers at once), never goes through a symbolic link
/// (a dangling one makes nothing) and takes only a regular file. Gives -1
/// with the reason in error, and notRegular set when the name is taken by
/// something that is not a regular file.
int OpenLockFile(const QString& name, QString* error = nullptr, bool* notRegular = nullptr);

/// Holds the advisory lock of a lock file while it lives. The lock is tried
/// without blocking, once or again for a bounded time, so that a copy stuck
/// with the lock (or this copy, re-entered from a message box) cannot freeze
/// the program.
class TFileLock {
 public:
  /// The longest any lock is waited for: the writes at the program's end.
  static constexpr int kLongestWaitMs = 1000;

  /// Locks lockName, trying again for up to waitMs (at most kLongestWaitMs);
  /// 0 tries once. An empty name locks nothing (and is not held).
  TFileLock(const QString& lockName, int waitMs);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  /// Whether the lock was got.
  bool Held() const { return held_; }
  /// Whether another holder was what stopped it.
  bool Busy() const { return busy_; }
  /// Whether the lock file's name is taken by something other than a
  /// regular file (a FIFO, a folder, a link), so no lock can be had there.
  bool NotRegular() const { return notRegular_; }
  const QString& Error() const { return error_; }

  /// How many times, in this process, a lock file was asked for its lock:
  /// tells a test how often a write tried it.
  static int Attempts();

 private:
  QString error_;
  int fd_ = -1;
  bool held_ = false;
  bool busy_ = false;
  bool notRegular_ = false;
};

}  // namespace tabrix
