#include "shell/uShellServices.h"

#include "shell/fAbout.h"

namespace tabrix {

namespace {
std::unique_ptr<TMainWindowParts>& Installed() {
  static std::unique_ptr<TMainWindowParts> parts = std::make_unique<TMainWindowParts>();
  return parts;
}
}  // namespace

void TMainWindowParts::ShowAboutBox() { tabrix::ShowAboutBox(); }

TMainWindowParts& MainWindowParts() { return *Installed(); }

std::unique_ptr<TMainWindowParts> InstallMainWindowParts(std::unique_ptr<TMainWindowParts> parts) {
  std::unique_ptr<TMainWindowParts> previous = std::move(Installed());
  Installed() = parts ? std::move(parts) : std::make_unique<TMainWindowParts>();
  return previous;
}

}  // namespace tabrix
