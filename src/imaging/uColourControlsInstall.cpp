/*
 * Gives the program's shared colour controls their imaging versions: one static object implements
 * IColourControls, turns QColor into TColor and back around the picker, and is registered by its
 * address.
 */
#include "imaging/uColourControlsInstall.h"

#include "common/uColourControls.h"
#include "imaging/brinclr.h"
#include "imaging/fColorPicker.h"
#include "imaging/fQuickColor.h"

namespace tabrix {

namespace {

class TImagingColourControls final : public IColourControls {
 public:
  // When the picker returns nothing, colour stays untouched; a chosen one is opaque, since only
  // red, green and blue are carried over.
  bool PickColour(QWidget* owner, QColor& colour) override {
    const std::optional<TColor> chosen =
        RunColourPicker(owner, RGBToColor(colour.red(), colour.green(), colour.blue()));
    if (!chosen) return false;
    colour = QColor(RedOf(*chosen), GreenOf(*chosen), BlueOf(*chosen));
    return true;
  }
  tabrix::TBrinColourPicker* CreateColourValue(QWidget* parent) override {
    return new imaging::TBrinColourPicker(parent);
  }
  TColorPanel* CreateColourPanel(QWidget* parent) override { return new TColorPanel(parent); }
  QWidget* CreateQuickColour() override { return new TfrmQuickColor(); }
};

}  // namespace

void InstallImagingColourControls() {
  static TImagingColourControls controls;
  InstallColourControls(&controls);
}

}  // namespace tabrix
