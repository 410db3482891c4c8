#pragma once
// "Insert Definition List": terms in a one-column grid on the left, the
// selected term's definitions in a memo on the right, a heading above.

#include "document/uDefList.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace tabrix {

class TfrmDefList : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDefList(QWidget* parent = nullptr);
  TDefListModel Model;
  /// Reads the model's TagText into the controls and shows row 0.
  void FormShow();
  /// OK writes the list into the model's TagText, the memo's text first.
  void done(int result) override;

  QLineEdit* txtHeading;
  QTableWidget* strDefTerm;
  QLabel* lblDefinitions;
  QPlainTextEdit* memDefList;
  QPushButton* btnAdd;
  QPushButton* btnRemove;
  QPushButton* btnHelp;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  void ShowRow(int row);
  // The memo's lines become the definitions of the row it shows.
  void CommitMemo();
  void FillGrid();
  int shownRow_ = 0;
};

}  // namespace tabrix
