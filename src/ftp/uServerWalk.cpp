#include "ftp/uServerWalk.h"

#include "ftp/FtpList.h"
#include "ftp/uBrinFTP.h"

#include <QDir>
#include <QStringList>

namespace tabrix {

namespace {

// The listing just received, entry by entry (kind and name, and when
// `whole` size and date too), in one order; the count of its names. A walk
// leaves sizes and dates out: a file that grows while it goes on would make
// a folder met again look like another.
QString ListingOf(TBrindleFTP& ftp, qint64& names, bool whole = false) {
  const FTPServerType type = FTPServerType(ftp.GetServerType());
  TListParseState state;
  QStringList entries;
  for (const QString& line : ftp.ListingLines()) {
    TFtpListEntry entry;
    if (!ParseFtpListLine(type, line, entry, state) || IsDotEntry(entry.Name)) continue;
    QString text = QString::number(entry.Kind) + QLatin1Char('\t') + entry.Name;
    if (whole) text += QLatin1Char('\t') + entry.Size + QLatin1Char('\t') + entry.Date;
    entries << text;
  }
  names = entries.size();
  entries.sort();
  return entries.join(QLatin1Char('\n'));
}

}  // namespace

QString CleanServerPath(const QString& path) {
  QString clean = QDir::cleanPath(path);
  // cleanPath keeps the ".." steps it cannot take ("/.." stays "/..").
  while (clean == QLatin1String("/..") || clean.startsWith(QLatin1String("/../"))) clean = clean.mid(3);
  return clean.isEmpty() && path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : clean;
}

QString TServerWalk::Enter(TBrindleFTP& ftp, const QString& path, const QString& name) {
  if (boundReached_) return QStringLiteral("the download had gone through as much as it takes; it was not entered");
  qint64 names = 0;
  const QString listing = ListingOf(ftp, names);
  if (++folders_ > FolderBound || (names_ += names) > NameBound) {
    boundReached_ = true;
    return QStringLiteral("the download went through %1 folders and %2 names, as much as it takes; it stops here")
        .arg(folders_)
        .arg(names_);
  }
  const QString identity = ftp.FolderIdentity();
  if (!identity.isEmpty() && walked_.contains(identity))
    return QStringLiteral("the server says this is the folder %1 again; it was not entered").arg(walked_.value(identity));
  // An identity not met before proves nothing where a server gives one
  // per path, or stopped giving them on the way: what the folder holds is
  // looked at all the same. Nothing else tells a link shown as a folder
  // from the folder it leads to.
  if (!listing.isEmpty()) {
    for (qsizetype outer = inside_.size() - 1; outer >= 0; --outer) {
      if (inside_[outer].Listing != listing) continue;
      const QString refusal = Repeats(ftp, outer, name, listing);
      if (!refusal.isEmpty()) return refusal;
    }
  }
  if (!identity.isEmpty()) walked_.insert(identity, path);
  inside_ << TFolder{path, name, identity, listing};
  return {};
}

QString TServerWalk::Repeats(TBrindleFTP& ftp, qsizetype outer, const QString& name, const QString& listing) {
  const QString& outerPath = inside_[outer].Path;
  QStringList way;
  for (qsizetype i = outer + 1; i < inside_.size(); ++i) way << inside_[i].Name;
  way << name;
  const QString cannotTell =
      QStringLiteral("it holds what %1 holds, a folder it is inside, and the server does not let it be told from that "
                     "folder; it was not entered")
          .arg(outerPath);
  if (way.contains(QString())) return cannotTell;
  const QString here = ftp.FolderNamed();
  if (here.isEmpty()) return cannotTell;
  // A real folder named as the one it is in holds something else one
  // level further down; a circle holds the same again.
  if (!ftp.ChangeDir(way.join(QLatin1Char('/')))) return {};
  const bool listed = ftp.List();
  qint64 names = 0;
  const bool again = listed && ListingOf(ftp, names) == listing;
  if (!ftp.ReturnTo(here)) {
    lost_ = true;
    return QStringLiteral("the server could not be brought back to it (%1) after a look one level further down; the "
                          "download stopped there")
        .arg(here);
  }
  if (!listed) return cannotTell;
  if (!again) return {};
  return QStringLiteral("it holds what %1 holds, a folder it is inside, and so does the folder the same way below "
                        "it: it is taken as that folder and was not entered")
      .arg(outerPath);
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
  // Two listings of one folder moments apart agree in every entry.
  const QString identity = ftp.FolderIdentity();
  qint64 names = 0;
  QString listing;
  if (identity.isEmpty() && (!ftp.List() || (listing = ListingOf(ftp, names, true)).isEmpty())) return false;
  if (!ftp.ReturnTo(named)) return false;
  if (!identity.isEmpty()) return ftp.FolderIdentity() == identity;
  return ftp.List() && ListingOf(ftp, names, true) == listing;
}

bool TServerWalk::NameHolds(TBrindleFTP& ftp, const QString& named, const QString& meant) {
  if (CleanServerPath(named) == CleanServerPath(meant)) return true;
  // A path holding a quote that the server names otherwise may be one it
  // wrote otherwise than it reads ("/a" b" read as "/a"), and the folder
  // so read another: nothing tells. Else the server followed a link.
  return !meant.contains(QLatin1Char('"')) && SameFolderAt(ftp, named);
}

QString TServerWalk::StandingAt(TBrindleFTP& ftp, const QString& meant) {
  const QString named = ftp.FolderNamed();
  if (named.isEmpty() || meant.isEmpty()) return named;
  return NameHolds(ftp, named, meant) ? named : QString();
}

}  // namespace tabrix
