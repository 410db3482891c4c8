#include "platform/OwnFile.h"

#include "platform/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tabrix {

namespace {

// A file written under an own name, held open (O_PATH) so that its inode
// number cannot pass to another file while the record lives: a file made
// at the name later can never be taken for it.
struct TWritten {
  int Held;
  dev_t Device;
  ino_t Inode;
};

// The files this process wrote under its own names, by the name's absolute
// path: only such a file, still at its name, is ever removed.
struct TOwnFiles {
  std::mutex Lock;
  std::map<QByteArray, TWritten> Files;
  void Forget(std::map<QByteArray, TWritten>::iterator it) {
    ::close(it->second.Held);
    Files.erase(it);
  }
};

TOwnFiles& OwnFiles() {
  static TOwnFiles files;
  return files;
}

QByteArray Key(const QString& path) { return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath())); }

}  // namespace

bool WriteOwnFile(const QString& path, const std::function<bool(int fd)>& fill, QString* error, int mode) {
  const QFileInfo info(path);
  const QString dir = info.absolutePath();
  QByteArray tmpl;
  const int fd = CreateTemporaryBeside(path, tmpl, error);
  if (fd < 0) return false;
  const auto abandon = [&](const QString& what, bool open) {
    const int saved = errno;
    if (open) ::close(fd);
    ::unlink(tmpl.constData());
    errno = saved;
    return FailWithReason(error, what);
  };
  struct stat made {};
  if (!fill(fd)) return abandon(QStringLiteral("cannot write ") + path, true);
  if (::fchmod(fd, mode_t(mode >= 0 ? mode : NewFileMode())) != 0)
    return abandon(QStringLiteral("cannot set the permissions of ") + path, true);
  if (::fsync(fd) != 0 || ::fstat(fd, &made) != 0) return abandon(QStringLiteral("cannot write ") + path, true);
  if (::close(fd) != 0) return abandon(QStringLiteral("cannot write ") + path, false);
  const int held = ::open(tmpl.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (held < 0) return abandon(QStringLiteral("cannot write ") + path, false);
  // rename() replaces a link at the name itself, never what it leads to.
  {
    TOwnFiles& own = OwnFiles();
    std::lock_guard<std::mutex> hold(own.Lock);
    if (!RenameLettingGo(tmpl.constData(), QFile::encodeName(info.absoluteFilePath()).constData())) {
      ::close(held);
      return abandon(QStringLiteral("cannot replace ") + path, false);
    }
    const QByteArray key = Key(path);
    if (const auto it = own.Files.find(key); it != own.Files.end()) own.Forget(it);
    own.Files.emplace(key, TWritten{held, made.st_dev, made.st_ino});
  }
  SyncFolder(dir);
  return true;
}

bool WriteOwnFile(const QString& path, const QByteArray& data, QString* error, int mode) {
  return WriteOwnFile(path, [&data](int fd) { return WriteAll(fd, data.constData(), data.size()); }, error, mode);
}

bool RemoveOwnFile(const QString& path) {
  if (path.isEmpty()) return false;
  TOwnFiles& own = OwnFiles();
  std::lock_guard<std::mutex> hold(own.Lock);
  const auto it = own.Files.find(Key(path));
  if (it == own.Files.end()) return false;
  const TWritten written = it->second;
  // Closed only once the name was looked at: until then no other file can
  // have this one's inode number.
  const auto forget = qScopeGuard([&] { own.Forget(it); });
  // What stands there now is ours only while it is the file written there.
  struct stat st {};
  const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != written.Device ||
      st.st_ino != written.Inode)
    return false;
  return ::unlink(name.constData()) == 0;
}

bool RenameWithoutReplacing(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot rename so: a second name made where none is
  // (link() never replaces one, nor follows a link there), then the first
  // one dropped.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (::link(source.constData(), target.constData()) != 0) return false;
  if (::unlink(source.constData()) != 0) {
    const int saved = errno;
    ::unlink(target.constData());
    errno = saved;
    return false;
  }
  return true;
}

}  // namespace tabrix
