#pragma once
// The program's D-Bus service, standing in for the registered window
// messages and the DDE conversation of older desktops: a probe answered 0,
// a close request that goes through the normal close, a closing signal and
// an execute request that opens the file named by its last line. Every copy
// serves it on its own connection; the first copy also owns the service name.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <functional>

namespace tabrix {

inline constexpr char TabrixBusInterface[] = "net.tabrix.Shell";
inline constexpr char TabrixBusPath[] = "/net/tabrix/Shell";

/// The well-known bus name derived from an application title: letters and
/// digits kept, everything else dropped ("Tabrix Professional 5" gives
/// "net.tabrix.TabrixProfessional5"), then the suffix when one is given.
QString BusNameForTitle(const QString& title, const QString& suffix = QString());

/// Opens a connection of this copy's own to the session bus. Not connected
/// when no session bus runs or it does not answer within 2 s (the caller
/// waits no longer); the reason is then written to standard error once.
/// Every call made on the bus's own interface through it waits at most 2 s.
QDBusConnection OpenTabrixBus();
/// Closes the connection OpenTabrixBus made.
void CloseTabrixBus(const QDBusConnection& bus);
/// Whether the connection is there and its bus has not failed to answer a
/// call in time: a bus that fell silent is asked nothing more.
bool BusAnswers(const QDBusConnection& bus);

enum class TBusNameReply { Owned, Taken, Failed };
/// Asks for a well-known name without queueing and without letting another
/// take it over: Owned (now or already), Taken by another connection, or
/// Failed. A bus that does not answer within 2 s is given up for good, and
/// the copy goes on without it, saying so once as when there is no bus.
TBusNameReply RequestBusName(const QDBusConnection& bus, const QString& name);
/// Gives a name back (nothing for an empty name), waiting at most 2 s.
void ReleaseBusName(const QDBusConnection& bus, const QString& name);

class TTabrixService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "net.tabrix.Shell")

 public:
  explicit TTabrixService(QObject* parent = nullptr);
  ~TTabrixService() override;

  /// Registers the object and tries to own serviceName (first copy wins).
  bool Publish(const QDBusConnection& bus, const QString& serviceName);

  std::function<void()> OnClose;
  std::function<void(const QStringList& lines)> OnExecuteMacro;

 public slots:
  /// "WM_ISTABRIXRUNNING": a running copy answers 0.
  int IsTabrixRunning();
  /// Closes the main window through its normal close, after this call returns.
  Q_NOREPLY void Close();
  /// "TABRDDE": opens the file named by the last line; no lines, nothing.
  void ExecuteMacro(const QStringList& lines);

 signals:
  /// The main window is closing.
  void Closing();

 private:
  QDBusConnection bus_{QString()};
  QString serviceName_;
  bool published_ = false;
};

/// Asks the copy owning busName to open the file, through ExecuteMacro.
bool SendExecuteMacro(const QDBusConnection& bus, const QString& busName, const QStringList& lines);

}  // namespace tabrix
