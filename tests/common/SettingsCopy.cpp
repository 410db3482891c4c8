// Usage: settings_copy SETTINGS_FILE ID ROUNDS
// One copy of the program on a settings file it shares with another: it is
// started and closed ROUNDS times; at each start it places three toolbars on
// its own dock ("dock" ID), in row ID, and as it closes it moves them along
// the row. Prints "warned R" when the start of round R would have told of a
// start-up that never finished, and "mixed R BAR DOCK ROW POS" when a
// toolbar's record read back at a start holds values of both copies.
#include "common/uOptions.h"
#include "common/uRunMarks.h"
#include "common/uToolbar97.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

using namespace tabrix;

namespace {

const QString kBars = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Toolbars");

// Which copy a value was written by: 0 when it names none.
int CopyOf(const QString& dock, const QString& row, const QString& pos) {
  const int byDock = dock.startsWith(QLatin1String("dock")) ? dock.mid(4).toInt() : 0;
  const int byPos = pos.toInt() / 10000;
  return byDock == row.toInt() && byDock == byPos ? byDock : -1;
}

void Pause() { QThread::usleep(QRandomGenerator::global()->bounded(3000)); }

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) return 2;
  QApplication app(argc, argv);
  const QString settings = QString::fromLocal8Bit(argv[1]);
  const int id = QString::fromLatin1(argv[2]).toInt();
  const int rounds = QString::fromLatin1(argv[3]).toInt();

  TDock97 dock(TDockPosition::dpTop);
  dock.setObjectName(QStringLiteral("dock%1").arg(id));
  QList<TToolbar97*> bars;
  for (const char* name : {"tbMain", "tbFormat", "tbInsert"}) {
    auto* bar = new TToolbar97(&dock);
    bar->setObjectName(QLatin1String(name));
    bars << bar;
  }
  const auto place = [&](int pos) {
    for (TToolbar97* bar : bars) {
      bar->DockTo(&dock, id, pos);
      bar->DockRow = id;
      bar->DockPos = pos;
    }
    SaveToolbarPositions(bars, kBars);
  };

  for (int round = 0; round < rounds; ++round) {
    TRegStore::ResetInstance(settings);
    ReleaseTabrixOptions();
    TRunMarks marks;
    const TRunMarks::TLastRun last = marks.Enter();
    if (last.StartUnfinished && !last.OtherStarting) std::printf("warned %d\n", round);
    // Read in one turn of the event loop, as the program reads: the store
    // takes in another copy's writes between turns, not between two reads.
    QEventLoop turn;
    QTimer::singleShot(0, &turn, [&] {
      TRegIniFile ini(kBars);
      for (TToolbar97* bar : bars) {
        const QString section = bar->objectName();
        if (!ini.SectionExists(section)) continue;
        const QString dockName = ini.ReadString(section, QStringLiteral("DockedTo"), QString());
        const QString row = ini.ReadString(section, QStringLiteral("DockRow"), QString());
        const QString pos = ini.ReadString(section, QStringLiteral("DockPos"), QString());
        if (CopyOf(dockName, row, pos) < 0)
          std::printf("mixed %d %s %s %s %s\n", round, qPrintable(section), qPrintable(dockName), qPrintable(row),
                      qPrintable(pos));
      }
      turn.quit();
    });
    turn.exec();
    Pause();
    place(id * 10000 + round * 10);
    QCoreApplication::processEvents();
    Pause();
    marks.StartupFinished();
    Pause();
    // Moved along the row while it ran; saved as it closes.
    place(id * 10000 + round * 10 + 1);
    QCoreApplication::processEvents();
    marks.Closed();
    TRegStore::Instance().Flush();
    Pause();
  }
  std::fflush(stdout);
  return 0;
}
