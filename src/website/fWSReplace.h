#pragma once
// The WebSite-Wide Replace dialog: the chosen folder or files, the three
// editing methods, and for Text the find and replace texts. What it keeps
// is a TWSReplaceModel.

#include "website/uSiteReplace.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace tabrix {

class TfrmWSReplace : public QDialog {
  Q_OBJECT

 public:
  /// files non-empty: the file list's choice; else the folder node's
  /// caption and its image (of the web-site image list).
  TfrmWSReplace(TWSReplaceModel& model, const QStringList& files, const QString& folderCaption,
                QWidget* parent = nullptr, int folderImage = 10);

  QStackedWidget* pages;
  QLabel* lblIntro;
  QListWidget* lvFiles;
  QTreeWidget* tvFolder;
  QPushButton* buttBody;
  QPushButton* buttInformation;
  QPushButton* buttText;
  QPushButton* buttPublishing;
  QPushButton* buttCancel;
  QLineEdit* edtFind;
  QLineEdit* edtReplace;
  QCheckBox* chkCase;
  QCheckBox* chkWholeWord;
  QPushButton* buttOK;
  QPushButton* buttTextCancel;

  void buttTextClick();
  void buttOKClick();

 private:
  void Choose(int mode);
  TWSReplaceModel& model_;
};

}  // namespace tabrix
