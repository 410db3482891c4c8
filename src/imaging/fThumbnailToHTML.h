#pragma once
// "Insert Image Thumbnail Table": five pages on the wizard control (folders,
// thumbnail size and kind, details, columns and border) and a progress page
// while the thumbnails are made. The work is TThumbnailTableBuilder's.

#include "imaging/uThumbnailTable.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tabrix {

class TRkProgressBar;
class TWizard;
class TWizardPage;

class TfrmThumbnailToHTML : public QDialog {
  Q_OBJECT
 public:
  /// document: where the table goes; the active document window when null.
  explicit TfrmThumbnailToHTML(QWidget* parent = nullptr, IThumbnailTableDocument* document = nullptr);
  ~TfrmThumbnailToHTML() override;

  /// The choices on the pages.
  TThumbnailTableOptions Options() const;

  TWizard* wizThumbNail;
  TWizardPage *WizardPage1, *WizardPage2, *WizardPage3, *WizardPage4, *WizardPage5, *WizardPage6;
  QWidget* imgWizard;
  QLineEdit* txtDirectory;
  QPushButton* btnDirectory;
  QLineEdit* txtDestDir;
  QPushButton* btnSaveDir;
  QCheckBox* chkCopyOrig;
  QSpinBox* txtWidth;
  QSpinBox* txtHeight;
  QCheckBox* chkAspect;
  QRadioButton* optJPG;
  QRadioButton* optGif;
  QCheckBox* chkFileName;
  QCheckBox* chkFileSize;
  QCheckBox* chkImageSize;
  QSpinBox* txtColumns;
  QCheckBox* chkShowBorder;
  TRkProgressBar* ProgBar;
  QLabel* lblStatus;
  QPushButton* btnStop;
  QPushButton* btnHelp;

  /// The wizard's Finish.
  void wizThumbNailFinish();
  /// A close (Esc, the title bar) while the table is built stops the build:
  /// nothing is inserted afterwards.
  void done(int result) override;

 private:
  void ChooseFolder(QLineEdit* edit);

  std::unique_ptr<IThumbnailTableDocument> ownDocument_;
  IThumbnailTableDocument* document_ = nullptr;
  bool stop_ = false;
  bool building_ = false;
  bool closedWhileBuilding_ = false;
};

/// Opens the wizard with the image folder preset (empty from the menu).
void ShowThumbnailTable(const QString& imageFolder);

}  // namespace tabrix
