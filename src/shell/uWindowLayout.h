#pragma once
// What the main window remembers of its layout between runs: its own place
// and size, the widths of the Resource Manager's two containers and the
// panel expanded in each, read back at start-up; and the resize handler that
// keeps a maximised dock as wide as the window.

namespace tabrix {

class TfrmMain;

/// Maximised when nothing is stored or "Maximized" is on; else the stored
/// left, top, height and width in that order, as far as they are stored.
void LoadWindowPlacement(TfrmMain& main);
/// Writes the maximised state, and the bounds while not maximised; nothing
/// before the deferred start-up has finished.
void SaveWindowPlacement(TfrmMain& main);
/// The containers' stored widths (a fifth of the window without any) and
/// each dock's stored expanded panel.
void ConfigureResourceDocks(TfrmMain& main);
/// Writes each container's width, its dock's panel count and, with panels,
/// the expanded position.
void SaveResourcePanelLayout(TfrmMain& main);
/// The resize handler: a maximised dock follows the window's width, the
/// placement is saved, and a hidden tabbed toolbar leaves the whole width
/// to the top dock.
void FormResize(TfrmMain& main);

}  // namespace tabrix
