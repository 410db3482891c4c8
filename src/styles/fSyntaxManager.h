#pragma once
// "Syntax File Manager": the form over TSyntaxFileManager. The file's tags
// on the left, the attribute templates on the right; a template tag dropped
// on a file tag gives it the template's attributes.

#include <QDialog>

#include "styles/uSyntaxFileManager.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tabrix {

class TBrinColourPicker;
class THETreeView;

class TfrmSyntaxManager : public QDialog {
  Q_OBJECT
 public:
  /// The templates come from the program folder's "syntax/template.stt"
  /// unless templatePath names another file.
  explicit TfrmSyntaxManager(QWidget* parent = nullptr, const QString& templatePath = QString());
  ~TfrmSyntaxManager() override;

  TSyntaxFileManager& Model() { return *model_; }
  int EditMode() const { return mode_; }

  QToolButton *btnNew, *btnLoad, *btnSave, *btnSaveAs, *btnExit;
  QLineEdit* txtFileDesc;
  QTabWidget* pages;
  QLabel* lblTags;
  THETreeView* treeHTML;
  THETreeView* treeTemplate;
  QLineEdit* txtName;
  QComboBox* cmbType;
  QLabel* lblType;
  QPlainTextEdit* txtDesc;
  QCheckBox* chkClosing;
  QPushButton *btnOk, *btnCancel, *btnDelete, *btnAddElement, *btnAddAttrib, *btnAddValue;
  QPushButton *btnColorAdd, *btnColorDelete, *btnColorOk, *btnColorCancel;
  QTableWidget* grdColors;
  TBrinColourPicker* BrinColourPicker1;
  QLineEdit* txtColorName;
  QPushButton *btnClose, *btnHelp;

  void btnNewClick();
  void btnLoadClick();
  /// True when the file was written.
  bool btnSaveClick();
  bool btnSaveAsClick();
  void btnHelpClick();
  void treeHTMLEnter();
  void treeTemplateEnter();
  void treeHTMLChange();
  void btnAddElementClick();
  void btnAddAttribClick();
  void btnAddValueClick();
  void btnOkClick();
  void btnCancelClick();
  void btnDeleteClick();
  /// What a drop of the template's selection on the file tree's item does.
  void treeHTMLDragDrop(QTreeWidgetItem* target);
  void btnColorAddClick();
  void btnColorOkClick();
  void btnColorCancelClick();
  void btnColorDeleteClick();
  void grdColorsSelectCell(int row);

  /// The tree's item of a path, expanding on the way; null when missing.
  QTreeWidgetItem* FindItem(const TSyntaxPath& path);
  /// The path of a tree item.
  TSyntaxPath PathOf(const QTreeWidget* tree, const QTreeWidgetItem* item) const;

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  THETreeView* ActiveTree() const;
  void BuildForm();
  void FillTree(THETreeView* tree);
  /// Sorts every level of the tree by text once; what is added to it later
  /// stays where it is put.
  static void SortOnce(QTreeWidget* tree);
  void FillChildren(QTreeWidgetItem* item);
  void Select(const TSyntaxPath& path);
  void SetEditing(bool on);
  void StartAddition(int mode);
  void SetAddCaption();
  void FillColorGrid();
  void ClearColourControls(bool enabled);
  /// Asks about unsaved changes; false keeps the form open.
  bool CanClose();

  std::unique_ptr<TSyntaxFileManager> model_;
  bool fileActive_ = true;
  int mode_ = semUpdate;
  bool filling_ = false;
};

/// Shows the form modally; the program's syntax files are loaded again
/// afterwards by the caller.
void ShowSyntaxFileManager(QWidget* owner);

}  // namespace tabrix
