/*
 * Tests whether the D-Bus session bus answers by making a throwaway connection, and cuts off
 * sockets that lead to that bus. ProbeSessionBus runs Connect through TGioCall and waits only up
 * to the deadline; the address and peer it brings back can be handed to ShutBusSockets. That
 * function needs a snapshot from OpenSockets taken before the attempt it is to end, and shuts the
 * newer sockets whose far end matches. SocketPeer gives both halves the same byte form of a far
 * end.
 */
#include "platform/SessionBus.h"

#include "platform/GioCall.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <arpa/inet.h>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace tabrix {

namespace {

// Both GIO calls share one error: the second runs only when the first succeeded, so it is still
// null there. A bus that was found but refused leaves Address and Why both filled.
TSessionBusProbe Connect(GCancellable* cancel) {
  TSessionBusProbe result;
  GError* error = nullptr;
  if (gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, cancel, &error)) {
    result.Address = QString::fromUtf8(address);
    // As a message bus client GIO also sends Hello and waits for the reply, so a connection handed
    // back here means an answer and not merely an accepted socket.
    const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    if (GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address, flags, nullptr, cancel, &error)) {
      result.Answered = true;
      GIOStream* stream = g_dbus_connection_get_stream(bus);
      // The peer has to be read before the close below, while the descriptor is still open.
      if (G_IS_SOCKET_CONNECTION(stream))
        result.Peer = SocketPeer(g_socket_get_fd(g_socket_connection_get_socket(G_SOCKET_CONNECTION(stream))));
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_free(address);
  }
  if (error) {
    result.Why = QString::fromUtf8(error->message);
    g_error_free(error);
  }
  return result;
}

}  // namespace

TSessionBusProbe ProbeSessionBus(int deadlineMs) {
  const auto probe = TGioCall<TSessionBusProbe>::Start(Connect);
  if (probe->Wait(deadlineMs)) return probe->result;
  if (probe->noThread) {
    // Qt's own bus connections need a thread as well, and would wait for
    // it for good: for them there is no bus either.
    TSessionBusProbe none;
    none.Silent = true;
    none.Why = NoThreadFor(QStringLiteral("the session bus"));
    return none;
  }
  // The attempt is called off; its thread ends by itself once it notices.
  g_cancellable_cancel(probe->cancel);
  // A fresh result, since the thread may still be at work on its own; Address and Peer stay empty
  // after a timeout.
  TSessionBusProbe late;
  late.Silent = true;
  late.Why = QStringLiteral("the session bus did not answer within %1 s").arg(deadlineMs / 1000.0);
  return late;
}

namespace {

// The sockets a bus address names: "unix:path=", "unix:abstract=" (the
// name after a NUL byte) and the port of "tcp:"; values %-escaped.
struct TBusSocket {
  bool abstract = false;
  QByteArray unixName;
  int port = -1;
};

QByteArray Unescaped(const QByteArray& value) { return QByteArray::fromPercentEncoding(value); }

// Splits before unescaping, so an escaped separator inside a value does not cut it.
// "unix:abstract=/tmp/x;tcp:host=h,port=5000" gives two entries: an abstract name and port 5000.
std::vector<TBusSocket> SocketsOf(const QString& address) {
  std::vector<TBusSocket> sockets;
  for (const QByteArray& entry : address.toUtf8().split(';')) {
    const qsizetype colon = entry.indexOf(':');
    if (colon < 0) continue;
    const QByteArray transport = entry.left(colon);
    TBusSocket socket;
    for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
      const qsizetype equals = pair.indexOf('=');
      const QByteArray key = pair.left(equals), value = Unescaped(pair.mid(equals + 1));
      if (transport == "unix" && (key == "path" || key == "abstract")) {
        socket.abstract = key == "abstract";
        socket.unixName = value;
      } else if ((transport == "tcp" || transport == "nonce-tcp") && key == "port") {
        socket.port = value.toInt();
      }
    }
    if (!socket.unixName.isEmpty() || socket.port > 0) sockets.push_back(socket);
  }
  return sockets;
}

// Whether the socket's other end is one the address names or the one seen
// at the end of an earlier connection to the same bus.
bool LeadsTo(int fd, const std::vector<TBusSocket>& sockets, const QByteArray& seen) {
  const QByteArray got = SocketPeer(fd);
  // Must come before the comparison with seen: an unconnected socket and an unknown earlier peer
  // are both empty and would count as a match.
  if (got.isEmpty()) return false;
  if (got == seen) return true;
  sockaddr_storage peer{};
  std::memcpy(&peer, got.constData(), size_t(got.size()));
  const auto size = socklen_t(got.size());
  for (const TBusSocket& socket : sockets) {
    if (peer.ss_family == AF_UNIX && !socket.unixName.isEmpty()) {
      const auto& at = reinterpret_cast<const sockaddr_un&>(peer);
      // The name's length follows from the sockaddr size, as an abstract name starts with NUL and
      // cannot be read as a C string: "/tmp/x" gives 7 bytes when abstract, and 6 or, with a
      // counted closing NUL, 7 as a path.
      const qsizetype length = qsizetype(size) - qsizetype(offsetof(sockaddr_un, sun_path));
      const QByteArray name = socket.abstract ? QByteArray(1, '\0') + socket.unixName : socket.unixName;
      const QByteArray path(at.sun_path, qMax<qsizetype>(0, length));
      if (path == name || (!socket.abstract && path == name + '\0')) return true;
    } else if ((peer.ss_family == AF_INET || peer.ss_family == AF_INET6) && socket.port > 0) {
      const in_port_t port = peer.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(peer).sin_port
                                                       : reinterpret_cast<const sockaddr_in6&>(peer).sin6_port;
      if (ntohs(port) == socket.port) return true;
    }
  }
  return false;
}

// Each open descriptor of this process that is a socket, with its inode.
template <typename Visit>
void ForEachSocket(Visit visit) {
  DIR* fds = ::opendir("/proc/self/fd");
  if (!fds) return;
  const int own = ::dirfd(fds);
  while (const dirent* entry = ::readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    struct stat st {};
    if (*end != '\0' || end == entry->d_name || fd == own || ::fstat(int(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    visit(int(fd), quint64(st.st_ino));
  }
  ::closedir(fds);
}

}  // namespace

// Inodes rather than descriptor numbers, since a closed descriptor's number can go to the next
// socket; sorted for the binary search in ShutBusSockets.
std::vector<quint64> OpenSockets() {
  std::vector<quint64> sockets;
  ForEachSocket([&sockets](int, quint64 inode) { sockets.push_back(inode); });
  std::sort(sockets.begin(), sockets.end());
  return sockets;
}

QByteArray SocketPeer(int fd) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return {};
  return QByteArray(reinterpret_cast<const char*>(&peer), qMin<qsizetype>(size, sizeof peer));
}

int ShutBusSockets(const std::vector<quint64>& before, const QString& address, const QByteArray& peer) {
  const std::vector<TBusSocket> sockets = SocketsOf(address);
  int shut = 0;
  ForEachSocket([&](int fd, quint64 inode) {
    if (std::binary_search(before.begin(), before.end(), inode) || !LeadsTo(fd, sockets, peer)) return;
    // shutdown rather than close: blocked reads wake up, while the descriptor stays with the
    // library that owns it and its number cannot be reused under it.
    if (::shutdown(fd, SHUT_RDWR) == 0) ++shut;
  });
  return shut;
}

}  // namespace tabrix
