#pragma once
// The colour toolbar's sixteen swatches: loaded from the registry (or the
// colour picker's custom colours, or the standard palette), saved at the
// end of a run, inserted into the active document as "#RRGGBB" by a double
// click or a drag, and edited from their pop-up menu.

#include "common/uColorText.h"

#include <QFrame>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <array>

class QMenu;

namespace tabrix {

class TToolbar97;

inline constexpr int kSwatchCount = 16;
/// The colours the registry gives: "Config\ClipColors" below the product
/// key, or the colour picker's custom colours when that key is missing or
/// fromPicker is set. A missing, empty or non-numeric value is white; all
/// white gives the standard palette.
std::array<TColor, kSwatchCount> ReadSwatchColours(bool fromPicker);
/// Colour i of the standard 16-colour palette.
TColor PaletteColour(int index);
/// The swatch panel's size for so many swatches side by side or stacked.
QSize SwatchPanelSize(int count, bool vertical);

/// One swatch: its colour and its hint "#RRGGBB".
class TColourSwatch : public QFrame {
  Q_OBJECT

 public:
  explicit TColourSwatch(QWidget* parent = nullptr);
  TColor Colour() const { return colour_; }
  void SetColour(TColor colour);

 signals:
  void DoubleClicked(TColourSwatch* swatch);
  void MenuRequested(TColourSwatch* swatch, QPoint screenPoint);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TColor colour_ = 0xFFFFFF;
  QPoint pressPoint_;
  bool pressed_ = false;
};

class TColourToolbar : public QObject {
  Q_OBJECT

 public:
  TColourToolbar(QWidget& main, TToolbar97& toolbar);
  ~TColourToolbar() override;

  QFrame* panColours;
  QMenu* popClipColours;
  QList<TColourSwatch*> Swatches() const;

  void LoadCustomColours(bool fromPicker);
  void LoadDefaultPalette();
  void SetColourPanel(TColourSwatch* swatch, TColor colour);
  void ClearColourPanels();
  void SaveCustomColours();
  /// The swatch's hint replaces the active document's selection.
  void ColourPanelDblClick(TColourSwatch* swatch);
  void popEditColourClick();
  void popReloadClick();
  void pop16ColorPaletteClick();
  /// Side by side, or stacked when the toolbar stands on the left or right.
  void ToolbarColorsDockChanged();
  /// The swatch the pop-up menu was last opened on.
  QPointer<TColourSwatch> MenuSwatch;

 private:
  void AddSwatch(int index, TColor colour);

  QWidget& main_;
  TToolbar97& toolbar_;
};

}  // namespace tabrix
