#pragma once
// The pieces the program installs into its main window once it stands,
// in order; the program and the scripting tool that drives it share them.

namespace tabrix {

class TfrmMain;

void InstallProgramParts(TfrmMain& main);

}  // namespace tabrix
