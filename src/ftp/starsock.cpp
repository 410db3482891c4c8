/*
 * Gives a non-blocking IPv4 TCP socket Winsock-like events and error codes on top of Linux sockets
 * and the Qt event loop. Socket notifiers only post messages; customEvent receives them, drops the
 * outdated ones and leads the rest to the owner's callbacks. Each change of descriptor raises
 * generation_, which marks events still queued for the old one as stale. Host names are resolved
 * on a worker thread, tied to the socket by a shared ticket. A client usually goes through
 * LookupHost, UseResolvedAddress, CreateSocket and StartConnect; a server through CreateSocket,
 * Listen and Accept.
 */
#include "ftp/starsock.h"

#include "platform/SharedThreads.h"
#include "platform/Threads.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <cstdio>
#include <unistd.h>

namespace tabrix {

namespace {

// customEvent casts whatever carries this type to TSocketMessage, so no other event class posted
// to the socket may use the same number.
constexpr QEvent::Type kMessageEvent = QEvent::Type(QEvent::User + 24);

// One message to the socket object: a lookup result, a socket event or an
// owner message. All go through the one posted-event queue, so they keep the
// order in which they were raised.
class TSocketMessage : public QEvent {
 public:
  TSocketMessage(int message, quint64 tag) : QEvent(kMessageEvent), message(message), tag(tag) {}
  int message;
  // For a socket event this is the generation it was raised in; for an owner message it is the
  // owner's own value.
  quint64 tag;
  int kind = 0;
  int error = 0;
  quint32 address = 0;
  // Only compared with the current ticket and never dereferenced, since the ticket may be gone
  // when the message arrives.
  const void* ticket = nullptr;
};

struct NamedCode {
  int code;
  const char* name;
};

// Searched from the top by WinsockErrorName; a code that is not listed has an empty name.
constexpr NamedCode kWinsockNames[] = {
    {10004, "WSAEINTR"},        {10009, "WSAEBADF"},           {10013, "WSAEACCES"},
    {10014, "WSAEFAULT"},       {10022, "WSAEINVAL"},          {10024, "WSAEMFILE"},
    {10035, "WSAEWOULDBLOCK"},  {10036, "WSAEINPROGRESS"},     {10037, "WSAEALREADY"},
    {10038, "WSAENOTSOCK"},     {10039, "WSAEDESTADDRREQ"},    {10040, "WSAEMSGSIZE"},
    {10041, "WSAEPROTOTYPE"},   {10042, "WSAENOPROTOOPT"},     {10043, "WSAEPROTONOSUPPORT"},
    {10044, "WSAESOCKTNOSUPPORT"}, {10045, "WSAEOPNOTSUPP"},   {10046, "WSAEPFNOSUPPORT"},
    {10047, "WSAEAFNOSUPPORT"}, {10048, "WSAEADDRINUSE"},      {10049, "WSAEADDRNOTAVAIL"},
    {10050, "WSAENETDOWN"},     {10051, "WSAENETUNREACH"},     {10052, "WSAENETRESET"},
    {10053, "WSAECONNABORTED"}, {10054, "WSAECONNRESET"},      {10055, "WSAENOBUFS"},
    {10056, "WSAEISCONN"},      {10057, "WSAENOTCONN"},        {10058, "WSAESHUTDOWN"},
    {10059, "WSAETOOMANYREFS"}, {10060, "WSAETIMEDOUT"},       {10061, "WSAECONNREFUSED"},
    {10062, "WSAELOOP"},        {10063, "WSAENAMETOOLONG"},    {10064, "WSAEHOSTDOWN"},
    {10065, "WSAEHOSTUNREACH"}, {10066, "WSAENOTEMPTY"},       {10067, "WSAEPROCLIM"},
    {10068, "WSAEUSERS"},       {10069, "WSAEDQUOT"},          {10070, "WSAESTALE"},
    {10071, "WSAEREMOTE"},      {10091, "WSASYSNOTREADY"},     {10092, "WSAVERNOTSUPPORTED"},
    {10093, "WSANOTINITIALISED"}, {11001, "WSAHOST_NOT_FOUND"}, {11002, "WSATRY_AGAIN"},
    {11003, "WSANO_RECOVERY"},  {11004, "WSANO_DATA"},
};

// Several errno values may share one Winsock code: EPIPE and ECONNRESET both become 10054.
// EWOULDBLOCK needs no entry because it equals EAGAIN on Linux.
struct ErrnoCode {
  int err;
  int wsa;
};

// Winsock follows the BSD numbering, which differs from Linux's, so each
// value is mapped by name.
constexpr ErrnoCode kErrnoToWsa[] = {
    {EINTR, 10004},        {EBADF, 10009},        {EACCES, 10013},       {EPERM, 10013},
    {EFAULT, 10014},       {EINVAL, 10022},       {EMFILE, 10024},       {ENFILE, 10024},
    {EAGAIN, 10035},       {EINPROGRESS, 10036},  {EALREADY, 10037},     {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},     {EPROTOTYPE, 10041},   {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045}, {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},
    {ENETUNREACH, 10051},  {ENETRESET, 10052},    {ECONNABORTED, 10053}, {ECONNRESET, 10054},
    {EPIPE, 10054},        {ENOBUFS, 10055},      {ENOMEM, 10055},       {EISCONN, 10056},
    {ENOTCONN, 10057},     {ESHUTDOWN, 10058},    {ETOOMANYREFS, 10059}, {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061}, {ELOOP, 10062},        {ENAMETOOLONG, 10063}, {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066},    {EDQUOT, 10069},       {ESTALE, 10070},
    {EREMOTE, 10071},
};

// Blocks until the system resolver answers, which is why LookupHost runs it on a worker thread.
// The first IPv4 address wins and stays in network byte order.
THostLookupResult SystemResolve(const QString& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;  // active mode with PORT speaks IPv4 only
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
  THostLookupResult result;
  if (rc != 0) {
    switch (rc) {
      case EAI_NONAME: result.error = WSAHOST_NOT_FOUND; break;
      case EAI_AGAIN: result.error = WSATRY_AGAIN; break;
      case EAI_FAIL: result.error = WSANO_RECOVERY; break;
      default: result.error = WSANO_DATA; break;
    }
    return result;
  }
  // Stands if the list holds no IPv4 entry; the loop clears it when it finds one.
  result.error = WSANO_DATA;
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family == AF_INET) {
      result.address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
      result.error = 0;
      break;
    }
  }
  ::freeaddrinfo(found);
  return result;
}

std::mutex resolverMutex;
THostResolver customResolver;

// Returns a copy made under the lock, so a lookup already started keeps its resolver when
// SetHostResolver replaces the current one.
THostResolver CurrentResolver() {
  std::lock_guard<std::mutex> lock(resolverMutex);
  return customResolver ? customResolver : THostResolver(SystemResolve);
}

QString DottedText(quint32 addressNet) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr a{};
  a.s_addr = addressNet;
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return QString::fromLatin1(text);
}

// Reads the peer's end or the local end of the socket. False means no descriptor or a failed call,
// for example asking for the peer of an unconnected socket.
bool SocketName(int fd, bool peer, sockaddr_in& out) {
  if (fd < 0) return false;
  socklen_t len = sizeof out;
  auto* sa = reinterpret_cast<sockaddr*>(&out);
  return (peer ? ::getpeername(fd, sa, &len) : ::getsockname(fd, sa, &len)) == 0;
}

}  // namespace

QString WinsockErrorName(int code) {
  for (const NamedCode& n : kWinsockNames)
    if (n.code == code) return QString::fromLatin1(n.name);
  return {};
}

// An unlisted errno becomes WSAEINVAL rather than 0, so an unknown failure is not taken for
// success. ECONNREFUSED, for example, gives 10061.
int WsaErrorFromErrno(int err) {
  for (const ErrnoCode& e : kErrnoToWsa)
    if (e.err == err) return e.wsa;
  return err == 0 ? 0 : WSAEINVAL;
}

// An empty function brings SystemResolve back.
void SetHostResolver(THostResolver resolver) {
  std::lock_guard<std::mutex> lock(resolverMutex);
  customResolver = std::move(resolver);
}

// Shared between the socket and the worker thread of one lookup: the socket
// clears `target` when it no longer wants the answer.
struct TStarSocket::LookupTicket {
  // Held by the worker from its test of target until the message is posted, and by Close while it
  // clears target. The socket therefore cannot be destroyed between the worker's test and its
  // post.
  std::mutex mutex;
  TStarSocket* target = nullptr;
};

TStarSocket::TStarSocket(QObject* owner) : QObject(owner) {
  timeOut_.setSingleShot(true);
  QObject::connect(&timeOut_, &QTimer::timeout, this, [this] { TimeOutExpired(); });
}

// Close also detaches a running lookup, whose thread may outlive the socket.
TStarSocket::~TStarSocket() { Close(); }

// Linux sockets need no start-up call, so this only sets the flag.
bool TStarSocket::StartWinsock() {
  WinsockStarted = true;
  return WinsockStarted;
}

void TStarSocket::StopWinsock() { WinsockStarted = false; }

// An open descriptor is kept as it is. A new one is non-blocking, so connect, send and receive
// return at once and the notifiers report progress.
void TStarSocket::CreateSocket() {
  SocketError = 0;
  if (fd_ >= 0) return;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SocketError = quint16(WsaErrorFromErrno(errno));
    return;
  }
  Adopt(fd, false);
}

// Takes dotted text only, not host names; anything else leaves INADDR_NONE as the address.
void TStarSocket::SetAddress(const QString& dotted) {
  in_addr a{};
  address_ = ::inet_pton(AF_INET, dotted.toLatin1().constData(), &a) == 1 ? a.s_addr : INADDR_NONE;
}

// Stored in network byte order: port 21 is 0x0015 and becomes 0x1500 on a little-endian machine.
void TStarSocket::SetPort(quint16 port) { portNet_ = htons(port); }

QString TStarSocket::GetAddressText() const { return DottedText(address_); }

// Meant for after a successful lookup. A failed one leaves resolved_ unchanged, so this would
// bring back the address of an earlier host.
void TStarSocket::UseResolvedAddress() { address_ = resolved_; }

void TStarSocket::LookupHost(const QString& hostName) {
  // One lookup at a time: a second request is ignored while the first is pending, and its host
  // name is dropped.
  if (lookup_) return;
  SocketError = 0;
  LookupProblem.clear();
  lookup_ = std::make_shared<LookupTicket>();
  lookup_->target = this;
  // Near the limit on threads, the one kept for this takes it.
  const bool started = StartThreadOrReserved([ticket = lookup_, resolver = CurrentResolver(), host = hostName] {
    const THostLookupResult result = resolver(host);
    std::lock_guard<std::mutex> lock(ticket->mutex);
    if (!ticket->target) return;
    auto* message = new TSocketMessage(msgLookupDone, 0);
    message->error = result.error;
    message->address = result.address;
    message->ticket = ticket.get();
    QCoreApplication::postEvent(ticket->target, message);
  });
  if (!started) {
    // The lookup could block the window for the resolver's whole time-out:
    // it is not done here, and fails as a lookup that could not be tried.
    LookupProblem = NoThreadFor(QStringLiteral("the name lookup"));
    std::fprintf(stderr, "tabrix: %s was not looked up: %s\n", qPrintable(hostName), qPrintable(LookupProblem));
    // The failure is posted, not reported directly, so OnLookupDone comes from the event loop
    // after LookupHost has returned, as it does for a real answer.
    auto* message = new TSocketMessage(msgLookupDone, 0);
    message->error = WSATRY_AGAIN;
    message->address = INADDR_NONE;
    message->ticket = lookup_.get();
    QCoreApplication::postEvent(this, message);
  }
  StartTimeOut(TimeOutArp);
}

void TStarSocket::StartConnect() {
  SocketError = 0;
  if (fd_ < 0) {
    SocketError = WSAENOTSOCK;
    return;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = portNet_;
  to.sin_addr.s_addr = address_;
  connectError_ = 0;
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
    // These two mean that an earlier connect is done or still under way. The error is reported at
    // once, with no new event and no restart of the time-out.
    if (errno == EISCONN || errno == EALREADY) {
      SocketError = quint16(WsaErrorFromErrno(errno));
      return;
    }
    // Even an immediate failure comes back as the later connect event.
    connectError_ = WsaErrorFromErrno(errno);
    PostSocketEvent(Pending::Connected);
  } else {
    // Only writability is watched, because a non-blocking connect shows its end, good or bad, by
    // making the socket writable.
    Arm(false, true);
  }
  StartTimeOut(TimeOutConnect);
}

// Where the dynamic ports begin (RFC 6335).
constexpr int kFirstDynamicPort = 49152;

// With port 0 the port is picked here but portNet_ stays 0; GetLocalPort then tells which one was
// bound.
void TStarSocket::Listen() {
  SocketError = 0;
  if (fd_ < 0) {
    SocketError = WSAENOTSOCK;
    return;
  }
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = portNet_;
  at.sin_addr.s_addr = address_;
  // Each file sent in active mode listens on a fresh port, and the ports of
  // the files sent before linger in TIME_WAIT. The kernel's own choice of a
  // free port then searches past all of them on every file, so a few ports
  // of the dynamic range are tried at random first, reusable despite a
  // connection of theirs in TIME_WAIT.
  const int reuse = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  bool bound = false;
  if (portNet_ == 0) {
    for (int attempt = 0; attempt < 8 && !bound; ++attempt) {
      // bounded(16384) gives 0 to 16383, so the port lies between 49152 and 65535.
      at.sin_port = htons(quint16(kFirstDynamicPort + QRandomGenerator::global()->bounded(65536 - kFirstDynamicPort)));
      bound = ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    }
    // If all the tries failed, port 0 leaves the choice to the kernel in the bind below. A port
    // set by the caller skips the loop and is bound there too.
    at.sin_port = 0;
  }
  if ((!bound && ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) || ::listen(fd_, 2) != 0) {
    SocketError = quint16(WsaErrorFromErrno(errno));
    return;
  }
  listening_ = true;
  Arm(true, false);
}

// Called on the socket that is to carry the connection, with the listening socket as argument.
// With none waiting, SocketError becomes WSAEWOULDBLOCK.
void TStarSocket::Accept(TStarSocket& listener) {
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  const int fd = ::accept4(listener.fd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    SocketError = quint16(WsaErrorFromErrno(errno == EAGAIN ? EWOULDBLOCK : errno));
    return;
  }
  // The old connection is closed only once a new one has been accepted, so a failed accept leaves
  // it untouched.
  if (fd_ >= 0) Close();
  address_ = peer.sin_addr.s_addr;
  portNet_ = peer.sin_port;
  SocketError = 0;
  Adopt(fd, false);
  // Must be set before the write notifier is ever enabled: its handler takes writability of an
  // unconnected socket for the end of a connect.
  Connected = true;
  Arm(true, false);
  PostSocketEvent(Pending::Writable);
}

void TStarSocket::Close() {
  // Done even without a descriptor, since a lookup can run before CreateSocket. The lock ends with
  // this block, before the reset below may free the ticket and its mutex.
  if (lookup_) {
    std::lock_guard<std::mutex> lock(lookup_->mutex);
    lookup_->target = nullptr;
  }
  lookup_.reset();
  timeOut_.stop();
  if (fd_ < 0) return;
  // The notifiers go before the descriptor is closed, because the system may give its number to
  // another file at once.
  ReleaseFd();
  SocketError = ::close(fd_) == 0 ? 0 : quint16(WsaErrorFromErrno(errno));
  fd_ = -1;
  Connected = false;
}

// Turns the result of send or recv into a byte count and SocketError. A full or empty buffer gives
// 0 with no error, just like the end of the stream, so a return of 0 does not mean that the peer
// has closed; OnClose tells that.
int TStarSocket::Transfer(int result) {
  if (result > 0) {
    SocketError = 0;
    return result;
  }
  if (result == 0) {
    SocketError = 0;
    return 0;
  }
  SocketError = (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : quint16(WsaErrorFromErrno(errno));
  return 0;
}

int TStarSocket::Send(const char* buffer, int length) {
  if (fd_ < 0) {
    SocketError = WSAENOTSOCK;
    return 0;
  }
  // MSG_NOSIGNAL makes a send to a closed connection fail with EPIPE, reported as 10054, instead
  // of raising SIGPIPE, which would end the process by default.
  return Sent(int(::send(fd_, buffer, size_t(length), MSG_NOSIGNAL)));
}

int TStarSocket::SendUrgent(const char* buffer, int length) {
  if (fd_ < 0) {
    SocketError = WSAENOTSOCK;
    return 0;
  }
  // TCP treats only the last byte of the buffer as urgent.
  return Sent(int(::send(fd_, buffer, size_t(length), MSG_NOSIGNAL | MSG_OOB)));
}

// A send that found no room owes the sender an `OnWrite` once there is some.
int TStarSocket::Sent(int result) {
  // A short send does not count as full: if 600 of 1000 bytes are taken, 600 is returned and no
  // OnWrite is owed. The sender has to go on until a call returns 0.
  const bool full = result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  const int sent = Transfer(result);
  if (full) {
    writeOwed_ = true;
    ArmWrite();
  }
  return sent;
}

int TStarSocket::Receive(char* buffer, int size) {
  if (fd_ < 0) {
    SocketError = WSAENOTSOCK;
    return 0;
  }
  return Transfer(int(::recv(fd_, buffer, size_t(size), 0)));
}

QString TStarSocket::GetLocalAddress() const {
  sockaddr_in at{};
  return SocketName(fd_, false, at) ? DottedText(at.sin_addr.s_addr) : QString();
}

quint16 TStarSocket::GetLocalPort() const {
  sockaddr_in at{};
  return SocketName(fd_, false, at) ? ntohs(at.sin_port) : 0;
}

QString TStarSocket::GetPeerAddress() const {
  sockaddr_in at{};
  return SocketName(fd_, true, at) ? DottedText(at.sin_addr.s_addr) : QString();
}

// One timer serves every wait, so a new time-out replaces the running one; zero or less means no
// limit.
void TStarSocket::StartTimeOut(int milliseconds) {
  timeOut_.stop();
  if (milliseconds > 0) timeOut_.start(milliseconds);
}

// Serves the event loop until the socket has room, so other handlers can run during the call. It
// also returns when one of them closes or replaces the descriptor, so the caller must check the
// socket again.
void TStarSocket::WaitWritable() {
  if (fd_ < 0) return;
  const quint64 generation = generation_;
  writable_ = false;
  ArmWrite();
  while (!writable_ && fd_ >= 0 && generation_ == generation)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Here and in the Do methods below, an event without a callback is simply dropped.
void TStarSocket::LookupDone() {
  if (OnLookupDone) OnLookupDone(this);
}

void TStarSocket::DoConnect() {
  if (OnConnect) OnConnect(this);
}
void TStarSocket::DoClose() {
  if (OnClose) OnClose(this);
}
void TStarSocket::DoRead() {
  if (OnRead) OnRead(this);
}
void TStarSocket::DoWrite() {
  if (OnWrite) OnWrite(this);
}
void TStarSocket::DoAccept() {
  if (OnAccept) OnAccept(this);
}

void TStarSocket::OwnerMessage(int, quint64) {}

// Only numbers above msgSocketEvent reach OwnerMessage; lower ones are treated as the socket's own
// messages.
void TStarSocket::PostMessage(int message, quint64 tag) {
  QCoreApplication::postEvent(this, new TSocketMessage(message, tag));
}

void TStarSocket::customEvent(QEvent* event) {
  if (event->type() != kMessageEvent) return;
  auto* m = static_cast<TSocketMessage*>(event);
  if (m->message > msgSocketEvent) {
    OwnerMessage(m->message, m->tag);
  } else if (m->message == msgLookupDone) {
    // An answer may already be queued when Close gives up its lookup; the ticket no longer matches
    // then and the answer is dropped.
    if (lookup_ && m->ticket == lookup_.get()) HandleLookupDone(m->error, m->address);
  } else if (m->message == msgSocketEvent) {
    HandleSocketEvent(Pending(m->kind), m->tag);
  }
}

void TStarSocket::Adopt(int fd, bool listening) {
  fd_ = fd;
  listening_ = listening;
  ++generation_;
  readNotifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
  writeNotifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
  // Qt creates notifiers enabled, so both are switched off until Arm asks for them.
  readNotifier_->setEnabled(false);
  writeNotifier_->setEnabled(false);
  // A fired notifier stays off until its event has been handled, so a handler
  // that serves the event loop is not called again before it has read.
  QObject::connect(readNotifier_, &QSocketNotifier::activated, this, [this] {
    readNotifier_->setEnabled(false);
    PostSocketEvent(Pending::Readable);
  });
  QObject::connect(writeNotifier_, &QSocketNotifier::activated, this, [this] {
    writeNotifier_->setEnabled(false);
    // The first writability after StartConnect means that the connect has ended; HandleConnected
    // finds out how.
    if (!Connected && !listening_) {
      PostSocketEvent(Pending::Connected);
      return;
    }
    writable_ = true;
    // OnWrite is raised only when a send found no room; otherwise this wake-up merely ends
    // WaitWritable.
    if (writeOwed_) {
      writeOwed_ = false;
      PostSocketEvent(Pending::Writable);
    }
  });
}

// Leaves fd_ open and set, so the caller has to close and clear it. Raising the generation makes
// events already queued for this descriptor stale.
void TStarSocket::ReleaseFd() {
  ++generation_;
  writeOwed_ = false;
  delete readNotifier_;
  delete writeNotifier_;
  readNotifier_ = nullptr;
  writeNotifier_ = nullptr;
  listening_ = false;
}

void TStarSocket::Arm(bool read, bool write) {
  if (readNotifier_) readNotifier_->setEnabled(read);
  if (writeNotifier_) writeNotifier_->setEnabled(write);
}

void TStarSocket::ArmWrite() {
  if (writeNotifier_) writeNotifier_->setEnabled(true);
}

void TStarSocket::PostSocketEvent(Pending what) {
  // The stamp is the generation at posting time, compared again on delivery.
  auto* message = new TSocketMessage(msgSocketEvent, generation_);
  message->kind = int(what);
  QCoreApplication::postEvent(this, message);
}

// Takes the generation from before the owner's handler ran, so a handler that closed or replaced
// the socket does not get the new one armed by mistake. Unread data makes the notifier fire again.
void TStarSocket::ReArmRead(quint64 generation) {
  if (generation == generation_ && fd_ >= 0 && readNotifier_) readNotifier_->setEnabled(true);
}

void TStarSocket::HandleSocketEvent(Pending what, quint64 generation) {
  if (generation != generation_ || fd_ < 0) return;  // raised by a socket since closed
  if (what == Pending::Connected) {
    HandleConnected();
    return;
  }
  if (what == Pending::Writable) {
    SocketError = 0;
    DoWrite();
    return;
  }
  // On a listening socket, readability means a waiting connection. If more are waiting after
  // OnAccept, the re-armed notifier fires again.
  if (listening_) {
    timeOut_.stop();
    SocketError = 0;
    DoAccept();
    ReArmRead(generation);
    return;
  }
  HandleReadable();
}

void TStarSocket::HandleConnected() {
  timeOut_.stop();
  // An error kept from an immediate failure goes first; otherwise SO_ERROR holds the outcome of
  // the connect. OnConnect is called for both outcomes, so its handler has to look at SocketError.
  int error = connectError_;
  if (!error) {
    int soError = 0;
    socklen_t len = sizeof soError;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &len);
    error = WsaErrorFromErrno(soError);
  }
  connectError_ = 0;
  SocketError = quint16(error);
  Connected = true;
  const quint64 generation = generation_;
  DoConnect();
  if (error || generation != generation_) return;
  ReArmRead(generation);
  // Gives the owner a first OnWrite, so sending can start without a send that failed before.
  PostSocketEvent(Pending::Writable);
}

// Decides between "data to read" and "peer closed" by peeking, so the close
// event comes only once every byte has been read.
void TStarSocket::HandleReadable() {
  const quint64 generation = generation_;
  // The peeked byte stays in the buffer. If five bytes arrive before the peer closes, recv gives 1
  // here until all five are read, and only then 0.
  char probe = 0;
  const ssize_t n = ::recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  // Nothing has really arrived, so the notifier is re-armed and the time-out keeps running.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
    ReArmRead(generation);
    return;
  }
  timeOut_.stop();
  if (n > 0) {
    SocketError = 0;
    DoRead();
    ReArmRead(generation);
    return;
  }
  // Zero bytes is an orderly close and no error; a reset connection reports its code before
  // OnClose runs.
  SocketError = n == 0 ? 0 : quint16(WsaErrorFromErrno(errno));
  DoClose();
  // The OnClose handler may have closed the socket or opened another; the descriptor is released
  // only if it is still the same one.
  if (generation == generation_ && fd_ >= 0) {
    ReleaseFd();
    ::close(fd_);
    fd_ = -1;
  }
  Connected = false;
}

void TStarSocket::HandleLookupDone(int error, quint32 address) {
  timeOut_.stop();
  SocketError = quint16(error);
  if (!error) resolved_ = address;
  // Cleared before the callback, because LookupHost ignores a request while lookup_ is set; the
  // handler can thus start the next lookup.
  lookup_.reset();
  LookupDone();
}

void TStarSocket::TimeOutExpired() {
  // Closing first drops late events and a late lookup answer, so OnTimeOut finds a closed socket
  // and may start again. SocketError does not hold a time-out code.
  Close();
  if (OnTimeOut) OnTimeOut(this);
}

}  // namespace tabrix
