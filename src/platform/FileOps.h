#pragma once
// The one set of operations every copy, move, paste and replace of a user's
// file goes through, so that none of them can lose what it touches:
// - a file is replaced by copying to a temporary file beside it, flushing
//   that and renaming it over the old one, so a failed copy leaves the old
//   file whole;
// - "the same file" and "inside a folder" are decided on canonical paths
//   (links resolved) and whole path components, and a copy onto itself is
//   skipped rather than "replaced";
// - a folder copied onto a folder merges into it and never deletes what the
//   source lacks;
// - a delete after the user's question goes to the desktop trash.

#include "platform/ReplaceQuestion.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

namespace tabrix {

/// The canonical form of a path that need not exist: its longest existing
/// part with every link resolved, the rest appended and cleaned.
QString CanonicalPath(const QString& path);

/// Whether two paths name one file or folder: the same canonical path, or
/// one file reached through two hard links.
bool IsSameFile(const QString& a, const QString& b);

/// Whether path is folder itself or lies below it, on whole path components
/// ("/a/bc" is not inside "/a/b"), links resolved.
bool IsInsideFolder(const QString& path, const QString& folder);

enum class TCopyResult {
  Copied,  ///< the target now holds the source's data
  Same,    ///< source and target are one file: nothing was done
  Failed   ///< nothing changed at the target; the reason is in error
};

/// Copies the file source to target, replacing a file already there only
/// once the copy is whole (flushed to disk, then renamed over it). The copy
/// gets the source's permission bits. A link at target is replaced, never
/// written through.
TCopyResult CopyFileSafely(const QString& source, const QString& target, QString* error = nullptr);

/// Why a file fetched from a server may not be written at path, empty when
/// it may: a folder stands there, or a link (to a file, a folder or
/// nowhere), which a write would go through into what it leads to, inside
/// the folder chosen or out of it.
QString DownloadTargetRefusal(const QString& path);

/// The folder a download fills, opened once when the download starts and
/// held open: every folder and file the download makes is made below this
/// open folder, never by its path again. Another folder, or a link, put at
/// its path later (whenever it came) takes nothing of the download; the
/// download is told so, and stops, by Changed.
class TDownloadRoot {
 public:
  TDownloadRoot() = default;
  /// Opens folder as Open does.
  explicit TDownloadRoot(const QString& folder) { Open(folder); }
  ~TDownloadRoot();
  TDownloadRoot(const TDownloadRoot&) = delete;
  TDownloadRoot& operator=(const TDownloadRoot&) = delete;

  /// Opens the folder as the user chose it, any link on its path followed
  /// as it leads now. A folder that is not there yet is made where its
  /// parent is (a link at its name is never followed to make it). False
  /// with the reason in Problem.
  bool Open(const QString& folder);
  bool IsOpen() const { return fd_ >= 0; }
  /// The path the folder was opened by.
  const QString& Path() const { return path_; }
  /// Why the folder could not be opened (empty once it was).
  const QString& Problem() const { return problem_; }
  /// Why the folder is no longer where the download started, empty while
  /// it is: its path now leads to another folder, or to nothing. Once
  /// found, the answer stays, as Lost gives it.
  QString Changed() const;
  /// What Changed last found, without looking again.
  const QString& Lost() const { return lost_; }
  /// A new descriptor of the open folder, -1 when it is not open.
  int Duplicate() const;

 private:
  int fd_ = -1;
  QString path_, problem_;
  mutable QString lost_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

/// Makes the folder below root as a download walk does: the folders from
/// root down to its parent are opened without following a link, so a link
/// put in place of one of them, whenever it came, leads the new folder
/// nowhere. False with the reason in error, also when the folder is there,
/// and when root is not open or no longer where it was.
bool MakeFolderBelow(const TDownloadRoot& root, const QString& folder, QString* error = nullptr);

/// A file fetched from a server, written as a new file beside its target
/// and renamed over the target once whole. The folders from root down to
/// the target's own are opened one at a time without following a link, and
/// the new file is made and renamed within the folder so opened: a link put
/// at the target's name, or in place of a folder below root or of root
/// itself, after the target was looked at leads the download nowhere. root
/// is the folder the user chose, held open since the download started;
/// null, it is the target's own folder as its path leads now. Until Commit
/// the target is untouched; a file not committed is removed, and only that
/// file.
class TDownloadFile {
 public:
  TDownloadFile() = default;
  ~TDownloadFile();
  TDownloadFile(const TDownloadFile&) = delete;
  TDownloadFile& operator=(const TDownloadFile&) = delete;

  /// Makes the new file beside target, which must lie below root. False
  /// with the reason in error when root is not open or no longer where it
  /// was, a folder on the way is a link or no folder, or a link, a folder
  /// or a file this user may not write has the target's name.
  bool Open(const TDownloadRoot* root, const QString& target, QString* error = nullptr);
  /// Appends the bytes (false with errno set when a write failed).
  bool Write(const char* data, qint64 size);
  /// Gives the new file the permission bits of the file it replaces (a new
  /// file's where there is none), puts it on disk and renames it over the
  /// target. False with the reason in error, the target untouched, when that
  /// failed or a link or folder has come to stand at the target's name.
  bool Commit(QString* error = nullptr);

 private:
  QString Refusal() const;
  int folder_ = -1;
  int file_ = -1;
  QByteArray name_, temporary_;
};

/// Keeps the file as it is on disk under the name backup, just before a save
/// replaces it through a rename (as every save here does). Where it can,
/// backup becomes a second name of that same file, so nothing is copied:
/// the rename then leaves the old content under backup alone. A file with
/// other names, or one whose folder cannot hold such a name, is copied as
/// CopyFileSafely copies it. Until the save's rename the two names are one
/// file. Links at file are followed; a link at backup is replaced.
TCopyResult KeepBackupCopy(const QString& file, const QString& backup, QString* error = nullptr);

/// Moves a file or folder to target: a rename where both lie on one file
/// system, else a safe copy (a folder merged) and then the source removed.
/// A folder moved onto an existing folder merges into it; what could not
/// be moved stays where it was.
TCopyResult MoveSafely(const QString& source, const QString& target, QString* error = nullptr);

/// Moves a file or folder to the desktop trash (the home trash in the
/// user's data folder, or the trash folder of the file's own drive).
bool MoveToTrash(const QString& path, QString* error = nullptr);

/// What a long file walk tells its progress window, and hears from it.
struct TWalkProgress {
  /// Each file just before it is written.
  std::function<void(const QString& path)> Step;
  /// The window's Cancel: true ends the walk between two files.
  std::function<bool()> Cancelled;
};

/// Runs walk under a progress window of that caption, giving it the
/// window's progress; the walk ends before the window goes.
using TWalkRunner = std::function<void(const QString& caption, const std::function<void(const TWalkProgress&)>& walk)>;

/// How many folder levels below its start a folder walk goes; deeper
/// folders are reported failed.
constexpr int kMaxFolderDepth = 64;

/// What a folder merge asks of its caller.
struct TMergeHooks {
  /// A file of that target path is already there: write over it, leave it
  /// or end the merge. Unset: write over it.
  std::function<TReplaceQuestion::TDecision(const QString& target)> FileExists;
  /// Each file before it is copied, and the Cancel that ends the merge.
  TWalkProgress Progress;
  /// Move each file instead of copying it (a cut pasted), and remove the
  /// source folders left empty.
  bool Move = false;
};

struct TMergeOutcome {
  int Copied = 0;
  QStringList Failed;  ///< paths in the source that did not arrive
  bool Cancelled = false;
};

/// Copies (or moves) the folder source into target, creating target when
/// missing and merging into it when there: files target holds that source
/// lacks stay. A folder is never copied into itself or below itself (the
/// whole source is then failed), links to folders are not entered, and
/// folders deeper than kMaxFolderDepth are failed.
TMergeOutcome MergeFolder(const QString& source, const QString& target, const TMergeHooks& hooks = {});

}  // namespace tabrix
