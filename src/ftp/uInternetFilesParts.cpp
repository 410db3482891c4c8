#include "ftp/uInternetFilesParts.h"

#include "ftp/uInternetFiles.h"
#include "ftp/uRemoteDocuments.h"
#include "shell/uShellServices.h"

namespace tabrix {

namespace {

class TInternetFilesParts final : public TForwardingParts {
 public:
  using TForwardingParts::TForwardingParts;

  bool InternetFilesConnecting() override { return InternetFiles() && InternetFiles()->Connecting(); }
  void AbortInternetFiles() override {
    if (InternetFiles()) InternetFiles()->Abort();
  }
  void FreeInternetFiles() override {
    delete InternetFiles();
    InstallInternetFiles(nullptr);
  }
};

}  // namespace

void InstallRemoteFilesParts(QObject* mainWindow) {
  auto* model = new TInternetFiles(mainWindow);
  InstallInternetFiles(model);
  model->LoadInternetSites();
  InstallMainWindowParts(std::make_unique<TInternetFilesParts>(InstallMainWindowParts(nullptr)));
  InstallRemoteDocuments();
}

}  // namespace tabrix
