#pragma once
// The Internet Site Wizard and the Internet Server Properties dialog: thin
// forms over TServerWizardModel and TFTPServerModel.

#include "website/uInternetSite.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace tabrix {

/// The program's Internet Files tree (the remote-files model's), as the
/// wizard tells it about a new site.
class TInternetFilesSiteTree final : public IInternetSiteTree {
 public:
  bool HasSite(const QString& path) override;
  void AddSite(const QString& name, const QString& path) override;
};

class TWizardPicture;

class TfrmServerWizard : public QDialog {
  Q_OBJECT

 public:
  /// tree null: the program's Internet Files tree when it exists.
  explicit TfrmServerWizard(IInternetSiteTree* tree = nullptr, QWidget* parent = nullptr);

  /// The new site's name once Finish wrote it.
  QString SiteName() const { return model_.SiteName(); }
  TServerWizardModel& Model() { return model_; }

  QStackedWidget* pages = nullptr;
  /// The wizard's picture, on whichever page is showing.
  TWizardPicture* imgWizard = nullptr;
  QLineEdit *edtName = nullptr, *edtAddress = nullptr, *edtLogin = nullptr, *edtPassword = nullptr, *edtDirectory = nullptr;
  QSpinBox *spnPort = nullptr, *spnTimeOut = nullptr;
  QCheckBox* chkKeepAlive = nullptr;
  QPushButton *btnBack = nullptr, *btnNext = nullptr, *btnFinish = nullptr, *btnCancel = nullptr, *btnAdvanced = nullptr,
              *btnHelp = nullptr;

  void btnNextClick();
  void btnBackClick();
  void btnAdvancedClick();
  void btnFinishClick();

 private:
  void FormToModel();
  void ShowPage();
  // The first box of the page shown now takes the focus.
  void FocusPageStart();
  TServerWizardModel model_;
  IInternetSiteTree* tree_;
};

class TfrmFTPServer : public QDialog {
  Q_OBJECT

 public:
  /// Loads the site file (form defaults when it does not exist).
  explicit TfrmFTPServer(const QString& siteFile, QWidget* parent = nullptr);

  QLineEdit *edtName = nullptr, *edtAddress = nullptr, *edtLogin = nullptr, *edtPassword = nullptr, *edtDirectory = nullptr;
  QSpinBox *spnPort = nullptr, *spnTimeOut = nullptr;
  QCheckBox* chkKeepAlive = nullptr;
  QPushButton* btnHelp = nullptr;

  /// OK: every key written back; a failed write is reported and the dialog stays.
  void btnOKClick();

 private:
  TFTPServerModel model_;
};

/// Runs the wizard; the new site's name, empty when cancelled. tree null:
/// the program's Internet Files tree when it exists.
QString RunInternetSiteWizard(IInternetSiteTree* tree = nullptr);
/// Runs the editor on a site file; true after OK.
bool EditInternetSite(const QString& siteFile);
/// The remote file dialog's "Add Internet Site" and "Modify Site" run the
/// wizard and the editor above.
void InstallInternetSiteWizard();

}  // namespace tabrix
