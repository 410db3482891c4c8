/*
 * Wraps the shell extensions found at the first call in an object that answers two window commands
 * itself, then installs that object in their place.
 */
#include "imaging/uMediaInstall.h"

#include "imaging/fThumbNail.h"
#include "imaging/fThumbnailToHTML.h"
#include "shell/uCommandTargets.h"

#include <memory>

namespace tabrix {

namespace {

class TMediaExtensions final : public TForwardingExtensions {
 public:
  using TForwardingExtensions::TForwardingExtensions;
  void ShowThumbnailTable(const QString& imageFolder) override { tabrix::ShowThumbnailTable(imageFolder); }
  void ShowMultimediaManager(const QString& folder) override { tabrix::ShowMultimediaManager(folder); }
};

}  // namespace

void InstallMediaTools() {
  static std::unique_ptr<TMediaExtensions> extensions;
  // The static keeps ownership, as only a bare pointer is installed; later calls change nothing.
  if (extensions) return;
  extensions = std::make_unique<TMediaExtensions>(ShellExtensions());
  InstallShellExtensions(extensions.get());
}

}  // namespace tabrix
