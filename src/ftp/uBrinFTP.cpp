#include "ftp/uBrinFTP.h"

#include "common/uPathUtils.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tabrix {

namespace {

const char* const kNetworkDown =
    "The network is down. Make sure that you have established a connection to the network.";
const char* const kUnexpected = "An unexpected error has occured. This connection will be closed.";
const char* const kClosedByServer =
    "The connection was unexpectedly closed by the remote server. This connection will be closed.";
const char* const kLoginFailed = "Couldn't log in.  Please check that the UserName and Password are correct.";

// Serves the event loop until `done` says so, sleeping while nothing happens.
template <typename Done>
void ServeUntil(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Sets a flag for the life of a scope; scopes nest.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = was_; }

 private:
  bool& flag_;
  bool was_;
};

// A remote name with the folder it lies in when relative; a relative name
// stays relative when the folder is not known.
QString InFolder(const QString& name, const QString& folder) {
  return name.startsWith(QLatin1Char('/')) ? name : JoinRemotePath(folder, name);
}

QString FolderInPlaceText(const QString& remoteFile) {
  return QStringLiteral("Cannot upload %1 because a folder of this name already exists.").arg(remoteFile);
}

// The program's clock of remote changes, and its mark of the last change
// each server and account saw from any client (the GUI thread's alone).
quint64& ChangeClock() {
  static quint64 clock = 0;
  return clock;
}

QHash<QString, quint64>& OwnChanges() {
  static QHash<QString, quint64> changes;
  return changes;
}

}  // namespace

quint64 TBrindleFTP::NewChangeMark() { return ++ChangeClock(); }

quint64 TBrindleFTP::LastOwnChange() const { return OwnChanges().value(AccountKey(), 0); }

void TBrindleFTP::NoteOwnChange() { OwnChanges()[AccountKey()] = NewChangeMark(); }

TBrindleFTP::TBrindleFTP(QObject* owner) : QObject(owner), engine_(new TStarFtp(this)) { InstallHandlers(); }

TBrindleFTP::~TBrindleFTP() = default;

void TBrindleFTP::InstallHandlers() {
  for (TFtpNotify* event : {&engine_->OnLoggedIn, &engine_->OnDirectoryChanged, &engine_->OnDirectoryCreated,
                            &engine_->OnDirectoryDeleted, &engine_->OnFileDeleted, &engine_->OnFileReceived,
                            &engine_->OnFileStored, &engine_->OnListingDone, &engine_->OnFileRenamed,
                            &engine_->OnCommandIssued})
    *event = [this](TStarFtp*) { Completed(); };
  engine_->OnFtpQuit = [this](TStarFtp*) {
    if (active_ && !engine_->Success()) active_->failed = true;
  };
  engine_->OnFtpInfo = [this](TStarFtp*, int info, const QString& addInfo) { EngineInfo(info, addInfo); };
  engine_->OnFtpError = [this](TStarFtp*, tFtpError error, const QString& addInfo) { EngineError(error, addInfo); };
}

void TBrindleFTP::Completed() {
  if (!active_) return;
  active_->done = engine_->Success();
  active_->failed = !engine_->Success();
}

void TBrindleFTP::EngineInfo(int info, const QString& addInfo) {
  const bool refusal = info == fiRefused || info == fiNotUnderstood;
  if (active_ && (info == fiNotConnected || info == fiBusy || refusal)) active_->failed = true;
  if (holdRefusals_ && refusal) {
    heldRefusal_.emplace(info, addInfo);
    return;
  }
  // A question asked quietly reports no refusal either.
  if (quiet_ && refusal) return;
  if (OnFtpInfo) OnFtpInfo(this, info, addInfo);
}

void TBrindleFTP::EngineError(tFtpError error, const QString& addInfo) {
  if (active_) active_->failed = true;
  lastWSAError_ = engine_->SocketError;
  lastWSAErrorString_ = WinsockErrorName(lastWSAError_);
  if (quiet_) {
    lastError_ = errNone;
    quietError_ = error;
    return;
  }
  lastError_ = error;
  addInfo_ = addInfo;
  if (OnFtpError) OnFtpError(this, error, addInfo);
}

// Starts one engine request and serves the event loop until it is over. The
// wait belongs to this call alone: a second call made meanwhile (from a
// timer, say) is refused by the busy engine and fails by itself, leaving
// the first to finish undisturbed.
bool TBrindleFTP::Run(const QString& subject, const std::function<bool()>& start) {
  // A keep-alive, or the end of an abort, is over in a moment; the user's
  // command waits for it instead of being refused.
  ServeUntil([this] { return !engine_->BusyBriefly() || !engine_->Connected; });
  ClearError();
  TWait wait;
  TWait* const outer = active_;
  active_ = &wait;
  subject_ = subject;
  const bool accepted = start();
  // A refusal or an error is known before the engine has wound the
  // operation up; the call returns once it has, so the next one is taken.
  if (accepted) ServeUntil([&] { return (wait.done || wait.failed) && !engine_->Running(); });
  active_ = outer;
  return accepted && wait.done && !wait.failed;
}

bool TBrindleFTP::Connect() {
  renameRefused_ = false;
  workingFolder_.clear();
  if (!Run(engine_->FtpServer(), [this] { return engine_->Connect(); })) return false;
  RunPendingChores();
  return true;
}

bool TBrindleFTP::ChangeDir(const QString& folder) {
  const bool changed = Run(folder, [&] { return engine_->ChangeDir(folder); });
  // Known without asking only when named in full; else asked when needed.
  if (changed) workingFolder_ = folder.startsWith(QLatin1Char('/')) ? folder : QString();
  return changed;
}

QString TBrindleFTP::WorkingFolder() {
  if (workingFolder_.isEmpty() && engine_->Connected) {
    TFlagScope quiet(quiet_);
    workingFolder_ = engine_->GetPWD();
  }
  return workingFolder_;
}

bool TBrindleFTP::MakeDir(const QString& folder) {
  return Run(folder, [&] { return engine_->MakeDir(folder); });
}

bool TBrindleFTP::RemoveDir(const QString& folder) {
  return Run(folder, [&] { return engine_->RemoveDir(folder); });
}

bool TBrindleFTP::DeleteFile(const QString& file) {
  return Run(file, [&] { return engine_->DeleteFile(file); });
}

bool TBrindleFTP::Rename(const QString& oldName, const QString& newName) {
  NoteOwnChange();
  return Run(oldName, [&] { return engine_->Rename(oldName, newName); });
}

bool TBrindleFTP::List() {
  return Run(engine_->Filter, [this] { return engine_->List(); });
}

bool TBrindleFTP::GetFile(const QString& localFile, const QString& remoteFile, qint64 expectedSize) {
  // A server may end a transfer early and still say 226: only a size known
  // beforehand tells a cut file from a whole one.
  if (expectedSize < 0) expectedSize = RemoteSize(remoteFile);
  engine_->LocalFile = localFile;
  engine_->RemoteFile = remoteFile;
  engine_->ExpectedSize = expectedSize;
  const bool ok = Run(remoteFile, [this] { return engine_->Get(); });
  engine_->ExpectedSize = -1;
  return ok;
}

bool TBrindleFTP::PutFile(const QString& localFile, const QString& remoteFile) {
  engine_->LocalFile = localFile;
  engine_->RemoteFile = remoteFile;
  return Put();
}

bool TBrindleFTP::Put() {
  // Even a store that fails may have changed the file.
  NoteOwnChange();
  return Run(engine_->RemoteFile, [this] { return engine_->Put(); });
}

bool TBrindleFTP::PutFileWhole(const QString& localFile, const QString& remoteFile, const QString& backup,
                               bool targetAbsent) {
  problems_.clear();
  // Whatever way the upload ends, what it left undone is told.
  struct TTell {
    TBrindleFTP& ftp;
    ~TTell() { ftp.uploadProblem_ = ftp.problems_.join(QLatin1Char('\n')); }
  } tell{*this};
  const quint64 aborts = aborts_;
  const auto cancelled = [&] { return aborts_ != aborts; };
  // Copies earlier uploads left go once this one is up; one this upload
  // could not delete is not asked for again at once.
  const QStringList earlier = CopiesLeft().value(AccountKey());
  // Where a relative name lies, should a cut file have to be removed over a
  // connection made anew.
  const QString folder = remoteFile.startsWith(QLatin1Char('/')) ? QString() : WorkingFolder();
  if (!renameRefused_ && !targetAbsent) {
    const QString staged = RemoteNameBeside(remoteFile);
    bool refusedOutright = false;
    if (!PutStaged(localFile, staged, refusedOutright)) {
      if (!refusedOutright || cancelled()) {
        if (StoreReached()) CleanUp({.Staged = staged}, folder);
        subject_ = remoteFile;
        return false;
      }
      // The account may replace files but not make new names: nothing was
      // stored, and the file goes up directly as where renames are refused.
      renameRefused_ = true;
    } else if (cancelled()) {
      CleanUp({.Staged = staged}, folder);
      lastError_ = errCanceled;
      return false;
    } else {
      bool backedUp = false;
      TRenameOver renamed = TRenameOver::Refused;
      QString aside;
      quietError_ = errNone;
      {
        // A server that refuses renames is no failure of the upload.
        TFlagScope quiet(quiet_);
        // Only a file is kept as the backup: a folder of that name stays.
        backedUp = !backup.isEmpty() && FileExists(remoteFile) &&
                   RenameRemoteOver(*this, remoteFile, backup) == TRenameOver::Renamed;
        renamed = RenameRemoteOver(*this, staged, remoteFile, &aside);
      }
      if (renamed == TRenameOver::Renamed) {
        RemoveCopiesLeftOf(remoteFile, folder, earlier);
        return true;
      }
      const tFtpError why = cancelled() ? errCanceled : quietError_;
      TServerChore chore{.Target = remoteFile, .Aside = aside, .Staged = staged};
      if (backedUp && aside.isEmpty()) {
        chore.Aside = backup;
        chore.AsideIsOurs = false;
      }
      CleanUp(chore, folder);
      lastError_ = why;
      if (renamed == TRenameOver::TargetIsFolder) {
        problems_.prepend(FolderInPlaceText(remoteFile));
        return false;
      }
      // Only a refusal (no error, the connection up) says the server does not
      // rename; a server that took the backup's rename does.
      if (why != errNone || backedUp || !Connected()) return false;
      renameRefused_ = true;
    }
  }
  if (cancelled()) {
    lastError_ = errCanceled;
    return false;
  }
  if (PutFile(localFile, remoteFile)) {
    RemoveCopiesLeftOf(remoteFile, folder, earlier);
    return true;
  }
  if (StoreReached()) CleanUp({.Staged = remoteFile}, folder);
  return false;
}

QString TBrindleFTP::UploadFailureText() const {
  QStringList parts;
  if (lastError_ != errNone) parts << GetLastErrorString();
  if (!uploadProblem_.isEmpty()) parts << uploadProblem_;
  parts.removeAll(QString());
  return parts.join(QLatin1Char('\n'));
}

// A full disk (552) is no refusal of the name: a direct store would only
// run out of room over the page.
bool TBrindleFTP::StoreRefusedOutright() const {
  const QString& reply = engine_->LastReply();
  return !StoreReached() && engine_->Connected && lastError_ == errNone && reply.startsWith(QLatin1Char('5')) &&
         !reply.startsWith(QLatin1String("552"));
}

bool TBrindleFTP::PutStaged(const QString& localFile, const QString& staged, bool& refusedOutright) {
  heldRefusal_.reset();
  bool stored = false;
  {
    TFlagScope hold(holdRefusals_);
    stored = PutFile(localFile, staged);
  }
  refusedOutright = !stored && StoreRefusedOutright();
  if (heldRefusal_ && !refusedOutright && OnFtpInfo) OnFtpInfo(this, heldRefusal_->first, heldRefusal_->second);
  heldRefusal_.reset();
  return stored;
}

QHash<QString, QList<TBrindleFTP::TServerChore>>& TBrindleFTP::PendingChores() {
  static QHash<QString, QList<TServerChore>> chores;
  return chores;
}

QHash<QString, QStringList>& TBrindleFTP::CopiesLeft() {
  static QHash<QString, QStringList> copies;
  return copies;
}

QString TBrindleFTP::AccountKey() const {
  return engine_->UserName + QLatin1Char('@') + engine_->FtpServer() + QLatin1Char(':') +
         QString::number(engine_->FtpPort);
}

void TBrindleFTP::CleanUp(TServerChore chore, const QString& folder) {
  const tFtpError error = lastError_;
  const QString addInfo = addInfo_, subject = subject_, wsaText = lastWSAErrorString_;
  const quint16 wsa = lastWSAError_;
  chore.Folder = folder;
  {
    TFlagScope quiet(quiet_);
    if (engine_->Connected) {
      if (RunChore(chore)) chore = {};
    }
    // Over a connection made anew the names must hold their folder.
    const auto absolute = [&](QString& name) {
      if (!name.isEmpty() && !name.startsWith(QLatin1Char('/')))
        name = folder.isEmpty() ? QString() : JoinRemotePath(folder, name);
    };
    absolute(chore.Target);
    absolute(chore.Aside);
    absolute(chore.Staged);
    if (chore.Target.isEmpty()) chore.Aside.clear();
    if (!chore.Aside.isEmpty() || !chore.Staged.isEmpty()) {
      // The connection dropped: whoever connects first sets the server right.
      PendingChores()[AccountKey()].append(chore);
      if (!engine_->Connected) {
        const bool refused = renameRefused_;
        if (Connect()) Disconnect();
        renameRefused_ = refused;
      }
    }
    for (const TServerChore& left : PendingChores().value(AccountKey())) {
      if (left.Target == chore.Target && left.Aside == chore.Aside && left.Staged == chore.Staged) {
        if (!left.Aside.isEmpty())
          problems_ << QStringLiteral("The file %1 is on the Internet Site as %2 until Tabrix connects to it again.")
                           .arg(left.Target, left.Aside);
        if (!left.Staged.isEmpty()) NoteLeftOnServer(left.Staged, {});
      }
    }
  }
  lastError_ = error;
  addInfo_ = addInfo;
  subject_ = subject;
  lastWSAError_ = wsa;
  lastWSAErrorString_ = wsaText;
}

bool TBrindleFTP::RunChore(TServerChore& chore) {
  if (!chore.Aside.isEmpty()) {
    // The page back first: the old copy, else the new one, whole.
    if (Rename(chore.Aside, chore.Target)) {
      chore.Aside.clear();
    } else if (engine_->Connected) {
      const bool targetThere = FileExists(chore.Target);
      const bool stagedPlaced = !targetThere && !chore.Staged.isEmpty() && Rename(chore.Staged, chore.Target);
      if (stagedPlaced) chore.Staged.clear();
      if (targetThere || stagedPlaced) {
        if (chore.AsideIsOurs && !RemoveChoreFile(chore.Aside, chore.Folder)) return false;
        chore.Aside.clear();
      } else if (engine_->Connected && !FileExists(chore.Aside)) {
        chore.Aside.clear();  // nothing is left to put back
      }
    }
    if (!engine_->Connected) return false;
  }
  if (!chore.Staged.isEmpty()) {
    if (!RemoveChoreFile(chore.Staged, chore.Folder)) return false;
    chore.Staged.clear();
  }
  // A page that has neither come back nor been replaced waits for the next try.
  return chore.Aside.isEmpty();
}

bool TBrindleFTP::RemoveChoreFile(const QString& name, const QString& folder) {
  if (DeleteFile(name)) return true;
  if (!engine_->Connected) return false;
  if (FileExists(name)) NoteLeftOnServer(name, folder);
  return engine_->Connected;
}

void TBrindleFTP::RunPendingChores() {
  const auto it = PendingChores().find(AccountKey());
  if (it == PendingChores().end()) return;
  QList<TServerChore> chores = *it;
  PendingChores().erase(it);
  const tFtpError error = lastError_;
  {
    TFlagScope quiet(quiet_);
    for (qsizetype i = 0; i < chores.size(); ++i) {
      if (RunChore(chores[i])) chores.removeAt(i--);
    }
  }
  lastError_ = error;
  if (!chores.isEmpty()) PendingChores()[AccountKey()] += chores;
}

void TBrindleFTP::NoteLeftOnServer(const QString& name, const QString& folder) {
  problems_ << QStringLiteral("Tabrix could not delete %1 from the Internet Site.").arg(name);
  // Its own copies go at the file's next upload; a cut page is replaced by it.
  const QString path = InFolder(name, folder);
  if (!path.startsWith(QLatin1Char('/')) || !path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).startsWith(QLatin1String("~tx")))
    return;
  QStringList& copies = CopiesLeft()[AccountKey()];
  if (!copies.contains(path)) copies << path;
}

void TBrindleFTP::NoteCopiesLeft(const QString& remoteFile, const QStringList& names) {
  if (names.isEmpty()) return;
  const QString path = InFolder(remoteFile, WorkingFolder());
  if (!path.startsWith(QLatin1Char('/'))) return;
  const QString there = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  QStringList& copies = CopiesLeft()[AccountKey()];
  for (const QString& name : names)
    if (!copies.contains(there + name)) copies << there + name;
}

void TBrindleFTP::RemoveCopiesLeftOf(const QString& remoteFile, const QString& folder, const QStringList& earlier) {
  if (earlier.isEmpty()) return;
  const QString path = InFolder(remoteFile, folder);
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString there = path.left(slash + 1), name = path.mid(slash + 1);
  const tFtpError error = lastError_;
  QStringList removed;
  {
    TFlagScope quiet(quiet_);
    for (const QString& copy : earlier) {
      if (!copy.startsWith(there) || !IsOwnCopyName(copy.mid(there.size()), name)) continue;
      if (DeleteFile(copy) || (engine_->Connected && !FileExists(copy))) {
        removed << copy;
      } else {
        NoteLeftOnServer(copy, {});
      }
    }
  }
  lastError_ = error;
  QStringList& copies = CopiesLeft()[AccountKey()];
  for (const QString& copy : removed) copies.removeAll(copy);
  if (copies.isEmpty()) CopiesLeft().remove(AccountKey());
}

bool TBrindleFTP::SendCommand(const QString& commandLine) {
  return Run(commandLine, [&] { return engine_->Quote(commandLine); });
}

bool TBrindleFTP::Chmod(const QString& fileName, const QString& mode) {
  return SendCommand(QStringLiteral("SITE chmod ") + mode + QLatin1Char(' ') + fileName);
}

// Asks by changing into the folder and back: listing it would answer "no"
// for an empty folder, and "yes" for a file on some servers.
bool TBrindleFTP::DirExists(const QString& name) {
  bool found = false;
  {
    TFlagScope quiet(quiet_);
    const QString back = engine_->GetPWD();
    if (!back.isEmpty() && ChangeDir(name)) {
      found = true;
      ChangeDir(back);
    }
  }
  lastError_ = errNone;
  return found;
}

// Asks for the file's modification time, which servers give for files and
// refuse for folders; a server without that command is asked by a listing.
bool TBrindleFTP::FileExists(const QString& name) {
  bool found = false;
  if (engine_->Connected) {
    TFlagScope quiet(quiet_);
    found = SendCommand(QStringLiteral("MDTM ") + name);
    const QString code = engine_->LastReply().left(3);
    if (!found && engine_->Connected && (code == QLatin1String("500") || code == QLatin1String("502")))
      found = ListedFileExists(name);
  }
  lastError_ = errNone;
  return found;
}

bool TBrindleFTP::ListedFileExists(const QString& name) {
  const QString saved = engine_->Filter;
  engine_->Filter = name;
  const bool listed = List();
  engine_->Filter = saved;
  const QString base = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  return listed && engine_->FileNames.contains(base);
}

void TBrindleFTP::Disconnect() { engine_->Disconnect(); }

void TBrindleFTP::Abort() {
  ++aborts_;
  engine_->Abort();
  if (active_) active_->failed = true;
  lastError_ = errCanceled;
}

void TBrindleFTP::KeepAlive() { engine_->Noop(); }

void TBrindleFTP::ClearError() {
  lastError_ = errNone;
  uploadProblem_.clear();
}

bool TBrindleFTP::ParseListLine(tFTPServerType serverType, const QString& line, QString& Name, QString& Size,
                                QString& Date, QString& Permissions, QString& Owner, QString& Group, quint8& Kind) {
  TFtpListEntry entry;
  const bool ok = ParseFtpListLine(FTPServerType(serverType), line, entry, parseState_);
  Name = entry.Name;
  Size = entry.Size;
  Date = entry.Date;
  Permissions = entry.Permissions;
  Owner = entry.Owner;
  Group = entry.Group;
  Kind = entry.Kind;
  return ok;
}

void TBrindleFTP::SetTimeOut(int value) {
  engine_->TimeOutConnect = value;
  engine_->TimeOutArp = value;
}

void TBrindleFTP::SetSiteTimeOut(int value) {
  SetTimeOut(value);
  engine_->TimeOutData = qMax(0, value);
}

// Only listings of the UNIX and Windows kinds give sizes in bytes; others
// count blocks or records.
qint64 TBrindleFTP::ListedSize(const QString& name) {
  const tFTPServerType type = GetServerType();
  if (type != stUNIX && type != stNT) return -1;
  TListParseState state;
  for (const QString& line : engine_->ListingLines) {
    TFtpListEntry entry;
    if (!ParseFtpListLine(FTPServerType(type), line, entry, state) || entry.Name != name || entry.Kind != 1) continue;
    return SizeInBytes(entry.Size);
  }
  return -1;
}

QHash<QString, qint64> TBrindleFTP::ListedSizes() {
  QHash<QString, qint64> sizes;
  const tFTPServerType type = GetServerType();
  if (type != stUNIX && type != stNT) return sizes;
  TListParseState state;
  for (const QString& line : engine_->ListingLines) {
    TFtpListEntry entry;
    if (!ParseFtpListLine(FTPServerType(type), line, entry, state) || entry.Kind != 1 || sizes.contains(entry.Name))
      continue;
    if (const qint64 size = SizeInBytes(entry.Size); size >= 0) sizes.insert(entry.Name, size);
  }
  return sizes;
}

qint64 TBrindleFTP::SizeInBytes(const QString& listedSize) const {
  const tFTPServerType type = GetServerType();
  if (type != stUNIX && type != stNT) return -1;
  bool number = false;
  const qint64 size = listedSize.toLongLong(&number);
  return number && size >= 0 ? size : -1;
}

// Servers of other kinds count records or blocks, and their text transfers
// may carry fewer bytes than the file holds: their sizes prove nothing.
qint64 TBrindleFTP::RemoteSize(const QString& name) {
  const tFTPServerType type = GetServerType();
  if (!engine_->Connected || (type != stUNIX && type != stNT)) return -1;
  qint64 size = -1;
  {
    TFlagScope quiet(quiet_);
    const QString command = QStringLiteral("SIZE ") + name;
    bool answered = SendCommand(command);
    // Some servers give sizes only in binary mode; the next transfer sets
    // its own type again.
    const QString code = engine_->LastReply().left(3);
    if (!answered && engine_->Connected && code == QLatin1String("550") && SendCommand(QStringLiteral("TYPE I")))
      answered = SendCommand(command);
    const QString reply = engine_->LastReply();
    bool number = false;
    if (answered && reply.startsWith(QLatin1String("213 "))) size = reply.mid(4).trimmed().toLongLong(&number);
    if (!number || size < 0) size = -1;
  }
  lastError_ = errNone;
  return size;
}

QString RemoteNameBeside(const QString& remotePath) {
  const qsizetype slash = remotePath.lastIndexOf(QLatin1Char('/'));
  return remotePath.left(slash + 1) +
         QStringLiteral("~tx%1-").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) +
         remotePath.mid(slash + 1);
}

bool IsOwnCopyName(const QString& name, const QString& fileName) {
  static const QRegularExpression pattern(QStringLiteral("^~tx[0-9a-f]{8}-"));
  return !fileName.isEmpty() && name.size() == kOwnCopyPrefixLength + fileName.size() && name.endsWith(fileName) &&
         pattern.match(name).hasMatch();
}

TRenameOver RenameRemoteOver(TBrindleFTP& ftp, const QString& from, const QString& to, QString* strandedAside) {
  if (ftp.Rename(from, to)) return TRenameOver::Renamed;
  if (ftp.LastError() == errCanceled || !ftp.Connected()) return TRenameOver::Broken;
  // A folder in the way is never moved aside, whatever it holds.
  if (ftp.DirExists(to)) return TRenameOver::TargetIsFolder;
  const QString aside = RemoteNameBeside(to);
  if (!ftp.Rename(to, aside)) {
    if (ftp.Connected()) return TRenameOver::Refused;
    // The reply was lost with the connection: the page may have moved.
    if (strandedAside) *strandedAside = aside;
    return TRenameOver::Broken;
  }
  if (ftp.Rename(from, to)) {
    ftp.DeleteFile(aside);
    return TRenameOver::Renamed;
  }
  const bool broken = ftp.LastError() == errCanceled || !ftp.Connected();
  if (!ftp.Rename(aside, to) && strandedAside) *strandedAside = aside;
  return broken ? TRenameOver::Broken : TRenameOver::Refused;
}

// A Windows server can be switched to UNIX-style listings; its lines then
// start with the entry type, not with a date.
tFTPServerType TBrindleFTP::GetServerType() const {
  const auto type = tFTPServerType(engine_->ServerType);
  const QStringList& lines = engine_->ListingLines;
  if (type == stNT && !lines.isEmpty() && !lines.first().isEmpty() && !lines.first()[0].isDigit()) return stUNIX;
  return type;
}

QString TBrindleFTP::GetLastErrorString() const {
  const QString local = engine_->LocalFile;
  switch (lastError_) {
    case errWInsockNotInitialized:
      return QStringLiteral(
          "The winsock interface could not be initialized. Make sure that winsock is installed on your system.");
    case errNetworkDown:
    case errNetworkUnreachable:
    case errAddressNotAvailable:
    case errHostUnreachable: return QLatin1String(kNetworkDown);
    case errInternalError:
    case errGeneralWinsockError:
    case errUnknown: return QLatin1String(kUnexpected);
    case errConnAborted:
    case errConnReset:
    case errPrematureDisconnect:
    case errServerDisconnected: return QLatin1String(kClosedByServer);
    case errConnectTimeOut: return QStringLiteral("The connection attempt to the server timed out.");
    case errOutofSockets:
      return QStringLiteral("The winsock is out of sockets. Close a winsock application before trying again.");
    case errConnectionRefused:
      return QStringLiteral(
          "The server refused the connection. Make sure that you have entered the correct value in setup for your FTP "
          "server.");
    case errProtocolError: return QStringLiteral("The FTP server has returned an invalid response.");
    case errCanceled: return QStringLiteral("The transaction was canceled.");
    case errAddressResolutionError:
      return QStringLiteral("Couldn't find Internet Site ") + engine_->FtpServer() +
             QStringLiteral(".\r\nPlease check that your details are correct.");
    case errNoServer: return QStringLiteral("No server specified");
    case errBadURL:
      return QStringLiteral("The name \"%1\" holds a line break and cannot be sent to the server.").arg(subject_);
    case errFileOpen: return QStringLiteral("Error opening ") + local;
    case errFileWrite: return QStringLiteral("Error writing to ") + local;
    case errFileRead: return QStringLiteral("Error reading from ") + local;
    case errFileNotFound: return QStringLiteral("Error opening ") + subject_;
    case errTimeOut: return QStringLiteral("The FTP server stopped answering. This connection will be closed.");
    case errServerDown: return QStringLiteral("The FTP server is down.");
    case errAccessDenied: return QStringLiteral("Access denied. Check your user ID and password.");
    case errDataError: return QStringLiteral("An error occured while transferring data.");
    case errUserName:
    case errPassword: return QLatin1String(kLoginFailed);
    default: return {};
  }
}

}  // namespace tabrix
