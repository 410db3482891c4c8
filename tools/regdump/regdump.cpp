// Prints a settings store file as a tree: keys in their listing order, values
// with their types. For reviewers and tests.
#include "platform/RegDump.h"

#include <QFileInfo>
#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: regdump FILE\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  if (!QFileInfo(file).isFile()) {
    std::fprintf(stderr, "regdump: %s: no such file\n", argv[1]);
    return 1;
  }
  tabrix::TRegStore store(file);
  std::fputs(tabrix::DumpRegTree(store).toUtf8().constData(), stdout);
  return 0;
}
