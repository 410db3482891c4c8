#pragma once
// "Insert List": turns lines into a UL or OL list, or edits a list.

#include "tagdialogs/uSmallDialogModels.h"
#include "tagdialogs/uTagDialogFrame.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QStackedLayout;

namespace tabrix {

class TfrmDocList : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmDocList(QWidget* parent = nullptr);
  TDocListModel Model;
  void FormShow();
  void done(int result) override;

  QGroupBox* radgrpType;
  QGroupBox* radgrpBull;
  QGroupBox* radgrpNum;
  QLabel* lblNum;
  QSpinBox* spinNum;
  QLineEdit* txtHeading;
  QPlainTextEdit* memList;

 private:
  void radgrpTypeClick();
  QStackedLayout* styles_ = nullptr;
};

/// The index of the checked radio button of a group; -1 when none.
int CheckedIndex(QGroupBox* group);
void CheckIndex(QGroupBox* group, int index);

}  // namespace tabrix
