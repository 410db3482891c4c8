#include "shell/uInitialise.h"

#include "common/ServiceSlot.h"
#include "common/uIntegration.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "platform/AtomicSave.h"
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "shell/fMain.h"
#include "shell/complugin.h"
#include "shell/uCommandIcons.h"
#include "shell/fSplash.h"
#include "shell/uOneInstance.h"
#include "shell/uEndSignals.h"
#include "shell/uGuarded.h"
#include "shell/uShellServices.h"
#include "shell/uTabrixBus.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <csignal>
#include <exception>

namespace tabrix {

namespace {

// Past the file-size limit a write would end the process by a signal, and
// every unsaved document with it; caught, the write fails with EFBIG and is
// reported where it failed. Caught rather than ignored: a caught signal goes
// back to its default in every program this one starts (the desktop's
// openers included), an ignored one would stay ignored there.
void FileSizeExceeded(int) {}
void CatchFileSizeSignal() {
  struct sigaction action {};
  action.sa_handler = FileSizeExceeded;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGXFSZ, &action, nullptr);
}

const QString kNoBrowserControl = QStringLiteral(
    "Tabrix can not use the system web engine as Scout at the moment and will use the Standard Scout. Please make sure "
    "the system web engine is installed correctly on your system. ");

QString Title() { return QString::fromLatin1(ApplicationTitle); }

bool HasMultiSwitch(const QStringList& params) {
  for (const QString& p : params)
    if (p.toLower() == QLatin1String("/m")) return true;
  return false;
}

}  // namespace

namespace {
TMainScoutFactory& MainScoutFactory() {
  static TMainScoutFactory factory;
  return factory;
}
}  // namespace

void InstallMainScoutFactory(TMainScoutFactory factory) { MainScoutFactory() = std::move(factory); }

namespace {
TMainScoutFactory& MainIEFactory() {
  static TMainScoutFactory factory;
  return factory;
}
}  // namespace

void InstallMainIEFactory(TMainScoutFactory factory) { MainIEFactory() = std::move(factory); }

TfrmMain* CreateMainForm(TMainFormClass chosen, const QStringList& params) {
  TfrmMain* made = nullptr;
  if (chosen == TMainFormClass::MainIE) {
    try {
      if (MainIEFactory()) made = MainIEFactory()(params);
      else MessageDlg(kNoBrowserControl, mtError, mbOK);
    } catch (const BrowserControlUnavailable&) {
      MessageDlg(kNoBrowserControl, mtError, mbOK);
    } catch (...) {
    }
    if (!made) chosen = TMainFormClass::MainScout;
  }
  if (!made && chosen == TMainFormClass::MainScout && MainScoutFactory()) made = MainScoutFactory()(params);
  if (!made) made = new TfrmMain(params);
  return made;
}

TMainFormClass ChooseMainFormClass(int browserControlVersion) {
  if (TabrixOptions().LowMemDoc()) return TMainFormClass::Main;
  TTabrixReg& reg = TabrixReg();
  bool useIE = false;
  if (reg.OpenSection(rkOptionsScout, false)) useIE = ReadRegBool(reg, rvUseIEScout, false);
  reg.CloseSection();
  if (!useIE) return TMainFormClass::MainScout;
  if (browserControlVersion > 0) return TMainFormClass::MainIE;
  MessageDlg(kNoBrowserControl, mtError, mbOK);
  return TMainFormClass::MainScout;
}

TTabrixApplication::TTabrixApplication() = default;

TTabrixApplication::~TTabrixApplication() {
  delete frmMain;
  FreeSplash();
  delete Plugin;
  delete Service;
  ReleaseGuard();
  if (Bus.isConnected()) CloseTabrixBus(Bus);
}

void TTabrixApplication::ReleaseGuard() {
  delete PrevInstance;
  PrevInstance = nullptr;
}

void TTabrixApplication::InitialiseApplication(const QStringList& arguments) {
  CatchFileSizeSignal();
  const QStringList params = arguments.mid(1);
  Guarded([] {
    TabrixReg();
    TTabrixOptions& options = TabrixOptions();
    options.Version = QStringLiteral("5");
    options.Revision = QStringLiteral("5");
    options.AppTitle = QStringLiteral("Tabrix Professional");
  });
  Bus = OpenTabrixBus();
  bool refused = false;
  Guarded([&] { refused = RefusedBySingleInstance(params); });
  if (refused) {
    Terminated = true;
    return;
  }
  PublishService();

  Guarded([] {
    frmSplash() = new TfrmSplash;
    frmSplash()->show();
    frmSplash()->repaint();
    QCoreApplication::processEvents();
  });
  if (frmSplash()) frmSplash()->lblStatus->setText(QStringLiteral("Initializing Tabrix..."));
  // An end asked for by a signal meanwhile opens nothing that waits for a user.
  if (!endRequested_ && !TabrixOptions().WelcomeMessageShown()) MainWindowParts().ShowWelcomeWizard();

  frmMain = CreateMainForm(ChooseMainFormClass(GetWebBrowserControlVersion()), params);
  frmMain->OnClosed = [this] {
    if (Service) emit Service->Closing();
    ReleaseGuard();
  };
  frmMain->OnStartupComplete = [this] {
    if (Plugin) Plugin->StartupComplete();
  };
  frmMain->FormCreate();
  if (frmMain->StartupFailed()) {
    Terminated = true;
    return;
  }
  if (endRequested_) frmMain->EndUnasked();
  Guarded([&] { frmMain->setWindowIcon(QApplication::windowIcon()); });
}

void TTabrixApplication::CatchEndSignals() {
  if (endSignals_) return;
  endSignals_ = std::make_unique<TEndSignals>();
  endSignals_->OnSignal = [this](int) { EndBySignal(); };
}

void TTabrixApplication::EndBySignal() {
  endRequested_ = true;
  if (frmMain) {
    frmMain->EndUnasked();
    return;
  }
  if (auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget())) wizard->reject();
}

// With the guard on, a copy that finds another one holding the name ends at
// once, unless "/m" asks for a further copy. Before it ends it hands its
// command-line file to the running copy, which is the only way a file
// opened from the desktop reaches it.
bool TTabrixApplication::RefusedBySingleInstance(const QStringList& params) {
  if (!TabrixOptions().AllowMultiTrix()) return false;
  PrevInstance = new TPrevInstance(Bus);
  if (!PrevInstance->CheckPrevInstance(Title())) return false;
  if (HasMultiSwitch(params)) return false;
  if (!params.isEmpty() && QFileInfo(params.front()).isFile())
    SendExecuteMacro(Bus, TPrevInstance::GuardName(Title()), {QFileInfo(params.front()).absoluteFilePath()});
  ReleaseGuard();
  return true;
}

void TTabrixApplication::PublishService() {
  Service = new TTabrixService;
  Service->OnClose = [this] {
    if (frmMain) QCoreApplication::postEvent(frmMain, new QEvent(CloseRequestEvent()));
  };
  Service->OnExecuteMacro = [this](const QStringList& lines) {
    if (frmMain) frmMain->TABRDDEExecuteMacro(lines);
  };
  Service->Publish(Bus, BusNameForTitle(Title()));
  Plugin = new TPluginBus(ProgramPluginHost());
  Plugin->Publish(Bus, BusNameForTitle(Title()));
}

void NameApplication() {
  CatchFileSizeSignal();
  QApplication::setApplicationName(QStringLiteral("Tabrix Professional 5"));
  // The desktop entry the program is installed with, which names the same icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("tabrix"));
  UseDesktopIconTheme();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tabrix.svg")));
}

TTabrixApplication& Application() {
  static TTabrixApplication* application = new TTabrixApplication;
  return *application;
}

// ---------------------------------------------------------------------------

QString ServiceFileText(const QString& busName, const QString& program) {
  // Inside double quotes the Exec line takes a backslash before each of the
  // characters it reserves there.
  QString quoted = QStringLiteral("\"");
  for (const QChar c : program) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  quoted += QLatin1Char('"');
  return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 -AUTOMATION\n").arg(busName, quoted);
}

bool HandleServerSwitches(const QStringList& arguments, QString* serviceFile) {
  bool end = false;
  const QString name = BusNameForTitle(Title());
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/dbus-1/services");
  const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".service");
  if (serviceFile) *serviceFile = file;
  for (const QString& arg : arguments.mid(1)) {
    if (!arg.startsWith(QLatin1Char('/')) && !arg.startsWith(QLatin1Char('-'))) continue;
    const QString word = arg.mid(1).toUpper();
    if (word == QLatin1String("REGSERVER")) {
      QDir().mkpath(folder);
      SaveFileAtomically(file, ServiceFileText(name, QCoreApplication::applicationFilePath()).toUtf8());
      end = true;
    } else if (word == QLatin1String("UNREGSERVER")) {
      QFile::remove(file);
      end = true;
    }
  }
  return end;
}

// An index stands for a type of file; its icon is asked for each time, so
// that it follows the icons installed since (the program's own drawings, a
// desktop without an icon theme) rather than one taken before them.
namespace {
QStringList& IconKeys() {
  static QStringList keys;
  return keys;
}
const QString kFolderKey = QStringLiteral("inode/directory");

int IndexForMime(const QMimeType& mime, const QFileInfo& info) {
  // A type the desktop's database does not know (or a desktop without one)
  // still shows as a file.
  const QString key = info.isDir()       ? kFolderKey
                      : mime.isValid() ? mime.name()
                                       : QStringLiteral("application/octet-stream");
  const int found = IconKeys().indexOf(key);
  if (found >= 0) return found;
  IconKeys().append(key);
  return int(IconKeys().size()) - 1;
}
}  // namespace

int GetFileIconIndex(const QString& fileName, int) {
  const QFileInfo info(fileName);
  if (!info.exists()) return -1;
  return IndexForMime(QMimeDatabase().mimeTypeForFile(info), info);
}

int GetFileTypeIconIndex(const QString& extension, int) {
  const QString name = QStringLiteral("~tx1201.") + extension;
  return IndexForMime(QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension), QFileInfo());
}

QIcon SystemIcon(int index) {
  if (index < 0 || index >= IconKeys().size()) return {};
  const QString& key = IconKeys().at(index);
  return key == kFolderKey ? FolderIcon() : MimeTypeIcon(QMimeDatabase().mimeTypeForName(key));
}

namespace {
const TServiceSlotRegistration registered[] = {
    {"MainScoutFactory", [] { return !MainScoutFactory(); }},
    {"MainIEFactory", [] { return !MainIEFactory(); }},
};
}  // namespace

}  // namespace tabrix
