#pragma once
// Runs of a program under a low limit on threads: RLIMIT_NPROC counts every
// process and thread of a user, and does not hold for root, so the program
// runs as a user of its own that nothing else runs as, with only so many.

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <sys/types.h>
#include <unistd.h>

namespace tabrix::test {

class TThreadLimitedUser {
 public:
  /// A user id no one else's processes count against, for this suite's run.
  TThreadLimitedUser() : uid_(uid_t(61000 + ::getpid() % 3000)) {}

  /// Why such runs need root: only root runs a program as another user.
  static constexpr const char* kWhyRoot = "only root can run a program as a user of its own";
  /// The tools such runs need that this machine lacks (the set-up installs
  /// them); empty when it has them.
  QString MissingTools() const {
    if (Tool("setpriv").isEmpty() || Tool("prlimit").isEmpty()) return QStringLiteral("setpriv or prlimit is missing");
    return {};
  }
  /// What goes in front of a command so that it runs as the user, allowed
  /// `tasks` processes and threads in all (1: no thread but its first).
  QStringList Prefix(int tasks) const {
    const QString id = QString::number(uid_);
    return {Tool("setpriv"), QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
            QStringLiteral("--clear-groups"), QStringLiteral("--"), Tool("prlimit"),
            QStringLiteral("--nproc=%1").arg(tasks), QStringLiteral("--")};
  }
  /// The command that runs a copy of program this user can reach, made in
  /// folder (give the folder to the user afterwards): the build and the
  /// checkout may lie where only the suite's own user may enter (a home of
  /// mode 700). The copy takes along the libraries it loads from outside
  /// the system's folders, and the shipped data (dataFolder) where the
  /// program looks for it beside itself. Empty when any of that could not
  /// be copied.
  QStringList ReachableCopy(const QString& program, const QString& dataFolder, const QString& folder) const {
    const QString bin = folder + QStringLiteral("/bin"), lib = folder + QStringLiteral("/lib");
    const QString copy = bin + u'/' + QFileInfo(program).fileName();
    if (!QDir().mkpath(bin) || !QDir().mkpath(lib) || !CopyFile(program, copy) ||
        !CopyTree(dataFolder, folder + QStringLiteral("/share/tabrix")))
      return {};
    QProcess ldd;
    ldd.start(Tool("ldd"), {program});
    if (!ldd.waitForFinished(60000) || ldd.exitCode() != 0) return {};
    bool ownLibraries = false;
    for (const QByteArray& line : ldd.readAllStandardOutput().split('\n')) {
      const qsizetype arrow = line.indexOf("=> /");
      if (arrow < 0) continue;
      const QString loaded = QString::fromLocal8Bit(line.mid(arrow + 3).split(' ').first());
      if (loaded.startsWith(QLatin1String("/usr/")) || loaded.startsWith(QLatin1String("/lib"))) continue;
      if (!CopyFile(loaded, lib + u'/' + QFileInfo(loaded).fileName())) return {};
      ownLibraries = true;
    }
    // The copy's own libraries before those its build named.
    if (ownLibraries) return {Tool("env"), QStringLiteral("LD_LIBRARY_PATH=") + lib, copy};
    return {copy};
  }
  /// Hands the folder and all in it to the user; false when any part stays.
  bool Give(const QString& folder) const {
    bool all = ::chown(QFile::encodeName(folder).constData(), uid_, uid_) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) all = ::lchown(QFile::encodeName(it.next()).constData(), uid_, uid_) == 0 && all;
    return all;
  }

 private:
  static QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }
  static bool CopyFile(const QString& from, const QString& to) {
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(from) | QFile::ReadOther);
  }
  static bool CopyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString target = to + u'/' + QDir(from).relativeFilePath(path);
      if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !CopyFile(path, target)) return false;
    }
    return true;
  }
  uid_t uid_;
};

}  // namespace tabrix::test
