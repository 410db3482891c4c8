#include "ftp/uBrinFTP.h"

#include "common/uPathUtils.h"
#include "ftp/uServerWalk.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSet>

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

QString CouldNotDeleteText(const QString& name) {
  return QStringLiteral("Tabrix could not delete %1 from the Internet Site.").arg(name);
}

QString IncompleteText(const QString& remoteFile) {
  return QStringLiteral("The file %1 on the Internet Site is incomplete; it is replaced when it is next uploaded.")
      .arg(remoteFile);
}

QString UnknownInPlaceText(const QString& remoteFile) {
  return QStringLiteral("Cannot upload %1 because the Internet Site does not tell whether what it holds of this name "
                        "is a file; it was left as it is.")
      .arg(remoteFile);
}

// The folder a remote name lies in ("" for the current one) and its last part.
std::pair<QString, QString> SplitRemoteName(const QString& name) {
  const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return {QString(), name};
  return {slash == 0 ? QStringLiteral("/") : name.left(slash), name.mid(slash + 1)};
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

// The clients waiting on their servers now, and the pieces of work that
// hold a TWorkUnderWay (the GUI thread's alone).
QSet<TBrindleFTP*>& WaitingClients() {
  static QSet<TBrindleFTP*> clients;
  return clients;
}

int& WorkUnderWayCount() {
  static int count = 0;
  return count;
}

}  // namespace

TBrindleFTP::TWorkUnderWay::TWorkUnderWay() { ++WorkUnderWayCount(); }
TBrindleFTP::TWorkUnderWay::~TWorkUnderWay() { --WorkUnderWayCount(); }

bool TBrindleFTP::AnyUnderWay() { return WorkUnderWayCount() > 0 || !WaitingClients().isEmpty(); }

void TBrindleFTP::AbortAllUnderWay() {
  // A copy: an abort may end a wait, and with it the client's entry.
  const QSet<TBrindleFTP*> clients = WaitingClients();
  for (TBrindleFTP* client : clients)
    if (WaitingClients().contains(client)) client->Abort();
}

quint64 TBrindleFTP::NewChangeMark() { return ++ChangeClock(); }

quint64 TBrindleFTP::LastOwnChange() const { return OwnChanges().value(AccountKey(), 0); }

void TBrindleFTP::NoteOwnChange() { OwnChanges()[AccountKey()] = NewChangeMark(); }

TBrindleFTP::TBrindleFTP(QObject* owner) : QObject(owner), engine_(new TStarFtp(this)) { InstallHandlers(); }

TBrindleFTP::~TBrindleFTP() { WaitingClients().remove(this); }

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
  // Known to the program as waiting until the outermost wait is over.
  struct TWaiting {
    TBrindleFTP* client;
    bool outermost;
    ~TWaiting() {
      if (outermost) WaitingClients().remove(client);
    }
  } waiting{this, !WaitingClients().contains(this)};
  WaitingClients().insert(this);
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
  noFolderFacts_ = false;
  folderFactsChosen_ = false;
  createRefused_ = false;
  workingFolder_.clear();
  folderEntered_.clear();
  leftovers_.reset();
  if (!Run(engine_->FtpServer(), [this] { return engine_->Connect(); })) return false;
  RunPendingChores();
  return true;
}

bool TBrindleFTP::ChangeDir(const QString& folder) {
  const bool changed = Run(folder, [&] { return engine_->ChangeDir(folder); });
  // Known without asking only when named in full; else asked when needed.
  if (changed) {
    workingFolder_ = folder.startsWith(QLatin1Char('/')) ? folder : QString();
    folderEntered_ = workingFolder_.isEmpty() ? QString() : CleanServerPath(folder);
  }
  return changed;
}

QString TBrindleFTP::FolderNamed() {
  if (!engine_->Connected) return {};
  QString folder;
  {
    TFlagScope quiet(quiet_);
    folder = engine_->GetPWD();
  }
  if (!folder.startsWith(QLatin1Char('/'))) return {};
  workingFolder_ = folder;
  return folder;
}

QString TBrindleFTP::FolderIdentity() {
  if (!engine_->Connected || noFolderFacts_) return {};
  bool answered;
  {
    TFlagScope quiet(quiet_);
    // A server need not give the fact unless asked for it.
    if (!folderFactsChosen_) {
      folderFactsChosen_ = true;
      SendCommand(QStringLiteral("OPTS MLST type;unique;"));
    }
    answered = SendCommand(QStringLiteral("MLST"));
    lastError_ = errNone;
  }
  if (!answered) {
    noFolderFacts_ = noFolderFacts_ || engine_->LastReply().startsWith(QLatin1Char('5'));
    return {};
  }
  // " type=dir;unique=803g1b;modify=...; /path": the facts end at the
  // first blank after the leading one.
  for (const QString& line : engine_->LastReplyLines()) {
    if (!line.startsWith(QLatin1Char(' '))) continue;
    const QString facts = line.mid(1).section(QLatin1Char(' '), 0, 0);
    for (const QString& fact : facts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const qsizetype equals = fact.indexOf(QLatin1Char('='));
      if (equals > 0 && fact.left(equals).compare(QLatin1String("unique"), Qt::CaseInsensitive) == 0)
        return fact.mid(equals + 1);
    }
  }
  return {};
}

bool TBrindleFTP::ReturnTo(const QString& folder) {
  if (!ChangeDir(folder)) return false;
  const QString named = FolderNamed();
  return !named.isEmpty() && CleanServerPath(named) == CleanServerPath(folder);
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
  storeRefusal_.clear();
  // Whatever way the upload ends, what it left undone is told.
  struct TTell {
    TBrindleFTP& ftp;
    ~TTell() { ftp.uploadProblem_ = ftp.problems_.join(QLatin1Char('\n')); }
  } tell{*this};
  const quint64 aborts = aborts_;
  const auto cancelled = [&] { return aborts_ != aborts; };
  // Copies earlier uploads left go once this one is up; one this upload
  // could not delete is not asked for again at once.
  const QStringList earlier = Leftovers().Copies;
  // Where a relative name lies, should a cut file have to be removed over a
  // connection made anew.
  const QString folder = remoteFile.startsWith(QLatin1Char('/')) ? QString() : WorkingFolder();
  // Servers leave names starting with a dot out of listings: such a page
  // goes up as one that is there, so that an account which may not make it
  // again is found out before the page is touched.
  if (SplitRemoteName(remoteFile).second.startsWith(QLatin1Char('.'))) targetAbsent = false;
  if (!renameRefused_ && !targetAbsent) {
    const QString staged = RemoteNameBeside(remoteFile);
    bool refusedOutright = false;
    if (!PutStaged(localFile, staged, refusedOutright)) {
      // The user knows the page, not the copy staged beside it.
      storeRefusal_ =
          engine_->LastReply().trimmed().replace(SplitRemoteName(staged).second, SplitRemoteName(remoteFile).second);
      if (!refusedOutright || cancelled()) {
        if (StoreReached()) CleanUp({.Target = remoteFile, .Staged = staged}, folder);
        subject_ = remoteFile;
        return false;
      }
      // The account may replace files but not make new names: nothing was
      // stored, and the file goes up directly as where renames are refused.
      renameRefused_ = true;
      createRefused_ = true;
    } else if (cancelled()) {
      CleanUp({.Target = remoteFile, .Staged = staged}, folder);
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
        if (!backup.isEmpty() && FileExists(remoteFile)) {
          QString oldBackup;
          const TRenameOver kept = RenameRemoteOver(*this, remoteFile, backup, &oldBackup);
          backedUp = kept == TRenameOver::Renamed || kept == TRenameOver::RenamedOldKept;
          if (kept == TRenameOver::RenamedOldKept) NoteLeftOnServer(oldBackup, folder);
        }
        renamed = RenameRemoteOver(*this, staged, remoteFile, &aside);
      }
      if (renamed == TRenameOver::Renamed || renamed == TRenameOver::RenamedOldKept) {
        if (renamed == TRenameOver::RenamedOldKept) NoteLeftOnServer(aside, folder);
        SettleLeftoversOf(remoteFile, folder, earlier);
        return true;
      }
      const tFtpError why = cancelled() ? errCanceled : quietError_;
      const bool leftInPlace = renamed == TRenameOver::TargetIsFolder || renamed == TRenameOver::TargetUnknown;
      TServerChore chore{.Target = remoteFile, .Aside = aside, .Staged = staged};
      if (backedUp && chore.Aside.isEmpty()) {
        chore.Aside = backup;
        chore.AsideIsOurs = false;
      }
      CleanUp(chore, folder);
      // What the checks of the target met is no failure of the upload.
      lastError_ = leftInPlace && !cancelled() ? errNone : why;
      if (leftInPlace) {
        problems_.prepend(renamed == TRenameOver::TargetIsFolder ? FolderInPlaceText(remoteFile)
                                                                  : UnknownInPlaceText(remoteFile));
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
    storeRefusal_.clear();
    SettleLeftoversOf(remoteFile, folder, earlier);
    return true;
  }
  storeRefusal_ = engine_->LastReply().trimmed();
  if (!StoreReached()) return false;
  // Where the name could not be made again, the cut file is the page's
  // only place: it stays, and the next upload replaces it. A listing that
  // said the page was not there proves nothing: the server may hide it.
  if (createRefused_) {
    NoteLeftIncomplete(remoteFile, folder);
  } else {
    CleanUp({.Target = remoteFile, .Staged = remoteFile}, folder);
  }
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
    if (!chore.Staged.isEmpty() && chore.Staged == chore.Target) {
      RemoveCutPage(chore.Target);
      chore.Staged.clear();
    } else if (!chore.Aside.isEmpty() || !chore.Staged.isEmpty()) {
      // The connection dropped: whoever connects first sets the server right.
      {
        TServerLeftovers left = Leftovers();
        left.Chores.append(chore);
        SaveLeftovers(left);
      }
      if (!engine_->Connected) {
        const bool refused = renameRefused_;
        if (Connect()) Disconnect();
        renameRefused_ = refused;
      }
    }
    // What waits for the page, whichever connection left it, says where
    // the page is.
    const QList<TServerChore> waiting = Leftovers().Chores;
    for (const TServerChore& left : waiting) {
      if (chore.Target.isEmpty() || left.Target != chore.Target || left.Staged == left.Target) continue;
      if (!left.Aside.isEmpty()) {
        problems_ << QStringLiteral("The file %1 is on the Internet Site as %2 until Tabrix connects to it again.")
                         .arg(left.Target, left.Aside);
        if (!left.Staged.isEmpty())
          problems_ << QStringLiteral("The new %1 is on the Internet Site as %2 until Tabrix connects to it again.")
                           .arg(left.Target, left.Staged);
      } else if (!left.Staged.isEmpty()) {
        NoteLeftOnServer(left.Staged, {});
      }
    }
  }
  lastError_ = error;
  addInfo_ = addInfo;
  subject_ = subject;
  lastWSAError_ = wsa;
  lastWSAErrorString_ = wsaText;
}

// The file a direct store cut short is the page itself, which no record
// ever deletes: it is named as cut before the connection is made again, so
// a process ended on the way leaves only a page the next upload replaces.
// The connection made at once deletes it, as this process knows it for its
// own.
void TBrindleFTP::RemoveCutPage(const QString& page) {
  NoteLeftIncomplete(page, {});
  const bool refused = renameRefused_;
  if (Connect()) {
    if (DeleteFile(page) || (engine_->Connected && !FileExists(page))) {
      problems_.removeAll(IncompleteText(page));
      TServerLeftovers left = Leftovers();
      left.CutFiles.removeAll(page);
      SaveLeftovers(left);
    }
    Disconnect();
  }
  renameRefused_ = refused;
}

bool TBrindleFTP::RunChore(TServerChore& chore) {
  if (!chore.Aside.isEmpty()) {
    // The page back first: the old copy, else the new one, whole; a page
    // put in its place meanwhile stays, as nothing is renamed over it.
    bool inPlace = FileExists(chore.Target);
    if (!engine_->Connected) return false;
    if (!inPlace && Rename(chore.Aside, chore.Target)) {
      chore.Aside.clear();
      inPlace = true;
    }
    if (!inPlace && engine_->Connected && !chore.Staged.isEmpty() && Rename(chore.Staged, chore.Target)) {
      inPlace = true;
      chore.Staged.clear();
    }
    // While the page is in neither place, every copy of it stays.
    if (!inPlace || !engine_->Connected) return false;
    if (!chore.Aside.isEmpty() && chore.AsideIsOurs && !RemoveChoreFile(chore.Aside, chore.Folder)) return false;
    chore.Aside.clear();
  }
  if (!chore.Staged.isEmpty()) {
    if (!RemoveChoreFile(chore.Staged, chore.Folder)) return false;
    chore.Staged.clear();
  }
  return true;
}

bool TBrindleFTP::RemoveChoreFile(const QString& name, const QString& folder) {
  if (DeleteFile(name)) return true;
  if (!engine_->Connected) return false;
  if (FileExists(name)) NoteLeftOnServer(name, folder);
  return engine_->Connected;
}

const TServerLeftovers& TBrindleFTP::Leftovers() {
  if (!leftovers_) leftovers_.emplace(AccountKey());
  return *leftovers_;
}

void TBrindleFTP::SaveLeftovers(TServerLeftovers& left) {
  left.Save();
  leftovers_.reset();
}

void TBrindleFTP::RunPendingChores() {
  TServerLeftovers left = Leftovers();
  if (left.Chores.isEmpty()) return;
  const tFtpError error = lastError_;
  {
    TFlagScope quiet(quiet_);
    for (qsizetype i = 0; i < left.Chores.size(); ++i) {
      if (RunChore(left.Chores[i])) left.Chores.removeAt(i--);
    }
  }
  lastError_ = error;
  // What a chore noted meanwhile is kept along with what stays undone.
  TServerLeftovers now = Leftovers();
  now.Chores = left.Chores;
  SaveLeftovers(now);
}

void TBrindleFTP::NoteLeftOnServer(const QString& name, const QString& folder) {
  const QString path = InFolder(name, folder);
  const QString base = SplitRemoteName(path).second;
  // A chore's file that is none of the program's copies is a page a direct
  // store cut short.
  if (!IsOwnCopyName(base, base.mid(kOwnCopyPrefixLength))) return NoteLeftIncomplete(name, folder);
  problems_ << CouldNotDeleteText(name);
  // Its own copies go at the file's next upload.
  RememberLeftover(&TServerLeftovers::Copies, path);
}

void TBrindleFTP::RememberLeftover(QStringList TServerLeftovers::*list, const QString& path) {
  if (!path.startsWith(QLatin1Char('/')) || (Leftovers().*list).contains(path)) return;
  TServerLeftovers left = Leftovers();
  (left.*list) << path;
  SaveLeftovers(left);
}

void TBrindleFTP::NoteLeftIncomplete(const QString& remoteFile, const QString& folder) {
  problems_ << IncompleteText(remoteFile);
  RememberLeftover(&TServerLeftovers::CutFiles, InFolder(remoteFile, folder));
}

bool TBrindleFTP::LeftIncomplete(const QString& remoteFile) {
  // Asked before the working folder, which may cost the server a question.
  const QStringList& cut = Leftovers().CutFiles;
  return !cut.isEmpty() && cut.contains(InFolder(remoteFile, WorkingFolder()));
}

void TBrindleFTP::SettleLeftoversOf(const QString& remoteFile, const QString& folder, const QStringList& earlier) {
  const QString path = InFolder(remoteFile, folder);
  if (!path.startsWith(QLatin1Char('/'))) return;
  TServerLeftovers left = Leftovers();
  if (left.Chores.isEmpty() && earlier.isEmpty() && left.CutFiles.isEmpty()) return;
  // The page is in place: what waited to put it back, and every copy of it
  // the program left, can go. Nothing else is touched.
  QStringList doomed;
  const qsizetype chores = left.Chores.size();
  for (qsizetype i = 0; i < left.Chores.size(); ++i) {
    const TServerChore& chore = left.Chores[i];
    if (chore.Target != path) continue;
    if (!chore.Aside.isEmpty() && chore.AsideIsOurs) doomed << chore.Aside;
    if (!chore.Staged.isEmpty() && chore.Staged != path) doomed << chore.Staged;
    left.Chores.removeAt(i--);
  }
  for (const QString& copy : earlier)
    if (IsOwnCopyOf(copy, path) && !doomed.contains(copy)) doomed << copy;
  const bool wasCut = left.CutFiles.removeAll(path) > 0;
  if (doomed.isEmpty() && !wasCut && left.Chores.size() == chores) return;
  const tFtpError error = lastError_;
  {
    TFlagScope quiet(quiet_);
    for (const QString& copy : doomed) {
      if (DeleteFile(copy) || (engine_->Connected && !FileExists(copy))) {
        left.Copies.removeAll(copy);
      } else {
        problems_ << CouldNotDeleteText(copy);
        if (!left.Copies.contains(copy)) left.Copies << copy;
      }
    }
  }
  lastError_ = error;
  SaveLeftovers(left);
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
  const bool found = Enters(name).value_or(false);
  lastError_ = errNone;
  return found;
}

std::optional<bool> TBrindleFTP::Enters(const QString& name) {
  TFlagScope quiet(quiet_);
  // Without the folder to come back to, the client stays where it is.
  const QString back = WorkingFolder();
  if (!back.startsWith(QLatin1Char('/'))) return std::nullopt;
  if (!ChangeDir(name)) return false;
  ChangeDir(back);
  return true;
}

bool TBrindleFTP::AnswersAsFile(const QString& name) {
  if (!engine_->Connected) return false;
  TFlagScope quiet(quiet_);
  return SendCommand(QStringLiteral("MDTM ") + name) ||
         (engine_->Connected && SendCommand(QStringLiteral("SIZE ") + name));
}

TBrindleFTP::TRemoteKind TBrindleFTP::ListedKind(const QString& name) {
  const auto [folder, base] = SplitRemoteName(name);
  const QString saved = engine_->Filter;
  engine_->Filter = folder;
  bool listed = false;
  {
    TFlagScope quiet(quiet_);
    listed = List();
  }
  engine_->Filter = saved;
  lastError_ = errNone;
  if (!listed) return TRemoteKind::Unknown;
  if (engine_->FileNames.contains(base)) return TRemoteKind::File;
  if (engine_->DirNames.contains(base)) return TRemoteKind::Folder;
  return TRemoteKind::Unknown;
}

// A server may answer MDTM for a folder, or let a client "into" a file:
// where the two say the same, or nothing, the folder's listing decides.
TBrindleFTP::TRemoteKind TBrindleFTP::KindOf(const QString& name, bool listingFirst) {
  // A question refused on the way (a PWD, say) is no failure of the caller's.
  const tFtpError quietBefore = quietError_;
  struct TRestore {
    TBrindleFTP& ftp;
    tFtpError error;
    ~TRestore() {
      if (ftp.engine_->Connected) ftp.quietError_ = error;
    }
  } restore{*this, quietBefore};
  if (listingFirst) {
    if (const TRemoteKind listed = ListedKind(name); listed != TRemoteKind::Unknown) return listed;
    if (!engine_->Connected) return TRemoteKind::Unknown;
  }
  const bool fileSaid = AnswersAsFile(name);
  const std::optional<bool> entered = engine_->Connected ? Enters(name) : std::nullopt;
  lastError_ = errNone;
  if (fileSaid && entered != true) return TRemoteKind::File;
  if (!fileSaid && entered == true) return TRemoteKind::Folder;
  if (listingFirst || !engine_->Connected) return TRemoteKind::Unknown;
  return ListedKind(name);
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
      found = ListedKind(name) == TRemoteKind::File;
  }
  lastError_ = errNone;
  return found;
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

QHash<QString, QString> TBrindleFTP::ListedLinkTargets() {
  QHash<QString, QString> targets;
  const tFTPServerType type = GetServerType();
  TListParseState state;
  for (const QString& line : engine_->ListingLines) {
    TFtpListEntry entry;
    if (!ParseFtpListLine(FTPServerType(type), line, entry, state) || entry.Kind != 2) continue;
    // The parser ends a link's name at the first arrow; its target follows.
    const qsizetype arrow = line.indexOf(QLatin1String(" -> "));
    if (arrow < 0 || targets.contains(entry.Name)) continue;
    const QString target = line.mid(arrow + 4).trimmed();
    if (!target.isEmpty()) targets.insert(entry.Name, target);
  }
  return targets;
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

namespace {

// Undoes a move aside of what proved not to be the page: the new file goes
// back to `from` and what was moved to its place again.
TRenameOver PutBackAside(TBrindleFTP& ftp, const QString& from, const QString& to, const QString& aside,
                         TBrindleFTP::TRemoteKind kind, QString* strandedAside) {
  if (ftp.Rename(to, from) && ftp.Rename(aside, to))
    return kind == TBrindleFTP::TRemoteKind::Folder ? TRenameOver::TargetIsFolder : TRenameOver::TargetUnknown;
  if (strandedAside) *strandedAside = aside;
  return TRenameOver::Broken;
}

}  // namespace

TRenameOver RenameRemoteOver(TBrindleFTP& ftp, const QString& from, const QString& to, QString* strandedAside) {
  using TKind = TBrindleFTP::TRemoteKind;
  if (ftp.Rename(from, to)) return TRenameOver::Renamed;
  if (ftp.LastError() == errCanceled || !ftp.Connected()) return TRenameOver::Broken;
  // Only what is known to be a file is moved aside: a folder stays, whatever
  // it holds, and so does what the server tells nothing of.
  const TKind kind = ftp.KindOf(to);
  if (kind != TKind::File) {
    if (!ftp.Connected()) return TRenameOver::Broken;
    return kind == TKind::Folder ? TRenameOver::TargetIsFolder : TRenameOver::TargetUnknown;
  }
  const QString aside = RemoteNameBeside(to);
  if (!ftp.Rename(to, aside)) {
    if (ftp.Connected()) return TRenameOver::Refused;
    // The reply was lost with the connection: the page may have moved.
    if (strandedAside) *strandedAside = aside;
    return TRenameOver::Broken;
  }
  if (ftp.Rename(from, to)) {
    if (ftp.DeleteFile(aside)) return TRenameOver::Renamed;
    // The server keeps what was moved: the old page, or what only looked
    // like one to it (a folder it would not delete).
    const TKind moved = ftp.Connected() ? ftp.KindOf(aside, true) : TKind::File;
    if (moved != TKind::File && ftp.Connected()) return PutBackAside(ftp, from, to, aside, moved, strandedAside);
    if (strandedAside) *strandedAside = aside;
    return TRenameOver::RenamedOldKept;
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
      if (!engine_->LookupProblem.isEmpty())
        return QStringLiteral("Couldn't look up Internet Site ") + engine_->FtpServer() + QStringLiteral(": ") +
               engine_->LookupProblem + QLatin1Char('.');
      return QStringLiteral("Couldn't find Internet Site ") + engine_->FtpServer() +
             QStringLiteral(".\r\nPlease check that your details are correct.");
    case errNoServer: return QStringLiteral("No server specified");
    case errBadURL:
      return QStringLiteral("The name \"%1\" holds a line break and cannot be sent to the server.").arg(subject_);
    case errFileOpen:
    case errFileWrite: {
      const QString problem = LocalFileProblem();
      return (lastError_ == errFileOpen ? QStringLiteral("Error opening ") : QStringLiteral("Error writing to ")) +
             local + (problem.isEmpty() ? QString() : QStringLiteral(": ") + problem);
    }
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
