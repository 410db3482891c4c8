#include "website/uFileLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabrix {

TFileWriteLock::TFileWriteLock(const QString& path, bool create) {
  const QByteArray native = QFile::encodeName(path);
  // A writer renames a new file over the old one while we wait; the lock we
  // then get is on a file nobody reads any more, so try again on the new one.
  QElapsedTimer waited;
  waited.start();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int fd = ::open(native.constData(), (create ? O_CREAT : 0) | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0) {
      error_ = QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    // Waited for a bounded time only: this runs on the interface's thread,
    // and a copy of the program that hangs holding the lock must not freeze
    // this one.
    int rc, cause = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && ((cause = errno) == EWOULDBLOCK || cause == EINTR) &&
           waited.elapsed() < WaitMs)
      QThread::msleep(5);
    if (rc != 0) {
      error_ = cause == EWOULDBLOCK || cause == EINTR
                   ? QStringLiteral("another program has kept it locked for more than %1 seconds").arg(WaitMs / 1000.0)
                   : QString::fromLocal8Bit(std::strerror(cause));
      ::close(fd);
      return;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
  error_ = QStringLiteral("the file keeps being replaced");
}

TFileWriteLock::~TFileWriteLock() {
  if (fd_ >= 0) ::close(fd_);
}

TFileSignature FileSignature(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {true, (unsigned long long)st.st_dev, (unsigned long long)st.st_ino, (long long)st.st_size,
          (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace tabrix
