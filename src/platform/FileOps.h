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
