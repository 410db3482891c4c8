#include "scout/fMainScout.h"
#include "shell/fMain.h"
#include "shell/uExceptionHook.h"
#include "shell/uInitialise.h"
#include "uStartProgram.h"

#include <QTimer>

#include <malloc.h>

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
  // Every thread that allocates would get a heap of its own, each holding
  // 64 MB of address space: with the web engine's and the program's threads
  // well over a gigabyte, which a limit on the address space counts against
  // the pages opened. A few heaps shared leave it to them.
  mallopt(M_ARENA_MAX, 4);
  // The web engine's views share their contexts with the application's.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // A window of its own asked for its id (a floating toolbar's, shown over
  // the main window as the main window's own) makes only itself native, not
  // every control of the main window beside it: made native, the menu bar
  // and the status line are left undrawn.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  tabrix::TTabrixQApplication app(argc, argv);
  tabrix::NameApplication();
  QStringList arguments = QCoreApplication::arguments();
  if (tabrix::HandleServerSwitches(arguments)) return 0;
  const QString grab = GrabFile(arguments);

  tabrix::TTabrixApplication& tabrixApp = tabrix::Application();
  tabrixApp.CatchEndSignals();
  int rc = 0;
  if (tabrix::TfrmMain* main = tabrix::StartProgram(tabrixApp, arguments)) {
    if (!grab.isEmpty()) {
      // Once the preview has shown the active document (or its placeholder).
      tabrix::scout::WhenPreviewShown(*main, [main, grab] {
        QTimer::singleShot(200, main, [main, grab] { main->grab().save(grab); });
      });
    }
    rc = app.exec();
  } else if (tabrix::StartRefused() ||
             (tabrixApp.Terminated && tabrixApp.frmMain && tabrixApp.frmMain->StartupFailed())) {
    rc = 1;
  }
  tabrix::EndProgram();
  return rc;
}
