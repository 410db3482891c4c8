#pragma once
// Puts the thumbnail-table wizard and the Multimedia Manager behind the
// menu commands and the panels that open them.

namespace tabrix {

/// Installs them for the life of the program, over what was installed before.
void InstallMediaTools();

}  // namespace tabrix
