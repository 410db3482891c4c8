/*
 * Takes a bus name made from the instance id and reads a name that is already taken as a copy
 * already running.
 */
#include "shell/uOneInstance.h"

#include "shell/uTabrixBus.h"

#include <stdexcept>
#include <utility>

namespace tabrix {

TPrevInstance::TPrevInstance(const QDBusConnection& bus) : bus_(bus) {}

TPrevInstance::~TPrevInstance() { Release(); }

QString TPrevInstance::GuardName(const QString& InstanceID) {
  return BusNameForTitle(InstanceID, QStringLiteral("Instance"));
}

// atom_ is emptied before the bus call, so a later call has no name left to give back.
void TPrevInstance::Release() { ReleaseBusName(bus_, std::exchange(atom_, QString())); }

bool TPrevInstance::CheckPrevInstance(const QString& InstanceID) {
  if (InstanceID.isEmpty()) throw std::logic_error("InstanceID MUST not be empty");
  if (!BusAnswers(bus_)) return false;
  const QString name = GuardName(InstanceID);
  // A name held from an earlier call goes first, since atom_ can record just one.
  Release();
  const TBusNameReply reply = RequestBusName(bus_, name);
  if (reply == TBusNameReply::Owned) atom_ = name;
  return reply == TBusNameReply::Taken;
}

}  // namespace tabrix
