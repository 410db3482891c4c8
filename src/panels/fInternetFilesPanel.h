#pragma once
// The Internet Files panel: the Internet Sites and, under the open one, the
// remote folders; the files of the chosen remote folder; the FTP log. The
// panel makes the program's one remote-files model and turns the user's
// actions into its operations. What each pop-up, button and drop does is
// decided in uFilePanelsRules.

#include "panels/uFilePanelsRules.h"

#include <QObject>
#include <QStringList>
#include <QTreeView>
#include <functional>

class QMenu;
class QMimeData;
class QModelIndex;
class QPlainTextEdit;
class QSplitter;
class QStandardItem;
class QTimer;
class QToolButton;

namespace tabrix {

class TInternetFiles;
class TToolPanel;
class TfrmMain;

/// The panel's tree and list: what a drag of either carries comes from the
/// panel, for a drag the mouse starts and one a script starts alike.
class TInternetItemView final : public QTreeView {
  Q_OBJECT

 public:
  using QTreeView::QTreeView;
  std::function<QMimeData*()> OnDragData;
  /// The data a drag started now carries; null when nothing can be dragged.
  Q_INVOKABLE QMimeData* DragData() const { return OnDragData ? OnDragData() : nullptr; }
};

class TInternetFilesPanel : public QObject {
  Q_OBJECT

 public:
  TInternetFilesPanel(TfrmMain& main, TToolPanel& panel);
  ~TInternetFilesPanel() override;
  static TInternetFilesPanel* Instance();
  TInternetFiles* Model() const { return model_; }

  QToolButton *spdFTPWizard = nullptr, *spdFTPConnect = nullptr, *spdFTPDisconnect = nullptr,
              *spdFTPDelete = nullptr, *spdFTPProperties = nullptr;
  QSplitter *splitFTPLog = nullptr, *splitFTP = nullptr;
  QTreeView* tvInternet = nullptr;
  QTreeView* lvInternetFiles = nullptr;
  QPlainTextEdit* memFTPLog = nullptr;

  // --- the tree
  QStandardItem* SelectedNode() const;
  QStandardItem* NodeAt(const QModelIndex& index) const;
  QModelIndex IndexOf(QStandardItem* node) const;
  /// A mouse press in the tree: the buttons from the selected node.
  void tvInternetMouseDown();
  void tvInternetClick();
  /// The tree pop-up prepared for a node (none: no pop-up, null).
  QMenu* PrepareTreeMenu(QStandardItem* node);
  void RunTreeMenuItem(const QString& name);
  void ConnectSelectedSite(bool connect);
  void popIntTreeRemoveClick();
  void popIntTreePropertiesClick();
  void spdFTPWizardClick();
  /// A label edit of a folder node ended; false when refused (old text kept).
  bool tvInternetEdited(QStandardItem* node, const QString& text);

  // --- the list
  QList<int> SelectedRows() const;
  QMenu* PrepareListMenu();
  void RunListMenuItem(const QString& name);
  bool lvInternetFilesEdited(int row, const QString& text);
  void lvInternetFilesColumnClick(int column);
  void SetViewStyle(int style);
  int ViewStyle() const { return style_; }

  // --- drags: the list's selected names; a remote folder of the tree
  QMimeData* ListDragData() const;
  QMimeData* TreeDragData(QStandardItem* node) const;

  // --- drops (overTree: at a viewport point of the tree)
  bool CanDrop(const QMimeData* data, bool overTree, QPoint at) const;
  bool Drop(const QMimeData* data, bool overTree, QPoint at);
  /// Sends local files into the current remote folder: names are the names
  /// they get there.
  void UploadSelection(const QStringList& paths, const QStringList& names);

  /// Shows the log lines that came since the last time.
  void FlushLog();

  // --- layout
  void RestoreInternetState();
  void SaveInternetState();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// Splits with no stored position: the tree, the list and the log a third
  /// of the panel each, until the user moves a bar.
  void ApplyDefaultSplits();
  void BuildControls();
  void SetButtons(const TSiteButtons& buttons);
  /// The checks and messages of a remote rename around the rename itself.
  bool RenameRemote(const QString& text, bool folder, const std::function<bool()>& rename);
  void NodeExpanded(const QModelIndex& index);
  void NodeCollapsed(const QModelIndex& index);
  QString AskedToClose() const;

  TfrmMain& main_;
  TToolPanel& panel_;
  TInternetFiles* model_ = nullptr;
  QTimer* logFlush_ = nullptr;
  QStringList pendingLog_;
  QMenu* treeMenu_ = nullptr;
  QMenu* listMenu_ = nullptr;
  QMenu* blankMenu_ = nullptr;
  int style_ = 3;
  bool reverting_ = false;
  bool defaultLogSplit_ = true, defaultFTPSplit_ = true;
  // The splits have been laid out in sight (not only behind another tab).
  bool laidOutInSight_ = false;
};

}  // namespace tabrix
