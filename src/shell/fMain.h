#pragma once
// The main window: an MDI frame whose construction builds the program-wide
// objects, whose first show lays out the docks and starts a 100 ms timer for
// the deferred start-up, and whose close asks every document before it
// saves the layout and frees what the start-up made.

#include "common/CoolEyes.h"
#include "shell/uMainFrame.h"

#include <QBrush>
#include <QEvent>
#include <QLabel>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

namespace tabrix {

class HTMLSyntaxManager;
class TMainCommands;
class TMainToolbars;
class TToolPanel;
class TResourceManager;
class TPropertySheetHelp;

/// The syntax manager the main window made; null before and after.
HTMLSyntaxManager* SyntaxManager();

/// What the first command-line parameter names.
enum class TCommandLineKind { Nothing, Document, WebSite };
struct TCommandLineFile {
  TCommandLineKind Kind = TCommandLineKind::Nothing;
  QString FileName;
};
/// Examines the first parameter: an existing file with an editable
/// extension is a document; an existing file ending in ".tws" (any case) is
/// a web site; anything else is nothing.
TCommandLineFile ExamineCommandLine(const QStringList& params);

/// The event that asks the main window to close, as File, Exit does; post
/// it to the main window from anywhere.
QEvent::Type CloseRequestEvent();

/// The MDI client's background from the settings: without a background
/// image, one colour (the stored one when it is on and reads as six hex
/// digits, else the workspace colour); with one, the image tiled, or the
/// built-in tile when the image cannot be read.
QBrush MDIBackground(const QColor& workspace);

/// The files to reopen as one settings value: each followed by a comma, a
/// name holding a comma (or starting with a quote) in double quotes with its
/// quotes doubled.
QString JoinReopenList(const QStringList& files);
/// The names of such a value; a list from before quoting reads the same.
QStringList SplitReopenList(const QString& list);

class IMainWindowServices;

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  /// params: the command-line parameters without the program's name.
  explicit TfrmMain(const QStringList& params, QWidget* parent = nullptr);
  ~TfrmMain() override;

  /// The creation steps; the starter calls it once, right after construction.
  virtual void FormCreate();
  /// True when FormCreate met the fatal failure; the program must end.
  bool StartupFailed() const { return startupFailed_; }

  bool CreateComplete = false;
  bool StartupComplete = false;
  bool Closing = false;
  bool SafeStart = false;
  bool FirstRun = false;
  bool NewInstall = false;

  /// The menus, command routing and command states.
  TMainCommands* Commands = nullptr;
  /// The docks, the tabbed toolbar, the Resource Manager's containers and
  /// the documents' area.
  TMainFrame Frame;
  /// The toolbars, their commands' buttons and their menus.
  TMainToolbars* Toolbars = nullptr;

  /// The Resource Manager: its panels, docks, tab strips and menus.
  TResourceManager* Resources = nullptr;
  /// The status bar's toggle: down while the Resource Manager is shown.
  QToolButton* spdHideResources = nullptr;
  /// The property sheet's help pane: its request, viewer and timer.
  TPropertySheetHelp* Help = nullptr;

  /// The Resource Manager panels once their builders made them.
  QPointer<TToolPanel> tpnlFiles, tpnlInternet, tpnlProjects, tpnlKitbags, tpnlTags, tpnlFaves, tpnlClipboard,
      tpnlExtChar, tpnlMacros, tpnlPSheet;
  /// Each panel that exists saves its own placement, unless the Resource
  /// Manager is hidden; nothing before the deferred start-up has finished.
  void SaveResourcePanelPositions();

  QStringList RecentFiles;
  QString HelpFile;
  QString DefaultPreviewFile;

  /// Called when a close goes through, before the window is freed: the
  /// starter releases the guard and sends the closing signal.
  std::function<void()> OnClosed;
  /// Called once the deferred start-up has finished.
  std::function<void()> OnStartupComplete;

  void SetSplashStatus(const QString& text);
  void ShowCaretPosition(int column, int line);
  /// Opens the macro's last line's file as the command line would; none, nothing.
  void TABRDDEExecuteMacro(const QStringList& macro);
  /// Files dropped from the desktop: editable ones open, each other one is
  /// refused with a message, shown once the drop has returned.
  void DropFiles(const QStringList& fileNames);
  void LoadMDIBackground();
  /// The deferred start-up; the timer calls it 100 ms after the first show.
  virtual void timConfigTimer();
  bool FormCloseQuery();
  /// The close handler; true when the close goes through.
  virtual bool FormClose();
  /// Deletes the files matching mask in this copy's private temporary folder.
  static void DeleteTempFiles(const QString& mask);

  /// The image tip while one is open; the hint code makes it and remembers
  /// it here, the message hook closes it.
  QPointer<QWidget> ImageTip;
  /// Closes, frees and forgets the image tip, when one is open.
  void CloseImageTip();
  /// The active document's editing control closes its own pop-ups.
  void CancelActiveEditorPopups();
  /// The desktop session ends: the normal close, with its questions; true
  /// when it went through.
  bool WMEndSession();
  /// A close asked for from outside (the bus, a posted close request): while
  /// a dialog or menu is up it waits until that has closed; work on an
  /// Internet Site is stopped and waited for; then it comes, as File, Exit
  /// does.
  void RequestClose();
  /// The end the program is told to make (a signal): whatever dialog, box or
  /// menu is up is cancelled, work on an Internet Site is stopped, and once
  /// the start-up and any work on the web site are over the window closes
  /// asking nothing (the documents' changes not saved are let go, the
  /// settings are written) and the event loop ends.
  void EndUnasked();
  /// Writes a launcher for the lighter edition into the Kitbagz folder, when
  /// that edition is installed, so that it shows in the Kitbagz menu.
  void CreateExpressShortcut();

  QMdiArea* mdiClient() const { return mdiClient_; }
  QLabel* pnlStatus() const { return pnlStatus_; }
  /// The status-bar gadget; null once the window has shut down.
  TCoolEyes* pnlXY() const { return pnlXY_; }
  QTimer& timConfig() { return timConfig_; }

  // The operations descendants override.
  virtual void ResourcePanelDockChange(QObject* sender);
  virtual void ResourceDocksChanged(int mode);
  virtual void popNetscapeViewClick(QObject* sender);
  virtual void popNetscapePopup(QObject* sender);
  virtual void popIEViewClick(QObject* sender);
  virtual void popIEPopup(QObject* sender);
  virtual void ResourcePanelVisibleChanged(QObject* sender);
  virtual void ToggleLeftResourceTabs(QObject* sender);
  virtual void ToggleRightResourceTabs(QObject* sender);
  virtual void ToggleLeftResourceManager(QObject* sender);
  virtual void ToggleRightResourceManager(QObject* sender);
  virtual void AppMessage(QEvent* message, bool& handled);
  virtual void ActiveFormChange(QObject* sender);
  virtual void ClientWndProc(QEvent* message);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void KeepMaximisedOverNewNativeWindow(const QEvent* event);

 private:
  void SetApplicationHooks();
  bool CreateSyntaxManager(bool retry);
  void CheckSyntaxFileDefaults();
  void MigrateOldSettings();
  void WriteVersionKeys();
  void InitialiseKitbagz();
  void LoadWindowPlacement();
  void LoadToolbars();
  void FormShow();
  void ShowResourceDocks();
  void FirstRunOrNewVersion();
  void CheckUncleanEnd();
  void OpenCommandLineFile();
  void OpenStartDocuments();
  void ShutdownCleanup();
  void ApplicationStateChanged(Qt::ApplicationState state);
  void KeepAFocus();

  QStringList params_;
  QMdiArea* mdiClient_;
  QLabel* pnlStatus_;
  QPointer<TCoolEyes> pnlXY_;
  QTimer timConfig_;
  bool shown_ = false;
  QDeadlineTimer keepMaximised_;
  bool startupFailed_ = false;
  bool toolbarsConfigured_ = false;
  bool closeHooked_ = true;
  // Brings a close that waits (RequestClose, EndUnasked) back.
  QTimer closeRetry_;
  bool endUnasked_ = false;
  void RetryClose();
  // Stops work on an Internet Site under way for a close asked for from
  // outside; true while it is winding up (the close comes again).
  bool StopInternetWork();
  // What the shared routines reach of this window, installed while it lives.
  std::unique_ptr<IMainWindowServices> services_;
  // Routes the MDI client's scroll-bar events to ClientWndProc.
  QObject* clientHook_ = nullptr;
};

}  // namespace tabrix
