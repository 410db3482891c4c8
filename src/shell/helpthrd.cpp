/*
 * Shows the help page for the object last reported, a second after the reports stop. A request is
 * kept as state, topic and anchor; when the timer fires, the topic is checked, turned into a file
 * path and handed to a loader object that runs from the event queue. A page already loaded is only
 * scrolled to its anchor. Reports are dropped until CreateHelpViewer has made the request object.
 */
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

bool IsHelpTopic(const QString& topic) {
  if (topic.isEmpty()) return false;
  // The limit of 128 is needed because isLetterOrNumber also accepts accented and other non-ASCII
  // letters. A dot or slash fails too, so "a/b" is refused.
  for (const QChar c : topic)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_')) return false;
  return true;
}

QString HelpAnchor(const QString& anchor) {
  // "onClick" gives "scripting_events", while "HREF" gives "href".
  if (anchor.startsWith(QLatin1String("on"), Qt::CaseInsensitive)) return QStringLiteral("scripting_events");
  return anchor.toLower();
}

TScoutHelpThread::TScoutHelpThread(THelpViewer* viewer, const QString& pageFile, const QString& anchor)
    : Viewer(viewer), PageFile(pageFile), Anchor(anchor) {
  // With this object as context, Qt drops the queued call if the object is destroyed first.
  QMetaObject::invokeMethod(this, [this] { Execute(); }, Qt::QueuedConnection);
}

void TScoutHelpThread::Execute() {
  try {
    if (Viewer) Viewer->LoadFile(PageFile);
    if (Viewer && !Anchor.isEmpty()) Viewer->JumpToAnchor(Anchor);
  } catch (...) {
  }
  // Reached after an exception too, so a failed load still frees the object.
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

void TPropertySheetHelp::ObjectChanged(int type, const QString& primary, const QString& secondary, bool paneShown) {
  // Stopping first makes quick successive reports share one load, for the last of them.
  timHelp.stop();
  if (!helpProperty_) return;
  helpProperty_->State = type;
  helpProperty_->Topic = primary;
  helpProperty_->Anchor = secondary;
  if (paneShown) timHelp.start();
}

void TPropertySheetHelp::timHelpTimer() {
  timHelp.stop();
  try {
    if (!helpProperty_ || helpProperty_->State != 2) return;
    const QString topic = helpProperty_->Topic.toLower();
    if (!IsHelpTopic(topic)) return;
    const QString page = AppDir() + QStringLiteral("htmlhelp/") + topic + QStringLiteral(".html");
    if (!QFileInfo(page).isFile()) return;
    const QString anchor = helpProperty_->Anchor.isEmpty() ? QString() : HelpAnchor(helpProperty_->Anchor);
    if (page != helpProperty_->LastPage) {
      // Remembered when the load is queued, not when it ends.
      helpProperty_->LastPage = page;
      ++pagesLoaded_;
      new TScoutHelpThread(viewer_, page, anchor);
    } else if (!anchor.isEmpty() && viewer_) {
      viewer_->JumpToAnchor(anchor);
    }
    if (!anchor.isEmpty()) lastAnchor_ = anchor;
  } catch (...) {
  }
}

}  // namespace tabrix
