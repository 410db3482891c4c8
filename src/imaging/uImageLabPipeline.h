#pragma once
// The image converter's two pipelines on plain pictures, without a window:
// GIF (crop, resize, an optional loaded palette, colour reduction, flat or
// dithered mapping, transparency) and JPEG (crop, blur, resize, quality,
// progressive, greyscale). Both encode to memory; nothing is written to
// disk until the user saves. They run on any thread: they read only their
// arguments, report through the progress callback and stop at the next row
// once the cancel flag is set.

#include "imaging/uImageWriters.h"
#include "imaging/uRgbImage.h"

#include <QRect>
#include <QString>
#include <optional>
#include <stdexcept>

namespace tabrix {

enum class TOutputKind { Gif, Jpeg };

/// The palette choice that stands for the built-in web-safe palette.
inline const QString kWebSafeChoice = QStringLiteral("[Websafe]");

struct TImageLabOptions {
  TOutputKind Kind = TOutputKind::Gif;
  /// The crop, right and bottom excluded; used when Crop is set.
  bool Crop = false;
  QRect CropRect;
  /// The sizes as typed (empty or 0 is refused) and the filter's row.
  bool Resize = false;
  QString ResizeWidth;
  QString ResizeHeight;
  int FilterIndex = 5;
  // GIF
  bool LoadPalette = false;
  QString Palette = kWebSafeChoice;  // kWebSafeChoice or a palette file
  bool ReducePalette = false;
  int MaxColours = 256;
  bool Dither = false;
  /// The transparent colour; none when Transparent is off or the entry
  /// holds no colour.
  std::optional<TColor> Transparent;
  // JPEG
  int Quality = 80;
  bool Progressive = false;
  bool Greyscale = false;
  bool Blurring = false;
  int BlurPosition = 0;  // 0..20; the blur's centre weight is 20 - position
};

/// A finished conversion.
struct TConversion {
  TOutputKind Kind = TOutputKind::Gif;
  QByteArray Data;          ///< the file's bytes
  TRgbImage Display;        ///< what the result shows (the decoded file)
  TIndexedImage Reduced;    ///< GIF: the reduced picture, for rebuilding with another transparency
  TRgbImage Work;           ///< the picture after crop, blur and resize
};

/// A conversion that could not be done; the message is for the user.
class TImageLabError : public std::runtime_error {
 public:
  explicit TImageLabError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

/// The crop clamped to the picture (right and bottom excluded, so they may
/// reach the width and the height) and normalised.
QRect ClampCrop(const QRect& crop, int width, int height);
/// The part of the picture the crop covers.
TRgbImage CropImage(const TRgbImage& source, const QRect& crop);

/// The picture after crop, blur (JPEG only) and resize. Throws
/// TImageLabError for a size of 0 and an empty source.
TRgbImage PrepareWorkImage(const TRgbImage& source, const TImageLabOptions& options, const TProgressFn& progress);

/// The palette a conversion loads: the web-safe one or a file's. Throws
/// TImageLabError when the file cannot be read.
TPalette LoadConversionPalette(const QString& choice);

/// Runs the pipeline of options.Kind. Returns nothing when cancel was set;
/// throws TImageLabError on failure.
std::optional<TConversion> RunConversion(const TRgbImage& source, const TImageLabOptions& options,
                                         const TProgressFn& progress = {}, const TCancelFlag* cancel = nullptr);

/// The GIF of a reduced picture with the options' transparency.
QByteArray GifOf(const TIndexedImage& reduced, std::optional<TColor> transparent);

/// A picture file as the converter reads it: GIF, JPEG, PNG (its alpha
/// over white) or BMP, told apart by their first bytes; an empty picture
/// when the file is none of them or cannot be read.
TRgbImage LoadSourceImage(const QString& fileName);

}  // namespace tabrix
