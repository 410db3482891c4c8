#pragma once
// Puts the image dialog, the tables wizard and the quick table in place of
// their stand-ins, on top of whatever dialogs are installed already.

namespace tabrix {

/// Installs them once; later calls do nothing.
void InstallImageAndTableForms();

}  // namespace tabrix
