#pragma once
// The small window that stores one local file on an FTP server while the
// user watches: it connects, reports each step in its status line and every
// FTP failure in a box, and lets the user cancel. TUploadSession holds the
// logic; TfrmUpload only shows it.

#include "ftp/uBrinFTP.h"
#include "ftp/uServerDetails.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tabrix {

class TUploadSession {
 public:
  TUploadSession();

  QString LocalFileName;
  QString RemoteFileName;
  /// When set, the remote file replaced is kept under this name.
  QString BackupFileName;
  int TimeOutSeconds = 0;
  tWWWServerType ServerDetails;

  bool ConnectDone = false;
  bool ConnectedOK = false;
  bool Cancelled = false;

  /// Connects and logs in; the boxes of a failure are shown on the way.
  void RunUpload();
  /// Uploads LocalFileName as RemoteFileName in text mode; true on success.
  /// A failed or cancelled upload leaves the remote file as it was, or none.
  bool UploadSingleFile();
  bool RenameRemoteFile(const QString& oldName, const QString& newName);
  /// The user presses Cancel: a waiting connect or upload returns false.
  void Cancel();
  void Disconnect();

  /// The status line's text (with its leading blank).
  const QString& Status() const { return status_; }
  /// What the user has not yet read of a failed upload once the window is
  /// gone: the whole failure when no box told it, else only what the
  /// upload could not undo. Empty after a cancel.
  QString UntoldFailure() const;
  std::function<void(const QString&)> OnStatus;
  TBrindleFTP ctlFTP;

 private:
  void SetStatus(const QString& text);
  void FtpError(tFtpError error);
  void Tell(const QString& text);
  QString status_;
  bool told_ = false;
};

class TfrmUpload : public QDialog {
 public:
  explicit TfrmUpload(QWidget* parent = nullptr);
  TUploadSession Session;
  QLabel* lblFTPStatus;
  QProgressBar* animProgress;
  QPushButton* butCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void timGoTimer();
  QTimer* timGo;
};

}  // namespace tabrix
