#pragma once
// Rewriting a 24-bit picture over a palette (flat mapping and serpentine
// Floyd–Steinberg error diffusion), the 3×3 blur of the JPEG path, and the
// small picture helpers of the converter window.

#include "imaging/PaletteLibrary.h"
#include "imaging/uRgbImage.h"

#include <QString>

namespace tabrix {

/// Each pixel becomes the index of its nearest palette colour. Returns false
/// when cancel was set; destination then holds the rows done so far.
bool MapToPalette(const TPalette& palette, const TRgbImage& source, TIndexedImage& destination,
                  const TProgressFn& progress = {}, const TCancelFlag* cancel = nullptr);

/// Serpentine error diffusion (7/16 ahead, 3/16, 5/16, 1/16 on the next row)
/// with errors in 1/1024 units; the error carried is that of the colour
/// written. Returns false when cancel was set, as MapToPalette.
bool DitherToPalette(const TRgbImage& source, const TPalette& palette, TIndexedImage& destination,
                     const TProgressFn& progress = {}, const TCancelFlag* cancel = nullptr);

/// Each of the first palette.Count entries becomes the nearest colour of
/// loaded (exact search); the entries after them are set to black. Progress
/// runs from 0 to 255.
TPalette SnapToPalette(const TPalette& palette, const TPalette& loaded, const TProgressFn& progress = {});

/// 3×3 blur: rows above and below weigh 1 2 1, the own row 2 w 2, the sum is
/// divided by w + 12. Edge pixels and edge rows repeat themselves.
void BlurBitmap(const TRgbImage& source, TRgbImage& destination, int centreWeight, const TProgressFn& progress = {});

/// "W by H pixels".
QString ImageSizeText(int width, int height);
/// width ÷ height; 1 for a picture without height.
float AspectRatio(int width, int height);

}  // namespace tabrix
