#include "platform/AppPaths.h"
#include "program/uProgramParts.h"
#include "platform/RegStore.h"
#include "scout/fMainScout.h"
#include "mainie/uMainIEInstall.h"
#include "shell/fMain.h"
#include "shell/uExceptionHook.h"
#include "shell/uInitialise.h"
#include "shell/uResourceParts.h"

#include <QTimer>

namespace {

// "--grab-after-start FILE.png": a screenshot of the main window once the
// deferred start-up is done, for reviewers; the program then runs on.
QString GrabFile(QStringList& arguments) {
  const int at = arguments.indexOf(QStringLiteral("--grab-after-start"));
  if (at < 0 || at + 1 >= arguments.size()) return {};
  const QString file = arguments.at(at + 1);
  arguments.remove(at, 2);
  return file;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The web engine's views share their contexts with the application's.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  tabrix::TTabrixQApplication app(argc, argv);
  tabrix::NameApplication();
  QStringList arguments = QCoreApplication::arguments();
  if (tabrix::HandleServerSwitches(arguments)) return 0;
  const QString grab = GrabFile(arguments);

  tabrix::AppDir();  // make and seed the per-user program folder
  tabrix::TRegStore::Instance();

  tabrix::TTabrixApplication& tabrixApp = tabrix::Application();
  tabrix::InstallStartupDialogs();
  tabrix::scout::InstallMainScout();
  tabrix::mainie::InstallMainIE();
  tabrixApp.InitialiseApplication(arguments);
  int rc = 0;
  if (!tabrixApp.Terminated && tabrixApp.frmMain) {
    tabrix::TfrmMain* main = tabrixApp.frmMain;
    tabrix::InstallProgramParts(*main);
    if (!grab.isEmpty()) {
      // Once the preview has shown the active document (or its placeholder).
      tabrix::scout::WhenPreviewShown(*main, [main, grab] {
        QTimer::singleShot(200, main, [main, grab] { main->grab().save(grab); });
      });
    }
    main->show();
    rc = app.exec();
  } else if (tabrixApp.Terminated && tabrixApp.frmMain && tabrixApp.frmMain->StartupFailed()) {
    rc = 1;
  }
  tabrix::TRegStore::Instance().Flush();
  return rc;
}
