// cfbdump FILE [STREAM-PATH]
// Lists a compound file's storages and streams with their sizes, or writes
// one stream's bytes to standard output (path parts separated by "\").
#include "platform/CompoundFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace tabrix;

namespace {

// Opens a compound file for reading and either walks its storages depth first or follows one path
// down to a stream and copies it out. The paths List prints are in the form Dump takes. A format
// error from either one ends in main as a message and exit code 1.
void List(CompoundStorage& storage, const QString& prefix) {
  for (const CompoundStat& e : storage.EnumElements()) {
    const QString path = prefix + e.name;
    if (e.type == CompoundType::Storage) {
      std::printf("storage %10s  %s\n", "", qPrintable(path));
      List(*storage.OpenStorage(e.name, stgm::kRead), path + QLatin1Char('\\'));
    } else {
      std::printf("stream  %10llu  %s\n", static_cast<unsigned long long>(e.size), qPrintable(path));
    }
  }
}

void Dump(std::shared_ptr<CompoundStorage> storage, const QString& path) {
  // Empty parts are dropped, so "\A\\B" gives A and B; a path of backslashes alone leaves no name
  // and is refused.
  QStringList names = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  if (names.isEmpty()) throw ECompoundFormatError(stg::kInvalidName, path);
  const QString last = names.takeLast();
  for (const QString& name : names) storage = storage->OpenStorage(name, stgm::kRead);
  auto stream = storage->OpenStream(last, stgm::kRead);
  char buffer[65536];
  // If each read fills the buffer, 150000 bytes go out as 65536, 65536 and 18928; zero or a
  // negative count ends the loop.
  for (int64_t n; (n = stream->Read(buffer, sizeof buffer)) > 0;) std::fwrite(buffer, 1, size_t(n), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.size() > 2) {
    std::fprintf(stderr, "usage: cfbdump FILE [STREAM-PATH]\n");
    return 2;
  }
  try {
    auto root = CompoundStorage::OpenFile(args[0], stgm::kRead);
    if (args.size() == 1) {
      List(*root, QString());
    } else {
      Dump(root, args[1]);
    }
  } catch (const ECompoundFormatError& e) {
    std::fprintf(stderr, "cfbdump: %s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
