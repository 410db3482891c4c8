#pragma once
// Puts toolbar customisation and the Kitbagz menu into the main window: the
// Customize command's dialog, the menu at its place in the main menu, and
// the main-window parts that create and run tools for the Kitbagz panel.

namespace tabrix {

class TfrmMain;
class TKitbagz;

void InstallCustomiseAndKitbagz(TfrmMain& main);

/// The window's Kitbagz menu manager; null before it is installed.
TKitbagz* KitbagzManager(TfrmMain& main);

}  // namespace tabrix
