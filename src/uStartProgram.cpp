#include "uStartProgram.h"

#include "common/uAltLetters.h"
#include "mainie/uMainIEInstall.h"
#include "platform/AppPaths.h"
#include "platform/Keyring.h"
#include "platform/RegStore.h"
#include "platform/SharedThreads.h"
#include "platform/Threads.h"
#include "program/uProgramParts.h"
#include "scout/fMainScout.h"
#include "shell/fMain.h"
#include "shell/uInitialise.h"
#include "shell/uPictures.h"
#include "shell/uResourceParts.h"

#include <QCoreApplication>

#include <cstdio>

namespace tabrix {

namespace {
bool refused = false;
}

bool StartRefused() { return refused; }

TfrmMain* StartProgram(TTabrixApplication& app, const QStringList& arguments) {
  NameApplication();
  // The welcome wizard, shown before the main window, shows pictures too.
  InstallProgramPictures();
  // Before anything draws or reads, while there is room for their stacks.
  // Without one the windows would wait for good on their first wide paint.
  if (KeepSharedThreadsStarted() == 0) {
    refused = true;
    std::fprintf(stderr, "tabrix: cannot start: %s\n", qPrintable(NoThreadFor(QStringLiteral("drawing the windows"))));
    return nullptr;
  }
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
