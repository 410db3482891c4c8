#pragma once
// The Macros panel's body: the button bar and the tree of the macros, root
// "Tabrix Macros", categories below it and macros in them. The tree only
// shows the program's macro store (uMacroStore.h) and hands its selection
// to the store's commands; a double-click runs the selected macro on the
// active document, a dragged macro node carries its macro line to a
// document or moves it to the root or another category.

#include "panels/uMacroFile.h"

#include <QPoint>
#include <QTreeWidget>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tabrix {

class TMacroStore;
class TMacrosPanel;

/// The tree: drags start here and drops of its own nodes land here. While
/// it has the focus it takes Delete and every key with a modifier from the
/// window's commands, so that a key already in use reaches the key check.
class TMacroTreeWidget : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TMacroTreeWidget(TMacrosPanel& panel, QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool AcceptsAt(QPoint point) const;
  TMacrosPanel& panel_;
  QPoint pressedAt_;
  bool pressed_ = false;
};

class TMacrosPanel : public QWidget {
  Q_OBJECT

 public:
  TMacrosPanel(TMacroStore& store, QWidget* parent);

  QWidget* pnlMacros;
  QWidget* pnlMacroButtons;
  QToolButton *btnMacroAddFolder, *btnMacroAdd, *btnMacroDelete, *btnMacroEdit;
  QWidget* pnlMacroShortCut;
  QCheckBox *chkMacroAlt, *chkMacroCtrl, *chkMacroShift;
  QLabel* lblMacroShortCut;
  QLineEdit* editMacros;
  QPushButton *btnMacroClear, *btnMacroschange;
  TMacroTreeWidget* treeMacro;
  QMenu* popMacros;

  TMacroStore& Store() const { return store_; }

  /// The selected node's path; none when nothing is selected.
  std::optional<TMacroPath> SelectedPath() const;
  /// Selects the node at the path (the root when there is none).
  void SelectPath(const TMacroPath& path);
  /// The item of a node; null when there is none.
  QTreeWidgetItem* ItemAt(const TMacroPath& path) const;
  static TMacroPath PathOf(const QTreeWidgetItem* item);

  /// Shows the store's tree again, then selects select.
  void RefreshTree(const TMacroPath& select);

  // The handlers.
  void treeMacroDblClick();
  void treeMacroChange();
  void btnMacroAddFolderClick();
  void btnMacroAddClick();
  void btnMacroDeleteClick();
  void btnMacroEditClick();
  void popMacrosPopup();
  /// The key bar shows the selected macro's key.
  void treeMacroMouseDown();
  /// A key on the selected node: a macro's key is assigned, cleared or
  /// refused with a message; other nodes take no key.
  void treeMacroKeyDown(int virtualKey, bool shift, bool ctrl, bool alt);
  /// The bar's Ok: the boxes and the key named in the edit (none of them:
  /// Delete).
  void btnMacroschangeClick();
  void btnMacroClearClick();
  /// A drop of the selected node on the node at target: moves the selected
  /// macro there when the store allows it.
  bool DropSelectedOn(const TMacroPath& target);
  /// Whether the selected node may be dropped on target.
  bool CanDropSelectedOn(const TMacroPath& target) const;

 private:
  TMacroStore& store_;
};

}  // namespace tabrix
