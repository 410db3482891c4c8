#pragma once
// The ten form-field dialogs: one window shape over the table of the ten
// kinds, each class showing the boxes of its own field.

#include "tagdialogs/uFormFieldModels.h"
#include "tagdialogs/uOptionGridView.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

namespace tabrix {

/// The graphics filter of the image field's chooser.
QString FormImageFilter();

/// Shows an image file on a preview label; false (the preview left as it
/// was) when the file cannot be read as an image.
bool ShowImagePreview(QLabel* preview, const QString& path);
/// The local file an image field's SRC names, for a document (empty when
/// untitled); empty when no such file exists.
QString FormImageFile(const QString& src, const QString& documentFile);

class TfrmFormField : public TTagDialog {
  Q_OBJECT
 public:
  TfrmFormField(TFormFieldKind kind, QWidget* parent = nullptr);

  TFormFieldModel Model;
  /// The document's file name (empty when untitled), for the image field.
  QString DocumentFile;

  /// Reads the selection into the boxes (the activation step).
  void FormActivate();
  void done(int result) override;

  QLineEdit* editName = nullptr;
  QLineEdit* editSize = nullptr;
  QLineEdit* editlength = nullptr;
  QLineEdit* editValue = nullptr;
  QLineEdit* editRows = nullptr;
  QLineEdit* editCols = nullptr;
  QLineEdit* editImageName = nullptr;
  QPlainTextEdit* memValue = nullptr;
  QCheckBox* chkChecked = nullptr;
  QCheckBox* chkSelected = nullptr;
  QCheckBox* chkMultiple = nullptr;
  QToolButton* spdImgFile = nullptr;
  QLabel* pmiPreview = nullptr;
  TOptionGridView* strOptions = nullptr;
  QToolButton* spdAddRow = nullptr;
  QToolButton* spdRemoveRow = nullptr;

  void spdImgFileClick();

 private:
  void CollectValues();
  std::shared_ptr<TOptionGrid> grid_;  ///< the list's option rows
};

#define TABRIX_FORM_FIELD_FORM(name, kind)                                              \
  class name : public TfrmFormField {                                                   \
   public:                                                                              \
    explicit name(QWidget* parent = nullptr) : TfrmFormField(TFormFieldKind::kind, parent) {} \
  };
TABRIX_FORM_FIELD_FORM(TfrmFText, Text)
TABRIX_FORM_FIELD_FORM(TfrmPassword, Password)
TABRIX_FORM_FIELD_FORM(TfrmHidden, Hidden)
TABRIX_FORM_FIELD_FORM(TfrmCheckbox, CheckBox)
TABRIX_FORM_FIELD_FORM(TfrmRadio, Radio)
TABRIX_FORM_FIELD_FORM(TfrmSubmit, Submit)
TABRIX_FORM_FIELD_FORM(TfrmReset, Reset)
TABRIX_FORM_FIELD_FORM(TfrmFImage, Image)
TABRIX_FORM_FIELD_FORM(TfrmTextArea, TextArea)
TABRIX_FORM_FIELD_FORM(TfrmList, List)
#undef TABRIX_FORM_FIELD_FORM

}  // namespace tabrix
