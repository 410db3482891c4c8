/*
 * Holds the one installed set of main window parts, through which the chores are called, and swaps
 * it on request.
 */
#include "shell/uShellServices.h"

#include "common/ServiceSlot.h"
#include "shell/fAbout.h"
#include "platform/MessageDlg.h"

namespace tabrix {

namespace {
std::unique_ptr<TMainWindowParts>& Installed() {
  static std::unique_ptr<TMainWindowParts> parts = std::make_unique<TMainWindowParts>();
  return parts;
}
}  // namespace

// Without tabrix:: this would call itself endlessly.
void TMainWindowParts::ShowAboutBox() { tabrix::ShowAboutBox(); }

namespace {
void KitbagzMissing() {
  NoteStandInReached(QStringLiteral("The Kitbagz menu"));
  MessageDlg(QStringLiteral("The Kitbagz menu is not available yet."), mtInformation, mbOK);
}
}  // namespace

void TMainWindowParts::CreateKitbagTool() { KitbagzMissing(); }
void TMainWindowParts::RunKitbagTool(const QString&) { KitbagzMissing(); }

TMainWindowParts& MainWindowParts() { return *Installed(); }

std::unique_ptr<TMainWindowParts> InstallMainWindowParts(std::unique_ptr<TMainWindowParts> parts) {
  std::unique_ptr<TMainWindowParts> previous = std::move(Installed());
  // The slot is refilled before returning, since MainWindowParts() dereferences it without a test;
  // the caller owns the previous parts.
  Installed() = parts ? std::move(parts) : std::make_unique<TMainWindowParts>();
  return previous;
}

}  // namespace tabrix
