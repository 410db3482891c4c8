#pragma once
// Stored passwords live in the desktop keyring (the Secret Service on the
// session bus), never in settings or files. Callers store, read and delete a
// secret by service and account; where no keyring answers they are told so
// and the secret is kept for this session only.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace tabrix {

enum class KeyringStatus {
  Ok,           ///< done (for a read: the secret was found)
  NotFound,     ///< a read or delete found no such secret
  Unavailable,  ///< no keyring answered (no session bus, no service, locked, timed out)
  Pending,      ///< a store goes on in the background; its outcome is told later
};

struct KeyringResult {
  KeyringStatus status = KeyringStatus::Unavailable;
  QString secret;   ///< the secret when status is Ok
  QString message;  ///< why the keyring did not answer, for logs and messages
};

/// One place secrets can be kept.
class IKeyring {
 public:
  virtual ~IKeyring() = default;
  /// Stores (or replaces) the secret of service and account; label is what a
  /// keyring manager shows the user.
  virtual KeyringResult Store(const QString& service, const QString& account, const QString& secret,
                              const QString& label) = 0;
  virtual KeyringResult Read(const QString& service, const QString& account) = 0;
  /// Ok when a secret was deleted, NotFound when there was none.
  virtual KeyringResult Remove(const QString& service, const QString& account) = 0;
  /// Whether the keyring is there to keep a secret beyond this session.
  virtual bool Present() { return true; }
};

/// Secrets held in memory: the session-only fallback, and the keyring tests
/// install in place of the desktop one.
class TMemoryKeyring : public IKeyring {
 public:
  /// present: whether it stands for a keyring that keeps secrets beyond
  /// the session (a test's stand-in) or only holds them for this one.
  explicit TMemoryKeyring(bool present = true) : present_(present) {}
  KeyringResult Store(const QString& service, const QString& account, const QString& secret,
                      const QString& label) override;
  KeyringResult Read(const QString& service, const QString& account) override;
  KeyringResult Remove(const QString& service, const QString& account) override;
  bool IsEmpty() const { return secrets_.empty(); }
  bool Present() override { return present_; }

 private:
  bool present_;
  std::map<std::pair<QString, QString>, QString> secrets_;
};

/// The desktop keyring through libsecret. Every call first asks the bus
/// whether a Secret Service is there (its name owned or activatable), and
/// answers Unavailable at once when none is. Otherwise it waits at most
/// timeoutMs for the service (long enough for the user to answer the
/// desktop's unlock prompt), with the busy pointer; a keyring that does not
/// answer in time counts as unavailable for the rest of the session, so a
/// hung service keeps the program waiting once, never again.
class TSecretServiceKeyring : public IKeyring {
 public:
  explicit TSecretServiceKeyring(int timeoutMs = 20000) : timeoutMs_(timeoutMs) {}
  KeyringResult Store(const QString& service, const QString& account, const QString& secret,
                      const QString& label) override;
  KeyringResult Read(const QString& service, const QString& account) override;
  KeyringResult Remove(const QString& service, const QString& account) override;
  bool Present() override;
  /// Drops the connection to the service, so the next call connects afresh
  /// (to whatever bus the environment names then) and asks the service again.
  static void Disconnect();

 private:
  int timeoutMs_;
};

/// The program-wide keyring: the desktop one unless another is installed.
IKeyring& Keyring();
/// Installs a keyring (nullptr goes back to the desktop one); returns the
/// previous installed one. The caller keeps ownership.
IKeyring* InstallKeyring(IKeyring* keyring);

/// How a store ended, told on the GUI thread: Ok once the keyring holds the
/// secret, Unavailable when it lasts for this session only.
using TSecretStored = std::function<void(KeyringStatus)>;

/// Stores a secret in the keyring. Ok: the keyring holds it. Unavailable:
/// no keyring is there (or it refused), the secret is kept in memory for
/// this session, and the caller can say so. Pending: the desktop keyring
/// stores it on a worker, never holding the window; the secret is kept for
/// the session until the keyring confirmed the store, and for the rest of
/// the session when the store fails. `stored` is told the outcome once: at
/// once for Ok and Unavailable, when the worker is done for Pending. Only
/// then may a caller remove another copy of the secret.
KeyringStatus SaveSecret(const QString& service, const QString& account, const QString& secret,
                         const QString& label, TSecretStored stored = {});
/// The secret from the keyring, else from this session's memory; NotFound
/// when neither has one.
KeyringResult LoadSecret(const QString& service, const QString& account);
/// Deletes the secret from the keyring and from this session's memory.
KeyringStatus ForgetSecret(const QString& service, const QString& account);
/// The session-only store behind SaveSecret.
TMemoryKeyring& SessionSecrets();
/// Whether the program-wide keyring can keep a secret beyond this session.
bool KeyringPresent();
/// True the first time it is asked in a session, so that the user hears
/// once that passwords last only for the session; installing a keyring
/// starts afresh.
bool NoKeyringNoticeDue();
/// How many stores on a worker have not yet told how they ended.
int SecretStoresPending();
/// Serves the event loop until every store on a worker has told how it
/// ended, at most timeoutMs; whether they all have.
bool FinishSecretStores(int timeoutMs);
/// Long enough for any store on a worker to end: each is bounded by the
/// keyring's own time-out.
inline constexpr int kSecretStoreEndMs = 25000;

}  // namespace tabrix
