#include "ftp/uServerWalk.h"

#include "ftp/FtpList.h"
#include "ftp/uBrinFTP.h"

#include <QDir>
#include <QStringList>

namespace tabrix {

namespace {

// The listing just received, entry by entry (kind, name, size, date), in
// one order; the count of its names.
QString ListingOf(TBrindleFTP& ftp, qint64& names) {
  const FTPServerType type = FTPServerType(ftp.GetServerType());
  TListParseState state;
  QStringList entries;
  for (const QString& line : ftp.ListingLines()) {
    TFtpListEntry entry;
    if (!ParseFtpListLine(type, line, entry, state) || IsDotEntry(entry.Name)) continue;
    entries << QString::number(entry.Kind) + QLatin1Char('\t') + entry.Name + QLatin1Char('\t') + entry.Size +
                   QLatin1Char('\t') + entry.Date;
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

QString TServerWalk::Enter(TBrindleFTP& ftp, const QString& path) {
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
  if (!identity.isEmpty()) {
    if (walked_.contains(identity))
      return QStringLiteral("the server says this is the folder %1 again; it was not entered").arg(walked_.value(identity));
    walked_.insert(identity, path);
  } else if (!listing.isEmpty()) {
    // Nothing tells a link shown as a folder from the folder it leads to
    // but what it holds: a folder holding just what one it is inside holds
    // is taken as that folder.
    for (const TFolder& outer : inside_)
      if (outer.Identity.isEmpty() && outer.Listing == listing)
        return QStringLiteral("it holds what %1 holds, a folder it is inside, and is taken as that folder; it was "
                              "not entered")
            .arg(outer.Path);
  }
  inside_ << TFolder{path, identity, listing};
  return {};
}

void TServerWalk::Leave() {
  if (!inside_.isEmpty()) inside_.removeLast();
}

bool TServerWalk::ComeBack(TBrindleFTP& ftp, const QString& folder) {
  if (!ftp.ReturnTo(folder)) return false;
  const QString identity = Identity();
  return identity.isEmpty() || ftp.FolderIdentity() == identity;
}

}  // namespace tabrix
