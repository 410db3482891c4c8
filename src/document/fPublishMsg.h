#pragma once
// "Publish Document": the notice shown before a document is published in
// place, with the check box that switches it off.

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace tabrix {

class TfrmPublishMsg : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPublishMsg(QWidget* parent = nullptr);
  /// Closing by either button stores whether the notice shows next time.
  void done(int result) override;

  QCheckBox* chkNoShow;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

}  // namespace tabrix
