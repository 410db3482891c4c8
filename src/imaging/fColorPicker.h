#pragma once
// The "Color Picker" dialog: a colour from a palette grid, the spectrum, the
// custom colours, typed components, or any pixel of the screen, directly or
// through the magnifier. Callers make it without owner, may preset a colour,
// show it modally and read SelectedColor after OK.

#include "common/uColorText.h"
#include "imaging/uColorPickerLogic.h"

#include <QBrush>
#include <QDialog>
#include <QFrame>
#include <QPen>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QMenu;
class QToolButton;
class QPushButton;

namespace tabrix {

class TBrinEdit;
class TfrmZoom;

/// A 16 × 16 grid of 11 × 11 colour cells with 2-pixel grid lines.
class TPaletteGrid final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPitch = 13;
  explicit TPaletteGrid(QWidget* parent = nullptr);
  void SetCells(const std::array<TColor, 256>& cells);
  /// Paints a frame at once, without keeping it (the fade's steps).
  void PaintFrame(const std::array<TColor, 256>& cells);
  const std::array<TColor, 256>& Cells() const { return cells_; }
  int Selected() const { return selected_; }
  void SetSelected(int index);
  /// The cell under a point; -1 outside the cells.
  static int CellAt(QPoint at);

 signals:
  void CellClicked(int index);
  void CellDoubleClicked(int index);
  void CellHovered(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::array<TColor, 256> cells_{};
  std::optional<std::array<TColor, 256>> frame_;
  int selected_ = 0;
};

/// A filled triangle pointing down (horizontal) or right; the spectrum's
/// markers.
class TTriangle final : public QWidget {
  Q_OBJECT
 public:
  explicit TTriangle(QWidget* parent = nullptr);
  QPen Pen() const { return pen_; }
  void SetPen(const QPen& pen);
  QBrush Brush() const { return brush_; }
  void SetBrush(const QBrush& brush);
  bool Horizontal = true;
  /// The polygon painted for the current size and pen.
  QPolygon Shape() const;

 signals:
  /// Dragged with the left button by the given distance along its axis.
  void Dragged(int distance);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPen pen_{Qt::black};
  QBrush brush_{Qt::black};
  QPoint pressed_;
};

/// One custom colour of a picker: a small panel with its colour as hint.
class TCustomColourPanel final : public QFrame {
  Q_OBJECT
 public:
  TCustomColourPanel(int index, QWidget* parent);
  const int Tag;
  TColor Colour() const { return colour_; }
  void SetColour(TColor colour);
  void ClearHint() { setToolTip(QString()); }

 signals:
  void Clicked(TCustomColourPanel* panel);
  void Hovered(TCustomColourPanel* panel);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  TColor colour_ = 0xFFFFFF;
};

class TSpectrumView;

class TfrmColorPicker final : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmColorPicker(QWidget* parent = nullptr);
  ~TfrmColorPicker() override;

  /// The accepted colour, set by OK.
  TColor SelectedColor = 0;
  /// Presets the current colour (edits and swatch).
  void SetSelectedColor(TColor colour);
  TColorPickerLogic& Logic() { return logic_; }
  /// Makes the screen's pixel at a point the current colour.
  void SampleAt(QPoint global);
  /// The magnifier, made when the dialog is first shown.
  TfrmZoom* Zoom() const { return zoom_; }

  QComboBox* cmbPal;
  QToolButton* btnLoadFile;
  QToolButton* btnMoreColor;
  QComboBox* cmbSort;
  TPaletteGrid* grid1;
  QWidget* pnlCustom;
  std::array<TCustomColourPanel*, 16> customPanels{};
  QFrame* shColor;
  TBrinEdit* txtRed;
  TBrinEdit* txtGreen;
  TBrinEdit* txtBlue;
  TBrinEdit* txtHexRed;
  TBrinEdit* txtHexGreen;
  TBrinEdit* txtHexBlue;
  QToolButton* btnFind;
  QToolButton* btnZoom;
  QToolButton* btnSample;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QWidget* pnlSpectrum;
  TSpectrumView* imgSpectrum;
  TTriangle* triHoriz;
  TTriangle* triVert;
  QMenu* mnuPop;
  QMenu* mnuCool;

  void btnMoreColorClick();
  void btnFindClick();
  void btnLoadFileClick();
  void btnZoomClick();
  void btnSampleClick();
  void btnOKClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void BuildCustomColours();
  void ShowCurrent();
  void PlaceMarkers();
  void ShowSpectrumPart(bool shown);
  void DecimalChanged(TBrinEdit* edit, TBrinEdit* hex);
  void HexChanged(TBrinEdit* hex, TBrinEdit* edit);
  void StopSampling();
  void FillPaletteList();

  TColorPickerLogic logic_;
  TfrmZoom* zoom_ = nullptr;
  TCustomColourPanel* popupPanel_ = nullptr;
  bool updating_ = false;
  bool sampling_ = false;
};

/// The picker as its callers use it: preset with a colour when given, shown
/// modally; the chosen colour after OK. Answered by ColourPickerHook when
/// one is installed.
std::optional<TColor> RunColourPicker(QWidget* owner, std::optional<TColor> preset);

}  // namespace tabrix
