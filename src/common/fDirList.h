#pragma once
// The folder chooser: a small modal form with the folder tree, paired with
// an edit box of the caller whose folder it preselects and into which it
// writes the chosen folder.

#include "common/uDialogHook.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <optional>

class QFileSystemModel;
class QLineEdit;
class QSortFilterProxyModel;
class QPushButton;
class QTreeView;

namespace tabrix {

/// Answers the folder chooser in the user's place: given the folder it would
/// preselect (empty when the edit names no existing folder), the folder
/// chosen, or nothing for Cancel.
using TDirListHook = TDialogHook<QString, std::optional<QString>>;
TDirListHook& DirListHook();

/// The folder the chooser starts at for the text of a folder box: the
/// folder it names, whole and cleaned, when that folder exists; else empty
/// (the chooser starts at the top of the tree).
QString DirListStartFolder(const QString& text);

class TfrmDirList : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDirList(QWidget* parent = nullptr);

  /// Preselects the edit's folder when it exists, shows the form and, unless
  /// it was cancelled (the close box counts as Cancel), writes the selected
  /// folder into the edit.
  void ChooseDirectory(QLineEdit& edit);
  /// The same for a folder held as text: the chosen folder, or nothing when
  /// cancelled.
  std::optional<QString> ChooseDirectory(const QString& current);

  /// The selected folder's path; empty when none is selected.
  QString SelectedPath() const;
  /// Selects an existing folder, one inside a hidden folder too, and brings
  /// it into sight; false (selection unchanged) otherwise.
  bool SelectPath(const QString& folder);
  /// Makes a new folder below the selected one, selects it and starts
  /// naming it in place. The new folder's path, or empty when it could not
  /// be made.
  QString butCreateClick();

  QTreeView* ptDirTree;
  QPushButton* butOK;
  QPushButton* butCancel;
  QPushButton* butCreate;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QModelIndex IndexOf(const QString& folder) const;
  QString PathOf(const QModelIndex& index) const;
  /// Keeps the selected start folder in sight while the folders above it
  /// are read in.
  void KeepStartInSight();

  QFileSystemModel* model_;
  QSortFilterProxyModel* shown_;
  QString start_;
};

}  // namespace tabrix
