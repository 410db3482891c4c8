#pragma once
// The Extended Characters panel: the table of characters with their HTML
// texts and descriptions; a double-click, the insert button or the pop-up
// item puts the selected row's text into the active document before its
// selection, and a row can be dragged onto a document.

#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

namespace tabrix {

class TfrmMain;

/// The text a row inserts: its HTML text, with ";" unless it holds ">".
QString ExtCharInsertText(int row);

/// The list: a press anywhere on a row selects it; a drag carries the row.
class TExtCharList : public QTreeWidget {
  Q_OBJECT
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
};

class TExtCharPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TExtCharPanel(QWidget* parent = nullptr);

  TExtCharList* lvExtChar;
  QToolButton* btnInsertExtended;
  QToolButton* btnConvertExtended;
  QMenu* popExtended;
  QAction* mnuInsertExtended;

  void FillExtCharList();
  /// Inserts the selected row's text at the start of the active
  /// document's selection; nothing without a document or a row.
  void lvExtCharDblClick();
  /// The pop-up's item is enabled only with a document and a row.
  void popExtendedPopup();
};

/// Installs the panel's builder.
void InstallExtCharPanel(TfrmMain& main);
/// The panel, once built.
TExtCharPanel* ExtCharPanel();

}  // namespace tabrix
