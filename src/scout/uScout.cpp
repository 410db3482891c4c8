/*
 * Keeps the preview's settings in the registry and acts on the ones that concern its timer.
 * Getters and setters go through a few helpers that open the section, move one value and close the
 * section again. The constructor writes the blank page and starts the timer if the stored setting
 * asks for it; each tick then asks the main window, found as the object's parent, to update the
 * preview. Suspend and Resume bracket a time in which UpdateDisplay only notes the file name and
 * writes nothing.
 */
#include "scout/uScout.h"

#include "common/uPathUtils.h"
#include "components/uOwnTextFile.h"
#include "common/uPreviewStatus.h"
#include "common/uRegistry.h"
#include "common/uUIChores.h"
#include "components/uTextStore.h"
#include "components/uUtf8Decoder.h"
#include "platform/AppPaths.h"
#include "scout/fMainScout.h"
#include "shell/uShellServices.h"

#include <QPointer>
#include <exception>

namespace tabrix::scout {

namespace {

// A QPointer turns null by itself when its object is destroyed, so the owner may delete the
// settings object without leaving a dangling pointer here.
QPointer<TScout>& Instance() {
  static QPointer<TScout> instance;
  return instance;
}

// The section is opened without asking for its creation, and the default is returned when it does
// not open. It is closed on both paths.
bool ReadBool(const QString& name, bool def) {
  TTabrixReg& reg = TabrixReg();
  const bool value = reg.OpenSection(rkOptionsScout, false) ? ReadRegBool(reg, name, def) : def;
  reg.CloseSection();
  return value;
}

int ReadInteger(const QString& name, int def) {
  TTabrixReg& reg = TabrixReg();
  const int value = reg.OpenSection(rkOptionsScout, false) ? ReadRegInteger(reg, name, def) : def;
  reg.CloseSection();
  return value;
}

// Shared by the typed writers, which pass only the write itself. Standard exceptions are caught
// here, so a failed write reaches no caller and the section is still closed afterwards.
template <typename Write>
void WriteValue(Write write) {
  TTabrixReg& reg = TabrixReg();
  try {
    if (reg.OpenSection(rkOptionsScout, true)) write(reg);
  } catch (const std::exception&) {
  }
  reg.CloseSection();
}

void WriteBool(const QString& name, bool value) {
  WriteValue([&](TTabrixReg& reg) { reg.WriteBool(name, value); });
}

void WriteInteger(const QString& name, int value) {
  WriteValue([&](TTabrixReg& reg) { reg.WriteInteger(name, value); });
}

// A period of nothing would fire the timer without pause.
int TimerPeriod(int seconds) { return qMax(1, seconds) * 1000; }

}  // namespace

QString BlankPageText() {
  return QStringLiteral(
      "<HTML>\r\n<HEAD>\r\n<TITLE> Tabrix Professional 5 </TITLE>\r\n</HEAD>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>");
}

TScout::TScout(QObject* owner) : QObject(owner) {
  // Written into the program's own folder: nothing outside it is ours.
  BlankFile = JoinPath(AppDir(), QStringLiteral("Blank.htm"));
  (void)SaveTextFile(BlankFile, BlankPageText());
  // The period is set before the timer starts, so the first tick already comes after the stored
  // number of seconds.
  timer_.setInterval(TimerPeriod(Interval()));
  connect(&timer_, &QTimer::timeout, this, &TScout::RefreshTimer);
  if (Enabled()) timer_.start();
}

TScout::~TScout() = default;

bool TScout::Enabled() { return ReadBool(rvScoutRefresh, false); }
void TScout::SetEnabled(bool value) {
  // The value is stored first and the timer follows. Starting a timer that already runs begins its
  // period anew.
  StoreEnabled(value);
  if (value) timer_.start();
  else timer_.stop();
}
// Changes the stored value only. A timer that is already running or stopped stays so until
// SetEnabled is called or a new object is made.
void TScout::StoreEnabled(bool value) { WriteBool(rvScoutRefresh, value); }
int TScout::Interval() { return ReadInteger(rvScoutRefreshRate, 10); }
void TScout::SetInterval(int value) {
  StoreInterval(value);
  timer_.setInterval(TimerPeriod(value));
}
void TScout::StoreInterval(int value) { WriteInteger(rvScoutRefreshRate, value); }
bool TScout::SaveRefresh() { return ReadBool(rvScoutRefreshSave, true); }
void TScout::SetSaveRefresh(bool value) { WriteBool(rvScoutRefreshSave, value); }
bool TScout::TagRefresh() { return ReadBool(rvTagRefresh, false); }
void TScout::SetTagRefresh(bool value) { WriteBool(rvTagRefresh, value); }
bool TScout::DisableSize() { return ReadBool(rvSizeDisable, false); }
void TScout::SetDisableSize(bool value) { WriteBool(rvSizeDisable, value); }
int TScout::FileSizeLimit() { return ReadInteger(rvSizeLimit, 10); }
void TScout::SetFileSizeLimit(int value) { WriteInteger(rvSizeLimit, value); }
bool TScout::UseIE() { return ReadBool(rvUseIEScout, false); }
void TScout::SetUseIE(bool value) { WriteBool(rvUseIEScout, value); }
bool TScout::ScoutRuler() { return ReadBool(rvScoutRuler, true); }
void TScout::SetScoutRuler(bool value) { WriteBool(rvScoutRuler, value); }
int TScout::ScoutWidth() { return ReadInteger(rvScoutWidth, 500); }
void TScout::SetScoutWidth(int value) { WriteInteger(rvScoutWidth, value); }
// Not a stored setting: the main window is asked on each call.
bool TScout::Visible() { return MainWindowParts().PropertySheetVisible(); }

void TScout::Suspend() {
  // The flag is set first here and cleared last in Resume, so an UpdateDisplay reached while
  // painting is being switched still counts as suspended. Calls are not counted: one Resume ends
  // any number of Suspends.
  Suspended = true;
  MainWindowParts().SetHelpDeferredPaint(true);
  if (auto* main = qobject_cast<TfrmMainScout*>(parent()); main && main->PreviewBrowser())
    main->SetPreviewDeferredPaint(true);
}

void TScout::Resume() {
  MainWindowParts().SetHelpDeferredPaint(false);
  if (auto* main = qobject_cast<TfrmMainScout*>(parent()); main && main->PreviewBrowser())
    main->SetPreviewDeferredPaint(false);
  Suspended = false;
}

void TScout::UpdateDisplay(const QString& fileName, const tabrix::TTextStore& text) {
  // Recorded even while suspended, so the name is current although nothing is written.
  LastPreviewFile = fileName;
  if (!Suspended) {
    TBusyCursor busy;
    ShowPreviewStatusText(QStringLiteral("Updating Scout Display..."));
    // Written piece by piece, as the preview's own push writes it: a long
    // page is never held whole a second time.
    bool unfit = false;
    // Neither a failed write nor text that does not fit the encoding is reported; both results are
    // ignored.
    if (Visible()) (void)SaveOwnTextFile(text, fileName, TextEncoding::Utf8, eolWindows, unfit, nullptr);
  }
  ShowPreviewStatusText(QString());
}

void TScout::RefreshTimer() {
  // Nothing may be thrown out of a slot into Qt's event loop, hence the catch of everything. With
  // a parent of another type, or none, the tick does nothing.
  try {
    if (auto* main = qobject_cast<TfrmMainScout*>(parent())) main->UpdatePreview();
  } catch (...) {
  }
}

TScout* ScoutSettings() { return Instance().data(); }

TScout* CreateScoutSettings(QObject* owner) {
  // Deleting the old object clears the shared pointer, and deleting null is harmless on the first
  // call. The old timer is gone before the new one can start.
  delete Instance().data();
  Instance() = new TScout(owner);
  return Instance().data();
}

}  // namespace tabrix::scout
