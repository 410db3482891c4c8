// Usage: toolbar_copy SETTINGS_FILE BAR DOCK
// One copy of the program on a settings file it may share with others: it
// places its toolbars as their records say, docks BAR on the dock named DOCK
// and prints "started"; when a line comes on its input it saves every
// toolbar's place, as the program does when it closes, and ends.
#include "common/uToolbar97.h"
#include "platform/RegStore.h"

#include <QApplication>

#include <cstdio>

using namespace tabrix;

int main(int argc, char* argv[]) {
  if (argc != 4) return 2;
  QApplication app(argc, argv);
  const QString keyPath = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Toolbars");
  TRegStore::ResetInstance(QString::fromLocal8Bit(argv[1]));

  QWidget window;
  window.resize(800, 600);
  QList<TDock97*> docks;
  for (const auto& [name, position] : {std::pair{"Top", TDockPosition::dpTop}, std::pair{"Left", TDockPosition::dpLeft},
                                       std::pair{"Right", TDockPosition::dpRight}}) {
    docks << new TDock97(position, &window);
    docks.back()->setObjectName(QLatin1String(name));
  }
  QList<TToolbar97*> bars;
  for (const char* name : {"tbMain", "tbFormat", "tbInsert"}) {
    bars << new TToolbar97(&window);
    bars.back()->setObjectName(QLatin1String(name));
    bars.back()->DockTo(docks.front(), 0, 0);
  }
  LoadToolbarPositions(bars, docks, keyPath);
  for (TToolbar97* bar : bars)
    if (bar->objectName() == QLatin1String(argv[2]))
      for (TDock97* dock : docks)
        if (dock->objectName() == QLatin1String(argv[3])) bar->DockTo(dock, 0, 0);
  QCoreApplication::processEvents();
  std::printf("started\n");
  std::fflush(stdout);

  char line[64];
  if (!std::fgets(line, sizeof line, stdin)) return 3;
  SaveToolbarPositions(bars, keyPath);
  TRegStore::Instance().Flush();
  return 0;
}
