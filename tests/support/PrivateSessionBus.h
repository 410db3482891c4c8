#pragma once
// A session bus of the suite's own: dbus-daemon started on a socket in a
// temporary folder, DBUS_SESSION_BUS_ADDRESS pointed at it while the object
// lives. Every wait is bounded.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tabrix::test {

class PrivateSessionBus {
 public:
  /// Before Start: the bus can start a service of that name on demand by
  /// running the program with the arguments.
  void AddService(const QString& name, const QStringList& command);
  /// Starts the daemon; false with the reason in why when it could not.
  bool Start(QString& why);
  ~PrivateSessionBus();
  QByteArray Address() const { return address_; }

 private:
  // A bus address may not hold blanks, which the default template has.
  QTemporaryDir dir_{QStringLiteral("/tmp/tabrix-bus-XXXXXX")};
  QProcess daemon_;
  QByteArray address_;
  QByteArray previous_;
  QByteArray serviceDirs_;
  bool hadPrevious_ = false;
  bool started_ = false;
};

}  // namespace tabrix::test
