#pragma once
// "Embed Item": an EMBED tag for a file, with its width and height.

#include "tagdialogs/uSmallDialogModels.h"
#include "tagdialogs/uTagDialogFrame.h"

class QLineEdit;
class QToolButton;

namespace tabrix {

class TfrmEmbed : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmEmbed(QWidget* parent = nullptr);
  TEmbedModel Model;
  void FormShow();
  void done(int result) override;

  TBrinCombo* cmbEmbed;
  QToolButton* spdiles;
  QLineEdit* editWidth;
  QLineEdit* editHeight;

 private:
  void spdFilesClick();
};

}  // namespace tabrix
