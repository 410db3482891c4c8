/*
 * Carries the main window's bounds and the two resource docks' widths and panels between the
 * registry and the widgets. The load functions apply stored values with fallbacks, and the save
 * functions write the same value names back. Resizing also saves the placement, so the start-up
 * flags on the main window decide when a resize may reach the registry.
 */
#include "shell/uWindowLayout.h"

#include "common/CDockPanel.h"
#include "common/WinSplit.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "shell/fMain.h"
#include "shell/fSplash.h"
#include "shell/uToolbars.h"

#include <QScopeGuard>
#include <QMenu>
#include <QSplitter>

namespace tabrix {

namespace {

const QString kMaximized = QStringLiteral("Maximized");
const QString kPanelCount = QStringLiteral("PanelCount");
const QString kCurrentPanel = QStringLiteral("CurrentPanel");
const QString kWidth = QStringLiteral("Width");

// Falls back to the whole window's width while there is no central widget or it has no width yet.
int ClientWidth(const TfrmMain& main) {
  const QWidget* client = main.centralWidget();
  return client && client->width() > 0 ? client->width() : main.width();
}

void SetSplash(TfrmMain& main, const QString& text) { main.SetSplashStatus(text); }

struct TDockSide {
  const char* Key;
  QWidget* Container;
  TDockPanel* Dock;
};

QList<TDockSide> Sides(TfrmMain& main) {
  return {{"Left", main.Frame.pnlDockLeft, main.Frame.dockLeft},
          {"Right", main.Frame.pnlDockRight, main.Frame.dockRight}};
}

}  // namespace

void LoadWindowPlacement(TfrmMain& main) {
  TTabrixReg& reg = TabrixReg();
  const auto closed = qScopeGuard([&] { reg.CloseSection(); });
  if (!reg.OpenSection(rkConfigMain, false) || ReadRegBool(reg, kMaximized, false)) {
    main.setWindowState(main.windowState() | Qt::WindowMaximized);
    return;
  }
  QRect bounds = main.geometry();
  // Answers whether the value exists, so the && chain below stops at the first gap. With Left and
  // Top stored but no Height, the window moves, keeps its size, and a stored Width is ignored.
  const auto read = [&](const QString& name, auto apply) {
    if (!reg.ValueExists(name)) return false;
    apply(ReadRegInteger(reg, name, 0));
    return true;
  };
  // A missing value ends the reading; what was read is kept.
  if (read(QStringLiteral("Left"), [&](int v) { bounds.moveLeft(v); }) &&
      read(QStringLiteral("Top"), [&](int v) { bounds.moveTop(v); }) &&
      read(QStringLiteral("Height"), [&](int v) { bounds.setHeight(qMax(1, v)); }))
    read(kWidth, [&](int v) { bounds.setWidth(qMax(1, v)); });
  main.move(bounds.topLeft());
  main.resize(bounds.size());
}

void SaveWindowPlacement(TfrmMain& main) {
  // FormResize calls this on each resize it handles, so without the test a resize during start-up
  // would overwrite the stored placement.
  if (!main.StartupComplete) return;
  TTabrixReg& reg = TabrixReg();
  const auto closed = qScopeGuard([&] { reg.CloseSection(); });
  if (!reg.OpenSection(rkConfigMain, true)) return;
  const bool maximised = main.isMaximized();
  reg.WriteInteger(kMaximized, maximised ? 1 : 0);
  // Leaves the last unmaximised bounds in the registry untouched.
  if (maximised) return;
  reg.WriteInteger(QStringLiteral("Left"), main.x());
  reg.WriteInteger(QStringLiteral("Top"), main.y());
  reg.WriteInteger(QStringLiteral("Height"), main.height());
  reg.WriteInteger(kWidth, main.width());
}

void ConfigureResourceDocks(TfrmMain& main) {
  for (const TDockSide& side : Sides(main)) {
    side.Dock->UpdatePanelList();
    side.Dock->RealignHidden();
  }
  SetSplash(main, QStringLiteral("Configuring Resource Panels..."));
  // A client width of 1000 gives 200; one of 200 would give 40 and is raised to 50.
  const int fallback = qMax(50, ClientWidth(main) / 5);
  TTabrixReg& reg = TabrixReg();
  // This opening only tests for the section; it is closed again before the sides' own sections are
  // opened.
  if (!reg.OpenSection(rkConfigResource, false)) {
    reg.CloseSection();
    for (const TDockSide& side : Sides(main)) side.Container->setFixedWidth(fallback);
  } else {
    reg.CloseSection();
    for (const TDockSide& side : Sides(main)) {
      int width = fallback;
      int count = 0;
      int current = 0;
      if (reg.OpenSection(QString(rkConfigResource) + QLatin1Char('\\') + QLatin1String(side.Key), false)) {
        width = ReadRegInteger(reg, kWidth, fallback);
        count = ReadRegInteger(reg, kPanelCount, 0);
        current = ReadRegInteger(reg, kCurrentPanel, 0);
      }
      reg.CloseSection();
      side.Container->setFixedWidth(qMax(50, width));
      // Without a stored panel count above zero the dock keeps its present arrangement.
      if (count > 0) side.Dock->ArrangePanels(current);
    }
  }
  SetSplash(main, QStringLiteral("Loading Main Form"));
}

void SaveResourcePanelLayout(TfrmMain& main) {
  TTabrixReg& reg = TabrixReg();
  for (const TDockSide& side : Sides(main)) {
    // Declared inside the loop, so one side's section is closed before the next is opened, also
    // after continue.
    const auto closed = qScopeGuard([&] { reg.CloseSection(); });
    if (!reg.OpenSection(QString(rkConfigResource) + QLatin1Char('\\') + QLatin1String(side.Key), true)) continue;
    // A dock maximised at the end keeps the width it had before.
    const int width = side.Dock->Maximised && side.Dock->OldWidth > 0 ? side.Dock->OldWidth : side.Container->width();
    reg.WriteInteger(kWidth, width);
    reg.WriteInteger(kPanelCount, side.Dock->PanelCount);
    if (side.Dock->PanelCount > 0) reg.WriteInteger(kCurrentPanel, side.Dock->ActivePosition);
  }
}

void FormResize(TfrmMain& main) {
  if (!main.CreateComplete || !main.isVisible()) return;
  main.Frame.splitLeft->CheckTargetSize();
  for (const TDockSide& side : Sides(main)) {
    // The container is widened before RealignHidden runs, so the dock realigns at its new width.
    if (side.Dock->Maximised) side.Container->setFixedWidth(qMax(50, main.width() - kBevelWidth));
    side.Dock->RealignHidden();
  }
  SaveWindowPlacement(main);
  if (main.Frame.tabToolbar->isHidden() && main.Toolbars)
    main.Toolbars->SetSplitPosition(main.width() - main.Frame.splitToolbar->handleWidth());
}

}  // namespace tabrix
