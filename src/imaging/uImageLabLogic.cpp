#include "imaging/uImageLabLogic.h"

#include "imaging/uColourReduction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tabrix {

void TImageLabProgress::Apply(const QString& text, int position, int maximum) {
  if (!text.isNull() && text != Text) Text = text;
  if (maximum >= 0) TotalParts = maximum;
  const int step = std::max(1, maximum / 10);
  if (maximum == -1 || position % step == 0) PartsComplete = position;
}

int TImageLabProgress::Percent() const {
  if (TotalParts <= 0) return 0;
  return std::clamp(int(100LL * PartsComplete / TotalParts), 0, 100);
}

float NextZoomFactor(float factor, bool zoomIn, int width, int height) {
  float next;
  if (factor <= 0.0f) next = zoomIn ? 2.0f : 0.5f;
  else if (factor >= 1.0f) next = float(std::lround(factor) + (zoomIn ? 1 : -1));
  else {
    const long denominator = std::lround(1.0f / factor) + (zoomIn ? -1 : 1);
    next = 1.0f / float(std::max(denominator, 1L));
  }
  if (next <= 0.0f) next = 0.5f;  // out from 1 goes to a half
  const double pixels = double(std::lround(width * next)) * double(std::lround(height * next));
  return pixels > kMaxZoomPixels ? factor : next;
}

float KeepRatio(bool cropping, int cropWidth, int cropHeight, int sourceWidth, int sourceHeight) {
  if (cropping) return cropHeight == 0 ? 1.0f : float(std::abs(cropWidth)) / float(std::abs(cropHeight));
  return AspectRatio(sourceWidth, sourceHeight);
}

int WidthForHeight(int height, float ratio) { return int(std::lround(height * ratio)); }

int HeightForWidth(int width, float ratio) { return ratio == 0.0f ? 0 : int(std::lround(width * (1.0f / ratio))); }

}  // namespace tabrix
