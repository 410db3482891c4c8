// The event-driven socket against peers on loopback.

#include "FtpTestSupport.h"
#include "ftp/starsock.h"

#include <QTcpServer>
#include <arpa/inet.h>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// A connected pair: our socket as the client, a Qt socket as the peer.
struct Pair {
  // The listening server also owns the accepted socket, so peer must not be deleted here and is
  // valid only as long as the Pair.
  QTcpServer server;
  QTcpSocket* peer = nullptr;
  TStarSocket ours;
  bool connected = false;
  int writeEvents = 0;

  // Handlers are set before StartConnect so that no event can be missed. They capture this, so a
  // Pair has to stay where it was built.
  Pair() {
    // Port 0 lets the system pick a free port, which serverPort() gives back below.
    server.listen(QHostAddress::LocalHost, 0);
    ours.OnConnect = [this](TStarSocket*) { connected = true; };
    ours.OnWrite = [this](TStarSocket*) { ++writeEvents; };
    ours.CreateSocket();
    ours.SetAddress(QStringLiteral("127.0.0.1"));
    ours.SetPort(server.serverPort());
    ours.StartConnect();
  }
  // Waits for both ends, as our connect event and the server's accept can come in either order.
  // The wait's own result is dropped: if nobody connected, nextPendingConnection() gives null and
  // the answer is false.
  bool Establish() {
    ServeFor(3000, [this] { return connected && server.hasPendingConnections(); });
    peer = server.nextPendingConnection();
    return peer && ours.SocketError == 0;
  }
};

// Listens briefly on a port the system chose, then closes it, so a connect there finds no listener
// and is refused.
quint16 ClosedPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  const quint16 port = s.serverPort();
  s.close();
  return port;
}

// The parameter is the number of bytes the peer sends before it closes.
class PeerSendsAndCloses : public ::testing::TestWithParam<int> {};

TEST_P(PeerSendsAndCloses, EveryByteArrivesBeforeTheCloseEvent) {
  const int size = GetParam();
  Pair p;
  ASSERT_TRUE(p.Establish());
  QByteArray got;
  bool closed = false;
  int readsAfterClose = 0;
  // Reads until Receive gives zero or less. With 1000 bytes at a time, 2048 bytes take at least
  // three calls.
  auto drain = [&](TStarSocket* s) {
    char buffer[1000];
    int n;
    while ((n = s->Receive(buffer, sizeof buffer)) > 0) got.append(buffer, n);
  };
  p.ours.OnRead = drain;
  p.ours.OnClose = [&](TStarSocket* s) {
    // Counts what the close event itself still finds to read. Zero is expected, as the read events
    // must have delivered everything before it.
    const qsizetype before = got.size();
    drain(s);  // the socket is still open inside the close event
    readsAfterClose = int(got.size() - before);
    closed = true;
  };
  QByteArray sent(size, Qt::Uninitialized);
  // The pattern repeats only every 256 bytes, so most lost or misplaced pieces show up in the
  // comparison.
  for (int i = 0; i < size; ++i) sent[i] = char(i * 7);
  p.peer->write(sent);
  // Qt sends what is still waiting to be written before it closes, so even the largest block goes
  // out while ServeFor runs.
  p.peer->disconnectFromHost();
  ASSERT_TRUE(ServeFor(5000, [&] { return closed; }));
  EXPECT_EQ(got, sent);
  EXPECT_EQ(readsAfterClose, 0);
  EXPECT_EQ(p.ours.SocketError, 0);
  EXPECT_FALSE(p.ours.IsOpen());
  EXPECT_FALSE(p.ours.Connected);
}

// Zero tests a close with no data at all; 2047 to 2049 step across 2048, and 100000 needs many
// reads.
INSTANTIATE_TEST_SUITE_P(Sizes, PeerSendsAndCloses, ::testing::Values(0, 1, 2047, 2048, 2049, 100000));

TEST(StarSocket, ResetByPeerIsReportedAsConnReset) {
  Pair p;
  ASSERT_TRUE(p.Establish());
  bool closed = false;
  p.ours.OnClose = [&](TStarSocket*) { closed = true; };
  // Lingering for zero seconds makes the close send a reset instead of the orderly end of the
  // stream.
  linger hard{1, 0};
  ::setsockopt(int(p.peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  p.peer->abort();
  ASSERT_TRUE(ServeFor(3000, [&] { return closed; }));
  EXPECT_EQ(p.ours.SocketError, WSAECONNRESET);
}

TEST(StarSocket, RefusedConnectArrivesAsTheConnectEvent) {
  TStarSocket s;
  int events = 0;
  s.OnConnect = [&](TStarSocket*) { ++events; };
  s.CreateSocket();
  s.SetAddress(QStringLiteral("127.0.0.1"));
  s.SetPort(ClosedPort());
  s.StartConnect();
  EXPECT_EQ(events, 0);  // never inside the call that started it
  ASSERT_TRUE(ServeFor(3000, [&] { return events > 0; }));
  // A failed connect uses the same event as a good one, once, so a handler has to look at
  // SocketError to tell them apart.
  EXPECT_EQ(events, 1);
  EXPECT_EQ(s.SocketError, WSAECONNREFUSED);
}

// A full buffer is no error; the write event says when sending can go on.
TEST(StarSocket, FullSendBufferGivesZeroWithoutErrorAndAWriteEventOnceItDrains) {
  Pair p;
  ASSERT_TRUE(p.Establish());
  ASSERT_TRUE(ServeFor(1000, [&] { return p.writeEvents == 1; }));  // the connection is up
  // Once its one-byte buffer is full, Qt leaves the rest in the system's buffers, which then fill
  // up and stop our sending.
  p.peer->setReadBufferSize(1);  // the peer reads only when asked
  QByteArray block(65536, 'x');
  // Starting sent at 1 gets the loop going; the limit on rounds ends the test if the buffer never
  // fills.
  int sent = 1, rounds = 0;
  while (sent > 0 && rounds++ < 10000) sent = p.ours.Send(block.constData(), int(block.size()));
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(p.ours.SocketError, 0);
  // A condition that is never true runs events for the whole 100 ms, to show that no write event
  // comes while the buffer is full.
  ServeFor(100, [] { return false; });
  EXPECT_EQ(p.writeEvents, 1);
  // Reading the descriptor directly goes round the Qt socket and its one-byte limit.
  const int peer = int(p.peer->socketDescriptor());
  EXPECT_TRUE(ServeFor(3000, [&] {
    char sink[65536];
    while (::recv(peer, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
    return p.writeEvents == 2;
  }));
}

TEST(StarSocket, SendingToAClosedPeerFailsWithoutASignal) {
  Pair p;
  ASSERT_TRUE(p.Establish());
  linger hard{1, 0};
  ::setsockopt(int(p.peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  p.peer->abort();
  // Sleeping runs no events, so it is Send, not a close event, that meets the reset.
  QThread::msleep(50);
  QByteArray block(4096, 'x');
  int failures = 0;
  for (int i = 0; i < 10 && failures == 0; ++i) {
    // Zero alone may only mean a full buffer; it counts as a failure only with an error set.
    if (p.ours.Send(block.constData(), int(block.size())) == 0 && p.ours.SocketError != 0) ++failures;
    QThread::msleep(10);
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(p.ours.SocketError, WSAECONNRESET);
}

// The resolver is set for the whole program, so the destructor clears it, even when an assertion
// leaves the test early.
class ScopedResolver {
 public:
  explicit ScopedResolver(THostResolver r) { SetHostResolver(std::move(r)); }
  ~ScopedResolver() { SetHostResolver(nullptr); }
};

TEST(StarSocket, FailedLookupStillRunsLookupDone) {
  ScopedResolver resolver([](const QString&) { return THostLookupResult{WSAHOST_NOT_FOUND, 0}; });
  TStarSocket s;
  int done = 0;
  s.OnLookupDone = [&](TStarSocket*) { ++done; };
  s.LookupHost(QStringLiteral("nowhere.invalid"));
  ASSERT_TRUE(ServeFor(3000, [&] { return done > 0; }));
  EXPECT_EQ(s.SocketError, WSAHOST_NOT_FOUND);
}

TEST(StarSocket, CloseCancelsALookupAndANewOneStartsAtOnce) {
  std::atomic<int> calls{0};
  ScopedResolver resolver([&](const QString& host) {
    ++calls;
    // Only the first lookup is slow, so its answer comes well after Close and after the second
    // lookup has begun.
    if (host == QLatin1String("slow")) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return THostLookupResult{0, htonl(0x7F000001)};
  });
  TStarSocket s;
  QStringList done;
  s.OnLookupDone = [&](TStarSocket* sender) { done << sender->GetAddressText(); };
  s.LookupHost(QStringLiteral("slow"));
  s.Close();
  s.LookupHost(QStringLiteral("fast"));
  // 800 ms outlast the slow lookup's 300, so a late answer from the cancelled one would be counted
  // as a second event.
  ServeFor(800, [] { return false; });
  EXPECT_EQ(done.size(), 1);
  EXPECT_EQ(calls.load(), 2);
}

TEST(StarSocket, LookupTimeOutClosesFirstAndFiresOnce) {
  ScopedResolver resolver([](const QString&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return THostLookupResult{0, htonl(0x7F000001)};
  });
  TStarSocket s;
  // The time-out falls at 100 ms and the answer at 400; waiting 700 would catch a late lookup
  // event or a second time-out.
  s.TimeOutArp = 100;
  int timeOuts = 0, lookups = 0;
  s.OnTimeOut = [&](TStarSocket*) { ++timeOuts; };
  s.OnLookupDone = [&](TStarSocket*) { ++lookups; };
  s.LookupHost(QStringLiteral("silent"));
  ServeFor(700, [] { return false; });
  EXPECT_EQ(timeOuts, 1);
  EXPECT_EQ(lookups, 0);
}

TEST(StarSocket, ZeroTimeOutMeansNone) {
  ScopedResolver resolver([](const QString&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return THostLookupResult{0, htonl(0x7F000001)};
  });
  TStarSocket s;
  int timeOuts = 0, lookups = 0;
  s.OnTimeOut = [&](TStarSocket*) { ++timeOuts; };
  s.OnLookupDone = [&](TStarSocket*) { ++lookups; };
  s.LookupHost(QStringLiteral("slowish"));
  ASSERT_TRUE(ServeFor(3000, [&] { return lookups > 0; }));
  EXPECT_EQ(timeOuts, 0);
  // The answer is held apart from the socket's address until UseResolvedAddress() takes it over.
  EXPECT_EQ(s.GetAddressText(), QStringLiteral("0.0.0.0"));
  s.UseResolvedAddress();
  EXPECT_EQ(s.GetAddressText(), QStringLiteral("127.0.0.1"));
}

TEST(WinsockErrorName, NamesTheStandardCodes) {
  // Codes that have no name, such as 10010 in a gap and 10072 past the end of a run, give an empty
  // string.
  const std::pair<int, const char*> cases[] = {
      {0, ""},           {10004, "WSAEINTR"},          {10010, ""},           {10035, "WSAEWOULDBLOCK"},
      {10060, "WSAETIMEDOUT"}, {10061, "WSAECONNREFUSED"}, {10071, "WSAEREMOTE"}, {10072, ""},
      {10091, "WSASYSNOTREADY"}, {11001, "WSAHOST_NOT_FOUND"}, {11004, "WSANO_DATA"}, {11005, ""},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(WinsockErrorName(code), QLatin1String(name)) << code;
  EXPECT_EQ(WsaErrorFromErrno(ECONNREFUSED), 10061);
  // EPIPE shares its code with a reset, so a send reports the same error whichever of the two the
  // system gives.
  EXPECT_EQ(WsaErrorFromErrno(EPIPE), 10054);
  EXPECT_EQ(WsaErrorFromErrno(ETIMEDOUT), 10060);
}

}  // namespace
