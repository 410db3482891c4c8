/*
 * Runs gnome-keyring-daemon on the private bus, with its home, data and runtime folders inside one
 * temporary folder, and unlocks it through its standard input. Start keeps a fixed order: bus,
 * daemon, password, keyring file, then polling the service until it names a default collection; a
 * step that fails puts its reason in why. A false return stops nothing by itself: the destructors
 * end whatever was started by then.
 */
#include "support/PrivateKeyringSession.h"

#include "platform/Keyring.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <functional>

namespace tabrix::test {

namespace {

constexpr const char* kConnection = "tabrix-keyring-test";

// Tests ready before looking at the clock, so a condition that already holds costs no sleep. The
// limit is checked only between calls: a ready that blocks can go past timeoutMs.
bool WaitUntil(int timeoutMs, const std::function<bool()>& ready) {
  QElapsedTimer clock;
  clock.start();
  while (!ready()) {
    if (clock.elapsed() > timeoutMs) return false;
    QThread::msleep(50);
  }
  return true;
}

}  // namespace

bool PrivateKeyringSession::Start(QString& why) {
  const QString keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
  if (keyringDaemon.isEmpty()) {
    why = QStringLiteral("gnome-keyring-daemon is not installed");
    return false;
  }
  if (!bus_.Start(why)) return false;
  const QString runtime = dir_.path() + "/run";
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // Changes only the child's environment; this process keeps its own HOME and XDG folders.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(bus_.Address()));
  env.insert("XDG_RUNTIME_DIR", runtime);
  env.insert("XDG_DATA_HOME", dir_.path() + "/data");
  env.insert("HOME", dir_.path());
  keyring_.setProcessEnvironment(env);
  keyring_.start(keyringDaemon, {"--foreground", "--unlock", "--components=secrets"});
  if (!keyring_.waitForStarted(5000)) {
    why = QStringLiteral("gnome-keyring-daemon did not start");
    return false;
  }
  // The daemon reads the password up to the end of its input, so no newline is sent, and closing
  // the channel is what completes it.
  keyring_.write("tabrix-test");
  keyring_.waitForBytesWritten(5000);
  keyring_.closeWriteChannel();

  // Asking the service before it has made the login keyring from the
  // password can leave it without a default collection for good, so wait
  // for the keyring file first.
  const QString loginKeyring = dir_.path() + "/data/keyrings/login.keyring";
  if (!WaitUntil(10000, [&loginKeyring] { return QFile::exists(loginKeyring); })) {
    why = QStringLiteral("the keyring daemon did not create its login keyring: ") +
          QString::fromUtf8(keyring_.readAllStandardError());
    return false;
  }
  // A connection under a name of its own leaves the process's shared session bus connection alone.
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(bus_.Address()), kConnection);
  // Ready once the service answers with an unlocked default collection.
  const bool ready = bus.isConnected() && WaitUntil(10000, [&bus] {
    QDBusInterface service("org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
                           bus);
    // ReadAlias answers "/" when no collection bears the alias. An error reply, as when the
    // service is not on the bus yet, also counts as not ready and is tried again.
    QDBusReply<QDBusObjectPath> alias = service.call("ReadAlias", QStringLiteral("default"));
    return alias.isValid() && alias.value().path() != "/";
  });
  QDBusConnection::disconnectFromBus(kConnection);
  if (!ready) {
    why = QStringLiteral("the keyring daemon did not offer an unlocked collection: ") +
          QString::fromUtf8(keyring_.readAllStandardError());
    return false;
  }
  TSecretServiceKeyring::Disconnect();
  return true;
}

// The keyring daemon ends before its bus does.
PrivateKeyringSession::~PrivateKeyringSession() {
  TSecretServiceKeyring::Disconnect();
  if (keyring_.state() == QProcess::NotRunning) return;
  // Members are destroyed after this body, so bus_ is still up while the daemon ends.
  keyring_.terminate();
  if (!keyring_.waitForFinished(3000)) {
    keyring_.kill();
    keyring_.waitForFinished(3000);
  }
}

}  // namespace tabrix::test
