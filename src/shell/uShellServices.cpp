#include "shell/uShellServices.h"

#include "common/uOptions.h"
#include "platform/MessageDlg.h"

namespace tabrix {

namespace {
std::unique_ptr<TMainWindowParts>& Installed() {
  static std::unique_ptr<TMainWindowParts> parts = std::make_unique<TMainWindowParts>();
  return parts;
}
}  // namespace

// Until the images and media piece brings its About form, the box names
// the program and its version.
void TMainWindowParts::ShowAboutBox() {
  const TTabrixOptions& options = TabrixOptions();
  ShowMessage(QStringLiteral("%1 %2.%3").arg(options.AppTitle, options.Version, options.Revision));
}

TMainWindowParts& MainWindowParts() { return *Installed(); }

std::unique_ptr<TMainWindowParts> InstallMainWindowParts(std::unique_ptr<TMainWindowParts> parts) {
  std::unique_ptr<TMainWindowParts> previous = std::move(Installed());
  Installed() = parts ? std::move(parts) : std::make_unique<TMainWindowParts>();
  return previous;
}

}  // namespace tabrix
