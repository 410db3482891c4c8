#pragma once
// One installable service: the higher layer installs the real one at
// start-up; until then, and in tests that install nothing, a stand-in that
// does the least answers.

namespace tabrix {

template <class Interface, class StandIn>
class TServiceSlot {
 public:
  Interface& Get() { return installed_ ? *installed_ : standIn_; }
  /// Installs a service the caller keeps alive; nullptr puts the stand-in back.
  void Install(Interface* service) { installed_ = service; }

 private:
  StandIn standIn_;
  Interface* installed_ = nullptr;
};

}  // namespace tabrix
