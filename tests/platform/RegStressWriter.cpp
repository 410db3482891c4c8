// Writes the settings file again and again until killed; the store test
// kills it mid-write and checks the file is still whole.
#include "platform/Registry.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
  if (argc != 2) return 2;
  // With an application object writes wait for the next flush, so the
  // counter and the blob always reach the file together.
  QCoreApplication app(argc, argv);
  tabrix::TRegStore store(QString::fromLocal8Bit(argv[1]));
  tabrix::TRegistry reg(store);
  reg.OpenKey(QStringLiteral("Stress"), true);
  int n = reg.ValueExists(QStringLiteral("Counter")) ? reg.ReadInteger(QStringLiteral("Counter")) + 1 : 0;
  for (;; ++n) {
    reg.WriteInteger(QStringLiteral("Counter"), n);
    reg.WriteString(QStringLiteral("Blob"), QString(200000, QChar(u'a' + n % 26)));
    store.Flush();
  }
}
