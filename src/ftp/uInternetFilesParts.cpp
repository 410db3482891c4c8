/*
 * Answers the main window's questions about remote work from the one Internet Files model, looked
 * up through InternetFiles() on each call because it may not exist yet or may be gone. Without a
 * model the answers are false and the commands do nothing to it, while FTP clients counted by
 * TBrindleFTP are still seen and stopped.
 */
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
  bool InternetWorkUnderWay() override {
    return TBrindleFTP::AnyUnderWay() || (InternetFiles() && InternetFiles()->Busy());
  }
  void ShowInternetWorkUnderWay() override {
    if (InternetFiles()) InternetFiles()->ShowWorkUnderWay();
  }
  void StopInternetWork() override {
    if (InternetFiles() && InternetFiles()->Busy()) InternetFiles()->StopWork();
    TBrindleFTP::AbortAllUnderWay();
  }
  // Clearing the pointer after the delete makes later calls here find no model instead of a dead
  // one.
  void FreeInternetFiles() override {
    delete InternetFiles();
    InstallInternetFiles(nullptr);
  }
};

}  // namespace

void InstallRemoteFilesParts(QObject*) {
  // The Internet Files panel makes the model when it is built.
  InstallMainWindowParts(std::make_unique<TInternetFilesParts>(InstallMainWindowParts(nullptr)));
  InstallRemoteDocuments();
}

}  // namespace tabrix
