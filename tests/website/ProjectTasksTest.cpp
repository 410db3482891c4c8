// The web site's tasks: the filter, ids, loading, and changes shared between
// two running copies of the model.
#include "SiteHostSupport.h"
#include "platform/Keyring.h"
#include "support/TestSupport.h"
#include "shell/ItemPictures.h"
#include "shell/uImageLists.h"
#include "website/fProjTasks.h"

#include <QComboBox>
#include <QMap>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Checks site tasks from the bottom up: first the plain functions that filter tasks and make their
// ids, then the model with its table, and last the dialog and its form. The model tests work on a
// real web-site file, so a change made through one model is confirmed by reading that file again
// or by letting a second model look for changes. The models share one fixed clock, which makes
// dates exact and lets two tasks be created at the same instant. A host's editTask callback plays
// the user in the dialog: it fills in the task and returns true to accept it.
const QDateTime kNow(QDate(2024, 3, 6), QTime(12, 0));

// The day counts are offsets from kNow, so Task(0, 3) is due on 9 March 2024 at 12:00 and began on
// 5 March. Status runs 0 for not started, 1 for in progress and 2 for completed.
TTaskDetails Task(int status, int dueDays, int beginDays = -1) {
  TTaskDetails t;
  t.Subject = QStringLiteral("task");
  t.Status = status;
  t.Due = kNow.addDays(dueDays);
  t.Begin = kNow.addDays(beginDays);
  return t;
}

TEST(TaskFilter, EachFilterPassesItsTasks) {
  struct Case {
    const char* what;
    TTaskDetails task;
    int filter;
    bool passes;
  };
  // The rows pin the edges of the filters. The week includes its last moment, 13 March at 12:00,
  // but nothing already due, so a task is never both overdue and due this week. Completed tasks
  // drop out of both, and the future filter goes by Begin, not Due.
  const Case cases[] = {
      {"show all takes a completed task", Task(2, -5), tfShowAll, true},
      {"active is in progress", Task(1, 30), tfActive, true},
      {"active refuses not started", Task(0, 30), tfActive, false},
      {"due in three days", Task(0, 3), tfDueThisWeek, true},
      {"due in exactly seven days", Task(1, 7), tfDueThisWeek, true},
      {"due in ten days", Task(0, 10), tfDueThisWeek, false},
      {"completed, due in three days", Task(2, 3), tfDueThisWeek, false},
      {"already due is not this week", Task(0, -1), tfDueThisWeek, false},
      {"overdue", Task(0, -1), tfOverdue, true},
      {"overdue but completed", Task(2, -1), tfOverdue, false},
      {"future begin", Task(0, 20, 2), tfFuture, true},
      {"began already", Task(1, 20, -2), tfFuture, false},
      {"completed", Task(2, 1), tfCompleted, true},
      {"in progress is not completed", Task(1, 1), tfCompleted, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TaskMatchesFilter(c.task, c.filter, kNow), c.passes) << c.what;
}

TEST(TaskIds, FixedWidthAndDistinct) {
  const QDateTime moment(QDate(2024, 1, 5), QTime(9, 3, 7, 45), Qt::UTC);
  // Year, month, day, hour, minute, second and three digits of milliseconds: 2024 01 05 09 03 07
  // 045, 17 characters in all.
  EXPECT_EQ(MakeTaskId(moment, {}), QStringLiteral("20240105090307045"));
  // Two moments whose unpadded texts would be the same.
  const QString a = MakeTaskId(QDateTime(QDate(2024, 1, 11), QTime(12, 3, 4, 5), Qt::UTC), {});
  // Without padding both would read 202411112345. Padded, they are 20240111120304005 and
  // 20241101012304005.
  const QString b = MakeTaskId(QDateTime(QDate(2024, 11, 1), QTime(1, 23, 4, 5), Qt::UTC), {});
  EXPECT_NE(a, b);
  QSet<QString> taken;
  // The moment stays the same while the set of taken ids grows, so each round after the first has
  // to find another free id. Counting up from 045 would use up the milliseconds after 955 ids, so
  // 1000 rounds also reach past the end of that second.
  for (int i = 0; i < 1000; ++i) {
    const QString id = MakeTaskId(moment, taken);
    ASSERT_EQ(id.size(), 17) << id.toStdString();
    ASSERT_FALSE(taken.contains(id));
    taken.insert(id);
  }
}

// Both models of a test open the same site_, but each has its own host. One copy's dialog callback
// can therefore run while the other copy's is still on the stack.
class ProjectTasksTest : public SiteTest {
 protected:
  // A copy of the model under its own id, with a fixed clock.
  std::unique_ptr<TTabrixProject> Copy(SiteHost& host, const char* id) {
    // Copies in one process count as separate running programs because their ids differ. The model
    // gets a pointer to the host, so the host has to outlive it; the hosts are fixture members for
    // that reason.
    auto p = std::make_unique<TTabrixProject>(&host, nullptr, QLatin1String(id));
    p->SetClock([] { return kNow; });
    return p;
  }
  // Returns true so that a callback can pass the result straight on as the user's OK.
  static bool Fill(TTaskDetails& task, const QString& subject) {
    task.Subject = subject;
    task.To = QStringLiteral("Ann");
    return true;
  }
  // Finds the row in this copy's own table, since the same task can stand at different rows in two
  // copies. The first match wins when subjects repeat, and -1 means the task is not listed.
  static int RowOf(TTabrixProject& p, const QString& subject) {
    for (int row = 0; row < p.lvTasks()->rowCount(); ++row)
      if (p.lvTasks()->item(row, 0)->text() == subject) return row;
    return -1;
  }

  SiteHost hostA_, hostB_;
};

TEST_F(ProjectTasksTest, LoadingSkipsTasksWithoutSubjectAndReadsBadDatesAsNow) {
  {
    // The block ends the writer's life before a model opens the same file.
    TWebSiteFile file(site_);
    TTaskRecord kept;
    kept.Id = QStringLiteral("1");
    kept.Subject = QStringLiteral("Proof-read");
    kept.Description = QStringLiteral("first line\r\nsecond\r\n");
    kept.Due = kept.Begin = kNow.addDays(-3);
    ASSERT_TRUE(file.WriteTask(kept));
    // Overwrites the good Due just stored by WriteTask with text that is no date.
    ASSERT_TRUE(file.WriteString(QStringLiteral("Tasks\\1"), QStringLiteral("Due"), QStringLiteral("tomorrow")));
    // Task 2 gets a To but no Subject, which is what makes loading pass over it.
    ASSERT_TRUE(file.WriteString(QStringLiteral("Tasks\\2"), QStringLiteral("To"), QStringLiteral("nobody")));
  }
  auto project = Copy(hostA_, "A");
  ASSERT_TRUE(project->OpenWebSite(site_));
  ASSERT_EQ(project->TaskList().size(), 1u);
  const TTaskDetails& task = project->TaskList()[0];
  // Due falls back to the model's clock, while Begin, still readable, keeps its stored date of 3
  // March.
  EXPECT_EQ(task.Due, kNow);
  EXPECT_EQ(task.Begin, kNow.addDays(-3));
  EXPECT_EQ(task.Summary, QStringLiteral("first line"));
  ASSERT_EQ(project->lvTasks()->rowCount(), 1);
  EXPECT_EQ(project->lvTasks()->item(0, 1)->text(), QStringLiteral("Normal"));
  EXPECT_EQ(project->lvTasks()->item(0, 3)->text(), QStringLiteral("06/03/2024 12:00"));
  EXPECT_EQ(project->lvTasks()->item(0, 0)->data(prStateIndex).toInt(), 7);

  project->SetTaskFilterIndex(tfCompleted);
  EXPECT_EQ(project->lvTasks()->rowCount(), 0);
}

TEST_F(ProjectTasksTest, ClearingAssignedToLeavesNoToKey) {
  auto project = Copy(hostA_, "A");
  ASSERT_TRUE(project->OpenWebSite(site_));
  hostA_.editTask = [](TTaskDetails& t, bool) { return Fill(t, QStringLiteral("Logo")); };
  project->NewTask(QString(), QString());
  const QString id = project->TaskList().at(0).Id;
  // New and edited tasks go through the same callback, and isNew tells them apart.
  hostA_.editTask = [](TTaskDetails& t, bool isNew) {
    EXPECT_FALSE(isNew);
    t.To.clear();
    return true;
  };
  project->EditTask(0);
  const TWebSiteFile file(site_);
  // Listing the keys tells a removed To from one stored with empty text. The check for Subject
  // shows that the right section was listed, as an empty list would pass the check for To.
  const QStringList keys = file.ListKeys(QStringLiteral("Tasks\\") + id);
  EXPECT_TRUE(keys.contains(QStringLiteral("Subject")));
  EXPECT_FALSE(keys.contains(QStringLiteral("To"))) << keys.join(QLatin1Char(',')).toStdString();
}

TEST_F(ProjectTasksTest, TwoCopiesShareTasksWithoutLosingOrRenumbering) {
  auto a = Copy(hostA_, "A");
  auto b = Copy(hostB_, "B");
  ASSERT_TRUE(a->OpenWebSite(site_));
  ASSERT_TRUE(b->OpenWebSite(site_));
  // Tasks made in one millisecond still get ids of their own.
  hostA_.editTask = [](TTaskDetails& t, bool) { return Fill(t, QStringLiteral("from A")); };
  a->NewTask(QString(), QString());
  a->NewTask(QString(), QString());
  hostB_.editTask = [](TTaskDetails& t, bool) { return Fill(t, QStringLiteral("from B")); };
  b->NewTask(QStringLiteral("Please edit this file."), QString());
  // Still two: B's task is already in the file, but A has not looked for shared changes yet.
  ASSERT_EQ(a->TaskList().size(), 2u);
  EXPECT_NE(a->TaskList()[0].Id, a->TaskList()[1].Id);

  // A sees B's task at its next watcher turn.
  a->CheckSharedChanges();
  EXPECT_EQ(a->TaskList().size(), 3u);

  // B edits while A has the dialog open on the same task: B is turned away.
  const int row = RowOf(*a, QStringLiteral("from B"));
  ASSERT_GE(row, 0);
  ScopedMessageAnswer answers;
  // This runs inside a->EditTask, while A holds its lock on the task, so B's attempt falls in the
  // middle of A's edit.
  hostA_.editTask = [&](TTaskDetails& t, bool) {
    b->EditTask(RowOf(*b, QStringLiteral("from B")));
    t.Status = 1;
    return true;
  };
  bool bEdited = false;
  // Has to be in place before A's edit starts, because B's attempt happens during it. The flag
  // turns true if B's dialog opens at all.
  hostB_.editTask = [&](TTaskDetails&, bool) { return bEdited = true; };
  a->EditTask(row);
  EXPECT_FALSE(bEdited);
  ASSERT_EQ(answers.Asked().size(), 1u);
  EXPECT_EQ(answers.Asked()[0].text, QStringLiteral("This Task is currently being altered by another user. Please try again shortly."));
  // Once A's dialog closed the lock is gone.
  b->CheckSharedChanges();
  b->EditTask(RowOf(*b, QStringLiteral("from B")));
  EXPECT_TRUE(bEdited);

  // B adds a task A never loaded; A closes: nothing is lost or renumbered.
  hostB_.editTask = [](TTaskDetails& t, bool) { return Fill(t, QStringLiteral("late")); };
  // A does not check for changes after this, so it closes with a list that lacks the new task.
  // Writing that list back as the whole truth would drop it.
  b->NewTask(QString(), QString());
  QStringList idsBefore;
  for (const TTaskDetails& t : b->TaskList()) idsBefore.append(t.Id);
  ASSERT_TRUE(a->CloseWebSite());
  const TWebSiteFile file(site_);
  QStringList idsAfter;
  for (const TTaskRecord& t : file.Tasks()) idsAfter.append(t.Id);
  // Sorted because the promise is about which ids exist, not their order.
  idsBefore.sort();
  idsAfter.sort();
  EXPECT_EQ(idsAfter, idsBefore);
  EXPECT_EQ(file.TaskFilter(), 0);
}

TEST_F(ProjectTasksTest, StatusAndDeleteReachTheFile) {
  auto project = Copy(hostA_, "A");
  ASSERT_TRUE(project->OpenWebSite(site_));
  hostA_.editTask = [](TTaskDetails& t, bool) { return Fill(t, QStringLiteral("Menu")); };
  project->NewTask(QString(), QString());
  project->SetTaskStatus(0, 2);
  EXPECT_EQ(project->lvTasks()->item(0, 0)->data(prStateIndex).toInt(), 9);
  // A new TWebSiteFile reads what is stored, so the status was saved at once and did not wait for
  // the site to close.
  EXPECT_EQ(TWebSiteFile(site_).Tasks().at(0).Status, 2);
  {
    // The block takes the No answer away before the Yes below is set up.
    ScopedMessageAnswer no(mrNo);
    project->DeleteTask(0);
  }
  EXPECT_EQ(TWebSiteFile(site_).Tasks().size(), 1u);
  ScopedMessageAnswer yes(mrYes);
  project->DeleteTask(0);
  EXPECT_TRUE(TWebSiteFile(site_).Tasks().empty());
  EXPECT_EQ(project->lvTasks()->rowCount(), 0);
}

TEST(TaskDialog, ChecksAndFileNames) {
  QTemporaryDir dir;
  const QString base = dir.path() + QStringLiteral("/site");
  // The file has to exist, because the dialog shortens a path to one relative to the base only for
  // a document that is there.
  WriteFile(base + QStringLiteral("/pages/a.html"));
  TProjTasksModel dialog;
  TTaskDetails task;
  task.Subject = QStringLiteral("old");
  task.FileName = base + QStringLiteral("/pages/a.html");
  dialog.ShowEdit(task, base);
  EXPECT_EQ(dialog.FileName, QStringLiteral("pages/a.html"));

  // A document that was deleted keeps its name as stored.
  task.FileName = base + QStringLiteral("/gone.html");
  dialog.ShowEdit(task, base);
  EXPECT_EQ(dialog.FileName, task.FileName);
  TTaskDetails out;
  // Accept returns the message for the user; an empty one means the task was taken over into out.
  ASSERT_TRUE(dialog.Accept(out).isEmpty());
  EXPECT_EQ(out.FileName, task.FileName);

  dialog.FileName = QStringLiteral("pages/a.html");
  dialog.Notes = QStringLiteral("one\ntwo");
  ASSERT_TRUE(dialog.Accept(out).isEmpty());
  // The short name is joined to the base again, undoing what ShowEdit did.
  EXPECT_EQ(out.FileName, base + QStringLiteral("/pages/a.html"));
  // Line ends become CR LF and the last line gets one too, while Summary keeps just the first
  // line.
  EXPECT_EQ(out.Description, QStringLiteral("one\r\ntwo\r\n"));
  EXPECT_EQ(out.Summary, QStringLiteral("one"));

  dialog.Subject.clear();
  EXPECT_EQ(dialog.Accept(out), QStringLiteral("Please enter a Subject for this task."));
  dialog.Subject = QStringLiteral("x");
  dialog.Status = -1;
  EXPECT_EQ(dialog.Accept(out), QStringLiteral("Please enter a Status for this task."));
}

// Task Properties shows each status and each priority with its picture,
// no two alike, also where the desktop has no icon theme.
class TaskDialogPictures : public FreshRegistryTest {};

TEST_F(TaskDialogPictures, StatusAndPriorityShowTheirPictures) {
  // Comes before the form is built, so that the form has no theme to take its pictures from.
  OnDesktopWithoutIconTheme();
  TfrmProjTasks form;
  QMap<QString, QImage> drawn;
  // The number is where the combo's pictures start in TaskImage: 0 to 2 for the statuses, 3 to 5
  // for the priorities.
  for (const auto& [combo, first] : {std::pair{form.cmbStatus, 0}, std::pair{form.cmbPriority, 3}}) {
    ASSERT_EQ(combo->count(), 3);
    for (int item = 0; item < 3; ++item) {
      const QString text = combo->itemText(item);
      const QIcon icon = combo->itemIcon(item);
      EXPECT_TRUE(IconFault(icon).isEmpty()) << text.toStdString() << ": " << IconFault(icon).toStdString();
      const QImage image = icon.pixmap(16, 16).toImage();
      EXPECT_EQ(image, TaskImage(first + item).pixmap(16, 16).toImage()) << text.toStdString();
      // Compares with the pictures seen so far in both combos, which makes 15 pairs for six
      // pictures.
      for (auto other = drawn.cbegin(); other != drawn.cend(); ++other)
        EXPECT_NE(image, other.value()) << text.toStdString() << " looks like " << other.key().toStdString();
      drawn.insert(text, image);
    }
  }
  // The map is keyed by text, so six entries also prove that no two items share a text.
  EXPECT_EQ(drawn.size(), 6);
  AlsoWithoutIconTheme();
}

}  // namespace
