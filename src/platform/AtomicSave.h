#pragma once
// Saving a file so that a failure or a crash never leaves it half written:
// the data goes to a temporary file beside the target, which then replaces
// the target in one rename.

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

namespace tabrix {

/// Writes data to path through a temporary file in the same folder and a
/// rename. Symbolic links are followed (see ResolveSaveTarget), so the file
/// they lead to is replaced and the links stay. mode sets the new file's
/// permission bits; -1 keeps those of the old file, or gives a new one
/// NewFileMode(). A file there that this user may not write is refused (see
/// IsReadOnlyFile). Returns false with a reason in error on failure, and the
/// old file is then untouched.
bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr, int mode = -1);
/// The same with the data written by fill, through the temporary file's
/// descriptor (false when that failed: the old file is then untouched), so
/// that the data need not be held whole first.
bool SaveFileAtomically(const QString& path, const std::function<bool(int fd)>& fill, QString* error = nullptr,
                        int mode = -1);

/// Creates a temporary file beside target, lets fill write it (through its
/// descriptor; false when that failed, with errno set), gives it the
/// permission bits perms, flushes it and renames it over target. A target
/// this user may not write is refused before anything is written ("... is
/// read-only"): the rename needs only the folder's permission and would
/// ignore the file's own. The new file gets the owner and group of the one
/// it replaces; where this user may not give it them (another user's file
/// this user may write), target is written in place instead, after a copy
/// of what it held is kept beside it: a write that then fails leaves that
/// copy, and error names it. Otherwise, whatever fails, target is untouched
/// and the temporary file gone, and error names what failed.
bool ReplaceThroughTemporary(const QString& target, int perms, const std::function<bool(int fd)>& fill,
                             QString* error = nullptr);

/// Sets error (when given) to what, followed by the reason errno gives;
/// false.
bool FailWithReason(QString* error, const QString& what);

/// Makes a new empty file beside target, named after it (".NAME.XXXXXX"),
/// open for writing and closed on exec: its descriptor, with its name in
/// tempName; -1 with error set when none could be made.
int CreateTemporaryBeside(const QString& target, QByteArray& tempName, QString* error);

/// Renames from to to, replacing what to named (false with errno set when
/// that failed). The file that had the name, when this was its last name,
/// is let go after the rename returns, without waiting for it.
bool RenameLettingGo(const char* from, const char* to);

/// Flushes the folder's names to disk, so that a link, rename or new file
/// made in it lasts through a crash.
void SyncFolder(const QString& dir);

/// Writes all of the bytes to the descriptor (false with errno set when a
/// write fails).
bool WriteAll(int fd, const char* data, qint64 size);

/// Writes a file that is filled piece after piece (a fill of
/// ReplaceThroughTemporary), asking the kernel after each piece to start
/// writing it to disk: the flush that ends the save then has less left to
/// wait for.
class TFileFiller {
 public:
  explicit TFileFiller(int fd) : fd_(fd) {}
  /// Writes all of the bytes (false with errno set when that failed).
  bool Write(const char* data, qint64 size);

 private:
  int fd_;
  qint64 written_ = 0;
};

/// The permission bits a file the program creates gets, as open() would give
/// it: 0666 less the process's umask.
int NewFileMode();

/// The file a save to path must replace: path itself, or where its chain of
/// symbolic links leads (relative links resolved against their own folder);
/// the end need not exist yet. A loop of links gives path unchanged.
QString ResolveSaveTarget(const QString& path);

/// Whether path (links followed) names an existing file that this user may
/// not write, by its permission bits or a read-only file system.
bool IsReadOnlyFile(const QString& path);

/// What tells one version of a file from the next: which file it is, its
/// size and the time it was last written. A missing file has an empty stamp.
struct TFileStamp {
  qint64 Device = -1;
  qint64 Inode = -1;
  qint64 Size = -1;
  qint64 ModifiedNs = -1;
  bool Exists() const { return Inode >= 0; }
  /// Both stamps are of one existing file, under whichever names.
  bool SameFileAs(const TFileStamp& other) const {
    return Exists() && other.Exists() && Device == other.Device && Inode == other.Inode;
  }
  bool operator==(const TFileStamp&) const = default;
};

/// The stamp of the file a save to path would replace (links followed).
TFileStamp ReadFileStamp(const QString& path);

/// Raised by callers that turn a failed save into an exception.
class EFileSaveError : public std::runtime_error {
 public:
  explicit EFileSaveError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

}  // namespace tabrix
