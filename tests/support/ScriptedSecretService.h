#pragma once
// A session bus of the suite's own whose Secret Service is there and
// answers (secret_service_fixture.py): keeping no secret, its default
// collection locked or missing with the prompt to make one dismissed; or
// slow to open a session and then keeping each secret.
// DBUS_SESSION_BUS_ADDRESS points at the bus while the object lives.

#include "support/PrivateSessionBus.h"

#include <QString>
#include <QDir>
#include <QTemporaryDir>

namespace tabrix::test {

class ScriptedSecretService {
 public:
  enum class TMode { Locked, NoDefaultCollection, Slow };
  static const char* Name(TMode mode) {
    return mode == TMode::Locked ? "locked" : mode == TMode::Slow ? "slow" : "no-default";
  }
  /// Starts the bus and the service; false with the reason in why when
  /// either could not start or the service did not answer.
  bool Start(TMode mode, QString& why);
  ~ScriptedSecretService();
  /// The secret the service keeps for that service and account (a slow one
  /// keeps them), empty when it keeps none.
  QString Kept(const QString& service, const QString& account) const;

 private:
  PrivateSessionBus bus_;
  // A path without blanks: it is an argument on the service's Exec line.
  QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/tabrix-secrets-XXXXXX")};
};

/// Every way a scripted service refuses, for a table of cases.
inline constexpr ScriptedSecretService::TMode kRefusingKeyrings[] = {ScriptedSecretService::TMode::Locked,
                                                                     ScriptedSecretService::TMode::NoDefaultCollection};

/// Serves the event loop until every store the keyring runs on a worker has
/// told how it ended (a minute at the most); whether they all have.
bool SecretStoresSettled();

}  // namespace tabrix::test
