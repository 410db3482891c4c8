#pragma once
// Palettes: the one reader of palette files (JASC text, RIFF binary,
// Photoshop ".act", a GIF's global colour table), the two built-in web-safe
// palettes, and the small colour routines the pickers share. The colour
// pickers and the image converter read the same formats with different
// rules for damaged or short files; a reader kind names which rules apply.

#include "common/uColorText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace tabrix {

/// At most 256 colours; Count says how many of them the palette holds (the
/// rest stay black).
struct TPalette {
  int Count = 256;
  std::array<TColor, 256> Entries{};
};

enum class TPaletteReaderKind {
  /// The colour pickers: a short JASC file or a GIF without a colour table
  /// is refused; a short ".act" file repeats its last colour; Count is the
  /// number of colours the file gave (256 for ".act" and GIF).
  Picker,
  /// The image converter: nothing is refused; what a file lacks stays
  /// black; Count is the file's own count for JASC and RIFF, else 256.
  Converter,
};

struct TPaletteReadResult {
  /// False when the file was refused (the caller keeps what it showed).
  bool Read = false;
  TPalette Palette;
  /// What to tell the user, at most one line per problem.
  QStringList Messages;
};

/// Reads a palette file; the lower-cased extension chooses the format
/// (".pal": JASC text or RIFF, ".act", ".gif"; any other gives black).
TPaletteReadResult ReadPaletteFile(const QString& fileName, TPaletteReaderKind kind);
/// The same over bytes already read; fileName names them in messages.
TPaletteReadResult ReadPaletteData(const QByteArray& data, const QString& extension, const QString& fileName,
                                   TPaletteReaderKind kind);

/// The list entry that stands for the built-in palette of the pickers.
inline const QString kWebSafeEntry = QStringLiteral("websafe.pal");
/// The pickers' built-in palette, as its RIFF file: white first through the
/// 216 web-safe colours, then 40 black.
QByteArray WebSafePaletteFile();
/// The converter's web-safe palette: 216 entries, black first, blue fastest.
TPalette WebSafePalette();

/// round((max + min) / 2), halves to even.
int LuminanceKey(TColor colour);
/// Sorts the first count entries by LuminanceKey, ascending (Hoare quicksort
/// around the middle element; equal keys keep no particular order).
void SortByLuminance(TPalette& palette, int count);
/// The 15 colours from a to b; entry k is a − (a − b)·k div 15 for each
/// component, the last entry b itself.
std::array<TColor, 15> ColourRamp(TColor a, TColor b);
/// |ΔR| + |ΔG| + |ΔB|.
int ColourDistanceSum(TColor a, TColor b);

}  // namespace tabrix
