// The WebSite Properties form for the walk over every form: it reads its
// project as long as it lives, so one project serves every walk.

#include "website/fProject.h"
#include "website/uProject.h"

#include <memory>

namespace tabrix {

std::unique_ptr<QWidget> MakeWebSiteProperties() {
  static auto* project = new TTabrixProject(nullptr, nullptr, QStringLiteral("labels"));
  return std::make_unique<TfrmProject>(*project);
}

}  // namespace tabrix
