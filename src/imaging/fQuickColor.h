#pragma once
// The quick colour picker: a borderless drop-down window for putting a
// colour into the active document with one click. It offers the colour
// picker's palettes and custom colours, and its "More Colors" button opens
// the colour picker. It is made for one use and releases itself after an
// insertion, Cancel, "More Colors" or losing activation.

#include "common/uColorText.h"
#include "imaging/fColorPicker.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QToolButton;

namespace tabrix {

class TfrmQuickColor final : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmQuickColor(QWidget* parent = nullptr);

  /// Where a chosen colour ("#RRGGBB") goes; the active document's
  /// selection unless replaced.
  std::function<void(const QString&)> InsertColorValue;

  QComboBox* cmbPal;
  QToolButton* btnLoadFile;
  QToolButton* btnColor;
  TPaletteGrid* gridColors;
  QLabel* lblRGB;
  QLabel* lblHex;
  QFrame* shColor;
  QWidget* pnlCustom;
  std::array<TCustomColourPanel*, 16> customPanels{};
  QLabel* panCancel;

  TPaletteChooser& Chooser() { return chooser_; }
  /// Shows a colour as the one under the mouse.
  void ShowColour(TColor colour);
  /// Inserts a colour and releases the window.
  void Choose(TColor colour);
  void btnColorClick();
  void btnLoadFileClick();
  /// Closes the window without inserting; it is deleted later.
  void Release();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ShowRead(const TPaletteReadResult& result);
  void FillPaletteList();

  TPaletteChooser chooser_;
  bool pickerOpen_ = false;
  bool released_ = false;
  bool wasActive_ = false;
};

/// Inserts the text in place of the active document's selection; nothing
/// when no document is open.
void InsertIntoActiveDocument(const QString& text);

}  // namespace tabrix
