/*
 * Fills a popup list with the undo or redo steps of the active document and carries out the entry
 * that is clicked. ShowUndoList creates, fills, places and shows the popup. The steps object is
 * built anew for filling and for the click, so nothing of the document is held in between.
 */
#include "tagdialogs/fUndoList.h"

#include "common/MainWindowServices.h"
#include "common/uOptions.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "tagdialogs/uUndoListModel.h"

#include <QEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <memory>

namespace tabrix {

namespace {

// Gives null when there is no MDI, no open document or no active one. Callers pass that on as it
// is.
std::unique_ptr<TDocumentUndoSteps> ActiveSteps() {
  TfrmDoc* doc = MDI() && MDI()->Count() > 0 ? MDI()->ActiveDocument() : nullptr;
  return doc ? std::make_unique<TDocumentUndoSteps>(*doc) : nullptr;
}

}  // namespace

TfrmUndo::TfrmUndo(bool undoList, QWidget* parent) : QWidget(parent, Qt::Popup), UndoList(undoList) {
  setObjectName(QStringLiteral("frmUndo"));
  // Closing also deletes the popup, so the pointer ShowUndoList returns must not be used after
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(144, 121);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lstUndo = new QListWidget(this);
  lstUndo->setObjectName(QStringLiteral("lstUndo"));
  lstUndo->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(lstUndo);
  connect(lstUndo, &QListWidget::itemClicked, this, &TfrmUndo::lstUndoClick);
}

void TfrmUndo::FormShow() {
  lstUndo->clear();
  const int level = TabrixOptions().UndoLevel();
  const std::unique_ptr<TDocumentUndoSteps> steps = ActiveSteps();
  // A level of 0 or less means ten entries.
  lstUndo->addItems(UndoListEntries(steps.get(), UndoList, level > 0 ? level : 10));
  if (lstUndo->count() > 0) lstUndo->setCurrentRow(0);
}

void TfrmUndo::lstUndoClick() {
  const QList<QListWidgetItem*> selected = lstUndo->selectedItems();
  if (!selected.isEmpty()) {
    const std::unique_ptr<TDocumentUndoSteps> steps = ActiveSteps();
    // The row number identifies the step, so the list must keep the order of UndoListEntries.
    ChooseUndoListEntry(steps.get(), UndoList, lstUndo->row(selected.first()));
  }
  close();
}

void TfrmUndo::changeEvent(QEvent* event) {
  // This event comes on gaining activation as well as on losing it, hence the check for the active
  // window.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) close();
  QWidget::changeEvent(event);
}

TfrmUndo* ShowUndoList(bool undo, QPoint at) {
  auto* form = new TfrmUndo(undo, MainWindowServices().MainWidget());
  form->FormShow();
  form->move(at);
  form->show();
  return form;
}

}  // namespace tabrix
