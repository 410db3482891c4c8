#pragma once
// Puts the form-field dialogs, the form wizard and the frames wizard in
// place of their stand-ins.

namespace tabrix {

/// Installs them over whatever dialogs are installed; later calls do nothing.
void InstallFormDialogForms();

}  // namespace tabrix
