#pragma once
// "Insert HyperLink Wizard": writes a link's address from its parts, page by
// page; opened from the link dialog's wizard button.

#include "tagdialogs/uLinkModel.h"
#include "tagdialogs/uTagDialogFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace tabrix {

class TfrmLinkWiz : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmLinkWiz(QWidget* parent = nullptr);

  TLinkWizModel Model;
  /// The link dialog's named targets, offered in the Target box.
  QStringList NamedTargets;

  void FormShow();

  QStackedWidget* pages;
  QWidget *tab1, *tab2, *tab3, *tabAdvanced;
  QComboBox* cmbType;
  QLabel *lblDesc, *lblA, *lblB, *lblC, *lblWarning;
  QLineEdit *txtA, *txtB, *txtC;
  QToolButton* spdFiles;
  QLineEdit* txtDescription;
  QComboBox* txtFrame;
  QPushButton* butAdvanced;
  QLineEdit* txtPort;
  QLabel *lblTarget, *lblTargetDesc;
  QComboBox* cmbTarget;
  QPushButton *butFinish, *butNext, *butCancel, *butBack, *btnHelp;

 private:
  void LayoutForKind(int index);
  void butNextClick();
  void butBackClick();
  void butAdvancedClick();
  void butFinishClick();
  void spdFilesClick();
  void ReadBoxes();
  TWizardPager* pager_;
};

}  // namespace tabrix
