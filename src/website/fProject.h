#pragma once
// The WebSite Properties dialog: a thin form over TProjectPropsModel.

#include "website/uProjectProps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

class QButtonGroup;

namespace tabrix {

class TTabrixProject;

class TfrmProject : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmProject(TTabrixProject& project, QWidget* parent = nullptr);
  TProjectPropsModel& Model() { return model_; }

  /// Loads the model from the file and shows it.
  void LoadSettings();
  /// Takes the controls into the model and saves; false keeps the dialog open.
  bool SaveSettings();
  /// Selects the page of a tree node's text.
  void ShowPage(const QString& node);
  void ShowDirectoriesPage() { ShowPage(QStringLiteral("Directories")); }
  void ModelToForm();
  void FormToModel();

  QTreeWidget* tvProject;
  QStackedWidget* pageProjects;
  QLabel *lblName, *lblCreated, *lblLast, *lblTime;
  QToolButton* spdTime;
  QLineEdit *txtDocuments, *txtGraphics, *txtUpload, *txtHomePage;
  QToolButton *spdDoc, *spdGraphics, *spdPublished, *spdHomePage;
  QListWidget* lstExtensions;
  QPushButton *butAddExt, *butRemoveExt;
  QComboBox* cmbServers;
  QPushButton* butServers;
  QLineEdit *txtWebServer, *txtWebDir, *txtUser, *txtPassword;
  QSpinBox *spinPort, *spinTimeOut;
  QButtonGroup* rgUploadOptions;
  QCheckBox* chkLocal;
  QTreeWidget* lvUploadTags;
  QLineEdit* txtUpAtt;
  QPushButton *butAddTag, *butRemoveTag;
  QCheckBox *chkNoPublish, *chkRemoveCR, *chkConvertExt, *chkReplaceSlash;
  QButtonGroup *radTagCase, *radFileFormat;
  QListWidget* lstReplace;
  QPushButton *butPubAdd, *butPubDel;
  QPlainTextEdit* memWith;
  QCheckBox* chkReplaceFile;
  QLineEdit* txtReplaceFile;
  QToolButton* spdReplaceFile;
  QPushButton *butOK, *butCancel, *btnHelp;

  void butOKClick();

 private:
  void ShowRule();
  void EnablePublishing();
  TProjectPropsModel model_;
  bool filling_ = false;
  QList<QWidget*> publishingControls_;
};

}  // namespace tabrix
