#pragma once
// The About box: the product picture and the version; a click on it or any
// key closes it.

#include <QDialog>

class QLabel;

namespace tabrix {

class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAbout(QWidget* parent = nullptr);
  QLabel* imgAbout;
  QLabel* lblVersion;
  QLabel* lblCopy;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};

/// The Help menu's About: made with the hourglass, shown modally, released.
void ShowAboutBox();

}  // namespace tabrix
