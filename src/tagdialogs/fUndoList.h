#pragma once
// The drop-down list of the active document's last undo (or redo) steps,
// shown under its toolbar button; a click undoes (or redoes) down to the
// entry, and losing the activation closes it.

#include <QWidget>

class QListWidget;

namespace tabrix {

class TfrmUndo : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmUndo(bool undoList, QWidget* parent = nullptr);

  bool UndoList;
  void FormShow();
  void lstUndoClick();

  QListWidget* lstUndo;

 protected:
  void changeEvent(QEvent* event) override;
};

/// Shows a new list with its top-left corner at the screen point.
TfrmUndo* ShowUndoList(bool undo, QPoint at);

}  // namespace tabrix
