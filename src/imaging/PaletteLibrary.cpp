/*
 * Turns the bytes of a palette file into a TPaletteReadResult and supplies colour arithmetic that
 * needs no file. ReadPaletteFile opens and reads, then ReadPaletteData picks a parser by extension
 * and hands it a result already marked as read. A parser clears that mark only to refuse a file;
 * otherwise it fills entries from index 0, and those it never reaches stay black. The reader kind
 * decides whether missing data is a refusal or a gap.
 */
#include "imaging/PaletteLibrary.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tabrix {

namespace {

const QString kGifError = QStringLiteral(
    "An error occurred while reading this file.  It is either not a valid GIF file or it has no Global Palette.");

// The cast matters where char is signed: a stored 0xFF would otherwise come out as -1 and spoil
// both colours and the two-byte count in ReadRiff. The caller checks that the index lies inside
// the data.
int Byte(const QByteArray& data, qsizetype at) { return static_cast<unsigned char>(data.at(at)); }

// A component as a palette keeps it: a value past either end of 0..255 is
// held at that end rather than wrapped into it.
int ComponentOf(const QString& text) {
  // "300" gives 255 and "-5" gives 0. Text that is no integer, or one too large for an int, fails
  // to parse and gives 0 rather than an end value.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::clamp(value, 0, 255) : 0;
}

QStringList LinesOf(const QByteArray& data) {
  QString text = QString::fromLatin1(data);
  // The pair goes first; replacing lone carriage returns before it would turn each Windows line
  // end into two breaks and put an empty line between colours.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text.split(QLatin1Char('\n'));
}

void ReadJasc(const QByteArray& data, const QString& fileName, TPaletteReaderKind kind, TPaletteReadResult& result) {
  const QStringList lines = LinesOf(data);
  bool ok = false;
  int count = lines.size() > 2 ? lines.at(2).trimmed().toInt(&ok) : 0;
  if (!ok || count < 0) count = 0;
  count = std::min(count, 256);
  const bool picker = kind == TPaletteReaderKind::Picker;
  // With fewer than three lines the left side is negative, so the picker refuses such a file even
  // though its count is 0.
  if (picker && lines.size() - 3 < count) {
    result.Read = false;
    result.Messages << QStringLiteral("The palette file \"%1\" holds fewer colours than the %2 it announces.")
                           .arg(fileName)
                           .arg(count);
    return;
  }
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (int i = 0; i < count && 3 + i < lines.size(); ++i) {
    // The pickers take any run of blanks as one separator; the converter cuts
    // at every single blank, so a doubled blank reads as a 0.
    const QStringList parts = picker ? lines.at(3 + i).split(blanks, Qt::SkipEmptyParts)
                                     : lines.at(3 + i).split(QLatin1Char(' '));
    // A line with fewer than three parts gives 0 for the missing components, so "10 20" reads as
    // (10, 20, 0).
    const auto part = [&parts](int k) { return k < parts.size() ? ComponentOf(parts.at(k)) : 0; };
    result.Palette.Entries[i] = RGBToColor(part(0), part(1), part(2));
  }
  // The announced count stands even when the lines ran out earlier, which only the converter can
  // reach; its remaining entries are black.
  result.Palette.Count = count;
}

void ReadRiff(const QByteArray& data, const QString& fileName, TPaletteReadResult& result) {
  result.Palette.Count = 0;
  // A file without the RIFF and PAL marks yields an empty palette with no message, and still
  // counts as read.
  if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "PAL ") return;
  const auto damaged = [&](int read, int count) {
    result.Messages << QStringLiteral("The palette file \"%1\" is damaged: %2 of its %3 colours could be read.")
                           .arg(fileName)
                           .arg(read)
                           .arg(count);
  };
  if (data.size() < 24) {
    damaged(0, 0);
    return;
  }
  // The count is stored low byte first: 0x10 then 0x01 is 272, held to 256.
  const int count = std::min(Byte(data, 22) | (Byte(data, 23) << 8), 256);
  int read = 0;
  for (; read < count; ++read) {
    const qsizetype at = 24 + 4 * qsizetype(read);
    // An entry takes four bytes, the fourth unused, and a cut-off entry is dropped whole. With 34
    // bytes and a count of 16, the entries at 24 and 28 fit but the one at 32 does not, so two
    // colours are kept and the damage is reported.
    if (at + 4 > data.size()) break;
    result.Palette.Entries[read] = RGBToColor(Byte(data, at), Byte(data, at + 1), Byte(data, at + 2));
  }
  result.Palette.Count = read;
  if (read < count) damaged(read, count);
}

void ReadAct(const QByteArray& data, TPaletteReaderKind kind, TPaletteReadResult& result) {
  TColor last = 0;
  for (int k = 0; k < 256; ++k) {
    const qsizetype at = 3 * qsizetype(k);
    // A cut-off triple counts as missing. In a 7-byte file entries 0 and 1 are read; from entry 2
    // on the picker repeats entry 1 while the converter gives black. An empty file is black for
    // both, since last starts at 0.
    if (at + 3 <= data.size()) last = RGBToColor(Byte(data, at), Byte(data, at + 1), Byte(data, at + 2));
    else if (kind == TPaletteReaderKind::Converter) last = 0;
    result.Palette.Entries[k] = last;
  }
  result.Palette.Count = 256;
}

void ReadGif(const QByteArray& data, TPaletteReaderKind kind, TPaletteReadResult& result) {
  // Set before any check, so a GIF the converter cannot use still comes out as 256 black entries.
  result.Palette.Count = 256;
  const bool picker = kind == TPaletteReaderKind::Picker;
  const auto refuse = [&] {
    if (!picker) return;
    result.Read = false;
    result.Messages << kGifError;
  };
  if (data.size() < 13 || !data.startsWith("GIF")) return refuse();
  const int packed = Byte(data, 10);
  if (!(packed & 0x80)) return refuse();
  // The top bit of the packed byte says a global table follows, and the low three bits give its
  // size: 0xF7 has 7 there, so 1 << 8 makes 256 colours. The table starts at byte 13, and the
  // picker then needs at least 781 bytes.
  const int colours = 1 << ((packed & 7) + 1);
  if (picker && 13 + 3 * qsizetype(colours) > data.size()) return refuse();
  for (int i = 0; i < colours; ++i) {
    const qsizetype at = 13 + 3 * qsizetype(i);
    if (at + 3 > data.size()) break;
    result.Palette.Entries[i] = RGBToColor(Byte(data, at), Byte(data, at + 1), Byte(data, at + 2));
  }
}

}  // namespace

TPaletteReadResult ReadPaletteData(const QByteArray& data, const QString& extension, const QString& fileName,
                                   TPaletteReaderKind kind) {
  TPaletteReadResult result;
  result.Read = true;
  const QString ext = extension.toLower();
  if (ext == QLatin1String("pal")) {
    if (data.startsWith("JASC-PAL")) ReadJasc(data, fileName, kind, result);
    else ReadRiff(data, fileName, result);
  } else if (ext == QLatin1String("act")) {
    ReadAct(data, kind, result);
  } else if (ext == QLatin1String("gif")) {
    ReadGif(data, kind, result);
  } else if (kind == TPaletteReaderKind::Picker) {
    // The converter keeps the default Count of 256 for an unknown extension, hence 256 black
    // entries instead of none.
    result.Palette.Count = 0;
  }
  return result;
}

TPaletteReadResult ReadPaletteFile(const QString& fileName, TPaletteReaderKind kind) {
  // A FIFO or a device under a palette's name is no palette: opening it
  // could wait for ever, or read without end.
  QFile file;
  QString reason;
  if (!OpenRegularFile(file, fileName, {}, &reason)) {
    TPaletteReadResult refused;
    refused.Messages << QStringLiteral("%1 : %2").arg(reason, fileName);
    return refused;
  }
  // Palettes are small; a file far larger than any palette is read only as
  // far as a palette can reach.
  const QByteArray data = file.read(1 << 20);
  return ReadPaletteData(data, QFileInfo(fileName).suffix(), fileName, kind);
}

QByteArray WebSafePaletteFile() {
  QFile resource(QStringLiteral(":/palettes/websafe.pal"));
  if (!resource.open(QIODevice::ReadOnly)) return {};
  return resource.readAll();
}

TPalette WebSafePalette() {
  TPalette palette;
  palette.Count = 216;
  // The index counts in base 6 with blue as the lowest digit: entry 1 is (0, 0, 51) and entry 215
  // is (255, 255, 255).
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k) palette.Entries[i * 36 + j * 6 + k] = RGBToColor(i * 51, j * 51, k * 51);
  return palette;
}

int LuminanceKey(TColor colour) {
  const int r = RedOf(colour), g = GreenOf(colour), b = BlueOf(colour);
  const int sum = std::max({r, g, b}) + std::min({r, g, b});
  const int half = sum / 2;
  // An odd sum leaves a half, which goes to the even neighbour: 5 gives 2, while 7 has half 3 and
  // becomes 4.
  return (sum % 2 == 1 && half % 2 == 1) ? half + 1 : half;
}

namespace {

// Keys and entries are swapped together, so each key stays with its colour. The inner scans need
// no bounds check: the pivot, and later the swapped elements, stop them within low..high. Needs
// low <= high.
void QuickSort(std::array<int, 256>& keys, std::array<TColor, 256>& entries, int low, int high) {
  int left = low, right = high;
  const int pivot = keys[(low + high) / 2];
  while (left <= right) {
    while (keys[left] < pivot) ++left;
    while (keys[right] > pivot) --right;
    if (left <= right) {
      std::swap(keys[left], keys[right]);
      std::swap(entries[left], entries[right]);
      ++left;
      --right;
    }
  }
  if (low < right) QuickSort(keys, entries, low, right);
  if (left < high) QuickSort(keys, entries, left, high);
}

}  // namespace

void SortByLuminance(TPalette& palette, int count) {
  count = std::clamp(count, 0, 256);
  // Besides having nothing to sort, a count of 0 would start QuickSort with high at -1.
  if (count < 2) return;
  std::array<int, 256> keys{};
  for (int i = 0; i < count; ++i) keys[i] = LuminanceKey(palette.Entries[i]);
  QuickSort(keys, palette.Entries, 0, count - 1);
}

std::array<TColor, 15> ColourRamp(TColor a, TColor b) {
  std::array<TColor, 15> ramp{};
  // Multiplying before dividing keeps the precision, and the division truncates: from 200 to 100,
  // step 1 is 200 - 100 / 15 = 194.
  const auto step = [](int from, int to, int k) { return from - (from - to) * k / 15; };
  // The divisor is 15 but the last entry is b, so the final gap is about double: from 0 to 255,
  // entry 13 is 221 and entry 14 is 255.
  for (int k = 0; k < 14; ++k)
    ramp[k] = RGBToColor(step(RedOf(a), RedOf(b), k), step(GreenOf(a), GreenOf(b), k), step(BlueOf(a), BlueOf(b), k));
  ramp[14] = b;
  return ramp;
}

int ColourDistanceSum(TColor a, TColor b) {
  return std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) + std::abs(BlueOf(a) - BlueOf(b));
}

}  // namespace tabrix
