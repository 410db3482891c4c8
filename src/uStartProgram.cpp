#include "uStartProgram.h"

#include "mainie/uMainIEInstall.h"
#include "platform/AppPaths.h"
#include "platform/Keyring.h"
#include "platform/RegStore.h"
#include "platform/SharedThreads.h"
#include "program/uProgramParts.h"
#include "scout/fMainScout.h"
#include "shell/fMain.h"
#include "shell/uInitialise.h"
#include "shell/uPictures.h"
#include "shell/uResourceParts.h"

namespace tabrix {

TfrmMain* StartProgram(TTabrixApplication& app, const QStringList& arguments) {
  NameApplication();
  // The welcome wizard, shown before the main window, shows pictures too.
  InstallProgramPictures();
  // Before anything draws or reads, while there is room for their stacks.
  KeepSharedThreadsStarted();
  AppDir();  // make and seed the per-user program folder
  TRegStore::Instance();
  InstallStartupDialogs();
  scout::InstallMainScout();
  mainie::InstallMainIE();
  app.InitialiseApplication(arguments);
  if (app.Terminated || !app.frmMain) return nullptr;
  TfrmMain* main = app.frmMain;
  InstallProgramParts(*main);
  main->show();
  return main;
}

void EndProgram() {
  FinishSecretStores(kSecretStoreEndMs);
  TRegStore::Instance().Flush();
}

}  // namespace tabrix
