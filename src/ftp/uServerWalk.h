#pragma once
// What a walk of a server's folders knows of where it has been: it enters
// no folder it already stands in, copies none twice, and ends. A server
// that lists a link as the folder it leads to, and names the link's own
// path once inside, makes a circle nothing in the names shows; the walk
// tells it by the folder's own identity where the server gives one
// (MLST's "unique" fact: one folder met at two paths is a circle), and by
// what the folder holds (names and kinds; sizes and dates change while it
// walks). A folder holding what a folder it is inside holds is followed
// further down the same way: a circle repeats at every level, a real
// chain of folders named alike ends. Identities that differ prove nothing
// there, as a server may give one per path, until the server shows one
// folder at two paths by one identity: its identities then name folders,
// and a folder whose own identity is new is one the walk has not been in.
// Whatever the server does, the walk is bounded by what it has gone
// through, not by depth alone.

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
  /// walk, entered by `name` from the folder entered before. Empty when
  /// the walk may go into it; else why it may not (the folder was met
  /// before, the walk reached its bound, or it could not come back to the
  /// folder after looking one level further down), and the folder is not
  /// taken. The client stands in the folder again either way, unless
  /// Lost() says otherwise.
  QString Enter(TBrindleFTP& ftp, const QString& path, const QString& name = {});
  /// The folder entered last is left.
  void Leave();
  /// The walk went as far as its bound allows: it goes no further.
  bool BoundReached() const { return boundReached_; }
  /// The client could not be brought back to the folder it was entering:
  /// the walk goes no further.
  bool Lost() const { return lost_; }
  /// The identity the server gave the folder entered last (empty when none).
  QString Identity() const { return inside_.isEmpty() ? QString() : inside_.back().Identity; }
  /// Brings the client back to `folder`, the folder entered last, by its
  /// full path, and checks the server put it there: the path it names and,
  /// where known, the folder's identity (a server that stopped giving
  /// identities is taken at the path it names). False when it is elsewhere.
  bool ComeBack(TBrindleFTP& ftp, const QString& folder);

  /// The server, standing in a folder it names `named`, shows that same
  /// folder at `named`: the client goes there by that path, and the
  /// folder's identity or, where none is given, what it holds (something:
  /// each entry's name and kind, which do not change in a moment as sizes
  /// and dates do) is the same. False when that cannot be told; the client
  /// may then stand in either folder.
  static bool SameFolderAt(TBrindleFTP& ftp, const QString& named);
  /// Sent into the folder `meant`, whether the path the server names,
  /// `named`, holds: it is `meant`, or names the same folder (a link the
  /// server followed, the client now there); false when that cannot be told.
  static bool NameHolds(TBrindleFTP& ftp, const QString& named, const QString& meant);
  /// Where the client stands, sent into the folder `meant` (where not
  /// known, empty: as FolderHere): the path the server names when it is
  /// `meant`, or names the same folder (a link it followed); empty when
  /// the server names no path or one that does not hold (a name written
  /// otherwise than it reads), and the client may then stand anywhere.
  /// `why` then says which, naming the folder.
  static QString StandingAt(TBrindleFTP& ftp, const QString& meant, QString* why = nullptr);
  /// The full path of the folder the client stands in, as the server names
  /// it, where that reading holds: a path without a quote reads only one
  /// way; one with a quote (which a server may have written once, the way
  /// it does not read) holds where the same folder shows there. Empty
  /// when it cannot be told, with `why`; the client may then stand in
  /// either folder.
  static QString FolderHere(TBrindleFTP& ftp, QString* why = nullptr);

 private:
  // One entry of a listing as a walk compares it: what does not change
  // while it walks.
  struct TEntry {
    int Kind = 0;
    QString Name;
    friend bool operator==(const TEntry&, const TEntry&) = default;
    friend bool operator<(const TEntry& a, const TEntry& b) {
      return a.Kind != b.Kind ? a.Kind < b.Kind : a.Name < b.Name;
    }
  };
  using TListing = QList<TEntry>;
  // The listing just received, entry by entry in one order; `names` its count.
  static TListing ListingOf(TBrindleFTP& ftp, qint64& names);
  struct TFolder {
    QString Path;
    QString Name;
    QString Identity;
    TListing Listing;
  };
  // The folder the client stands in, entered by `name`, holds what the one
  // `outer` folders up holds: the way from that one here is followed on
  // from here, again and again, some levels down but never deeper than a
  // walk goes. Empty when a level holds something else (a chain that
  // ends), or when the server's identities prove to name folders and the
  // folder's own `identity` is a new one; else why the folder is not
  // entered.
  QString Repeats(TBrindleFTP& ftp, qsizetype outer, const QString& name, const QString& path,
                  const QString& identity);
  QList<TFolder> inside_;
  // Every folder walked by its identity, with the path it was walked as.
  QHash<QString, QString> walked_;
  int folders_ = 0;
  qint64 names_ = 0;
  bool boundReached_ = false;
  bool lost_ = false;
};

/// Leaves the folder a walk entered last when it goes.
struct TWalkStep {
  TServerWalk& Walk;
  ~TWalkStep() { Walk.Leave(); }
};

}  // namespace tabrix
