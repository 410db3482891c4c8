/*
 * Turns a source picture and a set of options into the finished bytes of a GIF or JPEG, and loads
 * the pictures and palettes that go into it. RunConversion picks RunGif or RunJpeg; both first
 * call PrepareWorkImage, which crops, then blurs, then resizes. The GIF path goes on to choose a
 * palette, reduce the picture to indices and encode them, while the JPEG path encodes the prepared
 * picture directly. No state is kept between calls: an empty optional means cancelled, and
 * failures found here are thrown as TImageLabError with text for the user.
 */
#include "imaging/uImageLabPipeline.h"

#include "imaging/ColorQuantizationLibrary.h"
#include "imaging/PaletteLibrary.h"
#include "imaging/resample.h"
#include "imaging/uColourReduction.h"
#include "imaging/uMediaReaders.h"
#include "scout/uImageDecoders.h"

#include <QImage>
#include <algorithm>
#include <cstring>

namespace tabrix {

namespace {

// A resize beyond this many pixels would take the memory of the whole
// machine; the readers accept no larger picture either.
constexpr qint64 kMaxResizePixels = scout::kMaxImagePixels;

// A null flag means the run cannot be cancelled. Relaxed order is enough because the flag guards
// no other data.
bool Cancelled(const TCancelFlag* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

void Say(const TProgressFn& progress, const QString& text, int position = 0, int maximum = -1) {
  if (progress) progress(text, position, maximum);
}

// Parses a size as the user typed it. Surrounding spaces are accepted, but an empty text, "12.5",
// "0" and "-3" all throw the caller's message.
int SizeEntry(const QString& text, const QString& message) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok || value <= 0) throw TImageLabError(message);
  return value;
}

TRgbImage ToRgb(const TIndexedImage& image) {
  TRgbImage result(image.Width, image.Height);
  for (int y = 0; y < image.Height; ++y) {
    const std::uint8_t* in = image.Row(y);
    std::uint8_t* out = result.Row(y);
    for (int x = 0; x < image.Width; ++x) {
      const TColor c = image.Palette.Entries[in[x]];
      out[3 * x] = std::uint8_t(RedOf(c));
      out[3 * x + 1] = std::uint8_t(GreenOf(c));
      out[3 * x + 2] = std::uint8_t(BlueOf(c));
    }
  }
  return result;
}

/// Maps or dithers; false when cancelled.
bool Reduce(const TRgbImage& work, const TPalette& palette, bool dither, const QString& ditherText,
            const QString& mapText, TIndexedImage& out, const TProgressFn& progress, const TCancelFlag* cancel) {
  Say(progress, dither ? ditherText : mapText, 0, work.Height);
  return dither ? DitherToPalette(work, palette, out, progress, cancel)
                : MapToPalette(palette, work, out, progress, cancel);
}

// Quantizes once without a loaded palette. With one, the picture is first reduced to that palette,
// and the final palette is then built from the outcome and snapped to the loaded one before a
// second reduction.
std::optional<TConversion> RunGif(const TRgbImage& source, const TImageLabOptions& options,
                                  const TProgressFn& progress, const TCancelFlag* cancel) {
  TConversion result;
  result.Kind = TOutputKind::Gif;
  TRgbImage work = PrepareWorkImage(source, options, progress);
  if (work.IsEmpty()) throw TImageLabError(QStringLiteral("There is no picture to convert."));
  // Copied before any colour is lost, since work may be replaced by its palette-mapped version
  // below.
  result.Work = work;
  // PrepareWorkImage takes no cancel flag, so a cancel during crop or resize takes effect only
  // here.
  if (Cancelled(cancel)) return std::nullopt;
  std::optional<TPalette> loaded;
  if (options.LoadPalette) {
    loaded = LoadConversionPalette(options.Palette);
    TIndexedImage mapped;
    if (!Reduce(work, *loaded, options.Dither, QStringLiteral("Dithering to palette"),
                QStringLiteral("Mapping to palette"), mapped, progress, cancel))
      return std::nullopt;
    // From here on work holds only colours of the loaded palette, so the quantizer chooses among
    // those and not the source's colours.
    work = ToRgb(mapped);
  }
  // With ReducePalette on, 1 becomes 2 and 300 becomes 256; with it off, MaxColours is ignored.
  const int count = options.ReducePalette ? std::clamp(options.MaxColours, 2, 256) : 256;
  Say(progress, QStringLiteral("Quantizing"));
  TPalette palette = CreateOptimizedPalette(work, count, 6);
  if (Cancelled(cancel)) return std::nullopt;
  if (loaded) palette = SnapToPalette(palette, *loaded, progress);
  if (!Reduce(work, palette, options.Dither, QStringLiteral("Dithering to final palette"),
              QStringLiteral("Mapping to final palette"), result.Reduced, progress, cancel))
    return std::nullopt;
  // Display is built from the indices, not by decoding Data, so pixels of the transparent colour
  // still show that colour.
  result.Display = ToRgb(result.Reduced);
  QString error;
  // BuildGif works on its own copy. Reduced therefore keeps its indices and palette, and GifOf can
  // encode it again later with another transparent colour.
  result.Data = BuildGif(result.Reduced, options.Transparent, &error);
  if (result.Data.isEmpty()) throw TImageLabError(error);
  return result;
}

std::optional<TConversion> RunJpeg(const TRgbImage& source, const TImageLabOptions& options,
                                   const TProgressFn& progress, const TCancelFlag* cancel) {
  TConversion result;
  result.Kind = TOutputKind::Jpeg;
  result.Work = PrepareWorkImage(source, options, progress);
  if (result.Work.IsEmpty()) throw TImageLabError(QStringLiteral("There is no picture to convert."));
  // This is the last look at the flag; WriteJpeg does not receive it, so a cancel during encoding
  // does not stop the run.
  if (Cancelled(cancel)) return std::nullopt;
  // Sets the maximum to 100 because the encoder's later reports are percentages sent with a
  // maximum of -1.
  Say(progress, QStringLiteral("Saving"), 0, 100);
  QString error;
  result.Data = WriteJpeg(result.Work, TJpegOptions{options.Quality, options.Progressive, options.Greyscale},
                          progress, &error);
  if (result.Data.isEmpty()) throw TImageLabError(error);
  // Decoding the encoded bytes lets the display show the real quality loss and greyscale.
  result.Display = DecodeImageData(result.Data);
  return result;
}

}  // namespace

QRect ClampCrop(const QRect& crop, int width, int height) {
  // The far edges are computed as start plus size because QRect::right() and bottom() name the
  // last pixel inside. A negative size gives swapped edges: left 50 with width -20 ends at 30 and
  // becomes 30 to 50.
  int left = crop.left(), top = crop.top(), right = crop.left() + crop.width(), bottom = crop.top() + crop.height();
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // On a picture 100 wide, a crop from 90 to 120 becomes 90 to 100, and one wholly outside shrinks
  // to width 0. The inner max keeps the upper bound from falling below 0, which std::clamp does
  // not allow.
  left = std::clamp(left, 0, std::max(width, 0));
  right = std::clamp(right, 0, std::max(width, 0));
  top = std::clamp(top, 0, std::max(height, 0));
  bottom = std::clamp(bottom, 0, std::max(height, 0));
  return QRect(left, top, right - left, bottom - top);
}

TRgbImage CropImage(const TRgbImage& source, const QRect& crop) {
  const QRect area = ClampCrop(crop, source.Width, source.Height);
  TRgbImage result(area.width(), area.height());
  for (int y = 0; y < result.Height; ++y)
    std::memcpy(result.Row(y), source.Row(area.top() + y) + 3 * area.left(), std::size_t(result.Width) * 3);
  return result;
}

// The blur runs before the resize, so its strength is relative to source pixels, not to those of
// the final size.
TRgbImage PrepareWorkImage(const TRgbImage& source, const TImageLabOptions& options, const TProgressFn& progress) {
  TRgbImage work = options.Crop ? CropImage(source, options.CropRect) : source;
  if (options.Kind == TOutputKind::Jpeg && options.Blurring) {
    Say(progress, QStringLiteral("Blurring"));
    TRgbImage blurred;
    // Position 0 passes 20 and position 5 passes 15; values outside 0 to 20 are clamped first.
    BlurBitmap(work, blurred, 20 - std::clamp(options.BlurPosition, 0, 20), progress);
    work = std::move(blurred);
  }
  if (options.Resize) {
    const int width = SizeEntry(options.ResizeWidth, QStringLiteral("Resize width must be above zero."));
    const int height = SizeEntry(options.ResizeHeight, QStringLiteral("Resize height must be above zero."));
    // The product is taken in 64 bits, since two large typed sizes such as 60000 by 60000 would
    // overflow an int.
    if (qint64(width) * height > kMaxResizePixels || width > 32767 || height > 32767)
      throw TImageLabError(QStringLiteral("The new size is too large."));
    Say(progress, QStringLiteral("Resizing"));
    const TResampleFilter& filter =
        ResampleFilters[std::size_t(std::clamp(options.FilterIndex, 0, int(ResampleFilters.size()) - 1))];
    TRgbImage resized(width, height);
    try {
      Stretch(work, resized, filter.Filter, filter.Support, progress);
    } catch (const TResampleError& error) {
      // Rethrown as the pipeline's own error type, so callers handle a failed resize like any
      // other failed conversion.
      throw TImageLabError(QString::fromUtf8(error.what()));
    }
    work = std::move(resized);
  }
  return work;
}

TPalette LoadConversionPalette(const QString& choice) {
  if (choice == kWebSafeChoice) return WebSafePalette();
  const TPaletteReadResult read = ReadPaletteFile(choice, TPaletteReaderKind::Converter);
  if (!read.Read)
    throw TImageLabError(read.Messages.isEmpty() ? QStringLiteral("Unable to read the palette %1.").arg(choice)
                                                 : read.Messages.join(QLatin1Char('\n')));
  return read.Palette;
}

std::optional<TConversion> RunConversion(const TRgbImage& source, const TImageLabOptions& options,
                                         const TProgressFn& progress, const TCancelFlag* cancel) {
  return options.Kind == TOutputKind::Gif ? RunGif(source, options, progress, cancel)
                                          : RunJpeg(source, options, progress, cancel);
}

// No error text is available here; a failure shows only as an empty array.
QByteArray GifOf(const TIndexedImage& reduced, std::optional<TColor> transparent) {
  return BuildGif(reduced, transparent);
}

TRgbImage LoadSourceImage(const QString& fileName) {
  const QImage image = ReadPictureByContent(fileName);
  if (image.isNull()) return {};
  if (!image.hasAlphaChannel()) return RgbImageFromQImage(image);
  // Transparent parts show the white of the page.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  // The conversion to ARGB32 above gives one QRgb per pixel with colours not yet multiplied by
  // alpha, as the blend below needs.
  TRgbImage result(argb.width(), argb.height());
  for (int y = 0; y < result.Height; ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    std::uint8_t* out = result.Row(y);
    for (int x = 0; x < result.Width; ++x) {
      const int a = qAlpha(in[x]);
      const int channel[3] = {qRed(in[x]), qGreen(in[x]), qBlue(in[x])};
      // Blends over white, with 127 added to round to nearest. Black at alpha 128 gives (0 + 255 *
      // 127 + 127) / 255 = 127; alpha 0 gives 255 and alpha 255 leaves the channel unchanged.
      for (int c = 0; c < 3; ++c) out[3 * x + c] = std::uint8_t((channel[c] * a + 255 * (255 - a) + 127) / 255);
    }
  }
  return result;
}

}  // namespace tabrix
