#pragma once
// The Edit WebSite Resource dialog: a link or outside resource of the link
// check, the documents that use it, and how to change them. Its logic is
// TEditErrorModel's; the form only shows it.

#include "website/uLinkCheck.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tabrix {

class TfrmEditError : public QDialog {
  Q_OBJECT

 public:
  TfrmEditError(TEditErrorModel& model, QWidget* parent = nullptr);

  QLabel* lblResource;
  QLineEdit* edtResource;
  QLabel* lblCollect;
  QToolButton* spdBrowse;
  QRadioButton* radAll;
  QRadioButton* radSelected;
  QListWidget* lvDocuments;
  QPushButton* buttUpdate;
  QPushButton* buttCancel;
  QPushButton* buttEditFiles;

  void buttUpdateClick();
  void buttEditFilesClick();
  void spdBrowseClick();

 private:
  void TakeChoice();
  TEditErrorModel& model_;
};

}  // namespace tabrix
