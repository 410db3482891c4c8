#pragma once
// The MultiLine Clipboard panel's body: a button bar, the Lines box and the
// grid of rows, each holding one text (its first line shown). Texts come in
// by Paste, by drops from other programs and by the documents' Shift+Alt+
// digit; they go out by double-click, by a row dragged onto a document, by
// Copy, by the documents' Alt+digit and into new macros. The rows' texts
// live in TClipboardGridItems.

#include "document/uDocumentServices.h"
#include "panels/uClipboardGridItems.h"

#include <QPoint>
#include <QTableWidget>
#include <QWidget>
#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace tabrix {

class IWCDropTarget;
class TBrinEdit;
class ToleDragObject;

/// The grid: a left press and move in column 1 drags the row's text.
class TClipboardStringGrid : public QTableWidget {
  Q_OBJECT

 public:
  using QTableWidget::QTableWidget;
  std::function<void(int row, int column, Qt::MouseButton button)> OnMouseDown;
  std::function<QString()> DragText;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPoint pressedAt_;
  bool pressed_ = false;
};

class TClipboardGridPanel : public QWidget, public IClipboardRing {
  Q_OBJECT

 public:
  explicit TClipboardGridPanel(QWidget* parent);
  ~TClipboardGridPanel() override;

  QWidget *pnlClipboard, *pnlClipboardButtons;
  QToolButton *btnClipCopy, *btnClipPaste, *btnClipDelete, *btnClipCreateMacro;
  TBrinEdit* editClipLines;
  QLabel* lblClipLines;
  TClipboardStringGrid* strClipboard;
  QMenu* popClipboard;
  IWCDropTarget* DropTarget = nullptr;

  TClipboardGridItems Items;
  /// True once the main window's deferred start-up has finished.
  std::function<bool()> Started;
  /// Adds a macro "New Macro" with the text before (the Macros panel made
  /// first); the caller's "Edit Macro" dialog shows.
  std::function<void(const QString& before)> OnCreateMacro;

  // The main window's operations on the panel.
  void RefreshClipboardGrid();
  void StoreClipboardItems();
  void LoadClipboardItems();
  void SaveClipboardPanel();
  void FreeClipboardItems();
  bool AllClipboardItemsEmpty() const;
  bool CurrentClipboardItemEmpty() const;

  /// The selected row (the row of the current cell), -1 for none.
  int SelectedRow() const;
  /// Puts text into the row and shows its first line.
  void SetRowText(int row, const QString& text);

  // The handlers.
  void strClipboardMouseDown(int row, int column, Qt::MouseButton button);
  void strClipboardSelectCell(int row, int column);
  void strClipboardDblClick();
  void popClipCopyClick();
  void popClipPasteClick();
  void popClipDeleteEntryClick();
  void popDeleteAllItemsClick();
  void popCreateAMacroClick();
  void popCreateAllMacroClick();
  void popClipboardPopup();
  /// The Lines box's value applied (Enter, or the focus leaving it).
  void editClipLinesApply();
  void strClipboardDragOver(ToleDragObject& source, QPoint point, bool& accept);
  void strClipboardDragDrop(ToleDragObject& source, QPoint point);
  void tpnlClipboardResize();

  // The ring of slots 0 to 9 the documents' Alt+digit keys use.
  bool SlotText(int slot, QString& text) override;
  void StoreSlot(int slot, const QString& title, const QString& text) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowRows();
  void UpdateButtons();
  /// The row under a point of the grid (its own coordinates) in column 1; -1 otherwise.
  int RowInColumnOne(QPoint point) const;
  bool filled_ = false;
};

}  // namespace tabrix
