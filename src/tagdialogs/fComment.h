#pragma once
// "Insert Comment": a new HTML comment typed by the author.

#include "tagdialogs/uSmallDialogModels.h"
#include "tagdialogs/uTagDialogFrame.h"

class QPlainTextEdit;

namespace tabrix {

class TfrmComment : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmComment(QWidget* parent = nullptr);
  TCommentModel Model;
  void FormShow();
  void done(int result) override;

  QPlainTextEdit* memComment;
};

}  // namespace tabrix
