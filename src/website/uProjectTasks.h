#pragma once
// A web site's tasks: the task record, task ids, the filter and the texts of
// the task list's columns, worked out without the model so that they can be
// tested on their own.

#include "website/uWebSiteFile.h"

#include <QDateTime>
#include <QSet>
#include <QString>

namespace tabrix {

/// One task of a web site, as the task list and the Task Properties dialog
/// hold it.
struct TTaskDetails : TTaskRecord {
  /// The first line of Description.
  QString Summary;
};

/// The first line of a description (the text before the first CR LF).
QString TaskSummary(const QString& description);
/// A record read from the file with its summary.
TTaskDetails TaskFromRecord(const TTaskRecord& record);

/// A new task id: the UTC moment as year, month, day, hour, minute, second
/// and millisecond, each zero-padded (17 digits). When that id is taken, the
/// next free number after it.
QString MakeTaskId(const QDateTime& utc, const QSet<QString>& taken);

/// The filters of the task list, by index.
enum TTaskFilter { tfShowAll, tfActive, tfDueThisWeek, tfOverdue, tfFuture, tfCompleted };
/// The filter's item texts, index 0 to 5.
QStringList TaskFilterNames();
/// True when the task passes the filter at the moment now.
bool TaskMatchesFilter(const TTaskDetails& task, int filter, const QDateTime& now);

/// "High", "Normal", "Low".
QString TaskPriorityText(int priority);
/// "Not Started", "In Progress", "Completed".
QString TaskStatusText(int status);
/// The state image of a status: 7, 8 or 9.
int TaskStateImage(int status);
/// A date as the task list shows it: "dd/MM/yyyy hh:mm".
QString TaskListDate(const QDateTime& when);
/// The task list's column captions, in order.
QStringList TaskColumnNames();
/// The texts of a task's row, column by column.
QStringList TaskColumnTexts(const TTaskDetails& task);

}  // namespace tabrix
