#pragma once
// File-dialog filters are written as "Description|*.a;*.b|All files|*.*";
// Qt's file dialogs take one name filter per description.

#include <QString>
#include <QStringList>

namespace tabrix {

/// "HTML files|*.htm;*.html|All|*.*" gives "HTML files (*.htm *.html)" and
/// "All (*)". A description that already shows its patterns in brackets is
/// not given them twice.
QStringList NameFiltersFromFilter(const QString& filter);

}  // namespace tabrix
