#pragma once
// "Add Publish Field": a three-page wizard that builds one publish field for
// a template (when it applies, how it is filled in, and the field's details).

#include "tagdialogs/uTagDialogFrame.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace tabrix {

class TfrmPublishField : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmPublishField(QWidget* parent = nullptr);

  QString TagText;

  /// The field the controls describe.
  QString BuildPublishField() const;
  void done(int result) override;

  QStackedWidget* pages;
  QRadioButton* rgWhen[2];
  QRadioButton* rgHow[3];
  QGroupBox* grpUser;
  QGroupBox* grpTabrix;
  QGroupBox* grpFile;
  QPlainTextEdit* memPrompt;
  QLineEdit* txtDefault;
  QListWidget* lstAuto;
  QLineEdit* txtFileName;
  QToolButton* spdFilename;
  QPlainTextEdit* memFileGuts;
  QLineEdit* txtFileField;
  QPushButton *butBack, *butNext, *butFinish;

 private:
  void ShowPage(int index);
  void spdFilenameClick();
  TWizardPager* pager_;
};

}  // namespace tabrix
