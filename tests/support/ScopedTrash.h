#pragma once
// Points the desktop trash into a folder while it lives: a home and a data
// folder of its own there, on the folder's drive, so that what a case moves
// to the trash lands beside its files. The data folder is not made ahead:
// the trash must make its own way.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tabrix::test {

class ScopedTrash {
 public:
  explicit ScopedTrash(const QString& folder)
      : folder_(folder), home_(qgetenv("HOME")), data_(qgetenv("XDG_DATA_HOME")) {
    QDir().mkpath(folder + QStringLiteral("/home"));
    qputenv("HOME", QFile::encodeName(folder + QStringLiteral("/home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
  }
  ~ScopedTrash() {
    qputenv("HOME", home_);
    qputenv("XDG_DATA_HOME", data_);
  }
  ScopedTrash(const ScopedTrash&) = delete;
  ScopedTrash& operator=(const ScopedTrash&) = delete;

  /// The names in the trash, sorted.
  QStringList Trashed() const {
    return QDir(folder_ + QStringLiteral("/data/Trash/files"))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  }

 private:
  QString folder_;
  QByteArray home_, data_;
};

}  // namespace tabrix::test
