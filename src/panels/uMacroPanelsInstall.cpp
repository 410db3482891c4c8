/*
 * Ties the program's one macro store and the two panel bodies to the main window.
 * InstallMacroPanels opens the store and registers callbacks; a body is made later, when the
 * resource manager builds its panel and runs the filler, which leaves the body in a file-wide
 * pointer. Toolbar clicks, the tag dialogs' macro entry and the clipboard grid all end in the same
 * TMacroStore, and the store calls back here to keep the toolbar buttons in step. Code here has to
 * cope with a body or window that is not there yet or is already gone.
 */
#include "panels/uMacroPanelsInstall.h"

#include "common/CToolPanel.h"
#include "common/uShortcutList.h"
#include "common/uOptions.h"
#include "document/uDocumentServices.h"
#include "document/uMarkupInserts.h"
#include "panels/fClipboardGrid.h"
#include "panels/fMacrosPanel.h"
#include "panels/uMacroStore.h"
#include "shell/fMain.h"
#include "shell/uGuarded.h"
#include "shell/uResourceManager.h"
#include "shell/uShellServices.h"
#include "shell/uToolbars.h"
#include "tagdialogs/uMacroPanel.h"

#include <QPointer>

namespace tabrix {

namespace {

// QPointers turn null by themselves when the panel's widget is destroyed, so a stale body is never
// reached through them.
QPointer<TMacrosPanel> macrosBody;
QPointer<TClipboardGridPanel> clipboardBody;

// An empty path means the root, so with no panel or no selection a new macro lands at the top
// level.
TMacroPath SelectedMacroPath() {
  if (!macrosBody) return {};
  return macrosBody->SelectedPath().value_or(TMacroPath());
}

// The panel is built first so that its selection can decide where the new macro goes.
void AddMacroFromElsewhere(TfrmMain& main, const QString& name, const QString& before, const QString& after) {
  CreateMacrosPanel(main);
  TMacroStore::Instance().AddMacro(SelectedMacroPath(), name, before, after);
}

// A plain pointer, unlike the two above: the destroyed handler in InstallMacroPanels resets it,
// and the window installed last takes it over.
TfrmMain* mainWindow = nullptr;

class TMacroPanelEntry final : public IMacroPanel {
 public:
  void AddMacro(const QString& name, const QString& before, const QString& after) override {
    if (mainWindow) AddMacroFromElsewhere(*mainWindow, name, before, after);
  }
};

class TMacroMainParts final : public TForwardingParts {
 public:
  using TForwardingParts::TForwardingParts;

  // The result of RunMacro is dropped too, so a click with an unknown macro or no active document
  // passes silently.
  void UserMacroButtonClick(const QString& macro) override {
    try {
      TMacroStore::Instance().RunMacro(macro);
    } catch (...) {
      // A button whose macro cannot run does nothing.
    }
  }
  void SaveClipboardPanel() override {
    if (clipboardBody) clipboardBody->SaveClipboardPanel();
    // The wrapped parts still get their turn after the grid.
    TForwardingParts::SaveClipboardPanel();
  }
};

// The documents' Alt+digit slots are the grid's first ten rows while it exists.
class TClipboardNeighbours final : public TForwardingDocumentNeighbours {
 public:
  using TForwardingDocumentNeighbours::TForwardingDocumentNeighbours;
  IClipboardRing* ClipboardRing() override {
    if (clipboardBody) return clipboardBody.data();
    return Others().ClipboardRing();
  }
};

}  // namespace

TMacrosPanel* MacrosPanelBody() { return macrosBody.data(); }
TClipboardGridPanel* ClipboardPanelBody() { return clipboardBody.data(); }

// BuildPanel runs the filler that sets macrosBody, so the pointer is read only afterwards; it can
// still be null, for instance when the window has no Resources.
TMacrosPanel* CreateMacrosPanel(TfrmMain& main) {
  if (!main.tpnlMacros && main.Resources) main.Resources->BuildPanel(TResourcePanel::Macros);
  return macrosBody.data();
}

TClipboardGridPanel* CreateClipboardPanel(TfrmMain& main) {
  if (!main.tpnlClipboard && main.Resources) main.Resources->BuildPanel(TResourcePanel::Clipboard);
  return clipboardBody.data();
}

// Buttons are matched by their exact caption: renaming bold to strong turns each {bold} button
// into {strong}, on every toolbar.
void RenameMacroButtons(TfrmMain& main, const QString& oldName, const QString& newName) {
  const QString from = QLatin1Char('{') + oldName + QLatin1Char('}');
  const QString to = QLatin1Char('{') + newName + QLatin1Char('}');
  TTabrixOptions& options = TabrixOptions();
  const int total = options.TotalToolbars();
  // Toolbars are numbered from 1, the buttons on them from 0.
  for (int n = 1; n <= total; ++n) {
    bool changed = false;
    const int count = options.GetToolbarButtonCount(n);
    for (int m = 0; m < count; ++m) {
      if (options.GetToolbarButtonCaption(n, m) != from) continue;
      options.SetToolbarButtonCaption(n, m, to);
      changed = true;
    }
    // The options already hold the new captions here. Only a toolbar that changed is taken down
    // and built again, and without a Toolbars object the options alone are updated.
    if (!changed || !main.Toolbars) continue;
    const QString caption = options.GetToolbarCaption(n);
    Guarded([&] {
      main.Toolbars->RemoveUserToolbars(caption);
      main.Toolbars->BuildUserToolbars(caption);
    });
  }
}

void InstallMacroPanels(TfrmMain& main) {
  mainWindow = &main;
  TMacroStore& store = TMacroStore::Instance();
  // The program folder is known by now; a second window (tests) reads it again.
  store.Open(MacrosFileName());
  // The window may go before the program's store does (tests make several).
  store.OnRemoveButtons = [](const QString& name) {
    if (mainWindow && mainWindow->Toolbars)
      Guarded([&] { mainWindow->Toolbars->RemoveButtonFromToolbars(name, true); });
  };
  store.OnRenameButtons = [](const QString& oldName, const QString& newName) {
    if (mainWindow) Guarded([&] { RenameMacroButtons(*mainWindow, oldName, newName); });
  };

  SetResourcePanelFiller(TResourcePanel::Macros, [](TToolPanel& panel) {
    macrosBody = new TMacrosPanel(TMacroStore::Instance(), &panel);
  });
  // The builder outlives the window that installed it: the grid belongs to
  // the window it is built in.
  SetResourcePanelFiller(TResourcePanel::Clipboard, [installer = QPointer<TfrmMain>(&main)](TToolPanel& panel) {
    // A panel that is not inside a TfrmMain yet falls back on the installing window. The callbacks
    // below hold the owner as a QPointer, so they do nothing once it is gone.
    QPointer<TfrmMain> owner = qobject_cast<TfrmMain*>(panel.window());
    if (!owner) owner = installer;
    auto* body = new TClipboardGridPanel(&panel);
    clipboardBody = body;
    body->Started = [owner] { return owner && owner->StartupComplete; };
    body->OnCreateMacro = [owner](const QString& before) {
      if (owner) AddMacroFromElsewhere(*owner, QStringLiteral("New Macro"), before, QString());
    };
    // Comes last, so that the body has both callbacks before its first refresh.
    body->RefreshClipboardGrid();
  });

  static TMacroPanelEntry entry;
  InstallMacroPanel(&entry);
  auto* neighbours = new TClipboardNeighbours(DocumentNeighbours());
  InstallDocumentNeighbours(neighbours);
  // When destroyed is emitted the TfrmMain part no longer exists, so window serves only as an
  // address to compare.
  QObject::connect(&main, &QObject::destroyed, [neighbours, window = &main] {
    if (&DocumentNeighbours() == neighbours) InstallDocumentNeighbours(nullptr);
    // If another window has been installed since, mainWindow and the macro entry are its own and
    // stay.
    if (mainWindow == window) {
      mainWindow = nullptr;
      InstallMacroPanel(nullptr);
    }
    delete neighbours;
  });
  // The inner call takes the current parts out and hands them to the new object, which forwards to
  // them; the outer call then installs that object.
  InstallMainWindowParts(std::make_unique<TMacroMainParts>(InstallMainWindowParts(nullptr)));
  // Keys the shortcut list gives macros find them in the program's store.
  SetMacroLineLookup(
      [](const QString& treeText) { return MacroLineForKey(TMacroStore::Instance().Tree(), treeText); });
}

}  // namespace tabrix
