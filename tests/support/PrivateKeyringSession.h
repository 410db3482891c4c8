#pragma once
// A session bus and a keyring daemon (gnome-keyring) of a suite's own,
// unlocked with a known password: the desktop keyring for the length of a
// suite, DBUS_SESSION_BUS_ADDRESS pointed at its bus while the object lives.
// Every wait is bounded.

#include "support/PrivateSessionBus.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tabrix::test {

class PrivateKeyringSession {
 public:
  /// Starts the bus and the daemon; false with the reason in why when either
  /// could not start or offer an unlocked collection.
  bool Start(QString& why);
  /// The keyring daemon ends before its bus does.
  ~PrivateKeyringSession();

 private:
  PrivateSessionBus bus_;
  // A short path without blanks: the runtime folder holds sockets.
  QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/tabrix-keyring-XXXXXX")};
  QProcess keyring_;
};

}  // namespace tabrix::test
