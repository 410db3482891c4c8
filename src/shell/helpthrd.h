#pragma once
// The HTML Property Sheet's help pane: a viewer that shows one help page of
// the program folder's "htmlhelp" folder, the pending request, and the load
// that the help timer starts. The load runs on the user-interface thread,
// queued behind the events waiting there, so that the viewer is touched
// from that thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QWidget;

namespace tabrix {

/// A viewer of help pages; the property-sheet pane provides the real one.
class THelpViewer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  /// Loads the page as an HTML file with a history entry.
  virtual void LoadFile(const QString& fileName) = 0;
  /// True while it loads a page.
  virtual bool Busy() const = 0;
  /// While on, the viewer repaints only after a second of quiet.
  virtual void SetDeferredPaint(bool /*on*/) {}
  /// Scrolls the page shown to the anchor of that name.
  virtual void JumpToAnchor(const QString& /*anchor*/) {}
};

/// Makes the help viewer inside the pane's parent; installed by the property
/// sheet. Without one the viewer only remembers the last page it was given.
using THelpViewerFactory = std::function<THelpViewer*(QObject* owner)>;
THelpViewerFactory& HelpViewerFactory();

/// The pending help request: state (the object type last reported) 2
/// means a page is to be shown.
struct THelpProperty {
  int State = 0;
  /// The page's name without ".html".
  QString Topic;
  /// An anchor in the page.
  QString Anchor;
  /// The full path of the page last loaded.
  QString LastPage;
};

/// Whether a topic may name a help page: letters, digits, "-" and "_" only,
/// so that nothing from a document reaches outside the help folder.
bool IsHelpTopic(const QString& topic);
/// The anchor jumped to: an event attribute ("on...") goes to the page's
/// "scripting_events"; lower case.
QString HelpAnchor(const QString& anchor);

/// One help page's load; it frees itself when the load has run.
class TScoutHelpThread : public QObject {
  Q_OBJECT

 public:
  /// Queues the viewer's load of the page, and the jump to the anchor
  /// after it, so that the jump applies to this page; returns at once.
  TScoutHelpThread(THelpViewer* viewer, const QString& pageFile, const QString& anchor = QString());

  QPointer<THelpViewer> Viewer;
  QString PageFile;
  QString Anchor;

 private:
  void Execute();
};

/// The help pane's request, viewer and one-shot timer.
class TPropertySheetHelp : public QObject {
  Q_OBJECT

 public:
  explicit TPropertySheetHelp(QObject* owner);

  /// Makes the viewer and the request, once.
  void CreateHelpViewer();
  /// The request for a page and the timer that loads it a second later.
  void RequestPage(const QString& topic);
  /// The property sheet reported an object: remembered (when the request
  /// exists); the timer starts only while the help pane is shown.
  void ObjectChanged(int type, const QString& primary, const QString& secondary, bool paneShown);
  /// The anchor last jumped to.
  const QString& LastAnchor() const { return lastAnchor_; }
  /// How many pages were loaded.
  int PagesLoaded() const { return pagesLoaded_; }
  /// The timer's handler, also called directly: loads a pending page that
  /// exists and differs from the last one loaded.
  void timHelpTimer();
  bool ViewerBusy() const { return viewer_ && viewer_->Busy(); }

  QTimer timHelp;
  THelpViewer* Viewer() const { return viewer_; }
  THelpProperty* HelpProperty() const { return helpProperty_.get(); }
  /// Frees the request (the shutdown's last steps).
  void FreeHelpProperty() { helpProperty_.reset(); }

 private:
  QPointer<THelpViewer> viewer_;
  std::unique_ptr<THelpProperty> helpProperty_;
  QString lastAnchor_;
  int pagesLoaded_ = 0;
};

}  // namespace tabrix
