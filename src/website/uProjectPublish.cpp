// The web-site model's publishing commands: each runs a publisher over the
// open site with this copy's locks and the shared stop flag.
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "website/uProject.h"
#include "website/uPublisher.h"
#include "website/uWebSiteFile.h"

#include <QScopedValueRollback>

namespace tabrix {

namespace {

// A document open in a window is published there, so its unsaved text and
// its undo history take part.
bool PublishInItsWindow(const QString& file) {
  TfrmDoc* doc = MDI() ? MDI()->FindByFileName(file) : nullptr;
  if (!doc) return false;
  doc->PublishForSite();
  return true;
}

template <typename Run>
void Publish(TTabrixProject& project, Run run) {
  if (!project.IsOpen() || !project.WebSiteFile()) return;
  TWebSitePublisher publisher(*project.WebSiteFile(), project.Locks(), project.StopFlag());
  publisher.PublishOpenDocument = project.PublishOpenDocument ? project.PublishOpenDocument : PublishInItsWindow;
  publisher.EditProperties = project.EditProperties
                                 ? project.EditProperties
                                 : std::function<bool(const QString&)>(
                                       [&project](const QString& page) { return project.EditPropertiesPage(page); });
  // An older site file keeps its password scrambled in itself: once the
  // server took the password, it goes to the keyring, and from the file
  // when the keyring holds it.
  publisher.PasswordAccepted = [&project](const QString& password) {
    if (!password.isEmpty() && project.WebSiteFile() && !project.WebSiteFile()->Password().isEmpty())
      project.ServerPasswordConfirmed(password);
  };
  run(publisher);
  project.RefreshFileStates();
}

}  // namespace

void TTabrixProject::UploadWebSite() {
  const QScopedValueRollback<bool> busy(busy_, true);
  Publish(*this, [](TWebSitePublisher& publisher) { publisher.UploadWebSite(); });
}

void TTabrixProject::UploadFolder(QStandardItem* node) {
  if (!node) return;
  const QScopedValueRollback<bool> busy(busy_, true);
  const QString folder = GetFolderPath(node);
  Publish(*this, [&folder](TWebSitePublisher& publisher) { publisher.UploadFolder(folder); });
}

void TTabrixProject::UploadSelectedDocuments(int row) {
  if (row < 0 || row >= files_->rowCount()) return;
  const QScopedValueRollback<bool> busy(busy_, true);
  const QString file = files_->item(row)->data(prFileName).toString();
  Publish(*this, [&file](TWebSitePublisher& publisher) { publisher.UploadSelectedDocuments(file); });
}

}  // namespace tabrix
