#include "shell/fMain.h"

#include "common/CommandStateServices.h"
#include "common/CoolEyes.h"
#include "common/DesktopEntry.h"
#include "common/MainWindowServices.h"
#include "common/WebSiteQuery.h"
#include "common/uColorText.h"
#include "common/uIntegration.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uRegistry.h"
#include "common/uUIChores.h"
#include "components/uHTMLSyntaxManager.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "document/uSpelling.h"
#include "platform/AppPaths.h"
#include "common/uRunMarks.h"
#include "platform/MessageDlg.h"
#include "platform/ScreenPlacement.h"
#include "shell/fSplash.h"
#include "shell/uMainCommands.h"
#include "shell/uGuarded.h"
#include "shell/uShellServices.h"
#include "shell/uShellMenus.h"
#include "shell/uToolbarParts.h"
#include "shell/helpthrd.h"
#include "shell/uResourceManager.h"
#include "shell/uResourceParts.h"
#include "shell/uWindowLayout.h"
#include "common/CDockPanel.h"
#include "common/WinSplit.h"
#include "shell/uToolbars.h"
#include "common/uToolbar97.h"
#include "common/CToolPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSessionManager>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <exception>
#include <optional>
#include <utility>

namespace tabrix {

namespace {

const QString kCaption = QStringLiteral(" Tabrix Professional 5");
const QString kFatalStartup =
    QStringLiteral("There was a serious Application Error on startup.\r\nTabrix cannot be run at this time.");
const QString kOldProduct = QStringLiteral("\\Software\\Brindle\\Tabrix");
const QString kNewProduct = QStringLiteral("\\Software\\Brindle\\Tabrix5");
const QString kKitbagsFolder = QStringLiteral("kitbags");
// How long a close waits for the help viewer to finish loading its page.
constexpr int kHelpViewerWaitMs = 5000;

// A modal dialog or box, or a menu, is up: what it was opened on must stay.
bool DialogOrMenuUp() { return QApplication::activeModalWidget() || QApplication::activePopupWidget(); }

// This copy's marks as one in its start-up and as one running, kept with its
// window.
class TCopyMarks : public QObject {
 public:
  using QObject::QObject;
  TRunMarks Marks;
  TRunMarks::TLastRun LastRun;
};

TCopyMarks& MarksOf(QObject& window) {
  static const QString name = QStringLiteral("tabrixCopyMarks");
  if (QObject* marks = window.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return *static_cast<TCopyMarks*>(marks);
  auto* marks = new TCopyMarks(&window);
  marks->setObjectName(name);
  return *marks;
}

std::unique_ptr<HTMLSyntaxManager>& SyntaxManagerSlot() {
  static std::unique_ptr<HTMLSyntaxManager> manager;
  return manager;
}

void CopyKeyTree(TRegistry& reg, const QString& from, const QString& to) {
  if (!reg.OpenKey(from, false)) return;
  const QStringList values = reg.GetValueNames();
  const QStringList keys = reg.GetKeyNames();
  QList<QPair<QString, QVariant>> copied;
  for (const QString& name : values) {
    if (reg.GetDataType(name) == RegDataType::Integer) copied.append({name, reg.ReadInteger(name)});
    else copied.append({name, reg.ReadString(name)});
  }
  reg.CloseKey();
  if (!reg.OpenKey(to, true)) return;
  for (const auto& [name, value] : copied) {
    if (value.typeId() == QMetaType::Int) reg.WriteInteger(name, value.toInt());
    else reg.WriteString(name, value.toString());
  }
  reg.CloseKey();
  for (const QString& key : keys) CopyKeyTree(reg, from + QLatin1Char('\\') + key, to + QLatin1Char('\\') + key);
}

bool IsEditableFile(const QString& fileName) {
  return TabrixOptions().IsEditableExtension(QFileInfo(fileName).suffix());
}

// What the shared routines reach of the main window: its status panel,
// caret display, recent files and toolbar commands.
class TMainWindowLink final : public IMainWindowServices {
 public:
  explicit TMainWindowLink(TfrmMain& window) : window_(window) {}
  void SetStatusPanelText(const QString& text) override {
    window_.pnlStatus()->setText(text);
    window_.pnlStatus()->repaint();
  }
  void ShowCaretPosition(int column, int line) override { window_.ShowCaretPosition(column, line); }
  void EnableToolbarCommand(int command, bool enabled) override {
    MainWindowParts().EnableToolbarCommand(command, enabled);
  }
  QStringList& RecentFiles() override { return window_.RecentFiles; }
  QWidget* MainWidget() override { return &window_; }

 private:
  TfrmMain& window_;
};

// Hands every event of the MDI client's scroll bars to the window's
// overridable client procedure before the scroll bar sees it.
class TClientHook final : public QObject {
 public:
  TClientHook(TfrmMain& window, QObject* parent) : QObject(parent), window_(window) {}
  bool eventFilter(QObject*, QEvent* event) override {
    window_.ClientWndProc(event);
    return false;
  }

 private:
  TfrmMain& window_;
};

// Input that ends an image tip: keys, clicks, the wheel, activation changes
// and the mouse over a window frame. Mere mouse moves over the text do not.
bool EndsImageTip(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
      return true;
    default:
      return false;
  }
}

bool IsEscapeKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// The end of a scroll: the scroll bar or its key let go, or a wheel step.
bool EndsScroll(QEvent::Type type) {
  return type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease || type == QEvent::Wheel;
}

QColor StoredBackgroundColour(const QColor& workspace) {
  TTabrixOptions& options = TabrixOptions();
  static const QRegularExpression sixHex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
  const QString text = options.BackgroundColor();
  if (!options.UseBackgroundColor() || !sixHex.match(text).hasMatch()) return workspace;
  const TColor c = HexToColor(text);
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Brings forward the window holding the file, when one does.
void BringDocumentForward(const QString& fileName) {
  TMDI* mdi = MDI();
  TfrmDoc* doc = mdi ? mdi->FindByFileName(CleanTypedName(fileName)) : nullptr;
  if (!doc) return;
  mdi->BringToFront(doc);
  mdi->SelectTab(doc);
}

}  // namespace

QEvent::Type CloseRequestEvent() {
  static const auto type = QEvent::Type(QEvent::registerEventType(QEvent::User + 123));
  return type;
}

QBrush MDIBackground(const QColor& workspace) {
  TTabrixOptions& options = TabrixOptions();
  if (!options.UseBackgroundImage()) return QBrush(StoredBackgroundColour(workspace));
  QImage tile;
  if (QFileInfo(options.BackgroundImage()).isFile()) tile.load(options.BackgroundImage());
  if (tile.isNull()) tile = ResourceBitmap(QStringLiteral("bmpMainBackground"));
  if (tile.isNull()) return QBrush(workspace);
  return QBrush(tile);
}

HTMLSyntaxManager* SyntaxManager() { return SyntaxManagerSlot().get(); }

TCommandLineFile ExamineCommandLine(const QStringList& params) {
  if (params.isEmpty()) return {};
  const QString& first = params.front();
  const QFileInfo info(first);
  if (!info.isFile()) return {};
  if (IsEditableFile(first)) return {TCommandLineKind::Document, info.absoluteFilePath()};
  if (info.suffix().compare(QStringLiteral("tws"), Qt::CaseInsensitive) == 0)
    return {TCommandLineKind::WebSite, info.absoluteFilePath()};
  return {};
}

TfrmMain::TfrmMain(const QStringList& params, QWidget* parent) : QMainWindow(parent), params_(params) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Tabrix Professional 5"));
  mdiClient_ = new QMdiArea(this);
  mdiClient_->setObjectName(QStringLiteral("MDIClient"));
  Frame = BuildMainFrame(*this, mdiClient_);
  // Documents moved out of sight can be scrolled back, and the background
  // is redrawn whole once a scroll ends, so that its tiles line up again.
  mdiClient_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiClient_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  clientHook_ = new TClientHook(*this, mdiClient_);
  mdiClient_->horizontalScrollBar()->installEventFilter(clientHook_);
  mdiClient_->verticalScrollBar()->installEventFilter(clientHook_);
  pnlStatus_ = new QLabel(this);
  pnlStatus_->setObjectName(QStringLiteral("pnlStatus"));
  // Hints may come from files the user did not write: shown as they stand.
  pnlStatus_->setTextFormat(Qt::PlainText);
  // The gadget fills a lowered panel at the status bar's right end.
  auto* xyPanel = new QFrame(this);
  xyPanel->setFrameShape(QFrame::Panel);
  xyPanel->setFrameShadow(QFrame::Sunken);
  xyPanel->setFixedSize(109, 21);
  pnlXY_ = new TCoolEyes(xyPanel);
  pnlXY_->setObjectName(QStringLiteral("pnlXY"));
  pnlXY_->setGeometry(1, 1, 107, 19);
  statusBar()->addWidget(pnlStatus_, 1);
  statusBar()->addPermanentWidget(xyPanel);
  spdHideResources = new QToolButton(this);
  spdHideResources->setObjectName(QStringLiteral("spdHideResources"));
  spdHideResources->setCheckable(true);
  spdHideResources->setChecked(true);
  spdHideResources->setAutoRaise(true);
  spdHideResources->setText(QStringLiteral("RM"));
  spdHideResources->setToolTip(QStringLiteral("Show/Hide Resources, right click for options"));
  statusBar()->addPermanentWidget(spdHideResources);
  Commands = new TMainCommands(*this);
  Toolbars = new TMainToolbars(*this, Frame, *Commands);
  Toolbars->StartupComplete = [this] { return StartupComplete; };
  Commands->ToolbarButtonOf = [this](int command) -> QWidget* {
    TButtonDetails* details = Toolbars->ToolbarCommand(command);
    return details ? details->Button.data() : nullptr;
  };
  Commands->ViewMenuOpened = [this](QMenu* toolbarsMenu) { Toolbars->mnuViewClick(toolbarsMenu); };
  // Below the toolbars' parts, whose saving of the configuration ends with
  // the recent files.
  InstallShellMenuParts(*this);
  InstallToolbarParts(*this);
  Resources = new TResourceManager(*this);
  Help = new TPropertySheetHelp(this);
  InstallResourceParts(*this);
  timConfig_.setSingleShot(true);
  timConfig_.setInterval(100);
  closeRetry_.setSingleShot(true);
  closeRetry_.setInterval(100);
  connect(&closeRetry_, &QTimer::timeout, this, [this] { RetryClose(); });
  connect(&timConfig_, &QTimer::timeout, this, &TfrmMain::timConfigTimer);
  resize(1024, 720);
}

// The hooks go first: nothing may reach this window's overrides while its
// widgets are taken down.
TfrmMain::~TfrmMain() {
  // What is left of the window is hidden and closed after this body has
  // run; activations that raises must no longer reach this window or the
  // documents' list, whose owners may already be half gone.
  Closing = true;
  if (mdiClient_) disconnect(mdiClient_, nullptr, nullptr, nullptr);
  delete clientHook_;
  if (qApp) {
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
  }
  if (services_ && &MainWindowServices() == services_.get()) InstallMainWindowServices(nullptr);
}

// ---------------------------------------------------------------------------
// Creation

void TfrmMain::SetApplicationHooks() {
  services_ = std::make_unique<TMainWindowLink>(*this);
  InstallMainWindowServices(services_.get());
  qApp->installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, &TfrmMain::ApplicationStateChanged);
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { ActiveFormChange(qApp); });
  connect(mdiClient_, &QMdiArea::subWindowActivated, this, [this] { ActiveFormChange(mdiClient_); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!now) QTimer::singleShot(0, this, &TfrmMain::KeepAFocus);
  });
  // A logout or shutdown closes the program as the user would, documents
  // asking to be saved; a document that refuses keeps the session going.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    const bool mayAsk = manager.allowsInteraction();
    if (!WMEndSession() && StartupComplete) manager.cancel();
    if (mayAsk) manager.release();
  });
}

// The active window left without a focused widget (the one that had the
// focus went away and nothing took its place) gives typed keys to no one,
// and after a menu used by keys the menu bar keeps them and reads plain
// letters as its own: the active document's editor takes the focus.
void TfrmMain::KeepAFocus() {
  if (Closing || QApplication::activeWindow() != this || QApplication::focusWidget()) return;
  TMainWindowParts& parts = MainWindowParts();
  if (parts.DocumentCount() > 0) parts.FocusActiveDocument();
}

void TfrmMain::ApplicationStateChanged(Qt::ApplicationState state) {
  if (!StartupComplete) return;
  if (state == Qt::ApplicationActive) MainWindowParts().ResumeScoutSettings();
  else if (state == Qt::ApplicationInactive) MainWindowParts().SuspendScoutSettings();
}

void TfrmMain::FormCreate() {
  SetApplicationHooks();
  bool success = true;
  TMainWindowParts& parts = MainWindowParts();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    setWindowTitle(kCaption);
    Guarded([&] { parts.PlayStartupSound(); });
    StartupComplete = false;
    Guarded([&] { LoadMDIBackground(); });
    Guarded([&] { AppDir(); });
    setAcceptDrops(true);
    Guarded([&] { parts.PrepareColourToolbar(); });
    CheckSyntaxFileDefaults();
    WriteVersionKeys();
    // Whether the toolbars were configured before this run: the default
    // records written next would otherwise hide a first start from the
    // show handler, which lays out the first panels then.
    toolbarsConfigured_ = TRegistry().KeyExists(kNewProduct + QStringLiteral("\\Config\\Toolbars"));
    Guarded([&] {
      if (TabrixOptions().TotalToolbars() == -1) parts.ResetDefaultToolbars();
    });
    success = CreateSyntaxManager(false);
    if (success) {
      Guarded([&] {
        SetSplashStatus(QStringLiteral("Checking Directory Structure..."));
        QDir().mkpath(AppDir() + QStringLiteral("Partner Applications"));
      });
      InitialiseKitbagz();
      Guarded([&] { parts.CreateFindReplace(); });
      parts.CreateScoutSettings();
      SetSplashStatus(QStringLiteral("Assigning HelpFile..."));
      HelpFile = JoinPath(AppDir(), QStringLiteral("Tabrix5.hlp>concep"));
      Guarded([&] { parts.SetupImageLists(); });
      Guarded([&] { parts.BuildLinksMenu(); });
      DefaultPreviewFile = GetTempPreviewFileName();
      Guarded([&] {
        parts.CreateBrowserPopup();
        LoadWindowPlacement();
      });
      Guarded([&] { CreateExpressShortcut(); });
      Guarded([&] { parts.LoadRecentFiles(); });
      Guarded([&] {
        SetSplashStatus(QStringLiteral("Creating HTML Tag Color Manager..."));
        parts.CreateTagColorManager();
      });
      Guarded([&] {
        SetSplashStatus(QStringLiteral("Loading Button Icons..."));
        parts.LoadSpecialGlyphs();
      });
      Guarded([&] { LoadToolbars(); });
    }
  } catch (const std::exception&) {
    success = false;
  }
  QApplication::restoreOverrideCursor();
  CreateComplete = true;
  if (!success) {
    hide();
    MessageDlg(kFatalStartup, mtError, mbOK);
    startupFailed_ = true;
  }
}

bool TfrmMain::CreateSyntaxManager(bool retry) {
  SetSplashStatus(QStringLiteral("Loading Syntax Manager..."));
  try {
    SyntaxManagerSlot() = std::make_unique<HTMLSyntaxManager>();
    return true;
  } catch (const std::exception& error) {
    if (!retry) return CreateSyntaxManager(true);
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
    return false;
  }
}

void TfrmMain::CheckSyntaxFileDefaults() {
  Guarded([&] {
    TTabrixReg& reg = TabrixReg();
    if (reg.OpenSection(rkSyntaxFiles, false)) {
      FirstRun = false;
      reg.CloseSection();
      return;
    }
    reg.CloseKey();
    if (reg.KeyExists(kOldProduct + QStringLiteral("\\SyntaxFiles"))) {
      MigrateOldSettings();
      return;
    }
    FirstRun = true;
    NewInstall = true;
    if (!reg.OpenSection(rkSyntaxFiles, true)) return;
    const char* files[] = {"HTMLSpec4.stx", "Netscape1.stx", "Netscape2.stx", "Netscape3.stx",
                           "Netscape4.stx", "IE2.stx",       "IE3.stx",       "javascript.stx"};
    for (int i = 0; i < 8; ++i) reg.WriteString(QString::number(i), QString::fromLatin1(files[i]));
    reg.CloseSection();
  });
}

// Copies the older product's key tree under the current product key. Only
// the product key's own name changes: a sub-key whose name happens to begin
// with the product's name keeps it.
void TfrmMain::MigrateOldSettings() {
  TRegistry reg;
  CopyKeyTree(reg, kOldProduct, kNewProduct);
}

void TfrmMain::WriteVersionKeys() {
  TTabrixReg& reg = TabrixReg();
  Guarded([&] {
    NewInstall = false;
    if (reg.OpenSection(QString(), false) && reg.ValueExists(QStringLiteral("Version")) &&
        reg.GetDataType(QStringLiteral("Version")) == RegDataType::String &&
        reg.ReadString(QStringLiteral("Version")) == QLatin1String("New")) {
      NewInstall = true;
      reg.DeleteValue(QStringLiteral("Version"));
    }
    reg.CloseSection();
  });
  Guarded([&] {
    if (!reg.OpenSection(rvMain, true)) return;
    reg.WriteString(rvTabrixPath, AppDir());
    reg.WriteString(QStringLiteral("Version"), TabrixOptions().Version);
    reg.CloseSection();
  });
}

void TfrmMain::InitialiseKitbagz() {
  Guarded([&] { QDir().mkpath(AppDir() + kKitbagsFolder); });
  Guarded([&] {
    SetSplashStatus(QStringLiteral("Creating Kitbag Manager..."));
    MainWindowParts().CreateKitbagzManager();
  });
  Guarded([&] {
    TTabrixReg& reg = TabrixReg();
    if (reg.OpenSection(rkOptionsDirectories, true)) reg.WriteString(rvHelpDir, AppDir());
    reg.CloseSection();
  });
}

void TfrmMain::CreateExpressShortcut() {
  QString path;
  GetExpressInstallPath(path);
  if (path.isEmpty()) return;
  TDesktopEntry entry;
  entry.Name = QStringLiteral("Tabrix Express");
  entry.Exec = {path};
  entry.Comment = path;
  entry.Path = QFileInfo(path).absolutePath();
  WriteDesktopEntry(AppDir() + kKitbagsFolder + QStringLiteral("/Tabrix Express.desktop"), entry);
}

// The stored placement comes from the layout code; whatever it gives, the
// window's title bar ends up on a screen that is there now.
void TfrmMain::LoadWindowPlacement() {
  MainWindowParts().LoadWindowPlacement();
  KeepTitleBarOnScreen(*this);
}

void TfrmMain::LoadToolbars() {
  if (!TabrixOptions().WelcomeMessageShown()) return;
  TMainWindowParts& parts = MainWindowParts();
  SetSplashStatus(QStringLiteral("Loading Toolbars..."));
  parts.ToolbarButtonCatalogue();
  Guarded([&] { parts.CreateToolbarPopup(); });
  parts.CreateToolbars();
}

void TfrmMain::SetSplashStatus(const QString& text) {
  TfrmSplash* splash = frmSplash();
  if (!splash) return;
  splash->lblStatus->setText(text);
  splash->lblStatus->repaint();
}

// ---------------------------------------------------------------------------
// Show and the deferred start-up

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Guarded([&] { FormResize(*this); });
}

void TfrmMain::FormShow() {
  TMainWindowParts& parts = MainWindowParts();
  Guarded([&] { ShowResourceDocks(); });
  Guarded([&] { parts.SetupPartnerButton(); });
  if (FirstRun) Guarded([&] { parts.DetectBrowsers(); });
  timConfig_.start();
}

void TfrmMain::ShowResourceDocks() {
  TMainWindowParts& parts = MainWindowParts();
  for (auto [dock, container] : {std::pair{Frame.dockLeft, Frame.pnlDockLeft}, std::pair{Frame.dockRight, Frame.pnlDockRight}}) {
    dock->OldWidth = container->width();
    dock->Maximised = false;
  }
  spdHideResources->setChecked(!TabrixOptions().ResourceHidden());
  if (!toolbarsConfigured_) parts.BuildDefaultPanels();
  Frame.splitLeft->setVisible(!Frame.dockLeft->isHidden());
  Frame.splitRight->setVisible(!Frame.dockRight->isHidden());
  Guarded([&] { parts.ConfigureResourceDocks(); });
  SetSplashStatus(QString());
  Frame.dockLeft->RealignHidden();
  Frame.dockRight->RealignHidden();
  pnlStatus_->clear();
  if (FirstRun) parts.EnableAutomaticPreview();
}

void TfrmMain::timConfigTimer() {
  timConfig_.stop();
  Guarded([] { FreeSplash(); });
  SafeStart = false;
  TTabrixOptions& options = TabrixOptions();
  TMainWindowParts& parts = MainWindowParts();
  try {
    FirstRunOrNewVersion();
    // The flags are on disk before anything of the start-up can fail.
    TCopyMarks& marks = MarksOf(*this);
    marks.LastRun = marks.Marks.Enter();
    CheckUncleanEnd();
    // Read with the default on: where the browser control is there, a fresh
    // installation's next start previews through it.
    if (options.IEScout() && GetWebBrowserControlVersion() > 0) options.SetIEScout(true);
    Guarded([&] { parts.CheckRuntimeWarning(); });
    Guarded([&] {
      Guarded([&] { parts.ShowToolbarTabs(); });
      pnlStatus_->setText(QStringLiteral("Loading Resources..."));
      repaint();
      Guarded([&] { parts.CreateResourcePanels(); });
      QCoreApplication::processEvents();
      pnlStatus_->clear();
    });
    OpenCommandLineFile();
    QCoreApplication::processEvents();
    if (NewInstall) {
      parts.OpenDocument(AppDir() + QStringLiteral("HTMLFiles/ReadMe.html"));
      parts.MaximiseActiveDocument();
    }
    OpenStartDocuments();
    // The file the user opened the program with is what the keys go to,
    // not the blank page or the session opened after it. Its window is
    // brought forward, never opened again: a page the user declined or that
    // failed to load is not asked about or reported a second time.
    if (const TCommandLineFile file = ExamineCommandLine(params_);
        file.Kind == TCommandLineKind::Document && parts.DocumentCount() > 0)
      Guarded([&] { BringDocumentForward(file.FileName); });
    if (parts.DocumentCount() == 0) CommandStateServices().UpdateCommandStates();
    pnlStatus_->clear();
    if (parts.PropertySheetExists() && options.PropertySheetHelp()) parts.StartPropertySheetHelp();
  } catch (const std::exception&) {
  }
  StartupComplete = true;
  QApplication::restoreOverrideCursor();
  // Another copy still starting up keeps the flag down until it finishes.
  Guarded([&] { MarksOf(*this).Marks.StartupFinished(); });
  // The keys typed next go to this window, menu keys included: a window
  // shown where no window manager activates it takes typing but none of its
  // shortcuts. And they go to the page the user sees, not to whichever panel
  // control took the focus while the resources were built.
  if (isVisible() && !isMinimized()) Guarded([&] {
      activateWindow();
      BringFloatingToolbarsForward(this);
    });
  if (parts.DocumentCount() > 0) Guarded([&] { parts.FocusActiveDocument(); });
  if (OnStartupComplete) OnStartupComplete();
}

void TfrmMain::FirstRunOrNewVersion() {
  TTabrixOptions& options = TabrixOptions();
  TMainWindowParts& parts = MainWindowParts();
  if (!options.WelcomeMessageShown()) {
    Guarded([&] { parts.ToolbarButtonCatalogue(); });
    Guarded([&] { parts.CreateToolbarPopup(); });
    Guarded([&] { parts.RestoreDefaultToolbars(); });
    Guarded([&] { parts.HideStoredHiddenToolbars(); });
    options.SetWelcomeMessageShown(true);
  } else if (NewInstall && !options.VersionWarning()) {
    const int answer = MessageDlg(
        QStringLiteral(
            "This new version of Tabrix contains a number of requested interface options, one of which, is a Tabbed "
            "Toolbar panel.\r\n\r\nTo \"automatically\" configure this Tabbed Toolbar, you must \"Restore Default "
            "Settings\", which will revert any customized or new toolbars you have created back to their default "
            "state.\r\n\r\nIf you do not want to \"Restore Default Settings\" now, you can always do so later by "
            "selecting : \r\n\r\n\tView -> Toolbars -> Restore Default Settings\r\n\r\nDo you want to automatically "
            "configure this option now?"),
        mtConfirmation, mbYes | mbNo);
    if (answer == mrYes) parts.RestoreDefaultToolbarsAsking();
    else options.SetTabToolbarVisible(false);
    options.SetVersionWarning(true);
  }
}

void TfrmMain::CheckUncleanEnd() {
  TTabrixOptions& options = TabrixOptions();
  const TRunMarks::TLastRun& last = MarksOf(*this).LastRun;
  // The flags of a copy still starting or running are not a crash.
  if (last.StartUnfinished) {
    if (last.OtherStarting) return;
    const int answer = MessageDlg(
        QStringLiteral(
            "Tabrix did not complete it's start up procedure last time it was run.  This may be because of the "
            "document(s) it was trying to load. If you would like, Tabrix can change the following program options "
            "to help start the program normally : \r\n\r\n\t - Turn \"[Edit][Preferences][Open new document on "
            "startup]\" OFF \r\n\t - Turn \"[Edit][Preferences][Restore last session on startup]\" OFF \r\n\t - "
            "Close any Website that may be opened. \r\n\r\nDo you want these changes to be made?"),
        mtConfirmation, mbYes | mbNo);
    if (answer == mrYes) {
      options.SetStartWithNewDoc(false);
      options.SetReopenFiles(false);
      SafeStart = true;
    }
  } else if (last.EndedUncleanly && options.ShowTabrixCrashed()) {
    MainWindowParts().ShowCrashDialog();
  }
}

QString JoinReopenList(const QStringList& files) {
  QString list;
  for (const QString& name : files) {
    if (name.isEmpty()) continue;
    if (name.contains(QLatin1Char(',')) || name.startsWith(QLatin1Char('"'))) {
      QString quoted = name;
      quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
      list += QLatin1Char('"') + quoted + QLatin1Char('"');
    } else {
      list += name;
    }
    list += QLatin1Char(',');
  }
  return list;
}

QStringList SplitReopenList(const QString& list) {
  QStringList files;
  for (qsizetype at = 0; at < list.size();) {
    QString name;
    if (list[at] == QLatin1Char('"')) {
      // A quoted name runs to the lone quote that ends it.
      for (++at; at < list.size(); ++at) {
        if (list[at] == QLatin1Char('"')) {
          if (at + 1 < list.size() && list[at + 1] == QLatin1Char('"')) {
            ++at;
          } else {
            ++at;
            break;
          }
        }
        name += list[at];
      }
      while (at < list.size() && list[at] != QLatin1Char(',')) ++at;
    } else {
      const qsizetype comma = list.indexOf(QLatin1Char(','), at);
      const qsizetype end = comma < 0 ? list.size() : comma;
      name = list.mid(at, end - at);
      at = end;
    }
    ++at;  // past the comma
    if (!name.isEmpty()) files.append(name);
  }
  return files;
}

namespace {
void OpenNamedFile(const TCommandLineFile& file) {
  if (file.Kind == TCommandLineKind::Document) MainWindowParts().OpenDocument(file.FileName);
  else if (file.Kind == TCommandLineKind::WebSite) MainWindowParts().OpenWebSiteFile(file.FileName);
}
}  // namespace

void TfrmMain::OpenCommandLineFile() { OpenNamedFile(ExamineCommandLine(params_)); }

void TfrmMain::OpenStartDocuments() {
  TTabrixOptions& options = TabrixOptions();
  TMainWindowParts& parts = MainWindowParts();
  const bool reopen = options.ReopenFiles();
  const QString files = options.FilestoReopen();
  if (!NewInstall && options.StartWithNewDoc() && (!reopen || files.isEmpty())) {
    parts.NewDocument();
  } else if (reopen) {
    // A file gone since the last run leaves out only itself.
    for (const QString& name : SplitReopenList(files)) Guarded([&] { parts.OpenDocument(name); });
  }
}

// ---------------------------------------------------------------------------
// Closing

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!closeHooked_ || !FormCloseQuery() || !FormClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

bool TfrmMain::FormCloseQuery() {
  TMainWindowParts& parts = MainWindowParts();
  if (!parts.PropertySheetExists()) return true;
  QElapsedTimer clock;
  clock.start();
  try {
    while (parts.HelpViewerBusy() && clock.elapsed() < kHelpViewerWaitMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(10);
    }
  } catch (const std::exception&) {
  }
  return true;
}

bool TfrmMain::FormClose() {
  // A close while a dialog is open would take the dialog's window from under
  // it: refused here. A request from outside waits for the dialog
  // (RequestClose); the session's end is told it was refused.
  if (!StartupComplete || QApplication::activeModalWidget()) return false;
  // Publishing, a check, a replace or a download on the open site, or a
  // listing or transfer on an Internet Site, goes on in the event loop with
  // what the close would free. An end told to the program waits for it
  // without a word.
  const bool siteWork = WebSiteQuery().Busy();
  if (siteWork || MainWindowParts().InternetWorkUnderWay()) {
    if (!endUnasked_) {
      // The work named is the one whose window comes forward below.
      MessageDlg(QStringLiteral("Tabrix cannot close while work on %1 is under way.\n\n"
                                "Wait until it has finished, or stop it, and try again.")
                     .arg(siteWork ? QStringLiteral("the WebSite") : QStringLiteral("the Internet Site")),
                 mtInformation, mbOK);
      // The box's end gives the focus back to the disabled main window; the
      // work's window, whose Cancel the user may want, comes forward instead.
      if (siteWork) WebSiteQuery().ShowWorkUnderWay();
      else MainWindowParts().ShowInternetWorkUnderWay();
    }
    return false;
  }
  // An open still waiting for its file to be read gives up, opening
  // nothing, and the close comes again once it has returned.
  if (DocumentOpening()) {
    CancelDocumentOpenings();
    QTimer::singleShot(0, this, [this] { close(); });
    return false;
  }
  closeHooked_ = false;
  Closing = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TTabrixOptions& options = TabrixOptions();
  TMainWindowParts& parts = MainWindowParts();
  // The documents note their files as they close; the list is stored only
  // once every one has closed, so that a refused close keeps the last one.
  QStringList reopen;
  // Told to end, the close asks nothing: a box that would come says nothing
  // and takes its safest answer, a document lets its changes go.
  std::optional<TUnaskedCloseScope> unasked;
  std::optional<TSilentBoxes> silent;
  if (endUnasked_) {
    unasked.emplace();
    silent.emplace();
  }
  try {
    parts.TakeFilesClosedForReopening();
    options.SetRecordingFiles(true);
    Closing = parts.CloseAllDocuments();
    reopen = parts.TakeFilesClosedForReopening();
  } catch (const std::exception&) {
    Closing = true;
  }
  Guarded([&] { options.SetRecordingFiles(false); });
  const bool goesThrough = Closing;
  if (goesThrough) {
    Guarded([&] { options.SetFilestoReopen(JoinReopenList(reopen)); });
    hide();
    Guarded([&] { ShutdownCleanup(); });
    StartupComplete = false;
    // Only a close that goes through counts as a clean end, and only the
    // last copy running ends the run the flag stands for.
    Guarded([&] { MarksOf(*this).Marks.Closed(); });
  } else {
    closeHooked_ = true;
    Closing = false;
  }
  QApplication::restoreOverrideCursor();
  if (goesThrough && OnClosed) OnClosed();
  return goesThrough;
}

void TfrmMain::ShutdownCleanup() {
  if (!StartupComplete) return;
  TMainWindowParts& parts = MainWindowParts();
  Guarded([&] { parts.PlayShutdownSound(); });
  Guarded([&] { parts.FreeWebSiteTreeData(); });
  Guarded([&] { parts.RestoreMaximisedDocks(); });
  Guarded([&] { parts.SaveConfiguration(); });
  Guarded([&] {
    parts.SaveCustomColours();
    parts.ClearColourPanels();
  });
  Guarded([&] {
    parts.RemoveUserToolbars();
    parts.FreeToolbarCommands();
  });
  Guarded([&] { parts.FreeInternetFiles(); });
  Guarded([&] { parts.SaveResourcePanelPositions(); });
  Guarded([&] {
    if (SyntaxManager()) SyntaxManager()->Clear();
  });
  Guarded([&] { parts.FreePanelLists(); });
  Guarded([&] { Help->FreeHelpProperty(); });
  Guarded([&] { parts.SaveClipboardPanel(); });
  Guarded([&] { DeleteTempFiles(QStringLiteral("~tx*.tmp")); });
  FreeSpellSession();
  // The gadget writes its display mode as it goes.
  Guarded([&] { delete pnlXY_.data(); });
  RecentFiles.clear();
}

void TfrmMain::SaveResourcePanelPositions() {
  if (!StartupComplete || TabrixOptions().ResourceHidden()) return;
  for (TToolPanel* panel : {tpnlFiles.data(), tpnlInternet.data(), tpnlKitbags.data(), tpnlFaves.data(),
                            tpnlClipboard.data(), tpnlPSheet.data(), tpnlTags.data(), tpnlProjects.data(),
                            tpnlExtChar.data(), tpnlMacros.data()})
    if (panel) Guarded([&] { panel->SavePosition(); });
}

void TfrmMain::DeleteTempFiles(const QString& mask) {
  QDir temp(PrivateTempDir());
  for (const QString& name : temp.entryList({mask}, QDir::Files | QDir::Hidden)) temp.remove(name);
}

// ---------------------------------------------------------------------------
// Messages, keys, drops and the background

// Every event of the application passes here first. A close request is
// this window's only when it was posted to this window: several copies may
// share the process.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  bool handled = false;
  if (event->type() != CloseRequestEvent() || watched == this) AppMessage(event, handled);
  return handled || QMainWindow::eventFilter(watched, event);
}

// The hint hook: the application's hints show in the status panel.
bool TfrmMain::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    pnlStatus_->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  KeepMaximisedOverNewNativeWindow(event);
  return QMainWindow::event(event);
}

void TfrmMain::KeepMaximisedOverNewNativeWindow(const QEvent* event) {
  // The window is made anew on the screen when the preview first needs a
  // surface of its own kind; the window manager then forgets that it was
  // maximised and tells the program so, and the end of the run would store
  // a normal window the size of the screen. The state is put back when the
  // manager drops it soon after.
  constexpr int kGraceMs = 5000;
  if (event->type() == QEvent::WinIdChange) {
    if (isMaximized()) keepMaximised_.setRemainingTime(kGraceMs);
    return;
  }
  if (event->type() != QEvent::WindowStateChange || keepMaximised_.hasExpired() || isMaximized()) return;
  keepMaximised_ = QDeadlineTimer();
  if (isMinimized() || isFullScreen()) return;
  QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });
}

bool TfrmMain::WMEndSession() { return close(); }

void TfrmMain::RequestClose() {
  if (DialogOrMenuUp() || StopInternetWork()) closeRetry_.start();
  else close();
}

bool TfrmMain::StopInternetWork() {
  // Work on the web site keeps its own rule: it is waited for.
  TMainWindowParts& parts = MainWindowParts();
  if (WebSiteQuery().Busy() || !parts.InternetWorkUnderWay()) return false;
  parts.StopInternetWork();
  return true;
}

void TfrmMain::EndUnasked() {
  endUnasked_ = true;
  RetryClose();
}

void TfrmMain::RetryClose() {
  // A close that went through meanwhile leaves only the loop to end.
  if (!closeHooked_ && !Closing) {
    if (endUnasked_) QCoreApplication::exit(0);
    return;
  }
  // Work on an Internet Site is stopped as its Cancel would stop it; a
  // close asked for from outside first lets a dialog up over it end.
  const bool stopping = (endUnasked_ || !DialogOrMenuUp()) && StopInternetWork();
  // Work on the web site is left to end or to be stopped by the user: its
  // progress window and questions stay.
  if (endUnasked_ && !WebSiteQuery().Busy()) {
    // The one on top goes first, as its Cancel or Escape would take it; the
    // one under it and the close come at the next turns.
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    else if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  }
  const bool waits =
      stopping || DialogOrMenuUp() || Closing || (endUnasked_ && (!StartupComplete || WebSiteQuery().Busy()));
  if (waits) {
    closeRetry_.start();
    return;
  }
  const bool ended = close();
  if (!endUnasked_) return;
  // A document still saving keeps the window: the end comes again.
  if (ended) QCoreApplication::exit(0);
  else closeRetry_.start();
}

void TfrmMain::CloseImageTip() {
  if (!ImageTip) return;
  QWidget* tip = ImageTip;
  ImageTip = nullptr;
  tip->close();
  // Later: the event being filtered may be addressed to the tip itself.
  tip->deleteLater();
}

void TfrmMain::CancelActiveEditorPopups() {
  TMainWindowParts& parts = MainWindowParts();
  if (parts.DocumentCount() > 0) parts.CancelEditorPopups();
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
  TMainWindowParts& parts = MainWindowParts();
  if (event->key() == Qt::Key_F9 && parts.DocumentCount() > 0) {
    Guarded([&] {
      QCoreApplication::processEvents();
      parts.PreviewExternal();
      QCoreApplication::processEvents();
    });
    return;
  }
  if (event->key() == Qt::Key_F11 && parts.DocumentCount() > 0) {
    parts.FocusActiveDocument();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  QStringList names;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) names << url.toLocalFile();
  event->acceptProposedAction();
  DropFiles(names);
}

// The boxes for the files that cannot be opened wait until the drop has
// returned: while a box is up inside the drop, the file manager's drag
// stays blocked.
void TfrmMain::DropFiles(const QStringList& fileNames) {
  int refused = 0;
  for (const QString& name : fileNames) {
    if (IsEditableFile(name)) MainWindowParts().OpenDocument(name);
    else ++refused;
  }
  if (refused == 0) return;
  QTimer::singleShot(0, this, [refused] {
    for (int i = 0; i < refused; ++i) ShowMessage(QStringLiteral("Tabrix cannot open a file of this type."));
  });
}

namespace {

// The files handed over by further copies that wait for their turn: while a
// modal dialog is up or work holds the web site, opening one could close
// the documents or the site the dialog or the work is using.
class THandOverQueue : public QObject {
 public:
  explicit THandOverQueue(TfrmMain& main) : QObject(&main), main_(main) {
    setObjectName(QStringLiteral("handOverQueue"));
    retry_.setInterval(200);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { Run(); });
  }
  static THandOverQueue& Of(TfrmMain& main) {
    if (auto* queue = main.findChild<QObject*>(QStringLiteral("handOverQueue"), Qt::FindDirectChildrenOnly))
      return *static_cast<THandOverQueue*>(queue);
    return *new THandOverQueue(main);
  }
  void Add(const QString& file) {
    files_.append(file);
    Run();
  }

 private:
  static bool MustWait(const TfrmMain& main) {
    return !main.StartupComplete || DialogOrMenuUp() || WebSiteQuery().Busy();
  }
  void Run() {
    if (running_) return;
    if (MustWait(main_)) {
      retry_.start();
      return;
    }
    const QScopedValueRollback<bool> running(running_, true);
    bool opened = false;
    while (!files_.isEmpty() && !MustWait(main_)) {
      Guarded([&] { OpenNamedFile(ExamineCommandLine({files_.takeFirst()})); });
      opened = true;
    }
    if (!files_.isEmpty()) retry_.start();
    // The user handed the file over from elsewhere: the window that opened it
    // comes to the front.
    if (opened && files_.isEmpty()) {
      if (main_.isMinimized()) main_.showNormal();
      main_.raise();
      main_.activateWindow();
      BringFloatingToolbarsForward(&main_);
    }
  }

  TfrmMain& main_;
  QStringList files_;
  QTimer retry_;
  bool running_ = false;
};

}  // namespace

// A file handed over by a further copy is opened as that copy would have
// opened it from its command line: a page as a document, a web-site file as
// the web site, anything else not at all (a picture opened as text and
// saved would be overwritten).
void TfrmMain::TABRDDEExecuteMacro(const QStringList& macro) {
  if (macro.isEmpty()) return;
  THandOverQueue::Of(*this).Add(macro.back());
}

void TfrmMain::ShowCaretPosition(int column, int line) {
  if (!pnlXY_) return;
  if (MainWindowParts().DocumentCount() == 0) {
    pnlXY_->SetCustomText(QString());
    return;
  }
  const auto shown = [](int n) { return n < 0 ? 1 : n + 1; };
  pnlXY_->SetCustomText(QStringLiteral("%1 : %2").arg(shown(column)).arg(shown(line)));
}

void TfrmMain::LoadMDIBackground() {
  // The workspace colour is what the client shows with no background of its own.
  mdiClient_->setBackground(MDIBackground(mdiClient_->palette().color(QPalette::Dark)));
}

// ---------------------------------------------------------------------------
// The operations descendants override; the Resource Manager's own work is
// done by the docks' code, and the two "View Page" items do nothing here.

void TfrmMain::ResourcePanelDockChange(QObject* sender) { MainWindowParts().ResourcePanelDockChange(sender); }
void TfrmMain::ResourceDocksChanged(int) {}
void TfrmMain::popNetscapeViewClick(QObject*) {}
void TfrmMain::popIEViewClick(QObject*) {}
void TfrmMain::ResourcePanelVisibleChanged(QObject* sender) { MainWindowParts().ResourcePanelVisibleChanged(sender); }
void TfrmMain::ToggleLeftResourceTabs(QObject*) { MainWindowParts().ToggleResourceTabs(true); }
void TfrmMain::ToggleRightResourceTabs(QObject*) { MainWindowParts().ToggleResourceTabs(false); }
void TfrmMain::ToggleLeftResourceManager(QObject*) { MainWindowParts().ToggleResourceManager(true); }
void TfrmMain::ToggleRightResourceManager(QObject*) { MainWindowParts().ToggleResourceManager(false); }

void TfrmMain::ClientWndProc(QEvent* message) {
  if (EndsScroll(message->type())) mdiClient_->viewport()->update();
}

namespace {
void DisableFirstItem(QObject* sender) {
  auto* menu = qobject_cast<QMenu*>(sender);
  if (menu && !menu->actions().isEmpty()) menu->actions().front()->setEnabled(false);
}
}  // namespace

void TfrmMain::popNetscapePopup(QObject* sender) { DisableFirstItem(sender); }
void TfrmMain::popIEPopup(QObject* sender) { DisableFirstItem(sender); }

void TfrmMain::AppMessage(QEvent* message, bool&) {
  try {
    if (message->type() == CloseRequestEvent()) {
      RequestClose();
      return;
    }
    if (ImageTip && EndsImageTip(message->type())) CloseImageTip();
    if (IsEscapeKey(message)) {
      TMainWindowParts& parts = MainWindowParts();
      if (parts.InternetFilesConnecting()) parts.AbortInternetFiles();
    }
  } catch (const std::exception&) {
  }
}

void TfrmMain::ActiveFormChange(QObject*) {
  if (StartupComplete && !Closing) CommandStateServices().UpdateCommandStates();
}

}  // namespace tabrix
