#include "platform/FileOps.h"

#include "platform/AtomicSave.h"
#include "platform/NameBeside.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabrix {

namespace {

TCopyResult Failed(QString* error, const QString& what, bool withReason = true) {
  if (withReason) FailWithReason(error, what);
  else if (error) *error = what;
  return TCopyResult::Failed;
}

QString Trimmed(const QString& path) {
  QString p = QDir::cleanPath(QDir(path).absolutePath());
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}

// Whether something (also a dangling link) has that name.
bool Occupied(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool IsRealFolder(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString Join(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Recreates the link at source as a link at target, with the same text.
bool CopyLink(const QString& source, const QString& target) {
  char buf[4096];
  const ssize_t n = ::readlink(QFile::encodeName(source).constData(), buf, sizeof buf);
  if (n < 0 || size_t(n) >= sizeof buf) return false;
  return ::symlink(QByteArray(buf, int(n)).constData(), QFile::encodeName(target).constData()) == 0;
}

void MergeInto(const QString& source, const QString& target, const TMergeHooks& hooks, int depth,
               TMergeOutcome& outcome) {
  if (Occupied(target) && !IsRealFolder(target)) {
    outcome.Failed << source;
    return;
  }
  if (!IsRealFolder(target) && !QDir().mkdir(target)) {
    outcome.Failed << source;
    return;
  }
  const QFileInfoList entries =
      QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (outcome.Cancelled || (hooks.Progress.Cancelled && hooks.Progress.Cancelled())) {
      outcome.Cancelled = true;
      return;
    }
    const QString from = entry.absoluteFilePath();
    const QString to = Join(target, entry.fileName());
    if (entry.isSymLink() && entry.isDir()) {
      // A link to a folder is never entered: it may lead anywhere, also back
      // up the tree. The link itself comes along where the name is free.
      if (Occupied(to) || !CopyLink(from, to)) {
        outcome.Failed << from;
        continue;
      }
      if (hooks.Move) QFile::remove(from);
      ++outcome.Copied;
      continue;
    }
    if (entry.isDir()) {
      if (depth + 1 > kMaxFolderDepth) outcome.Failed << from;
      else MergeInto(from, to, hooks, depth + 1, outcome);
      continue;
    }
    if (Occupied(to)) {
      if (IsRealFolder(to)) {
        outcome.Failed << from;
        continue;
      }
      const TReplaceQuestion::TDecision decision =
          hooks.FileExists ? hooks.FileExists(to) : TReplaceQuestion::TDecision::Write;
      if (decision == TReplaceQuestion::TDecision::Stop) {
        outcome.Cancelled = true;
        return;
      }
      if (decision == TReplaceQuestion::TDecision::Skip) continue;
    }
    if (hooks.Progress.Step) hooks.Progress.Step(from);
    const TCopyResult result = hooks.Move ? MoveSafely(from, to) : CopyFileSafely(from, to);
    if (result == TCopyResult::Copied) ++outcome.Copied;
    else if (result == TCopyResult::Failed) outcome.Failed << from;
  }
  // A moved folder goes once it is empty; one that kept files stays.
  if (hooks.Move && !outcome.Cancelled) QDir().rmdir(source);
}

// Why a download may not be written at name (in the folder dirfd), empty
// when it may: a link would take the write wherever it leads, and a folder
// is no file.
QString NameRefusal(int dirfd, const char* name) {
  struct stat st {};
  if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  if (S_ISLNK(st.st_mode)) return QStringLiteral("a symbolic link has this name; nothing is written through it");
  if (S_ISDIR(st.st_mode)) return QStringLiteral("a folder has this name");
  return {};
}

}  // namespace

QString CanonicalPath(const QString& path) {
  QString rest;
  QString at = Trimmed(path);
  // Climb to the longest part that exists and resolve that.
  while (!QFileInfo::exists(at)) {
    const qsizetype slash = at.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return Trimmed(path);
    rest = rest.isEmpty() ? at.mid(slash + 1) : at.mid(slash + 1) + QLatin1Char('/') + rest;
    at = slash == 0 ? QStringLiteral("/") : at.left(slash);
  }
  const QString canonical = QFileInfo(at).canonicalFilePath();
  if (canonical.isEmpty()) return Trimmed(path);
  return rest.isEmpty() ? canonical : QDir::cleanPath(Join(canonical, rest));
}

bool IsSameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  struct stat sa {}, sb {};
  if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return CanonicalPath(a) == CanonicalPath(b);
}

bool IsInsideFolder(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString p = CanonicalPath(path), f = CanonicalPath(folder);
  if (p == f) return true;
  return p.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}

TCopyResult CopyFileSafely(const QString& source, const QString& target, QString* error) {
  // Only a regular file is copied: opening a FIFO waits for a writer, a
  // device never ends (and opening some has effects of its own).
  struct stat st {};
  const int in = OpenRegularDescriptor(source, &st);
  if (in < 0) {
    if (S_ISDIR(st.st_mode))
      return Failed(error, QStringLiteral("cannot read ") + source + QStringLiteral(": it is a folder"), false);
    if (st.st_mode != 0 && !S_ISREG(st.st_mode))
      return Failed(error, QStringLiteral("cannot read ") + source + QStringLiteral(": it is not a file"), false);
    return Failed(error, QStringLiteral("cannot read ") + source);
  }
  if (IsSameFile(source, target)) {
    ::close(in);
    return TCopyResult::Same;
  }
  if (IsRealFolder(target)) {
    ::close(in);
    return Failed(error, QStringLiteral("cannot replace ") + target + QStringLiteral(": a folder has that name"), false);
  }
  bool readFailed = false, readsOn = false;
  // A file whose size says nothing of what it reads (procfs, FUSE) may
  // never end, and one being written is not what was asked for: what reads
  // on past the size the file had when opened is no copy of it.
  const off_t size = st.st_size;
  const auto fill = [in, size, &readFailed, &readsOn](int out) {
    off_t total = 0;
    const auto within = [&](ssize_t n) {
      total += n;
      readsOn = total > size;
      return !readsOn;
    };
    // In the kernel, where the file system can share or copy the blocks
    // itself; by hand where it cannot.
    for (bool copied = false;;) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
      if (n > 0) {
        copied = true;
        if (!within(n)) return false;
        continue;
      }
      // Nothing at all copied: a file whose size says nothing of its
      // content reads as empty here; the loop below finds out.
      if (n == 0 && copied) return true;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (copied || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)))
        return false;
      break;
    }
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(in, buf, sizeof buf);
      if (n == 0) return true;
      if (n < 0) {
        if (errno == EINTR) continue;
        readFailed = true;
        return false;
      }
      if (!within(n) || !WriteAll(out, buf, n)) return false;
    }
  };
  QString why;
  const bool ok = ReplaceThroughTemporary(target, int(st.st_mode & 07777), fill, &why);
  const int saved = errno;
  ::close(in);
  errno = saved;
  if (ok) return TCopyResult::Copied;
  if (readsOn) return Failed(error, QStringLiteral("cannot read ") + source + QStringLiteral(": it reads on past its size"), false);
  if (readFailed) return Failed(error, QStringLiteral("cannot read ") + source);
  return Failed(error, why, false);
}

QString DownloadTargetRefusal(const QString& path) {
  return NameRefusal(AT_FDCWD, QFile::encodeName(path).constData());
}

TDownloadFile::~TDownloadFile() {
  if (file_ >= 0) ::close(file_);
  if (!temporary_.isEmpty()) ::unlinkat(folder_, temporary_.constData(), 0);
  if (folder_ >= 0) ::close(folder_);
}

// Why the target's name cannot take a download now, empty when it can.
QString TDownloadFile::Refusal() const {
  if (QString why = NameRefusal(folder_, name_.constData()); !why.isEmpty()) return why;
  // The rename needs only the folder's permission: a file this user may not
  // write would lose its protection and its text.
  struct stat st {};
  if (::fstatat(folder_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
      ::faccessat(folder_, name_.constData(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS))
    return QStringLiteral("the file is read-only");
  return {};
}

TDownloadRoot::~TDownloadRoot() {
  if (fd_ >= 0) ::close(fd_);
}

bool TDownloadRoot::Open(const QString& folder) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  problem_.clear();
  lost_.clear();
  path_ = QDir::cleanPath(QDir(folder).absolutePath());
  const QByteArray path = QFile::encodeName(path_);
  fd_ = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT && path_ != QLatin1String("/")) {
    // Made within its parent, and opened there as made: a link put at its
    // name meanwhile is neither followed nor taken for it.
    const QFileInfo info(path_);
    const QByteArray name = QFile::encodeName(info.fileName());
    const int parent = ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0 || ::mkdirat(parent, name.constData(), 0777) != 0) {
      const int saved = errno;
      if (parent >= 0) ::close(parent);
      errno = saved;
      return FailWithReason(&problem_, QStringLiteral("cannot make the folder ") + path_);
    }
    fd_ = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int saved = errno;
    ::close(parent);
    errno = saved;
  }
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    const int saved = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    errno = saved;
    return FailWithReason(&problem_, QStringLiteral("cannot open the folder ") + path_);
  }
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return true;
}

QString TDownloadRoot::Changed() const {
  if (fd_ < 0 || !lost_.isEmpty()) return lost_;
  struct stat st {};
  if (::stat(QFile::encodeName(path_).constData(), &st) != 0)
    lost_ = QStringLiteral("the folder %1 is gone since the download started (%2); the download stopped")
                .arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
  else if (st.st_dev != device_ || st.st_ino != inode_)
    lost_ = QStringLiteral("the folder %1 is no longer the one the download started in: something else, a link "
                           "perhaps, has taken its place; nothing more is written there, and the download stopped")
                .arg(path_);
  return lost_;
}

int TDownloadRoot::Duplicate() const { return fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0); }

namespace {

// Opens the folder of target below root, one folder at a time and following
// no link below root; the descriptor, or -1 with the reason in error. name
// gets the last part of target's path. Without root, target's own folder
// is opened by its path.
int OpenFolderBelow(const TDownloadRoot* root, const QString& target, QByteArray& name, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return -1;
  };
  if (root && !root->IsOpen())
    return fail(root->Problem().isEmpty() ? QStringLiteral("no folder was opened to download into") : root->Problem());
  if (root)
    if (const QString why = root->Changed(); !why.isEmpty()) return fail(why);
  const QString path = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
  const QString top = root ? root->Path() : QFileInfo(path).absolutePath();
  const QString prefix = top.endsWith(u'/') ? top : top + u'/';
  if (!path.startsWith(prefix) || path.size() == prefix.size())
    return fail(path + QStringLiteral(" lies outside the folder ") + top);
  QStringList parts = path.mid(prefix.size()).split(u'/');
  name = QFile::encodeName(parts.takeLast());
  int folder = root ? root->Duplicate() : ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    FailWithReason(error, QStringLiteral("cannot open the folder ") + top);
    return -1;
  }
  QString reached = top;
  for (const QString& part : parts) {
    reached = Join(reached, part);
    const int next =
        ::openat(folder, QFile::encodeName(part).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      const int saved = errno;
      struct stat st {};
      const bool link = ::fstatat(folder, QFile::encodeName(part).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(st.st_mode);
      ::close(folder);
      if (link)
        return fail(QStringLiteral("the folder ") + reached +
                    QStringLiteral(" is a symbolic link; nothing is written through it"));
      errno = saved;
      FailWithReason(error, QStringLiteral("cannot open the folder ") + reached);
      return -1;
    }
    ::close(folder);
    folder = next;
  }
  return folder;
}

// A name for the new file beside the file name in folder, of this download
// alone: a mark, as much of name as a name in that folder's file system has
// room for beside the mark and a random part, and the random part. A name
// as long as the system allows is fetched too.
QByteArray TemporaryNameBeside(int folder, const QByteArray& name) {
  const QByteArray random = QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull, 36);
  const long most = ::fpathconf(folder, _PC_NAME_MAX);
  return FitName(".~", name, '.' + random, most > 0 ? most : NAME_MAX);
}

}  // namespace

bool MakeFolderBelow(const TDownloadRoot& root, const QString& folder, QString* error) {
  QByteArray name;
  const int parent = OpenFolderBelow(&root, folder, name, error);
  if (parent < 0) return false;
  const bool made = ::mkdirat(parent, name.constData(), 0777) == 0;
  const int saved = errno;
  ::close(parent);
  errno = saved;
  return made || FailWithReason(error, QStringLiteral("cannot make the folder ") + QDir::cleanPath(folder));
}

bool TDownloadFile::Open(const TDownloadRoot* root, const QString& target, QString* error) {
  if (folder_ >= 0) {
    if (error) *error = QStringLiteral("a download is already open");
    return false;
  }
  folder_ = OpenFolderBelow(root, target, name_, error);
  if (folder_ < 0) return false;
  if (const QString why = Refusal(); !why.isEmpty()) {
    if (error) *error = why;
    return false;
  }
  for (int attempt = 0; attempt < 16 && file_ < 0; ++attempt) {
    temporary_ = TemporaryNameBeside(folder_, name_);
    file_ = ::openat(folder_, temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file_ < 0 && errno != EEXIST) break;
  }
  if (file_ >= 0) return true;
  temporary_.clear();
  return FailWithReason(error, QStringLiteral("cannot make a new file beside ") +
                                   QDir::cleanPath(QFileInfo(target).absoluteFilePath()));
}

bool TDownloadFile::Write(const char* data, qint64 size) { return file_ >= 0 && WriteAll(file_, data, size); }

bool TDownloadFile::Commit(QString* error) {
  const QString shown = QFile::decodeName(name_);
  if (file_ < 0) return FailWithReason(error, QStringLiteral("cannot write ") + shown);
  if (const QString why = Refusal(); !why.isEmpty()) {
    if (error) *error = why;
    return false;
  }
  struct stat st {};
  const mode_t mode = ::fstatat(folder_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                          ? (st.st_mode & 07777)
                          : mode_t(NewFileMode());
  if (::fchmod(file_, mode) != 0 || ::fsync(file_) != 0)
    return FailWithReason(error, QStringLiteral("cannot write ") + shown);
  // A rename replaces whatever has the name, a link too, never what it leads to.
  if (::renameat(folder_, temporary_.constData(), folder_, name_.constData()) != 0)
    return FailWithReason(error, QStringLiteral("cannot replace ") + shown);
  temporary_.clear();
  ::fsync(folder_);
  return true;
}

TCopyResult KeepBackupCopy(const QString& file, const QString& backup, QString* error) {
  const QString source = ResolveSaveTarget(file);
  const QByteArray sourceName = QFile::encodeName(source);
  struct stat st {};
  // A file that has other names could be written in place through them,
  // and the backup with it; so is another user's file, which a save writes
  // in place where it cannot give a new file the old one's owner.
  if (::stat(sourceName.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
      st.st_uid == ::geteuid() && st.st_gid == ::getegid() && !IsRealFolder(backup) && !IsSameFile(source, backup)) {
    const QString dir = QFileInfo(backup).absolutePath();
    for (int attempt = 0; attempt < 16; ++attempt) {
      const QByteArray temporary = QFile::encodeName(NameBeside(
          backup, QStringLiteral("."),
          QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull, 36)));
      if (::link(sourceName.constData(), temporary.constData()) != 0) {
        if (errno == EEXIST) continue;
        break;
      }
      if (!RenameLettingGo(temporary.constData(), QFile::encodeName(backup).constData())) {
        ::unlink(temporary.constData());
        break;
      }
      // The new name is made durable before the save's rename can take the
      // old one away.
      SyncFolder(dir);
      return TCopyResult::Copied;
    }
  }
  return CopyFileSafely(source, backup, error);
}

TCopyResult MoveSafely(const QString& source, const QString& target, QString* error) {
  if (!Occupied(source)) {
    errno = ENOENT;
    return Failed(error, QStringLiteral("cannot move ") + source);
  }
  if (IsSameFile(source, target)) return TCopyResult::Same;
  const bool folder = IsRealFolder(source);
  if (folder && IsInsideFolder(target, source))
    return Failed(error, QStringLiteral("cannot move the folder ") + source + QStringLiteral(" into itself"), false);
  if (IsRealFolder(target)) {
    if (!folder)
      return Failed(error, QStringLiteral("cannot replace ") + target + QStringLiteral(": a folder has that name"), false);
    TMergeHooks hooks;
    hooks.Move = true;
    const TMergeOutcome outcome = MergeFolder(source, target, hooks);
    if (outcome.Failed.isEmpty()) return TCopyResult::Copied;
    return Failed(error, QStringLiteral("cannot move ") + outcome.Failed.join(QStringLiteral(", ")), false);
  }
  if (folder && Occupied(target))
    return Failed(error, QStringLiteral("cannot replace ") + target + QStringLiteral(" with a folder"), false);
  if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
    return TCopyResult::Copied;
  if (errno != EXDEV) return Failed(error, QStringLiteral("cannot move ") + source);
  // Another file system: copy whole, then let the source go.
  if (folder) {
    TMergeHooks hooks;
    hooks.Move = true;
    const TMergeOutcome outcome = MergeFolder(source, target, hooks);
    if (outcome.Failed.isEmpty()) return TCopyResult::Copied;
    return Failed(error, QStringLiteral("cannot move ") + outcome.Failed.join(QStringLiteral(", ")), false);
  }
  QFileInfo info(source);
  if (info.isSymLink()) {
    if (Occupied(target) || !CopyLink(source, target)) return Failed(error, QStringLiteral("cannot move ") + source);
  } else {
    const TCopyResult copied = CopyFileSafely(source, target, error);
    if (copied != TCopyResult::Copied) return copied;
  }
  if (!QFile::remove(source)) return Failed(error, QStringLiteral("copied, but cannot remove ") + source);
  return TCopyResult::Copied;
}

bool MoveToTrash(const QString& path, QString* error) {
  // The home trash lives in the user's data folder. Where that folder is
  // missing, Qt puts the trash's "files" and "info" into the current folder,
  // so it is made first, and nothing is trashed where it cannot be.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty() || !QDir().mkpath(data)) {
    if (error) *error = QStringLiteral("cannot move ") + path + QStringLiteral(" to the trash: there is no data folder");
    return false;
  }
  if (QFile::moveToTrash(path)) return true;
  if (error) *error = QStringLiteral("cannot move ") + path + QStringLiteral(" to the trash");
  return false;
}

TMergeOutcome MergeFolder(const QString& source, const QString& target, const TMergeHooks& hooks) {
  TMergeOutcome outcome;
  if (!QFileInfo(source).isDir()) {
    outcome.Failed << source;
    return outcome;
  }
  if (IsSameFile(source, target)) return outcome;
  if (IsInsideFolder(target, source)) {
    outcome.Failed << source;
    return outcome;
  }
  MergeInto(Trimmed(source), Trimmed(target), hooks, 0, outcome);
  return outcome;
}

}  // namespace tabrix
