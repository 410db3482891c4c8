#pragma once
// "Create Kitbag": the description, program, working folder and parameters
// of a new tool; the parameters take the tokens of the current document.

#include <QDialog>

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tabrix {

class TfmCreateKitbag : public QDialog {
  Q_OBJECT

 public:
  explicit TfmCreateKitbag(QWidget* parent = nullptr);

  QLineEdit* txtDescription;
  QLineEdit* txtFileName;
  QLineEdit* txtWorkingDir;
  QLineEdit* txtParameters;
  QToolButton* btBrowse;
  QToolButton* btMacro;
  QPushButton* btCreate;
  QPushButton* btCancel;
  QMenu* popup;

  /// The program chooser; on a choice the program, its folder and (when
  /// empty) the description follow it.
  void btBrowseClick();
  /// Adds the token of the item (0 "$NAME", 1 "$SAVE", 2 "$CLOSEALL").
  void One1Click(int item);
  /// The program chosen: its path, its folder and the description when empty.
  void ProgramChosen(const QString& path);
};

}  // namespace tabrix
