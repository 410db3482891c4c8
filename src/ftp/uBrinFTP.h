#pragma once
// The FTP client the rest of the program uses: one blocking call per
// operation over the event-driven engine. A call returns when the operation
// is over, true on success; while it waits the event loop keeps serving the
// interface (without spinning). Why a call failed is in `LastError` and
// `LastErrorString`.

#include "ftp/Ftp.h"
#include "ftp/uServerLeftovers.h"

#include <QHash>
#include <QObject>

#include <optional>
#include <utility>

namespace tabrix {

enum TransferType { ttBinaryTransfer, ttAsciiTransfer };

enum tFTPServerType {
  stDefault,
  stAutoDetect,
  stUNIX,
  stNT,
  stULTRIX,
  stU5000,
  stSINTD,
  stVmsMultinet,
  stVmsUcx,
  stMVS,
  stMacd,
  stClix,
  stQVT,
  stNCSA,
  stChameleon,
  stVM,
  stVMVPS
};

/// The engine's info codes (fiConnected ... fiNotUnderstood).
using tFtpInfo = int;

class TBrindleFTP;
using TMyFtpInfoEvent = std::function<void(TBrindleFTP* Sender, tFtpInfo Info, const QString& tAddInfo)>;
using TMyFtpErrorEvent = std::function<void(TBrindleFTP* Sender, tFtpError Error, const QString& tAddInfo)>;

class TBrindleFTP : public QObject {
 public:
  explicit TBrindleFTP(QObject* owner = nullptr);
  ~TBrindleFTP() override;

  // Blocking operations; each returns true on success.
  bool Connect();
  bool ChangeDir(const QString& folder);
  bool MakeDir(const QString& folder);
  bool RemoveDir(const QString& folder);
  bool DeleteFile(const QString& file);
  bool Rename(const QString& oldName, const QString& newName);
  /// Lists the current folder, or what `Filter` names.
  bool List();
  /// Downloads; on failure a previous local file of that name stays as it
  /// was. Fewer bytes than `expectedSize` (the listed size) is a failure, as
  /// is fewer than the server's own opening reply announces; without a
  /// listed size the server is asked for one first.
  bool GetFile(const QString& localFile, const QString& remoteFile, qint64 expectedSize = -1);
  bool PutFile(const QString& localFile, const QString& remoteFile);
  /// Uploads so that no cut or empty file is left where a whole one was:
  /// the file goes up under a name of its own beside `remoteFile` and is
  /// renamed over it once whole. Where the server refuses renames it is
  /// stored directly, and what a failed or cancelled store wrote is deleted,
  /// so the server holds the file as it was, or none. Where the server
  /// refuses outright to store a new name (learnt once a connection) it is
  /// stored directly too, but a cut file is never deleted, as it could not
  /// be made again: it is named as incomplete and remembered, so that the
  /// next upload replaces it. What is in the file's place is moved aside only
  /// when known to be a file: a folder, or what the server does not tell,
  /// stays, and the upload fails naming it. With a `backup` name, the file
  /// replaced is kept under it where the server renames. When the
  /// connection drops half-way, the file is put back as it was on the next
  /// connection to the account, by this process or a later one (this call
  /// makes one at once), before anything is deleted; while neither copy can
  /// take the page's place, both stay. A file cut in its own place by a
  /// direct store is deleted only by the connection this call makes at
  /// once; till then, and where that fails, it is remembered as cut. On failure `LastError` says why the
  /// upload itself failed; `UploadProblem` names what it could not undo. A
  /// caller that knows from a listing that the server has no such file
  /// (`targetAbsent`) saves the rename: there is nothing to keep whole, and
  /// a failed store is removed all the same, unless the account is known to
  /// refuse new names; a name starting with a dot, which listings leave
  /// out, is not taken as absent. A successful upload removes
  /// the copies of the file that earlier uploads (of any process) could not
  /// delete, and only those.
  bool PutFileWhole(const QString& localFile, const QString& remoteFile, const QString& backup = {},
                    bool targetAbsent = false);
  /// What the last PutFileWhole left undone on the server, one sentence a
  /// line, each naming its file: a folder (or what the server tells nothing
  /// of) where the file was to go, a copy of its own the server would not
  /// delete, where the page is while it is not in place, a file left
  /// incomplete. Empty when there was nothing; it may be set after a
  /// successful upload too. Cleared with the error.
  const QString& UploadProblem() const { return uploadProblem_; }
  /// LastErrorString and UploadProblem together, for a failed upload.
  QString UploadFailureText() const;
  /// The server's reply that refused the last PutFileWhole's store, where
  /// a refusal ended it: what the server said to that STOR, not to the
  /// checks and clean-up that followed. A reply naming the copy staged
  /// beside the file names the file instead. Empty otherwise.
  const QString& StoreRefusal() const { return storeRefusal_; }
  /// Whether an earlier store of `remoteFile` was cut short and left the
  /// file incomplete on the server (until an upload of it succeeds).
  bool LeftIncomplete(const QString& remoteFile);
  /// Uploads `LocalFile` to `RemoteFile` as set.
  bool Put();
  /// Sends one raw command line; false when the server refuses it.
  bool SendCommand(const QString& commandLine);
  /// "SITE chmod MODE NAME", the mode as three octal digits.
  bool Chmod(const QString& fileName, const QString& mode);
  /// Whether the server has that folder (the current folder is kept):
  /// false when it is not known to be one. Reports no error whatever happens.
  bool DirExists(const QString& name);
  enum class TRemoteKind { File, Folder, Unknown };
  /// What the server holds under `name`, from what it says of it: a time or
  /// a size, whether it can be entered, and, where those disagree or say
  /// nothing (or `listingFirst`), the kind its folder's listing gives.
  /// Unknown when nothing settles it, or nothing is there. Reports no error.
  TRemoteKind KindOf(const QString& name, bool listingFirst = false);
  /// Whether the server has that file (a folder does not count). Reports no
  /// error whatever happens.
  bool FileExists(const QString& name);

  // Operations that do not wait.
  /// Closes the control connection without QUIT.
  void Disconnect();
  /// Ends the running operation: it returns false with `errCanceled`.
  void Abort();

  /// Work on a server under way somewhere in the program: any client
  /// waiting on its server, or a longer piece of work that holds a
  /// TWorkUnderWay. A close of the program waits for it or stops it.
  static bool AnyUnderWay();
  /// Whether this client waits on its server now.
  bool Waiting() const { return active_ != nullptr; }
  /// Ends the operation each client is waiting on (each returns false with
  /// `errCanceled`); clients that wait on nothing are left alone.
  static void AbortAllUnderWay();
  /// Marks work on a server under way for its lifetime, also while none of
  /// its clients is waiting (between its steps, or before it connects).
  class TWorkUnderWay {
   public:
    TWorkUnderWay();
    ~TWorkUnderWay();
    TWorkUnderWay(const TWorkUnderWay&) = delete;
    TWorkUnderWay& operator=(const TWorkUnderWay&) = delete;
  };
  /// "NOOP" when idle, nothing otherwise; keeps an idle connection open.
  void KeepAlive();
  void ClearError();
  /// The last listing (valid until the next one); links are in neither of
  /// the first two name lists.
  QStringList& ListingLines() { return engine_->ListingLines; }
  QStringList& FileNames() { return engine_->FileNames; }
  QStringList& DirNames() { return engine_->DirNames; }
  QStringList& LinkNames() { return engine_->LinkNames; }
  bool ParseListLine(tFTPServerType serverType, const QString& line, QString& Name, QString& Size, QString& Date,
                     QString& Permissions, QString& Owner, QString& Group, quint8& Kind);
  bool ReceivingListing() const { return engine_->ReceivingListing(); }
  /// The size in bytes the last listing gives a file of the current folder;
  /// -1 when it is not listed or the server's listings give no byte counts.
  qint64 ListedSize(const QString& name);
  /// ListedSize of every file the last listing gives a size in bytes.
  QHash<QString, qint64> ListedSizes();
  /// Where each link of the last listing points, as the listing shows it
  /// ("name -> target"); a link shown without its target is not in it.
  QHash<QString, QString> ListedLinkTargets();
  /// A size text of a listing of this server in bytes; -1 when it is none
  /// or the server's listings give no byte counts.
  qint64 SizeInBytes(const QString& listedSize) const;
  /// The size of a remote file as the server's SIZE gives it; -1 when the
  /// server gives none. Reports no error.
  qint64 RemoteSize(const QString& name);
  /// A listing longer than this many bytes fails (errProtocolError).
  void SetMaxListingBytes(qint64 bytes) { engine_->MaxListingBytes = bytes; }
  /// Whether the last upload may have changed the remote file (its STOR went
  /// out and was not refused outright): only then may a failed one have
  /// left a cut or empty file behind.
  bool StoreReached() const { return engine_->StoreReached(); }
  qint64 BytesTransferred() const { return engine_->ByteCount(); }
  qint64 TransferTime() const { return engine_->ElapsedTime(); }
  bool Connected() const { return engine_->Connected; }

  tFtpError LastError() const { return lastError_; }
  QString GetLastErrorString() const;
  quint16 LastWSAError() const { return lastWSAError_; }
  const QString& LastWSAErrorString() const { return lastWSAErrorString_; }
  bool WinsockStarted() const { return engine_->WinsockStarted; }
  void SetWinsockStarted(bool on) { engine_->SetWinsockStarted(on); }
  /// The server's current folder (asks the server).
  QString PWD() { return engine_->GetPWD(); }
  QString CurrentDirectory() { return PWD(); }
  /// The server's current folder as PWD names it now, asked quietly (no
  /// error is reported); empty when the server names no full path.
  QString FolderNamed();
  /// Which folder of the server the current one is, as MLST's "unique"
  /// fact gives it (the same for every name that leads there, links too),
  /// asked quietly; empty where the server does not say.
  QString FolderIdentity();
  /// Changes to `folder` (a full path) and checks the server names that
  /// folder once there: false when it could not change or named another.
  bool ReturnTo(const QString& folder);
  /// The full path by which the client last went into the folder it stands
  /// in, the server having accepted it; empty after a change by a name
  /// alone, or before any. Whatever the server calls that folder, this
  /// path leads there.
  const QString& FolderEntered() const { return folderEntered_; }
  /// Reads the dotted address (resolved from a host name once connected).
  QString GetServer() const { return engine_->AddressText; }
  void SetServer(const QString& value) { engine_->SetFtpServer(value); }
  QString GetUserName() const { return engine_->UserName; }
  void SetUserName(const QString& value) { engine_->UserName = value; }
  QString GetUserPassword() const { return engine_->UserPassword; }
  void SetUserPassword(const QString& value) { engine_->UserPassword = value; }
  int GetPort() const { return engine_->FtpPort; }
  void SetPort(int value) { engine_->FtpPort = quint16(value); }
  /// Time-out of the host lookup, the connect and the login, milliseconds.
  int GetTimeOut() const { return engine_->TimeOutConnect; }
  void SetTimeOut(int value);
  /// An Internet Site's time-out (milliseconds): the connect time-out, and
  /// how long an open data connection may stay silent (0: the idle time-out).
  void SetSiteTimeOut(int value);
  /// How long a running operation waits for a silent server (milliseconds, 0 = for ever).
  int GetIdleTimeOut() const { return engine_->TimeOutIdle; }
  void SetIdleTimeOut(int value) { engine_->TimeOutIdle = value; }
  tFTPServerType GetServerType() const;
  QString GetLocalFile() const { return engine_->LocalFile; }
  void SetLocalFile(const QString& value) { engine_->LocalFile = value; }
  /// The folder the user chose for the downloads that follow, opened now
  /// (made where only its parent is) and held: nothing below it is reached
  /// through a link, nor through another folder put at its path later.
  /// Empty: each file's own folder. Why it could not be opened is the
  /// DownloadRoot's Problem, and every download below it fails with that.
  void SetDownloadRoot(const QString& folder) {
    engine_->LocalRoot = folder.isEmpty() ? nullptr : std::make_shared<const TDownloadRoot>(folder);
  }
  /// The folder downloads go below; one not open where none was set.
  const TDownloadRoot& DownloadRoot() const {
    static const TDownloadRoot none;
    return engine_->LocalRoot ? *engine_->LocalRoot : none;
  }
  /// Why the last download could not open or put its local file in place.
  QString LocalFileProblem() const { return engine_->LocalFileProblem; }
  /// Why the last name lookup was not tried (no thread for it); empty when it was.
  QString LookupProblem() const { return engine_->LookupProblem; }
  QString GetRemoteFile() const { return engine_->RemoteFile; }
  void SetRemoteFile(const QString& value) { engine_->RemoteFile = value; }
  TransferType GetTransferMode() const { return TransferType(engine_->TransferMode); }
  void SetTransferMode(TransferType value) { engine_->TransferMode = TTransferType(value); }
  QString GetFilter() const { return engine_->Filter; }
  void SetFilter(const QString& value) { engine_->Filter = value; }
  /// The engine's last reply line from the server.
  const QString& LastReply() const { return engine_->LastReply(); }

  /// A new mark on the program's clock of remote changes; a listing takes
  /// one before it asks, so it can be told apart from later changes.
  static quint64 NewChangeMark();
  /// The mark of the last store or rename any client of this program sent
  /// to this client's server and account (0: none). A listing taken before
  /// it may show a file as it was before this program changed it.
  quint64 LastOwnChange() const;

  TMyFtpInfoEvent OnFtpInfo;
  TMyFtpErrorEvent OnFtpError;

 private:
  struct TWait {
    bool done = false;
    bool failed = false;
  };

  bool Run(const QString& subject, const std::function<bool()>& start);
  void NoteOwnChange();
  void InstallHandlers();
  void Completed();
  void EngineInfo(int info, const QString& addInfo);
  void EngineError(tFtpError error, const QString& addInfo);
  /// The server's current folder, asked only when not known.
  QString WorkingFolder();
  /// Stores the staged copy; a refusal of the store outright is held back
  /// from OnFtpInfo and told in `refusedOutright`.
  bool PutStaged(const QString& localFile, const QString& staged, bool& refusedOutright);
  /// Does the chore now, over a connection made again where the old one
  /// dropped; what stays undone is kept for the next connection to the
  /// account and named in the upload's problem. Reports nothing and keeps
  /// the last error. `folder` (absolute) is where relative names lie.
  void CleanUp(TServerChore chore, const QString& folder);
  /// Does what it can of a chore over the open connection (quietly); true
  /// when the server gave its final word on each step.
  bool RunChore(TServerChore& chore);
  /// Once the connection was lost in a direct store of `page` (absolute):
  /// notes the page as cut, then deletes it over a connection made anew.
  void RemoveCutPage(const QString& page);
  /// Deletes a file of a chore; one the server keeps is noted. False when
  /// the connection failed first.
  bool RemoveChoreFile(const QString& name, const QString& folder);
  /// Runs the chores that earlier connections to this account left.
  void RunPendingChores();
  /// What uploads left on the account (see leftovers_).
  const TServerLeftovers& Leftovers();
  /// Writes what changed of the account's leftovers.
  void SaveLeftovers(TServerLeftovers& left);
  /// Notes a file of this client's that the server would not delete.
  void NoteLeftOnServer(const QString& name, const QString& folder);
  /// Notes the target of a store cut short, left on the server as it is.
  void NoteLeftIncomplete(const QString& remoteFile, const QString& folder);
  /// path (absolute) added to that list of what this account's server holds
  /// of ours, once.
  void RememberLeftover(QStringList TServerLeftovers::*list, const QString& path);
  /// Once `remoteFile` went up whole: deletes the program's copies of it
  /// among `earlier` (those kept before this upload) and ends the chores
  /// that wait on it.
  void SettleLeftoversOf(const QString& remoteFile, const QString& folder, const QStringList& earlier);
  /// Whether `name` answers MDTM or SIZE, as servers do for files.
  bool AnswersAsFile(const QString& name);
  /// Whether the server lets the client into `name` (and back); nothing
  /// when no way back is known.
  std::optional<bool> Enters(const QString& name);
  /// The kind of `name` in its folder's listing; Unknown when the listing
  /// fails or does not hold it as a file or a folder.
  TRemoteKind ListedKind(const QString& name);
  /// The account's key for what is kept between connections.
  QString AccountKey() const;
  /// Whether the last operation was a store refused outright (5xx, nothing written).
  bool StoreRefusedOutright() const;

  TStarFtp* engine_;
  tFtpError lastError_ = errNone;
  QString addInfo_;
  QString subject_;
  bool quiet_ = false;
  // The last error a quiet call kept from being reported.
  tFtpError quietError_ = errNone;
  TWait* active_ = nullptr;
  quint16 lastWSAError_ = 0;
  QString lastWSAErrorString_;
  TListParseState parseState_;
  // Cancels asked for so far: an operation notices one that came between
  // two of its calls.
  quint64 aborts_ = 0;
  // This connection's server refuses renames, or stores of new names.
  bool renameRefused_ = false;
  // This connection's server refuses stores of new names: a cut file could
  // not be made again.
  bool createRefused_ = false;
  // A refusal held back while the staged copy is stored.
  bool holdRefusals_ = false;
  std::optional<std::pair<int, QString>> heldRefusal_;
  // What the running upload could not undo, and the text it leaves.
  QStringList problems_;
  QString uploadProblem_;
  QString storeRefusal_;
  // The server's current folder when known; empty when it must be asked.
  QString workingFolder_;
  QString folderEntered_;
  // The server answered MLST as a command it does not know: not asked again
  // on this connection.
  bool noFolderFacts_ = false;
  bool folderFactsChosen_ = false;
  // What uploads left on the account, read once a connection (a publish
  // asks for every file) and again after this client changed it.
  std::optional<TServerLeftovers> leftovers_;
};

/// The folder downloads go below for as long as it lives, whichever way
/// the download ends (an exception too): afterwards each file's own folder
/// again.
class TDownloadRootScope {
 public:
  TDownloadRootScope(TBrindleFTP& ftp, const QString& folder) : ftp_(ftp) { ftp_.SetDownloadRoot(folder); }
  ~TDownloadRootScope() { ftp_.SetDownloadRoot({}); }
  TDownloadRootScope(const TDownloadRootScope&) = delete;
  TDownloadRootScope& operator=(const TDownloadRootScope&) = delete;

 private:
  TBrindleFTP& ftp_;
};

/// A name beside a remote file that no other file has, for a copy on its
/// way in or out.
QString RemoteNameBeside(const QString& remotePath);

enum class TRenameOver {
  Renamed,
  RenamedOldKept,  ///< renamed; the old `to` stays under the aside name, which the server would not delete
  Refused,         ///< the server refused; both files are as they were
  TargetIsFolder,  ///< `to` is a folder: nothing was moved
  TargetUnknown,   ///< nothing says `to` is a file: nothing was moved
  Broken           ///< cancelled, or the connection failed on the way
};

/// Puts the remote file `from` in place of `to`, for servers that refuse to
/// rename over an existing file as well as for those that allow it. The old
/// `to` is moved aside rather than deleted, and comes back when `from`
/// cannot take its place: nothing on the server is lost on the way. Only
/// what is known to be a file is moved aside; should what was moved prove
/// not to be one when it will not be deleted, it goes back. `aside` gets
/// the aside name where the old `to` stays there: the server kept it, or it
/// could not come back (the connection broke).
TRenameOver RenameRemoteOver(TBrindleFTP& ftp, const QString& from, const QString& to, QString* aside = nullptr);

}  // namespace tabrix
