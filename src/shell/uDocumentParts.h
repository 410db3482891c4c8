#pragma once
// Puts the document windows into the main window: the tab bar of the
// documents below the MDI area, the document list over both, and the main
// window's document members reaching the real document routines.

namespace tabrix {

class TfrmMain;

/// Installs the document list, the shared routines' view of it and the
/// document routines for this main window; they go when it goes.
void InstallDocumentWindows(TfrmMain& main);

}  // namespace tabrix
