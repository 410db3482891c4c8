#include "website/uDownloader.h"

#include "common/uPathUtils.h"
#include "document/uDocumentServices.h"
#include "ftp/fLoginPassword.h"
#include "ftp/uBrinFTP.h"
#include "ftp/uFtpMessages.h"
#include "ftp/uInternetFiles.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"
#include "website/uLongOperation.h"
#include "website/uPublisher.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace tabrix {

TWebSiteDownloader::TWebSiteDownloader(bool& stop) : stop_(stop) {}
TWebSiteDownloader::~TWebSiteDownloader() = default;

bool TWebSiteDownloader::IsPlainName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
         !name.contains(u'\\') && !name.contains(QChar(0));
}

bool TWebSiteDownloader::Stopped() {
  if (operation_) operation_->Pump();
  return stop_;
}

QString TWebSiteDownloader::Relative(const QString& path) const { return QDir(base_).relativeFilePath(path); }

void TWebSiteDownloader::Failed(const QString& path, const QString& reason) {
  const QString text = path + QStringLiteral(": ") + reason;
  result_.Failed << text;
  if (OnFile) OnFile(QStringLiteral("failed"), text);
}

void TWebSiteDownloader::ReportFtpError() {
  if (ftp_ && ShowFtpErrorBox(*ftp_)) stop_ = true;
}

void TWebSiteDownloader::EntryFailed(const QString& path) {
  Failed(path, ftp_->GetLastErrorString());
  // A file or folder that failed while the connection stays up is that
  // entry's failure alone: the rest are fetched, and the end of the
  // download names every one that failed. A lost connection or a cancel
  // ends the download.
  if (ftp_->LastError() == errCanceled) cancelled_ = true;
  if (!ftp_->Connected() || cancelled_) ReportFtpError();
}

void TWebSiteDownloader::FtpInfo(int info, const QString& text) {
  if (!operation_ || ftp_->ReceivingListing()) return;
  if (info == fiSize) {
    operation_->Progress().StartFile(ftp_->GetRemoteFile(), text.toLongLong(), false);
  } else if (info == fiData) {
    operation_->Progress().ShowProgress(ftp_->BytesTransferred(), ftp_->TransferTime());
    operation_->Pump();
  }
}

TDownloadResult TWebSiteDownloader::DownloadWebSite(const TSiteInfo& chosen, const QString& remoteFolder,
                                                    const QString& localFolder) {
  result_ = {};
  // A site whose password was kept only for an earlier session asks for it
  // before it connects.
  TSiteInfo site = chosen;
  if (!EnsureSitePassword(site)) {
    result_.Cancelled = true;
    return result_;
  }
  base_ = QDir::cleanPath(localFolder);
  cancelled_ = false;
  TLongOperation operation(stop_, QStringLiteral("WebSite Downloader"), [this] {
    cancelled_ = true;
    if (ftp_) ftp_->Abort();
  });
  operation_ = &operation;
  ftp_ = std::make_unique<TBrindleFTP>();
  ftp_->OnFtpInfo = [this](TBrindleFTP*, tFtpInfo info, const QString& text) { FtpInfo(info, text); };
  if (RegisterClient) RegisterClient(ftp_.get());
  ftp_->SetServer(site.Server);
  ftp_->SetUserName(site.Login);
  ftp_->SetPort(site.Port);
  // The site record carries milliseconds already.
  ftp_->SetSiteTimeOut(site.TimeOut);
  try {
    // A password the user typed is kept once the server took it; one the
    // server refused is asked for.
    const TLoginOutcome outcome = LogIn(
        SiteLoginAccount(site), site.Password,
        [this](const QString& password) {
          ftp_->SetUserPassword(password);
          return ftp_->Connect();
        },
        [this] { return LoginRefused(*ftp_); });
    if (outcome == TLoginOutcome::Cancelled) {
      result_.Cancelled = true;
    } else if (outcome == TLoginOutcome::Failed) {
      const QString reason = ftp_->GetLastErrorString();
      if (!stop_) ReportFtpError();
      Failed(site.Server, reason);
    } else if (remoteFolder.isEmpty() || ftp_->ChangeDir(remoteFolder)) {
      DownloadDirectoryTree(QString(), base_, mrYes);
      // After a cancel the user knows the rest did not come.
      if (!result_.Failed.isEmpty() && !cancelled_)
        MessageDlg(QStringLiteral("These items could not be transferred:\n") + result_.Failed.join(u'\n'), mtError,
                   mbOK);
    } else {
      const QString reason = ftp_->GetLastErrorString();
      MessageDlg(QStringLiteral("Tabrix could not find the folder ") + remoteFolder +
                     QStringLiteral(" on the Internet Site."),
                 mtError, mbOK);
      Failed(remoteFolder, reason.isEmpty() ? QStringLiteral("no such folder on the server") : reason);
    }
  } catch (...) {
    ftp_->Disconnect();
    if (RegisterClient) RegisterClient(nullptr);
    ftp_.reset();
    operation_ = nullptr;
    throw;
  }
  ftp_->Disconnect();
  if (RegisterClient) RegisterClient(nullptr);
  ftp_.reset();
  operation_ = nullptr;
  return result_;
}

int TWebSiteDownloader::DownloadDirectoryTree(const QString& name, const QString& localParent, int answer, int depth) {
  if (Stopped()) return 0;
  const QString local = name.isEmpty() ? localParent : JoinPath(localParent, name);
  int result = answer;
  bool goOn = false;
  // A linked folder may lead out of the target: nothing is written through it.
  if (!name.isEmpty() && QFileInfo(local).isSymLink()) {
    Failed(Relative(local), QStringLiteral("the local folder is a symbolic link"));
    if (!ftp_->ChangeDir(QStringLiteral(".."))) ReportFtpError();
    return result;
  }
  if (QFileInfo(local).isDir()) {
    if (answer != mrAll && !name.isEmpty())
      result = MessageDlg(QStringLiteral("This folder already contains a folder called ") + u'"' + name + u'"' +
                              QStringLiteral("\r\n\r\nIf the files in the existing folder have the same names as files in "
                                             "the folder you are downloading, do you want to replace the existing files?"),
                          mtConfirmation, mbYes | mbNo | mbCancel | mbAll);
    goOn = result != mrNo && result != mrCancel;
    if (result == mrNo && !ftp_->ChangeDir(QStringLiteral(".."))) ReportFtpError();
  } else {
    operation_->Progress().SetCaption(QStringLiteral("Creating Local Directory: ") + name);
    goOn = QDir().mkdir(local);
    if (!goOn) {
      Failed(Relative(local), QStringLiteral("the local folder could not be made"));
      // Back to the parent, so that the next names are looked for there.
      if (!name.isEmpty() && !ftp_->ChangeDir(QStringLiteral(".."))) ReportFtpError();
    }
    // A new folder keeps the answer given so far: "All" holds for the rest.
  }
  if (!goOn || Stopped()) return result;
  const int own = result;

  // A folder that could not be listed has nothing to fetch: an earlier
  // folder's names must not be taken for its own.
  const bool listed = ftp_->List();
  if (!listed) EntryFailed(Relative(local));
  // A link may lead to a folder, to a file or nowhere: it is entered when it
  // can be, else fetched as a file, and named among the failures when
  // neither works, so that no listed entry is left out without a word.
  const QStringList links = listed ? ftp_->LinkNames() : QStringList();
  const QStringList folders = listed ? ftp_->DirNames() + links : QStringList();
  QStringList files = listed ? ftp_->FileNames() : QStringList();
  // What the listing says each file holds, before the subfolders' listings
  // replace it: a download that ends short of it fails.
  const QHash<QString, qint64> sizes = listed ? ftp_->ListedSizes() : QHash<QString, qint64>();
  auto aborted = [this] { return ftp_->LastError() == errCanceled; };
  for (const QString& folder : folders) {
    if (Stopped() || aborted()) break;
    if (folder == QLatin1String(".") || folder == QLatin1String("..")) continue;
    if (!IsPlainName(folder)) {
      Failed(Relative(local) + u'/' + folder, QStringLiteral("not a plain folder name"));
      continue;
    }
    // A server may list a folder inside itself without end.
    if (depth + 1 > kMaxFolderDepth) {
      Failed(Relative(JoinPath(local, folder)), QStringLiteral("deeper than %1 folder levels").arg(kMaxFolderDepth));
      continue;
    }
    if (ftp_->ChangeDir(folder)) {
      if (Stopped()) break;
      result = DownloadDirectoryTree(folder, local, result, depth + 1);
      if (result == mrCancel) break;
    } else if (links.contains(folder) && ftp_->Connected()) {
      files << folder;
    } else {
      EntryFailed(Relative(JoinPath(local, folder)));
    }
  }
  // This folder's files follow its own answer, or "All" given below it.
  const int filesAnswer = result == mrAll ? mrAll : own;
  if (!stop_ && result != mrCancel && filesAnswer != mrNo && !aborted()) {
    for (const QString& file : files) {
      if (Stopped() || aborted()) break;
      if (file == QLatin1String(".") || file == QLatin1String("..")) continue;
      const QString target = JoinPath(local, file);
      if (!IsPlainName(file)) {
        Failed(Relative(local) + u'/' + file, QStringLiteral("not a plain file name"));
        continue;
      }
      if (QFileInfo(target).isDir()) continue;
      if (QFileInfo::exists(target) && filesAnswer != mrYes && filesAnswer != mrAll) continue;
      // A link's listed size is that of the link itself, not of its file.
      const qint64 size = links.contains(file) ? -1 : sizes.value(file, -1);
      if (ftp_->GetFile(target, file, size)) {
        result_.Fetched << Relative(target);
        if (OnFile) OnFile(QStringLiteral("fetched"), Relative(target));
        operation_->Progress().EndFile();
      } else {
        EntryFailed(Relative(target));
      }
    }
  }
  if (!name.isEmpty() && result != mrCancel && !ftp_->ChangeDir(QStringLiteral(".."))) ReportFtpError();
  return result;
}

}  // namespace tabrix
