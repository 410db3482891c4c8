#pragma once
// A session bus of the suite's own whose Secret Service is there and
// answers but keeps no secret (secret_service_fixture.py): its default
// collection locked, or missing with the prompt to make one dismissed.
// DBUS_SESSION_BUS_ADDRESS points at the bus while the object lives.

#include "support/PrivateSessionBus.h"

#include <QString>

namespace tabrix::test {

class ScriptedSecretService {
 public:
  enum class TMode { Locked, NoDefaultCollection };
  static const char* Name(TMode mode) { return mode == TMode::Locked ? "locked" : "no-default"; }
  /// Starts the bus and the service; false with the reason in why when
  /// either could not start or the service did not answer.
  bool Start(TMode mode, QString& why);
  ~ScriptedSecretService();

 private:
  PrivateSessionBus bus_;
};

/// Every way a scripted service refuses, for a table of cases.
inline constexpr ScriptedSecretService::TMode kRefusingKeyrings[] = {ScriptedSecretService::TMode::Locked,
                                                                     ScriptedSecretService::TMode::NoDefaultCollection};

/// Serves the event loop until every store the keyring runs on a worker has
/// told how it ended (a minute at the most); whether they all have.
bool SecretStoresSettled();

}  // namespace tabrix::test
