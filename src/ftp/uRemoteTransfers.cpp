// The transfers between the computer and the open site, the changes to the
// remote tree, and the remote files opened for viewing or editing.

#include "common/MainWindowServices.h"
#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uSoundEvents.h"
#include "common/uUIChores.h"
#include "document/uDocumentFiles.h"
#include "ftp/FtpList.h"
#include "ftp/fFTPProperties.h"
#include "ftp/uInternetFiles.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMimeDatabase>
#include <QSet>
#include <QTemporaryFile>
#include <QUrl>

namespace tabrix {

namespace {

const QString kHtmlFilter = QStringLiteral(
    "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|ASP Files "
    "(*.asp)|*.asp|Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*");
const QString kForbiddenList = QStringLiteral("\\ / : * ? \" < > or |");

// Scope that clears a flag set for its lifetime, whatever it found.
struct TFlag {
  bool& flag;
  bool was;
  explicit TFlag(bool& f) : flag(f), was(f) { flag = true; }
  ~TFlag() { flag = was; }
};

// "A|b|C|d" filters as Qt writes them: "A (b);;C (d)" without repeating the masks.
QString QtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
               QLatin1Char(')');
  return out.join(QStringLiteral(";;"));
}

// Types whose copy may be opened through the desktop: documents, never
// programs, scripts or launchers.
bool IsViewableType(const QString& fileName) {
  static QMimeDatabase db;
  const QMimeType mime = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  if (mime.isDefault()) return false;
  for (const char* refused : {"application/x-executable", "application/x-shellscript", "application/x-desktop",
                              "application/x-ms-dos-executable", "application/x-sharedlib", "application/x-perl",
                              "text/x-python", "application/x-java-archive", "application/x-msi",
                              "application/javascript", "application/x-ms-shortcut"})
    if (mime.inherits(QLatin1String(refused))) return false;
  if (mime.name().contains(QLatin1String("script"))) return false;
  const QString name = mime.name();
  return name.startsWith(QLatin1String("text/")) || name.startsWith(QLatin1String("image/")) ||
         name.startsWith(QLatin1String("audio/")) || name.startsWith(QLatin1String("video/")) ||
         name == QLatin1String("application/pdf") || name == QLatin1String("application/xml") ||
         name.startsWith(QLatin1String("application/vnd.oasis.opendocument")) ||
         name == QLatin1String("application/msword") || name.startsWith(QLatin1String("application/vnd.openxml"));
}

// The names a listing of the current remote folder gives, by kind.
struct TRemoteNames {
  bool Listed = false;
  QSet<QString> Dirs, Files, Links;
  void Read(TBrindleFTP& ftp) {
    Listed = ftp.List();
    if (!Listed) return;
    Dirs = QSet<QString>(ftp.DirNames().begin(), ftp.DirNames().end());
    Files = QSet<QString>(ftp.FileNames().begin(), ftp.FileNames().end());
    Links = QSet<QString>(ftp.LinkNames().begin(), ftp.LinkNames().end());
  }
  // Nothing of that name is on the server: an upload there has no copy to keep.
  bool Absent(const QString& name) const {
    return Listed && !Files.contains(name) && !Links.contains(name) && !Dirs.contains(name);
  }
};

}  // namespace

QString UniqueTempCopyName(const QString& remoteName) {
  const QString suffix = QFileInfo(remoteName).suffix();
  QTemporaryFile file(GetTempFolder() + QStringLiteral("~txXXXXXX") +
                      (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
  file.setAutoRemove(false);
  if (!file.open()) return {};
  return file.fileName();
}

bool TInternetFiles::HasForbiddenFolderChar(const QString& name) {
  for (const QChar c : name)
    if (QStringLiteral("\\/:*?\"<>|").contains(c)) return true;
  return false;
}

bool TInternetFiles::IsPlainName(const QString& name) {
  return !name.isEmpty() && !IsDotEntry(name) && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

qint64 TInternetFiles::ListedSizeOfRow(int row) const {
  if (row < 0 || row >= list_.rowCount()) return -1;
  // A page this program uploaded after the listing (here, or by publishing
  // a web site) may be smaller or larger than listed: without a size the
  // download asks the server for the file's size now.
  const TDirInfo* cache = CacheOf(listedNode_);
  if (!cache || cache->ListedAt < ftp_->LastOwnChange()) return -1;
  return ftp_->SizeInBytes(list_.SizeText(row));
}

QString TInternetFiles::RemotePathOfRow(int row) const {
  if (row < 0 || row >= list_.rowCount()) return {};
  return JoinRemotePath(GetNodePath(listedNode_ ? listedNode_ : selected_), list_.Text(row, colName));
}

// ---------------------------------------------------------------------------
// Transfers and progress

bool TInternetFiles::RetrieveFile(const QString& localFile, const QString& remoteFile, qint64 expectedSize) {
  isUpload_ = false;
  transferring_ = true;
  ftp_->SetTransferMode(ttBinaryTransfer);
  const bool ok = ftp_->GetFile(localFile, remoteFile, expectedSize);
  transferring_ = false;
  return ok;
}

bool TInternetFiles::RetrieveFileWithProgress(const QString& localFile, const QString& remoteFile,
                                              qint64 expectedSize) {
  ShowProgress();
  const bool ok = RetrieveFile(localFile, remoteFile, expectedSize);
  HideProgress();
  return ok;
}

bool TInternetFiles::UploadFile(const QString& localFile, const QString& remoteFile, bool remoteAbsent) {
  isUpload_ = true;
  ftp_->SetTransferMode(ttBinaryTransfer);
  const bool ok = ftp_->PutFileWhole(localFile, remoteFile, {}, remoteAbsent);
  TellUploadProblem();
  return ok;
}

void TInternetFiles::TellUploadProblem() {
  const QString problem = ftp_->UploadProblem();
  if (problem.isEmpty()) return;
  if (quiet_) {
    WalkFailures << problem.split(QLatin1Char('\n'));
  } else {
    ShowMessage(problem);
  }
}

bool TInternetFiles::UploadFileWithProgress(const QString& localFile, const QString& remoteFile) {
  ShowProgress();
  const bool ok = UploadFile(localFile, remoteFile);
  HideProgress();
  return ok;
}

void TInternetFiles::ShowProgress() {
  Cancelled = false;
  if (progress_) return;
  QWidget* main = MainWindowServices().MainWidget();
  progress_ = CreateFtpProgress(main);
  progress_->Show([this] { ProgressCancelled(); });
  if (main) main->setEnabled(false);
}

void TInternetFiles::HideProgress() {
  if (!progress_) return;
  progress_->EndFile();
  progress_->Close();
  progress_.reset();
  if (QWidget* main = MainWindowServices().MainWidget()) main->setEnabled(true);
}

void TInternetFiles::ProgressCancelled() {
  transferring_ = false;
  ftp_->Abort();
  Cancelled = true;
}

void TInternetFiles::Abort() {
  transferring_ = false;
  ftp_->Abort();
  errorShown_ = true;
}

void TInternetFiles::StopWork() {
  transferring_ = false;
  errorShown_ = true;
  Cancelled = true;
  // Only a client that waits on its server is stopped: an abort of an idle
  // one would end its connection.
  if (ftp_->Waiting()) ftp_->Abort();
}

void TInternetFiles::ShowWorkUnderWay() {
  if (progress_) progress_->BringToFront();
}

// ---------------------------------------------------------------------------
// Files of the list

void TInternetFiles::DownloadSelected(int row) {
  if (row < 0 || row >= list_.rowCount()) return;
  const QString caption = list_.Text(row, colName);
  QString chosen;
  const bool picked = ChooseSaveFile ? ChooseSaveFile(caption, chosen)
                                     : !(chosen = ChooseFileToSave(
                                             MainWindowServices().MainWidget(), {},
                                             JoinPath(TabrixOptions().DocumentDirectory(), caption),
                                             QStringLiteral("All Files (*)")))
                                            .isEmpty();
  if (!picked) return;
  SetStatus(QStringLiteral("Downloading Remote File..."));
  if (RetrieveFileWithProgress(chosen, RemotePathOfRow(row), ListedSizeOfRow(row))) {
    SetStatus(QStringLiteral("Successfully Downloaded Remote File"));
    PlaySoundEvent(QStringLiteral("TabrixDownloaded"));
  }
  SetStatus({});
}

void TInternetFiles::UploadLocalFile() {
  QString chosen;
  const bool picked = ChooseOpenFile ? ChooseOpenFile(chosen)
                                     : !(chosen = ChooseFileToOpen(MainWindowServices().MainWidget(), {},
                                                                               TabrixOptions().DocumentDirectory(),
                                                                               QtFilter(kHtmlFilter)))
                                            .isEmpty();
  if (!picked) return;
  TBusyScope busy(busy_);
  SetStatus(QStringLiteral("Uploading Local File..."));
  const QString local = QFileInfo(chosen).absoluteFilePath();
  const QString remote = JoinRemotePath(GetNodePath(selected_), QFileInfo(local).fileName());
  if (UploadFileWithProgress(local, remote)) {
    ListSelectedFolder();
    SetStatus(QStringLiteral("File Successfully Uploaded"));
    PlaySoundEvent(QStringLiteral("TabrixUploaded"));
  } else {
    ShowLastError();
  }
  SetStatus({});
}

void TInternetFiles::ViewRemoteFile(int row) {
  if (row < 0 || row >= list_.rowCount()) return;
  const QString caption = list_.Text(row, colName);
  // Only documents open through the desktop: a program or script that came
  // from a server is never started.
  if (!IsViewableType(caption)) {
    ShowMessage(QStringLiteral("Tabrix does not open files of this type from an Internet Site."));
    return;
  }
  SetStatus(QStringLiteral("Viewing Remote File..."));
  // The copy stays in the private temporary folder, which goes at exit: the
  // viewer may read it after this returns.
  const QString local = UniqueTempCopyName(caption);
  if (!local.isEmpty() && RetrieveFileWithProgress(local, RemotePathOfRow(row), ListedSizeOfRow(row))) {
    const bool opened = OpenThroughDesktop ? OpenThroughDesktop(local)
                                           : QDesktopServices::openUrl(QUrl::fromLocalFile(local));
    if (!opened) ShowMessage(QStringLiteral("Couldn't find the default viewer."));
  } else if (!local.isEmpty()) {
    QFile::remove(local);
  }
  SetStatus({});
}

void TInternetFiles::EditRemoteFile(int row) {
  if (row < 0 || row >= list_.rowCount()) return;
  const QString caption = list_.Text(row, colName);
  TBusyScope busy(busy_);
  const QString local = UniqueTempCopyName(caption);
  const QString remote = RemotePathOfRow(row);
  if (local.isEmpty()) return;
  if (!RetrieveFileWithProgress(local, remote, ListedSizeOfRow(row))) {
    QFile::remove(local);
    ShowLastError();
    return;
  }
  FTP_SITE_INFO site;
  site.Server = ftp_->GetServer();
  site.Login = ftp_->GetUserName();
  site.Password = ftp_->GetUserPassword();
  site.Port = ftp_->GetPort();
  site.TimeOut = ftp_->GetTimeOut();
  OpenRemoteDocument(local, remote, site);
}

bool TInternetFiles::RenameRemoteFile(const QString& oldName, const QString& newName) {
  TBusyScope busy(busy_);
  return RenameInFolder(GetNodePath(listedNode_ ? listedNode_ : selected_), oldName, newName);
}

bool TInternetFiles::RenameInFolder(const QString& folder, const QString& oldName, const QString& newName) {
  renameRefusal_.clear();
  if (!IsPlainName(newName)) {
    renameRefusal_ = QStringLiteral("\"%1\" cannot be used as a name.").arg(newName);
    return false;
  }
  // A server renames onto a file (or an empty folder) that has the new name
  // and so deletes it without a word; a server that ignores the case of
  // letters does so for a name that differs only in case. What the listing
  // does not show as free is not renamed onto.
  const QString filter = ftp_->GetFilter();
  ftp_->SetFilter(folder);
  const bool listed = ftp_->List();
  ftp_->SetFilter(filter);
  if (!listed) {
    renameRefusal_ = QStringLiteral("%1 was not renamed: the Internet Site did not list %2, so it is not known "
                                    "whether %3 is already there.")
                         .arg(oldName, folder, newName);
    return false;
  }
  for (const QStringList* names : {&ftp_->FileNames(), &ftp_->DirNames(), &ftp_->LinkNames()})
    for (const QString& name : *names)
      if (name != oldName && name.compare(newName, Qt::CaseInsensitive) == 0) {
        renameRefusal_ =
            QStringLiteral("%1 was not renamed: %2 already holds \"%3\".").arg(oldName, folder, name);
        return false;
      }
  return ftp_->Rename(JoinRemotePath(folder, oldName), JoinRemotePath(folder, newName));
}

void TInternetFiles::DeleteRemoteFile(int row) {
  if (row < 0 || row >= list_.rowCount()) return;
  const QString caption = list_.Text(row, colName);
  TBusyScope busy(busy_);
  const QString name = caption;
  if (MessageDlg(QStringLiteral("Are you sure you want to remove the file ") + name + QLatin1Char('?'),
                 mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  SetStatus(QStringLiteral("Deleting Remote File..."));
  if (ftp_->DeleteFile(RemotePathOfRow(row))) {
    if (TDirInfo* cache = CacheOf(listedNode_)) cache->RemoveEntry(name);
    list_.RemoveRow(row);
    SetStatus({});
  } else {
    ShowLastError();
  }
}

void TInternetFiles::DeleteSelectedFiles() {
  TBusyScope busy(busy_);
  QList<int> rows = SelectedRows;
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  bool all = false;
  for (int row : rows) {
    if (Cancelled) break;
    if (row < 0 || row >= list_.rowCount()) continue;
    const QString name = list_.Text(row, colName);
    if (!all) {
      const int answer = MessageDlg(QStringLiteral("Are you sure you want to remove the file ") + name + QLatin1Char('?'),
                                    mtConfirmation, mbYes | mbNo | mbCancel | mbAll);
      if (answer == mrCancel) break;
      if (answer == mrNo) continue;
      all = answer == mrAll;
    }
    SetStatus(QStringLiteral("Deleting Remote File..."));
    if (ftp_->DeleteFile(RemotePathOfRow(row))) {
      if (TDirInfo* cache = CacheOf(listedNode_)) cache->RemoveEntry(name);
      list_.RemoveRow(row);
      SetStatus({});
    } else {
      ShowLastError();
    }
  }
  SelectedRows.clear();
}

void TInternetFiles::ShowFileProperties(int row) {
  if (row < 0 || row >= list_.rowCount()) return;
  const QString caption = list_.Text(row, colName);
  TBusyScope busy(busy_);
  TFTPPropertiesModel entry;
  entry.FileName = caption;
  entry.Location = GetNodePath(listedNode_ ? listedNode_ : selected_);
  entry.FileSize = list_.Text(row, colSize);
  entry.FileType = list_.Text(row, colType);
  entry.FileDate = list_.Text(row, colModified);
  entry.Permissions = list_.Text(row, colPermissions);
  entry.Owner = list_.Text(row, colOwner);
  entry.Group = list_.Text(row, colGroup);
  const QString mode =
      PropertiesDialog ? PropertiesDialog(entry)
                       : RunFTPPropertiesDialog(entry, list_.Icon(row), MainWindowServices().MainWidget());
  if (mode.isEmpty()) return;
  if (ftp_->Chmod(RemotePathOfRow(row), mode)) {
    ListSelectedFolder();
  } else {
    ShowLastError();
  }
}

// ---------------------------------------------------------------------------
// Folders

namespace {

bool AskName(const std::function<bool(const QString&, const QString&, QString&)>& hook, const QString& title,
             const QString& prompt, QString& value) {
  if (hook) return hook(title, prompt, value);
  bool ok = false;
  value = QInputDialog::getText(MainWindowServices().MainWidget(), title, prompt, QLineEdit::Normal, {}, &ok);
  return ok;
}

}  // namespace

void TInternetFiles::NewFolder() {
  TBusyScope busy(busy_);
  QString name;
  if (!AskName(InputQuery, QStringLiteral("New Folder"), QStringLiteral("Enter the folder name:"), name) ||
      name.isEmpty())
    return;
  if (HasForbiddenFolderChar(name)) {
    MessageDlg(QStringLiteral("Folder names cannot contain any of the following characters :\n") + kForbiddenList,
               mtWarning, mbOK);
    return;
  }
  if (ftp_->MakeDir(JoinRemotePath(GetNodePath(selected_), name))) {
    AddFolderNode(name, selected_);
  } else {
    ShowLastError();
  }
}

bool TInternetFiles::CreateDirectory(QStandardItem* parentNode) {
  if (!parentNode) return false;
  TBusyScope busy(busy_);
  QString name;
  if (!AskName(InputQuery, QStringLiteral("Create Directory"), QStringLiteral("Enter the directory name:"), name) ||
      name.isEmpty())
    return false;
  if (HasForbiddenFolderChar(name)) {
    MessageDlg(QStringLiteral("Directory names cannot contain any of the following characters :\n") + kForbiddenList,
               mtWarning, mbOK);
    return false;
  }
  SetStatus(QStringLiteral("Creating Remote Directory..."));
  const bool ok = ftp_->MakeDir(JoinRemotePath(GetNodePath(parentNode), name));
  if (ok) {
    AddFolderNode(name, parentNode);
    SetStatus(QStringLiteral("Remote Directory Created"));
  } else {
    ShowLastError();
  }
  SetStatus({});
  return ok;
}

bool TInternetFiles::RenameDirectoryNode(QStandardItem* folderNode, const QString& newName) {
  // The "/" node and everything above it keep their names.
  if (!folderNode || NodeLevel(folderNode) < 3) return false;
  const QString oldPath = GetNodePath(folderNode);
  SetStatus(QStringLiteral("Renaming Remote Directory"));
  const bool ok = RenameInFolder(ExtractRemoteFolder(oldPath), folderNode->text(), newName);
  SetStatus({});
  return ok;
}

void TInternetFiles::RemoveDirectoryNode(QStandardItem* folderNode) {
  if (!folderNode || NodeLevel(folderNode) < 3) return;
  TBusyScope busy(busy_);
  if (MessageDlg(QStringLiteral("Are you sure you want to remove this directory tree?"), mtConfirmation,
                 mbYes | mbNo) != mrYes)
    return;
  SetStatus(QStringLiteral("Removing Remote Directory..."));
  if (RemoveDirectoryTree(GetNodePath(folderNode))) {
    if (folderNode == selected_) {
      selected_ = folderNode->parent();
      SelectFolder(selected_);
    }
    DeleteNode(folderNode);
    SetStatus(QStringLiteral("Remote Directory Removed"));
  } else if (!treeRefusal_.isEmpty()) {
    MessageDlg(treeRefusal_, mtError, mbOK);
  } else {
    ShowLastError();
  }
  SetStatus({});
}

bool TInternetFiles::RemoveDirectoryTree(const QString& path) {
  TBusyCursor cursor;
  treeRefusal_.clear();
  const QString remembered = ftp_->FolderNamed();
  const bool relative = !path.startsWith(QLatin1Char('/'));
  const QString folder = QDir::cleanPath(relative ? JoinRemotePath(remembered, path) : path);
  // A name taken from the folder the server stands in is that folder's
  // only where the server shows the same folder at the path it names.
  if (!folder.startsWith(QLatin1Char('/')) || (relative && !TServerWalk::SameFolderAt(*ftp_, remembered))) {
    treeRefusal_ = QStringLiteral("The directory tree was not removed: the Internet Site does not say which folder "
                                  "it is in.");
    return false;
  }
  // The whole tree is known before anything of it goes: a walk that meets
  // a folder it cannot vouch for leaves every file where it is.
  TRemoteTree tree;
  const bool known = ListRemoteTree(folder, 0, tree);
  // Back where the caller was; when that was inside the folder, to its
  // parent, by name.
  const bool inside = remembered.isEmpty() || remembered == folder || remembered.startsWith(folder + QLatin1Char('/'));
  const bool back = ftp_->ChangeDir(inside ? ExtractRemoteFolder(folder) : remembered);
  if (!known || !back) return false;
  SetStatus(QStringLiteral("Removing Directory: ") + path);
  // A link goes by its own name (DELE takes the link, never what it leads
  // to), and before any page: where the server will not remove one, the
  // pages are all still there.
  QStringList removed;
  const QStringList entries = tree.Links + tree.Files + tree.Folders;
  {
    // The end names what went and what stayed, in place of the bare refusal.
    TFlag quiet(quiet_);
    const bool errorWas = errorShown_;
    for (const QString& entry : entries) {
      const bool isFolder = removed.size() >= tree.Links.size() + tree.Files.size();
      if (!isFolder) SetStatus(QStringLiteral("Removing File: ") + ExtractRemoteName(entry));
      if (!(isFolder ? ftp_->RemoveDir(entry) : ftp_->DeleteFile(entry))) break;
      removed << entry;
    }
    errorShown_ = errorWas;
  }
  if (removed.size() == entries.size()) return true;
  treeRefusal_ = TreeRemovalStopped(entries[removed.size()], removed.size() < tree.Links.size(), removed,
                                    entries.mid(removed.size()));
  // A connection lost on the way is said in the one box that names what
  // went and what stayed (the refusal's reason), and the site closed, as
  // anywhere.
  if (!ftp_->Connected()) {
    errorShown_ = true;
    if (!quiet_ && !Cancelled) CloseSite(GetOpenNode());
  }
  return false;
}

QString TInternetFiles::TreeRemovalStopped(const QString& entry, bool isLink, const QStringList& removed,
                                           const QStringList& left) const {
  QString why = ftp_->GetLastErrorString();
  if (why.isEmpty()) why = ftp_->LastReply().trimmed();
  const QString what = isLink ? QStringLiteral("the link %1").arg(entry) : entry;
  const QString refused = why.isEmpty() ? QStringLiteral("the Internet Site did not remove %1.").arg(what)
                                        : QStringLiteral("the Internet Site did not remove %1 (%2).").arg(what, why);
  if (removed.isEmpty()) return QStringLiteral("The directory tree was not removed: ") + refused +
                                QStringLiteral(" Nothing of it was removed.");
  // A long list is cut to its first names: the box must fit on the screen.
  auto named = [](const QStringList& paths) {
    constexpr qsizetype kShown = 20;
    QString text = paths.mid(0, kShown).join(QLatin1Char('\n'));
    if (paths.size() > kShown) text += QStringLiteral("\n... and %1 more").arg(paths.size() - kShown);
    return text;
  };
  return QStringLiteral("The directory tree was only partly removed: ") + refused +
         QStringLiteral("\n\nRemoved:\n") + named(removed) + QStringLiteral("\n\nStill there:\n") + named(left);
}

bool TInternetFiles::ListRemoteTree(const QString& folder, int depth, TRemoteTree& tree) {
  if (depth > kMaxFolderDepth) {
    treeRefusal_ = QStringLiteral("The directory tree was not removed: it goes deeper than %1 folder levels at %2.")
                       .arg(kMaxFolderDepth)
                       .arg(folder);
    return false;
  }
  if (!ftp_->ChangeDir(folder)) return false;
  // Entered by its full name, a folder of the tree is named so by the
  // server once there; one it names otherwise is a link it followed, and
  // what that holds belongs elsewhere.
  const QString named = ftp_->FolderNamed();
  if (named.isEmpty() || QDir::cleanPath(named) != folder) {
    treeRefusal_ = named.isEmpty()
                       ? QStringLiteral("The directory tree was not removed: the Internet Site does not say which "
                                        "folder it opened for %1.")
                             .arg(folder)
                       : QStringLiteral("The directory tree was not removed: the Internet Site opened %1 for %2, so "
                                        "what it holds is not part of this tree.")
                             .arg(named, folder);
    return false;
  }
  if (!ftp_->List()) return false;
  const QStringList dirs = ftp_->DirNames();
  const QStringList names = ftp_->FileNames();
  // A link listed as one is never entered: it goes as a name of this folder.
  const QStringList links = ftp_->LinkNames();
  for (const QString& name : names + links + dirs) {
    if (IsDotEntry(name) || IsPlainName(name)) continue;
    treeRefusal_ = QStringLiteral("The directory tree was not removed: the Internet Site lists \"%1\" in %2, which "
                                  "is not a plain name.")
                       .arg(name, folder);
    return false;
  }
  for (const QString& name : names)
    if (!IsDotEntry(name)) tree.Files << JoinRemotePath(folder, name);
  for (const QString& name : links)
    if (!IsDotEntry(name)) tree.Links << JoinRemotePath(folder, name);
  for (const QString& name : dirs)
    if (!IsDotEntry(name) && !ListRemoteTree(JoinRemotePath(folder, name), depth + 1, tree)) return false;
  tree.Folders << folder;
  return true;
}

bool TInternetFiles::WalkEnds(int levelAnswer) const {
  return Cancelled || walkLost_ || levelAnswer == mrCancel || ftp_->LastError() == errCanceled ||
         !ftp_->DownloadRoot().Lost().isEmpty();
}

bool TInternetFiles::ComeBackTo(const QString& folder, const QString& shownAs) {
  if (Cancelled || ftp_->LastError() == errCanceled) return false;
  // Back where the server says it is, and nowhere else: a server may take
  // the name to another folder than the one it named.
  if (!folder.isEmpty() && walk_.ComeBack(*ftp_, folder)) return true;
  // What is left would go to, or come from, another folder than its own.
  WalkFailed(shownAs);
  walkLost_ = true;
  return false;
}

bool TInternetFiles::AskAll(const QString& text, int& answer) {
  answer = MessageDlg(text, mtConfirmation, mbYes | mbNo | mbCancel | mbAll);
  return answer == mrYes || answer == mrAll;
}

// A walk reaching a folder that already exists on the other side asks once
// for it.
int TInternetFiles::AskFolderClash(const QString& name, const QString& direction) {
  int answer = kAnswerNone;
  AskAll(QStringLiteral("This folder already contains a folder called \"") + name +
             QStringLiteral("\"\n\nIf the files in the existing folder have the same names as files in the folder "
                            "you are ") +
             direction + QStringLiteral(", do you want to replace the existing files?"),
         answer);
  return answer;
}

void TInternetFiles::WalkFailed(const QString& name, const QString& reason) {
  WalkFailures << name;
  if (!reason.isEmpty()) walkReasons_.insert(name, reason);
}

QStringList TInternetFiles::WalkFailuresTold() const {
  QStringList told;
  for (const QString& name : WalkFailures) {
    const QString reason = walkReasons_.value(name);
    told << (reason.isEmpty() ? name : name + QStringLiteral(": ") + reason);
  }
  return told;
}

void TInternetFiles::EndWalk(int answer, const char* sound) {
  if (!WalkFailures.isEmpty()) {
    MessageDlg(QStringLiteral("These items could not be transferred:\n") + WalkFailuresTold().join(QLatin1Char('\n')),
               mtError, mbOK);
  } else if (answer != mrCancel && !Cancelled) {
    PlaySoundEvent(QLatin1String(sound));
  }
}

void TInternetFiles::StartWalk() {
  WalkFailures.clear();
  walkReasons_.clear();
  walkLost_ = false;
  walk_ = TServerWalk();
  walk_.FolderBound = WalkFolderBound;
}

int TInternetFiles::WalkTold(const QString& shownAs, const QString& remoteFolder, const std::function<int()>& walk) {
  // Whatever stopped the walk is that walk's failure, said at its end
  // with the rest; the program goes on.
  try {
    return walk();
  } catch (const std::exception& e) {
    WalkFailed(shownAs,
               QStringLiteral("the walk through %1 stopped: %2").arg(remoteFolder, QString::fromLocal8Bit(e.what())));
    walkLost_ = true;
    return mrCancel;
  }
}

TInternetFiles::TWalkScope::TWalkScope(TInternetFiles& files)
    : files_(files),
      folder_(files.ftp_->FolderEntered().isEmpty() ? files.ftp_->FolderNamed() : files.ftp_->FolderEntered()) {}

TInternetFiles::TWalkScope::~TWalkScope() {
  // A destructor runs while an exception unwinds too: nothing here may
  // throw, and a folder that cannot be put back is no new failure to tell.
  try {
    files_.HideProgress();
    TBrindleFTP& ftp = *files_.ftp_;
    if (folder_.startsWith(QLatin1Char('/')) && ftp.Connected() && ftp.FolderEntered() != folder_) {
      TFlag quiet(files_.quiet_);
      const bool errorWas = files_.errorShown_;
      ftp.ChangeDir(folder_);
      files_.errorShown_ = errorWas;
    }
    files_.SetStatus({});
  } catch (...) {
  }
}

bool TInternetFiles::TWalkScope::EnterFolder(const QString& folder) const {
  auto slash = [](QString p) { return p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/'); };
  return slash(folder_) == slash(folder) || files_.ftp_->ChangeDir(folder);
}

void TInternetFiles::UploadFolder(const QString& localFolder, QStandardItem* folderNode) {
  TBusyScope busy(busy_);
  const TWalkScope scope(*this);
  const QString target = folderNode ? GetNodePath(folderNode) : scope.Folder();
  StartWalk();
  if (!scope.EnterFolder(target)) {
    WalkFailed(localFolder, QStringLiteral("the server did not open %1").arg(target));
    EndWalk(kAnswerNone, "TabrixUploaded");
    return;
  }
  ShowProgress();
  int answer = kAnswerNone;
  {
    // The walk reports its failures itself, at its end.
    TFlag quiet(quiet_);
    const bool errorWas = errorShown_;
    // The folder the walk starts in is checked as every folder below it
    // is: where the server does not show it there, nothing is sent.
    QString why;
    const QString here = TServerWalk::StandingAt(*ftp_, folderNode ? target : QString(), &why);
    if (here.isEmpty()) WalkFailed(localFolder, why);
    else answer = WalkTold(localFolder, here, [&] { return UploadTree(localFolder, kAnswerNone, here); });
    errorShown_ = errorWas;
  }
  EndWalk(answer, "TabrixUploaded");
  QStandardItem* parent = folderNode ? folderNode : selected_;
  QString name = QDir::cleanPath(localFolder);
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  AddFolderNode(name, parent);
  if (parent && NodeLevel(parent) >= 2 && ftp_->ChangeDir(GetNodePath(parent))) ListRemoteDirectory(parent);
}

int TInternetFiles::UploadTree(const QString& localFolder, int answer, const QString& here) {
  const QFileInfo folderInfo(localFolder);
  if (!folderInfo.isDir() || Cancelled || walkLost_) return kAnswerNone;
  const QString name = QFileInfo(QDir::cleanPath(localFolder)).fileName();
  int levelAnswer = kAnswerNone;
  if (ftp_->ChangeDir(name)) {
    if (answer == mrAll) {
      levelAnswer = mrAll;
    } else {
      levelAnswer = AskFolderClash(name, QStringLiteral("uploading"));
      if (levelAnswer == mrNo || levelAnswer == mrCancel) {
        if (levelAnswer == mrNo) ComeBackTo(here, localFolder);
        return levelAnswer;
      }
    }
  } else {
    SetStatus(QStringLiteral("Creating Directory: ") + name);
    if (progress_) progress_->SetCaption(QStringLiteral("Creating Directory: ") + name);
    if (!ftp_->MakeDir(name) || !ftp_->ChangeDir(name)) {
      WalkFailed(localFolder);
      return kAnswerNone;
    }
  }
  // Each folder below comes back here by the name the server gives this
  // one, never by "..": where the server's folder is a link it follows,
  // ".." is the parent of where the link led.
  QString why;
  const QString inside = TServerWalk::StandingAt(*ftp_, JoinRemotePath(here, name), &why);
  if (inside.isEmpty()) {
    // Where the server does not say which folder this is, no way back to
    // it could be checked: nothing is sent into it, and the walk goes on
    // only where it is back in the folder it came from.
    WalkFailed(localFolder, why);
    if (!walk_.ComeBack(*ftp_, here)) walkLost_ = true;
    return levelAnswer;
  }
  TRemoteNames listing;
  if (!Cancelled) listing.Read(*ftp_);
  const QSet<QString>& remoteDirs = listing.Dirs;
  const QSet<QString>& remoteFiles = listing.Files;
  const QDir local(localFolder);
  const QDir::Filters all = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
  // Every real sub-folder, hidden ones too; a link to a folder is no folder of this site.
  for (const QFileInfo& sub : local.entryInfoList(QDir::Dirs | all, QDir::Name)) {
    if (WalkEnds(levelAnswer)) break;
    if (sub.isSymLink()) continue;
    if (remoteFiles.contains(sub.fileName())) {
      WalkFailed(sub.filePath());
      continue;
    }
    const int given = UploadTree(sub.filePath(), levelAnswer == mrAll ? mrAll : answer, inside);
    if (given == mrCancel || given == mrAll) levelAnswer = given;
  }
  const bool stop = levelAnswer == mrNo || WalkEnds(levelAnswer);
  if (!stop) {
    const bool replace = levelAnswer == mrYes || levelAnswer == mrAll;
    for (const QFileInfo& file : local.entryInfoList(QDir::Files | all, QDir::Name)) {
      if (Cancelled || ftp_->LastError() == errCanceled) break;
      if (file.isSymLink()) continue;
      const QString fileName = file.fileName();
      if (remoteDirs.contains(fileName)) {
        WalkFailed(file.filePath());
        continue;
      }
      if (remoteFiles.contains(fileName) && !replace) continue;
      if (!UploadFile(file.filePath(), fileName, listing.Absent(fileName))) WalkFailed(file.filePath());
    }
    ComeBackTo(here, localFolder);
  }
  return levelAnswer;
}

void TInternetFiles::DownloadFolder(const QString& asked, const QString& localFolder) {
  TBusyScope busy(busy_);
  const TWalkScope scope(*this);
  // A folder named from the one the server stands in is made full from
  // that folder's path: the one the server accepted it by, else the one
  // it names, checked, before any walk trusts it.
  QString why;
  const QString parent = asked.startsWith(QLatin1Char('/'))      ? QString()
                         : !ftp_->FolderEntered().isEmpty() ? ftp_->FolderEntered()
                                                            : TServerWalk::FolderHere(*ftp_, &why);
  const QString remoteFolder = parent.isEmpty() ? asked : CleanServerPath(JoinRemotePath(parent, asked));
  if (!remoteFolder.startsWith(QLatin1Char('/'))) {
    MessageDlg(QStringLiteral("The folder %1 was not downloaded: %2.").arg(asked, why), mtError, mbOK);
    return;
  }
  StartWalk();
  QString name = remoteFolder;
  while (name.endsWith(QLatin1Char('/'))) name.chop(1);
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  const QString target = name.isEmpty() ? remoteFolder : JoinPath(localFolder, name);
  if (!scope.EnterFolder(remoteFolder)) {
    WalkFailed(target, QStringLiteral("the server did not open %1").arg(remoteFolder));
    EndWalk(kAnswerNone, "TabrixDownloaded");
    return;
  }
  ShowProgress();
  // The server's root has no name to give a local folder: nothing of it
  // comes, which is said, never sounded as done.
  if (name.isEmpty()) WalkFailed(remoteFolder);
  int answer;
  {
    TFlag quiet(quiet_);
    const bool errorWas = errorShown_;
    // Nothing below the folder chosen is written through a link, whenever
    // one came there.
    const TDownloadRootScope root(*ftp_, localFolder);
    answer = WalkTold(target, remoteFolder,
                      [&] { return DownloadTree(name, localFolder, kAnswerNone, 0, remoteFolder); });
    errorShown_ = errorWas;
  }
  EndWalk(answer, "TabrixDownloaded");
}

int TInternetFiles::DownloadTree(const QString& name, const QString& localFolder, int answer, int depth,
                                 const QString& meant) {
  if (name.isEmpty()) return kAnswerNone;
  const QString target = JoinPath(localFolder, name);
  // A server's folders may lead round in a circle (a link listed as a
  // folder); one past the depth of any local walk is as likely one.
  if (depth > kMaxFolderDepth) {
    WalkFailed(target, QStringLiteral("deeper than %1 folder levels").arg(kMaxFolderDepth));
    return kAnswerNone;
  }
  // What the folder holds is known before anything of it is made here: a
  // folder the walk has been in already, under this name or another, is
  // named and left, and so is one past what a walk takes.
  if (!ftp_->List()) {
    WalkFailed(target);
    return kAnswerNone;
  }
  const QStringList dirs = ftp_->DirNames();
  const QStringList files = ftp_->FileNames();
  // What the listing says each file holds.
  const QHash<QString, qint64> sizes = ftp_->ListedSizes();
  // Back here after each folder below by the name the server gives this
  // one, never by "..": where a folder is a link the server follows, ".."
  // is the parent of where the link led. Where the server does not name
  // this folder so that the name holds, nothing of it is fetched: the
  // files would come from wherever the way back landed.
  QString why;
  const QString here = dirs.isEmpty() ? QString() : TServerWalk::StandingAt(*ftp_, meant, &why);
  if (!dirs.isEmpty() && here.isEmpty()) {
    WalkFailed(target, why);
    return kAnswerNone;
  }
  // Every reason names the server's folder.
  if (const QString refusal = walk_.Enter(*ftp_, here.isEmpty() ? meant : here, name); !refusal.isEmpty()) {
    WalkFailed(target, refusal);
    walkLost_ = walkLost_ || walk_.BoundReached() || walk_.Lost();
    return kAnswerNone;
  }
  const TWalkStep step{walk_};
  int levelAnswer = kAnswerNone;
  const QFileInfo there(target);
  if (!there.exists()) {
    SetStatus(QStringLiteral("Creating Local Directory: ") + name);
    if (progress_) progress_->SetCaption(QStringLiteral("Creating Local Directory: ") + name);
    // Below the folder chosen no link is followed, whenever one came there.
    QString why;
    if (!MakeFolderBelow(ftp_->DownloadRoot(), target, &why)) {
      WalkFailed(target, why);
      return kAnswerNone;
    }
  } else if (!there.isDir() || there.isSymLink()) {
    // A linked folder leads wherever it points, out of the folder chosen too.
    WalkFailed(target);
    return kAnswerNone;
  } else if (answer == mrAll) {
    levelAnswer = mrAll;
  } else {
    levelAnswer = AskFolderClash(name, QStringLiteral("downloading"));
    if (levelAnswer == mrNo || levelAnswer == mrCancel) return levelAnswer;
  }
  for (const QString& sub : dirs) {
    if (WalkEnds(levelAnswer)) break;
    if (IsDotEntry(sub)) continue;
    // A name that is not one plain path part never reaches the local disk.
    if (!IsPlainName(sub)) {
      WalkFailed(sub);
      continue;
    }
    if (!ftp_->ChangeDir(sub)) {
      WalkFailed(JoinPath(target, sub));
      continue;
    }
    const int given =
        DownloadTree(sub, target, levelAnswer == mrAll ? mrAll : answer, depth + 1, JoinRemotePath(here, sub));
    if (given == mrCancel || given == mrAll) levelAnswer = given;
    if (!ComeBackTo(here, target)) break;
  }
  const bool stop = levelAnswer == mrNo || WalkEnds(levelAnswer);
  if (!stop) {
    const bool replace = levelAnswer == mrYes || levelAnswer == mrAll;
    for (const QString& file : files) {
      if (WalkEnds(levelAnswer)) break;
      if (IsDotEntry(file)) continue;
      if (!IsPlainName(file)) {
        WalkFailed(file);
        continue;
      }
      const QString path = JoinPath(target, file);
      if (const QString refusal = DownloadTargetRefusal(path); !refusal.isEmpty()) {
        WalkFailed(path, refusal);
        continue;
      }
      if (QFileInfo::exists(path) && !replace) continue;
      if (!RetrieveFile(path, file, sizes.value(file, -1))) WalkFailed(path, ftp_->LocalFileProblem());
    }
  }
  return levelAnswer;
}

void TInternetFiles::DropFiles(const QStringList& files, QStandardItem* folderNode) {
  TBusyScope busy(busy_);
  const QString remembered = ftp_->CurrentDirectory();
  const QString target = folderNode ? GetNodePath(folderNode) : remembered;
  if (target != remembered && !Cancelled && !ftp_->ChangeDir(target)) return;
  ShowProgress();
  TRemoteNames listing;
  if (!Cancelled) listing.Read(*ftp_);
  const QSet<QString>& remoteDirs = listing.Dirs;
  const QSet<QString>& remoteFiles = listing.Files;
  bool all = false;
  bool failed = false;  // the sound says every file arrived
  for (qsizetype i = files.size() - 1; i >= 0 && !Cancelled; --i) {
    const QString name = QFileInfo(files[i]).fileName();
    if (remoteDirs.contains(name)) {
      ShowMessage(QStringLiteral("Cannot upload ") + name +
                  QStringLiteral(" because a folder of this name already exists."));
      failed = true;
      continue;
    }
    if (!all && remoteFiles.contains(name)) {
      const int answer = MessageDlg(QStringLiteral("This folder already contains a file called \"") + name +
                                        QStringLiteral("\"\nDo you want to replace it?"),
                                    mtConfirmation, mbYes | mbNo | mbCancel | mbAll);
      if (answer == mrCancel) break;
      if (answer == mrNo) continue;
      all = answer == mrAll;
    }
    if (!UploadFile(files[i], name, listing.Absent(name))) failed = true;
  }
  if (!Cancelled && !failed) PlaySoundEvent(QStringLiteral("TabrixUploaded"));
  if (folderNode && folderNode == selected_) {
    lastNode_ = nullptr;
    ListRemoteDirectory(folderNode);
  }
  HideProgress();
  ftp_->ChangeDir(target);
  SetStatus({});
}

}  // namespace tabrix
