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

 private:
  // What the boxes showed of the tag: a box still showing it hands the
  // tag's own value back, even one beyond the box's range.
  int shownWidth_ = -1, shownThickness_ = -1;
  bool shownPercent_ = false;
};

}  // namespace tabrix
