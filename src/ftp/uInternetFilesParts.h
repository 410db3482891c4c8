#pragma once
// Puts the remote files into the main window: what it asks of the one
// remote-files model, once the Internet Files panel made it (Esc abandons
// a connection it is opening; it goes at shutdown), and the remote Open and
// Save of documents.

class QObject;

namespace tabrix {

/// Installs the parts. Call after the document windows are installed.
void InstallRemoteFilesParts(QObject* mainWindow);

}  // namespace tabrix
