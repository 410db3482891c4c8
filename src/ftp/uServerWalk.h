#pragma once
// What a walk of a server's folders knows of where it has been: it enters
// no folder it already stands in, copies none twice, and ends. A server
// that lists a link as the folder it leads to, and names the link's own
// path once inside, makes a circle nothing in the names shows; the walk
// tells it by the folder's own identity where the server gives one
// (MLST's "unique" fact), else by a listing that is that of a folder the
// walk is inside. Whatever the server does, the walk is bounded by what it
// has gone through, not by depth alone.

#include <QHash>
#include <QList>
#include <QString>

namespace tabrix {

class TBrindleFTP;

/// How many folders, and how many listed names, one walk goes through at most.
inline constexpr int kMaxWalkFolders = 20000;
inline constexpr qint64 kMaxWalkNames = 2000000;

/// A server path in one form: "." and ".." steps taken, doubled and
/// trailing slashes dropped; ".." at "/" stays at "/", as the server's root
/// has no parent.
QString CleanServerPath(const QString& path);

class TServerWalk {
 public:
  int FolderBound = kMaxWalkFolders;
  qint64 NameBound = kMaxWalkNames;

  /// Takes the folder the client stands in, just listed, as `path` of the
  /// walk. Empty when the walk may go into it; else why it may not (the
  /// folder was met before, or the walk reached its bound), and the folder
  /// is not taken.
  QString Enter(TBrindleFTP& ftp, const QString& path);
  /// The folder entered last is left.
  void Leave();
  /// The walk went as far as its bound allows: it goes no further.
  bool BoundReached() const { return boundReached_; }
  /// The identity the server gave the folder entered last (empty when none).
  QString Identity() const { return inside_.isEmpty() ? QString() : inside_.back().Identity; }
  /// Brings the client back to `folder`, the folder entered last, by its
  /// full path, and checks the server put it there: the path it names and,
  /// where known, the folder's identity. False when it is elsewhere.
  bool ComeBack(TBrindleFTP& ftp, const QString& folder);

 private:
  struct TFolder {
    QString Path;
    QString Identity;
    QString Listing;
  };
  QList<TFolder> inside_;
  // Every folder walked by its identity, with the path it was walked as.
  QHash<QString, QString> walked_;
  int folders_ = 0;
  qint64 names_ = 0;
  bool boundReached_ = false;
};

/// Leaves the folder a walk entered last when it goes.
struct TWalkStep {
  TServerWalk& Walk;
  ~TWalkStep() { Walk.Leave(); }
};

}  // namespace tabrix
