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

}  // namespace tabrix
