#pragma once
// The properties of one remote file: its details and its permission bits as
// nine boxes. The logic lives in TFTPPropertiesModel; the form only shows it.
// Set-user, set-group and sticky bits are kept: a mode sent after a change
// carries them (as four digits), so changing one box never strips them.

#include <QDialog>
#include <QIcon>
#include <QString>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tabrix {

class TFTPPropertiesModel {
 public:
  // Filled by the caller.
  QString FileName, FileType, Location, FileSize, FileDate, Owner, Group, Permissions;

  /// Reads the boxes from Permissions (characters 2 to 10; "s" and "t" count
  /// as executable and also set their special bit; "S" and "T" set only it).
  void ShowEntry();
  /// The boxes: owner read, write, executable; group ...; other ... (0 to 8).
  bool Box(int index) const { return boxes_[size_t(index)]; }
  /// The user clicks a box.
  void SetBox(int index, bool checked);
  bool Changed() const { return changed_; }
  /// The mode of the boxes: three octal digits, four when a special bit is set.
  QString BuildMode() const;
  /// The user presses OK: false (with the message shown) when every
  /// permission would go; else Mode holds what to send ("" for no change).
  bool Accept();
  QString Mode;

 private:
  std::array<bool, 9> boxes_{};
  int special_ = 0;  // 4 set-user, 2 set-group, 1 sticky
  bool shown_ = false;
  bool changed_ = false;
};

class TfrmFTPProperties : public QDialog {
 public:
  explicit TfrmFTPProperties(TFTPPropertiesModel& model, const QIcon& icon = {}, QWidget* parent = nullptr);
  void done(int result) override;

  QLabel* lblFileName;
  QLabel *lblType, *lblLocation, *lblSize, *lblDate, *lblOwner, *lblGroup;
  std::array<QCheckBox*, 9> boxes{};  // chkOwRead ... chkOtExe
  QPushButton* btnHelp;

 private:
  TFTPPropertiesModel& model_;
};

/// Fills the form from the model and the entry's own icon, runs it and
/// gives the mode to send ("" for none).
QString RunFTPPropertiesDialog(TFTPPropertiesModel& model, const QIcon& icon, QWidget* parent = nullptr);

}  // namespace tabrix
