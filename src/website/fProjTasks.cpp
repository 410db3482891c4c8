/*
 * Edits one project task in a modal dialog, with the rules kept in a model that knows no widgets.
 * Execute loads the model from the caller's task, copies it to the controls and runs the dialog.
 * OK copies the controls back and lets Accept check them and write the task, so Cancel leaves that
 * task as it was. Files below the base folder are shown relative to it but stored with full paths,
 * and notes use plain line feeds in the dialog but CRLF in the task.
 */
#include "website/fProjTasks.h"

#include "common/brincomb.h"
#include "common/uFileDialogs.h"
#include "common/uHelpContext.h"
#include "common/uWizardDefault.h"
#include "platform/MessageDlg.h"
#include "shell/uImageLists.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tabrix {

// ---------------------------------------------------------------- the logic

QString TProjTasksModel::Shown(const QString& path) const {
  // A path that names no existing file is shown as it is, and so is every path when there is no
  // base folder.
  if (path.isEmpty() || base_.isEmpty() || !QFileInfo(path).isFile()) return path;
  // The slash at the end stops a sibling folder from matching: with base /web/site,
  // /web/site/img/a.htm becomes img/a.htm, while /web/site2/a.htm stays whole.
  const QString base = QDir(base_).absolutePath() + QLatin1Char('/');
  return path.startsWith(base) ? QDir(base_).relativeFilePath(path) : path;
}

void TProjTasksModel::ShowNew(const QString& notes, const QString& fileName, const QString& category, const QDateTime& now,
                              const QString& baseFolder) {
  base_ = baseFolder;
  Subject.clear();
  AssignedTo.clear();
  AssignedBy.clear();
  Priority = 1;
  Begin = Due = now;
  Status = 0;
  Category = category;
  Notes = notes;
  FileName = fileName;
}

void TProjTasksModel::ShowEdit(const TTaskDetails& task, const QString& baseFolder) {
  base_ = baseFolder;
  Subject = task.Subject;
  AssignedTo = task.To;
  AssignedBy = task.From;
  Status = task.Status;
  Priority = task.Priority;
  Category = task.Category;
  Begin = task.Begin;
  Due = task.Due;
  FileName = Shown(task.FileName);
  Notes = task.Description;
  // Undoes what Accept does to the notes: two lines, each ended by CRLF, become two lines with one
  // line feed between them, and Accept restores the same text. Only one line end is dropped, so
  // further blank lines at the end survive.
  Notes.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (Notes.endsWith(QLatin1Char('\n'))) Notes.chop(1);
}

void TProjTasksModel::FileChosen(const QString& path) { FileName = Shown(path); }

// Both checks come before the first assignment, so a refused task is left untouched. A Status of
// -1, from a combo with nothing chosen, is refused here.
QString TProjTasksModel::Accept(TTaskDetails& task) const {
  if (Subject.isEmpty()) return QStringLiteral("Please enter a Subject for this task.");
  if (Status < 0 || Status > 2) return QStringLiteral("Please enter a Status for this task.");
  task.Subject = Subject;
  task.To = AssignedTo;
  task.From = AssignedBy;
  task.Status = Status;
  task.Priority = Priority;
  task.Category = Category;
  task.Begin = Begin;
  task.Due = Due;
  // A relative name is resolved against the base folder and an absolute one is kept; cleanPath
  // then folds the dots, so img/../a.htm under /web becomes /web/a.htm. An empty name stays empty,
  // since resolving it would give the base folder itself.
  task.FileName = FileName.isEmpty() ? QString() : QDir::cleanPath(QDir(base_).absoluteFilePath(FileName));
  task.Description.clear();
  // Splitting an empty string gives one empty line, so without this check empty notes would be
  // stored as a lone CRLF.
  if (!Notes.isEmpty())
    for (const QString& line : Notes.split(QLatin1Char('\n'))) task.Description += line + QStringLiteral("\r\n");
  task.Summary = TaskSummary(task.Description);
  return {};
}

// ---------------------------------------------------------------- the form

namespace {

const QString kRecentTasks = QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config\\Recent\\Tasks");

// The three history combos differ only in their registry value under the shared key. Path, value
// name and the limit of 20 entries are set before Loaded() is called.
TBrinCombo* RecentCombo(QWidget* parent, const char* value) {
  auto* combo = new TBrinCombo(parent);
  combo->setEditable(true);
  combo->RegStore = true;
  combo->PreventDuplicates = true;
  combo->MoveSelectedToTop = true;
  combo->SetMaxItems(20);
  combo->SetRegPath(kRecentTasks);
  combo->RegValue = QLatin1String(value);
  combo->Loaded();
  return combo;
}

}  // namespace

TfrmProjTasks::TfrmProjTasks(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmProjTasks"));
  setWindowTitle(QStringLiteral("Task Properties"));
  EnterPressesTheFocusedButton(this);
  auto* form = new QFormLayout;
  txtName = new QLineEdit(this);
  form->addRow(QStringLiteral("Subject :"), txtName);
  cmbAssTo = RecentCombo(this, "AssTo");
  form->addRow(QStringLiteral("Assigned To :"), cmbAssTo);
  cmbAssBy = RecentCombo(this, "AssBy");
  form->addRow(QStringLiteral("Assigned By :"), cmbAssBy);
  // Each status and priority with its picture: statuses images 0 to 2,
  // priorities 3 to 5.
  cmbStatus = new QComboBox(this);
  // The item's index is the status itself, which is how ModelToForm and FormToModel convert
  // between them; the same holds for the priorities.
  for (int status = 0; status < 3; ++status) cmbStatus->addItem(TaskImage(status), TaskStatusText(status));
  form->addRow(QStringLiteral("Status :"), cmbStatus);
  cmbPriority = new QComboBox(this);
  for (int priority = 0; priority < 3; ++priority) cmbPriority->addItem(TaskImage(3 + priority), TaskPriorityText(priority));
  form->addRow(QStringLiteral("Priority :"), cmbPriority);
  cmbCategory = RecentCombo(this, "Category");
  form->addRow(QStringLiteral("Category :"), cmbCategory);
  dtpBegin = new QDateTimeEdit(this);
  dtpBegin->setCalendarPopup(true);
  dtpBegin->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm"));
  form->addRow(QStringLiteral("Begin Date:"), dtpBegin);
  dtpDue = new QDateTimeEdit(this);
  dtpDue->setCalendarPopup(true);
  dtpDue->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm"));
  form->addRow(QStringLiteral("Date Due:"), dtpDue);
  auto* fileRow = new QHBoxLayout;
  txtFileName = new QLineEdit(this);
  spdFile = new QToolButton(this);
  spdFile->setText(QStringLiteral("..."));
  fileRow->addWidget(txtFileName);
  fileRow->addWidget(spdFile);
  form->addRow(QStringLiteral("Filename :"), fileRow);
  memDesc = new QPlainTextEdit(this);
  form->addRow(QStringLiteral("Notes : "), memDesc);

  auto* buttons = new QHBoxLayout;
  butHelp = new QPushButton(QStringLiteral("&Help"), this);
  butOK = new QPushButton(QStringLiteral("OK"), this);
  butOK->setDefault(true);
  butCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(butHelp);
  buttons->addStretch();
  buttons->addWidget(butOK);
  buttons->addWidget(butCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // Named as their members, so scripts and tests can find them.
  txtName->setObjectName(QStringLiteral("txtName"));
  cmbAssTo->setObjectName(QStringLiteral("cmbAssTo"));
  cmbAssBy->setObjectName(QStringLiteral("cmbAssBy"));
  cmbStatus->setObjectName(QStringLiteral("cmbStatus"));
  cmbPriority->setObjectName(QStringLiteral("cmbPriority"));
  cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
  dtpBegin->setObjectName(QStringLiteral("dtpBegin"));
  dtpDue->setObjectName(QStringLiteral("dtpDue"));
  txtFileName->setObjectName(QStringLiteral("txtFileName"));
  spdFile->setObjectName(QStringLiteral("spdFile"));
  memDesc->setObjectName(QStringLiteral("memDesc"));
  butHelp->setObjectName(QStringLiteral("butHelp"));
  butOK->setObjectName(QStringLiteral("butOK"));
  butCancel->setObjectName(QStringLiteral("butCancel"));

  connect(butOK, &QPushButton::clicked, this, &TfrmProjTasks::butOKClick);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(butHelp, &QPushButton::clicked, this, [] { ShowHelpContext(721); });
  connect(spdFile, &QToolButton::clicked, this, &TfrmProjTasks::spdFileClick);
}

void TfrmProjTasks::ModelToForm() {
  txtName->setText(model_.Subject);
  cmbAssTo->setEditText(model_.AssignedTo);
  cmbAssBy->setEditText(model_.AssignedBy);
  cmbStatus->setCurrentIndex(model_.Status);
  cmbPriority->setCurrentIndex(model_.Priority);
  // A category from the list is selected as an entry. For other text the index becomes -1, which
  // empties the edit field, so the text has to be set afterwards.
  const int category = cmbCategory->findText(model_.Category);
  cmbCategory->setCurrentIndex(category);
  if (category < 0) cmbCategory->setEditText(model_.Category);
  dtpBegin->setDateTime(model_.Begin);
  dtpDue->setDateTime(model_.Due);
  txtFileName->setText(model_.FileName);
  memDesc->setPlainText(model_.Notes);
}

void TfrmProjTasks::FormToModel() {
  model_.Subject = txtName->text();
  model_.AssignedTo = cmbAssTo->currentText();
  model_.AssignedBy = cmbAssBy->currentText();
  model_.Status = cmbStatus->currentIndex();
  model_.Priority = cmbPriority->currentIndex();
  model_.Category = cmbCategory->currentText();
  model_.Begin = dtpBegin->dateTime();
  model_.Due = dtpDue->dateTime();
  model_.FileName = txtFileName->text();
  model_.Notes = memDesc->toPlainText();
}

bool TfrmProjTasks::Execute(TTaskDetails& task, bool isNew, const QString& baseFolder) {
  if (isNew) {
    const QStringList categories = cmbCategory->Entries();
    // A new task still brings its Description and FileName as starting values. With no recent
    // categories, value(0) gives an empty string instead of failing.
    model_.ShowNew(task.Description, task.FileName, categories.value(0), QDateTime::currentDateTime(), baseFolder);
  } else {
    model_.ShowEdit(task, baseFolder);
  }
  ModelToForm();
  // butOKClick writes through this pointer. It is set only while the dialog runs, because the task
  // belongs to the caller and may not outlive the call.
  task_ = &task;
  const bool ok = ShowModal(*this) == mrOk;
  task_ = nullptr;
  return ok;
}

void TfrmProjTasks::butOKClick() {
  FormToModel();
  TTaskDetails scratch;
  // Outside Execute there is no task to fill, so the same checks run against a scratch one whose
  // result is dropped.
  TTaskDetails& task = task_ ? *task_ : scratch;
  const QString refused = model_.Accept(task);
  if (!refused.isEmpty()) {
    MessageDlg(refused, mtError, mbOK);
    return;
  }
  // Reached only once the task is accepted, so refused or cancelled entries are not added to the
  // recent lists here.
  for (TBrinCombo* combo : {cmbAssTo, cmbAssBy, cmbCategory}) {
    combo->AddHistoryItem(combo->currentText());
    combo->WriteToRegistry();
  }
  accept();
}

void TfrmProjTasks::spdFileClick() {
  const QString chosen = ChooseFileToOpen(this, QStringLiteral("Choose File"), model_.BaseFolder(),
                                          QStringLiteral("HTML Files (*.htm *.html *.shtml);;All Files (*)"));
  if (chosen.isEmpty()) return;
  // The controls are read first: done after FileChosen, this would put the old text of the file
  // box back into the model. Only that box is then updated.
  FormToModel();
  model_.FileChosen(chosen);
  txtFileName->setText(model_.FileName);
}

}  // namespace tabrix
