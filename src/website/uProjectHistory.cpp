// The history of web sites (kept in the settings under Projects\RecentFiles),
// opening from it, removing an entry and moving a web site's files.
#include "common/uRegistry.h"
#include "platform/MessageDlg.h"
#include "shell/uInitialise.h"
#include "website/uProject.h"
#include "website/uWebSiteMove.h"

#include <QDir>
#include <QFileInfo>

namespace tabrix {

namespace {

// Asked by both RemoveFromHistory and MoveWebSite when the file of the chosen row is gone.
const QString kMissingQuestion =
    QStringLiteral("Tabrix couldn't find this WebSite file. Do you want to remove it from the list?");

}  // namespace

// Reads the values named 0 to count - 1, so the names must run without gaps, as SaveHistory writes
// them. Missing files and duplicates are left out of the list in memory, while the settings stay
// as they are until the next save.
void TTabrixProject::LoadHistory() {
  history_.clear();
  TTabrixReg& reg = TabrixReg();
  if (reg.OpenSection(QStringLiteral("Projects\\RecentFiles"), false)) {
    const qsizetype count = reg.GetValueNames().size();
    for (qsizetype i = 0; i < count; ++i) {
      const QString path = ReadRegString(QString::number(i));
      if (path != QLatin1String("KeyNotExist") && QFileInfo(path).isFile() && !history_.contains(path)) history_.append(path);
    }
  }
  reg.CloseKey();
  FillHistoryList();
}

void TTabrixProject::SaveHistory() {
  TTabrixReg& reg = TabrixReg();
  if (reg.OpenSection(QStringLiteral("Projects"), true)) {
    // The old section goes first, because a shorter list would otherwise leave its former
    // higher-numbered values behind for LoadHistory to read.
    reg.DeleteKey(QStringLiteral("RecentFiles"));
    if (reg.OpenSection(QStringLiteral("Projects\\RecentFiles"), true)) {
      int index = 0;
      for (const QString& path : history_)
        if (QFileInfo(path).isFile()) reg.WriteString(QString::number(index++), path);
    }
  }
  reg.CloseKey();
}

void TTabrixProject::AddToHistory(const QString& fileName) {
  if (fileName.isEmpty()) return;
  // A path already listed keeps its place; the comparison is by exact text.
  if (!history_.contains(fileName)) history_.append(fileName);
  SaveHistory();
  FillHistoryList();
}

void TTabrixProject::FillHistoryList() {
  historyModel_->clear();
  for (const QString& path : history_) {
    if (!QFileInfo(path).isFile()) continue;
    auto* caption = new QStandardItem(SystemIcon(GetFileIconIndex(path, 0)), QFileInfo(path).fileName());
    // The row methods find their web site through this path. The sort below puts rows in caption
    // order, so a row number is no index into history_.
    caption->setData(path, prFileName);
    caption->setEditable(false);
    auto* full = new QStandardItem(QDir::toNativeSeparators(path));
    full->setEditable(false);
    historyModel_->appendRow({caption, full});
  }
  historyModel_->sort(0);
}

// Returns false when nothing was opened: no such row, a site that is already the open one, a file
// that has gone, or a failed opening.
bool TTabrixProject::OpenFromHistory(int row) {
  const QStandardItem* item = historyModel_->item(row);
  const QString path = item ? item->data(prFileName).toString() : QString();
  if (path.isEmpty()) return false;
  if (isOpen_ && WebSiteFileName() == path) return false;
  return QFileInfo(path).isFile() && OpenWebSite(path);
}

void TTabrixProject::ShowHistory(bool show) {
  TTabrixReg& reg = TabrixReg();
  if (reg.OpenSection(QStringLiteral("Projects"), true)) reg.WriteBool(QStringLiteral("ShowHistory"), show);
  reg.CloseKey();
}

void TTabrixProject::RemoveFromHistory(int row) {
  const QStandardItem* item = historyModel_->item(row);
  // The path is copied out here because removeRow deletes the item that holds it.
  const QString path = item ? item->data(prFileName).toString() : QString();
  if (path.isEmpty()) return;
  const QString question = QFileInfo(path).isFile()
                               ? QStringLiteral("Are you sure you want to remove this WebSite from the history list?")
                               : kMissingQuestion;
  if (MessageDlg(question, mtConfirmation, mbYes | mbNo) != mrYes) return;
  history_.removeAll(path);
  historyModel_->removeRow(row);
}

// Moves the site of a history row after a chain of checks, each of which ends the move: the file
// must exist, nobody may be using it, and the target must be a different place that is free or may
// be replaced.
void TTabrixProject::MoveWebSite(int row) {
  const QStandardItem* item = historyModel_->item(row);
  const QString path = item ? item->data(prFileName).toString() : QString();
  if (path.isEmpty()) return;
  if (!QFileInfo(path).isFile()) {
    if (MessageDlg(kMissingQuestion, mtConfirmation, mbYes | mbNo) == mrYes) {
      history_.removeAll(path);
      historyModel_->removeRow(row);
    }
    return;
  }
  const QStringList users = ActiveCopies(path);
  // This copy alone among the users passes here and is dealt with below. This copy together with
  // another is refused, as is another copy by itself.
  if (!users.isEmpty() && !(users.size() == 1 && users.first() == pid_)) {
    MessageDlg(QStringLiteral("Sorry. This WebSite is currently in use by another user. It cannot be moved at this time."),
               mtInformation, mbOK);
    return;
  }
  if (users.contains(pid_) && isOpen_) {
    MessageDlg(QStringLiteral("Sorry. You need to close this WebSite before you can move it. It cannot be moved at this time."),
               mtInformation, mbOK);
    return;
  }
  const QString folder = host_->ChooseDirectory(QFileInfo(path).absolutePath());
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  const QString target = QDir(folder).absoluteFilePath(QFileInfo(path).fileName());
  // Choosing the folder the site is already in ends quietly. Without this test the site would find
  // itself at the target and the user would be asked about replacing it.
  if (target == QFileInfo(path).absoluteFilePath()) return;
  if (QFileInfo::exists(target)) {
    // The web site there may be open elsewhere: replacing it would pull
    // the file from under its users.
    if (!ActiveCopies(target).isEmpty() || (isOpen_ && WebSiteFileName() == target)) {
      MessageDlg(QStringLiteral("Sorry. The WebSite of this name in the directory you chose is currently in use. "
                                "It cannot be replaced at this time."),
                 mtInformation, mbOK);
      return;
    }
    if (MessageDlg(QStringLiteral("There is already a WebSite with this name in the directory you chose. "
                                  "Do you want to replace it?"),
                   mtConfirmation, mbYes | mbNo) != mrYes)
      return;
  }
  QString error;
  // The text left in error by the failed move is appended to the message.
  if (!MoveWebSiteFiles(path, folder, error)) MessageDlg(QStringLiteral("The WebSite could not be moved. ") + error, mtError, mbOK);
}

}  // namespace tabrix
