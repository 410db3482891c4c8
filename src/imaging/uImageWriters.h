#pragma once
// The converter's own image writers, both to memory: GIF over giflib (one
// global colour table, the colour map ordered by use with unused colours
// dropped, an optional transparent colour) and JPEG over libjpeg (quality,
// progressive encoding, greyscale, progress). They report failures as text
// and never throw.

#include "imaging/uRgbImage.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tabrix {

/// Reorders the palette by use, most used first (equal counts keep their
/// order), joins entries of one colour, drops the colours no pixel uses and
/// rewrites the pixels to match.
void OptimiseColourMap(TIndexedImage& image);

/// The entry that makes colour transparent: the entry holding exactly that
/// colour, or a new entry appended for it while the map has room; -1 when
/// the map is full without it (no pixel then turns transparent).
int TransparentIndex(TIndexedImage& image, TColor colour);

/// The picture as a GIF file: its palette becomes the global colour table
/// (padded with black to a power of two), transparentIndex (when 0 or
/// more) is written in a graphic control extension. Empty on failure, with
/// the reason in error.
QByteArray WriteGif(const TIndexedImage& image, int transparentIndex, QString* error = nullptr);

/// OptimiseColourMap, TransparentIndex when a colour is given, WriteGif.
QByteArray BuildGif(TIndexedImage image, std::optional<TColor> transparent, QString* error = nullptr);

/// The number of distinct colours the pixels of a GIF file show; -1 when
/// it cannot be read.
int GifColourCount(const QByteArray& gif);

struct TJpegOptions {
  int Quality = 80;  // 1..100
  bool Progressive = false;
  bool Greyscale = false;
};

/// The picture as a JPEG file. Progress reports ("Saving", percent done,
/// -1) while the encoder works. Empty on failure, with the reason in error.
QByteArray WriteJpeg(const TRgbImage& image, const TJpegOptions& options, const TProgressFn& progress = {},
                     QString* error = nullptr);

/// Decodes a JPEG or GIF file held in memory (the result shown after a
/// conversion); an empty picture when it cannot be read.
TRgbImage DecodeImageData(const QByteArray& data);

}  // namespace tabrix
