#include "shell/uOneInstance.h"

#include "shell/uTabrixBus.h"

#include <QDBusConnectionInterface>
#include <stdexcept>

namespace tabrix {

TPrevInstance::TPrevInstance(const QDBusConnection& bus) : bus_(bus) {}

TPrevInstance::~TPrevInstance() { Release(); }

QString TPrevInstance::GuardName(const QString& InstanceID) {
  return BusNameForTitle(InstanceID, QStringLiteral("Instance"));
}

void TPrevInstance::Release() {
  if (atom_.isEmpty()) return;
  if (bus_.isConnected() && bus_.interface()) bus_.interface()->unregisterService(atom_);
  atom_.clear();
}

bool TPrevInstance::CheckPrevInstance(const QString& InstanceID) {
  if (InstanceID.isEmpty()) throw std::logic_error("InstanceID MUST not be empty");
  QDBusConnectionInterface* iface = bus_.isConnected() ? bus_.interface() : nullptr;
  if (!iface) return false;
  const QString name = GuardName(InstanceID);
  Release();
  const auto reply = iface->registerService(name, QDBusConnectionInterface::DontQueueService,
                                            QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid()) return false;
  if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
    atom_ = name;
    return false;
  }
  return true;
}

}  // namespace tabrix
