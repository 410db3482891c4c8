#include "shell/uShellServices.h"

namespace tabrix {

namespace {
std::unique_ptr<TMainWindowParts>& Installed() {
  static std::unique_ptr<TMainWindowParts> parts = std::make_unique<TMainWindowParts>();
  return parts;
}
}  // namespace

TMainWindowParts& MainWindowParts() { return *Installed(); }

std::unique_ptr<TMainWindowParts> InstallMainWindowParts(std::unique_ptr<TMainWindowParts> parts) {
  std::unique_ptr<TMainWindowParts> previous = std::move(Installed());
  Installed() = parts ? std::move(parts) : std::make_unique<TMainWindowParts>();
  return previous;
}

}  // namespace tabrix
