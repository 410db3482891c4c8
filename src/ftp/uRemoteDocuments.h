#pragma once
// Documents on Internet Sites: the remote Open and Save As dialogs and the
// save of a remote document back to its site, installed over whatever the
// document windows had installed before.

#include "document/uDocumentServices.h"

class QWidget;

namespace tabrix {

/// Saves a local working copy to its remote path through the upload window.
/// The copy goes up under a temporary name beside the page first; only when
/// it is whole there does the old page become "NAME.bak" (with backup on)
/// and the new one take its name, so a failure leaves the page as it was.
/// On a failure `untold` receives what no box has told the user yet.
bool UploadRemoteDocument(const QString& localFile, const QString& remotePath, const TSiteInfo& site, bool backup,
                          QWidget* parent = nullptr, QString* untold = nullptr);

/// Installs the remote-document hooks; the other members go on to the
/// neighbours installed before. Call once the document windows are in place.
void InstallRemoteDocuments();

}  // namespace tabrix
