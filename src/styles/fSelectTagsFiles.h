#pragma once
// "Tags Filter": which syntax files are active. Every ".stx" file of the
// syntax folder is offered in one of four boxes by its description (HTML
// specifications, Internet Explorer and Netscape extensions, the rest);
// in the two browser boxes the versions build on each other. OK stores the
// checked files as the active list; Cancel stores the list as it was read.
// Also "Shortcuts", the list of fixed and user keys.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;

namespace tabrix {

class TfrmMain;

enum class TTagsBox { SyntaxFiles = 0, IE = 1, Netscape = 2, Other = 3 };
inline constexpr int kTagsBoxCount = 4;
/// The box's control name ("lstSyntaxFiles", "lstIE", "lstNetscape", "lstOther").
QString TagsBoxName(TTagsBox box);

/// One offered file.
struct TTagsFileItem {
  QString FileName;
  QString Caption;  ///< the description + " (" + file name + ")"
  bool Checked = false;
};

/// The dialog's state without widgets.
class TTagsFilterModel {
 public:
  /// Reads the active list and offers every syntax file of the folder. A
  /// file that cannot be read is offered among the rest by its file name.
  void Load(const QString& syntaxFolder);
  /// The box a description sorts into.
  static TTagsBox BoxOf(const QString& description);

  const std::vector<TTagsFileItem>& Items(TTagsBox box) const { return boxes_[static_cast<size_t>(box)]; }
  /// Checks or unchecks an item; in the two browser boxes checking also
  /// checks every item above it, unchecking unchecks every one below.
  void SetChecked(TTagsBox box, int index, bool checked);
  /// The box and index of a file, by its name (case-blind); false when
  /// none is offered.
  bool Find(const QString& fileName, TTagsBox& box, int& index) const;

  /// The checked files, box by box, in each box's order.
  QStringList CheckedNames() const;
  /// The names read at the start.
  const QStringList& ChosenNames() const { return chosen_; }
  /// OK: the checked files become the active list. Cancel: the list read
  /// at the start is written back.
  void Close(bool ok);

 private:
  std::vector<TTagsFileItem> boxes_[kTagsBoxCount];
  QStringList chosen_;
};

/// Writes the active syntax file list.
void SaveSyntaxFiles(const QStringList& names);

class TfrmSelectTagsFiles : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSelectTagsFiles(QWidget* parent = nullptr);

  QListWidget* Box(TTagsBox box) const { return lists_[static_cast<size_t>(box)]; }
  /// Clicks an item's check box as the user would.
  void ClickItem(TTagsBox box, int index);
  TTagsFilterModel Model;
  QPushButton* btnFilterTagsOk;
  QPushButton* btnFilterTagsCancel;

  void btnFilterTagsOkClick();
  void btnFilterTagsCancelClick();

 protected:
  void done(int result) override;

 private:
  void Show(TTagsBox box);
  QListWidget* lists_[kTagsBoxCount];
  bool filling_ = false;
  bool closed_ = false;
};

class TfrmListShortcuts : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmListShortcuts(QWidget* parent = nullptr);
  QTableWidget* grdSC;
  QTableWidget* grdUserSC;
  /// Fills both grids from the program's shortcut list.
  void Fill();
};

/// Installs the two dialogs behind the HTML Tags panel.
void InstallTagsFilterDialogs();

}  // namespace tabrix
