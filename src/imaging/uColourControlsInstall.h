#pragma once
// Puts the colour picker, the colour-value control and the quick colour
// picker behind the colour controls every dialog and the main window reach.

namespace tabrix {

/// Installs them for the life of the program.
void InstallImagingColourControls();

}  // namespace tabrix
