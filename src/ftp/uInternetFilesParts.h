#pragma once
// Puts the remote files into the main window: the one remote-files model
// (Esc abandons a connection it is opening; it goes at shutdown) and the
// remote Open and Save of documents.

class QObject;

namespace tabrix {

/// Makes the model, owned by mainWindow, and installs its parts. Call after
/// the document windows are installed.
void InstallRemoteFilesParts(QObject* mainWindow);

}  // namespace tabrix
