/*
 * Shows a TEditErrorModel as a modal dialog and hands the user's choice back to it. The
 * constructor fills the controls from the model once, and nothing flows back until Update or Edit
 * Files, which both call TakeChoice, then the model's own method, then accept. Cancel rejects and
 * leaves the model as it was. The form holds the model by reference, so the model must outlive it.
 */
#include "website/fEditError.h"

#include "common/uFileDialogs.h"
#include "common/uWizardDefault.h"
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

TfrmEditError::TfrmEditError(TEditErrorModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  EnterPressesTheFocusedButton(this);
  setObjectName(QStringLiteral("frmEditError"));
  setWindowTitle(model.Caption());
  auto* layout = new QVBoxLayout(this);
  lblResource = new QLabel(model.LabelText(), this);
  layout->addWidget(lblResource);
  auto* row = new QHBoxLayout;
  edtResource = new QLineEdit(model.NewText, this);
  edtResource->setObjectName(QStringLiteral("edtResource"));
  lblCollect = new QLabel(model.NewText, this);
  spdBrowse = new QToolButton(this);
  spdBrowse->setText(QStringLiteral("..."));
  row->addWidget(edtResource, 1);
  row->addWidget(lblCollect, 1);
  row->addWidget(spdBrowse);
  layout->addLayout(row);
  // The edit box and the label share one place in the row and hold the same text. In collect mode
  // only the label shows, so the text can be read but not changed.
  edtResource->setVisible(!model.CollectMode());
  spdBrowse->setVisible(!model.CollectMode());
  lblCollect->setVisible(model.CollectMode());
  radAll = new QRadioButton(model.AllCaption(), this);
  radSelected = new QRadioButton(model.SelectedCaption(), this);
  radAll->setChecked(true);
  layout->addWidget(radAll);
  layout->addWidget(radSelected);
  lvDocuments = new QListWidget(this);
  lvDocuments->setObjectName(QStringLiteral("lvDocuments"));
  lvDocuments->setSelectionMode(QAbstractItemView::ExtendedSelection);
  const QStringList captions = model.Captions();
  for (const QString& caption : captions)
    lvDocuments->addItem(new QListWidgetItem(FileTypeIcon(caption), caption));
  layout->addWidget(lvDocuments, 1);
  auto* buttons = new QHBoxLayout;
  buttUpdate = new QPushButton(QStringLiteral("&Update"), this);
  buttCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  buttEditFiles = new QPushButton(QStringLiteral("&Edit Files"), this);
  buttUpdate->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(buttUpdate);
  buttons->addWidget(buttCancel);
  buttons->addWidget(buttEditFiles);
  layout->addLayout(buttons);
  resize(460, 320);

  // Selecting a document implies the "selected" choice. Clearing the selection does not switch
  // back to all pages.
  connect(lvDocuments, &QListWidget::itemSelectionChanged, this, [this] {
    if (!lvDocuments->selectedItems().isEmpty()) radSelected->setChecked(true);
  });
  // The clicked item is not passed on, as buttEditFilesClick works from the list's selection.
  connect(lvDocuments, &QListWidget::itemDoubleClicked, this, [this] { buttEditFilesClick(); });
  connect(buttUpdate, &QPushButton::clicked, this, &TfrmEditError::buttUpdateClick);
  connect(buttCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(buttEditFiles, &QPushButton::clicked, this, &TfrmEditError::buttEditFilesClick);
  connect(spdBrowse, &QToolButton::clicked, this, &TfrmEditError::spdBrowseClick);
}

// Copies the controls into the model; it has to run before the model's Update or EditFiles, which
// would otherwise work with the old choice. The row numbers come out ascending and match the
// positions in model.Captions(), because the items were added in that order and the list is not
// sorted. They are stored even when all pages are chosen.
void TfrmEditError::TakeChoice() {
  model_.NewText = edtResource->text();
  QList<int> rows;
  for (int i = 0; i < lvDocuments->count(); ++i)
    if (lvDocuments->item(i)->isSelected()) rows << i;
  model_.Selected = rows;
  model_.AllPages = radAll->isChecked();
}

void TfrmEditError::buttUpdateClick() {
  TakeChoice();
  model_.Update();
  accept();
}

void TfrmEditError::buttEditFilesClick() {
  TakeChoice();
  setWindowTitle(QStringLiteral("Opening Files for Editing..."));
  model_.EditFiles();
  accept();
}

void TfrmEditError::spdBrowseClick() {
  TFileDialog dialog(this);
  dialog.Filter = QStringLiteral("Graphics Files (*.jpg, *.gif, *.png)|*.jpg;*.gif; *.png|All Files (*.*)|*.*");
  // The chooser starts in the directory part of the start text: "images/a.gif" gives "images", and
  // a bare file name gives ".".
  dialog.InitialDir = model_.StartText().isEmpty() ? QString() : QFileInfo(model_.StartText()).path();
  dialog.Title = QStringLiteral("Replace Resource File");
  // A cancelled chooser leaves the text alone. A chosen name goes into the edit box only and
  // reaches the model with the next TakeChoice.
  if (dialog.Execute()) edtResource->setText(dialog.Filename);
}

// True after Edit Files as well as after Update, since both end in accept().
bool RunEditErrorDialog(TEditErrorModel& model) {
  TfrmEditError form(model, QApplication::activeWindow());
  return ShowModal(form) == mrOk;
}

}  // namespace tabrix
