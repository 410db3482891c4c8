/*
 * Connects the document windows to Internet Sites. The two choose methods run the remote dialog
 * and hand back a local file, a remote path and a site; saving a document later passes those same
 * three to UploadRemoteDocument, which logs in and sends the file through an upload window.
 * InstallRemoteDocuments puts these hooks over the neighbours already installed.
 */
#include "ftp/uRemoteDocuments.h"

#include "ftp/fLoginPassword.h"

#include "common/MainWindowServices.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "ftp/fRemoteDlg.h"
#include "ftp/uInternetFiles.h"
#include "ftp/fUpload.h"
#include "ftp/uFtpMessages.h"
#include "platform/MessageDlg.h"

#include <QCoreApplication>

namespace tabrix {

namespace {

const QString kHtmlFilter = QStringLiteral(
    "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|ASP Files "
    "(*.asp)|*.asp|Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*");

class TRemoteDocumentNeighbours final : public TForwardingDocumentNeighbours {
 public:
  using TForwardingDocumentNeighbours::TForwardingDocumentNeighbours;

  bool UploadDocument(TfrmDoc& doc, QString& error) override {
    return UploadRemoteDocument(doc.FileName(), doc.InternetFileName(), doc.SiteInfo(),
                                TabrixOptions().BackupFiles(), &doc, &error);
  }
  // The local file is settled by the caller, so only the remote path and site come from the
  // dialog. On cancel, choice stays untouched.
  bool ChooseRemoteSaveName(const QString& localFile, TRemoteChoice& choice, QString&) override {
    TfrmRemoteDlg dialog(MainWindowServices().MainWidget());
    dialog.Model.SetSaveMode(true);
    dialog.Model.Filter = kHtmlFilter;
    dialog.Model.DefaultExt = QStringLiteral("htm");
    dialog.Model.LocalFile = localFile;
    dialog.Prepare();
    if (ShowModal(dialog) != mrOk) return false;
    choice.LocalFile = localFile;
    choice.RemotePath = dialog.Model.RemoteFile;
    choice.Site = dialog.Model.SiteInfo;
    return true;
  }
  // Unlike the save case, the local file also comes from the dialog's model.
  bool ChooseRemoteFileToOpen(TRemoteChoice& choice, QString&) override {
    TfrmRemoteDlg dialog(MainWindowServices().MainWidget());
    dialog.Model.Filter = kHtmlFilter;
    dialog.Prepare();
    if (ShowModal(dialog) != mrOk) return false;
    choice.LocalFile = dialog.Model.LocalFile;
    choice.RemotePath = dialog.Model.RemoteFile;
    choice.Site = dialog.Model.SiteInfo;
    return true;
  }
};

}  // namespace

bool UploadRemoteDocument(const QString& localFile, const QString& remotePath, const TSiteInfo& chosen, bool backup,
                          QWidget* parent, QString* untold) {
  // From the first connect to the last reply, a close waits or stops it.
  const TBrindleFTP::TWorkUnderWay underWay;
  TSiteInfo site = chosen;
  // Giving up here returns before any window exists and leaves untold unwritten.
  if (!EnsureSitePassword(site)) return false;
  TfrmUpload form(parent);
  {
    TBusyCursor cursor;
    form.setWindowTitle(QStringLiteral("Saving Remote Document..."));
    TUploadSession& s = form.Session;
    s.LocalFileName = localFile;
    s.RemoteFileName = remotePath;
    s.ServerDetails.Server = site.Server;
    s.ServerDetails.User = site.Login;
    s.ServerDetails.Password = site.Password;
    s.ServerDetails.Directory = site.InitialDir;
    s.ServerDetails.Port = site.Port;
    // The site's time-out is in milliseconds and the session counts seconds, so 30000 becomes 30.
    s.ServerDetails.TimeOut = site.TimeOut / 1000;
    s.TimeOutSeconds = site.TimeOut / 1000;
  }
  form.show();
  TUploadSession& session = form.Session;
  // A password the user typed is kept once the server took it; one the
  // server refused is asked for, and the window connects again.
  LogIn(
      SiteLoginAccount(site), site.Password,
      [&](const QString& password) {
        session.ServerDetails.Password = password;
        // A finished attempt means this password is a further try, so the upload is run again. The
        // flag is cleared first, or the loop below would end at once on the old result. While the
        // flag is still false, nothing is restarted and the loop just waits, handling events so
        // that the window stays alive and can be cancelled.
        if (session.ConnectDone) {
          session.ConnectDone = false;
          session.RunUpload();
        }
        while (!session.ConnectDone) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return session.ConnectedOK;
      },
      [&] { return !session.Cancelled && LoginRefused(session.ctlFTP); });
  bool saved = false;
  if (session.ConnectedOK) {
    // For example, /docs/index.htm is kept as /docs/index.htm.bak.
    if (backup) session.BackupFileName = remotePath + QStringLiteral(".bak");
    // A cancel counts as not saved, even when the upload itself reports success.
    saved = session.UploadSingleFile() && !session.Cancelled;
  }
  // The window closes at once: a reason it only showed in its status line
  // would never be read.
  if (!saved && untold) *untold = session.UntoldFailure();
  form.close();
  return saved;
}

// The static pointer owns the hooks, since InstallDocumentNeighbours gets only a raw pointer.
// Calling again while they are current changes nothing, which keeps them from being wrapped around
// themselves.
void InstallRemoteDocuments() {
  static std::unique_ptr<TRemoteDocumentNeighbours> installed;
  IDocumentNeighbours& current = DocumentNeighbours();
  if (installed && &current == installed.get()) return;
  installed = std::make_unique<TRemoteDocumentNeighbours>(current);
  InstallDocumentNeighbours(installed.get());
}

}  // namespace tabrix
