#pragma once
// Puts the document-wide dialogs in place of their stand-ins: the BODY and
// HEAD dialogs, the font dialog, the publish-field builder, the undo list,
// the animation wizard, and, for the document windows, the publish-field
// expander and the reader of the lighter edition's pages.

namespace tabrix {

/// Installs them once; later calls do nothing.
void InstallDocumentDialogForms();

}  // namespace tabrix
