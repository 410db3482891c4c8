#pragma once
// "Dynamic HTML Animation": wraps the selection in a SPAN with an ID and
// animates it with one of ten effects; the wizard writes into the active
// document itself.

#include "tagdialogs/uTagDialogFrame.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace tabrix {

class IAnimationDocument;

class TfrmAnimation : public TTagDialog {
  Q_OBJECT
 public:
  TfrmAnimation(IAnimationDocument* doc, QWidget* parent = nullptr);

  /// The HTML to animate, as the document has it.
  void SetSelection(const QString& text);
  /// What OK animates: the selection as it was given while the memo shows it
  /// unchanged, else the memo's text with the document's line ends.
  QString SelectionText() const;
  /// Reads the selection: a new ID, or the animated element's ID and effect.
  void FormShow();
  /// OK: changes the document; false (dialog stays) for a refused name.
  bool btnOKClick();
  void done(int result) override;

  QPlainTextEdit* txtSelText;
  QLineEdit* txtEntityName;
  QComboBox* cmbAnimType;

 private:
  IAnimationDocument* doc_;
};

/// The wizard over the active document's selection.
void ShowAnimationWizard(const QString& selText);

}  // namespace tabrix
