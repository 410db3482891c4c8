// The web site's tasks: loading, the filtered list, and the changes that
// reach the file at once and ask the other copies to reload.
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "website/uProject.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <algorithm>

namespace tabrix {

// Filters the tasks already in memory again, without reading the file. The choice reaches the file
// in SaveTasks.
void TTabrixProject::SetTaskFilterIndex(int index) {
  if (index == taskFilterIndex_) return;
  taskFilterIndex_ = index;
  FillTaskList();
}

void TTabrixProject::RestoreTasks() {
  // Set directly and not through SetTaskFilterIndex, because LoadTasks fills the list anyway and
  // would otherwise do it twice.
  taskFilterIndex_ = file_ ? file_->TaskFilter() : 0;
  LoadTasks();
}

// Replaces all of tasks_, so indexes and references into it do not outlive this call. Without a
// file the list ends up empty.
void TTabrixProject::LoadTasks() {
  tasks_.clear();
  if (file_)
    for (const TTaskRecord& record : file_->Tasks(Now())) tasks_.push_back(TaskFromRecord(record));
  FillTaskList();
}

// Task changes are normally written at once, so only those whose write failed earlier are tried
// again here. An id that fails once more stays in unsavedTasks_ for the next attempt.
void TTabrixProject::SaveTasks() {
  if (!file_) return;
  for (const TTaskDetails& task : tasks_)
    if (unsavedTasks_.contains(task.Id) && file_->WriteTask(task)) unsavedTasks_.remove(task.Id);
  file_->SetTaskFilter(taskFilterIndex_);
  // Counted from the file's own sections and not from tasks_, so a task that could not be written
  // is not included.
  file_->SetTaskCount(int(file_->ListSections(QStringLiteral("Tasks")).size()));
}

// The common path for writing one task. A failure is shown and the id remembered, so that
// SaveTasks can retry. Callers ask the other copies to reload only on true, since otherwise the
// file holds nothing new for them.
bool TTabrixProject::WriteTask(const TTaskDetails& task) {
  if (!file_) return false;
  if (file_->WriteTask(task)) {
    unsavedTasks_.remove(task.Id);
    return true;
  }
  unsavedTasks_.insert(task.Id);
  MessageDlg(QStringLiteral("The task \"%1\" could not be written to the WebSite file: %2").arg(task.Subject, file_->LastError()),
             mtError, mbOK);
  return false;
}

void TTabrixProject::RefillTaskItem(int row, const TTaskDetails& task) {
  const QStringList texts = TaskColumnTexts(task);
  for (int column = 0; column < texts.size(); ++column) {
    QStandardItem* item = taskModel_->item(row, column);
    // A row equal to the row count is allowed: setItem then enlarges the model, which is how
    // FillTaskList appends.
    if (!item) {
      item = new QStandardItem;
      taskModel_->setItem(row, column, item);
    }
    item->setText(texts[column]);
    item->setEditable(false);
  }
  QStandardItem* caption = taskModel_->item(row, 0);
  caption->setData(task.Id, prTaskId);
  caption->setData(TaskStateImage(task.Status), prStateIndex);
  // A missing file clears both the path and the icon of the row. The task itself keeps its
  // FileName.
  const bool hasFile = QFileInfo(task.FileName).isFile();
  caption->setData(hasFile ? task.FileName : QString(), prFileName);
  caption->setData(hasFile ? QVariant(FileTypeIcon(task.FileName)) : QVariant(), Qt::DecorationRole);
}

void TTabrixProject::FillTaskList() {
  taskModel_->clear();
  // Clearing the model drops its header texts too, so they are set again, even when no site is
  // open.
  taskModel_->setHorizontalHeaderLabels(TaskColumnNames());
  if (!isOpen_) return;
  const QDateTime now = Now();
  for (const TTaskDetails& task : tasks_) {
    // Tasks without a subject are hidden but stay in tasks_, so a row number is not an index into
    // it.
    if (task.Subject.isEmpty() || !TaskMatchesFilter(task, taskFilterIndex_, now)) continue;
    RefillTaskItem(taskModel_->rowCount(), task);
  }
}

// Goes from row to task by id. If the filter hides the first of two tasks, row 0 leads to index 1.
// The result is -1 when the row has no item or its task is gone from tasks_.
int TTabrixProject::TaskIndexOfRow(int row) const {
  const QStandardItem* item = taskModel_->item(row, 0);
  if (!item) return -1;
  const QString id = item->data(prTaskId).toString();
  for (size_t i = 0; i < tasks_.size(); ++i)
    if (tasks_[i].Id == id) return int(i);
  return -1;
}

// Looks in both places: the file may hold tasks another copy added since the last load, and memory
// may hold tasks whose write failed.
QSet<QString> TTabrixProject::TakenTaskIds() const {
  QSet<QString> taken;
  for (const TTaskDetails& task : tasks_) taken.insert(task.Id);
  if (file_)
    for (const QString& id : file_->ListSections(QStringLiteral("Tasks"))) taken.insert(id);
  return taken;
}

// The tabrix:: prefix picks the free function; without it the name would mean this member.
QString TTabrixProject::MakeTaskId() { return tabrix::MakeTaskId(Now().toUTC(), TakenTaskIds()); }

void TTabrixProject::NewTask(const QString& notes, const QString& fileName) {
  if (!isOpen_) return;
  TTaskDetails task;
  task.Description = notes;
  task.FileName = fileName;
  task.Due = task.Begin = Now();
  if (!host_->EditTaskDetails(task, true, GetHTMLDirectory())) return;
  {
    // The guard lasts for the inner block only, so updating_ has its former value again when
    // CheckSharedChanges runs.
    QScopedValueRollback<bool> guard(updating_, true);
    // The id is made after the dialog was accepted, so it is checked against the ids taken by
    // then.
    task.Id = MakeTaskId();
    task.Summary = TaskSummary(task.Description);
    tasks_.push_back(task);
    if (WriteTask(task)) {
      locks_->RequestTaskReloadByOthers();
      TouchMarkerFile();
    }
    FillTaskList();
  }
  CheckSharedChanges();
}

void TTabrixProject::EditTask(int row) {
  const int index = TaskIndexOfRow(row);
  if (index < 0 || !locks_) return;
  const QString id = tasks_[size_t(index)].Id;
  // A lock held by this same process does not stop the edit.
  if (locks_->IsTaskLocked(id) && locks_->GetTaskLockOwner(id) != pid_) {
    MessageDlg(QStringLiteral("This Task is currently being altered by another user. Please try again shortly."), mtInformation,
               mbOK);
    return;
  }
  {
    QScopedValueRollback<bool> guard(updating_, true);
    locks_->LockTask(id);
    // The dialog works on a copy, so cancelling leaves the listed task as it was.
    TTaskDetails copy = tasks_[size_t(index)];
    // Catching here makes sure the task's lock is released below even when the dialog or the
    // writing throws a std::exception.
    try {
      if (host_->EditTaskDetails(copy, false, GetHTMLDirectory())) {
        // The list may have been reloaded while the dialog was open.
        copy.Id = id;
        copy.Summary = TaskSummary(copy.Description);
        // Searched by id, since the old index may point elsewhere by now. A task no longer in the
        // list is added again, so the user's edit is not lost.
        const auto at = std::find_if(tasks_.begin(), tasks_.end(), [&](const TTaskDetails& t) { return t.Id == id; });
        if (at != tasks_.end()) *at = copy;
        else tasks_.push_back(copy);
        if (WriteTask(copy)) {
          locks_->RequestTaskReloadByOthers();
          TouchMarkerFile();
        }
        FillTaskList();
      }
    } catch (const std::exception&) {
    }
    if (locks_) locks_->UnlockTask(id);
  }
  CheckSharedChanges();
}

void TTabrixProject::DeleteTask(int row) {
  const QStandardItem* item = taskModel_->item(row, 0);
  if (!item || !file_) return;
  if (MessageDlg(QStringLiteral("Are you sure you want to delete this task?"), mtConfirmation, mbYes | mbNo) != mrYes) return;
  {
    QScopedValueRollback<bool> guard(updating_, true);
    // Looked up after the question, because the list may have changed while it was open. If the
    // task is gone, the list is loaded afresh.
    const int index = TaskIndexOfRow(row);
    if (index < 0) {
      LoadTasks();
    } else {
      const QString id = tasks_[size_t(index)].Id;
      tasks_.erase(tasks_.begin() + index);
      unsavedTasks_.remove(id);
      if (file_->DeleteTask(id)) {
        locks_->RequestTaskReloadByOthers();
        TouchMarkerFile();
      } else {
        MessageDlg(QStringLiteral("The task could not be deleted from the WebSite file: ") + file_->LastError(), mtError, mbOK);
      }
      taskModel_->removeRow(row);
    }
  }
  CheckSharedChanges();
}

void TTabrixProject::SetTaskStatus(int row, int status) {
  const int index = TaskIndexOfRow(row);
  if (index < 0) return;
  {
    QScopedValueRollback<bool> guard(updating_, true);
    TTaskDetails& task = tasks_[size_t(index)];
    task.Status = status;
    if (WriteTask(task)) {
      locks_->RequestTaskReloadByOthers();
      TouchMarkerFile();
    }
    // The status has no text column, so only the state image is refreshed. The filter is not
    // applied again: a task completed under "Active Tasks" stays visible until the next fill.
    taskModel_->item(row, 0)->setData(TaskStateImage(status), prStateIndex);
  }
  CheckSharedChanges();
}

void TTabrixProject::NewTaskForDocument(int fileRow) {
  const QStandardItem* item = files_->item(fileRow);
  if (item) NewTask(QStringLiteral("Please edit this file."), item->data(prFileName).toString());
}

void TTabrixProject::OpenTaskDocument(int row) {
  const int index = TaskIndexOfRow(row);
  if (index < 0) return;
  // Taken from the task and not from the row, whose path is blank when the file was missing at the
  // last fill.
  const QString path = tasks_[size_t(index)].FileName;
  if (!QFileInfo(path).isFile()) {
    MessageDlg(QStringLiteral("Tabrix cannot find this file."), mtError, mbOK);
    return;
  }
  OpenForEditing(path, true);
}

QString TTabrixProject::GetTaskSortOrder(int column) const { return taskOrder_.GetSortOrder(column); }

void TTabrixProject::SetTaskSortOrder(int column, const QString& text) {
  if (column >= 0 && column < taskSortTexts_.size()) taskSortTexts_[column] = text;
}

ISortOrderQuery& TTabrixProject::TaskSortOrder() { return taskOrder_; }

}  // namespace tabrix
