#pragma once
// Puts the system-browser main window at the start-up's disposal: the
// browser control's version probe and the window's factory. Call after
// scout::InstallMainScout, before the application is initialised.

namespace tabrix::mainie {

void InstallMainIE();

}  // namespace tabrix::mainie
