#pragma once
// What the remote-files suites share: Internet Site files in the program
// folder, a keyring in memory, a recording progress window, and a real
// server on loopback with one site pointing at it.

#include "FtpTestSupport.h"
#include "PyFtpd.h"
#include "ftp/uFtpProgress.h"
#include "ftp/uInternetFiles.h"
#include "platform/Keyring.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tabrix::test {

inline const QString kSiteUser = QStringLiteral("web");
inline const QString kSitePassword = QStringLiteral("s3cret pass");

/// Writes AppDir()/Internet/NAME.tis with the given keys of its section.
QString WriteSiteFile(const QString& fileName, const QList<std::pair<QString, QString>>& keys);
/// A site file's Password key with a password in it, for the scripted
/// servers that take any: a site with a login and no password asks for one.
std::pair<QString, QString> AnyPasswordKey();
/// The scripted server then logs in only with the password that key holds,
/// so that a password read back wrong fails the login instead of passing.
void TakeOnlyThatPassword(TFakeFtpServer& fake);
/// Removes the folder "Internet" of the program folder.
void RemoveSitesFolder();
/// Writes bytes to a file, making its folders.
void WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);

/// Records what the remote files ask of the progress window.
class TRecordingProgress final : public IFtpProgress {
 public:
  explicit TRecordingProgress(QStringList& log) : log_(log) {}
  void Show(std::function<void()> cancel) override {
    Cancel = std::move(cancel);
    log_ << QStringLiteral("show");
  }
  void SetCaption(const QString& caption) override { log_ << QStringLiteral("caption ") + caption; }
  void StartFile(const QString& fileName, qint64 size, bool upload) override {
    log_ << QStringLiteral("start %1 %2 %3").arg(QFileInfo(fileName).fileName()).arg(size).arg(upload);
  }
  void ShowProgress(qint64, qint64) override {}
  void EndFile() override { log_ << QStringLiteral("end"); }
  void Close() override { log_ << QStringLiteral("close"); }
  std::function<void()> Cancel;

 private:
  QStringList& log_;
};

/// A settings store, a memory keyring and a recording progress window of
/// its own for every case.
class RemoteFilesTest : public FreshRegistryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  TMemoryKeyring keyring;
  QStringList progressLog;
  IKeyring* previousKeyring_ = nullptr;
};

/// A pyftpdlib serving `served` and a site file "test site.tis" for it.
class RemoteSiteTest : public RemoteFilesTest {
 protected:
  void SetUp() override;
  /// The site file; extra keys go after the server's.
  QString WriteSite(const QString& directory = {}, const QString& password = kSitePassword);
  /// Opens the site in model; asserts it worked.
  QStandardItem* Open(const QString& directory = {});
  /// How many LIST commands the model has sent.
  int ListCount() const;
  QString Served(const QString& relative) const { return served.filePath(relative); }

  QTemporaryDir served, local;
  TPyFtpd server;
  std::unique_ptr<TInternetFiles> model;
};

}  // namespace tabrix::test
