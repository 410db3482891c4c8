#pragma once
// An exclusive advisory lock on a file that other copies of the program
// replace by renaming a new file over it. The lock is taken on the file the
// path names at the moment it is held: when the file was replaced while we
// waited, the lock moves to the new one, so two writers never both believe
// they hold it. Readers take no lock; they see one whole file or the other.

#include <QString>

namespace tabrix {

class TFileWriteLock {
 public:
  /// Waits for the lock on path, creating an empty file when there is none
  /// (create false: no file, no lock). Check Locked() afterwards: a lock
  /// another program holds longer than WaitMs is not taken, and Error says so.
  explicit TFileWriteLock(const QString& path, bool create = true);

  /// How long a lock is waited for, milliseconds (tests shorten it).
  static inline int WaitMs = 5000;
  ~TFileWriteLock();
  TFileWriteLock(const TFileWriteLock&) = delete;
  TFileWriteLock& operator=(const TFileWriteLock&) = delete;

  bool Locked() const { return fd_ >= 0; }
  /// Why the lock could not be taken.
  const QString& Error() const { return error_; }

 private:
  int fd_ = -1;
  QString error_;
};

/// What identifies one version of a file on disk: a rename over it, a write
/// or a change of size gives a different signature.
struct TFileSignature {
  bool exists = false;
  unsigned long long device = 0, inode = 0;
  long long size = 0, mtimeNs = 0;
  bool operator==(const TFileSignature&) const = default;
};
TFileSignature FileSignature(const QString& path);

}  // namespace tabrix
