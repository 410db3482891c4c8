#pragma once
// The file chooser for files on Internet Sites, shaped like the desktop's
// Open and Save dialogs: the sites, the current remote path, the list of
// one remote folder, a file name and a file type. On OK it downloads the
// chosen file into a private working copy (Open) or uploads the caller's
// file (Save). TRemoteDlgModel holds the logic; TfrmRemoteDlg shows it.

#include "ftp/uBrinFTP.h"
#include "ftp/uInternetFiles.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace tabrix {

/// What the dialog does when it is asked to close with OK.
enum class TRemoteClose { Stay, Close };

/// The Internet Site dialogs of the web-site pieces, reached from the site
/// list's pop-up; until those are installed a stand-in says they are not
/// available yet.
class IInternetSiteDialogs {
 public:
  virtual ~IInternetSiteDialogs() = default;
  /// The Internet Site wizard; true when it wrote a new site file.
  virtual bool AddInternetSite() = 0;
  /// The Internet Site editor on the site's file.
  virtual void ModifyInternetSite(const FTP_SITE_INFO& site) = 0;
};
IInternetSiteDialogs& InternetSiteDialogs();
void InstallInternetSiteDialogs(IInternetSiteDialogs* dialogs);

class TRemoteDlgModel {
 public:
  /// One row of the list.
  struct TRow {
    QString Caption, Size, Type, Modified, Owner, Permissions, Group;
    int Kind = 0;  // 0 a site or "Add Internet Site", 1 a folder or link, 2 a file
    bool IsLink = false;
  };

  TRemoteDlgModel();
  ~TRemoteDlgModel();

  // Set by the caller.
  void SetSaveMode(bool save);
  bool SaveMode() const { return saveMode_; }
  QString Filter;
  int FilterIndex = 0;
  QString DefaultExt;
  bool DirectoryMode = false;
  QString LocalFile;
  // Read by the caller after OK.
  QString RemoteFile;
  FTP_SITE_INFO SiteInfo;

  QString Caption() const;
  /// Reads the site files and shows the site list.
  void LoadSites();
  const std::vector<FTP_SITE_INFO>& Sites() const { return sites_; }
  /// A site's caption: its file's name before the last ".".
  QString SiteCaption(int index) const;
  /// The filter's descriptions, for the type box; applies FilterIndex's mask.
  QStringList FileTypes();
  void ApplyMask(const QString& mask);
  void SelectFileType(int index);

  bool ConnectRemoteSite(int index);
  bool SiteShown() const { return currentSite_ >= 0; }
  /// The connected site's index in Sites(); -1 while the site list shows.
  int CurrentSite() const { return currentSite_; }
  /// The path items: "/" then each folder, with its absolute path ("/pub/").
  const QStringList& PathItems() const { return pathItems_; }
  void ShowSiteList();
  /// Changes into a folder (relative or absolute) and lists it.
  bool ChangeDirectory(const QString& path);
  void UpOneLevel();
  void FillRemoteFileList();
  const std::vector<TRow>& Rows() const { return rows_; }

  /// The user picks row index in the list; fills the name box for a file.
  void RowChosen(int index);
  /// A double click (or Open) on row index.
  TRemoteClose RowActivated(int index);
  /// The name box; typing clears UserChose.
  QString FileName;
  bool UserChose = false;
  void NameTyped(const QString& text) {
    FileName = text;
    UserChose = false;
  }
  /// Enter in the name box, or OK: decides whether the dialog may close.
  TRemoteClose CloseQuery();
  /// After a close with OK: the transfer. False turns the result into Cancel.
  bool Transfer();
  /// Closing in any case: disconnects.
  void Close();
  void NewFolder(const QString& name);
  void RemoveSite(int index);
  /// The site editor on the site of list row index (the site list shown).
  void ModifySite(int index);

  /// The items the list's pop-up shows for row index (-1: none selected).
  struct TPopListItems {
    bool AddSite = false, OpenSite = false, RemoveSite = false, ModifySite = false, Open = false;
  };
  TPopListItems PopListItems(int index) const;

  /// "html", "htm", "shtml" and "txt" go as text, everything else binary.
  static TransferType TransferTypeOf(const QString& fileName);
  /// The full path of `name` in the folder shown; empty where the dialog
  /// could not tell that folder's path.
  QString RemotePathOf(const QString& name) const;
  /// The full path of the folder shown, built from the names the user
  /// chose; empty where it cannot be told.
  const QString& Folder() const { return folder_; }

  QString Status() const { return status_; }
  std::function<void(const QString&)> OnStatus;
  /// Views of the list: 2 list, 3 report, kept under "Config\RemoteDlg".
  int ViewStyle() const { return viewStyle_; }
  void SetViewStyle(int style);
  /// The list's column names, in order; their widths are stored by name.
  static const QStringList& ColumnNames();
  /// The stored widths of the first columns, read in order up to the first
  /// one missing.
  static QList<int> StoredColumnWidths();
  /// After OK: the view and the column widths are kept for the next time.
  void SaveViewSettings(const QList<int>& columnWidths) const;

  TBrindleFTP ctlFTP;

 private:
  struct TEntry {
    QString Name, Size, Date, Permissions, Owner, Group;
    int Kind = 0;
  };
  void SetStatus(const QString& text);
  /// Tells the user why the transfer failed; false.
  bool TransferFailed(const QString& what, const QString& reason);
  void ShowPath();
  /// Changes into `path` (full, or below the folder shown) and takes its
  /// full path as the folder shown; false when the server refused it.
  bool EnterFolder(const QString& path);
  bool ListFolder();
  bool Matches(const QString& name) const;
  const TEntry* FindFile(const QString& name) const;

  bool saveMode_ = false;
  std::vector<FTP_SITE_INFO> sites_;
  int currentSite_ = -1;
  QStringList pathItems_;
  QString folder_;
  // Why folder_ is empty.
  QString folderUnknown_;
  std::vector<TEntry> entries_;
  std::vector<TRow> rows_;
  QStringList filterMasks_;
  QString fileMask_;
  QStringList maskList_;
  QString status_;
  int viewStyle_ = 2;
};

class TfrmRemoteDlg : public QDialog {
 public:
  explicit TfrmRemoteDlg(QWidget* parent = nullptr);
  TRemoteDlgModel Model;
  /// Fills the controls; call after setting the model's fields.
  void Prepare();
  void done(int result) override;

  QComboBox* ptiServers;
  QToolButton *butUpOne, *butNewFolder, *butList, *butDetails;
  QTreeWidget* lvMain;
  QLineEdit* txtFileName;
  QComboBox* cmbFileType;
  QLabel* lblStatus;
  QPushButton *butOpen, *butCancel, *butHelp;
  QMenu* popList;
  QAction *popAddSite, *popOpenSite, *popRemoveSite, *popModifySite, *popOpen;

  /// Shows or hides the pop-up's items for the selected row.
  void popListPopup();

 private:
  int SelectedRow() const;
  /// A double click, or Open, Open Site or Add Internet Site on the row.
  void ActivateRow(int row);
  /// Runs a pop-up item's work on the selected row.
  void RunOnSelectedRow(const std::function<void(int row)>& work);
  void Refresh();
  void Finish();
  bool refreshing_ = false;
  QList<int> columnWidths_;
};

}  // namespace tabrix
