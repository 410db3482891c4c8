#include "shell/uTabrixBus.h"

#include "platform/BoundedCall.h"
#include "platform/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QEventLoop>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>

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

// How long the start-up and the end wait for any one answer of the session
// bus: one that accepts and then says nothing is taken for none.
constexpr int kBusDeadlineMs = 2000;

void TellNoBus(const QString& why) {
  static std::atomic<bool> told{false};
  if (!told.exchange(true))
    std::fprintf(stderr, "tabrix: no session bus (%s); starting without the single-instance guard and the D-Bus service\n",
                 qPrintable(why));
}

QString NoAnswerWithin() { return QStringLiteral("the session bus did not answer within %1 s").arg(kBusDeadlineMs / 1000.0); }

// The connections whose bus stopped answering: nothing more is asked of them.
QSet<QString>& SilentBuses() {
  static QSet<QString> names;
  return names;
}

// Qt's accessibility and menus, and the programs this one starts, would
// each wait on a silent bus in turn: for them there is none either.
void HideSilentBus() { qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:"); }

// Qt's connection waits for the bus's greeting without a deadline and has
// no way to be called off; while it waits, the one thread Qt serves every
// bus connection of the process on waits with it, holding the lock every
// other use of Qt's bus takes first. It is made on a thread of its own, and
// past the deadline the socket it waits on is shut, which ends the wait at
// once. The socket is known by its other end, as the probe's connection
// found it (peer), or by the address.
struct TBusAttempt {
  // Past the deadline.
  bool late = false;
  // Late, and the wait did not end: Qt's thread, and its lock, are still
  // held, so no call into Qt's bus may be made from this thread.
  bool stuck = false;
  // No thread could be made for the attempt: it was never tried.
  bool noThread = false;
};
QDBusConnection ConnectWithin(const TSessionBusProbe& probe, const QString& name, int deadlineMs, TBusAttempt& attempt) {
  const std::vector<quint64> before = OpenSockets();
  const auto call = TBoundedCall<std::optional<QDBusConnection>>::Start(
      [address = probe.Address, name] { return std::optional(QDBusConnection::connectToBus(address, name)); });
  attempt.late = !call->Wait(deadlineMs);
  if (call->noThread) {
    attempt.noThread = true;
    return QDBusConnection(name);
  }
  if (attempt.late) {
    ShutBusSockets(before, probe.Address, probe.Peer);
    // Ended at once; a moment more, in case the wait is elsewhere.
    constexpr int kAfterShutMs = 500;
    attempt.stuck = !call->Wait(kAfterShutMs);
    // A connection with no name is no connection, and is made without Qt's lock.
    if (attempt.stuck) return QDBusConnection(QString());
  }
  const std::lock_guard<std::mutex> lock(call->mutex);
  return *call->result;
}

}  // namespace

QDBusConnection OpenTabrixBus() {
  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("tabrix-bus-%1").arg(++counter);
  // A bus that does not answer at all is found out by a probe that gives up
  // in time, before Qt's connection is tried.
  const TSessionBusProbe probe = ProbeSessionBus(kBusDeadlineMs);
  if (!probe.Answered) {
    TellNoBus(probe.Why);
    if (probe.Silent) HideSilentBus();
    return QDBusConnection(name);
  }
  // It may answer the probe and fall silent after.
  TBusAttempt attempt;
  QDBusConnection bus = ConnectWithin(probe, name, kBusDeadlineMs, attempt);
  if (attempt.noThread) {
    TellNoBus(NoThreadFor(QStringLiteral("the session bus")));
    HideSilentBus();
    return bus;
  }
  if (attempt.late) {
    TellNoBus(NoAnswerWithin());
    HideSilentBus();
    if (attempt.stuck) return bus;
    QDBusConnection::disconnectFromBus(name);
    return QDBusConnection(name);
  }
  if (!bus.isConnected()) {
    TellNoBus(bus.lastError().message());
    return bus;
  }
  // Every call on the bus's own interface (the names asked for and given
  // back, at the start and at the end) waits no longer.
  if (bus.interface()) bus.interface()->setTimeout(kBusDeadlineMs);
  return bus;
}

void CloseTabrixBus(const QDBusConnection& bus) { QDBusConnection::disconnectFromBus(bus.name()); }

bool BusAnswers(const QDBusConnection& bus) { return bus.isConnected() && !SilentBuses().contains(bus.name()); }

namespace {
// A call that got no answer in time: the bus is given up, said once as when
// there is none (but at the end, where nothing more starts without it).
void NoteNoAnswer(const QDBusConnection& bus, const QDBusError& error, bool atTheEnd) {
  if (error.type() != QDBusError::NoReply && error.type() != QDBusError::Timeout) return;
  SilentBuses().insert(bus.name());
  if (!atTheEnd) TellNoBus(NoAnswerWithin());
  HideSilentBus();
}
}  // namespace

TBusNameReply RequestBusName(const QDBusConnection& bus, const QString& name) {
  QDBusConnectionInterface* iface = BusAnswers(bus) ? bus.interface() : nullptr;
  if (!iface) return TBusNameReply::Failed;
  const auto reply = iface->registerService(name, QDBusConnectionInterface::DontQueueService,
                                            QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid()) {
    NoteNoAnswer(bus, reply.error(), false);
    return TBusNameReply::Failed;
  }
  return reply.value() == QDBusConnectionInterface::ServiceRegistered ? TBusNameReply::Owned : TBusNameReply::Taken;
}

void ReleaseBusName(const QDBusConnection& bus, const QString& name) {
  if (name.isEmpty() || !BusAnswers(bus)) return;
  const QDBusReply<bool> reply = bus.interface() ? bus.interface()->unregisterService(name) : QDBusReply<bool>();
  if (!reply.isValid()) NoteNoAnswer(bus, reply.error(), true);
}

TTabrixService::TTabrixService(QObject* parent) : QObject(parent) {}

TTabrixService::~TTabrixService() {
  if (!published_) return;
  bus_.unregisterObject(QString::fromLatin1(TabrixBusPath));
  ReleaseBusName(bus_, serviceName_);
}

bool TTabrixService::Publish(const QDBusConnection& bus, const QString& serviceName) {
  if (!BusAnswers(bus)) return false;
  bus_ = bus;
  published_ = bus_.registerObject(QString::fromLatin1(TabrixBusPath), this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
  if (published_ && RequestBusName(bus_, serviceName) == TBusNameReply::Owned) serviceName_ = serviceName;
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
  if (!BusAnswers(bus)) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(busName, QString::fromLatin1(TabrixBusPath),
                                                     QString::fromLatin1(TabrixBusInterface), QStringLiteral("ExecuteMacro"));
  call << lines;
  // Waits in an event loop, not blocked, so a peer served by this very
  // thread can still answer.
  QDBusPendingCall pending = bus.asyncCall(call, kBusDeadlineMs);
  QDBusPendingCallWatcher watcher(pending);
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
  if (!pending.isFinished()) loop.exec();
  return !pending.isError();
}

}  // namespace tabrix
