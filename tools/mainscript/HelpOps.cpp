// A Help button or key the script reaches opens no browser: the page it
// would open is printed on standard error as "help: " and the page's file
// name (its context number's page, or "index.html"), as boxes are.

#include "mainscript/MainScript.h"

#include "common/uHelpContext.h"

#include <QFileInfo>
#include <cstdio>

using namespace tabrix;
using namespace tabrix::mainscript;

namespace {

void Start(TfrmMain&) {
  HelpHook().Install([](const QString& page) {
    std::fflush(stdout);
    std::fprintf(stderr, "help: %s\n", QFileInfo(page).fileName().toUtf8().constData());
    std::fflush(stderr);
    return true;
  });
}

const TRegisterStartup started(&Start);

}  // namespace
