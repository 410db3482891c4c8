#pragma once
// The image converter's rules that need no window: the progress bar's
// update rule, the zoom steps, and Keep Ratio.

#include <QString>

namespace tabrix {

/// What the converter's progress bar shows. Apply takes a routine's report:
/// a null text keeps the text, a maximum of -1 keeps the maximum, and the
/// position is shown at every tenth of the maximum (always with -1).
struct TImageLabProgress {
  QString Text;
  int TotalParts = 100;
  int PartsComplete = 0;

  void Apply(const QString& text, int position, int maximum);
  /// 0..100; 0 while the maximum is 0 or less.
  int Percent() const;
};

/// The next zoom factor: integers above 1, unit fractions below (1 → 2 → 3,
/// 1 → 1/2 → 1/3). A step that would make a picture of width × height
/// larger than 64 megapixels keeps the current factor.
float NextZoomFactor(float factor, bool zoomIn, int width, int height);
inline constexpr double kMaxZoomPixels = 64.0 * 1024 * 1024;

/// The ratio Keep Ratio holds: the crop's |width| / |height| when cropping,
/// else the source's; 1 when the height is 0.
float KeepRatio(bool cropping, int cropWidth, int cropHeight, int sourceWidth, int sourceHeight);
/// The other side when one side changed under Keep Ratio.
int WidthForHeight(int height, float ratio);
int HeightForWidth(int width, float ratio);

}  // namespace tabrix
