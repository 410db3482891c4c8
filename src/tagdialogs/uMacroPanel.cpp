#include "tagdialogs/uMacroPanel.h"

#include "common/ServiceSlot.h"
#include "common/uUIChores.h"

namespace tabrix {

namespace {

class TNoMacroPanel final : public IMacroPanel {
 public:
  void AddMacro(const QString&, const QString&, const QString&) override {
    SayNotAvailableYet(QStringLiteral("The Macros panel"));
  }
};

TNoMacroPanel standIn;
IMacroPanel* installed = nullptr;

}  // namespace

IMacroPanel& MacroPanel() { return installed ? *installed : standIn; }
void InstallMacroPanel(IMacroPanel* panel) { installed = panel; }

namespace {
// The check runs when called, so it sees later installs and removals.
const TServiceSlotRegistration registered{"MacroPanel", [] { return installed == nullptr; }};
}  // namespace

}  // namespace tabrix
