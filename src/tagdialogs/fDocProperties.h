#pragma once
// "Document Properties": the BODY tag's background image and colours with a
// live sample, named colour schemes and the download estimate.

#include "tagdialogs/uDocProperties.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace tabrix {

class ISampleView;
class TBrinColourPicker;

class TfrmDocProperties : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmDocProperties(QWidget* parent = nullptr);
  ~TfrmDocProperties() override;

  TDocPropertiesModel Model;
  QList<SCHEME_DETAILS> Schemes;  ///< "Default" first
  qint64 DownloadSize = 0;

  /// Shows the first page and reads the incoming tag (at once; the form's
  /// timer does the same once it is shown).
  void FormShow();
  /// Reads the incoming tag into the controls.
  void LoadBodyTag();
  /// The controls into the model, and the sample shown again.
  void UpdatePreview();
  /// The preview file; never an existing file of the user's.
  QString PreviewFile() const { return previewFile_; }
  /// Save As of the scheme under a name (the input box's part is done).
  void SaveSchemeAs(const QString& name);
  void RemoveScheme();
  void ChooseScheme(int index);
  void done(int result) override;

  QTabWidget* pageControl;
  TBrinCombo* txtImgFileName;
  QToolButton* spdImgFile;
  TBrinColourPicker *pnlBack, *pnlDoc, *pnlStandard, *pnlActive, *pnlVisited;
  QComboBox* cmbScheme;
  QPushButton *butSaveAs, *butRemove;
  QComboBox* cmbDownload;
  QLabel *lblTotalSize, *lblDownTime;
  /// The Document Size page's pictures beside speed, size and time.
  QLabel *imgSpeed = nullptr, *imgSize = nullptr, *imgTime = nullptr;
  QTimer* timGo;

 private:
  void ControlsFromModel();
  void ModelFromControls();
  void SaveColourSchemes();
  void spdImgFileClick();
  void butSaveAsClick();
  std::unique_ptr<ISampleView> preview_;
  QString previewFile_;
  bool loading_ = false;
  bool loaded_ = false;
};

}  // namespace tabrix
