#include "uStartProgram.h"

#include "common/uAltLetters.h"
#include "mainie/uMainIEInstall.h"
#include "platform/AppPaths.h"
#include "platform/Keyring.h"
#include "platform/RegStore.h"
#include "platform/SharedThreads.h"
#include "program/uProgramParts.h"
#include "scout/fMainScout.h"
#include "shell/fMain.h"
#include "shell/uInitialise.h"
#include "shell/uResourceParts.h"

#include <QCoreApplication>

namespace tabrix {

TfrmMain* StartProgram(TTabrixApplication& app, const QStringList& arguments) {
  NameApplication();
  // Before anything draws or reads, while there is room for their stacks.
  KeepSharedThreadsStarted();
  AppDir();  // make and seed the per-user program folder
  TRegStore::Instance();
  InstallStartupDialogs();
  KeepAltLettersFromTyping(QCoreApplication::instance());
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
