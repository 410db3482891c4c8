#pragma once
// The WebSites panel: the open web site's folder tree, its file list and its
// history on the WebSites page, the Tasks, Checks and Browse pages, their
// pop-up menus and the drops onto the site. Building the panel makes the
// web-site model; the model fills the tree, the lists and the results, and
// the panel turns the user's actions into the model's operations. What each
// pop-up, button and drop does is decided in uWebSitesPanelRules.

#include "panels/uWebSitesPanelRules.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QLabel;
class QMenu;
class QMimeData;
class QModelIndex;
class QSplitter;
class QStandardItem;
class QTabWidget;
class QToolButton;
class QTreeView;
class QListView;
class QWidget;

namespace tabrix {

class TPTShellList;
class TTabrixProject;
class TToolPanel;
class TfrmMain;
namespace scout {
class TFrameScout;
}

class TWebSitesPanel : public QObject {
  Q_OBJECT

 public:
  TWebSitesPanel(TfrmMain& main, TToolPanel& panel);
  ~TWebSitesPanel() override;

  /// The panel built in the main window now; null when none is.
  static TWebSitesPanel* Instance();
  TTabrixProject* Project() const;

  // --- the pages
  QTabWidget* pageProjects = nullptr;
  QWidget *tabWebsites = nullptr, *tabTasks = nullptr, *tabChecks = nullptr, *tabBrowse = nullptr;

  // --- the WebSites page
  QToolButton *spdWizard = nullptr, *btnWebOpen = nullptr, *spdWebSiteClose = nullptr, *spdWebSiteProp = nullptr,
              *spdWebSiteUpload = nullptr, *spdWebSiteAddTask = nullptr, *spdWebSiteErrorCheck = nullptr,
              *spdWebSiteReplace = nullptr;
  QComboBox* cmbProjectFilter = nullptr;
  QToolButton *spdWebSiteIcon = nullptr, *spdWebSiteIconDrop = nullptr, *spdWebSiteHistory = nullptr;
  QSplitter *splitWebSiteHistory = nullptr, *splitWebSite = nullptr;
  QListView* lvWebSiteHistory = nullptr;
  QTreeView* tvProjects = nullptr;
  TPTShellList* lvWSFiles = nullptr;
  QMenu *popProjects = nullptr, *popProjectDocs = nullptr, *popWSHistory = nullptr;

  // --- the Tasks page
  QToolButton *spdTaskNew = nullptr, *spdTaskEdit = nullptr, *spdTaskDelete = nullptr, *spdTaskProperty = nullptr;
  QComboBox* cmbTaskFilter = nullptr;
  QTreeView* lvTasks = nullptr;
  QMenu* popTasks = nullptr;

  // --- the Checks page
  QToolButton *spdSnifferEdit = nullptr, *spdSnifferVerify = nullptr, *spdSnifferRefresh = nullptr,
              *spdProjStop = nullptr, *spdResourceCollect = nullptr;
  QLabel* txtChecksStatus = nullptr;
  QTreeView* tvChecks = nullptr;
  QMenu *popSniffer = nullptr, *popResources = nullptr;

  // --- the Browse page
  QToolButton *spdWebSiteHome = nullptr, *spdWebViewClear = nullptr, *spdWebViewBack = nullptr,
              *spdWebViewForward = nullptr, *spdWebViewAbort = nullptr, *spdWebViewRefresh = nullptr,
              *spdWebViewTask = nullptr, *spdWebViewEdit = nullptr;
  QLabel *txtBrowseTitle = nullptr, *pnlBrowseStatus = nullptr;
  scout::TFrameScout* ctlWebBrowse = nullptr;

  // --- what the user does, as the handlers name it
  void SetViewStyle(int style, bool store = true);
  int ViewStyle() const;
  void spdWebSiteIconClick();
  void cmbProjectFilterSelEndOk(int index);
  void FiltersChanged();
  /// The right button over a tree node (none: nothing): prepares and shows
  /// the tree pop-up.
  void ShowWebSiteTreeMenu(QStandardItem* node, QPoint globalPos);
  /// The file pop-up's preparation for the list's selection now.
  void popProjectDocsPopup();
  void popProjDocsOpenClick();
  void lvWSFilesDblClick(const QString& path);
  /// The label edit of a node ended with text; false when refused (the old
  /// text stays).
  bool tvProjectsEdited(QStandardItem* node, const QString& text);
  /// The task list's header click on a column.
  void lvTasksColumnClick(int column);
  void lvTasksChange();
  void popTasksPopup();
  void tvChecksChange();
  /// Prepares the checks pop-up for the node (and selects it); null: none.
  QMenu* PrepareChecksMenu(const QModelIndex& index);
  /// A Browse link clicked; true when it is followed.
  bool ctlWebBrowseHotSpotTargetClick(const QString& url);
  void spdWebSiteHomeClick();

  // --- drops onto the site
  /// Whether a drag is taken over the place (node null: the file list or,
  /// with overTree, empty tree space).
  bool CanDrop(const QMimeData* data, QStandardItem* node, bool overTree) const;
  /// Drops it there; false when refused.
  bool Drop(const QMimeData* data, QStandardItem* node, bool overTree);
  /// The walks the drops run.
  void CopyLocalFilesToWebSiteFolder(const QStringList& paths);
  void DownloadToWebSiteFolder(const QStringList& remoteNames, const QString& folder);

  // --- layout
  void RestoreWebSitesPanelState();
  /// The panel's rows of the layout save at shutdown.
  void SaveWebSitesPanelState();
  /// The row of the model's file list showing a path; -1 when none.
  int FileRow(const QString& path) const;
  QStandardItem* SelectedNode() const;
  QStandardItem* NodeAt(const QModelIndex& index) const;
  /// Before and after the panel is re-docked: the tree's expansion is
  /// remembered and restored around it.
  void BeginDockChange();
  void DockChanged();

 private:
  void BuildWebSitesPage();
  void BuildTasksPage();
  void BuildChecksPage();
  void BuildBrowsePage();
  void BuildPopups();
  void StateChanged();
  void SyncFileList();
  void BindChecker();
  void RunFileMenuItem(const QString& name);
  void RunTreeMenuItem(const QString& name);
  QList<int> SelectedRows() const;
  QString SelectedPath() const;
  int SelectedTaskRow() const;
  QStandardItem* CheckNodeOf(const QModelIndex& index) const;
  TCheckNode CheckKind(const QModelIndex& index) const;
  void UpdateBrowseButtons();

  TfrmMain& main_;
  TToolPanel& panel_;
  QPointer<TTabrixProject> project_;
  QStandardItem* menuNode_ = nullptr;
  bool syncQueued_ = false;
  QObject* boundChecker_ = nullptr;
};

/// Installs the WebSites panel's builder in the main window.
void InstallWebSitesPanel(TfrmMain& main);

}  // namespace tabrix
