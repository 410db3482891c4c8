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

namespace {

// Why a folder the server names by another path than the one taken (a link
// it followed, or a name it wrote otherwise than it reads) is left: what
// was not done is `left`.
QString NamedOtherwise(const QString& named, const char* left) {
  return QStringLiteral("the server names it %1, which it does not show as the same folder; %2")
      .arg(named, QLatin1String(left));
}

QString RemoteChild(const QString& folder, const QString& name) {
  return CleanServerPath(folder + QLatin1Char('/') + name);
}

}  // namespace

TWebSiteDownloader::TWebSiteDownloader(bool& stop) : stop_(stop) {}
TWebSiteDownloader::~TWebSiteDownloader() = default;

bool TWebSiteDownloader::IsPlainName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
         !name.contains(u'\\') && !name.contains(QChar(0));
}

bool TWebSiteDownloader::Stopped() {
  if (operation_) operation_->Pump();
  // Once the folder chosen is found to be another, nothing more is made.
  return stop_ || (ftp_ && !ftp_->DownloadRoot().Lost().isEmpty());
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
  lost_ = false;
  inWalk_.clear();
  walked_.clear();
  listedFolders_.clear();
  walk_ = TServerWalk();
  walk_.FolderBound = WalkFolderBound;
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
    } else if (const QString meant = FullRemotePath(remoteFolder);
               remoteFolder.isEmpty() || ftp_->ChangeDir(meant.isEmpty() ? remoteFolder : meant)) {
      // The walk comes back to each folder by the full path the server
      // named for it, never by "..": where the server's folder follows a
      // link, ".." is the parent of where the link led.
      QString start = meant.isEmpty() ? TServerWalk::FolderHere(*ftp_) : ftp_->FolderNamed();
      // Another path than the one taken is a link the server followed, or
      // a name it wrote otherwise than it reads.
      if (!start.isEmpty() && !meant.isEmpty() && !TServerWalk::NameHolds(*ftp_, start, meant)) {
        Failed(remoteFolder, NamedOtherwise(start, "nothing was fetched"));
      } else {
        if (start.isEmpty()) start = meant;
        if (!start.isEmpty()) start = CleanServerPath(start);
        // The folder chosen is opened (made where only its parent is) once,
        // here, and everything fetched is made below the folder so opened.
        ftp_->SetDownloadRoot(base_);
        DownloadDirectoryTree(QString(), base_, mrYes, TRemoteFolder{start, start});
      }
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

QString TWebSiteDownloader::FullRemotePath(const QString& folder) {
  if (folder.startsWith(u'/')) return CleanServerPath(folder);
  // Named from the folder the server stands in: full only from that
  // folder's path, checked.
  const QString parent = TServerWalk::FolderHere(*ftp_);
  return parent.isEmpty() ? QString() : CleanServerPath(JoinRemotePath(parent, folder));
}

int TWebSiteDownloader::DownloadDirectoryTree(const QString& name, const QString& localParent, int answer,
                                              const TRemoteFolder& here, int depth) {
  if (Stopped()) return 0;
  const QString local = name.isEmpty() ? localParent : JoinPath(localParent, name);
  int result = answer;
  bool goOn = false;
  // A linked folder may lead out of the target: nothing is written through it.
  if (!name.isEmpty() && QFileInfo(local).isSymLink()) {
    Failed(Relative(local), QStringLiteral("the local folder is a symbolic link"));
    return result;
  }
  // A folder that could not be listed has nothing to fetch: an earlier
  // folder's names must not be taken for its own.
  if (!ftp_->List()) {
    EntryFailed(Relative(local));
    return result;
  }
  // A link may lead to a folder, to a file or nowhere: it is entered when
  // the walk can tell where it leads and may go there, else fetched as a
  // file where the server will not enter it; every one not taken is named
  // among the failures, so that no listed entry is left out without a word.
  const QStringList folders = ftp_->DirNames();
  const QStringList links = ftp_->LinkNames();
  QStringList files = ftp_->FileNames();
  // What the listing says each file holds, and where each link points,
  // before the subfolders' listings replace it: a download that ends short
  // of a listed size fails.
  const QHash<QString, qint64> sizes = ftp_->ListedSizes();
  const QHash<QString, QString> targets = ftp_->ListedLinkTargets();
  // A folder the walk has been in already, under this name or another, is
  // named and left before anything of it is made here; so is every one
  // past what a walk takes.
  if (const QString refusal = walk_.Enter(*ftp_, here.At, name); !refusal.isEmpty()) {
    Failed(Relative(local), refusal);
    lost_ = lost_ || walk_.BoundReached() || walk_.Lost();
    return result;
  }
  const TWalkStep step{walk_};
  if (QFileInfo(local).isDir()) {
    if (answer != mrAll && !name.isEmpty())
      result = MessageDlg(QStringLiteral("This folder already contains a folder called ") + u'"' + name + u'"' +
                              QStringLiteral("\r\n\r\nIf the files in the existing folder have the same names as files in "
                                             "the folder you are downloading, do you want to replace the existing files?"),
                          mtConfirmation, mbYes | mbNo | mbCancel | mbAll);
    goOn = result != mrNo && result != mrCancel;
  } else {
    operation_->Progress().SetCaption(QStringLiteral("Creating Local Directory: ") + name);
    // The folder chosen was opened as it is; below it no link is followed.
    QString why;
    goOn = MakeFolderBelow(ftp_->DownloadRoot(), local, &why);
    if (!goOn) Failed(Relative(local), why);
    // A new folder keeps the answer given so far: "All" holds for the rest.
  }
  if (!goOn || Stopped()) return result;
  const int own = result;
  inWalk_ << here.Real;
  walked_.insert(here.Real, Relative(local));

  listedFolders_[here.Real] = QSet<QString>(folders.begin(), folders.end());
  auto aborted = [this] { return ftp_->LastError() == errCanceled; };
  // Folders of its own first, so that a link to one of them is known to
  // lead where the walk has been.
  for (const QStringList* names : {&folders, &links}) {
    const bool isLink = names == &links;
    for (const QString& folder : *names) {
      if (Stopped() || aborted() || lost_ || result == mrCancel) break;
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
      result = EnterFolder(folder, isLink, targets.value(folder), local, here, result, depth, files);
    }
  }
  inWalk_.removeLast();
  // This folder's files follow its own answer, or "All" given below it.
  const int filesAnswer = result == mrAll ? mrAll : own;
  if (!stop_ && !lost_ && result != mrCancel && filesAnswer != mrNo && !aborted()) {
    for (const QString& file : files) {
      if (Stopped() || aborted()) break;
      if (file == QLatin1String(".") || file == QLatin1String("..")) continue;
      const QString target = JoinPath(local, file);
      if (!IsPlainName(file)) {
        Failed(Relative(local) + u'/' + file, QStringLiteral("not a plain file name"));
        continue;
      }
      // A link at the name would take the download to what it leads to.
      const QString refusal = DownloadTargetRefusal(target);
      if (!refusal.isEmpty()) {
        Failed(Relative(target), refusal);
        continue;
      }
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
  return result;
}

int TWebSiteDownloader::EnterFolder(const QString& name, bool isLink, const QString& target, const QString& local,
                                    const TRemoteFolder& here, int answer, int depth, QStringList& files) {
  const QString path = Relative(JoinPath(local, name));
  // Without a full path to come back by, the walk would go on in whatever
  // folder the server put it.
  if (here.At.isEmpty()) {
    Failed(path, QStringLiteral("the server does not name its folders, so the download could not come back from "
                                "this one; it was not entered"));
    return answer;
  }
  if (!ftp_->ChangeDir(name)) {
    // A link the server will not enter leads to a file, or nowhere: the
    // fetch says which.
    if (isLink && ftp_->Connected()) files << name;
    else EntryFailed(path);
    return answer;
  }
  int result = answer;
  const QString named = ftp_->FolderNamed();
  // Another path than the one taken is a link the server followed, or a
  // name it wrote otherwise than it reads.
  const QString ownPath = RemoteChild(here.At, name);
  const bool holds = named.isEmpty() || TServerWalk::NameHolds(*ftp_, named, ownPath);
  const std::optional<TRemoteFolder> there =
      holds ? FolderEntered(name, isLink, named, target, here) : std::nullopt;
  const QString refusal =
      !holds  ? NamedOtherwise(named, "it was not entered")
      : there ? Refusal(there->Real, isLink)
              : QStringLiteral("the server does not tell where the link leads; it was not followed");
  if (!refusal.isEmpty()) Failed(path, refusal);
  else if (!Stopped()) result = DownloadDirectoryTree(name, local, result, *there, depth + 1);
  // After a cancel the walk ends where it is.
  if (result == mrCancel || ftp_->LastError() == errCanceled || !ftp_->Connected()) return result;
  // Back by the path the server named, and only there: where the server
  // takes it to another folder, nothing more is fetched or made.
  if (!walk_.ComeBack(*ftp_, here.At)) {
    const QString reason = ftp_->GetLastErrorString();
    Failed(Relative(local), QStringLiteral("the server could not be brought back to this folder (") + here.At +
                                QStringLiteral(")") + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) +
                                QStringLiteral("; the download stopped there"));
    lost_ = true;
    if (!reason.isEmpty()) ReportFtpError();
  }
  return result;
}

std::optional<TWebSiteDownloader::TRemoteFolder> TWebSiteDownloader::FolderEntered(const QString& name, bool isLink,
                                                                                   const QString& named,
                                                                                   const QString& target,
                                                                                   const TRemoteFolder& here) const {
  const QString ownPath = RemoteChild(here.At, name);
  // A folder of its own is where its path says, whatever the server names.
  if (named.isEmpty()) {
    if (isLink) return std::nullopt;
    return TRemoteFolder{ownPath, RemoteChild(here.Real, name)};
  }
  const QString folder = CleanServerPath(named);
  // A server that names another folder than the path taken names the
  // folder itself (the one a link leads to).
  if (folder != ownPath) return TRemoteFolder{folder, folder};
  if (!isLink) return TRemoteFolder{folder, RemoteChild(here.Real, name)};
  // A link named by its own path tells nothing but what its listing shows.
  const QString real = TargetFolder(here.Real, target);
  if (real.isEmpty()) return std::nullopt;
  return TRemoteFolder{folder, real};
}

QString TWebSiteDownloader::TargetFolder(const QString& from, const QString& target) const {
  // A full path may be the server's own file system's, not the one it
  // shows: it tells nothing.
  if (target.isEmpty() || target.startsWith(u'/')) return {};
  QString folder = from;
  for (const QString& step : target.split(u'/', Qt::SkipEmptyParts)) {
    if (step == QLatin1String(".")) continue;
    if (step == QLatin1String("..")) {
      folder = CleanServerPath(folder + QStringLiteral("/.."));
      continue;
    }
    // A step through a link could lead anywhere.
    if (!listedFolders_.value(folder).contains(step)) return {};
    folder = RemoteChild(folder, step);
  }
  return folder;
}

QString TWebSiteDownloader::Refusal(const QString& folder, bool isLink) const {
  const QString within = folder == QLatin1String("/") ? folder : folder + u'/';
  for (const QString& walking : inWalk_)
    if (walking == folder || walking.startsWith(within))
      return isLink ? QStringLiteral("the link leads back into the folders being downloaded; it was not followed")
                    : QStringLiteral("the folder leads back into the folders being downloaded; it was not entered");
  if (isLink && walked_.contains(folder))
    return QStringLiteral("the link leads to the folder downloaded as ") + walked_.value(folder) +
           QStringLiteral("; it was not followed");
  return {};
}

}  // namespace tabrix
