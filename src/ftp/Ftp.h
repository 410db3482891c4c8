#pragma once
// The FTP client engine: the control connection (login, one operation at a
// time, the reply state machine) and the active-mode data connections
// (listings, retrieve, store). No request blocks: it sends its first command
// and returns; progress arrives as info events and the outcome as one
// completion event. The blocking client (uBrinFTP) is built on it.

#include "ftp/FtpList.h"
#include "ftp/starsock.h"
#include "platform/FileOps.h"
#include "platform/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace tabrix {

enum TTransferType { BinaryTransfer, AsciiTransfer };

enum tFtpError {
  errNone,
  errWInsockNotInitialized,
  errNetworkDown,
  errInvalidAddress,
  errInternalError,
  errGeneralWinsockError,
  errConnAborted,
  errConnReset,
  errConnectTimeOut,
  errOutofSockets,
  errNetworkUnreachable,
  errAddressNotAvailable,
  errConnectionRefused,
  errProtocolError,
  errCanceled,
  errUnknown,
  errAddressResolutionError,
  errPrematureDisconnect,
  errHostUnreachable,
  errNoServer,
  errBadURL,
  errFileOpen,
  errFileWrite,
  errFileRead,
  errFileNotFound,
  errTimeOut,
  errServerDown,
  errAccessDenied,
  errDataError,
  errAbortion,
  errUserName,
  errPassword,
  errAccount,
  errServerDisconnected,
  errPermissionDenied,
  errAlreadyBusy
};

static_assert(errAlreadyBusy == 35, "callers store these numbers");

/// Info codes of `OnFtpInfo`.
enum : int {
  fiConnected = 0,
  fiNotConnected = 1,
  fiLookup = 2,
  fiResolved = 3,
  fiReceived = 4,
  fiCommandSent = 5,
  fiBusy = 6,
  fiData = 7,
  fiTransferDone = 9,
  fiListingReady = 10,
  fiLoggedIn = 11,
  fiSize = 12,
  fiRefused = 13,
  fiListingLine = 14,
  fiNotUnderstood = 19
};

/// The Winsock error of a failed socket call as an engine error.
tFtpError FtpErrorFromWinsock(int code);
/// The path a 257 reply names ("257 \"/a \"\"b\"\"\" made"), quotes doubled
/// inside it read as one; empty when the reply names none, or its quotes
/// do not read so (a quote closing the path and no blank after it, or
/// another quote later on its line).
QString FtpQuotedPath(const QString& reply);

class TStarFtp;
using TFtpNotify = std::function<void(TStarFtp* Sender)>;
using TFtpInfoEvent = std::function<void(TStarFtp* Sender, int Info, const QString& AddInfo)>;
using TFtpErrorEvent = std::function<void(TStarFtp* Sender, tFtpError Error, const QString& AddInfo)>;
using TFtpInfoNeededEvent = std::function<void(TStarFtp* Sender, int Need, QString& Value)>;

class TStarFtp : public TStarSocket {
 public:
  /// Owner messages: the connection is gone; the running operation is done.
  enum : int { msgConnectionGone = 1026, msgReady = 1028 };
  /// Pending operations, telling which completion event fires.
  enum : int {
    opNone = 0,
    opLogin = 1,
    opChangeDir = 2,
    opMakeDir = 3,
    opRemoveDir = 4,
    opDeleteFile = 5,
    opGet = 7,
    opPut = 8,
    opList = 9,
    opRename = 10,
    opQuote = 14
  };
  /// Size of one read or one block sent on the data connection.
  static constexpr int kDataBlockSize = 64 * 1024;
  /// A socket event reads at most this many blocks before it lets the event
  /// loop run again, so a fast or endless sender cannot freeze the program.
  static constexpr int kBlocksPerEvent = 16;
  /// Longest reply line accepted; a server sending more is not speaking FTP.
  static constexpr int kMaxReplyLine = 64 * 1024;
  /// Most bytes one reply may take, all its lines together.
  static constexpr int kMaxReply = 1024 * 1024;
  /// Longest listing line accepted.
  static constexpr int kMaxListingLine = 64 * 1024;
  /// Most bytes a listing may take before it is ended as failed.
  static constexpr qint64 kMaxListingBytes = 32LL * 1024 * 1024;

  explicit TStarFtp(QObject* owner = nullptr);
  ~TStarFtp() override;

  // Requests. Each returns false when it was refused (info 1: not connected,
  // info 6: busy); an accepted request ends with its completion event.
  bool Connect();
  void Disconnect();
  bool ChangeDir(const QString& folder);
  bool MakeDir(const QString& folder);
  bool RemoveDir(const QString& folder);
  bool DeleteFile(const QString& file);
  bool Rename(const QString& oldName, const QString& newName);
  bool Quote(const QString& commandLine);
  /// "NOOP" when idle; nothing at all while busy.
  void Noop();
  bool List();
  bool Get();
  bool Put();
  /// Interrupts the running operation (Telnet IP, urgent DM, ABOR, DM); the
  /// server's late answers to it are read and dropped before the next
  /// request goes out.
  void Abort();
  /// Asks the server for its current folder, serving the event loop meanwhile.
  QString GetPWD();

  void SetFtpServer(const QString& value);
  const QString& FtpServer() const { return ftpServer_; }
  void SetWinsockStarted(bool on) { on ? (void)StartWinsock() : StopWinsock(); }
  QString Version() const { return QStringLiteral("BrindleFtp 1.1.0"); }
  bool Success() const { return success_; }
  bool Busy() const { return busy_ || loggingIn_ || draining_; }
  /// True while only the keep-alive or the end of an abort occupies the
  /// engine: a request can go out as soon as it is over.
  bool BusyBriefly() const { return draining_ || (busy_ && keepAliveRunning_); }
  /// An accepted request, or the login, has not completed yet.
  bool Running() const { return busy_ || loggingIn_; }
  bool ReceivingListing() const { return receivingListing_; }
  qint64 ByteCount() const { return byteCount_; }
  qint64 ElapsedTime() const { return elapsedTime_; }
  tFtpError ErrorCode() const { return errorCode_; }
  /// The last complete reply line of the server.
  const QString& LastReply() const { return lastReply_; }
  /// The lines of the last reply before its final one (none for a reply of
  /// one line).
  const QStringList& LastReplyLines() const { return replyLines_; }
  bool LoggedIn() const { return loggedIn_; }
  /// Whether the last Put may have changed the remote file: STOR went out
  /// (servers truncate the target as it arrives) and was not refused
  /// outright. Only then can a failed or cancelled upload have left a cut
  /// or empty file there.
  bool StoreReached() const { return storeReached_; }

  quint16 FtpPort = 21;
  QString UserName, UserPassword, UserAccount, InitialDirectory;
  QString LocalFile, RemoteFile;
  /// The folder a Get writes below, as the user chose it, held open since
  /// the download started: no folder between it and LocalFile, nor
  /// LocalFile itself, is taken through a link. Null: LocalFile's own folder.
  std::shared_ptr<const TDownloadRoot> LocalRoot;
  /// Why the last Get could not open or put its local file in place (empty
  /// when it could).
  QString LocalFileProblem;
  QString Ftp_URL;
  TTransferType TransferMode = BinaryTransfer;
  QString Filter;
  FTPServerType ServerType = ftpstDefault;
  bool Passive = false;
  /// Ends an operation whose server stays silent this long (milliseconds,
  /// 0 = wait for ever). Covers the time after the login.
  int TimeOutIdle = 120000;
  /// While a data connection is open, how long it may stay silent before
  /// the operation ends (milliseconds; 0 = TimeOutIdle).
  int TimeOutData = 0;
  /// The size of the file the next Get retrieves, when the caller knows it
  /// (-1 = not known). A size the server's opening reply gives counts too:
  /// a download that ends short of either fails and replaces nothing.
  qint64 ExpectedSize = -1;
  /// A listing longer than this many bytes fails.
  qint64 MaxListingBytes = kMaxListingBytes;

  QStringList ListingLines, FileNames, DirNames, LinkNames;
  QString CurrentDir;

  TFtpInfoEvent OnFtpInfo;
  TFtpErrorEvent OnFtpError;
  TFtpInfoNeededEvent OnFtpNeedInfo;
  TFtpNotify OnFtpReady, OnLoggedIn, OnDirectoryChanged, OnDirectoryCreated, OnDirectoryDeleted, OnFileDeleted,
      OnFileReceived, OnFileStored, OnListingDone, OnFileRenamed, OnCommandIssued, OnFtpQuit;

 protected:
  void LookupDone() override;
  void OwnerMessage(int message, quint64 tag) override;

 private:
  enum class DataRole { Listing, Retrieve, Store };

  // Control connection (FtpControl.cpp).
  bool Guard();
  void Begin(int operation);
  bool StartRequest(int operation, std::initializer_list<QString> arguments, bool& go);
  bool SimpleRequest(int operation, const char* verb, const QString& argument, int state);
  void DoInfo(int info, const QString& addInfo = QString());
  void RaiseError(tFtpError code);
  void FatalError(tFtpError code);
  void PostReady();
  void PostGone();
  void SendCommand(const QString& command);
  void SendCommandState(const QString& command, int state);
  bool SendRaw(const QByteArray& bytes, bool urgent);
  void ControlConnected();
  void ControlRead();
  void ControlClosed();
  void HandleLine(const QString& line);
  void HandleReply(const QString& reply);
  void HandleLoginReply(const QString& reply, QChar cls);
  void HandleDrainReply(const QString& reply);
  void HandlePwdReply(const QString& reply);
  void EndOperation();
  void LoginComplete();
  void EndDrain();
  void EndSession();
  bool CheckSocketError();
  void AbortAll();
  void ConnectTimerFired();
  void IdleTimerFired();
  void TouchIdle();
  void CompleteOperation();
  void FireCompletion(int operation);
  QString AskNeed(int need, const QString& current);
  /// Decodes a line that carries names, noting the encoding it came in.
  QString DecodeNames(const QByteArray& raw);

  // Data connections (FtpData.cpp).
  /// Sets the type (TYPE in typeState) unless it is in force already, then
  /// opens the data port (PORT in portState).
  void SendType(TTransferType type, int typeState, int portState);
  void SendPort(int state);
  QString BuildPortArgument(DataRole role);
  void StartStoreWhenReady();
  void PrepareData(DataRole role);
  void CloseData();
  bool AcceptData();
  void DataAccept();
  void StoreDataAccept();
  void ListingDataRead();
  void ListingDataClosed();
  void FileDataRead();
  void FileDataClosed();
  void CheckDataClose();
  bool ParseListingText(bool final);
  void AddListingLine(const QByteArray& raw);
  void EndDataSide();
  void FinishTransferFile(bool commit);
  bool OpenRetrieveFile();
  bool CommitRetrieveFile();
  /// A retrieve that ended with fewer bytes than a size it was given.
  bool RetrieveCameShort() const;
  bool OpenStoreFile();
  void SendStoreBlocks();
  void StartTransferClock();
  void UpdateElapsed();

  QString ftpServer_;
  bool success_ = true;
  bool busy_ = false;
  bool loggingIn_ = false;
  bool loggedIn_ = false;
  bool keepAliveRunning_ = false;
  // The running raw command only asks about a file (SIZE, MDTM, NOOP).
  bool quoteAsks_ = false;
  bool draining_ = false;
  int drainReplies_ = 0;
  int pendingOperation_ = opNone;
  int replyState_ = 100;
  bool pwdHandler_ = false;
  bool inMultiLine_ = false;
  QString multiLineCode_;
  QByteArray controlRest_;
  qint64 replyBytes_ = 0;
  bool inReplyHandler_ = false;
  bool halted_ = false;
  bool gonePosted_ = false;
  QString newName_;
  tFtpError errorCode_ = errNone;
  QString lastReply_;
  QStringList replyLines_;
  quint64 operationSerial_ = 0;
  bool readyPosted_ = false;
  QTimer connectTimer_;
  QTimer idleTimer_;
  QTimer drainTimer_;

  TStarSocket dataSocket_;
  TStarSocket listenSocket_;
  DataRole dataRole_ = DataRole::Listing;
  bool storeAccepted_ = false;
  bool dataDone_ = false;
  bool replyDone_ = false;
  bool inTransfer_ = false;
  // The event loop level the file's blocks are sent from (-1: none sent).
  // A dialog that runs its own loop above it holds the sending until it
  // closes: that time is not the server's silence.
  int storeLoopLevel_ = -1;
  bool aborting_ = false;
  bool listingDone_ = false;
  bool receivingListing_ = false;
  std::unique_ptr<TDownloadFile> retrieveFile_;
  QFile storeFile_;
  qint64 storeSize_ = 0;  // what the file held when opened: all that is sent
  bool transferFileOpen_ = false;
  bool storeReached_ = false;
  // The server answered STOR with a preliminary reply or connected for it.
  bool storeOpened_ = false;
  // The server answered STOR with a preliminary reply.
  bool storeAnswered_ = false;
  // The size the opening reply of a retrieve gave (-1: none).
  qint64 announcedSize_ = -1;
  qint64 byteCount_ = 0;
  QElapsedTimer startTick_;
  qint64 elapsedTime_ = 0;
  QByteArray listingRest_;
  // How the server writes names: learnt from the names it sends, and used
  // for the names sent back, so a file listed can also be fetched.
  TextEncoding nameEncoding_ = TextEncoding::Utf8;
  TListParseState listParse_;
  // The type the server last confirmed on this connection (-1: not known)
  // and the one the TYPE awaiting its answer asks for.
  int typeInForce_ = -1;
  TTransferType typeAsked_ = BinaryTransfer;
};

}  // namespace tabrix
