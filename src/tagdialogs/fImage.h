#pragma once
// "Insert Image": an IMG tag for an image file, with a preview of the image,
// its size, its description, border, alignment and spacing; hands over to
// the image wizard.

#include "tagdialogs/uImageModels.h"
#include "tagdialogs/uTagDialogFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tabrix {

class TfrmImage : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmImage(QWidget* parent = nullptr);
  TImageModel Model;
  /// Reads the model's tag into the boxes.
  void FormShow();
  /// OK builds the tag; every close stores the file history unless the
  /// wizard did.
  void done(int result) override;

  QLabel* pmimgPreview;
  QTabWidget* pages;
  TBrinCombo* scmbImgFileName;
  QToolButton *spdImgFile, *spdWizard;
  QLineEdit *txtImgHeight, *txtImgWidth, *txtImgDesc;
  QSpinBox *txtBorder, *txtHDist, *txtVDist;
  QComboBox* cmbAlign;

 private:
  void scmbImgFileNameChange();
  void spdImgFileClick();
  void spdWizardClick();
  void ShowPreview(const TImagePreview& image);
  void ShowBoxes();
  void ReadBoxes();
  void StoreHistory();
  bool wizardUsed_ = false;
  bool wizardEnded_ = false;
};

}  // namespace tabrix
