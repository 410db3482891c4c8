#include "shell/helpthrd.h"

#include "platform/AppPaths.h"

#include <QFileInfo>

namespace tabrix {

namespace {

// Until the property sheet provides its viewer: remembers the page.
class TRecordingViewer final : public THelpViewer {
 public:
  using THelpViewer::THelpViewer;
  void LoadFile(const QString& fileName) override { setProperty("PageFile", fileName); }
  bool Busy() const override { return false; }
};

}  // namespace

THelpViewerFactory& HelpViewerFactory() {
  static THelpViewerFactory factory;
  return factory;
}

TScoutHelpThread::TScoutHelpThread(THelpViewer* viewer, const QString& pageFile) : Viewer(viewer), PageFile(pageFile) {
  QMetaObject::invokeMethod(this, [this] { Execute(); }, Qt::QueuedConnection);
}

void TScoutHelpThread::Execute() {
  try {
    if (Viewer) Viewer->LoadFile(PageFile);
  } catch (...) {
  }
  deleteLater();
}

TPropertySheetHelp::TPropertySheetHelp(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("PropertySheetHelp"));
  timHelp.setObjectName(QStringLiteral("timHelp"));
  timHelp.setSingleShot(true);
  timHelp.setInterval(1000);
  connect(&timHelp, &QTimer::timeout, this, &TPropertySheetHelp::timHelpTimer);
}

void TPropertySheetHelp::CreateHelpViewer() {
  if (!viewer_) viewer_ = HelpViewerFactory() ? HelpViewerFactory()(this) : new TRecordingViewer(this);
  if (!helpProperty_) helpProperty_ = std::make_unique<THelpProperty>();
}

void TPropertySheetHelp::RequestPage(const QString& topic) {
  CreateHelpViewer();
  helpProperty_->State = 2;
  helpProperty_->Topic = topic;
  timHelp.start();
}

void TPropertySheetHelp::timHelpTimer() {
  timHelp.stop();
  try {
    if (!helpProperty_ || helpProperty_->State != 2) return;
    const QString page = AppDir() + QStringLiteral("htmlhelp/") + helpProperty_->Topic + QStringLiteral(".html");
    if (!QFileInfo(page).isFile() || page == lastLoaded_) return;
    lastLoaded_ = page;
    new TScoutHelpThread(viewer_, page);
  } catch (...) {
  }
}

}  // namespace tabrix
