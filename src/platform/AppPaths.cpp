/*
 * Works out the program's folders from environment variables and Qt's standard locations. AppDir
 * and PrivateTempDir do their work once and keep the result in a shared process-wide cache, which
 * ExitAtOnce and ResetAppPathsForTesting also use; ConfigDir and CacheDir are worked out on each
 * call and create nothing. AppDir fills its folder by copying from ShippedDataDir, leaving alone
 * what is already there.
 */
#include "platform/AppPaths.h"

#include "platform/MessageDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifndef TABRIX_SOURCE_DATA_DIR
#define TABRIX_SOURCE_DATA_DIR ""
#endif
#ifndef TABRIX_INSTALL_DATA_DIR
#define TABRIX_INSTALL_DATA_DIR ""
#endif

namespace tabrix {

namespace {

struct Cache {
  QString appDir;
  // Null until PrivateTempDir is first called, then kept even when the folder could not be made,
  // so the failure is reported only once.
  std::unique_ptr<QTemporaryDir> temp;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

QString EnvPath(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

QString WithSlash(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

}  // namespace

// The environment's path is returned without checking that it exists. The installed place is tried
// only once an application object exists, because applicationDirPath needs one: a program in
// /usr/bin looks in /usr/share/tabrix.
QString ShippedDataDir() {
  const QString env = EnvPath("TABRIX_DATA_DIR");
  if (!env.isEmpty()) return env;
  if (QCoreApplication::instance()) {
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tabrix");
    if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
  }
  const QString install = QStringLiteral(TABRIX_INSTALL_DATA_DIR);
  if (!install.isEmpty() && QFileInfo(install).isDir()) return install;
  return QStringLiteral(TABRIX_SOURCE_DATA_DIR);
}

namespace {

// The entry of the folder named part, the exact spelling first, else one
// that differs only in case; empty when there is none.
QString EntryIgnoringCase(const QString& folder, const QString& part, QDir::Filters kinds) {
  // The kinds filter applies only to the listing below, so an exact match may be a file even when
  // folders were asked for.
  const QString exact = folder + QLatin1Char('/') + part;
  if (QFileInfo::exists(exact)) return exact;
  for (const QString& entry : QDir(folder).entryList(kinds | QDir::NoDotAndDotDot | QDir::Hidden))
    if (QString::compare(entry, part, Qt::CaseInsensitive) == 0) return folder + QLatin1Char('/') + entry;
  return {};
}

}  // namespace

QString FindShippedFile(const QString& relativePath) {
  QString current = ShippedDataDir();
  if (current.isEmpty()) return {};
  for (const QString& part : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    // Each part is swapped for its real spelling before the next is looked up inside it, so
    // "html/Index.htm" can find "HTML/index.htm".
    current = EntryIgnoringCase(current, part, QDir::AllEntries);
    if (current.isEmpty()) return {};
  }
  return current;
}

namespace {

// The folder below root at relativePath, each part matched ignoring case
// where a folder of that name exists, made where none does.
void MakeFolderIgnoringCase(const QString& root, const QString& relativePath) {
  QString current = QDir::cleanPath(root);
  for (const QString& part : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    const QString found = EntryIgnoringCase(current, part, QDir::Dirs);
    // An existing "htmlfiles" is reused for "HTMLFiles". Where a plain file holds the exact name,
    // mkdir fails and the walk stops there.
    current = found.isEmpty() || !QFileInfo(found).isDir() ? current + QLatin1Char('/') + part : found;
    if (!QFileInfo(current).isDir() && !QDir().mkdir(current)) return;
  }
}

}  // namespace

int SeedFolderFromShippedData(const QString& folder) {
  const QString source = ShippedDataDir();
  if (source.isEmpty() || !QFileInfo(source).isDir()) return 0;
  int copied = 0;
  QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  const QDir sourceDir(source);
  while (it.hasNext()) {
    const QString from = it.next();
    const QString rel = sourceDir.relativeFilePath(from);
    const QString to = WithSlash(folder) + rel;
    if (QFileInfo::exists(to)) continue;
    // QFile::copy does not create missing parent folders.
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (QFile::copy(from, to)) {
      // Shipped files are read-only where they are installed; the user's copy is theirs.
      QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
      ++copied;
    }
  }
  return copied;
}

QString AppDir() {
  Cache& cache = TheCache();
  if (!cache.appDir.isEmpty()) return cache.appDir;
  QString dir = EnvPath("TABRIX_HOME");
  if (dir.isEmpty()) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    dir = base + QStringLiteral("/tabrix");
  }
  // A relative TABRIX_HOME is fixed against the current folder here, so a later change of working
  // folder does not move the cached path.
  dir = WithSlash(QDir::cleanPath(QDir(dir).absolutePath()));
  QDir().mkpath(dir);
  // Seeding comes before the folders below are made, so that they take up the spelling the shipped
  // data brought instead of adding a second folder that differs only in case.
  SeedFolderFromShippedData(dir);
  // The folders the document and image defaults name.
  for (const char* folder : {"HTMLFiles/Graphics", "HTMLFiles/Multimedia"})
    MakeFolderIgnoringCase(dir, QString::fromLatin1(folder));
  cache.appDir = dir;
  return dir;
}

// Unlike AppDir, the result has no closing slash and the folder may not exist yet.
QString ConfigDir() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/tabrix");
}

QString CacheDir() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.cache");
  return base + QStringLiteral("/tabrix");
}

QString PrivateTempDir() {
  Cache& cache = TheCache();
  if (!cache.temp) {
    cache.temp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tabrix-XXXXXX"));
    if (cache.temp->isValid()) {
      QFile::setPermissions(cache.temp->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else {
      MessageDlg(QStringLiteral("The folder for temporary files could not be made in %1:\n%2\n\n"
                                "Temporary files cannot be written.")
                     .arg(QDir::toNativeSeparators(QDir::tempPath()), cache.temp->errorString()),
                 mtError, mbOK, 0);
    }
  }
  // An empty path would send temporary files into the working folder. A path
  // below a device can never be made, by anyone: every use fails plainly.
  if (!cache.temp->isValid()) return QStringLiteral("/dev/null/tabrix-no-temporary-folder");
  return cache.temp->path();
}

void ExitAtOnce(int rc) {
  // std::_Exit need not flush the stdio buffers, so output still waiting in them could be lost
  // without these calls.
  std::fflush(stdout);
  std::fflush(stderr);
  if (const Cache& cache = TheCache(); cache.temp && cache.temp->isValid()) cache.temp->remove();
  std::_Exit(rc);
}

void ResetAppPathsForTesting() {
  Cache& cache = TheCache();
  cache.appDir.clear();
  // Destroying the QTemporaryDir deletes the folder with its contents, so paths handed out earlier
  // stop working; the next PrivateTempDir call makes a new one.
  cache.temp.reset();
}

}  // namespace tabrix
