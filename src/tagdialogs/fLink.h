#pragma once
// "Insert Hyperlink": builds a link around the selected text or edits a
// selected link, offers the document's named targets and hands over to the
// link wizard.

#include "tagdialogs/uLinkModel.h"
#include "tagdialogs/uTagDialogFrame.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace tabrix {

class TfrmLink : public TTagDialog {
  Q_OBJECT
 public:
  /// documentText is the page the named targets are read from.
  explicit TfrmLink(const QString& documentText, QWidget* parent = nullptr);

  TLinkModel Model;

  /// Reads the fields into the boxes; the creator calls it before showing.
  void FormShow();
  void done(int result) override;

  TBrinCombo* txtURL;
  QLineEdit* txtDesc;
  QComboBox* cmbTarget;
  QComboBox* cmbType;
  QComboBox* cmbJump;
  QToolButton* spdFiles;
  QToolButton* spdWizard;

 private:
  QString shownURL_, shownDescription_;  ///< what the boxes showed when filled
  void ReadBoxes();
  void ShowBoxes();
  void spdWizardClick();
  void spdFilesClick();
};

}  // namespace tabrix
