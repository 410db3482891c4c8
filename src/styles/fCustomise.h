#pragma once
// "Customize Toolbars": a thin form over TCustomiseModel. The palettes and
// the row's buttons drag onto the row of the selected toolbar; every change
// is in the records at once, and Cancel (or closing the window) puts back
// the records of the moment the dialog opened.

#include "styles/uCustomise.h"

#include <QDialog>
#include <QList>
#include <QToolButton>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMimeData;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace tabrix {

/// One button of the shown row.
class TRowButton : public QToolButton {
  Q_OBJECT

 public:
  TRowButton(const TToolbarButton& button, int index, QWidget* parent);
  QString ButtonName;
  QString ButtonType;
  int Index;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPoint pressedAt_;
};

class TfrmCustomise : public QDialog {
  Q_OBJECT

 public:
  /// toolbars: the main window's toolbars as the list shows them.
  TfrmCustomise(const QList<TListedToolbar>& toolbars, QWidget* parent = nullptr);

  TCustomiseModel Model;

  QListWidget* lstToolbars;
  QPushButton* btnNew;
  QPushButton* btnDelete;
  QTabWidget* pgPalettes;
  QListWidget* lvFunctions;
  QListWidget* lvTags;
  QListWidget* lvMacros;
  QLabel* lblToolbar;
  QScrollArea* scrollToolbar;
  QLabel* lblNote;
  QMenu* popButton;
  QPushButton* butOK;
  QPushButton* btnHelp;
  QPushButton* btnCancel;

  /// Fills the palettes and the list from the model as FormShow left them.
  void FormShow(const QString& macroFile, const THTMLSyntaxLookup* tags);
  /// The row's buttons, left to right.
  QList<TRowButton*> RowButtons() const;
  /// The button the pop-up menu acts on (the last one pressed).
  int ChosenButton = -1;

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadLists();
  void ShowRow();
  void btnNewClick();
  void btnDeleteClick();
  void btnHelpClick();
  void lstToolbarsClick(QListWidgetItem* item);
  void lstToolbarsClickCheck(QListWidgetItem* item);
  void RemoveButtonClick();
  bool Drop(const QMimeData* data, QPoint at, bool perform);
  int ButtonAt(QPoint at) const;

  QList<TListedToolbar> mainToolbars_;
  QList<TRowButton*> row_;
  QWidget* rowPanel_;
  bool filling_ = false;
};

/// The dialog over the main window's toolbars; true after OK.
bool ShowCustomiseToolbars(const QList<TListedToolbar>& toolbars, QWidget* owner);

}  // namespace tabrix
