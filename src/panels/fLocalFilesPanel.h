#pragma once
// The Local Files panel: a folder tree above (or beside) the chosen folder's
// file list, the favourite folders, the file-type filter and the view
// switch. Files open for editing or go into the active document; remote and
// web-site files dropped here are fetched or copied into a local folder.
// What each pop-up, double-click and drop does is decided in uFilePanelsRules.

#include "panels/uFilePanelsRules.h"

#include <QObject>
#include <QStringList>

class QComboBox;
class QMenu;
class QMimeData;
class QSplitter;
class QToolButton;
class QWidget;

namespace tabrix {

class TBrinCombo;
class TPTShellList;
class TPTShellTree;
class TToolPanel;
class TfrmMain;

class TLocalFilesPanel : public QObject {
  Q_OBJECT

 public:
  TLocalFilesPanel(TfrmMain& main, TToolPanel& panel);
  ~TLocalFilesPanel() override;
  /// The panel built in the main window now; null when none is.
  static TLocalFilesPanel* Instance();

  QWidget* pnlFilesTop = nullptr;
  TBrinCombo* cmbDirFaves = nullptr;
  QComboBox* cmbFilter = nullptr;
  QToolButton *butFile = nullptr, *ButFileDown = nullptr;
  QSplitter* ptSplitFiles = nullptr;
  TPTShellTree* ptTree = nullptr;
  TPTShellList* ptList = nullptr;
  QMenu *popFileList = nullptr, *popLocalFiles = nullptr, *popFileFaves = nullptr;

  // --- what the user does, as the handlers name it
  void SetViewStyle(int style, bool store = true);
  int ViewStyle() const;
  void butFileClick();
  void cmbFilterChange(int index);
  /// The settings' filter list changed: the captions again, the shown one kept.
  void FiltersChanged();
  void UpdateFileListPopup();
  void UpdateFolderPopup();
  void OpenSelectedLocalFile();
  void RunFileMenuItem(const QString& name);
  void RunFolderMenuItem(const QString& name);
  void cmbDirFavesChange();
  void popDirFavesClick();
  void popRemoveDirClick();
  void tpnlFilesResize();

  // --- drops (target: the tree at a viewport point, or the list)
  bool CanDrop(const QMimeData* data, bool overTree, QPoint at) const;
  bool Drop(const QMimeData* data, bool overTree, QPoint at);
  /// Fetches the named remote files of the open site's current folder into
  /// a local folder, asking before it replaces a file.
  void DownloadRemoteSelectionTo(const QString& folder, const QStringList& remoteNames);
  void DownloadRemoteSelectionToLocalList(const QStringList& remoteNames);
  void CopyWebSiteSelectionTo(const QString& folder, const QStringList& paths);

  // --- layout
  void RestoreLocalFilesState();
  void RefreshLocalFilesPanel();
  void SaveLocalFilesState();

 private:
  void BuildControls();
  void BuildPopups();
  QString ListFolder() const;

  TfrmMain& main_;
  TToolPanel& panel_;
  bool restoring_ = false;
  // The tree moves because the address box named a folder: the box keeps
  // the text as typed.
  bool addressNavigates_ = false;
};

}  // namespace tabrix
