#include "platform/Keyring.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// GLib's headers use "signals" as a member name, which Qt's keyword macro
// would rewrite; this unit uses no Qt signals.
#undef signals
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

struct PendingCall {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  KeyringResult result;
  GCancellable* cancel = g_cancellable_new();
  ~PendingCall() { g_object_unref(cancel); }
};

// Waits up to timeoutMs for the call to end. On the GUI thread the wait runs
// a local event loop that serves paints and timers but no user input, so the
// windows stay drawn while the keyring takes its time; elsewhere it blocks.
bool WaitForCall(PendingCall& call, int timeoutMs) {
  std::unique_lock<std::mutex> lock(call.mutex);
  const auto isDone = [&call] { return call.done; };
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread())
    return call.finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), isDone);
  lock.unlock();
  const auto doneNow = [&call] {
    std::lock_guard<std::mutex> held(call.mutex);
    return call.done;
  };
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (doneNow() || clock.elapsed() >= timeoutMs) loop.quit();
  });
  poll.start();
  if (!doneNow()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return doneNow();
}

// Runs one keyring call on a worker thread and waits at most timeoutMs for
// it; a late call is cancelled and left to end on its own.
template <typename Work>
KeyringResult RunBounded(int timeoutMs, Work work) {
  auto call = std::make_shared<PendingCall>();
  std::thread([call, work]() {
    KeyringResult failure;
    KeyringResult result = ConnectSessionBus(call->cancel, failure) ? work(call->cancel) : failure;
    std::lock_guard<std::mutex> lock(call->mutex);
    call->result = std::move(result);
    call->done = true;
    call->finished.notify_all();
  }).detach();

  if (WaitForCall(*call, timeoutMs)) return call->result;
  g_cancellable_cancel(call->cancel);
  if (WaitForCall(*call, 500) && call->result.status != KeyringStatus::Unavailable) return call->result;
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

void TSecretServiceKeyring::Disconnect() { secret_service_disconnect(); }

// ---------------------------------------------------------------------------
// The program-wide keyring and the session fallback

namespace {
IKeyring* installedKeyring = nullptr;
}

IKeyring& Keyring() {
  static TSecretServiceKeyring desktop;
  return installedKeyring ? *installedKeyring : desktop;
}

IKeyring* InstallKeyring(IKeyring* keyring) { return std::exchange(installedKeyring, keyring); }

TMemoryKeyring& SessionSecrets() {
  static TMemoryKeyring session;
  return session;
}

KeyringStatus SaveSecret(const QString& service, const QString& account, const QString& secret,
                         const QString& label) {
  if (Keyring().Store(service, account, secret, label).status == KeyringStatus::Ok) {
    SessionSecrets().Remove(service, account);
    return KeyringStatus::Ok;
  }
  SessionSecrets().Store(service, account, secret, label);
  return KeyringStatus::Unavailable;
}

KeyringResult LoadSecret(const QString& service, const QString& account) {
  // A secret kept for the session is newer than anything the keyring holds.
  KeyringResult session = SessionSecrets().Read(service, account);
  if (session.status == KeyringStatus::Ok) return session;
  KeyringResult stored = Keyring().Read(service, account);
  if (stored.status == KeyringStatus::Unavailable) return {KeyringStatus::NotFound, {}, stored.message};
  return stored;
}

KeyringStatus ForgetSecret(const QString& service, const QString& account) {
  const bool inSession = SessionSecrets().Remove(service, account).status == KeyringStatus::Ok;
  const KeyringResult stored = Keyring().Remove(service, account);
  if (stored.status == KeyringStatus::Ok || inSession) return KeyringStatus::Ok;
  return stored.status;
}

}  // namespace tabrix
