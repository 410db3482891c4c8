#pragma once
// The web-site model: the one object that knows the open web site (at most
// one at a time), its web-site file and its lock file. It opens, closes and
// reopens web sites, answers the site's settings (read from the file on each
// call), keeps the site's folder tree and the selected folder's files as item
// models, opens documents with check-out, and tells the panel its state
// through signals. What it needs of the document windows and of the user
// goes through TProjectHost, which tests replace.

#include "common/SortOrderQuery.h"
#include "website/uProjectLocks.h"
#include "website/uProjectTasks.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QObject>
#include <QSet>
#include <QStandardItemModel>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tabrix {

class HTMLTextDocument;
class TBrindleFTP;
class TDocPropertiesModel;
class TLinkChecker;
class TMetaModel;
class TTabrixProject;
class TWSReplaceModel;
struct TSiteInfo;
struct TWebSiteWizardResult;

/// What one walk of a site's folders has met, each file and folder known
/// by what it is on disk (links followed), not by the path that led there:
/// a linked folder that leads back to a folder the walk is inside is not
/// entered again (it would walk the same pages again and again, each time
/// one level deeper), and work that changes a page does it once however
/// many names lead to that page.
class TSiteWalk {
 public:
  TSiteWalk() = default;
  /// A walk that changes pages of the site in folder: a page whose real
  /// file lies outside it is not the site's to change.
  explicit TSiteWalk(const QString& siteFolder) : site_(siteFolder) {}
  /// The walk is inside folder while this lives; false, the folder not
  /// entered, when it is one the walk is inside already.
  class TInside {
   public:
    TInside(TSiteWalk& walk, const QString& folder) : walk_(walk), entered_(walk.Enter(folder)) {}
    ~TInside() {
      if (entered_) walk_.Leave();
    }
    TInside(const TInside&) = delete;
    TInside& operator=(const TInside&) = delete;
    explicit operator bool() const { return entered_; }

   private:
    TSiteWalk& walk_;
    bool entered_;
  };
  /// Whether the walk meets this file for the first time.
  bool FirstTime(const QString& file);
  /// Whether the file the walk may change lies, links followed, inside the
  /// site's folder; a file that is not, or cannot be told to be, is kept
  /// among Outside. A walk given no site folder changes what it meets.
  bool MayChange(const QString& file);
  /// Whether file, links followed, lies inside the folder site: false when
  /// its real place cannot be found.
  static bool LiesInside(const QString& file, const QString& site);
  /// The names, as the walk met them, of the files it must not change.
  const QStringList& Outside() const { return outside_; }

 private:
  bool Enter(const QString& folder);
  void Leave();

  QString site_;
  QStringList outside_;
  QList<QPair<qint64, qint64>> inside_;
  QSet<QString> files_;
};

/// What the model asks of the document windows, the dialogs and the main
/// window. The default answers with the program's own; tests derive.
class TProjectHost {
 public:
  virtual ~TProjectHost() = default;
  /// Closes every document window; false when one refused.
  virtual bool CloseAllDocuments();
  virtual bool IsDocumentOpen(const QString& path);
  /// Opens the file in a document window or brings its window forward.
  virtual bool FindOrOpenDocument(const QString& path);
  /// The file names of the open documents that have one, in window order.
  virtual QStringList OpenDocumentFiles();
  /// The active document's file; nullopt when no document is open, an
  /// empty text when it was never saved.
  virtual std::optional<QString> ActiveDocumentFile();
  /// The "Choose Directory" dialog; empty when cancelled.
  virtual QString ChooseDirectory(const QString& start);
  /// The "Open WebSite" dialog; empty when cancelled.
  virtual QString ChooseWebSiteFile(const QString& startFolder);
  /// The "Add Documents To WebSite" dialog; empty when cancelled.
  virtual QStringList ChooseDocumentsToAdd(const QString& startFolder);
  /// An input box; false when cancelled.
  virtual bool InputText(const QString& caption, const QString& prompt, QString& value);
  /// Moves a file or folder to the desktop's trash; false when it failed.
  virtual bool MoveToTrash(const QString& path);
  virtual void ShowStatus(const QString& text);
  /// The main toolbar's button of a built-in command.
  virtual void EnableToolbarCommand(int command, bool enabled);

  // --- tasks, desktop and the web-site dialogs (uProjectDialogs.cpp)
  /// The Task Properties dialog on task; false when cancelled.
  virtual bool EditTaskDetails(TTaskDetails& task, bool isNew, const QString& baseFolder);
  /// One entry per document window, by window index; an untitled window has
  /// an empty Document.
  virtual std::vector<TDesktopEntry> DesktopWindows();
  /// Opens (or brings forward) the entry's document and gives its window
  /// the entry's placement and bookmarks; false when it did not open.
  virtual bool RestoreDesktopWindow(const TDesktopEntry& entry, bool maximised);
  /// The WebSite Wizard; false when cancelled.
  virtual bool RunWebSiteWizard(TWebSiteWizardResult& result);
  /// The WebSite Properties dialog, on the page of that name (empty: the
  /// first); true after OK.
  virtual bool ShowWebSiteProperties(TTabrixProject& project, const QString& page);

  // --- the site-wide operations' dialogs (uProjectChecks.cpp)
  /// The WebSite-Wide Replace dialog over the chosen files (file list) or
  /// the folder node's caption and image (tree); false when cancelled.
  virtual bool RunWSReplaceDialog(TWSReplaceModel& model, const QStringList& files, const QString& folderCaption,
                                  int folderImage);
  /// Document Properties in its multi-file mode: the colours (and any
  /// background image) to apply to each document's own BODY tag; false when
  /// cancelled.
  virtual bool ChooseBodyProperties(TDocPropertiesModel& body);
  /// Document Information in its multi-file mode; false when cancelled.
  virtual bool ChooseMetaSettings(TMetaModel& meta);
};

/// Data roles of the tree and file-list items.
enum TProjectRole {
  prFileName = Qt::UserRole + 1,  ///< root: the web-site file; file list: the file's path
  prFolder,                       ///< root: the base folder; folder: its own name
  prKind,                         ///< 0 root, 1 folder; absent on placeholders
  prImageIndex,                   ///< the item's image (9 root, 10/11 folder) or file state image
  prTaskId,                       ///< task list: the task's id
  prStateIndex,                   ///< task list: the task's state image (its status: 7, 8, 9)
};

enum class etControls { ccDirTree, ccFileList };

/// The editor's preview pages, which no list of a site's files shows.
bool IsPreviewPage(const QString& name);

class TTabrixProject : public QObject {
  Q_OBJECT

 public:
  /// host null: the program's own. id: the id this copy registers under in
  /// the lock file; empty for RunningCopyId of the installation's id.
  explicit TTabrixProject(TProjectHost* host = nullptr, QObject* parent = nullptr, const QString& id = QString());
  ~TTabrixProject() override;

  // --- state
  bool Busy() const { return busy_; }
  /// True while work holds the site's file, locks or link checker (Busy,
  /// or the checker at work): nothing else may close or replace the site.
  bool InUse() const;
  bool IsOpen() const { return isOpen_; }
  bool NodeDelete() const { return nodeDelete_; }
  bool IsReadOnly() const { return false; }
  /// This running copy's id in the lock file.
  const QString& PID() const { return pid_; }
  /// The open web-site file; empty when closed.
  QString WebSiteFileName() const;
  TWebSiteFile* WebSiteFile() const { return file_.get(); }
  TWebSiteLocks* Locks() const { return locks_.get(); }
  etControls CurrentControl() const { return currentControl_; }
  void SetCurrentControl(etControls c) { currentControl_ = c; }
  int FilterIndex() const { return filterIndex_; }
  int TaskFilterIndex() const { return taskFilterIndex_; }
  /// When it changes: keeps it and refills the task list.
  void SetTaskFilterIndex(int index);

  // --- the web site's settings, read from the file on each call
  QString GetHTMLDirectory() const;
  QString GetHomePage() const;
  QString GetLocalUploadDir() const;
  void SetLocalUploadDir(const QString& folder);
  bool GetUploadToLocalDir() const;
  void SetUploadToLocalDir(bool on);
  QString GetCreateDate() const;
  QString GetLastDate() const;
  QString GetTimeOpen() const;
  tWWWServerType GetServerDetails() const;
  bool GetHasServer() const;
  int GetUploadFileOption() const;
  bool GetPublish() const;
  bool GetPublishCR() const;
  int GetPublishFileFormat() const;
  bool GetPublishExtChar() const;
  bool GetPublishSlash() const;
  int GetPublishTagCase() const;
  /// A server password that worked: it goes to the keyring and, once the
  /// keyring confirmed it holds it, the older file's scrambled copy is
  /// cleared; `told` hears how the store ended.
  void ServerPasswordConfirmed(const QString& password, TSecretStored told = {});

  // --- the panel's controls, kept as item models
  QStandardItemModel* tvProjects() const { return tree_; }
  QStandardItemModel* lvWSFiles() const { return files_; }
  QStandardItem* ProjectNode() const { return GetProjectNode(); }
  QStandardItem* GetProjectNode() const;
  QStandardItem* SelectedNode() const { return selected_; }
  /// The folder the file list shows.
  const QString& CurrentDir() const { return currentDir_; }
  /// Names of the panel's buttons and pages that are enabled (shown) now.
  const QSet<QString>& EnabledControls() const { return enabled_; }

  // --- lifecycle
  bool OpenWebSite(const QString& fileName);
  bool CloseWebSite();
  void ReopenWebSite();
  void CloseOnExit();
  QString OpenWebSiteFile(const QString& fileName);
  QString ChooseAndOpenWebSite();
  void OpenLastWebSite();
  void RememberCurrentWebSite();
  /// A document server for a web-site operation; null (after the message)
  /// when it cannot be made.
  std::unique_ptr<HTMLTextDocument> CreateDocumentObject();

  // --- folders and documents
  QStandardItem* AddWebSiteRootNode(const QString& fileName);
  bool ExpandFolderNode(QStandardItem* node);
  QString GetFolderPath(const QStandardItem* node) const;
  void ShowFolderFiles(QStandardItem* node);
  void SetFilterIndex(int index);
  void NewFolder(QStandardItem* node);
  bool RenameFolder(QStandardItem* node, const QString& newName);
  void DeleteFolder(QStandardItem* node);
  void OpenFolderDocuments(QStandardItem* node);
  void AddDocuments(QStandardItem* node);
  void AddCurrentDocument(QStandardItem* node);
  void AddOpenDocuments(QStandardItem* node);
  void OpenListDocument(int row, bool refresh);
  /// Opens a file of the site for editing, with check-out.
  void OpenSiteDocument(const QString& path);
  /// Moves the listed files to the trash after asking.
  void DeleteSelectedFiles(const QList<int>& rows);
  void DocumentClosed(const QString& path);
  void DocumentSaved(const QString& path);
  void DocumentSavedAs(const QString& oldPath, const QString& newPath);
  bool IsHTMLFile(const QString& fileName) const;
  QStringList LoadExtensions() const;
  /// The files and subfolders of a folder as full paths, leaving out the
  /// editor's preview pages; false when the folder does not exist.
  static bool ListDirectory(const QString& folder, QStringList& files, QStringList& folders);

  // --- shared sites
  void RefreshFileStates();
  void ToggleNoUpload(int row);
  void TouchMarkerFile();
  void CheckSharedChanges();
  void ReloadSharedWebSite();

  // --- desktop and tree expansion (uProjectDesktop.cpp)
  virtual void SaveDesktop();
  virtual void RestoreDesktop();
  /// Remembers which tree nodes are expanded, by their index in a full
  /// top-down walk of the tree.
  void SaveTreeExpansion(const std::function<bool(QStandardItem*)>& isExpanded);
  /// Expands the remembered nodes again, in order; expand fills a folder
  /// node (ExpandFolderNode when not given) and shows it expanded.
  void RestoreTreeExpansion(const std::function<void(QStandardItem*)>& expand = {});
  const std::vector<int>& ExpandedNodes() const { return expanded_; }
  /// Set by the WebSites panel just before it is re-docked (the web site's
  /// file; empty with no site open); after the re-dock a marker that is not
  /// empty refreshes the file list and restores the tree expansion.
  QString RedockMarker;

  // --- tasks (uProjectTaskList.cpp)
  /// The task list: one row per task that passes the filter, with the
  /// task's id in prTaskId, its state image in prStateIndex and, where its
  /// file exists, that file's icon as its picture.
  QStandardItemModel* lvTasks() const { return taskModel_; }
  const std::vector<TTaskDetails>& TaskList() const { return tasks_; }
  /// Reads the filter and the tasks.
  void RestoreTasks();
  virtual void LoadTasks();
  /// On close: writes the filter and the tasks of this copy whose writes
  /// failed; never renumbers and never drops others' tasks.
  virtual void SaveTasks();
  /// Writes one task's section; a failure is reported and the task is
  /// written again at close.
  bool WriteTask(const TTaskDetails& task);
  void FillTaskList();
  void NewTask(const QString& notes, const QString& fileName);
  void EditTask(int row);
  void DeleteTask(int row);
  void SetTaskStatus(int row, int status);
  void NewTaskForDocument(int fileRow);
  void OpenTaskDocument(int row);
  QString GetTaskSortOrder(int column) const;
  void SetTaskSortOrder(int column, const QString& text);
  /// The task list's column orders, for the list's sorting.
  ISortOrderQuery& TaskSortOrder();
  /// A new task id, distinct from every task id of the list and the file.
  QString MakeTaskId();
  /// The clock tasks read ("now"); the system clock when not set.
  void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
  QDateTime Now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

  // --- history, move and remove (uProjectHistory.cpp)
  const QStringList& History() const { return history_; }
  /// One row per existing file, sorted by caption; prFileName the path.
  QStandardItemModel* lvWebSiteHistory() const { return historyModel_; }
  void LoadHistory();
  virtual void SaveHistory();
  virtual void AddToHistory(const QString& fileName);
  void FillHistoryList();
  bool OpenFromHistory(int row);
  void ShowHistory(bool show);
  void RemoveFromHistory(int row);
  void MoveWebSite(int row);

  // --- older web-site files (uOldWebSiteFile.cpp)
  /// Converts an older text form of the file; false when refused or failed.
  virtual bool ConvertOldWebSite(const QString& fileName);

  // --- the web-site dialogs (uProjectDialogs.cpp)
  /// The WebSite Wizard, the download of the third start and the offer to
  /// open the new web site.
  void NewWebSite();
  /// The WebSite Properties dialog; after OK the other copies reload.
  void ShowProperties();
  /// WebSite Properties on the page of that name (empty: the first); after
  /// OK the other copies reload. True after OK.
  bool EditPropertiesPage(const QString& page);
  /// Offers to name a home page; true when the one named now exists.
  bool AskForHomePage();
  /// Downloads a web site from its server into the base folder.
  virtual bool DownloadWebSite(const TSiteInfo& site, const QString& remoteFolder, const QString& baseFolder);

  // --- publishing
  /// The long operations' shared stop flag: cleared when one starts, set by
  /// its Cancel and by its errors.
  bool& StopFlag() { return stop_; }
  /// Publishes the whole site, the folder of a tree node, or the document of
  /// a file-list row, by FTP or into the local upload folder.
  void UploadWebSite();
  void UploadFolder(QStandardItem* node);
  void UploadSelectedDocuments(int row);
  // --- link checks, site-wide replace, copying and downloading
  // (uProjectChecks.cpp)
  /// The link check of the open site; null when no site is open.
  TLinkChecker* LinkChecker();
  /// The whole site (the root node: every folder) or one folder node's
  /// documents.
  void CheckFolder(QStandardItem* node);
  /// One row of the file list; append keeps the results so far.
  int CheckListDocument(int row, int count, bool append);
  /// Stops a verification, or the FTP transfer of a download.
  void StopOperation();
  /// The WebSite-Wide Replace dialog and its mode over the current scope.
  void ReplaceInWebSite(const QList<int>& selectedRows = {});
  /// A folder dropped on a folder node.
  void CopyFolder(const QString& source, QStandardItem* node);
  /// Files dropped on a folder node.
  void CopyFilesToFolder(QStandardItem* node, const QStringList& files);
  /// Adds nodes for new subfolders of the node's folder; nothing when the
  /// node is collapsed and already has children.
  void RefreshFolderNode(QStandardItem* node, bool expanded = true);

  /// An open document published through its window; false when the file is
  /// not open (it is then published on disk). Empty: the document windows'
  /// own pass.
  std::function<bool(const QString& file)> PublishOpenDocument;
  /// The web site's properties on a page; true when closed with OK. Empty:
  /// the WebSite Properties dialog.
  std::function<bool(const QString& page)> EditProperties;

 signals:
  /// Opened, closed, or the enabled controls changed.
  void StateChanged();
  /// The Browse page should reload when it shows this file.
  void ReloadBrowse(const QString& path);
  /// Another copy asked this one to reload (tasks too when set).
  void SharedReload(bool tasks);

 private:
  struct Guard;
  void SetControls(bool open);
  void ReleaseSite();
  void FillFolderNode(QStandardItem* node, const QString& folder);
  QStandardItem* MakeFolderNode(const QString& name);
  void CopyInto(const QString& file, const QString& folder, bool overwrite);
  QStandardItem* NodeOf(const QString& folder) const;
  void TimeOpenTick();
  // Steps 2 to 5 of opening a file of the site for editing.
  void OpenForEditing(const QString& path, bool refresh);

  TProjectHost* host_;
  std::unique_ptr<TProjectHost> ownHost_;
  QString pid_;
  std::unique_ptr<TWebSiteFile> file_;
  std::unique_ptr<TWebSiteLocks> locks_;
  QStandardItemModel* tree_;
  QStandardItemModel* files_;
  QStandardItem* selected_ = nullptr;
  QTimer timeOpenTimer_;
  QTimer* sharedTimer_ = nullptr;
  QString currentDir_;
  QSet<QString> enabled_;
  etControls currentControl_ = etControls::ccDirTree;
  int filterIndex_ = -1;
  int taskFilterIndex_ = 0;
  bool busy_ = false;
  bool isOpen_ = false;
  bool nodeDelete_ = false;
  bool updating_ = false;

  // tasks, history and tree expansion
  class TTaskOrder final : public ISortOrderQuery {
   public:
    explicit TTaskOrder(const QStringList& texts) : texts_(texts) {}
    QString GetSortOrder(int column) const override { return texts_.value(column, QStringLiteral("Normal")); }

   private:
    const QStringList& texts_;
  };
  void RefillTaskItem(int row, const TTaskDetails& task);
  int TaskIndexOfRow(int row) const;
  QSet<QString> TakenTaskIds() const;
  std::vector<TTaskDetails> tasks_;
  QStandardItemModel* taskModel_ = new QStandardItemModel(this);
  QStringList taskSortTexts_ = QStringList(7, QStringLiteral("Normal"));
  QSet<QString> unsavedTasks_;
  TTaskOrder taskOrder_{taskSortTexts_};
  std::function<QDateTime()> clock_;
  QStringList history_;
  QStandardItemModel* historyModel_ = new QStandardItemModel(this);
  std::vector<int> expanded_;
  bool stop_ = false;
  std::unique_ptr<TLinkChecker> checker_;
  TBrindleFTP* downloadFtp_ = nullptr;
};

}  // namespace tabrix
