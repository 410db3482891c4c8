#pragma once
// How several running copies of the program share one web site: the lock
// file beside the web-site file (".chk") lists who has the site open, who
// edits which document and task, which files stay off the server, and the
// requests to reload; the change marker (".dsk") holds a counter that every
// change of shared state increments, so the others notice it.
//
// Each running copy has its own id: the installation's id, the host name and
// the process id. An entry of this host whose process has ended counts as
// inactive, so a copy that crashed blocks nobody. Every look-up reads the
// lock file as it is on disk; every write takes the file's write lock, reads
// it afresh and applies only its own change, so two copies never drop each
// other's entries, and a test-and-set (a check-out, a task lock) is one step.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tabrix {

class TIniFile;

/// One entry of "Check" or "Task": the path or task id and its holder.
struct TCheckedFile {
  QString Name;
  QString PID;
};
using TNiceList = std::vector<TCheckedFile>;

/// The requests another copy left for this one.
struct TReloadRequest {
  bool Reload = false;
  bool Tasks = false;
};

/// The installation's id, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", kept in
/// the settings under "Projects" "PID"; made and kept on first use.
QString LoadInstallationId();
/// The id this running copy registers under.
QString RunningCopyId(const QString& installationId);

class TWebSiteLocks {
 public:
  /// webSiteFile: the ".tws" path; id: this copy's id (RunningCopyId).
  TWebSiteLocks(const QString& webSiteFile, const QString& id);

  const QString& LockFileName() const { return lockFile_; }
  const QString& MarkerFileName() const { return markerFile_; }
  const QString& Id() const { return id_; }

  void MarkProcessActive();
  /// Drops this copy's "Processes" entry, its check-outs, task locks and
  /// request section.
  void MarkProcessInactive();
  bool IsProcessActive(const QString& id) const;

  bool IsFileCheckedOut(const QString& path) const;
  QString GetFileCheckOwner(const QString& path) const;
  /// Checks the file out for this copy when it exists and no active copy
  /// holds it; true when this copy holds it afterwards.
  bool CheckOutDocument(const QString& path);
  /// Checks the file in when this copy holds it.
  void CheckInDocument(const QString& path);
  void CheckInAllDocuments();
  TNiceList ReadCheckedFiles() const;

  bool IsTaskLocked(const QString& taskId) const;
  QString GetTaskLockOwner(const QString& taskId) const;
  bool LockTask(const QString& taskId);
  void UnlockTask(const QString& taskId);
  void UnlockAllTasks();
  TNiceList ReadTaskLocks() const;

  bool IsUploadPrevented(const QString& path) const;
  void ExcludeFromUpload(const QString& path);
  void IncludeInUpload(const QString& path);
  /// A file not kept off may go; one kept off goes only while this copy has
  /// it checked out.
  bool CanUploadFile(const QString& path) const;
  /// Flips the file between kept off the server and not.
  void ToggleNoUpload(const QString& path);

  /// The file list's state image: -1 none, 1 to 5 by check-out and upload.
  int GetFileStateIndex(const QString& path) const;
  /// The same for many files, reading the lock file once.
  std::vector<int> GetFileStateIndexes(const QStringList& paths) const;

  void RequestReloadByOthers();
  void RequestTaskReloadByOthers();
  /// This copy's requests; TakeRequests also erases them.
  TReloadRequest PendingRequests() const;
  TReloadRequest TakeRequests();

  /// Increments the marker's counter and remembers it.
  void TouchMarkerFile();
  /// True when the counter differs from the one last remembered.
  bool HasMarkerChanged() const;
  void RememberMarker();

 private:
  bool Change(const std::function<void(TIniFile&)>& change) const;
  // Takes an entry of "Check" or "Task" unless another active copy holds it;
  // gives one back when this copy holds it.
  bool Take(const QString& section, const QString& key);
  void Release(const QString& section, const QString& key);
  bool Active(const TIniFile& ini, const QString& id) const;
  int StateIndex(const TIniFile& ini, const QString& path) const;
  QString MarkerText() const;

  QString lockFile_;
  QString markerFile_;
  QString id_;
  QString rememberedMarker_;
};

}  // namespace tabrix
