/*
 * Keeps the shared state of one web site in an ini file that several running copies read and
 * write, next to a small counter file that shows them something changed. Writes to the ini file go
 * through Change, which locks, loads, applies a callback and saves once; look-ups load the file
 * without the lock. An entry binds others only while Active finds its holder registered and not
 * ended, so MarkProcessActive has to come before check-outs and task locks. Reload requests sit in
 * a section named after the receiving copy, and TakeRequests erases it on reading.
 */
#include "website/uProjectLocks.h"

#include "common/uRegistry.h"
#include "platform/AtomicSave.h"
#include "platform/IniFile.h"
#include "platform/MessageDlg.h"
#include "website/uFileLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QUuid>
#include <cerrno>
#include <signal.h>

namespace tabrix {

namespace {

// The first four are section names in the lock file; Active and Prevent are values stored under
// "Processes" and "Upload".
const QString kProcesses = QStringLiteral("Processes");
const QString kCheck = QStringLiteral("Check");
const QString kTask = QStringLiteral("Task");
const QString kUpload = QStringLiteral("Upload");
const QString kActive = QStringLiteral("Active");
const QString kPrevent = QStringLiteral("Prevent");

// Replaces the extension, taking a dot as one only after the last slash: "/a/site.tws" gives
// "/a/site.chk", while "/a.b/site" has its dot at 2 and slash at 4 and becomes "/a.b/site.chk".
QString SidePath(const QString& webSiteFile, const QString& extension) {
  const qsizetype dot = webSiteFile.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = webSiteFile.lastIndexOf(QLatin1Char('/'));
  return (dot > slash ? webSiteFile.left(dot) : webSiteFile) + extension;
}

// True when the id names a process of this host that has ended.
bool EndedOnThisHost(const QString& id) {
  // The parts are taken from the end, where RunningCopyId puts host name and process id. An id
  // from another host is never reported as ended, since its process cannot be looked up here.
  const QStringList parts = id.split(QLatin1Char('/'));
  if (parts.size() < 3) return false;
  bool ok = false;
  const qint64 pid = parts.last().toLongLong(&ok);
  if (!ok || pid <= 0 || parts[parts.size() - 2] != QSysInfo::machineHostName()) return false;
  if (pid == QCoreApplication::applicationPid()) return false;
  // Signal 0 delivers nothing and just tests for the process. Only ESRCH means it is gone; a
  // refusal for lack of rights means it still runs.
  return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

TNiceList Entries(const TIniFile& ini, const QString& section) {
  TNiceList list;
  QStringList keys;
  ini.ReadSection(section, keys);
  for (const QString& key : keys) {
    const QString holder = ini.ReadString(section, key, QString());
    if (!holder.isEmpty()) list.push_back({key, holder});
  }
  return list;
}

// Entries returns a list of its own, so keys can be deleted while looping over it. The id may also
// be that of an ended copy, as in MarkProcessActive.
void DeleteOwnEntries(TIniFile& ini, const QString& section, const QString& id) {
  for (const TCheckedFile& entry : Entries(ini, section))
    if (entry.PID == id) ini.DeleteKey(section, entry.Name);
}

}  // namespace

QString LoadInstallationId() {
  TTabrixReg& reg = TabrixReg();
  QString id;
  if (reg.OpenSection(rkProjects, true)) {
    id = ReadRegString(QStringLiteral("PID"));
    if (id.isEmpty() || id == QLatin1String("KeyNotExist")) {
      // Made once and then stored, so later starts with the same settings read the same id. If the
      // section cannot be opened, the returned id is empty.
      id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
      reg.WriteString(QStringLiteral("PID"), id);
    }
  }
  reg.CloseKey();
  return id;
}

// EndedOnThisHost relies on this order, for example "{...}/host/4711".
QString RunningCopyId(const QString& installationId) {
  return installationId + QLatin1Char('/') + QSysInfo::machineHostName() + QLatin1Char('/') +
         QString::number(QCoreApplication::applicationPid());
}

TWebSiteLocks::TWebSiteLocks(const QString& webSiteFile, const QString& id)
    : lockFile_(SidePath(webSiteFile, QStringLiteral(".chk"))),
      markerFile_(SidePath(webSiteFile, QStringLiteral(".dsk"))),
      id_(id) {}

// A shared file whose lock another copy holds past the wait: the change is
// not made, and the user is told, as every other lock that fails tells.
static void TellLockFailed(const QString& path, const QString& why) {
  MessageDlg(QStringLiteral("\"%1\" cannot be written: %2").arg(path, why), mtError, mbOK);
}

// The lock is held from before the load until after the save, so what a callback reads is still
// true when its change is written. Without the lock the callback does not run. False means the
// user has been told of the failure.
bool TWebSiteLocks::Change(const std::function<void(TIniFile&)>& change) const {
  TFileWriteLock lock(lockFile_);
  if (!lock.Locked()) {
    TellLockFailed(lockFile_, lock.Error());
    return false;
  }
  try {
    TIniFile ini(lockFile_);
    // Holds back saving so that a callback's several edits reach the disk together in UpdateFile.
    ini.SetAutoSave(false);
    change(ini);
    ini.UpdateFile();
    return true;
  } catch (const EIniFileException& error) {
    TellLockFailed(lockFile_, error.Message());
    return false;
  }
}

// An empty holder means a free entry. An ended process on this host is inactive even while
// "Processes" still lists it.
bool TWebSiteLocks::Active(const TIniFile& ini, const QString& id) const {
  return !id.isEmpty() && ini.ReadString(kProcesses, id, QString()) == kActive && !EndedOnThisHost(id);
}

void TWebSiteLocks::MarkProcessActive() {
  Change([&](TIniFile& ini) {
    // Copies of this host that ended without closing the site leave nothing.
    QStringList ids;
    ini.ReadSection(kProcesses, ids);
    for (const QString& id : ids) {
      if (!EndedOnThisHost(id)) continue;
      ini.DeleteKey(kProcesses, id);
      DeleteOwnEntries(ini, kCheck, id);
      DeleteOwnEntries(ini, kTask, id);
      // The section named after the id holds the requests left for that copy, which nobody will
      // take any more.
      ini.EraseSection(id);
    }
    ini.WriteString(kProcesses, id_, kActive);
  });
}

void TWebSiteLocks::MarkProcessInactive() {
  Change([&](TIniFile& ini) {
    ini.DeleteKey(kProcesses, id_);
    DeleteOwnEntries(ini, kCheck, id_);
    DeleteOwnEntries(ini, kTask, id_);
    ini.EraseSection(id_);
  });
}

bool TWebSiteLocks::IsProcessActive(const QString& id) const { return Active(TIniFile(lockFile_), id); }

// Also true when this copy is the holder, so a caller looking for foreign check-outs must compare
// GetFileCheckOwner too, as RestoreDesktop does.
bool TWebSiteLocks::IsFileCheckedOut(const QString& path) const {
  const TIniFile ini(lockFile_);
  return Active(ini, ini.ReadString(kCheck, path, QString()));
}

// Gives the entry as stored, which may name a copy that is no longer active.
QString TWebSiteLocks::GetFileCheckOwner(const QString& path) const {
  return TIniFile(lockFile_).ReadString(kCheck, path, QString());
}

bool TWebSiteLocks::Take(const QString& section, const QString& key) {
  bool mine = false;
  Change([&](TIniFile& ini) {
    const QString holder = ini.ReadString(section, key, QString());
    // Taking an entry already held succeeds again, and one left by an inactive copy is taken over.
    // Test and write share one Change, so two copies cannot both find the entry free.
    if (holder == id_ || !Active(ini, holder)) {
      ini.WriteString(section, key, id_);
      mine = true;
    }
  });
  return mine;
}

void TWebSiteLocks::Release(const QString& section, const QString& key) {
  // This look without the lock spares a write when there is nothing to give back. The test is
  // repeated under the lock because the holder may have changed in between.
  if (TIniFile(lockFile_).ReadString(section, key, QString()) != id_) return;
  Change([&](TIniFile& ini) {
    if (ini.ReadString(section, key, QString()) == id_) ini.DeleteKey(section, key);
  });
}

bool TWebSiteLocks::CheckOutDocument(const QString& path) { return QFile::exists(path) && Take(kCheck, path); }

void TWebSiteLocks::CheckInDocument(const QString& path) { Release(kCheck, path); }

void TWebSiteLocks::CheckInAllDocuments() {
  Change([&](TIniFile& ini) { DeleteOwnEntries(ini, kCheck, id_); });
}

TNiceList TWebSiteLocks::ReadCheckedFiles() const { return Entries(TIniFile(lockFile_), kCheck); }

bool TWebSiteLocks::IsTaskLocked(const QString& taskId) const {
  const TIniFile ini(lockFile_);
  return Active(ini, ini.ReadString(kTask, taskId, QString()));
}

QString TWebSiteLocks::GetTaskLockOwner(const QString& taskId) const {
  return TIniFile(lockFile_).ReadString(kTask, taskId, QString());
}

bool TWebSiteLocks::LockTask(const QString& taskId) { return Take(kTask, taskId); }

void TWebSiteLocks::UnlockTask(const QString& taskId) { Release(kTask, taskId); }

void TWebSiteLocks::UnlockAllTasks() {
  Change([&](TIniFile& ini) { DeleteOwnEntries(ini, kTask, id_); });
}

TNiceList TWebSiteLocks::ReadTaskLocks() const { return Entries(TIniFile(lockFile_), kTask); }

bool TWebSiteLocks::IsUploadPrevented(const QString& path) const {
  return TIniFile(lockFile_).ReadString(kUpload, path, QString()) == kPrevent;
}

void TWebSiteLocks::ExcludeFromUpload(const QString& path) {
  if (!QFile::exists(path)) return;
  Change([&](TIniFile& ini) { ini.WriteString(kUpload, path, kPrevent); });
}

void TWebSiteLocks::IncludeInUpload(const QString& path) {
  // Unlike ExcludeFromUpload this does not ask whether the file exists, so the entry of a deleted
  // file can still be removed.
  Change([&](TIniFile& ini) { ini.DeleteKey(kUpload, path); });
}

// With the file kept off the server, a check-out by another copy does not help: the holder must be
// this copy, and active.
bool TWebSiteLocks::CanUploadFile(const QString& path) const {
  const TIniFile ini(lockFile_);
  if (ini.ReadString(kUpload, path, QString()) != kPrevent) return true;
  const QString holder = ini.ReadString(kCheck, path, QString());
  return holder == id_ && Active(ini, holder);
}

void TWebSiteLocks::ToggleNoUpload(const QString& path) {
  Change([&](TIniFile& ini) {
    if (ini.ReadString(kUpload, path, QString()) == kPrevent) ini.DeleteKey(kUpload, path);
    else if (QFile::exists(path)) ini.WriteString(kUpload, path, kPrevent);
  });
}

// An inactive holder counts as none, leaving 2 for a file kept off the server and -1 otherwise.
// With an active holder, another copy gives 1, or 3 if kept off, and this copy gives 4, or 5 if
// kept off.
int TWebSiteLocks::StateIndex(const TIniFile& ini, const QString& path) const {
  const bool prevented = ini.ReadString(kUpload, path, QString()) == kPrevent;
  const QString holder = ini.ReadString(kCheck, path, QString());
  if (!Active(ini, holder)) return prevented ? 2 : -1;
  const bool mine = holder == id_;
  if (prevented) return mine ? 5 : 3;
  return mine ? 4 : 1;
}

int TWebSiteLocks::GetFileStateIndex(const QString& path) const { return StateIndex(TIniFile(lockFile_), path); }

std::vector<int> TWebSiteLocks::GetFileStateIndexes(const QStringList& paths) const {
  // One load serves the whole list, so the results describe the same moment. They come in the
  // order of the paths.
  const TIniFile ini(lockFile_);
  std::vector<int> out;
  out.reserve(size_t(paths.size()));
  for (const QString& path : paths) out.push_back(StateIndex(ini, path));
  return out;
}

// Leaves a flag in the section of each other registered copy. Repeated requests before it is taken
// merge into one.
void TWebSiteLocks::RequestReloadByOthers() {
  Change([&](TIniFile& ini) {
    QStringList ids;
    ini.ReadSection(kProcesses, ids);
    for (const QString& id : ids)
      if (id != id_) ini.WriteString(id, QStringLiteral("Reload"), QStringLiteral("1"));
  });
}

void TWebSiteLocks::RequestTaskReloadByOthers() {
  Change([&](TIniFile& ini) {
    QStringList ids;
    ini.ReadSection(kProcesses, ids);
    for (const QString& id : ids) {
      if (id == id_) continue;
      // A task request sets Reload as well, so a receiver that tests Reload alone still sees it.
      ini.WriteString(id, QStringLiteral("Reload"), QStringLiteral("1"));
      ini.WriteString(id, QStringLiteral("Tasks"), QStringLiteral("1"));
    }
  });
}

TReloadRequest TWebSiteLocks::PendingRequests() const {
  const TIniFile ini(lockFile_);
  return {ini.ReadString(id_, QStringLiteral("Reload"), QString()) == QLatin1String("1"),
          ini.ReadString(id_, QStringLiteral("Tasks"), QString()) == QLatin1String("1")};
}

TReloadRequest TWebSiteLocks::TakeRequests() {
  TReloadRequest taken;
  // Spares the write lock when no request is waiting, which matters if this is called often.
  if (!TIniFile(lockFile_).SectionExists(id_)) return taken;
  Change([&](TIniFile& ini) {
    // Reading and erasing happen under one lock, so a request written by another copy in between
    // cannot be erased unread.
    taken = {ini.ReadString(id_, QStringLiteral("Reload"), QString()) == QLatin1String("1"),
             ini.ReadString(id_, QStringLiteral("Tasks"), QString()) == QLatin1String("1")};
    ini.EraseSection(id_);
  });
  return taken;
}

// A marker that is missing or cannot be opened reads as empty text.
QString TWebSiteLocks::MarkerText() const {
  QFile f(markerFile_);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void TWebSiteLocks::TouchMarkerFile() {
  TFileWriteLock lock(markerFile_);
  if (!lock.Locked()) {
    TellLockFailed(markerFile_, lock.Error());
    return;
  }
  const QString now = MarkerText();
  // The number is the text after the last space: "Shared web site change 7" gives 7 and the next
  // marker says 8. Empty or unreadable text converts to 0, so counting starts at 1.
  const qint64 counter = now.section(QLatin1Char(' '), -1).trimmed().toLongLong() + 1;
  const QString next = QStringLiteral("Shared web site change %1\n").arg(counter);
  // Remembering the new text keeps this copy from taking its own change for another's. After a
  // failed save the old text stays remembered.
  if (SaveFileAtomically(markerFile_, next.toUtf8())) rememberedMarker_ = next;
}

// Compares the whole text. Before the first RememberMarker or TouchMarkerFile the remembered text
// is empty, so a marker with content counts as changed.
bool TWebSiteLocks::HasMarkerChanged() const { return MarkerText() != rememberedMarker_; }

void TWebSiteLocks::RememberMarker() { rememberedMarker_ = MarkerText(); }

}  // namespace tabrix
