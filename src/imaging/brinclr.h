#pragma once
// The colour-value control: a panel holding an editable combo box with the
// colour as six hexadecimal digits or as "r,g,b", and a button that opens the
// colour picker. The panel shows the colour as its background, or the button
// face colour while the text is no colour. Dialogs make it through
// ColourControls().CreateColourValue and see it as the common control.

#include "common/brincomb.h"
#include "common/uColourControls.h"
#include "imaging/uColourValue.h"

#include <functional>

class QToolButton;

namespace tabrix::imaging {

/// The combo box of the control: it refills its list just before dropping it.
class TColourCombo final : public TBrinCombo {
  Q_OBJECT
 public:
  using TBrinCombo::TBrinCombo;
  std::function<void()> BeforePopup;
  void showPopup() override;
};

class TBrinColourPicker final : public tabrix::TBrinColourPicker {
  Q_OBJECT
  Q_PROPERTY(QString Version READ Version WRITE SetVersion)
  Q_PROPERTY(bool Warnings READ Warnings WRITE SetWarnings)

 public:
  explicit TBrinColourPicker(QWidget* parent = nullptr);

  QColor Color() const override;
  QString Text() const override { return value_.Text(); }
  void SetText(const QString& text) override { value_.SetText(text); }
  bool IsColourValid() const override { return value_.IsColourValid(); }

  /// Always "1.29"; whatever is written leaves it so.
  QString Version() const { return QStringLiteral("1.29"); }
  void SetVersion(const QString&) {}
  bool Warnings() const { return value_.Warnings; }
  void SetWarnings(bool on) { value_.Warnings = on; }

  bool DecimalMode() const override { return value_.DecimalMode(); }
  void SetDecimalMode(bool on) override;
  /// Red, green and blue; -1 three times while the text is no colour.
  void GetRGB(int& red, int& green, int& blue) const { value_.GetRGB(red, green, blue); }
  /// Writes the colour in the current mode's form and evaluates it.
  void SetColourValue(TColor colour) { value_.SetColourValue(colour); }
  /// Opens the colour picker as the button does.
  void OpenPicker();

  TColourCombo* cmbValue;
  QToolButton* btnPicker;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The edit box and the picker button at their own heights: a layout never
  // squeezes the colour's text.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  void Show();
  void FillDropDown();
  TColourValue value_;
  bool pushing_ = false;
};

/// The button's glyph: four circles outlined in black, red, blue, yellow and
/// lime, one per quarter.
QPixmap ColourPickerGlyph(int size);

}  // namespace tabrix::imaging
