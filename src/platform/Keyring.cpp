#include "platform/Keyring.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <cstdio>

#include "platform/Threads.h"

#include "platform/GioCall.h"

#include <libsecret/secret.h>

namespace tabrix {

// ---------------------------------------------------------------------------
// In memory

KeyringResult TMemoryKeyring::Store(const QString& service, const QString& account, const QString& secret,
                                    const QString&) {
  secrets_[{service, account}] = secret;
  return {KeyringStatus::Ok, {}, {}};
}

KeyringResult TMemoryKeyring::Read(const QString& service, const QString& account) {
  const auto it = secrets_.find({service, account});
  if (it == secrets_.end()) return {KeyringStatus::NotFound, {}, {}};
  return {KeyringStatus::Ok, it->second, {}};
}

KeyringResult TMemoryKeyring::Remove(const QString& service, const QString& account) {
  return {secrets_.erase({service, account}) ? KeyringStatus::Ok : KeyringStatus::NotFound, {}, {}};
}

// ---------------------------------------------------------------------------
// The Secret Service through libsecret

namespace {

const SecretSchema& PasswordSchema() {
  static const SecretSchema schema = {"org.tabrix.Password",
                                      SECRET_SCHEMA_NONE,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return schema;
}

KeyringResult Unavailable(const QString& message) { return {KeyringStatus::Unavailable, {}, message}; }

KeyringResult FromError(GError* error) {
  KeyringResult r = Unavailable(QString::fromUtf8(error->message));
  g_error_free(error);
  return r;
}

// The program must survive the session bus going away: GLib's shared
// connection would otherwise end the process when the bus closes.
bool ConnectSessionBus(GCancellable* cancel, KeyringResult& failure) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancel, &error);
  if (!bus) {
    failure = FromError(error);
    return false;
  }
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  g_object_unref(bus);
  return true;
}

constexpr const char kSecretsName[] = "org.freedesktop.secrets";

// A call to the bus daemon itself, which answers at once.
GVariant* AskBus(GDBusConnection* bus, const char* method, GVariant* parameters, const GVariantType* reply,
                 GCancellable* cancel) {
  return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     method, parameters, reply, G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, cancel, nullptr);
}

// Whether a Secret Service is there: its name has an owner or the bus can
// start one. Asked before any call to it, so that a bus without one answers
// at once instead of after the service's time-out.
bool SecretServiceOnBus(GCancellable* cancel) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancel, nullptr);
  if (!bus) return false;
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  bool there = false;
  if (GVariant* owned =
          AskBus(bus, "NameHasOwner", g_variant_new("(s)", kSecretsName), G_VARIANT_TYPE("(b)"), cancel)) {
    gboolean has = FALSE;
    g_variant_get(owned, "(b)", &has);
    there = has;
    g_variant_unref(owned);
  }
  if (!there) {
    if (GVariant* names = AskBus(bus, "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), cancel)) {
      GVariantIter* iter = nullptr;
      const gchar* name = nullptr;
      g_variant_get(names, "(as)", &iter);
      while (!there && g_variant_iter_next(iter, "&s", &name)) there = std::strcmp(name, kSecretsName) == 0;
      g_variant_iter_free(iter);
      g_variant_unref(names);
    }
  }
  g_object_unref(bus);
  return there;
}

// Once a keyring has kept the program waiting in vain, the rest of the
// session does without it rather than wait again.
std::atomic<bool>& KeyringGaveUp() {
  static std::atomic<bool> gaveUp{false};
  return gaveUp;
}

using PendingCall = TGioCall<KeyringResult>;

// Waits up to timeoutMs for the call to end. On the GUI thread the wait runs
// a local event loop that serves paints and timers but no user input, so the
// windows stay drawn while the keyring takes its time; elsewhere it blocks.
bool WaitForCall(PendingCall& call, int timeoutMs) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return call.Wait(timeoutMs);
  // A call that got no thread ends nothing to wait for.
  const auto doneNow = [&call] {
    std::lock_guard<std::mutex> held(call.mutex);
    return call.done || call.noThread;
  };
  QElapsedTimer clock;
  clock.start();
  // Paints go on meanwhile, and the pointer says the program is waiting.
  const bool busy = qobject_cast<QGuiApplication*>(app) != nullptr;
  if (busy) QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (doneNow() || clock.elapsed() >= timeoutMs) loop.quit();
  });
  poll.start();
  if (!doneNow()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (busy) QGuiApplication::restoreOverrideCursor();
  std::lock_guard<std::mutex> held(call.mutex);
  return call.done;
}

// Runs one keyring call on a worker thread and waits at most timeoutMs for
// it; a late call is cancelled and left to end on its own.
template <typename Work>
KeyringResult RunBounded(int timeoutMs, Work work) {
  if (KeyringGaveUp()) return Unavailable(QStringLiteral("The keyring did not answer earlier in this session."));
  const auto call = PendingCall::Start([work](GCancellable* cancel) {
    KeyringResult failure;
    return !ConnectSessionBus(cancel, failure) ? failure
           : !SecretServiceOnBus(cancel)       ? Unavailable(QStringLiteral("No Secret Service is on the session bus."))
                                               : work(cancel);
  });

  if (WaitForCall(*call, timeoutMs)) return call->result;
  if (call->noThread) return Unavailable(NoThreadFor(QStringLiteral("the keyring")));
  g_cancellable_cancel(call->cancel);
  if (WaitForCall(*call, 500) && call->result.status != KeyringStatus::Unavailable) return call->result;
  KeyringGaveUp() = true;
  return Unavailable(QStringLiteral("The keyring did not answer in time."));
}

}  // namespace

KeyringResult TSecretServiceKeyring::Store(const QString& service, const QString& account, const QString& secret,
                                           const QString& label) {
  return RunBounded(timeoutMs_, [s = service.toUtf8(), a = account.toUtf8(), p = secret.toUtf8(),
                                 l = label.toUtf8()](GCancellable* cancel) {
    GError* error = nullptr;
    const gboolean ok =
        secret_password_store_sync(&PasswordSchema(), SECRET_COLLECTION_DEFAULT, l.constData(), p.constData(),
                                   cancel, &error, "service", s.constData(), "account", a.constData(), nullptr);
    if (error) return FromError(error);
    return ok ? KeyringResult{KeyringStatus::Ok, {}, {}} : Unavailable(QStringLiteral("The keyring refused the secret."));
  });
}

KeyringResult TSecretServiceKeyring::Read(const QString& service, const QString& account) {
  return RunBounded(timeoutMs_, [s = service.toUtf8(), a = account.toUtf8()](GCancellable* cancel) {
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&PasswordSchema(), cancel, &error, "service", s.constData(),
                                               "account", a.constData(), nullptr);
    if (error) return FromError(error);
    if (!found) return KeyringResult{KeyringStatus::NotFound, {}, {}};
    KeyringResult r{KeyringStatus::Ok, QString::fromUtf8(found), {}};
    secret_password_free(found);
    return r;
  });
}

KeyringResult TSecretServiceKeyring::Remove(const QString& service, const QString& account) {
  return RunBounded(timeoutMs_, [s = service.toUtf8(), a = account.toUtf8()](GCancellable* cancel) {
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(&PasswordSchema(), cancel, &error, "service",
                                                        s.constData(), "account", a.constData(), nullptr);
    if (error) return FromError(error);
    return KeyringResult{removed ? KeyringStatus::Ok : KeyringStatus::NotFound, {}, {}};
  });
}

bool TSecretServiceKeyring::Present() {
  // Only the bus daemon is asked, which answers at once.
  return RunBounded(qMin(timeoutMs_, 2000), [](GCancellable*) { return KeyringResult{KeyringStatus::Ok, {}, {}}; })
             .status == KeyringStatus::Ok;
}

void TSecretServiceKeyring::Disconnect() {
  secret_service_disconnect();
  KeyringGaveUp() = false;
}

// ---------------------------------------------------------------------------
// The program-wide keyring and the session fallback

namespace {
IKeyring* installedKeyring = nullptr;
}

IKeyring& Keyring() {
  static TSecretServiceKeyring desktop;
  return installedKeyring ? *installedKeyring : desktop;
}

namespace {
bool& NoKeyringNoticeGiven() {
  static bool given = false;
  return given;
}
}  // namespace

IKeyring* InstallKeyring(IKeyring* keyring) {
  NoKeyringNoticeGiven() = false;
  return std::exchange(installedKeyring, keyring);
}

bool NoKeyringNoticeDue() { return !std::exchange(NoKeyringNoticeGiven(), true); }

TMemoryKeyring& SessionSecrets() {
  static TMemoryKeyring session;
  return session;
}

namespace {

// The desktop keyring keeps a secret on a worker: a keyring the bus starts
// on demand, or one that asks the desktop to unlock or create a collection,
// may take its time, and the window never waits for it. The secret is kept
// for the session meanwhile, and stays there when the keyring fails; the
// caller hears how it ended on the GUI thread.
std::atomic<int>& StoresPending() {
  static std::atomic<int> pending{0};
  return pending;
}

void StoreInBackground(const QString& service, const QString& account, const QString& secret, const QString& label,
                       TSecretStored stored) {
  SessionSecrets().Store(service, account, secret, label);
  ++StoresPending();
  const bool started = StartThread([service, account, secret, label, stored] {
    const bool kept = Keyring().Store(service, account, secret, label).status == KeyringStatus::Ok;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [service, account, secret, kept, stored] {
          if (kept && SessionSecrets().Read(service, account).secret == secret) SessionSecrets().Remove(service, account);
          --StoresPending();
          if (stored) stored(kept ? KeyringStatus::Ok : KeyringStatus::Unavailable);
        },
        Qt::QueuedConnection);
  });
  if (started) return;
  // No thread to keep it on: the secret stays for the session, as where no
  // keyring answers, and the caller hears so as it would from the worker.
  std::fprintf(stderr, "tabrix: the password is kept for this session only: %s\n",
               qPrintable(NoThreadFor(QStringLiteral("the keyring"))));
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [stored] {
        --StoresPending();
        if (stored) stored(KeyringStatus::Unavailable);
      },
      Qt::QueuedConnection);
}

}  // namespace

KeyringStatus SaveSecret(const QString& service, const QString& account, const QString& secret, const QString& label,
                         TSecretStored stored) {
  const auto told = [&stored](KeyringStatus status) {
    if (stored) stored(status);
    return status;
  };
  if (!installedKeyring && QCoreApplication::instance()) {
    if (!Keyring().Present()) {
      SessionSecrets().Store(service, account, secret, label);
      return told(KeyringStatus::Unavailable);
    }
    StoreInBackground(service, account, secret, label, std::move(stored));
    return KeyringStatus::Pending;
  }
  if (Keyring().Store(service, account, secret, label).status == KeyringStatus::Ok) {
    SessionSecrets().Remove(service, account);
    return told(KeyringStatus::Ok);
  }
  SessionSecrets().Store(service, account, secret, label);
  return told(KeyringStatus::Unavailable);
}

KeyringResult LoadSecret(const QString& service, const QString& account) {
  // A secret kept for the session is newer than anything the keyring holds.
  KeyringResult session = SessionSecrets().Read(service, account);
  if (session.status == KeyringStatus::Ok) return session;
  KeyringResult stored = Keyring().Read(service, account);
  if (stored.status == KeyringStatus::Unavailable) return {KeyringStatus::NotFound, {}, stored.message};
  return stored;
}

bool KeyringPresent() { return Keyring().Present(); }

int SecretStoresPending() { return StoresPending(); }

bool FinishSecretStores(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (StoresPending() > 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return StoresPending() == 0;
}

KeyringStatus ForgetSecret(const QString& service, const QString& account) {
  const bool inSession = SessionSecrets().Remove(service, account).status == KeyringStatus::Ok;
  const KeyringResult stored = Keyring().Remove(service, account);
  if (stored.status == KeyringStatus::Ok || inSession) return KeyringStatus::Ok;
  return stored.status;
}

}  // namespace tabrix
