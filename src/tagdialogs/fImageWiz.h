#pragma once
// "Image Wizard": an IMG tag page by page (file and link, text, size and
// border, alignment and spacing, a low-resolution copy); opened from the
// image dialog, whose result its own becomes.

#include "tagdialogs/uImageModels.h"
#include "tagdialogs/uTagDialogFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace tabrix {

class TfrmImageWiz : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmImageWiz(QWidget* parent = nullptr);
  TImageWizModel Model;
  void FormShow();
  /// Every close stores the three histories.
  void done(int result) override;

  QStackedWidget* pages;
  TBrinCombo *txtImgFileName, *cmbHref, *cmbLowSrc;
  QToolButton *btnImage, *btnClickLinks, *btnBrowseLowSrc;
  QLabel* pmimgPreview;
  QPushButton* butAdvanced;
  QLineEdit *txtAlt, *txtWidth, *txtHeight;
  QSpinBox *txtBorder, *txtHoriz, *txtVert;
  QComboBox* cmbAlign;
  QCheckBox* chkLowSrc;
  QPushButton *butFinish, *butNext, *butBack, *butCancel, *btnHelp;

 private:
  void butNextClick();
  void butBackClick();
  void butAdvancedClick();
  void butFinishClick();
  void btnImageClick();
  void btnClickLinksClick();
  void btnBrowseLowSrcClick();
  void PreviewFile(const QString& file);
  void ShowBoxes();
  void ReadBoxes();
  void ShowButtons();
};

}  // namespace tabrix
