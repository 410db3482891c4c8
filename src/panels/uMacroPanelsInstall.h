#pragma once
// Puts the Macros and MultiLine Clipboard panels into the main window: the
// panels' builders, the toolbar's macro buttons, the tag dialogs' "Create
// Macro", the documents' Alt+digit slots (while the grid exists) and the
// grid's store at shutdown.

#include <QString>

namespace tabrix {

class TfrmMain;
class TMacrosPanel;
class TClipboardGridPanel;

void InstallMacroPanels(TfrmMain& main);

/// The panels' bodies once built; null before.
TMacrosPanel* MacrosPanelBody();
TClipboardGridPanel* ClipboardPanelBody();

/// Builds the Macros panel (shown) when it does not exist; its body.
TMacrosPanel* CreateMacrosPanel(TfrmMain& main);
/// Builds the MultiLine Clipboard panel (shown) when it does not exist.
TClipboardGridPanel* CreateClipboardPanel(TfrmMain& main);

/// The toolbars' buttons of macro oldName now run newName.
void RenameMacroButtons(TfrmMain& main, const QString& oldName, const QString& newName);

}  // namespace tabrix
