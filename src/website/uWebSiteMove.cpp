/*
 * Works out which files make up a web site, lists the running copies that have it open, and moves
 * or trashes the whole set. Moving and trashing both take their paths from WebSiteSideFiles, whose
 * fixed order lets a source and its target share an index. Neither consults ActiveCopies, so that
 * question is the caller's to ask.
 */
#include "website/uWebSiteMove.h"

#include "platform/FileOps.h"
#include "platform/IniFile.h"
#include "website/uProjectLocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tabrix {

QStringList WebSiteSideFiles(const QString& webSiteFile) {
  const qsizetype dot = webSiteFile.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = webSiteFile.lastIndexOf(QLatin1Char('/'));
  // A dot counts only after the last slash: "/my.sites/shop" gives "/my.sites/shop.chk", and
  // "/a/shop.web" gives "/a/shop.chk".
  const QString stem = dot > slash ? webSiteFile.left(dot) : webSiteFile;
  return {webSiteFile, stem + QStringLiteral(".chk"), stem + QStringLiteral(".dsk")};
}

QStringList ActiveCopies(const QString& webSiteFile) {
  const TWebSiteLocks locks(webSiteFile, QString());
  QStringList ids, active;
  if (!QFileInfo(locks.LockFileName()).isFile()) return active;
  try {
    TIniFile(locks.LockFileName()).ReadSection(QStringLiteral("Processes"), ids);
  } catch (const std::exception&) {
    // A lock file that cannot be read gives the same empty list as a missing one.
    return active;
  }
  for (const QString& id : ids)
    if (locks.IsProcessActive(id)) active.append(id);
  return active;
}

bool MoveWebSiteFiles(const QString& webSiteFile, const QString& folder, QString& error) {
  const QStringList sources = WebSiteSideFiles(webSiteFile);
  const QString target = QDir(folder).absoluteFilePath(QFileInfo(webSiteFile).fileName());
  const QStringList targets = WebSiteSideFiles(target);
  // Moved to where it is already (also through a link): the removal at the
  // end would delete the only copy.
  if (IsSameFile(target, webSiteFile) || IsSameFile(folder, QFileInfo(webSiteFile).absolutePath())) return true;
  QStringList parts;
  auto removeParts = [&] {
    for (const QString& part : parts) QFile::remove(part);
  };
  // Copy first, under names of our own beside the targets.
  for (int i = 0; i < sources.size(); ++i) {
    const QString part = targets[i] + QStringLiteral(".moving");
    if (!QFileInfo(sources[i]).isFile()) {
      // The empty entry keeps parts in step with targets and tells the second loop that this
      // source does not exist.
      parts.append(QString());
      continue;
    }
    QString why;
    if (CopyFileSafely(sources[i], part, &why) != TCopyResult::Copied) {
      error = QStringLiteral("%1 could not be copied to %2: %3").arg(sources[i], folder, why);
      removeParts();
      return false;
    }
    parts.append(part);
  }
  // Then put every copy in place; side files of the replaced web site that
  // this one does not have go to the trash.
  for (int i = 0; i < targets.size(); ++i) {
    if (parts[i].isEmpty()) {
      if (QFileInfo::exists(targets[i])) MoveToTrash(targets[i]);
      continue;
    }
    // QFile::rename refuses an existing target, while POSIX rename replaces it in one step; the
    // part lies in the same folder, so no data is copied here.
    if (std::rename(QFile::encodeName(parts[i]).constData(), QFile::encodeName(targets[i]).constData()) != 0) {
      error = QStringLiteral("%1 could not be written.").arg(targets[i]);
      removeParts();
      return false;
    }
  }
  // Reached only after every rename has worked.
  for (const QString& source : sources) QFile::remove(source);
  return true;
}

bool TrashWebSiteFiles(const QString& webSiteFile, QString& error) {
  for (const QString& file : WebSiteSideFiles(webSiteFile)) {
    // A missing file is no failure. The web-site file comes first, so when it cannot be trashed
    // its side files stay untouched.
    if (QFileInfo::exists(file) && !MoveToTrash(file)) {
      error = QStringLiteral("%1 could not be moved to the trash.").arg(file);
      return false;
    }
  }
  return true;
}

}  // namespace tabrix
