// The media browser's readers on arbitrary bytes: the first byte picks the
// kind (a PCX picture, a TGA picture or a sound), the rest is the file. A
// picture is read from memory and from a file, with its header size; a
// sound is described and played into a recording output.

#include "imaging/AudioOut.h"
#include "imaging/uMediaReaders.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace tabrix;

namespace {

QGuiApplication* App() {
  static int argc = 1;
  static char name[] = "media_fuzzer";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  App();
  if (size < 1) return 0;
  static QTemporaryDir dir;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
  const char* extensions[] = {"pcx", "tga", "wav", "au"};
  const QString path = dir.path() + QStringLiteral("/input.") + QLatin1String(extensions[data[0] % 4]);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 0;
  file.close();
  switch (data[0] % 4) {
    case 0:
      ReadPCXImage(bytes);
      break;
    case 1:
      ReadTGAImage(bytes);
      break;
    default: {
      DescribeSound(path);
      TRecordingAudioOutput output(4096);
      TSoundPlayer player(output);
      player.Play(path);
      return 0;
    }
  }
  ReadImageSize(path);
  ReadMediaImage(path, QSize(70, 70));
  return 0;
}
