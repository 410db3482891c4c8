#include "support/PrivateSessionBus.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace tabrix::test {

bool PrivateSessionBus::Start(QString& why) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (program.isEmpty()) {
    why = QStringLiteral("dbus-daemon is not installed");
    return false;
  }
  daemon_.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                          QStringLiteral("--address=unix:path=") + dir_.path() + QStringLiteral("/bus")});
  if (!daemon_.waitForStarted(5000)) {
    why = QStringLiteral("dbus-daemon did not start");
    return false;
  }
  QDeadlineTimer deadline(5000);
  while (!daemon_.canReadLine() && !deadline.hasExpired()) daemon_.waitForReadyRead(100);
  if (!daemon_.canReadLine()) {
    why = QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(daemon_.readAllStandardError());
    return false;
  }
  address_ = daemon_.readLine().trimmed();
  hadPrevious_ = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
  previous_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
  started_ = true;
  return true;
}

PrivateSessionBus::~PrivateSessionBus() {
  if (started_) {
    if (hadPrevious_) qputenv("DBUS_SESSION_BUS_ADDRESS", previous_);
    else qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  if (daemon_.state() == QProcess::NotRunning) return;
  daemon_.terminate();
  if (!daemon_.waitForFinished(3000)) {
    daemon_.kill();
    daemon_.waitForFinished(3000);
  }
}

}  // namespace tabrix::test
