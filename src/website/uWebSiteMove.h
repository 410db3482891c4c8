#pragma once
// Who has a web site open, and moving a web site's three files (the
// web-site file, its lock file and its change marker) to another folder.

#include <QString>
#include <QStringList>

namespace tabrix {

/// The web-site file and its two side files (".chk", ".dsk"), in that order.
QStringList WebSiteSideFiles(const QString& webSiteFile);
/// The ids of the running copies that have the web site open now.
QStringList ActiveCopies(const QString& webSiteFile);
/// Moves the files of WebSiteSideFiles that exist into folder, replacing
/// the files of a web site of the same name there (its side files go to the
/// trash).
/// All or nothing: every file is copied first and the originals go only
/// when every copy is in place. False with the reason in error.
bool MoveWebSiteFiles(const QString& webSiteFile, const QString& folder, QString& error);
/// Moves a web-site file with its side files to the trash; false with the
/// reason.
bool TrashWebSiteFiles(const QString& webSiteFile, QString& error);

}  // namespace tabrix
