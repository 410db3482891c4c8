#pragma once
// "Absolute File Reference": asked before an image is linked from a document
// that has no file yet, so no relative reference can be made.

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace tabrix {

class TfrmImageMsg : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmImageMsg(QWidget* parent = nullptr);
  /// Closing stores "Don't show this screen again" in the ShowImageMsg
  /// setting (as its opposite).
  void done(int result) override;

  QCheckBox* chkNoShow;
  QPushButton *butSave, *butOk, *butCancel;
};

/// Shows the question over owner; the modal result (mrYes for Save, mrOk,
/// mrCancel).
int AskAbsoluteImageReference(QWidget* owner);

}  // namespace tabrix
