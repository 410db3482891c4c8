#pragma once
// The Task Properties dialog: TProjTasksModel holds its logic (what the
// controls show in new and edit mode, the checks on OK, the task made from
// the controls); TfrmProjTasks is the thin form over it.

#include "website/uProjectTasks.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

class QComboBox;

namespace tabrix {

class TBrinCombo;

class TProjTasksModel {
 public:
  // --- the controls' values
  QString Subject, AssignedTo, AssignedBy, Category, FileName, Notes;
  int Status = 0;    ///< -1 when none is chosen
  int Priority = 1;
  QDateTime Begin, Due;

  /// New mode: priority Normal, both dates now, status Not Started, the
  /// category given (the first recent entry), the notes and file given.
  void ShowNew(const QString& notes, const QString& fileName, const QString& category, const QDateTime& now,
               const QString& baseFolder);
  /// Edit mode: the task's fields, its file relative to the base folder
  /// when it lies below it and exists.
  void ShowEdit(const TTaskDetails& task, const QString& baseFolder);
  /// A chosen file, shown relative to the base folder when below it.
  void FileChosen(const QString& path);
  /// OK: the message refusing it (the dialog stays), or empty when task
  /// was taken from the controls.
  QString Accept(TTaskDetails& task) const;
  const QString& BaseFolder() const { return base_; }

 private:
  QString Shown(const QString& path) const;
  QString base_;
};

class TfrmProjTasks : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmProjTasks(QWidget* parent = nullptr);

  /// Shows the task (edit) or a new one; true after OK, with task filled.
  bool Execute(TTaskDetails& task, bool isNew, const QString& baseFolder);
  TProjTasksModel& Model() { return model_; }
  /// The model's values into the controls, and back.
  void ModelToForm();
  void FormToModel();

  QLineEdit* txtName;
  TBrinCombo *cmbAssTo, *cmbAssBy, *cmbCategory;
  QComboBox *cmbStatus, *cmbPriority;
  QDateTimeEdit *dtpBegin, *dtpDue;
  QLineEdit* txtFileName;
  QToolButton* spdFile;
  QPlainTextEdit* memDesc;
  QPushButton *butOK, *butCancel, *butHelp;

  void butOKClick();
  void spdFileClick();

 private:
  TProjTasksModel model_;
  TTaskDetails* task_ = nullptr;
};

}  // namespace tabrix
