#pragma once
// "Document Information (Meta Tags)": TITLE, BASE, the refresh entry and the
// author, description, keywords and distribution META entries of a HEAD.

#include "tagdialogs/uMetaModel.h"
#include "tagdialogs/uTagDialogFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace tabrix {

class TfrmMeta : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmMeta(QWidget* parent = nullptr);

  TMetaModel Model;
  /// Reads Model.HeadText into the controls.
  void FormShow();
  /// The controls into the model.
  void ModelFromControls();
  void done(int result) override;

  QTabWidget* pageDoc;
  TBrinCombo *cmbTitle, *cmbBase, *cmbAuthor, *cmbRedirection;
  QPlainTextEdit *memDescription, *memKeywords;
  QCheckBox *chkKeywords, *chkLowercase, *chkUppercase, *chkName, *chkRedirection;
  QComboBox* cmbDistribution;
  QSpinBox* spinDelay;
  QPushButton *btnLoadKeywords, *btnSaveKeywords;

 private:
  void UpdateRedirectionControls();
  void LoadKeywordsClick();
  void SaveKeywordsClick();
  QList<QWidget*> redirection_;
};

}  // namespace tabrix
