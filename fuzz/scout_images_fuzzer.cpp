// Feeds arbitrary bytes to the viewer's image loading under every extension
// it knows: decoding must end without crashing, hanging or allocating without
// bound.
#include "scout/uImageCache.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace tabrix::scout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TColor color = 0;
  GetGIFTransparentColorOf(bytes, color);
  for (const char* name : {"f.gif", "f.png", "f.jpg", "f.bmp"}) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(bytes);
    file.close();
    uint8_t transparency = kTransparencyCorner;
    QImage mask;
    LoadImageFile(path, transparency, mask);
  }
  return 0;
}
