#pragma once
// Runs of a program under a low limit on threads: RLIMIT_NPROC counts every
// process and thread of a user, and does not hold for root, so the program
// runs as a user of its own that nothing else runs as, with only so many.

#include <QDirIterator>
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
  uid_t uid_;
};

}  // namespace tabrix::test
