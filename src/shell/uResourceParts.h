#pragma once
// The main window's own answers to the chores of its Resource Manager, its
// layout, the property sheet's help and the start-up's two dialogs.

namespace tabrix {

class TfrmMain;

/// Installs the window's Resource Manager, layout and help answers on top
/// of the parts installed so far; they fall silent once the window is gone.
void InstallResourceParts(TfrmMain& main);
/// Installs the welcome wizard and the unclean-shutdown dialog; the program
/// does so before its start-up, which shows the wizard before the main
/// window exists.
void InstallStartupDialogs();

}  // namespace tabrix
