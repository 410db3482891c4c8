#pragma once
// The folder tree beside a shell list: every folder from "/" down, read in
// the background and watched. Choosing a folder shows it in the linked
// list. It navigates to a path, makes a new folder and starts editing its
// name, renames in place, and runs the file verbs on the chosen folder.

#include "platform/FileOps.h"

#include <QPointer>
#include <QString>
#include <QTreeView>
#include <functional>

class QFileSystemModel;

namespace tabrix {

class TPTShellList;

class TPTShellTree : public QTreeView {
  Q_OBJECT

 public:
  explicit TPTShellTree(QWidget* parent = nullptr);

  /// The list that shows the chosen folder's files; it hides its folders.
  void SetShellList(TPTShellList* list);
  TPTShellList* ShellList() const { return list_; }

  /// Shows and chooses the folder; false when it is not an existing folder.
  bool NavigateTo(const QString& path);
  /// The chosen folder's path; empty with none.
  QString SelectedFolder() const;
  /// The folder of a point of the viewport; empty over no node.
  QString FolderAt(QPoint viewportPoint) const;

  /// Makes "New Folder" (numbered when taken) inside the chosen folder,
  /// shows it and starts editing its name; the new path or empty.
  QString NewFolder();
  /// Starts editing the chosen folder's name.
  void StartRename();
  /// Reads the folders again.
  void Refresh();
  /// While a walk writes many files, the tree stops reading the folders it
  /// shows again at each change; the last resume reads them afresh once.
  /// Pauses nest.
  void PauseWatching();
  void ResumeWatching();

  /// The verbs "cut", "copy", "paste" and "delete" on the chosen folder
  /// (paste: into it).
  bool DoVerb(const QString& verb);

  /// The folder under a drag's start; unset: no drag.
  std::function<QMimeData*(const QString& folder)> OnStartDrag;
  /// Runs a long file walk (a paste) under a progress window with Cancel.
  TWalkRunner RunWalk;

 signals:
  void FolderChanged(const QString& path);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CurrentChanged(const QModelIndex& index);
  void ReadFoldersAgain();

  QFileSystemModel* fs_;
  TPTShellList* list_ = nullptr;
  QPoint press_;
  int paused_ = 0;
};

/// Pauses a tree's and its list's watching for as long as it lives (a walk
/// into the folder they show); both read their folders afresh at its end.
class TShellWatchPause {
 public:
  explicit TShellWatchPause(TPTShellTree* tree);
  ~TShellWatchPause();
  TShellWatchPause(const TShellWatchPause&) = delete;
  TShellWatchPause& operator=(const TShellWatchPause&) = delete;

 private:
  QPointer<TPTShellTree> tree_;
  QPointer<TPTShellList> list_;
};

}  // namespace tabrix
