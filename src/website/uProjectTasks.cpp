/*
 * Works out ids, summaries, filter results and column texts for tasks, keeping no state and taking
 * the current moment as an argument. TaskColumnNames and TaskColumnTexts must list their columns
 * in the same order, and TaskFilterNames must follow the order of TTaskFilter.
 */
#include "website/uProjectTasks.h"

#include <QStringList>

namespace tabrix {

QString TaskSummary(const QString& description) {
  const qsizetype end = description.indexOf(QLatin1String("\r\n"));
  return end < 0 ? description : description.left(end);
}

TTaskDetails TaskFromRecord(const TTaskRecord& record) {
  TTaskDetails task;
  static_cast<TTaskRecord&>(task) = record;
  task.Summary = TaskSummary(record.Description);
  return task;
}

QString MakeTaskId(const QDateTime& utc, const QSet<QString>& taken) {
  const QDateTime moment = utc.toUTC();
  // Seventeen digits fit in a qint64. Counting on from a taken id may give a number that is no
  // real time: after 20240131235959999 comes 20240131235960000.
  qint64 number = moment.toString(QStringLiteral("yyyyMMddhhmmsszzz")).toLongLong();
  QString id = QString::number(number);
  while (taken.contains(id)) id = QString::number(++number);
  return id;
}

QStringList TaskFilterNames() {
  return {QStringLiteral("Show All"),      QStringLiteral("Active Tasks"),  QStringLiteral("Due This Week"),
          QStringLiteral("Overdue Tasks"), QStringLiteral("Future Tasks"), QStringLiteral("Completed Tasks")};
}

// Status 2 counts as completed and leaves the three date filters. A task due exactly now is
// neither overdue nor due this week, while one due exactly seven days from now still is due this
// week. An unknown filter shows everything.
bool TaskMatchesFilter(const TTaskDetails& task, int filter, const QDateTime& now) {
  const bool open = task.Status != 2;
  switch (filter) {
    case tfActive:
      return task.Status == 1;
    case tfDueThisWeek:
      return open && task.Due > now && task.Due <= now.addDays(7);
    case tfOverdue:
      return open && task.Due < now;
    case tfFuture:
      return open && task.Begin > now;
    case tfCompleted:
      return task.Status == 2;
    default:
      return true;
  }
}

QString TaskPriorityText(int priority) {
  switch (priority) {
    case 0:
      return QStringLiteral("High");
    case 2:
      return QStringLiteral("Low");
    default:
      return QStringLiteral("Normal");
  }
}

QString TaskStatusText(int status) {
  switch (status) {
    case 1:
      return QStringLiteral("In Progress");
    case 2:
      return QStringLiteral("Completed");
    default:
      return QStringLiteral("Not Started");
  }
}

// Statuses out of range are clamped: -1 gives 7 and 5 gives 9.
int TaskStateImage(int status) { return 7 + qBound(0, status, 2); }

QString TaskListDate(const QDateTime& when) { return when.toString(QStringLiteral("dd/MM/yyyy hh:mm")); }

QStringList TaskColumnNames() {
  return {QStringLiteral("Subject"),    QStringLiteral("Priority"),    QStringLiteral("Assigned To"), QStringLiteral("Due Date"),
          QStringLiteral("Begin Date"), QStringLiteral("Description"), QStringLiteral("Category")};
}

QStringList TaskColumnTexts(const TTaskDetails& task) {
  return {task.Subject,          TaskPriorityText(task.Priority), task.To, TaskListDate(task.Due),
          TaskListDate(task.Begin), task.Summary,                 task.Category};
}

}  // namespace tabrix
