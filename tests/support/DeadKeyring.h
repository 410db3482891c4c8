#pragma once
// A keyring that never answers, as on a machine without a Secret Service.

#include "platform/Keyring.h"

namespace tabrix::test {

class DeadKeyring : public IKeyring {
 public:
  KeyringResult Store(const QString&, const QString&, const QString&, const QString&) override { return Dead(); }
  KeyringResult Read(const QString&, const QString&) override { return Dead(); }
  KeyringResult Remove(const QString&, const QString&) override { return Dead(); }
  bool Present() override { return false; }

 private:
  static KeyringResult Dead() { return {KeyringStatus::Unavailable, {}, QStringLiteral("no keyring")}; }
};

}  // namespace tabrix::test
