#include "ftp/uServerWalk.h"

#include "ftp/FtpList.h"
#include "ftp/uBrinFTP.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

namespace tabrix {

namespace {

// How many levels a repeat is followed down at most. A server's own limits
// (links it follows in one path, a path's length) cut a circle short far
// above the depth a walk takes, and a listing cut short would read as a
// chain that ends; no site holds a chain of this many folders alike.
constexpr qsizetype kLookDownLevels = 16;

}  // namespace

QString CleanServerPath(const QString& path) {
  QString clean = QDir::cleanPath(path);
  // cleanPath keeps the ".." steps it cannot take ("/.." stays "/..").
  while (clean == QLatin1String("/..") || clean.startsWith(QLatin1String("/../"))) clean = clean.mid(3);
  return clean.isEmpty() && path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : clean;
}

TServerWalk::TListing TServerWalk::ListingOf(TBrindleFTP& ftp, qint64& names) {
  const FTPServerType type = FTPServerType(ftp.GetServerType());
  TListParseState state;
  TListing entries;
  for (const QString& line : ftp.ListingLines()) {
    TFtpListEntry entry;
    if (!ParseFtpListLine(type, line, entry, state) || IsDotEntry(entry.Name)) continue;
    entries.append(TEntry{entry.Kind, entry.Name});
  }
  names = entries.size();
  std::sort(entries.begin(), entries.end());
  return entries;
}

QString TServerWalk::Enter(TBrindleFTP& ftp, const QString& path, const QString& name) {
  if (boundReached_) return QStringLiteral("the download had gone through as much as it takes; it was not entered");
  qint64 names = 0;
  const TListing listing = ListingOf(ftp, names);
  if (++folders_ > FolderBound || (names_ += names) > NameBound) {
    boundReached_ = true;
    return QStringLiteral("the download went through %1 folders and %2 names, as much as it takes; it stops here")
        .arg(folders_)
        .arg(names_);
  }
  const QString identity = ftp.FolderIdentity();
  if (!identity.isEmpty() && walked_.contains(identity))
    return QStringLiteral("the server says %1 is the folder %2 again; it was not entered")
        .arg(path, walked_.value(identity));
  // An identity not met before proves nothing where a server gives one
  // per path, or stopped giving them on the way: what the folder holds is
  // looked at all the same. Nothing else tells a link shown as a folder
  // from the folder it leads to.
  if (!listing.isEmpty()) {
    for (qsizetype outer = inside_.size() - 1; outer >= 0; --outer) {
      if (inside_[outer].Listing != listing) continue;
      const QString refusal = Repeats(ftp, outer, name, path, identity);
      if (!refusal.isEmpty()) return refusal;
    }
  }
  if (!identity.isEmpty()) walked_.insert(identity, path);
  inside_ << TFolder{path, name, identity, listing};
  return {};
}

QString TServerWalk::Repeats(TBrindleFTP& ftp, qsizetype outer, const QString& name, const QString& path,
                             const QString& identity) {
  const QString& outerPath = inside_[outer].Path;
  // The way from the folder it repeats down to this one, and the folder
  // each step of it reached: taken again from here, each step leads to a
  // folder holding what that one holds where the folders go round.
  QStringList way;
  QList<const TFolder*> reached;
  for (qsizetype i = outer + 1; i < inside_.size(); ++i) {
    way << inside_[i].Name;
    reached << &inside_[i];
  }
  way << name;
  reached << &inside_[outer];
  const QString holds = QStringLiteral("%1 holds what %2 holds, a folder it is inside").arg(path, outerPath);
  const QString cannotTell =
      holds + QStringLiteral(", and the server does not let it be told from that folder; it was not entered");
  if (way.contains(QString())) return cannotTell;
  const QString here = ftp.FolderNamed();
  if (here.isEmpty()) return cannotTell;
  // A real chain of folders named alike ends, each level by the same way
  // holding something else at last; a circle repeats at every level. The
  // look goes no deeper than a walk does.
  enum class TSeen { Circle, SameFolder, Chain, Unknown };
  TSeen seen = TSeen::Circle;
  const qsizetype levels = std::clamp<qsizetype>(kMaxFolderDepth - inside_.size(), 0, kLookDownLevels);
  for (qsizetype level = 0; level < levels && seen == TSeen::Circle; ++level) {
    const TFolder& alike = *reached[level % reached.size()];
    if (!ftp.ChangeDir(way[level % way.size()]) || !ftp.List()) {
      seen = TSeen::Unknown;
      continue;
    }
    qint64 names = 0;
    if (ListingOf(ftp, names) != alike.Listing) {
      seen = TSeen::Chain;
      continue;
    }
    // One folder met at two paths is a circle, whatever lies below.
    if (!alike.Identity.isEmpty() && ftp.FolderIdentity() == alike.Identity) seen = TSeen::SameFolder;
  }
  if (!ftp.ReturnTo(here)) {
    lost_ = true;
    return QStringLiteral("the server could not be brought back to %1 after a look further down; the download "
                          "stopped there")
        .arg(here);
  }
  switch (seen) {
    case TSeen::Chain: return {};
    case TSeen::Unknown: return cannotTell;
    case TSeen::SameFolder:
      // The server gave a folder below the same identity at two paths: its
      // identities name folders, not paths, and this folder's own, met
      // nowhere before, makes it one the walk has not been in. What leads
      // back lies below it and is refused when the walk gets there.
      if (!identity.isEmpty()) return {};
      return holds + QStringLiteral(", and the server names a folder the same way below it as one it met before: it "
                                    "is taken as that folder and was not entered");
    case TSeen::Circle: break;
  }
  return holds + QStringLiteral(", and so does every folder the same way below it, %1 levels down: it is taken as "
                                "that folder and was not entered")
                     .arg(levels);
}

void TServerWalk::Leave() {
  if (!inside_.isEmpty()) inside_.removeLast();
}

bool TServerWalk::ComeBack(TBrindleFTP& ftp, const QString& folder) {
  if (!ftp.ReturnTo(folder)) return false;
  const QString identity = Identity();
  if (identity.isEmpty()) return true;
  // A server whose facts stopped on the way (an MLST refused in one
  // folder) is taken at the path it names.
  const QString now = ftp.FolderIdentity();
  return now.isEmpty() || now == identity;
}

bool TServerWalk::SameFolderAt(TBrindleFTP& ftp, const QString& named) {
  // Two looks at one folder moments apart agree in what cannot change in
  // a moment: its identity, or each entry's name and kind (a file growing
  // meanwhile is the same file).
  const QString identity = ftp.FolderIdentity();
  qint64 names = 0;
  TListing listing;
  if (identity.isEmpty() && (!ftp.List() || (listing = ListingOf(ftp, names)).isEmpty())) return false;
  if (!ftp.ReturnTo(named)) return false;
  if (!identity.isEmpty()) return ftp.FolderIdentity() == identity;
  return ftp.List() && ListingOf(ftp, names) == listing;
}

bool TServerWalk::NameHolds(TBrindleFTP& ftp, const QString& named, const QString& meant) {
  if (CleanServerPath(named) == CleanServerPath(meant)) return true;
  // A path holding a quote that the server names otherwise may be one it
  // wrote otherwise than it reads ("/a" b" read as "/a"), and the folder
  // so read another: nothing tells. Else the server followed a link.
  return !meant.contains(QLatin1Char('"')) && SameFolderAt(ftp, named);
}

QString TServerWalk::StandingAt(TBrindleFTP& ftp, const QString& meant, QString* why) {
  if (meant.isEmpty()) return FolderHere(ftp, why);
  const QString named = ftp.FolderNamed();
  if (named.isEmpty()) {
    if (why) *why = QStringLiteral("the server does not say which folder it opened for %1").arg(meant);
    return {};
  }
  if (NameHolds(ftp, named, meant)) return named;
  if (why) *why = QStringLiteral("the server names %1 for %2, which it does not show as the same folder").arg(named, meant);
  return {};
}

QString TServerWalk::FolderHere(TBrindleFTP& ftp, QString* why) {
  const QString named = ftp.FolderNamed();
  if (named.isEmpty()) {
    if (why) *why = QStringLiteral("the server does not say which folder it stands in");
    return {};
  }
  if (!named.contains(QLatin1Char('"')) || SameFolderAt(ftp, named)) return CleanServerPath(named);
  if (why) *why = QStringLiteral("the server names %1 for the folder it stands in, which it does not show as the same folder").arg(named);
  return {};
}

}  // namespace tabrix
