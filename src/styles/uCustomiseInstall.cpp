/*
 * Connects the toolbar dialog and the Kitbagz manager to the main window.
 * InstallCustomiseAndKitbagz sets the dialog function, creates the manager and installs a
 * TKitbagzParts object, whose overrides for the manager and its tool act on the window held in
 * mainWindow. The manager is found again by its object name below the menu bar, so a second
 * request reuses it.
 */
#include "styles/uCustomiseInstall.h"

#include "common/uUIChores.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "shell/fMain.h"
#include "shell/uShellServices.h"
#include "shell/uToolbars.h"
#include "styles/fCustomise.h"
#include "styles/uKitbagz.h"

#include <QDir>
#include <QMenuBar>
#include <QPointer>

namespace tabrix {

namespace {

const QString kKitbagsFolder = QStringLiteral("kitbags");
constexpr int kKitbagzPosition = 5;

// Becomes null when the window is destroyed, so the overrides below test it before use.
QPointer<TfrmMain> mainWindow;

// The toolbars the dialog lists: every toolbar of the window but the
// constant, colour and partner ones, checked when shown.
QList<TListedToolbar> CustomisableToolbars(TfrmMain& main) {
  QList<TListedToolbar> list;
  TMainToolbars* toolbars = main.Toolbars;
  if (!toolbars) return list;
  for (TToolbar97* bar : toolbars->Toolbars()) {
    if (bar == toolbars->ToolbarConstant || bar == toolbars->ToolbarColors || bar == toolbars->ToolbarPartners) continue;
    list.append({bar->Caption(), toolbars->IsToolbarShown(bar)});
  }
  return list;
}

TKitbagz* CreateKitbagz(TfrmMain& main) {
  if (TKitbagz* existing = KitbagzManager(main)) return existing;
  const QString folder = AppDir() + kKitbagsFolder;
  QDir().mkpath(folder);
  auto* manager = new TKitbagz(main.menuBar(), folder, kKitbagzPosition);
  // KitbagzManager searches by this name; without it each request would create another manager.
  manager->setObjectName(QStringLiteral("Kitbagz"));
  return manager;
}

class TKitbagzParts final : public TForwardingParts {
 public:
  using TForwardingParts::TForwardingParts;

  void CreateKitbagzManager() override {
    if (mainWindow) CreateKitbagz(*mainWindow);
  }
  void CreateKitbagTool() override {
    if (mainWindow) CreateKitbagz(*mainWindow)->CreateTool();
  }
  void RunKitbagTool(const QString& path) override {
    try {
      TKitbagz::RunToolShowingErrors(ReadShellLink(path));
    } catch (const EKitbagz& e) {
      MessageDlg(e.Message(), mtError, mbOK);
    }
  }
};

}  // namespace

TKitbagz* KitbagzManager(TfrmMain& main) {
  return main.menuBar()->findChild<TKitbagz*>(QStringLiteral("Kitbagz"), Qt::FindDirectChildrenOnly);
}

void InstallCustomiseAndKitbagz(TfrmMain& main) {
  mainWindow = &main;
  // The captured pointer is tested at each call, so the function gives false once the window is
  // gone. The toolbar list is gathered anew each time.
  CustomiseToolbarsDialog() = [window = QPointer<TfrmMain>(&main)](QWidget* owner) {
    return window && ShowCustomiseToolbars(CustomisableToolbars(*window), owner);
  };
  // The window's start-up has asked for the manager before these parts
  // were in place.
  CreateKitbagz(main);
  // The inner call runs first, and its result is handed to the new object before that is installed
  // in turn.
  InstallMainWindowParts(std::make_unique<TKitbagzParts>(InstallMainWindowParts(nullptr)));
}

}  // namespace tabrix
