#pragma once
// "Insert Target ID": wraps the selection in a named anchor or renames a
// selected one.

#include "tagdialogs/uSmallDialogModels.h"
#include "tagdialogs/uTagDialogFrame.h"

class QLineEdit;

namespace tabrix {

class TfrmInternalLink : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmInternalLink(QWidget* parent = nullptr);
  TInternalLinkModel Model;
  /// Reads the selection once, when the dialog is shown.
  void FormShow();
  void done(int result) override;

  QLineEdit* editLink;
};

}  // namespace tabrix
