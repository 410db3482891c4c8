#include "shell/uTabrixBus.h"

#include "platform/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdio>

namespace tabrix {

QString BusNameForTitle(const QString& title, const QString& suffix) {
  QString word;
  for (QChar c : title)
    if (c.isLetterOrNumber() && c.unicode() < 128) word += c;
  if (word.isEmpty() || word.front().isDigit()) word.prepend(QLatin1Char('T'));
  QString name = QStringLiteral("net.tabrix.") + word;
  if (!suffix.isEmpty()) name += QLatin1Char('.') + suffix;
  return name;
}

namespace {

// How long the start-up waits for the session bus: one that accepts and then
// says nothing is taken for none.
constexpr int kBusDeadlineMs = 2000;

void TellNoBus(const QString& why) {
  static std::atomic<bool> told{false};
  if (!told.exchange(true))
    std::fprintf(stderr, "tabrix: no session bus (%s); starting without the single-instance guard and the D-Bus service\n",
                 qPrintable(why));
}

}  // namespace

QDBusConnection OpenTabrixBus() {
  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("tabrix-bus-%1").arg(++counter);
  // Qt's own connection waits for the bus without a deadline, so the bus is
  // asked first by a probe that gives up in time.
  const TSessionBusProbe probe = ProbeSessionBus(kBusDeadlineMs);
  if (!probe.Answered) {
    TellNoBus(probe.Why);
    // Qt's accessibility and menus, and the programs this one starts, would
    // each wait on the silent bus in turn: for them there is none either.
    if (probe.Silent) qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return QDBusConnection(name);
  }
  QDBusConnection bus = QDBusConnection::connectToBus(probe.Address, name);
  if (!bus.isConnected()) TellNoBus(bus.lastError().message());
  return bus;
}

void CloseTabrixBus(const QDBusConnection& bus) { QDBusConnection::disconnectFromBus(bus.name()); }

TTabrixService::TTabrixService(QObject* parent) : QObject(parent) {}

TTabrixService::~TTabrixService() {
  if (!published_) return;
  bus_.unregisterObject(QString::fromLatin1(TabrixBusPath));
  if (!serviceName_.isEmpty()) bus_.unregisterService(serviceName_);
}

bool TTabrixService::Publish(const QDBusConnection& bus, const QString& serviceName) {
  if (!bus.isConnected()) return false;
  bus_ = bus;
  published_ = bus_.registerObject(QString::fromLatin1(TabrixBusPath), this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
  if (published_ && bus_.interface()) {
    const auto reply = bus_.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) serviceName_ = serviceName;
  }
  return published_;
}

int TTabrixService::IsTabrixRunning() { return 0; }

void TTabrixService::Close() {
  // Queued, so the caller gets its answer before any question the close asks.
  QTimer::singleShot(0, this, [this] {
    if (OnClose) OnClose();
  });
}

void TTabrixService::ExecuteMacro(const QStringList& lines) {
  if (lines.isEmpty()) return;
  const QStringList copy = lines;
  QTimer::singleShot(0, this, [this, copy] {
    if (OnExecuteMacro) OnExecuteMacro(copy);
  });
}

bool SendExecuteMacro(const QDBusConnection& bus, const QString& busName, const QStringList& lines) {
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(busName, QString::fromLatin1(TabrixBusPath),
                                                     QString::fromLatin1(TabrixBusInterface), QStringLiteral("ExecuteMacro"));
  call << lines;
  // Waits in an event loop, not blocked, so a peer served by this very
  // thread can still answer.
  QDBusPendingCall pending = bus.asyncCall(call, 5000);
  QDBusPendingCallWatcher watcher(pending);
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
  if (!pending.isFinished()) loop.exec();
  return !pending.isError();
}

}  // namespace tabrix
