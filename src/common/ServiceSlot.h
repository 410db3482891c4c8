#pragma once
// One installable service: the higher layer installs the real one at
// start-up; until then, and in tests that install nothing, a stand-in that
// does the least answers.

#include <QString>
#include <QStringList>
#include <vector>

namespace tabrix {

template <class Interface, class StandIn>
class TServiceSlot {
 public:
  Interface& Get() { return installed_ ? *installed_ : standIn_; }
  /// Installs a service the caller keeps alive; nullptr puts the stand-in back.
  void Install(Interface* service) { installed_ = service; }
  /// True while nothing is installed and the stand-in answers.
  bool HoldsStandIn() const { return installed_ == nullptr; }

 private:
  StandIn standIn_;
  Interface* installed_ = nullptr;
};

/// Every slot whose stand-in the started program must replace says so here,
/// under the name of what it serves, so that a check of the whole program
/// can list what is still a stand-in.
struct TServiceSlotState {
  const char* Name;
  bool StandIn;
};
using THoldsStandIn = bool (*)();
void RegisterServiceSlot(const char* name, THoldsStandIn holdsStandIn);
/// The registered slots, in the order they registered, as they stand now.
std::vector<TServiceSlotState> ServiceSlotStates();

/// A stand-in a user reached in a real service's place notes what it stood
/// in for, so that a check of the whole program can drive its commands and
/// find that none answered with a stand-in.
void NoteStandInReached(const QString& what);
/// Notes the stand-in and shows "<what> is not available yet." on the
/// status line.
void SayNotAvailableYet(const QString& what);
/// What stand-ins were reached since the program started, oldest first.
QStringList StandInsReached();

/// Registers a slot at start-up: one object at namespace scope beside it.
class TServiceSlotRegistration {
 public:
  TServiceSlotRegistration(const char* name, THoldsStandIn holdsStandIn) { RegisterServiceSlot(name, holdsStandIn); }
};

}  // namespace tabrix
