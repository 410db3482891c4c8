#include "platform/RegLock.h"

#include "platform/CopyPresence.h"
#include "platform/NameBeside.h"
#include "platform/RegStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabrix {

namespace {

std::atomic<int> attempts{0};

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Asks for a lock once; false with errno set when it was not given.
bool TryFlock(int fd, int operation) {
  ++attempts;
  return ::flock(fd, operation | LOCK_NB) == 0;
}

// Tries a lock for up to waitMs: another copy converting its own lock holds
// the file for a moment only.
bool FlockWithin(int fd, int operation, int waitMs) {
  QElapsedTimer waited;
  waited.start();
  while (!TryFlock(fd, operation)) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= waitMs) return false;
    QThread::msleep(2);
  }
  return true;
}

}  // namespace

int OpenLockFile(const QString& name, QString* error, bool* notRegular) {
  if (notRegular) *notRegular = false;
  const QByteArray path = QFile::encodeName(name);
  // O_NONBLOCK: opening a FIFO waits for its other end; O_NOFOLLOW: a link
  // named like the lock would otherwise make its target.
  constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(path.constData(), O_RDWR | O_CREAT | kFlags, 0600);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) fd = ::open(path.constData(), O_RDONLY | kFlags);
  int failure = errno;
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    failure = S_ISREG(st.st_mode) ? errno : 0;
    ::close(fd);
    fd = -1;
  }
  if (fd >= 0) return fd;
  // ELOOP: a link; EISDIR: a folder; ENXIO: a socket; 0: a FIFO or a device.
  const bool other = failure == 0 || failure == ELOOP || failure == EISDIR || failure == ENXIO;
  if (notRegular) *notRegular = other;
  if (error)
    *error = other ? QStringLiteral("%1 is not a regular file").arg(name)
                   : QStringLiteral("its lock file cannot be opened: ") + ErrnoText(failure);
  return -1;
}

TFileLock::TFileLock(const QString& lockName, int waitMs) {
  if (lockName.isEmpty()) return;
  fd_ = OpenLockFile(lockName, &error_, &notRegular_);
  if (fd_ < 0) return;
  if (!FlockWithin(fd_, LOCK_EX, std::clamp(waitMs, 0, kLongestWaitMs))) {
    busy_ = errno == EWOULDBLOCK || errno == EINTR;
    error_ = busy_ ? QStringLiteral("another copy of the program keeps it locked")
                   : QStringLiteral("its lock file cannot be locked: ") + ErrnoText(errno);
    ::close(fd_);
    fd_ = -1;
    return;
  }
  held_ = true;
}

TFileLock::~TFileLock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

int TFileLock::Attempts() { return attempts; }

// ---------------------------------------------------------------- copies

TCopyPresence::~TCopyPresence() {
  if (fd_ >= 0) ::close(fd_);
}

bool TCopyPresence::Join(const QString& suffix) {
  Leave();
  const QString settings = TRegStore::Instance().FileName();
  if (settings.isEmpty()) return true;
  fd_ = OpenLockFile(NameBeside(settings, QString(), suffix));
  if (fd_ < 0) return true;
  // Exclusive only when no one else holds it, then shared like the others.
  // The change is not atomic: callers join and leave inside the store's
  // transactions, so no other copy tests the mark in between.
  const bool alone = TryFlock(fd_, LOCK_EX);
  FlockWithin(fd_, LOCK_SH, TFileLock::kLongestWaitMs);
  return alone;
}

bool TCopyPresence::Leave() {
  if (fd_ < 0) return true;
  const bool alone = TryFlock(fd_, LOCK_EX);
  ::close(fd_);
  fd_ = -1;
  return alone;
}

}  // namespace tabrix
