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
};

/// Makes the help viewer inside the pane's parent; installed by the property
/// sheet. Without one the viewer only remembers the last page it was given.
using THelpViewerFactory = std::function<THelpViewer*(QObject* owner)>;
THelpViewerFactory& HelpViewerFactory();

/// The pending help request: state 2 means a page is to be loaded.
struct THelpProperty {
  int State = 0;
  /// The page's name without ".html".
  QString Topic;
};

/// One help page's load; it frees itself when the load has run.
class TScoutHelpThread : public QObject {
  Q_OBJECT

 public:
  /// Queues the viewer's load of the page; returns at once.
  TScoutHelpThread(THelpViewer* viewer, const QString& pageFile);

  QPointer<THelpViewer> Viewer;
  QString PageFile;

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
  QString lastLoaded_;
};

}  // namespace tabrix
