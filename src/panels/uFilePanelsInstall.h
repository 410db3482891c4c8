#pragma once
// Puts the Local Files, Internet Files, Bookmarks / Favorites and Kitbagz
// panels into the main window: their builders, their rows of the layout
// save at shutdown, the bookmark address the preview asks for, and the
// main window's own drops of their files.

namespace tabrix {

class TfrmMain;

void InstallFilePanels(TfrmMain& main);

}  // namespace tabrix
