// Calling off a connection attempt to a bus that never answers: its socket,
// found among the process's own, is shut.
#include "platform/SessionBus.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tabrix;

namespace {

// A listening socket that never takes a connection, and the bus address
// naming it.
struct TMuteBus {
  int fd = -1;
  QString address;
  ~TMuteBus() {
    if (fd >= 0) ::close(fd);
  }
};

sockaddr_un UnixAddress(const QByteArray& name, bool abstract, socklen_t& size) {
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  const size_t skip = abstract ? 1 : 0;  // an abstract name follows a NUL byte
  std::memcpy(at.sun_path + skip, name.constData(), size_t(name.size()));
  size = socklen_t(offsetof(sockaddr_un, sun_path) + skip + size_t(name.size()) + (abstract ? 0 : 1));
  return at;
}

void Listen(TMuteBus& bus, const sockaddr* at, socklen_t size, int family) {
  bus.fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(bus.fd, 0);
  ASSERT_EQ(::bind(bus.fd, at, size), 0) << std::strerror(errno);
  ASSERT_EQ(::listen(bus.fd, 8), 0);
}

// A client connected to the listening socket of bus, or through the path
// of a link to it.
int Connect(const TMuteBus& bus, const QByteArray& through = {}) {
  sockaddr_storage at{};
  socklen_t size = sizeof at;
  if (!through.isEmpty()) {
    reinterpret_cast<sockaddr_un&>(at) = UnixAddress(through, false, size);
  } else if (::getsockname(bus.fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    return -1;
  }
  const int fd = ::socket(at.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&at), size) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the socket's other end has gone: a read gives the end at once.
bool Shut(int fd) {
  char byte;
  return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

}  // namespace

// Of the sockets leading to the bus, only those opened since the look
// before are shut; sockets to anywhere else stay. Each kind of address a
// session bus is found at: a path (escaped as bus addresses escape it), an
// abstract name, a TCP port, and a path that is a link to the bus's socket,
// where the socket's other end bears the name the link leads to, known
// from an earlier connection to the same bus as the probe's is.
TEST(BusSocketsTest, OnlySocketsOpenedSinceToTheBusAreShut) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/a bus"));
  const QByteArray link = QFile::encodeName(dir.path() + QStringLiteral("/link to a bus"));
  const QByteArray abstract = "tabrix-test-bus-" + QByteArray::number(::getpid());
  for (const char* kind : {"path", "abstract", "tcp", "link"}) {
    SCOPED_TRACE(kind);
    const bool linked = QByteArray(kind) == "link";
    TMuteBus bus, elsewhere;
    if (QByteArray(kind) == "tcp") {
      sockaddr_in at{};
      at.sin_family = AF_INET;
      at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      Listen(bus, reinterpret_cast<sockaddr*>(&at), sizeof at, AF_INET);
      socklen_t size = sizeof at;
      ASSERT_EQ(::getsockname(bus.fd, reinterpret_cast<sockaddr*>(&at), &size), 0);
      bus.address = QStringLiteral("tcp:host=127.0.0.1,port=%1").arg(ntohs(at.sin_port));
    } else {
      const bool isAbstract = QByteArray(kind) == "abstract";
      socklen_t size = 0;
      const sockaddr_un at = UnixAddress(isAbstract ? abstract : path, isAbstract, size);
      Listen(bus, reinterpret_cast<const sockaddr*>(&at), size, AF_UNIX);
      if (linked) {
        ASSERT_EQ(::symlink(path.constData(), link.constData()), 0);
      }
      const QByteArray named = isAbstract ? abstract : linked ? link : path;
      bus.address = QStringLiteral("unix:%1=%2,guid=0123456789abcdef0123456789abcdef")
                        .arg(QLatin1String(isAbstract ? "abstract" : "path"),
                             QString::fromLatin1(named.toPercentEncoding("/-_.")));
    }
    socklen_t size = 0;
    const sockaddr_un other = UnixAddress(abstract + "-elsewhere", true, size);
    Listen(elsewhere, reinterpret_cast<const sockaddr*>(&other), size, AF_UNIX);

    const QByteArray through = linked ? link : QByteArray();
    const int older = Connect(bus, through);
    const QByteArray seen = linked ? SocketPeer(older) : QByteArray();
    const std::vector<quint64> before = OpenSockets();
    const int attempt = Connect(bus, through), unrelated = Connect(elsewhere);
    ASSERT_TRUE(older >= 0 && attempt >= 0 && unrelated >= 0);
    // Through the link the address's name is not the socket's: alone, it
    // finds nothing, and nothing is shut on a guess.
    if (linked) {
      EXPECT_EQ(ShutBusSockets(before, bus.address), 0);
    }
    EXPECT_EQ(ShutBusSockets(before, bus.address, seen), 1) << bus.address.toStdString();
    EXPECT_TRUE(Shut(attempt));
    EXPECT_FALSE(Shut(older));
    EXPECT_FALSE(Shut(unrelated));
    for (int fd : {older, attempt, unrelated}) ::close(fd);
    if (QByteArray(kind) == "path" || linked) ::unlink(path.constData());
    if (linked) ::unlink(link.constData());
  }
}
