#pragma once
// The WebSite Wizard: a thin form over TProjectWizModel.

#include "website/uProjectWiz.h"

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

class QFormLayout;
class QHBoxLayout;

namespace tabrix {

class TWizardPicture;

// Control groups the WebSite Wizard and WebSite Properties share.
/// A text field with a "..." button beside it.
QHBoxLayout* BrowseRow(QWidget* page, QLineEdit*& edit, QToolButton*& button);
/// The file types list with its "&Add" and "&Remove" buttons.
QHBoxLayout* ExtensionListRow(QWidget* page, QListWidget*& list, QPushButton*& add, QPushButton*& remove);
/// The web server's fields, the port 1 to 65535, the time-out 1 to 60 s.
QFormLayout* ServerFieldsForm(QWidget* page, QLineEdit*& server, QLineEdit*& folder, QLineEdit*& user, QLineEdit*& password,
                              QSpinBox*& port, QSpinBox*& timeOut);

/// "&Add Site": after the notice (OK) run shows the Internet Site Wizard
/// modally over the form, which stays open; returnTo names the form.
void AddSiteAside(const QString& returnTo, const std::function<void()>& run);

class TfrmProjectWiz : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmProjectWiz(QWidget* parent = nullptr);
  TProjectWizModel& Model() { return model_; }
  /// The model's values into the controls, and back.
  void ModelToForm();
  void FormToModel();

  QStackedWidget* pageLink;
  /// The wizard's picture, on whichever page is in front.
  TWizardPicture* imgWizard;
  QRadioButton *radNew, *radDir, *radFTP;
  QLineEdit *txtName, *txtDocuments;
  QToolButton* spdDoc;
  QRadioButton *radPublishRemote, *radPublishLocal;
  QComboBox* cmbServers;
  QPushButton* butServers;
  QLineEdit* txtPublishLocal;
  QToolButton* spdPublishLocal;
  QLineEdit *txtWebServer, *txtWebDir, *txtUser, *txtPassword;
  QSpinBox *spinPort, *spinTimeOut;
  QListWidget* lstExtensions;
  QPushButton *butAddExt, *butRemoveExt;
  QCheckBox *chkUploadImages, *chkUploadJava, *chkUploadEmbed, *chkUploadSound, *chkUploadLinks;
  QRadioButton *radAlways, *radAsk, *radNewer;
  QCheckBox* chkPage;
  QPushButton *butBack, *butNext, *butFinish, *butCancel, *btnHelp;

  void butNextClick();
  void butBackClick();
  void butFinishClick();
  void butServersClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPage();
  // Gives the control of that name the focus, as Tab would; none for "".
  void FocusControl(const QString& name);
  TProjectWizModel model_;
};

/// Runs the wizard; true after Finish wrote the file, with result filled.
bool RunWebSiteWizard(TWebSiteWizardResult& result);

}  // namespace tabrix
