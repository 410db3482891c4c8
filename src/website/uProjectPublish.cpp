// The web-site model's publishing commands: each runs a publisher over the
// open site with this copy's locks and the shared stop flag.
#include "website/uProject.h"
#include "website/uPublisher.h"

namespace tabrix {

namespace {

template <typename Run>
void Publish(TTabrixProject& project, Run run) {
  if (!project.IsOpen() || !project.WebSiteFile()) return;
  TWebSitePublisher publisher(*project.WebSiteFile(), project.Locks(), project.StopFlag());
  publisher.PublishOpenDocument = project.PublishOpenDocument;
  publisher.EditProperties = project.EditProperties;
  run(publisher);
  project.RefreshFileStates();
}

}  // namespace

void TTabrixProject::UploadWebSite() {
  Publish(*this, [](TWebSitePublisher& publisher) { publisher.UploadWebSite(); });
}

void TTabrixProject::UploadFolder(QStandardItem* node) {
  if (!node) return;
  const QString folder = GetFolderPath(node);
  Publish(*this, [&folder](TWebSitePublisher& publisher) { publisher.UploadFolder(folder); });
}

void TTabrixProject::UploadSelectedDocuments(int row) {
  if (row < 0 || row >= files_->rowCount()) return;
  const QString file = files_->item(row)->data(prFileName).toString();
  Publish(*this, [&file](TWebSitePublisher& publisher) { publisher.UploadSelectedDocuments(file); });
}

}  // namespace tabrix
