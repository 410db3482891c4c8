#pragma once
// Puts the tag dialogs of this folder in place of their stand-ins; the
// dialogs still to come keep theirs.

namespace tabrix {

/// Installs the dialogs once; later calls do nothing.
void InstallTagDialogForms();

}  // namespace tabrix
