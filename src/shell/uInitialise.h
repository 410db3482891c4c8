#pragma once
// The program's start: the settings objects, the single-instance guard, the
// D-Bus service, the splash, the welcome wizard and the choice and creation
// of the main window.

#include <QDBusConnection>
#include <QIcon>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace tabrix {

class TfrmMain;
class TPrevInstance;
class TTabrixService;
class TPluginBus;
class TEndSignals;

/// The application title; also what the guard's bus name is made from.
inline constexpr char ApplicationTitle[] = "Tabrix Professional 5";

/// The browser-control version of a build without the browser control.
inline constexpr int NoWebBrowserControl = -1;

enum class TMainFormClass { Main, MainScout, MainIE };

/// Which main window to create: LowMemDoc gives the window without a
/// preview; else, when UseIEScout is stored on, the browser control is
/// wanted: without one (version 0 or less) the user is told and the
/// built-in preview is used; otherwise the built-in preview.
TMainFormClass ChooseMainFormClass(int browserControlVersion);

/// Makes the main window with the built-in preview; the viewer's layer, which
/// lies above the shell, installs it. Without one the plain main window is made.
using TMainScoutFactory = std::function<TfrmMain*(const QStringList& params)>;
void InstallMainScoutFactory(TMainScoutFactory factory);

/// Thrown by the system-browser window's factory when the browser control
/// cannot be made; the start-up then tells the user and falls back.
class BrowserControlUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
/// Makes the main window whose preview is the system's browser control;
/// the library that holds it installs it.
void InstallMainIEFactory(TMainScoutFactory factory);
/// Makes the main window of the chosen class: the system-browser window
/// when asked for, falling back to the built-in preview (with the message
/// when the control could not be made), and the plain window when no
/// preview window is installed.
TfrmMain* CreateMainForm(TMainFormClass chosen, const QStringList& params);

/// One running copy of the program: what InitialiseApplication made.
class TTabrixApplication {
 public:
  TTabrixApplication();
  ~TTabrixApplication();
  TTabrixApplication(const TTabrixApplication&) = delete;
  TTabrixApplication& operator=(const TTabrixApplication&) = delete;

  /// arguments: the whole command line, the program's name first.
  void InitialiseApplication(const QStringList& arguments);
  /// From now on SIGTERM, SIGHUP and SIGINT end the program through the
  /// event loop, as a close that cannot ask (TfrmMain::EndUnasked); one that
  /// comes before the main window is made cancels the welcome wizard and
  /// ends the window once made.
  void CatchEndSignals();

  /// True when the start-up asked the program to end.
  bool Terminated = false;
  TfrmMain* frmMain = nullptr;
  TPrevInstance* PrevInstance = nullptr;
  TTabrixService* Service = nullptr;
  /// The automation object on the bus; it answers once the start-up is done.
  TPluginBus* Plugin = nullptr;
  QDBusConnection Bus{QString()};

 private:
  bool RefusedBySingleInstance(const QStringList& params);
  void PublishService();
  void ReleaseGuard();
  void EndBySignal();
  std::unique_ptr<TEndSignals> endSignals_;
  bool endRequested_ = false;
};

/// The copy this process runs.
TTabrixApplication& Application();

/// Names the application for Qt (its settings, its message boxes' titles),
/// reaches the icon theme, gives windows the program's icon. No display name:
/// Qt would append it to every window title, after the product name the
/// main window's caption already holds.
void NameApplication();

/// Handles "/REGSERVER", "-UNREGSERVER" and the like (any case). The first
/// two write or remove a per-user D-Bus service file that starts the
/// program on demand; then the caller ends. True when the caller must end.
bool HandleServerSwitches(const QStringList& arguments, QString* serviceFile = nullptr);
/// The text of that service file for the bus name and program, the program
/// quoted so that a blank or quote in its path survives the Exec line.
QString ServiceFileText(const QString& busName, const QString& program);

/// The index of the file's icon in the program's icon list; -1 when the file
/// does not exist. Nothing is written to disk. flags 1 asks for the small form.
int GetFileIconIndex(const QString& fileName, int flags);
/// The same for a file type given by its extension with its dot (".html").
int GetFileTypeIconIndex(const QString& extension, int flags);
/// The icon at an index GetFileIconIndex or GetFileTypeIconIndex gave.
QIcon SystemIcon(int index);

}  // namespace tabrix
