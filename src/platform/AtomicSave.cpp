#include "platform/AtomicSave.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabrix {

namespace {

bool Fail(QString* error, const QString& what) {
  if (error) *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

}  // namespace

bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* error, int mode) {
  QString target = path;
  const QFileInfo info(path);
  if (info.isSymLink()) {
    const QString resolved = info.symLinkTarget();
    if (!resolved.isEmpty()) target = resolved;
  }
  const QFileInfo targetInfo(target);
  const QString dir = targetInfo.absolutePath();

  mode_t perms = 0644;
  struct stat st {};
  const QByteArray targetName = QFile::encodeName(target);
  if (mode >= 0) {
    perms = mode_t(mode);
  } else if (::stat(targetName.constData(), &st) == 0) {
    perms = st.st_mode & 07777;
  }

  QByteArray tmpl = QFile::encodeName(dir + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".XXXXXX"));
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, QStringLiteral("cannot create a temporary file in ") + dir);

  auto abandon = [&](const QString& what) {
    const int saved = errno;
    ::close(fd);
    ::unlink(tmpl.constData());
    errno = saved;
    return Fail(error, what);
  };

  const char* p = data.constData();
  qint64 left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(QStringLiteral("cannot write ") + target);
    }
    p += n;
    left -= n;
  }
  if (::fchmod(fd, perms) != 0) return abandon(QStringLiteral("cannot set the permissions of ") + target);
  if (::fsync(fd) != 0) return abandon(QStringLiteral("cannot write ") + target);
  if (::close(fd) != 0) {
    const int saved = errno;
    ::unlink(tmpl.constData());
    errno = saved;
    return Fail(error, QStringLiteral("cannot write ") + target);
  }
  if (::rename(tmpl.constData(), targetName.constData()) != 0) {
    const int saved = errno;
    ::unlink(tmpl.constData());
    errno = saved;
    return Fail(error, QStringLiteral("cannot replace ") + target);
  }
  // Make the rename itself durable.
  const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace tabrix
