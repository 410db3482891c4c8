#pragma once
// The "Edit Macro" dialog: a macro's name and the texts put before and after
// the current selection. It checks nothing itself: the Macros panel fills
// it, shows it, reads it and decides.

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tabrix {

class TfrmEditMacro : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEditMacro(QWidget* parent = nullptr);

  QGroupBox *grpMacroName, *grpBeforeText, *grpAfterText;
  QLineEdit* txtMacroName;
  QPlainTextEdit *txtBefore, *txtAfter;
  QPushButton *btnOk, *btnCancel, *btnHelp;

  /// The memos' texts with CR LF line breaks, as macros hold them.
  void SetTexts(const QString& name, const QString& before, const QString& after);
  QString Before() const;
  QString After() const;

  void btnOkClick();
  void btnCancelClick();
  void btnHelpClick();
};

/// Makes the dialog the one the Macros panel shows.
void InstallMacroEditorForm();

}  // namespace tabrix
