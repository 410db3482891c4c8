#pragma once
// Puts the web-site model into the program: made at start-up (it stands for
// the WebSites panel until that panel is built), it answers the shared
// services' web-site questions, the File menu's web-site commands and their
// states, a web-site file named on the command line, the document windows'
// close and save notices, and closes the site at exit.

namespace tabrix {

class TfrmMain;
class TTabrixProject;

/// Installs the web-site parts for this main window; they go when it goes.
void InstallWebSites(TfrmMain& main);

/// The web-site model; null before InstallWebSites and after the window went.
TTabrixProject* TabrixProject();

/// The web-site model of the main window, made when there is none yet (the
/// WebSites panel makes it when it is built).
TTabrixProject* CreateWebSiteProject(TfrmMain& main);
/// Opens the last web site again when the settings ask for it, the start-up
/// has not decided against it and no site is open; failures are ignored.
void ReopenLastWebSite(TfrmMain& main);
/// Removes the model made at start-up while no site is open in it, so that
/// the WebSites panel makes its own when it is built.
void DropWebSiteStandIn();

}  // namespace tabrix
