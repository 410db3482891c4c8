#pragma once
// The splash form shown while the program starts, with a line telling the
// current start-up step.

#include <QLabel>
#include <QWidget>

namespace tabrix {

class TfrmSplash : public QWidget {
 public:
  TfrmSplash();
  QLabel* lblStatus;
};

/// The splash while it exists; null before and after.
TfrmSplash*& frmSplash();
/// Frees the splash and forgets it.
void FreeSplash();

}  // namespace tabrix
