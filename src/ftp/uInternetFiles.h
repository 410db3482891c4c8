#pragma once
// The remote files: the Internet Sites read from their ".tis" files, the
// site and folder tree, the list of one remote folder with a listing cache
// per folder, the log of the FTP dialogue, and the transfers between the
// computer and the open site. One site is open at a time, over the model's
// own FTP client. The tree, the list and the log are item models a panel
// shows; the model fills them whether or not one does.

#include "common/SortOrderQuery.h"
#include "document/uDocumentServices.h"
#include "ftp/uBrinFTP.h"
#include "ftp/uFtpProgress.h"
#include "ftp/uServerWalk.h"

#include <QDateTime>
#include <QHash>
#include <QAbstractTableModel>
#include <QObject>
#include <QStandardItemModel>
#include <QStringList>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

namespace tabrix {

class TIniFile;

class TIniFile;

/// One Internet Site as the panel, the remote dialog and remote documents pass it.
using FTP_SITE_INFO = TSiteInfo;

/// One cached entry of a remote folder.
struct FTP_FILE_INFO {
  QString Name, Size, Date, Permissions, FileType, Owner, Group;
  bool IsLink = false;
};

/// The listing cache of one remote folder, in listing order. Names compare
/// exactly: a server may hold "A.htm" and "a.htm" side by side.
class TDirInfo {
 public:
  int Count() const { return int(entries_.size()); }
  /// A copy of entry index; an empty record when there is none.
  FTP_FILE_INFO GetEntry(int index) const;
  /// Adds an entry unless one of that name exists; kind 2 is a link.
  void AddEntry(const QString& Name, const QString& Size, const QString& Date, const QString& Permissions,
                const QString& Owner, const QString& Group, const QString& FileType, int Kind);
  void RemoveEntry(const QString& Name);
  void Clear();
  bool Contains(const QString& Name) const { return index_.contains(Name); }
  /// The change mark taken when the folder was listed (TBrindleFTP::NewChangeMark).
  quint64 ListedAt = 0;

 private:
  std::vector<FTP_FILE_INFO> entries_;
  QHash<QString, int> index_;
};

/// The list of one remote folder's files, seven columns: Name, Size (in
/// KB), Type, Modified, Permissions, Owner, Group. A row is a cached entry;
/// the texts are made when a view asks, so a large folder shows at once.
class TFileListModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 7; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  /// A name can be edited in place (a rename); the other columns cannot.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// The text of a cell; empty outside the list.
  QString Text(int row, int column) const;
  /// The icon a row shows: a link's, else its file type's; null outside the list.
  QIcon Icon(int row) const;
  /// The size a row's listing gave, as listed.
  QString SizeText(int row) const { return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].Size : QString(); }
  bool IsLink(int row) const { return row >= 0 && row < int(rows_.size()) && rows_[size_t(row)].IsLink; }
  void Assign(std::vector<FTP_FILE_INFO> rows);
  void RemoveRow(int row);
  void Clear() { Assign({}); }
  /// Puts the rows in the order of the Internet Files comparer for the
  /// column (its order read from the remote files); equal rows keep theirs.
  void SortByColumn(int column);

 private:
  std::vector<FTP_FILE_INFO> rows_;
};

/// Keyring service and account of a site's password: the site's name and
/// the server (host and port) and user it was given for, so that a site
/// replaced by another of that name, or pointed elsewhere, never offers it
/// to a server that did not take it.
inline constexpr const char* kSitePasswordService = "Tabrix";
QString SitePasswordAccount(const QString& siteName, const QString& server, int port, const QString& login);
/// The site's name: its file's name before the last ".".
QString SiteNameOfFile(const QString& siteFile);
struct TSecretPlace;
/// Where the password of the site of that file is kept for that server and user.
TSecretPlace SitePasswordPlace(const QString& siteFile, const QString& server, int port, const QString& login);
/// Asks for the password of a site with a login and none kept, by its name,
/// and puts it in site; false when the user cancelled.
bool EnsureSitePassword(TSiteInfo& site);
struct TLoginAccount;
/// Who logs in to the site: shownName is its name as the user sees it
/// (empty: the name of its file).
TLoginAccount SiteLoginAccount(const TSiteInfo& site, const QString& shownName = {});
/// Clears a site file's older (scrambled) copy of a password once the
/// keyring confirmed it holds one, unless the file was removed or holds
/// another password than `password` by now.
void ClearSiteFilePassword(const QString& siteFile, const QString& password);
/// The folder "Internet" of the program folder.
QString InternetSitesFolder();
/// The values of a ".tis" file's section "Internet Site" as stored, the
/// scrambled password untouched.
struct TSiteFileValues {
  QString Name;
  QString Server;
  QString Login;
  QString Directory;
  QString Password;
  int Port = 21;
  int TimeOut = 10;  ///< seconds
  bool KeepAlive = true;
};
/// The one reader of the values of a ".tis" file.
TSiteFileValues ReadSiteFileValues(const TIniFile& ini);
/// Forgets the password the keyring and this session keep for the site of
/// that file and that server and user (and one an earlier version kept by
/// the site's name alone, which tells no server and is never offered).
void ForgetSitePassword(const QString& siteFile, const TSiteFileValues& values);
/// Moves a site file to the trash, where a slip can be undone, and forgets
/// the password kept for the site it held: a site made again under its name
/// starts without it. False, the user told, when the file could not be
/// moved; its password stays then.
bool TrashSiteFile(const QString& siteFile);
/// The site record of a ".tis" file; the password from the keyring first,
/// else the file's scrambled "Password". passwordFromFile tells which.
FTP_SITE_INFO ReadSiteFile(const QString& siteFile, bool* passwordFromFile = nullptr);
/// As above, from the file already read into ini.
FTP_SITE_INFO ReadSiteFile(const TIniFile& ini, const QString& siteFile, bool* passwordFromFile = nullptr);

/// Answers of the folder questions.
inline constexpr int kAnswerNone = 0;

class TInternetFiles : public QObject, public ISortOrderQuery {
  Q_OBJECT

 public:
  // Roles of the tree's items.
  static constexpr int ImageRole = Qt::UserRole + 1;
  static constexpr int SelectedImageRole = Qt::UserRole + 2;
  // The list's columns.
  enum { colName, colSize, colType, colModified, colPermissions, colOwner, colGroup, ColumnCount };

  explicit TInternetFiles(QObject* owner = nullptr);
  ~TInternetFiles() override;

  // ---- what a panel shows
  QStandardItemModel& Tree() { return tree_; }
  TFileListModel& List() { return list_; }
  /// The FTP dialogue, one line each (commands, the password as "PASS *", replies).
  const QStringList& Log() const { return log_; }
  QStandardItem* RootNode() const { return root_; }
  /// The node the panel shows selected; the model moves it when it opens
  /// a site or removes a folder.
  QStandardItem* SelectedNode() const { return selected_; }
  void SetSelectedNode(QStandardItem* node) { selected_ = node; }
  /// Rows of the list the panel has selected (DeleteSelectedFiles).
  QList<int> SelectedRows;

  TBrindleFTP& Client() { return *ftp_; }

  bool Connected() const { return connected_; }
  bool Busy() const { return busy_; }
  bool Connecting() const { return connecting_; }
  bool Transferring() const { return transferring_; }
  bool NodeDelete() const { return nodeDelete_; }
  QStandardItem* GetOpenNode() const;
  QStandardItem* OpenNode() const { return GetOpenNode(); }
  bool IsOpenSiteNode(QStandardItem* node) const { return connected_ && node && node == GetOpenNode(); }
  QString RootDirectory() const { return rootDirectory_; }
  /// True once the user pressed Cancel in the progress window.
  bool Cancelled = false;
  /// Names that failed in the last folder walk.
  QStringList WalkFailures;
  /// The same, each with why it failed where the walk knows it ("name:
  /// reason"), as the walk's end tells them.
  QStringList WalkFailuresTold() const;
  /// How many server folders one download walks at most.
  int WalkFolderBound = kMaxWalkFolders;

  // ---- sites
  void LoadInternetSites();
  /// Adds a site node for a ".tis" file (closed, with its "Dummy" child).
  QStandardItem* AddSiteNode(const QString& siteFile);
  static void GetSiteList(std::vector<FTP_SITE_INFO>& list);
  static void GetSiteNames(QStringList& names);
  bool OpenSite(QStandardItem* siteNode);
  bool ConnectInternetSite(QStandardItem* siteNode);
  void CloseSite(QStandardItem* siteNode);
  void RemoveSite(QStandardItem* siteNode);
  /// The site node of that name (the file name before its last "."), or null.
  QStandardItem* FindSiteNode(const QString& name) const;
  /// The record of a site node; null for any other node.
  const FTP_SITE_INFO* SiteOfNode(QStandardItem* node) const;

  // ---- folders and listings
  void SelectFolder(QStandardItem* folderNode);
  bool ChangeToNode(QStandardItem* folderNode);
  bool ChangeToNodeAndList(QStandardItem* folderNode);
  bool ListRemoteDirectory(QStandardItem* folderNode);
  void ShowCachedFiles(QStandardItem* folderNode);
  void RefreshFolderTree(QStandardItem* folderNode);
  void RefreshSelectedFolder() { RefreshFolderTree(selected_); }
  bool ListSelectedFolder() { return ListRemoteDirectory(selected_); }
  /// The folder node of an absolute remote path below the open site, made
  /// when missing; null when no site is open.
  QStandardItem* NodeOfPath(const QString& path);
  static QString GetNodePath(QStandardItem* folderNode);
  static void SplitRemotePath(const QString& path, QStringList& list);
  QStandardItem* AddFolderNode(const QString& name, QStandardItem* parentNode);
  static QStandardItem* FindChildNode(QStandardItem* parentNode, const QString& name);
  void FreeNodeData(QStandardItem* node);
  /// The listing cache of a folder node; null before it was listed.
  TDirInfo* CacheOf(QStandardItem* node) const;
  static int NodeLevel(QStandardItem* node);

  // ---- presentation
  static QString FormatSizeKB(const QString& sizeText);
  QString FormatListDate(const QString& dateText) const;
  /// The date rule for a server type against a fixed clock.
  static QString FormatListDateAt(tFTPServerType serverType, const QString& dateText, const QDateTime& now);
  static QString GetFileTypeName(const QString& fileName);
  QString GetSortOrder(int column) const override { return sortOrders_.value(column, QStringLiteral("Normal")); }
  void SetSortOrder(int column, const QString& order);
  int SortColumn() const { return sortColumn_; }
  void AddLogLine(const QString& text);
  void SetStatus(const QString& text);
  /// The clock FormatListDate reads; tests fix it.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

  // ---- FTP events
  void FtpError(tFtpError error, const QString& addInfo);
  void FtpInfo(tFtpInfo info, const QString& addInfo);
  void ShowLastError();
  void KeepAliveTimer();
  bool KeepAliveEnabled() const { return keepAlive_.isActive(); }

  // ---- transfers and progress
  /// Downloads one file; expectedSize is what its listing says it holds (-1: not known).
  bool RetrieveFile(const QString& localFile, const QString& remoteFile, qint64 expectedSize = -1);
  bool RetrieveFileWithProgress(const QString& localFile, const QString& remoteFile, qint64 expectedSize = -1);
  /// remoteAbsent: a listing showed nothing of that name on the server.
  bool UploadFile(const QString& localFile, const QString& remoteFile, bool remoteAbsent = false);
  /// Tells what the last upload left undone on the server: in a box, or
  /// among the walk's failures while a walk runs.
  void TellUploadProblem();
  bool UploadFileWithProgress(const QString& localFile, const QString& remoteFile);
  void ShowProgress();
  void HideProgress();
  void ProgressCancelled();
  void Abort();
  /// Ends the operation under way as the progress window's Cancel does,
  /// telling nothing more of it: the program is closing.
  void StopWork();
  /// Brings the progress window of the operation under way, if it has one,
  /// to the front.
  void ShowWorkUnderWay();
  IFtpProgress* Progress() const { return progress_.get(); }

  // ---- files of the list (by row of the list)
  void DownloadSelected(int row);
  void UploadLocalFile();
  void ViewRemoteFile(int row);
  void EditRemoteFile(int row);
  /// Renames a file of the shown folder; refused (false, with
  /// RenameRefusal) when the folder, listed now, holds anything of the new
  /// name, which most servers would silently replace, or cannot be listed.
  bool RenameRemoteFile(const QString& oldName, const QString& newName);
  void DeleteRemoteFile(int row);
  void DeleteSelectedFiles();
  void ShowFileProperties(int row);
  /// The size in bytes the listing gave the file of a row; -1 when unknown,
  /// or when the listing is older than this program's last change on the
  /// server (the file may have another size now).
  qint64 ListedSizeOfRow(int row) const;
  /// The full remote path of a row of the list: the shown folder's path and its name.
  QString RemotePathOfRow(int row) const;

  // ---- folders
  void NewFolder();
  bool CreateDirectory(QStandardItem* parentNode);
  /// Renames a folder, refused as RenameRemoteFile is.
  bool RenameDirectoryNode(QStandardItem* folderNode, const QString& newName);
  /// Why the last rename was not sent; empty when it was.
  QString RenameRefusal() const { return renameRefusal_; }
  void RemoveDirectoryNode(QStandardItem* folderNode);
  /// Removes the folder at path and all it holds, once the whole tree is
  /// listed and each of its folders is where its path says. A link in it
  /// goes as a name, never entered, and before anything else of the tree.
  bool RemoveDirectoryTree(const QString& path);
  /// Why the last RemoveDirectoryTree failed, where the server's error alone
  /// would not say it: a part of the tree it could not vouch for, or the
  /// entry the server would not remove, with what went before it and what
  /// stayed; empty when it did not fail so.
  QString TreeRefusal() const { return treeRefusal_; }
  void UploadFolder(const QString& localFolder, QStandardItem* folderNode);
  /// The local folder into the remote folder of its name below here, the
  /// folder the server stands in and is brought back to.
  int UploadTree(const QString& localFolder, int answer, const QString& here);
  void DownloadFolder(const QString& remoteFolder, const QString& localFolder);
  /// The folder name (the current remote folder, meant to be the server's
  /// `meant` where known) into localFolder; depth counts the levels below
  /// the folder the download started at.
  int DownloadTree(const QString& name, const QString& localFolder, int answer, int depth = 0,
                   const QString& meant = {});
  void DropFiles(const QStringList& files, QStandardItem* folderNode);

  /// The nine characters a new folder's name must not hold.
  static bool HasForbiddenFolderChar(const QString& name);
  /// A name a server listed that is safe to use as one local path part.
  static bool IsPlainName(const QString& name);

  // Where a user is asked for a name or a file; tests answer here.
  std::function<bool(const QString& title, const QString& prompt, QString& value)> InputQuery;
  std::function<bool(const QString& suggested, QString& chosen)> ChooseSaveFile;
  std::function<bool(QString& chosen)> ChooseOpenFile;
  /// Shows the properties form; returns the mode to send ("" for none).
  std::function<QString(const class TFTPPropertiesModel& entry)> PropertiesDialog;
  /// Opens a downloaded copy through the desktop; false when it could not.
  std::function<bool(const QString& file)> OpenThroughDesktop;

 signals:
  /// A line joined the log (a panel's log pane follows it).
  void LogLineAdded(const QString& line);

 private:
  // Keeps Busy set for its lifetime and puts back what it found, so only
  // the outermost operation clears it.
  class TBusyScope {
   public:
    explicit TBusyScope(bool& busy) : busy_(busy), was_(busy) { busy_ = true; }
    ~TBusyScope() { busy_ = was_; }

   private:
    bool& busy_;
    bool was_;
  };
  /// Enters the site's start folder, `directory` (the log-in folder when
  /// empty, or when the server refused it, which is said), and returns its
  /// full path; empty, with `why`, where no path can be told for it.
  QString EnterStartFolder(const QString& directory, QString* why);
  QStandardItem* NewFolderItem(const QString& name);
  void DeleteChildren(QStandardItem* node);
  void DeleteNode(QStandardItem* node);
  void SetNodeImages(QStandardItem* node, int normal, int selected);
  QStandardItem* ParentFolderNode(QStandardItem* node) const;
  QString SiteFileOfNode(QStandardItem* node) const;
  bool AskAll(const QString& text, int& answer);
  int AskFolderClash(const QString& name, const QString& direction);
  void WalkFailed(const QString& name, const QString& reason = {});
  /// The walk goes no further: cancelled, lost its way back, or answered
  /// Cancel.
  bool WalkEnds(int levelAnswer) const;
  /// Back to the folder a walk stands in, by its full name; when the server
  /// will not go there, the walk ends with shownAs among its failures.
  bool ComeBackTo(const QString& folder, const QString& shownAs);
  /// What a tree to remove holds, by full path: the links listed as links,
  /// the files, and the folders, deepest first.
  struct TRemoteTree {
    QStringList Links, Files, Folders;
  };
  /// Adds the tree at folder to `tree`; false, with treeRefusal_ when no
  /// error of the server's says why, where any part of it cannot be vouched
  /// for.
  bool ListRemoteTree(const QString& folder, int depth, TRemoteTree& tree);
  /// What a removal that stopped at `entry` says: why the server refused it,
  /// and, where some of the tree went before, what went and what is left.
  QString TreeRemovalStopped(const QString& entry, bool isLink, const QStringList& removed,
                             const QStringList& left) const;
  /// Says that the folder at path could not be listed, and why.
  void TellListingFailed(const QString& path);
  void EndWalk(int answer, const char* sound);
  /// A walk starts afresh: no failures, no folders walked.
  void StartWalk();
  /// Runs `walk` and gives its answer; an exception out of it ends the
  /// walk as Cancel, with why among its failures, named as `shownAs`.
  int WalkTold(const QString& shownAs, const QString& remoteFolder, const std::function<int()>& walk);
  // However a transfer of many ends, by an exception too: the progress
  // window closes, the server is put back in the folder it stood in, and
  // the status line clears.
  class TWalkScope {
   public:
    explicit TWalkScope(TInternetFiles& files);
    ~TWalkScope();
    TWalkScope(const TWalkScope&) = delete;
    TWalkScope& operator=(const TWalkScope&) = delete;
    /// The folder the server stood in, by its full path (empty when unknown).
    const QString& Folder() const { return folder_; }
    /// The server goes into `folder` (a full path) unless it stands there.
    bool EnterFolder(const QString& folder) const;

   private:
    TInternetFiles& files_;
    QString folder_;
  };

  std::unique_ptr<TBrindleFTP> ftp_;
  QStandardItemModel tree_;
  TFileListModel list_;
  QStringList log_;
  qsizetype logChars_ = 0;
  QStandardItem* root_ = nullptr;
  QStandardItem* selected_ = nullptr;
  QStandardItem* lastNode_ = nullptr;
  QStandardItem* listedNode_ = nullptr;  // the folder the list shows
  std::map<QStandardItem*, FTP_SITE_INFO> sites_;
  std::map<QStandardItem*, std::unique_ptr<TDirInfo>> caches_;
  std::unique_ptr<TIniFile> siteSettings_;
  bool openPasswordFromFile_ = false;
  std::unique_ptr<IFtpProgress> progress_;
  QTimer keepAlive_;
  QStringList sortOrders_;
  int sortColumn_ = 0;
  QString rootDirectory_;
  bool connected_ = false;
  bool busy_ = false;
  bool connecting_ = false;
  bool transferring_ = false;
  bool nodeDelete_ = false;
  bool errorShown_ = false;
  // How many boxes told the user of a failure, so an operation can tell
  // whether its own failure was said.
  int boxesShown_ = 0;
  bool quiet_ = false;
  bool isUpload_ = false;
  // A walk that could not bring the server back to a folder it stands in
  // goes no further.
  bool walkLost_ = false;
  // Where the running walk stands and has been on the server.
  TServerWalk walk_;
  // Why a name of WalkFailures failed, where the walk said.
  QHash<QString, QString> walkReasons_;
  QString treeRefusal_;
  QString renameRefusal_;
  /// Sends the rename once `folder`, listed now, holds nothing called
  /// `newName` (in any case of its letters) but the entry being renamed.
  bool RenameInFolder(const QString& folder, const QString& oldName, const QString& newName);
};

/// A new empty file in the private temporary folder with a unique name that
/// keeps the remote name's extension; empty when none could be made.
QString UniqueTempCopyName(const QString& remoteName);

/// The program's remote-files model once the main window made it; null before.
TInternetFiles* InternetFiles();
void InstallInternetFiles(TInternetFiles* model);

}  // namespace tabrix
