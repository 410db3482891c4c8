/*
 * Registers the control's version probe and a factory whose windows each make their own WebEngine
 * control while they are being constructed.
 */
#include "mainie/uMainIEInstall.h"

#include "common/uIntegration.h"
#include "mainie/fMainIE.h"
#include "mainie/uWebEngineBrowser.h"
#include "shell/uInitialise.h"

namespace tabrix::mainie {

void InstallMainIE() {
  InstallWebBrowserControlProbe(&WebEngineControlVersion);
  InstallMainIEFactory([](const QStringList& params) -> TfrmMain* {
    return new TfrmMainIE(params, [] { return MakeWebEngineBrowser(); });
  });
}

}  // namespace tabrix::mainie
