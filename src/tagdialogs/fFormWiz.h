#pragma once
// "Form Wizard": the element list with an editor page per element, then
// where the form's data goes.

#include "tagdialogs/uFormWizModel.h"
#include "tagdialogs/uOptionGridView.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QListWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace tabrix {

/// The element list: a press selects the item under the mouse (the last
/// one below the items); a drag from a list box dropped on an item moves
/// the current element there.
class TFormElementListView : public QListWidget {
  Q_OBJECT
 public:
  explicit TFormElementListView(QWidget* parent = nullptr);
  std::function<void(int)> OnPress;
  std::function<void(int)> OnDrop;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class TfrmFormWiz : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmFormWiz(QWidget* parent = nullptr);

  TFormElementListModel Elements;
  QString TagText;
  QString DocumentFile;  ///< for the image element's chooser

  /// The help topic of what is showing.
  int PageHelpContext() const;

  void NextButtClick();
  void BackButtClick();
  void btnOkClick();
  void AddElement(TFormFieldKind kind);
  void listMainMouseDown(int row);
  void listMainDragDrop(int row);
  void DeleteFormElement1Click();
  /// Shows the current element on its editor page.
  void LoadPage();

  QStackedWidget* pages;
  QWidget *panIntro, *panMain, *panEmailintro, *panEmailMail, *panEmailForm;
  TFormElementListView* listMain;
  QStackedWidget* pageMain;
  QWidget* tabIntro;
  QRadioButton *opt_Emailme, *opt_SendElseWhere;
  QLineEdit* txtEmailAddress;
  QComboBox* cmbMethod;
  QLineEdit *txtAction, *txtEnctype;
  TOptionGridView* strOptions;
  QLabel* pmiPreview;
  QPushButton *btnHelp, *BackButt, *NextButt, *btnOk, *btnCancel;

 private:
  /// An editor control and the record field it edits.
  struct TEditor {
    TFormFieldKind kind;
    int field;
    QWidget* control;
  };
  QWidget* Page(TFormFieldKind kind) const;
  void WriteBack();
  void spdImgFileClick();

  std::vector<TEditor> editors_;
  std::vector<QWidget*> tabs_;  ///< by kind
  TWizardPager* pager_;
  bool loading_ = false;
};

}  // namespace tabrix
