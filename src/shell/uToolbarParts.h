#pragma once
// The main window's own answers to the start-up and shutdown chores of its
// toolbars, colour swatches, partner button, layout and panel placements;
// every chore is also handed on to the parts installed before.

namespace tabrix {

class TfrmMain;

/// Installs the window's toolbar answers on top of the parts installed so
/// far; they fall silent once the window is gone.
void InstallToolbarParts(TfrmMain& main);

}  // namespace tabrix
