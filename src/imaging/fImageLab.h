#pragma once
// ImageLab, the image converter window: the source on the left with its
// crop rectangle, the GIF or JPEG result on the right with its size and
// download times, the options between them. Conversions run on a worker
// thread so the window stays live; Esc stops one at the next row and the
// last result stays. The rules live in TImageLabModel and TCropTracker.

#include "imaging/uImageLabLogic.h"

#include <QDialog>
#include <QImage>
#include <atomic>
#include <functional>
#include <thread>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSplitter;
class QStackedWidget;
class QTimer;

namespace tabrix {

class TBrinEdit;
class TRkProgressBar;
namespace imaging {
class TBrinColourPicker;
}

/// A picture in a scroll box, with the crop rectangle drawn over it. Mouse
/// events are handed on in picture pixels.
class TImageLabView final : public QWidget {
  Q_OBJECT
 public:
  explicit TImageLabView(QWidget* parent = nullptr);
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }
  /// The rectangle drawn over the picture; none for none.
  void SetOverlay(std::optional<QRect> rect);

  std::function<void(QMouseEvent*)> MousePressed;
  std::function<void(QMouseEvent*)> MouseMoved;
  std::function<void(QMouseEvent*)> MouseReleased;

  QSize sizeHint() const override { return image_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  std::optional<QRect> overlay_;
};

class TfrmImageLab final : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmImageLab(QWidget* parent = nullptr);
  ~TfrmImageLab() override;

  /// Opens the image a file name or IMG tag text names (relative links
  /// against basePath). False, after telling the user, when it cannot.
  bool OpenImage(const QString& text, const QString& basePath);
  /// Opens on the convert page with an empty source.
  void ShowConvertView();

  /// The opened file; after Save As the saved file.
  QString CurrentFileName() const { return model_.CurrentFileName; }
  /// The file Save As wrote; empty when none.
  QString ResultText() const { return model_.ResultText; }

  TImageLabModel& Model() { return model_; }
  TCropTracker& CropTracker() { return crop_; }
  /// True while a conversion runs.
  bool Converting() const { return worker_.joinable(); }
  /// The options as the controls set them.
  TImageLabOptions CurrentOptions() const;

  // Controls, by their names.
  QStackedWidget* pgMain;
  QWidget* tsPreview;
  QWidget* tsConvert;
  QScrollArea* scrPreview;
  TImageLabView* ilPreview;
  QLabel* lblPreviewInfo;
  QSplitter* Splitter1;
  QWidget* pnlSource;
  QWidget* pnlDest;
  QScrollArea* scrSource;
  QScrollArea* scrDest;
  TImageLabView* imgSource;
  TImageLabView* imgDest;
  QLabel* lblSourceInfo;
  QLabel* lblDestInfo;
  QWidget* pnlConvert;
  QRadioButton* rbGIF;
  QRadioButton* rbJPEG;
  QPushButton* btnGo;
  QCheckBox* chkAutoPreview;
  QCheckBox* chkCrop;
  QLabel* lblCrop;
  QLabel* lblCrop2;
  QWidget* pnlResize;
  QCheckBox* chkResize;
  TBrinEdit* txtResizeWidth;
  TBrinEdit* txtResizeHeight;
  QComboBox* cmbResizeMethod;
  QCheckBox* chkKeepRatio;
  QWidget* pnlGIFOptions;
  QCheckBox* chkLoadPalette;
  QComboBox* cmbPalette;
  QPushButton* btnOpenPalette;
  QCheckBox* chkReducePalette;
  QLabel* lblMaxColoursHeading;
  TBrinEdit* txtMaxColours;
  QRadioButton* rbDither;
  QRadioButton* rbFlat;
  QCheckBox* chkTransparent;
  imaging::TBrinColourPicker* scpTransparentColour;
  QPushButton* btnTransparentColourPicker;
  QLabel* lblTransInst;
  QWidget* pnlJPEGOptions;
  QSlider* tbCompression;
  TBrinEdit* txtCompression;
  QCheckBox* chkProgressive;
  QCheckBox* chkGreyscale;
  QCheckBox* chkSmoothing;
  QSlider* tbSmoothing;
  TBrinEdit* txtSmoothing;
  QPushButton* btnZoom;
  QWidget* pnlDownloadTime;
  QLabel* lblDownload;
  QComboBox* cmbDownloadTime;
  TRkProgressBar* progressBar;
  QPushButton* btnOpen;
  QPushButton* btnConvert;
  QPushButton* btnSaveAs;
  QPushButton* btnOK;
  QPushButton* btnHelp;
  QLabel* lblStatus;
  QTimer* tmrAutoSave;

  // What the buttons do.
  void btnGoClick();
  void btnConvertClick();
  void btnOpenClick();
  void btnSaveAsClick();
  void btnOpenPaletteClick();
  /// Zooms the result in or out around a point of the shown result.
  void Zoom(bool in, QPoint at);
  /// Stops the running conversion at its next row.
  void CancelConversion();
  /// Runs the event loop until the running conversion has finished.
  void WaitForConversion();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void ConnectControls();
  void OptionChanged();
  void OutputKindChanged();
  void ResizeSizeChanged(bool widthChanged);
  void CropChanged();
  void ShowCrop();
  void SourceMouse(QMouseEvent* event, int phase);
  void DestMouse(QMouseEvent* event, int phase);
  void PickTransparentColour(QPoint at);
  void TransparencyChanged();
  std::optional<TColor> TransparentColour() const;
  void FillDownloads(bool withNew);
  void SetProgressShown(bool shown);
  void Finished(std::optional<TConversion> conversion, const QString& error);
  void ShowResult();
  void SetSourceShown();

  TImageLabModel model_;
  TCropTracker crop_;
  float zoom_ = 1.0f;
  QImage unzoomed_;
  bool ratioGuard_ = false;
  bool convertView_ = false;
  std::thread worker_;
  TCancelFlag cancel_{false};
};

}  // namespace tabrix
