/*
 * Connects to an FTP server and stores one local file there, behind a small window with a status
 * line and a Cancel button. Showing the window starts a short timer that runs the connect, and the
 * session records the outcome in ConnectDone and ConnectedOK. The window does not start the upload
 * itself: UploadSingleFile has to be called after a successful connect. Status texts pass through
 * SetStatus to the label and the progress bar. The told_ flag links the error boxes with
 * UntoldFailure, so a failure already shown is not repeated in full.
 */
#include "ftp/fUpload.h"

#include "ftp/uFtpMessages.h"
#include "platform/MessageDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tabrix {

// The error handler captures this, so the session must stay at one address for as long as ctlFTP
// can call it.
TUploadSession::TUploadSession() {
  ctlFTP.SetPort(21);
  ctlFTP.SetTimeOut(0);
  ctlFTP.OnFtpError = [this](TBrindleFTP*, tFtpError error, const QString&) { FtpError(error); };
}

void TUploadSession::SetStatus(const QString& text) {
  status_ = QLatin1Char(' ') + text;
  if (OnStatus) OnStatus(status_);
}

void TUploadSession::RunUpload() {
  ctlFTP.SetServer(ServerDetails.Server);
  ctlFTP.SetUserName(ServerDetails.User);
  ctlFTP.SetUserPassword(ServerDetails.Password);
  ctlFTP.SetPort(ServerDetails.Port);
  // Seconds become milliseconds here: a TimeOut of 30 is passed as 30000.
  ctlFTP.SetSiteTimeOut(ServerDetails.TimeOut * 1000);
  // The server as typed: a host name has no address until it is resolved.
  SetStatus(QStringLiteral("Connecting to ") + ServerDetails.Server);
  const bool ok = ctlFTP.Connect();
  // A cancel can also end Connect without success; testing Cancelled keeps that from being told as
  // a login or connection error.
  if ((!ok || ctlFTP.LastError() != errNone) && !Cancelled) {
    const tFtpError error = ctlFTP.LastError();
    Tell(error == errUserName || error == errPassword
             ? QStringLiteral("Couldn't log in.  Please check that the UserName and Password are correct.")
             : QStringLiteral("Couldn't connect to WebServer."));
  }
  // Set after success, failure and cancel alike, so it only says that the attempt is over;
  // ConnectedOK holds the result.
  ConnectDone = true;
  ConnectedOK = ok && ctlFTP.LastError() == errNone && !Cancelled;
}

bool TUploadSession::UploadSingleFile() {
  // Only what this upload told counts for it.
  told_ = false;
  ctlFTP.SetLocalFile(LocalFileName);
  ctlFTP.SetRemoteFile(RemoteFileName);
  ctlFTP.SetTransferMode(ttAsciiTransfer);
  SetStatus(QStringLiteral("Uploading ") + RemoteFileName + QStringLiteral("..."));
  bool ok = false;
  // isFile is false for a folder as well as for a missing path, so both end here without a
  // transfer.
  if (QFileInfo(LocalFileName).isFile()) {
    ok = ctlFTP.PutFileWhole(LocalFileName, RemoteFileName, BackupFileName);
  } else {
    Tell(QStringLiteral("Could not find file: ") + QFileInfo(LocalFileName).absoluteFilePath());
  }
  if (ok) {
    const QString problem = ctlFTP.UploadProblem();
    SetStatus(QStringLiteral("Upload Completed.") + (problem.isEmpty() ? QString() : QLatin1Char(' ') + problem));
  } else {
    SetStatus(QStringLiteral("Upload Failed. ") + UploadFailureReason(ctlFTP));
  }
  return ok;
}

bool TUploadSession::RenameRemoteFile(const QString& oldName, const QString& newName) {
  return ctlFTP.Rename(oldName, newName);
}

// The flag is set before Abort, because a waiting RunUpload tests it as soon as Connect returns.
void TUploadSession::Cancel() {
  Cancelled = true;
  ctlFTP.Abort();
  if (ctlFTP.Connected()) ctlFTP.Disconnect();
  SetStatus(QStringLiteral("Connection to Web Server cancelled."));
}

void TUploadSession::Disconnect() {
  if (ctlFTP.Connected()) ctlFTP.Disconnect();
}

void TUploadSession::FtpError(tFtpError error) {
  if (ShowFtpErrorBox(error, ctlFTP, ServerDetails.Server, TFtpErrorVoice::UploadWindow)) told_ = true;
}

void TUploadSession::Tell(const QString& text) {
  told_ = true;
  MessageDlg(text, mtError, mbOK);
}

// Cancelled is tested first because a cancel leaves nothing to report. With no box shown, a status
// of " Upload Failed. X" comes back as "Upload Failed. X".
QString TUploadSession::UntoldFailure() const {
  if (Cancelled) return {};
  if (told_) return ctlFTP.UploadProblem();
  return status_.trimmed();
}

TfrmUpload::TfrmUpload(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmUpload"));
  setWindowTitle(QStringLiteral("Uploading Files to Web Server"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  resize(393, 181);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("FTP Status:"), this));
  lblFTPStatus = new QLabel(this);
  lblFTPStatus->setObjectName(QStringLiteral("lblFTPStatus"));
  lblFTPStatus->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(lblFTPStatus);
  animProgress = new QProgressBar(this);
  animProgress->setRange(0, 1);  // still until a step runs
  layout->addWidget(animProgress);
  butCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  butCancel->setObjectName(QStringLiteral("butCancel"));
  layout->addWidget(butCancel, 0, Qt::AlignRight);
  connect(butCancel, &QPushButton::clicked, this, [this] {
    Session.Cancel();
    QCoreApplication::processEvents();
    done(Rejected);
  });
  // A range of 0 to 0 turns a QProgressBar into a busy bar. " Uploading a.txt..." matches by its
  // dots; the connecting text has none, so it is matched by its start, including the blank that
  // SetStatus puts in front.
  Session.OnStatus = [this](const QString& text) {
    lblFTPStatus->setText(text);
    // The busy bar runs while a step waits on the server.
    animProgress->setRange(0, text.endsWith(QLatin1String("...")) || text.startsWith(QLatin1String(" Connecting"))
                                  ? 0
                                  : 1);
  };
  timGo = new QTimer(this);
  timGo->setSingleShot(true);
  // The short delay returns control to the event loop first, so the window can be drawn before
  // RunUpload occupies the handler.
  timGo->setInterval(10);
  connect(timGo, &QTimer::timeout, this, &TfrmUpload::timGoTimer);
}

void TfrmUpload::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Session.ctlFTP.SetSiteTimeOut(Session.TimeOutSeconds * 1000);
  // Showing the window again after the connect attempt has ended does not connect a second time.
  if (!Session.ConnectDone) timGo->start();
}

void TfrmUpload::timGoTimer() { Session.RunUpload(); }

void TfrmUpload::closeEvent(QCloseEvent* event) {
  Session.Disconnect();
  QCoreApplication::processEvents();
  QDialog::closeEvent(event);
}

}  // namespace tabrix
