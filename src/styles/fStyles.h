#pragma once
// "Edit Styles": the form over TStyleEditorModel. A list of the library's
// styles, and an editor of one style whose property panels a tree brings to
// the front.

#include <QDialog>
#include <QHash>
#include <memory>

#include "styles/uStyleEditor.h"

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace tabrix {

class TfrmStyles : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmStyles(QWidget* parent = nullptr);
  ~TfrmStyles() override;

  TStyleEditorModel& Model() { return *model_; }
  /// A control by its name (see TStyleEditorModel::Controls; radio buttons
  /// by their own names).
  QWidget* Control(const QString& name) const { return controls_.value(name); }
  /// The controls' state, and setting it as the user would see it.
  TStyleFields Fields() const;
  void SetFields(const TStyleFields& fields);
  /// Whether the edit mode is in front, and the property panel shown.
  bool Editing() const;
  QString CurrentPanel() const;

  QStackedWidget* panModes;
  QWidget* panMenu;
  QWidget* panMain;
  QListWidget* lstStyles;
  QPushButton *btnNew, *btnEdit, *btnRemove;
  QTreeWidget* tvStyles;
  QStackedWidget* panProperties;
  QPushButton *btnOk, *btnQuit, *btnSave, *btnCancel, *btnHelp;
  QMenu* popHelp;

  void FormActivate();
  /// Grows the dialog to the height its wrapped texts need at its width.
  void GrowToFitLayout();
  void btnNewClick();
  void btnEditClick();
  void btnRemoveClick();
  void btnSaveClick();
  void btnCancelClick();
  void btnHelpClick();
  void ShowTab(const QString& panel);
  void WhatsThisClick();
  void ClearFields();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildForm();
  void ColourValuesToDecimal();
  QWidget* BuildPanel(const QString& panel);
  void ShowEditMode(bool editing);
  void UpdateEnabling();
  void Browse(const QString& edit, const QString& filter);

  std::unique_ptr<TStyleEditorModel> model_;
  QHash<QString, QWidget*> controls_;
  QHash<QString, QWidget*> panels_;
  QList<QWidget*> anchorLabels_;
  QList<QWidget*> positionLabels_;
  QHash<QObject*, int> whatsThis_;
  int whatsThisNumber_ = 0;
  bool activated_ = false;
};

}  // namespace tabrix
