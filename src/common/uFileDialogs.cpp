#include "common/uFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <exception>
#include <optional>

#include "common/uDetailsInSight.h"
#include "common/uOptions.h"
#include "platform/FileFilter.h"
#include "platform/MessageDlg.h"

namespace tabrix {

namespace {

const QLatin1String kOwnDialogFailed{
    "An error occured while using File Dialogs with Preview Windows enabled. If this problem continues, you can "
    "turn this option off in [Edit][Preferences][General] - File Dialogs with a File Preview Window."};

QString Lines(std::initializer_list<QString> lines) {
  QStringList list(lines);
  return list.join(QLatin1Char('\n'));
}

// Read-only as the user sees it: not writable for us, or with no write bit
// in its mode at all (which even the superuser should respect here).
bool IsReadOnly(const QFileInfo& info) {
  constexpr QFileDevice::Permissions anyWrite =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return !info.isWritable() || !(info.permissions() & anyWrite);
}

}  // namespace

TNameChecks ChecksOf(const TWinOptions& options) {
  return {options.Contains(TOpenOption::ofAllowMultiSelect), options.Contains(TOpenOption::ofFileMustExist),
          options.Contains(TOpenOption::ofOverwritePrompt), options.Contains(TOpenOption::ofCreatePrompt),
          options.Contains(TOpenOption::ofNoReadOnlyReturn)};
}

TNameChecks ChecksOf(const TPTOpenOptions& options) {
  return {options.Contains(TPTOpenOption::ptofAllowMultiselect), options.Contains(TPTOpenOption::ptofFileMustExist),
          options.Contains(TPTOpenOption::ptofOverwritePrompt), options.Contains(TPTOpenOption::ptofCreatePrompt),
          options.Contains(TPTOpenOption::ptofNoReadOnlyReturn)};
}

QString ChosenPath(const QString& folder, const QString& name) {
  if (name.trimmed().isEmpty()) return {};
  QStringList parts;
  const auto take = [&parts](const QString& text) {
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      if (part == QLatin1String(".")) continue;
      if (part == QLatin1String("..")) {
        if (!parts.isEmpty()) parts.removeLast();
        continue;
      }
      parts << part;
    }
  };
  if (!name.startsWith(QLatin1Char('/'))) take(folder);
  take(name);
  return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QString WithDefaultExtension(const QString& name, const QString& defaultExt) {
  if (defaultExt.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
  QString ext = defaultExt;
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  return name + QLatin1Char('.') + ext;
}

bool ValidateFileName(const QString& fullPath, const TNameChecks& checks) {
  const QFileInfo info(fullPath);
  if (info.exists()) {
    if (checks.noReadOnlyReturn && IsReadOnly(info)) {
      MessageDlg(Lines({fullPath, QStringLiteral("This file exists and is read-only."),
                        QStringLiteral("To save your changes, use a different name.")}),
                 mtWarning, mbOK);
      return false;
    }
    if (checks.overwritePrompt)
      return MessageDlg(Lines({fullPath, QStringLiteral("This file already exists."), QString(),
                               QStringLiteral("Replace existing file?")}),
                        mtWarning, mbYes | mbNo) == mrYes;
    return true;
  }
  if (checks.fileMustExist) {
    MessageDlg(Lines({fullPath, QStringLiteral("This file cannot be found."),
                      QStringLiteral("Make sure the correct path and filename are given.")}),
               mtWarning, mbOK);
    return false;
  }
  if (checks.createPrompt)
    return MessageDlg(Lines({info.fileName(), QStringLiteral("This file does not exist."),
                             QStringLiteral("Do you wish to create it?")}),
                      mtConfirmation, mbYes | mbNo) == mrYes;
  return true;
}

namespace {
TOwnFileDialog& OwnDialog() {
  static TOwnFileDialog dialog;
  return dialog;
}
}  // namespace

void InstallOwnFileDialog(TOwnFileDialog dialog) { OwnDialog() = std::move(dialog); }

void FitDateColumn(QTreeView& list) {
  constexpr int kDateColumn = 3;
  QHeaderView* header = list.header();
  if (header->count() <= kDateColumn) return;
  // The file list writes the local time in the system locale's short form;
  // its widest is found among every month, a one- and two-digit day and an
  // hour before and after noon.
  const QLocale locale = QLocale::system();
  const QFontMetrics metrics = list.fontMetrics();
  int widest = 0;
  for (int month = 1; month <= 12; ++month)
    for (const int day : {8, 28})
      for (const int hour : {8, 20}) {
        const QDateTime when(QDate(2000, month, day), QTime(hour, 58, 58));
        widest = std::max(widest, metrics.horizontalAdvance(locale.toString(when, QLocale::ShortFormat)));
      }
  // The item's own margins on both sides, as the style draws the text.
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  const int needed = widest + 2 * margin + 2;
  if (header->sectionSize(kDateColumn) < needed) header->resizeSection(kDateColumn, needed);
}

void FitDateColumn(QFileDialog& dialog) {
  // Sized once here, never on each change of the list.
  QTreeView* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list) return;
  FitDateColumn(*list);
  KeepDetailsInSight(dialog, *list);
}

namespace {

// The start is a folder, or a file's path: its folder, with its name in the
// name box.
QStringList RunChooser(QFileDialog& dialog, const QString& start, const QString& filter) {
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  const QFileInfo begin(start);
  if (start.isEmpty() || begin.isDir()) {
    if (!start.isEmpty()) dialog.setDirectory(start);
  } else {
    dialog.setDirectory(begin.absolutePath());
    dialog.selectFile(begin.fileName());
  }
  FitDateColumn(dialog);
  if (ShowModal(dialog) != mrOk) return {};
  return dialog.selectedFiles();
}

QString ChooseOne(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                  QFileDialog::AcceptMode accept, QFileDialog::FileMode mode) {
  QFileDialog dialog(parent, caption);
  dialog.setAcceptMode(accept);
  dialog.setFileMode(mode);
  if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly, true);
  return RunChooser(dialog, start, filter).value(0);
}

}  // namespace

QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
  return ChooseOne(parent, caption, start, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QStringList ChooseFilesToOpen(QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
  QFileDialog dialog(parent, caption);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  return RunChooser(dialog, start, filter);
}

QString ChooseFileToSave(QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
  return ChooseOne(parent, caption, start, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString ChooseExistingFolder(QWidget* parent, const QString& caption, const QString& start) {
  return ChooseOne(parent, caption, start, {}, QFileDialog::AcceptOpen, QFileDialog::Directory);
}

TFileDialogHook& FileDialogHook() {
  static TFileDialogHook hook;
  return hook;
}

TFileDialog::TFileDialog(QWidget* owner) : UseWinDialog(!TabrixOptions().UseCustomFileDialog()), owner_(owner) {}

TNameChecks TFileDialog::Checks() const { return UseWinDialog ? ChecksOf(WinOptions) : ChecksOf(CustomOptions); }

bool TFileDialog::Execute() {
  Files.clear();
  if (!UseWinDialog && !FileDialogHook() && OwnDialog()) {
    // The dialog with preview reports its own failures once and counts as
    // cancelled, so the caller never sees the exception.
    try {
      return OwnDialog()(*this);
    } catch (const std::exception&) {
      Files.clear();
      MessageDlg(kOwnDialogFailed, mtError, mbOK);
      return false;
    }
  }
  std::optional<TFileDialogAnswer> refused;
  for (;;) {
    TFileDialogAnswer answer;
    if (UseWinDialog) {
      answer = Ask();
    } else {
      // The dialog with preview reports its own failures once and counts
      // as cancelled, so the caller never sees the exception.
      try {
        answer = Ask();
      } catch (const std::exception&) {
        MessageDlg(kOwnDialogFailed, mtError, mbOK);
        return false;
      }
    }
    if (!answer.accepted) return false;
    if (FileDialogHook() && answer == refused) return false;
    const QStringList accepted = AcceptedNames(answer);
    if (!accepted.isEmpty()) {
      Files = accepted;
      Filename = Files.constFirst();
      return true;
    }
    // A refused name keeps the dialog open, as a system dialog does.
    refused = answer;
  }
}

TFileDialogAnswer TFileDialog::Ask() const {
  if (FileDialogHook()) return FileDialogHook()(*this);
  return RunQtDialog();
}

TFileDialogAnswer TFileDialog::RunQtDialog() const {
  const TNameChecks checks = Checks();
  // Opened in a folder, never with a folder's name in the name box: a
  // starting folder that does not exist gives way to its nearest parent.
  QString start = InitialDir;
  while (!start.isEmpty() && !QFileInfo(start).isDir() && QFileInfo(start).path() != start)
    start = QFileInfo(start).path();
  QFileDialog dialog(owner_, Title);
  if (QFileInfo(start).isDir()) dialog.setDirectory(start);
  dialog.setAcceptMode(OpenFile ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (OpenFile && checks.multiSelect)
    dialog.setFileMode(QFileDialog::ExistingFiles);
  else if (OpenFile && checks.fileMustExist)
    dialog.setFileMode(QFileDialog::ExistingFile);
  else
    dialog.setFileMode(QFileDialog::AnyFile);
  // The questions are ours, asked of the name as the file system reads it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!Filter.isEmpty()) dialog.setNameFilters(NameFiltersFromFilter(Filter));
  if (!Filename.isEmpty()) dialog.selectFile(Filename);
  FitDateColumn(dialog);
  TFileDialogAnswer answer;
  answer.accepted = ShowModal(dialog) == mrOk;
  answer.folder = dialog.directory().absolutePath();
  answer.names = dialog.selectedFiles();
  return answer;
}

QStringList TFileDialog::AcceptedNames(const TFileDialogAnswer& answer) const {
  TNameChecks checks = Checks();
  // Of several names each must exist, whatever the options say.
  if (answer.names.size() > 1) checks.fileMustExist = true;
  QStringList accepted;
  for (const QString& name : answer.names) {
    QString full = ChosenPath(answer.folder, name);
    if (full.isEmpty()) continue;
    if (answer.names.size() == 1 && !QFileInfo::exists(full)) full = WithDefaultExtension(full, DefaultExt);
    if (!ValidateFileName(full, checks)) return {};
    accepted << full;
  }
  return accepted;
}

}  // namespace tabrix
