#include "platform/AtomicSave.h"

#include "platform/NameBeside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace tabrix {

namespace {

// Whether the file at name itself (a link there is not followed: a rename
// replaces the link) may not be written by this user.
bool CannotWrite(const QByteArray& name) {
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  // The effective ids decide, as they do for an open() for writing.
  return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM || errno == EROFS);
}

}  // namespace

int NewFileMode() {
  // The umask can only be read by setting it; /proc gives it without the
  // moment in which another thread would create files with the wrong one.
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (!line.startsWith("Umask:")) continue;
      bool ok = false;
      const int mask = line.mid(6).trimmed().toInt(&ok, 8);
      if (ok) return 0666 & ~mask;
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return int(0666 & ~mask);
}

QString ResolveSaveTarget(const QString& path) {
  QString target = path;
  for (int hops = 0; hops < 40; ++hops) {
    const QFileInfo info(target);
    if (!info.isSymLink()) return target;
    char buf[4096];
    const ssize_t n = ::readlink(QFile::encodeName(target).constData(), buf, sizeof buf);
    if (n < 0 || size_t(n) >= sizeof buf) return path;
    const QString next = QFile::decodeName(QByteArray(buf, int(n)));
    target = QDir::isAbsolutePath(next) ? next : QDir::cleanPath(info.absolutePath() + QLatin1Char('/') + next);
  }
  return path;
}

bool IsReadOnlyFile(const QString& path) { return CannotWrite(QFile::encodeName(ResolveSaveTarget(path))); }

TFileStamp ReadFileStamp(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(ResolveSaveTarget(path)).constData(), &st) != 0) return {};
  return TFileStamp{qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
                    qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

void SyncFolder(const QString& dir) {
  const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool RenameLettingGo(const char* from, const char* to) {
  // Held open, the file that had the name outlives the rename; it is let go
  // on a thread of its own, where dropping its pages and freeing its blocks
  // keeps no one waiting.
  const int old = ::open(to, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  const bool renamed = ::rename(from, to) == 0;
  const int saved = errno;
  if (old >= 0 && renamed) {
    try {
      std::thread([old] { ::close(old); }).detach();
    } catch (const std::system_error&) {
      ::close(old);  // no thread to be had: let go here
    }
  } else if (old >= 0) {
    ::close(old);
  }
  errno = saved;
  return renamed;
}

namespace {

// Copies what the descriptor in holds to out (false with errno set).
bool CopyContents(int in, int out) {
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(out, buf, n)) return false;
  }
}

// Writes the new contents into the file itself, which keeps its owner, group,
// permissions and other names. What it held is first copied beside it; a
// write that fails half way leaves that copy, and the error names it.
bool WriteInPlace(const QString& target, const std::function<bool(int fd)>& fill, QString* error) {
  const QFileInfo targetInfo(target);
  const QByteArray name = QFile::encodeName(target);
  const int in = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailWithReason(error, QStringLiteral("cannot read ") + target);
  struct stat st {};
  ::fstat(in, &st);
  QByteArray keptName = QFile::encodeName(NameBeside(target, QStringLiteral("."), QStringLiteral(".before-save.XXXXXX")));
  const int kept = ::mkostemp(keptName.data(), O_CLOEXEC);
  if (kept < 0) {
    const int saved = errno;
    ::close(in);
    errno = saved;
    return FailWithReason(error, QStringLiteral("cannot keep a copy of ") + target + QStringLiteral(" before writing it"));
  }
  bool copied = CopyContents(in, kept) && ::fchmod(kept, st.st_mode & 0777) == 0 && ::fsync(kept) == 0;
  int saved = errno;
  ::close(in);
  if (::close(kept) != 0 && copied) copied = false, saved = errno;
  if (!copied) {
    ::unlink(keptName.constData());
    errno = saved;
    return FailWithReason(error, QStringLiteral("cannot keep a copy of ") + target + QStringLiteral(" before writing it"));
  }
  SyncFolder(targetInfo.absolutePath());

  const QString keptShown = QFile::decodeName(keptName);
  const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    saved = errno;
    ::unlink(keptName.constData());
    errno = saved;
    return FailWithReason(error, QStringLiteral("cannot write ") + target);
  }
  bool written = fill(fd);
  if (written) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    written = end >= 0 && ::ftruncate(fd, end) == 0 && ::fsync(fd) == 0;
  }
  saved = errno;
  if (::close(fd) != 0 && written) written = false, saved = errno;
  errno = saved;
  if (!written) {
    if (error)
      *error = QStringLiteral("cannot write %1: %2; what it held before is kept in %3")
                   .arg(target, QString::fromLocal8Bit(std::strerror(errno)), keptShown);
    return false;
  }
  ::unlink(keptName.constData());
  return true;
}

}  // namespace

bool FailWithReason(QString* error, const QString& what) {
  if (error) *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

int CreateTemporaryBeside(const QString& target, QByteArray& tempName, QString* error) {
  const QFileInfo info(target);
  tempName = QFile::encodeName(NameBeside(target, QStringLiteral("."), QStringLiteral(".XXXXXX")));
  const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
  if (fd < 0) FailWithReason(error, QStringLiteral("cannot create a temporary file in ") + info.absolutePath());
  return fd;
}

bool ReplaceThroughTemporary(const QString& target, int perms, const std::function<bool(int fd)>& fill,
                             QString* error) {
  if (CannotWrite(QFile::encodeName(target))) {
    if (error) *error = target + QStringLiteral(" is read-only");
    return false;
  }
  const QFileInfo targetInfo(target);
  const QString dir = targetInfo.absolutePath();
  struct stat old {};
  const bool replacing = ::lstat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode);
  QByteArray tmpl;
  const int fd = CreateTemporaryBeside(target, tmpl, error);
  if (fd < 0) return false;

  auto abandon = [&](const QString& what) {
    const int saved = errno;
    ::close(fd);
    ::unlink(tmpl.constData());
    errno = saved;
    return FailWithReason(error, what);
  };

  // The new file is this user's; it gets the old one's owner and group
  // where this user may give them, else the old file is written in place.
  struct stat made {};
  if (replacing && ::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    ::close(fd);
    ::unlink(tmpl.constData());
    return WriteInPlace(target, fill, error);
  }
  if (!fill(fd)) return abandon(QStringLiteral("cannot write ") + target);
  if (::fchmod(fd, mode_t(perms)) != 0) return abandon(QStringLiteral("cannot set the permissions of ") + target);
  if (::fsync(fd) != 0) return abandon(QStringLiteral("cannot write ") + target);
  if (::close(fd) != 0) {
    const int saved = errno;
    ::unlink(tmpl.constData());
    errno = saved;
    return FailWithReason(error, QStringLiteral("cannot write ") + target);
  }
  if (!RenameLettingGo(tmpl.constData(), QFile::encodeName(target).constData())) {
    const int saved = errno;
    ::unlink(tmpl.constData());
    errno = saved;
    return FailWithReason(error, QStringLiteral("cannot replace ") + target);
  }
  // Make the rename itself durable.
  SyncFolder(dir);
  return true;
}

bool WriteAll(int fd, const char* p, qint64 left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

bool TFileFiller::Write(const char* data, qint64 size) {
  if (!WriteAll(fd_, data, size)) return false;
  // Only a hint: whatever it cannot do, the flush at the end does, and
  // reports.
  ::sync_file_range(fd_, written_, size, SYNC_FILE_RANGE_WRITE);
  written_ += size;
  return true;
}

bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* error, int mode) {
  return SaveFileAtomically(
      path, [&data](int fd) { return WriteAll(fd, data.constData(), data.size()); }, error, mode);
}

bool SaveFileAtomically(const QString& path, const std::function<bool(int fd)>& fill, QString* error, int mode) {
  const QString target = ResolveSaveTarget(path);
  int perms = NewFileMode();
  struct stat st {};
  if (mode >= 0) {
    perms = mode;
  } else if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
    perms = int(st.st_mode & 07777);
  }
  return ReplaceThroughTemporary(target, perms, fill, error);
}

}  // namespace tabrix
