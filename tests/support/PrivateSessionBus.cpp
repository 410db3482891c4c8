/*
 * Writes a bus configuration into the temporary folder, runs dbus-daemon with it and takes the
 * address from the line the daemon prints. AddService puts service files in a folder beside it;
 * Start copies that folder's entry into the configuration, so services come first. From a
 * successful Start until the destructor, DBUS_SESSION_BUS_ADDRESS of the whole process names this
 * bus.
 */
#include "support/PrivateSessionBus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tabrix::test {

// The file is named after the service, so a second call with the same name replaces the first. The
// arguments are joined with blanks into one Exec line, so none of them may hold a blank.
void PrivateSessionBus::AddService(const QString& name, const QStringList& command) {
  const QString folder = dir_.path() + QStringLiteral("/services");
  QDir().mkpath(folder);
  QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".service"));
  if (file.open(QIODevice::WriteOnly))
    file.write("[D-BUS Service]\nName=" + name.toUtf8() + "\nExec=" + command.join(QLatin1Char(' ')).toUtf8() + "\n");
  // All services share the one folder, so its entry is made once; without services it stays empty
  // and the bus gets no service folder.
  if (serviceDirs_.isEmpty()) serviceDirs_ = "  <servicedir>" + QFile::encodeName(folder) + "</servicedir>\n";
}

bool PrivateSessionBus::Start(QString& why) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (program.isEmpty()) {
    why = QStringLiteral("dbus-daemon is not installed");
    return false;
  }
  // The bus starts no services but those the suite added: with the
  // desktop's service folders, a call reaching a name before its owner took
  // it would start the desktop's daemon (the user's keyring, say) in its
  // place.
  const QString config = dir_.path() + QStringLiteral("/bus.conf");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig>\n"
                 "  <type>session</type>\n"
                 "  <listen>unix:path=" + QFile::encodeName(dir_.path()) + "/bus</listen>\n"
                 "  <auth>EXTERNAL</auth>\n" + serviceDirs_ +
                 "  <policy context=\"default\">\n"
                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                 "    <allow eavesdrop=\"true\"/>\n"
                 "    <allow own=\"*\"/>\n"
                 "  </policy>\n"
                 "</busconfig>\n") < 0) {
    why = QStringLiteral("the bus configuration could not be written: ") + file.errorString();
    return false;
  }
  // Closing flushes the buffered text, so the daemon finds the whole file when it starts.
  file.close();
  // With --nofork the daemon stays the process that daemon_ holds, which the destructor can then
  // end; --print-address=1 sends the address to standard output.
  daemon_.start(program,
                {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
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
  // qgetenv gives an empty value for an unset variable as well, so the flag is needed to tell
  // unset from empty when restoring.
  hadPrevious_ = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
  previous_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
  // Set only after the variable is changed: a Start that failed earlier leaves the destructor
  // nothing to restore.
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
