#pragma once
// Puts ImageLab behind the document window's image preview and the View
// menu's "ImageLab..." item.

namespace tabrix {

/// Installs it for the life of the program, over what was installed before.
void InstallImageLab();

}  // namespace tabrix
