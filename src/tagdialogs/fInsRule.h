#pragma once
// "Insert Horizontal Rule": width, alignment, thickness and shading of an
// HR tag.

#include "tagdialogs/uSmallDialogModels.h"
#include "tagdialogs/uTagDialogFrame.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace tabrix {

class TfrmInsRule : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmInsRule(QWidget* parent = nullptr);
  TInsRuleModel Model;
  void FormShow();
  void done(int result) override;

  QSpinBox* txtWidth;
  QComboBox* cmbScale;
  QSpinBox* txtThickness;
  QComboBox* cmbAlignment;
  QCheckBox* chkShade;
};

}  // namespace tabrix
