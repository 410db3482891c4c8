#pragma once
// The browser control the system-browser main window previews through: the
// events it reports and the calls the window makes on it. The real one rests
// on Qt WebEngine (uWebEngineBrowser); the tests drive a fake.

#include <QString>
#include <QtGlobal>

class QWidget;

namespace tabrix::mainie {

/// The command numbers of CommandStateChange.
inline constexpr int kCommandForward = 1;
inline constexpr int kCommandBack = 2;

/// What a browser control reports to its owner.
class IBrowserEvents {
 public:
  virtual ~IBrowserEvents() = default;
  /// Before a navigation; cancel stops it.
  virtual void BeforeNavigate(const QString& url, bool& cancel) = 0;
  /// A page asks for a new window; handled: none is opened by the control.
  virtual void NewWindow(bool& handled) = 0;
  virtual void CommandStateChange(int command, bool enable) = 0;
  virtual void DownloadBegin() = 0;
  virtual void DownloadComplete() = 0;
  /// progress of progressMax; -1 once loading ends.
  virtual void ProgressChange(qint64 progress, qint64 progressMax) = 0;
  virtual void StatusTextChange(const QString& text) = 0;
  /// The main frame finished loading url (a local file as its path).
  virtual void NavigateComplete(const QString& url) = 0;
  /// The focus moved into the control.
  virtual void Enter() = 0;
};

/// The calls the window makes on its browser control.
class IBrowserControl {
 public:
  virtual ~IBrowserControl() = default;
  /// The widget to place in the preview pane; may be null for a fake.
  virtual QWidget* Widget() = 0;
  virtual void SetEvents(IBrowserEvents* events) = 0;
  virtual void Stop() = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  /// The current location: a local file as its path, else the address.
  virtual QString LocationURL() const = 0;
  /// Opens an address: an absolute local path or an http, https or file
  /// URL. Throws std::runtime_error when it cannot be opened.
  virtual void Navigate(const QString& address) = 0;
  /// True while the main frame loads.
  virtual bool Loading() const = 0;
  /// How long the current load has been going on, in milliseconds; 0 when idle.
  virtual qint64 LoadingForMs() const = 0;
  /// Replaces a page that does not answer (a script that never ends) by a
  /// fresh one; the history goes with it.
  virtual void FreshPage() = 0;
  /// True once the page last loaded has been painted.
  virtual bool Painted() const = 0;
};

}  // namespace tabrix::mainie
