#pragma once
// The New dialog: the templates of the template folder, from which the user
// picks the one a new document starts from, or a template to edit itself.
// TNewDialogModel holds everything the dialog does; TfrmNew only shows it.

#include "common/uDialogHook.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tabrix {

class TTabrixOptions;
class ISampleView;

/// One entry of the template list.
struct TTemplateEntry {
  QString caption;
  QString file;  ///< empty for the built-in skeleton
  int icon = 0;  ///< 0 a template, 1 the lighter edition
};

/// What the caller does after the dialog.
struct TNewDialogResult {
  enum TAction {
    naCancel,        ///< nothing
    naNewDocument,   ///< a new document from TemplateFileName (empty: the built-in skeleton)
    naEditTemplate,  ///< open the template file TemplateFileName itself
    naRunExpress,    ///< start the lighter edition
  };
  TAction Action = naCancel;
  QString TemplateFileName;
};

class TNewDialogModel {
 public:
  /// Does what opening the dialog does: writes skeleton as the program
  /// folder's "Template/Normal.tpl" when that file is missing, reads the
  /// template folder and the normal template from the settings and fills the
  /// list. A missing template folder is reported and leaves the list empty
  /// and TemplateFileName empty, so OK gives the built-in skeleton.
  TNewDialogModel(TTabrixOptions& options, const QString& skeleton);

  /// The program folder's "Template/Normal.tpl".
  static QString NormalTemplatePath();
  /// Writes skeleton there when the file is missing; false when it could
  /// not be written.
  static bool EnsureNormalTemplate(const QString& skeleton);
  /// The folder the list shows: the stored template folder when it exists,
  /// else the program folder's template folder; empty when neither exists.
  static QString TemplateListFolder();

  /// Rebuilds the list: "Default Tabrix5 Template" (no file), then each
  /// "*.tpl" of the template folder in name order, and at the very top the
  /// lighter edition when it is installed. False when the folder is missing.
  bool FillList();
  const std::vector<TTemplateEntry>& Entries() const { return entries_; }

  /// An entry clicked: it becomes the choice. Returns the file to preview,
  /// empty when there is none to show.
  QString Choose(int index);
  /// A folder chosen for the templates: stored and listed.
  void SetTemplateFolder(const QString& folder);
  /// A file chosen as the normal template: stored and chosen.
  void SetNormalFile(const QString& file);
  /// The result for a dialog closed with OK (accepted) or Cancel.
  TNewDialogResult Result(bool accepted) const;

  QString TemplatesText;  ///< the template folder shown
  QString NormalText;     ///< the normal template shown
  QString TemplateFileName;
  bool AsTemplate = false;  ///< "Template" chosen rather than "Document"

 private:
  TTabrixOptions& options_;
  std::vector<TTemplateEntry> entries_;
  QString expressPath_;
};

/// Answers the New dialog in the user's place, given its model as opened.
using TNewDialogHook = TDialogHook<TNewDialogModel, TNewDialogResult>;
TNewDialogHook& NewDialogHook();

/// Opens the New dialog (skeleton is the built-in document that Normal.tpl
/// is written from) and gives what the user chose.
TNewDialogResult RunNewDialog(QWidget* owner, TTabrixOptions& options, const QString& skeleton);

class TfrmNew : public QDialog {
  Q_OBJECT

 public:
  TfrmNew(TNewDialogModel& model, QWidget* parent = nullptr);
  ~TfrmNew() override;

  void spdTemplateClick();
  void spdNormalFileClick();
  void butOKClick();

  QRadioButton* radDocument;
  QRadioButton* radTemplate;
  QLineEdit* txtTemplates;
  QLineEdit* txtNormal;
  QToolButton* spdTemplate;
  QToolButton* spdNormalFile;
  QListWidget* lvTemplates;
  std::unique_ptr<ISampleView> ctlhtml;  ///< the template preview
  QLabel* lblHeading;
  QPushButton* butOK;
  QPushButton* butCancel;
  QPushButton* btnHelp;

 private:
  void FillListView();
  void Preview(const QString& file);

  TNewDialogModel& model_;
};

}  // namespace tabrix
