#pragma once
// One IPv4 TCP socket driven by the event loop: no call blocks, and every
// outcome (lookup done, connected, data to read, peer closed, connection to
// accept, time-out) arrives later as an event on the GUI thread, in order
// with the messages the owner posts to itself. Errors are reported with the
// Winsock names and numbers the FTP layers above were written against.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tabrix {

class TStarSocket;

/// The Winsock numbers the layers above use.
enum : int {
  WSAEINTR = 10004,
  WSAEBADF = 10009,
  WSAEACCES = 10013,
  WSAEFAULT = 10014,
  WSAEINVAL = 10022,
  WSAEMFILE = 10024,
  WSAEWOULDBLOCK = 10035,
  WSAEINPROGRESS = 10036,
  WSAEALREADY = 10037,
  WSAENOTSOCK = 10038,
  WSAEMSGSIZE = 10040,
  WSAEOPNOTSUPP = 10045,
  WSAEAFNOSUPPORT = 10047,
  WSAEADDRINUSE = 10048,
  WSAEADDRNOTAVAIL = 10049,
  WSAENETDOWN = 10050,
  WSAENETUNREACH = 10051,
  WSAENETRESET = 10052,
  WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054,
  WSAENOBUFS = 10055,
  WSAEISCONN = 10056,
  WSAENOTCONN = 10057,
  WSAESHUTDOWN = 10058,
  WSAETIMEDOUT = 10060,
  WSAECONNREFUSED = 10061,
  WSAEHOSTDOWN = 10064,
  WSAEHOSTUNREACH = 10065,
  WSANOTINITIALISED = 10093,
  WSAHOST_NOT_FOUND = 11001,
  WSATRY_AGAIN = 11002,
  WSANO_RECOVERY = 11003,
  WSANO_DATA = 11004,
};

/// The Winsock constant name of a code; empty for 0 and unnamed codes.
QString WinsockErrorName(int code);
/// The Winsock number for a POSIX errno value (EPIPE counts as a reset).
int WsaErrorFromErrno(int err);

/// Outcome of one host lookup: a Winsock error (0 on success) and the first
/// IPv4 address in network byte order.
struct THostLookupResult {
  int error = 0;
  quint32 address = 0;
};
/// Looks a name up, blocking; runs on a worker thread.
using THostResolver = std::function<THostLookupResult(const QString& host)>;
/// Replaces the system resolver (getaddrinfo); an empty function restores it.
void SetHostResolver(THostResolver resolver);

using TSocketNotify = std::function<void(TStarSocket* Sender)>;

class TStarSocket : public QObject {
 public:
  /// Message numbers of the events delivered to the object. Numbers above
  /// `msgSocketEvent` belong to the owner (`OwnerMessage`).
  enum : int { msgLookupDone = 1024, msgSocketEvent = 1025 };

  explicit TStarSocket(QObject* owner = nullptr);
  ~TStarSocket() override;

  /// Kept for the callers that start and stop the socket layer per object;
  /// nothing needs starting here, so it always succeeds.
  bool StartWinsock();
  void StopWinsock();
  /// Opens the socket when none is open.
  void CreateSocket();
  /// Dotted IPv4 text; anything else leaves the address "none".
  void SetAddress(const QString& dotted);
  void SetPort(quint16 port);
  QString GetAddressText() const;
  void UseResolvedAddress();
  /// Starts an asynchronous lookup; `LookupDone` runs when it ends, also on failure.
  void LookupHost(const QString& hostName);
  /// Starts a connect; `OnConnect` fires once, with `SocketError` telling the outcome.
  void StartConnect();
  /// Binds to the address and listens; `OnAccept` fires for each connection.
  void Listen();
  /// Takes one waiting connection of a listener into this object.
  void Accept(TStarSocket& listener);
  /// Cancels a pending lookup, stops the time-out and closes the socket.
  void Close();
  /// Bytes sent; 0 when none moved (`SocketError` tells whether it failed).
  int Send(const char* buffer, int length);
  /// As `Send`, as urgent data.
  int SendUrgent(const char* buffer, int length);
  /// Bytes received; 0 when none were waiting or on failure (see `SocketError`).
  int Receive(char* buffer, int size);
  QString GetLocalAddress() const;
  quint16 GetLocalPort() const;
  /// Dotted address of the connected peer; empty when none.
  QString GetPeerAddress() const;
  /// Replaces a running time-out; 0 leaves none running.
  void StartTimeOut(int milliseconds);
  /// Serves the event loop until the socket can take more data or is gone,
  /// so that a sender whose buffer is full waits instead of spinning.
  void WaitWritable();
  bool IsOpen() const { return fd_ >= 0; }

  virtual void LookupDone();
  void DoConnect();
  void DoClose();
  void DoRead();
  void DoWrite();
  void DoAccept();

  bool Connected = false;
  bool WinsockStarted = false;
  QString AddressText;
  QString HostName;
  quint16 Port = 0;
  quint16 SocketError = 0;
  /// Why the last lookup was not tried at all (no thread could be made for
  /// it), empty when it was: its failure then says nothing of the name.
  QString LookupProblem;
  /// Time-out of `StartConnect` and of `LookupHost`, milliseconds. With 0
  /// there is none: a peer that never answers is waited for as long as the
  /// socket stays open.
  int TimeOutConnect = 0;
  int TimeOutArp = 0;

  /// `OnWrite` fires once the connection is up (after `OnConnect`, or after
  /// `Accept`) and again whenever a `Send` that found the buffer full can go
  /// on.
  TSocketNotify OnLookupDone, OnConnect, OnClose, OnTimeOut, OnRead, OnWrite, OnAccept;

 protected:
  void customEvent(QEvent* event) override;
  /// Messages above `msgSocketEvent`, posted with `PostMessage`.
  virtual void OwnerMessage(int message, quint64 tag);
  /// Posts an owner message; it is handled in order with the socket's events.
  void PostMessage(int message, quint64 tag = 0);

 private:
  struct LookupTicket;
  enum class Pending { Readable, Connected, Writable };

  void Adopt(int fd, bool listening);
  void ReleaseFd();
  void Arm(bool read, bool write);
  void PostSocketEvent(Pending what);
  void HandleSocketEvent(Pending what, quint64 generation);
  void HandleReadable();
  void HandleConnected();
  void HandleLookupDone(int error, quint32 address);
  void ReArmRead(quint64 generation);
  void ArmWrite();
  void TimeOutExpired();
  int Transfer(int result);
  int Sent(int result);

  int fd_ = -1;
  bool listening_ = false;
  quint64 generation_ = 0;
  quint32 address_ = 0;  // network byte order
  quint16 portNet_ = 0;  // network byte order
  quint32 resolved_ = 0;
  int connectError_ = 0;
  bool writable_ = false;
  // A send found the buffer full: `OnWrite` is owed once there is room.
  bool writeOwed_ = false;
  QSocketNotifier* readNotifier_ = nullptr;
  QSocketNotifier* writeNotifier_ = nullptr;
  std::shared_ptr<LookupTicket> lookup_;
  QTimer timeOut_;
};

}  // namespace tabrix
