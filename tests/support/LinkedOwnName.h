#pragma once
// A folder that holds, under a name the program writes as its own, a link
// leading out of it: the ways a folder from an archive, a repository or a
// shared drive can try to have the program write where it should not.

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tabrix::test {

class TLinkedOwnName {
 public:
  enum TKind { Relative, Absolute, Dangling };
  static constexpr TKind kKinds[] = {Relative, Absolute, Dangling};
  static const char* KindName(TKind kind) {
    return kind == Relative ? "a relative link" : kind == Absolute ? "an absolute link" : "a dangling link";
  }

  /// Makes root/<kind>/ with link (a name of its own) leading to a file
  /// outside that folder: root/notes.html (the user's, existing) or, for a
  /// dangling link, root/not-there.html (nothing there yet).
  TLinkedOwnName(const QString& root, TKind kind, const QString& link) : kind_(kind) {
    folder_ = root + QStringLiteral("/") + QString::fromUtf8(kind == Relative ? "relative" : kind == Absolute ? "absolute" : "dangling");
    QDir().mkpath(folder_);
    link_ = folder_ + QLatin1Char('/') + link;
    target_ = kind == Dangling ? root + QStringLiteral("/not-there.html") : root + QStringLiteral("/notes.html");
    if (kind != Dangling) WriteTestFile(target_, kNotes);
    const QByteArray to = QFile::encodeName(kind == Relative ? QStringLiteral("../notes.html") : target_);
    EXPECT_EQ(::symlink(to.constData(), QFile::encodeName(link_).constData()), 0) << link_.toStdString();
  }

  const QString& Folder() const { return folder_; }
  const QString& Link() const { return link_; }

  /// Fails the test when the link's target was written or created.
  void ExpectTargetUntouched() const {
    if (kind_ == Dangling) {
      EXPECT_FALSE(QFileInfo::exists(target_)) << target_.toStdString() << " was created";
    } else {
      EXPECT_EQ(ReadTestFile(target_), kNotes) << target_.toStdString() << " was written";
    }
  }

 private:
  static constexpr const char* kNotes = "the user's notes, not to be written";
  TKind kind_;
  QString folder_, link_, target_;
};

}  // namespace tabrix::test
