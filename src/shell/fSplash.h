#pragma once
// The splash shown while the program starts: the product picture, the
// version, a line telling the current start-up step, and a partner's picture
// when the download folder holds one ("splash.bmp").

#include <QLabel>
#include <QWidget>

namespace tabrix {

/// The product picture both the splash and the About box draw.
QPixmap SplashPicture();
/// That picture as the program draws it.
QPixmap DrawnSplashPicture();

class TfrmSplash : public QWidget {
 public:
  TfrmSplash();
  QLabel* imgSplashWhole;
  QLabel* imgPartner;
  QLabel* lblVersion;
  QLabel* lblStatus;
  QLabel* lblCopy;
};

/// The splash while it exists; null before and after.
TfrmSplash*& frmSplash();
/// Frees the splash and forgets it.
void FreeSplash();

}  // namespace tabrix
