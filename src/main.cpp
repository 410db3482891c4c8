#include "platform/AppPaths.h"
#include "platform/RegStore.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tabrix Professional 5"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tabrix Professional 5"));

  tabrix::AppDir();  // make and seed the per-user program folder
  tabrix::TRegStore::Instance();

  QMainWindow main;
  main.setWindowTitle(QStringLiteral("Tabrix Professional 5"));
  main.resize(1024, 720);
  main.show();

  const int rc = app.exec();
  tabrix::TRegStore::Instance().Flush();
  return rc;
}
