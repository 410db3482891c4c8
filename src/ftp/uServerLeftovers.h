#pragma once
// What the program's uploads left on an FTP account for a later connection
// to set right: pages moved aside with the copies meant to replace them,
// copies of the program's own that the server would not delete, and files a
// cut store left incomplete. It is kept in the settings by account, so it
// outlives the process that left it; only names written here are ever taken
// for the program's own.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tabrix {

/// What an upload cut short leaves for the server to be set right: the page
/// to put back from where it was moved aside, and a file of the program's to
/// delete. Names are absolute once the folder is known.
struct TServerChore {
  QString Target;           // where the page belongs
  QString Aside;            // where the page was moved; empty when it was not
  bool AsideIsOurs = true;  // a copy of the program's, not the user's backup
  QString Staged;           // the program's file to delete; empty when none
  QString Folder;           // where relative names lie; empty when not known
};

/// Whether `name` is one of this program's copies of the file `fileName`
/// beside it: "~tx", eight hex digits, "-", the file's name.
bool IsOwnCopyName(const QString& name, const QString& fileName);
/// How many characters such a copy's name puts before the file's name.
inline constexpr int kOwnCopyPrefixLength = 12;
/// Whether the remote path `copy` is one of this program's copies of the
/// file at the remote path `target`: in the same folder, under such a name.
bool IsOwnCopyOf(const QString& copy, const QString& target);

class TServerLeftovers {
 public:
  /// Reads what is kept for the account (its key: user, server and port).
  /// A record asks to delete only the program's own copies of its target:
  /// any other name in it is only put back or left, and a page a record
  /// would delete in its own place is taken as cut instead.
  explicit TServerLeftovers(const QString& account);
  /// Writes back what changed since it was read. Each name is a value of its
  /// own, so two copies of the program at work on one account keep theirs.
  void Save();
  /// Takes `chore` (its files and target alike) out of Chores; false when
  /// it was not there.
  bool RemoveChore(const TServerChore& chore);

  /// Chores with absolute names.
  QList<TServerChore> Chores;
  /// Absolute names of copies of the program's own that the server kept.
  QStringList Copies;
  /// Absolute names of files a store cut short left incomplete.
  QStringList CutFiles;

 private:
  // What was read, with the value names it was read under (a name written
  // by an older copy of the program may differ from the one written now).
  using TReadNames = QHash<QString, QStringList>;
  QString key_;
  QList<TServerChore> readChores_;
  QList<QString> readChoreNames_;
  TReadNames readCopies_, readCutFiles_;
};

}  // namespace tabrix
