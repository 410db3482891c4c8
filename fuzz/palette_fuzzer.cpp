// Feeds arbitrary bytes to the palette reader as every palette file kind,
// for both the pickers' and the converter's rules, and looks colours up in
// whatever palette comes out: nothing may crash, hang or read past the data.
#include "imaging/PaletteLibrary.h"
#include "imaging/ucluster.h"

#include <cstddef>
#include <cstdint>

using namespace tabrix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const char* extension : {"pal", "act", "gif"})
    for (TPaletteReaderKind kind : {TPaletteReaderKind::Picker, TPaletteReaderKind::Converter}) {
      const TPaletteReadResult result =
          ReadPaletteData(bytes, QString::fromLatin1(extension), QStringLiteral("fuzz"), kind);
      if (result.Palette.Count < 0 || result.Palette.Count > 256) __builtin_trap();
      TPaletteCluster cluster;
      cluster.Build(result.Palette);
      const int index = cluster.NearestIndex(size > 0 ? data[0] : 0, 128, size > 1 ? data[1] : 255);
      if (result.Palette.Count > 0 && index >= result.Palette.Count) __builtin_trap();
    }
  return 0;
}
