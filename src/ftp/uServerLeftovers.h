#pragma once
// What the program's uploads left on an FTP account for a later connection
// to set right: pages moved aside with the copies meant to replace them,
// copies of the program's own that the server would not delete, and files a
// cut store left incomplete. It is kept in the settings by account, so it
// outlives the process that left it; only names written here are ever taken
// for the program's own.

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

class TServerLeftovers {
 public:
  /// Reads what is kept for the account (its key: user, server and port).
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
  QString key_;
  QList<TServerChore> readChores_;
  QStringList readCopies_, readCutFiles_;
};

}  // namespace tabrix
