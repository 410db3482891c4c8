#include "ftp/Ftp.h"

#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>

namespace tabrix {

namespace {

// How long the answers to an abort are awaited before the engine goes on.
constexpr int kDrainTimeOut = 5000;

struct WinsockMapping {
  int code;
  tFtpError error;
};

constexpr WinsockMapping kWinsockToFtp[] = {
    {10004, errInternalError},        {10014, errInternalError},       {10022, errInternalError},
    {10036, errInternalError},        {10038, errInternalError},       {10040, errInternalError},
    {10045, errInternalError},        {10047, errInternalError},       {10048, errInternalError},
    {10056, errInternalError},        {10057, errInternalError},       {10058, errInternalError},
    {10013, errInvalidAddress},       {10024, errOutofSockets},        {10049, errAddressNotAvailable},
    {10050, errNetworkDown},          {10051, errNetworkUnreachable},  {10052, errGeneralWinsockError},
    {10055, errGeneralWinsockError},  {10053, errConnAborted},         {10054, errConnReset},
    {10060, errConnectTimeOut},       {10061, errConnectionRefused},   {10065, errHostUnreachable},
    {10093, errWInsockNotInitialized}, {11001, errAddressResolutionError}, {11002, errAddressResolutionError},
    {11003, errAddressResolutionError}, {11004, errAddressResolutionError},
};

// Replies that refuse a store before the server opens anything: the name
// (550 unavailable, 553 not allowed) or the account (530, 532).
bool RefusesTheStoreOutright(const QString& code) {
  return code == QLatin1String("550") || code == QLatin1String("553") || code == QLatin1String("530") ||
         code == QLatin1String("532");
}

bool IsDottedAddress(const QString& text) {
  in_addr a{};
  return ::inet_pton(AF_INET, text.toLatin1().constData(), &a) == 1;
}

// What the info event shows of a command: secrets never leave the engine.
QString ShownCommand(const QString& command) {
  for (const char* verb : {"PASS ", "ACCT "})
    if (command.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
      return command.left(5) + QStringLiteral("****\r\n");
  return command + QStringLiteral("\r\n");
}

}  // namespace

QString FtpQuotedPath(const QString& reply) {
  // RFC 959 writes a quote inside the name twice; the name ends at the
  // first quote that is not doubled, and a blank or the end of the line
  // follows it. A server that writes an inner quote once ("/a"b", or
  // "/a" b" with a blank after it) gives a reply that does not read so: it
  // names no path, rather than one cut at that quote. So a quote anywhere
  // after the closing one leaves the reply naming none.
  const qsizetype open = reply.indexOf(QLatin1Char('"'));
  if (open < 0) return {};
  QString path;
  for (qsizetype i = open + 1; i < reply.size(); ++i) {
    if (reply[i] != QLatin1Char('"')) {
      path += reply[i];
    } else if (i + 1 < reply.size() && reply[i + 1] == QLatin1Char('"')) {
      path += QLatin1Char('"');
      ++i;
    } else {
      const bool ends = i + 1 == reply.size() || reply[i + 1] == QLatin1Char(' ') ||
                        reply[i + 1] == QLatin1Char('\r') || reply[i + 1] == QLatin1Char('\n');
      qsizetype lineEnd = i + 1;
      while (lineEnd < reply.size() && reply[lineEnd] != QLatin1Char('\r') && reply[lineEnd] != QLatin1Char('\n'))
        ++lineEnd;
      const qsizetype quoteAfter = reply.indexOf(QLatin1Char('"'), i + 1);
      return !ends || (quoteAfter >= 0 && quoteAfter < lineEnd) || path.size() > 999 ? QString() : path;
    }
  }
  return {};
}

tFtpError FtpErrorFromWinsock(int code) {
  for (const WinsockMapping& m : kWinsockToFtp)
    if (m.code == code) return m.error;
  return errUnknown;
}

TStarFtp::TStarFtp(QObject* owner) : TStarSocket(owner) {
  Port = FtpPort;
  connectTimer_.setSingleShot(true);
  idleTimer_.setSingleShot(true);
  drainTimer_.setSingleShot(true);
  QObject::connect(&connectTimer_, &QTimer::timeout, this, [this] { ConnectTimerFired(); });
  QObject::connect(&idleTimer_, &QTimer::timeout, this, [this] { IdleTimerFired(); });
  QObject::connect(&drainTimer_, &QTimer::timeout, this, [this] { EndDrain(); });
  dataSocket_.StartWinsock();
  listenSocket_.StartWinsock();
}

TStarFtp::~TStarFtp() {
  OnFtpInfo = nullptr;
  OnFtpError = nullptr;
  CloseData();
  retrieveFile_.reset();
  Close();
}

void TStarFtp::SetFtpServer(const QString& value) {
  if (value.isEmpty()) return;
  ftpServer_ = value;
  // Only a complete dotted address is taken as one; "1host.example" is a name.
  if (IsDottedAddress(value)) {
    AddressText = value;
    HostName.clear();
  } else {
    HostName = value;
    AddressText.clear();
  }
}

// ---- requests ------------------------------------------------------------

bool TStarFtp::Connect() {
  if (Busy()) {
    DoInfo(fiBusy);
    return false;
  }
  halted_ = false;
  gonePosted_ = false;
  if (TimeOutConnect > 0) connectTimer_.start(TimeOutConnect);
  CurrentDir.clear();
  OnTimeOut = [this](TStarSocket*) { ConnectTimerFired(); };
  errorCode_ = errNone;
  success_ = true;
  ++operationSerial_;
  readyPosted_ = false;
  pendingOperation_ = opNone;
  loggedIn_ = false;
  typeInForce_ = -1;
  nameEncoding_ = TextEncoding::Utf8;
  if (!StartWinsock()) {
    RaiseError(errWInsockNotInitialized);
    return true;
  }
  if (ftpServer_.isEmpty()) SetFtpServer(AskNeed(0, ftpServer_));
  if (ftpServer_.isEmpty()) {
    RaiseError(errNoServer);
    return true;
  }
  SetFtpServer(ftpServer_);
  if (FtpPort == 0) FtpPort = 21;
  Port = FtpPort;
  pwdHandler_ = false;
  inMultiLine_ = false;
  multiLineCode_.clear();
  replyState_ = 0;
  OnConnect = [this](TStarSocket*) { ControlConnected(); };
  OnRead = [this](TStarSocket*) { ControlRead(); };
  OnClose = [this](TStarSocket*) { ControlClosed(); };
  loggingIn_ = true;
  CreateSocket();
  if (CheckSocketError()) return true;
  if (!AddressText.isEmpty()) {
    SetAddress(AddressText);
    SetPort(Port);
    StartConnect();
  } else {
    DoInfo(fiLookup, HostName);
    LookupHost(HostName);
  }
  CheckSocketError();
  return true;
}

void TStarFtp::Disconnect() {
  CloseData();
  FinishTransferFile(false);
  Close();
  connectTimer_.stop();
  idleTimer_.stop();
  drainTimer_.stop();
  busy_ = loggingIn_ = loggedIn_ = draining_ = false;
  Connected = false;
}

bool TStarFtp::Guard() {
  if (!Connected) {
    DoInfo(fiNotConnected);
    return false;
  }
  if (Busy()) {
    DoInfo(fiBusy);
    return false;
  }
  return true;
}

void TStarFtp::Begin(int operation) {
  success_ = true;
  errorCode_ = errNone;
  LocalFileProblem.clear();
  busy_ = true;
  keepAliveRunning_ = false;
  pendingOperation_ = operation;
  ++operationSerial_;
  readyPosted_ = false;
  TouchIdle();
}

bool TStarFtp::StartRequest(int operation, std::initializer_list<QString> arguments, bool& go) {
  go = false;
  if (!Guard()) return false;
  Begin(operation);
  // A line break in a name would let it smuggle in a second command.
  for (const QString& argument : arguments) {
    if (HasLineBreakOrNul(argument)) {
      RaiseError(errBadURL);
      EndOperation();
      return true;
    }
  }
  go = true;
  return true;
}

bool TStarFtp::SimpleRequest(int operation, const char* verb, const QString& argument, int state) {
  bool go = false;
  if (!StartRequest(operation, {argument}, go)) return false;
  if (go) SendCommandState(QLatin1String(verb) + QLatin1Char(' ') + argument, state);
  return true;
}

bool TStarFtp::ChangeDir(const QString& folder) { return SimpleRequest(opChangeDir, "CWD", folder, 50); }
bool TStarFtp::MakeDir(const QString& folder) { return SimpleRequest(opMakeDir, "MKD", folder, 50); }
bool TStarFtp::RemoveDir(const QString& folder) { return SimpleRequest(opRemoveDir, "RMD", folder, 50); }
bool TStarFtp::DeleteFile(const QString& file) { return SimpleRequest(opDeleteFile, "DELE", file, 50); }

bool TStarFtp::Rename(const QString& oldName, const QString& newName) {
  bool go = false;
  if (!StartRequest(opRename, {oldName, newName}, go)) return false;
  if (go) {
    newName_ = newName;
    SendCommandState(QStringLiteral("RNFR ") + oldName, 40);
  }
  return true;
}

bool TStarFtp::Quote(const QString& commandLine) {
  bool go = false;
  if (!StartRequest(opQuote, {commandLine}, go)) return false;
  const QString verb = commandLine.section(QLatin1Char(' '), 0, 0).toUpper();
  quoteAsks_ = verb == QLatin1String("SIZE") || verb == QLatin1String("MDTM") || verb == QLatin1String("NOOP") ||
               verb == QLatin1String("MLST");
  if (go) SendCommandState(commandLine, 50);
  return true;
}

void TStarFtp::Noop() {
  if (!Connected || Busy()) return;
  Quote(QStringLiteral("NOOP"));
  keepAliveRunning_ = true;
}

bool TStarFtp::List() {
  bool go = false;
  if (!StartRequest(opList, {Filter}, go)) return false;
  if (go) {
    listingDone_ = false;
    SendCommandState(QStringLiteral("PWD"), 7);
  }
  return true;
}

void TStarFtp::Abort() {
  if (busy_ || replyState_ == 6) {
    if (aborting_ || draining_) return;
    aborting_ = true;
    loggingIn_ = false;  // an abort during the login's CWD ends the login
    // The interrupted command's own final answer (when still due) and the
    // answer to ABOR are read and dropped before anything else is sent.
    drainReplies_ = (pwdHandler_ || replyState_ != 100) ? 2 : 1;
    draining_ = true;
    drainTimer_.start(kDrainTimeOut);
    static const char interrupt[] = {'\xFF', '\xF4'};
    static const char dataMark[] = {'\xFF', '\xF2'};
    if (!SendRaw(QByteArray(interrupt, 2), false) || !SendRaw(QByteArray(dataMark, 2), true)) return;
    // Nothing follows ABOR: a data mark sent after it would be read as the
    // start of the next command.
    SendCommand(QStringLiteral("ABOR"));
    if (halted_ || !IsOpen()) return;
  } else if (replyState_ <= 5) {
    CloseData();
    Close();
    SocketError = 0;
    Connected = false;
    loggingIn_ = false;
    connectTimer_.stop();
  }
  // Whatever the server still does, this transfer's sockets are done with.
  CloseData();
  RaiseError(errCanceled);
  replyState_ = 100;
  PostReady();
}

QString TStarFtp::GetPWD() {
  if (!Connected) {
    DoInfo(fiNotConnected);
    return {};
  }
  // A keep-alive or the end of an abort is over in a moment: wait for it
  // rather than answer with no folder at all.
  while (BusyBriefly() && Connected) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!Connected || Busy()) {
    DoInfo(Connected ? fiBusy : fiNotConnected);
    return {};
  }
  Begin(opNone);
  CurrentDir.clear();
  pwdHandler_ = true;
  SendCommandState(QStringLiteral("PWD"), 100);
  while (busy_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  pwdHandler_ = false;
  return CurrentDir;
}

// ---- events, errors, completion -------------------------------------------

void TStarFtp::DoInfo(int info, const QString& addInfo) {
  if (OnFtpInfo) OnFtpInfo(this, info, addInfo);
}

void TStarFtp::RaiseError(tFtpError code) {
  success_ = false;
  errorCode_ = code;
  connectTimer_.stop();
  if (OnFtpError) OnFtpError(this, code, QStringLiteral("Error"));
}

void TStarFtp::FatalError(tFtpError code) {
  if (halted_) return;
  const quint16 cause = SocketError;  // closing must not hide why
  CloseData();
  Close();
  SocketError = cause;
  Connected = false;
  success_ = false;
  errorCode_ = code;
  FinishTransferFile(false);
  loggingIn_ = loggedIn_ = draining_ = false;
  idleTimer_.stop();
  drainTimer_.stop();
  if (OnFtpError) OnFtpError(this, code, QStringLiteral("Error"));
  connectTimer_.stop();
  PostGone();
  busy_ = false;
}

void TStarFtp::PostReady() {
  if (readyPosted_) return;
  readyPosted_ = true;
  PostMessage(msgReady, operationSerial_);
}

void TStarFtp::PostGone() {
  if (gonePosted_) return;
  gonePosted_ = true;
  PostMessage(msgConnectionGone);
}

void TStarFtp::EndOperation() {
  replyState_ = 100;
  PostReady();
}

void TStarFtp::OwnerMessage(int message, quint64 tag) {
  if (message == msgReady) {
    // A ready message of an operation already over changes nothing.
    if (tag == operationSerial_) CompleteOperation();
  } else if (message == msgConnectionGone) {
    busy_ = false;
    if (OnFtpQuit) OnFtpQuit(this);
  }
}

void TStarFtp::CompleteOperation() {
  busy_ = false;
  keepAliveRunning_ = false;
  idleTimer_.stop();
  if (aborting_) {
    CloseData();
    aborting_ = false;
    inTransfer_ = false;
  }
  // A server may end the data connection early and still report success:
  // a download short of the size it was given is a failure all the same.
  if (success_ && pendingOperation_ == opGet && RetrieveCameShort()) RaiseError(errDataError);
  // A downloaded file replaces the local one only at its own retrieve's
  // successful end; anything else throws the temporary file away.
  FinishTransferFile(success_ && pendingOperation_ == opGet);
  // After a failure, or a command of the caller's own (which may be a TYPE),
  // the next transfer says its type again; a question about a file changes
  // nothing, answered or not.
  const bool question = pendingOperation_ == opQuote && quoteAsks_;
  if ((!success_ || pendingOperation_ == opQuote) && !question) typeInForce_ = -1;
  if (OnFtpReady) OnFtpReady(this);
  const int operation = pendingOperation_;
  pendingOperation_ = opNone;
  if (operation == opLogin) connectTimer_.stop();
  FireCompletion(operation);
}

void TStarFtp::FireCompletion(int operation) {
  const TFtpNotify* event = nullptr;
  switch (operation) {
    case opLogin: event = &OnLoggedIn; break;
    case opChangeDir: event = &OnDirectoryChanged; break;
    case opMakeDir: event = &OnDirectoryCreated; break;
    case opRemoveDir: event = &OnDirectoryDeleted; break;
    case opDeleteFile: event = &OnFileDeleted; break;
    case opGet: event = &OnFileReceived; break;
    case opPut: event = &OnFileStored; break;
    case opList: event = &OnListingDone; break;
    case opRename: event = &OnFileRenamed; break;
    case opQuote: event = &OnCommandIssued; break;
    default: return;
  }
  if (*event) (*event)(this);
}

bool TStarFtp::CheckSocketError() {
  if (halted_) {
    errorCode_ = errAbortion;
    return true;
  }
  if (SocketError != 0) {
    FatalError(FtpErrorFromWinsock(SocketError));
    AbortAll();
    return true;
  }
  errorCode_ = errNone;
  return false;
}

void TStarFtp::AbortAll() {
  if (halted_) return;
  halted_ = true;
  CloseData();
  Close();
  PostGone();
}

void TStarFtp::ConnectTimerFired() {
  connectTimer_.stop();
  // A failed login has reported its error; a server that does not answer
  // its QUIT only ends the session.
  if (replyState_ == 60) return EndSession();
  FatalError(errConnectTimeOut);
}

void TStarFtp::IdleTimerFired() {
  // A box shown from within the sending (a refused close's notice, say)
  // keeps the file from going out while the user reads it: the server is
  // not silent, it is waiting for us.
  if (storeLoopLevel_ >= 0 && QThread::currentThread()->loopLevel() > storeLoopLevel_) {
    TouchIdle();
    return;
  }
  if (busy_ && !loggingIn_) FatalError(errTimeOut);
}

void TStarFtp::TouchIdle() {
  const int limit = inTransfer_ && TimeOutData > 0 ? TimeOutData : TimeOutIdle;
  if (limit > 0 && busy_) idleTimer_.start(limit);
}

QString TStarFtp::AskNeed(int need, const QString& current) {
  QString value = current;
  if (value.isEmpty() && OnFtpNeedInfo) OnFtpNeedInfo(this, need, value);
  return value;
}

QString TStarFtp::DecodeNames(const QByteArray& raw) {
  const TextFileContents decoded = DecodeText(raw);
  // Only bytes beyond ASCII tell one encoding from the other.
  const bool plain = std::all_of(raw.begin(), raw.end(), [](char c) { return quint8(c) < 0x80; });
  if (!plain)
    nameEncoding_ =
        decoded.encoding == TextEncoding::Windows1252 ? TextEncoding::Windows1252 : TextEncoding::Utf8;
  return decoded.text;
}

// ---- the control connection ------------------------------------------------

void TStarFtp::SendCommand(const QString& command) {
  if (halted_) return;
  DoInfo(fiCommandSent, ShownCommand(command));
  SendRaw(EncodeText(command, nameEncoding_) + "\r\n", false);
}

void TStarFtp::SendCommandState(const QString& command, int state) {
  replyState_ = state;
  SendCommand(command);
}

bool TStarFtp::SendRaw(const QByteArray& bytes, bool urgent) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    if (halted_) return false;
    const char* rest = bytes.constData() + done;
    const int length = int(bytes.size() - done);
    const int sent = urgent ? SendUrgent(rest, length) : Send(rest, length);
    if (sent > 0) {
      done += sent;
    } else if (CheckSocketError()) {
      return false;
    } else {
      WaitWritable();
    }
  }
  return true;
}

void TStarFtp::LookupDone() {
  if (CheckSocketError()) return;
  UseResolvedAddress();
  SetPort(Port);
  AddressText = GetAddressText();
  DoInfo(fiResolved, AddressText);
  StartConnect();
  CheckSocketError();
}

void TStarFtp::ControlConnected() {
  if (CheckSocketError()) return;
  replyState_ = 0;
  DoInfo(fiConnected, AddressText);
  Connected = true;
  controlRest_.clear();
  inReplyHandler_ = false;
}

// Reads a few blocks at a time (the socket reports the rest at once), so
// timers and the user's abort still run while a server floods the
// connection. Only whole lines count as a sign of life for the idle time-out.
void TStarFtp::ControlRead() {
  if (inReplyHandler_ || halted_) return;
  char buffer[4096];
  for (int round = 0; round < kBlocksPerEvent && !halted_; ++round) {
    const int n = Receive(buffer, sizeof buffer);
    if (CheckSocketError()) return;
    if (n == 0) break;
    const QByteArray chunk(buffer, n);
    DoInfo(fiReceived, QString::fromUtf8(chunk));
    controlRest_ += chunk;
    qsizetype start = 0, end;
    while ((end = controlRest_.indexOf('\n', start)) >= 0) {
      QByteArray line = controlRest_.mid(start, end - start);
      replyBytes_ += end + 1 - start;
      start = end + 1;
      if (line.endsWith('\r')) line.chop(1);
      TouchIdle();
      inReplyHandler_ = true;
      // A folder the server names may come back in a later command.
      const bool names = pwdHandler_ || replyState_ == 7;
      HandleLine(names ? DecodeNames(line) : DecodeText(line).text);
      inReplyHandler_ = false;
      if (halted_ || !IsOpen()) {
        controlRest_.clear();
        return;
      }
      if (!inMultiLine_) replyBytes_ = 0;
    }
    controlRest_.remove(0, start);
    if (controlRest_.size() > kMaxReplyLine || replyBytes_ + controlRest_.size() > kMaxReply) {
      controlRest_.clear();
      FatalError(errProtocolError);
      return;
    }
  }
}

void TStarFtp::ControlClosed() {
  ControlRead();
  DoInfo(fiNotConnected, QStringLiteral("Disconnected"));
  // A login that failed and waits for the answer to its QUIT has said why.
  const bool running = busy_ || (loggingIn_ && replyState_ != 60);
  if (running) {
    // The server dropped us mid-operation: say so, not just "failed".
    RaiseError(errServerDisconnected);
  }
  // Whatever was being transferred is incomplete.
  FinishTransferFile(false);
  PostReady();
  PostGone();
  Connected = false;
  busy_ = loggingIn_ = loggedIn_ = draining_ = false;
  CloseData();
  idleTimer_.stop();
  drainTimer_.stop();
  connectTimer_.stop();
}

void TStarFtp::HandleLine(const QString& line) {
  if (line.isEmpty()) return;
  const bool continued = line.size() >= 4 && line[3] == QLatin1Char('-');
  if (inMultiLine_) {
    if (!line.startsWith(multiLineCode_) || line.size() < 4 ||
        (line[3] != QLatin1Char(' ') && line[3] != QLatin1Char('-')) || continued) {
      // What a reply says between its first and last line (MLST's facts)
      // is kept for whoever asked, within the reply's own limit.
      replyLines_ << line;
      return;
    }
    inMultiLine_ = false;
  } else if (continued) {
    inMultiLine_ = true;
    multiLineCode_ = line.left(3);
    replyLines_ = QStringList{line};
    return;
  } else {
    replyLines_.clear();
  }
  lastReply_ = line;
  if (draining_)
    HandleDrainReply(line);
  else if (pwdHandler_)
    HandlePwdReply(line);
  else
    HandleReply(line);
}

// Of the answers an abort brings, 225 says no transfer was running: nothing
// more is due after it.
void TStarFtp::HandleDrainReply(const QString& reply) {
  if (reply.startsWith(QLatin1Char('1'))) return;
  if (--drainReplies_ <= 0 || reply.startsWith(QLatin1String("225"))) EndDrain();
}

void TStarFtp::EndDrain() {
  draining_ = false;
  drainTimer_.stop();
  replyState_ = 100;
}

void TStarFtp::HandlePwdReply(const QString& reply) {
  if (reply.startsWith(QLatin1Char('2')))
    CurrentDir = FtpQuotedPath(reply);
  else
    RaiseError(errProtocolError);
  PostReady();
}

// Ends a session after a failed login: the connection is closed quietly,
// its error having been reported already.
void TStarFtp::EndSession() {
  connectTimer_.stop();
  replyState_ = 100;
  loggingIn_ = false;
  CloseData();
  Close();
  SocketError = 0;
  Connected = false;
  PostGone();
}

void TStarFtp::LoginComplete() {
  DoInfo(fiLoggedIn, QStringLiteral("Logged in"));
  loggingIn_ = false;
  loggedIn_ = true;
  EndOperation();
}

void TStarFtp::HandleLoginReply(const QString& reply, QChar cls) {
  const QChar positive = QLatin1Char('2'), more = QLatin1Char('3');
  auto refuse = [this](tFtpError error) {
    RaiseError(error);
    SendCommandState(QStringLiteral("QUIT"), 60);
    // The call returns once the server has answered; not later than this.
    if (replyState_ == 60) connectTimer_.start(kDrainTimeOut);
  };
  auto sendSecret = [&](const char* verb, int need, QString& value, int state, tFtpError error) {
    value = AskNeed(need, value);
    if (HasLineBreakOrNul(value))
      refuse(error);
    else
      SendCommandState(QLatin1String(verb) + value, state);
  };
  switch (replyState_) {
    case 0:
      if (cls != positive) return FatalError(errServerDown);
      return sendSecret("USER ", 1, UserName, 1, errUserName);
    case 1:
      if (cls == positive) return SendCommandState(QStringLiteral("SYST"), 5);
      if (cls == more) return sendSecret("PASS ", 2, UserPassword, 2, errPassword);
      return refuse(errUserName);
    case 2:
      if (cls == positive) return SendCommandState(QStringLiteral("SYST"), 5);
      if (cls == more) return sendSecret("ACCT ", 3, UserAccount, 3, errAccount);
      return refuse(errPassword);
    case 3:
      if (cls == positive) return SendCommandState(QStringLiteral("SYST"), 5);
      return refuse(errAccount);
    case 5:
      pendingOperation_ = opLogin;
      ServerType = ServerTypeFromSyst(reply);
      if (!InitialDirectory.isEmpty() && !HasLineBreakOrNul(InitialDirectory))
        return SendCommandState(QStringLiteral("CWD ") + InitialDirectory, 6);
      return LoginComplete();
    case 6:
      if (cls != positive) DoInfo(fiRefused);
      return LoginComplete();
    default: return;
  }
}

void TStarFtp::HandleReply(const QString& reply) {
  const QChar cls = reply[0];
  const QString code = reply.left(3);
  const bool positive = cls == QLatin1Char('2');
  const bool preliminary = cls == QLatin1Char('1');
  auto fail = [this](tFtpError error) {
    RaiseError(error);
    EndOperation();
  };
  auto refused = [this] {
    DoInfo(fiRefused);
    success_ = false;
    EndOperation();
  };
  auto finalReply = [this] {
    replyDone_ = true;
    replyState_ = 100;
    if (dataDone_) PostReady();
  };
  auto dataFails = [&](tFtpError error) {
    CloseData();
    inTransfer_ = false;
    // The data side has failed and said so; the server's answer to that
    // only ends the operation.
    if (!success_ && errorCode_ != errNone) return EndOperation();
    if (error == errNone)
      refused();
    else
      fail(error);
  };
  auto refusedSetUp = [&] {
    CloseData();
    fail(errProtocolError);
  };
  auto openPort = [&](int state) {
    if (!positive) {
      typeInForce_ = -1;
      return refusedSetUp();
    }
    typeInForce_ = typeAsked_;
    SendPort(state);
  };
  switch (replyState_) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 6: return HandleLoginReply(reply, cls);
    case 7:
      if (!positive) return fail(errProtocolError);
      CurrentDir = FtpQuotedPath(reply);
      return SendType(AsciiTransfer, 8, 10);
    case 8:
    case 30:
      dataDone_ = replyDone_ = false;
      return openPort(replyState_ == 8 ? 10 : 31);
    case 20: return openPort(21);
    case 10:
      if (!positive) return refusedSetUp();
      ListingLines.clear();
      FileNames.clear();
      DirNames.clear();
      LinkNames.clear();
      listParse_ = TListParseState();
      return SendCommandState(Filter.isEmpty() ? QStringLiteral("LIST") : QStringLiteral("LIST ") + Filter, 12);
    case 21:
    case 31:
      if (!positive) return refusedSetUp();
      if (replyState_ == 21) return SendCommandState(QStringLiteral("RETR ") + RemoteFile, 22);
      // Servers truncate the target as STOR arrives, before they answer it.
      storeReached_ = true;
      storeOpened_ = storeAnswered_ = false;
      SendCommandState(QStringLiteral("STOR ") + RemoteFile, 32);
      return StartStoreWhenReady();
    case 12:
      if (preliminary) return;
      if (positive) return finalReply();
      if (code == QLatin1String("421")) {
        CloseData();
        return FatalError(errServerDisconnected);
      }
      // A refused listing (no such folder, a passing server trouble) ends the
      // listing; only a reply that is no FTP reply at all ends the connection.
      if (cls == QLatin1Char('4') || cls == QLatin1Char('5'))
        return dataFails(code == QLatin1String("550") ? errFileNotFound : errProtocolError);
      CloseData();
      return FatalError(errProtocolError);
    case 22:
      if (preliminary) {
        const QString size = SizeFromOpeningReply(reply);
        if (!size.isEmpty()) DoInfo(fiSize, size);
        bool number = false;
        const qint64 announced = size.toLongLong(&number);
        if (number && announced >= 0) announcedSize_ = announced;
        return;
      }
      if (positive) return finalReply();
      if (code == QLatin1String("550")) return dataFails(errFileNotFound);
      // A transient failure (426 broken transfer, 451 local error, ...) is a
      // failed transfer, not a refusal of the user's rights.
      return dataFails(cls == QLatin1Char('4') ? errDataError : errNone);
    case 32:
      if (preliminary) {
        storeOpened_ = storeAnswered_ = true;
        return;
      }
      if (positive) return finalReply();
      // Refused outright, before any sign of a transfer: nothing was written.
      // A data connection alone is no such sign where the server refused the
      // name or the account: some servers connect as soon as PORT arrives,
      // before they read STOR.
      if (!storeOpened_ || (!storeAnswered_ && RefusesTheStoreOutright(code))) storeReached_ = false;
      return dataFails(cls == QLatin1Char('4') ? errDataError : errNone);
    case 40:
      if (cls != QLatin1Char('3')) return refused();
      return SendCommandState(QStringLiteral("RNTO ") + newName_, 41);
    case 41:
    case 50:
      if (positive) return EndOperation();
      if (pendingOperation_ == opQuote && (code == QLatin1String("500") || code == QLatin1String("501"))) {
        DoInfo(fiNotUnderstood);
        success_ = false;
        return EndOperation();
      }
      return refused();
    case 60: return EndSession();
    default: return;
  }
}

}  // namespace tabrix
