/*
 * Stands between clients and a real bus on Unix stream sockets and stops passing on what clients
 * send, so that they wait on an open connection that gives no answer. The constructor opens the
 * listening socket and a stop pipe, then starts one thread that polls them together with both ends
 * of each answered link. Depending on the kind of silence, a later connection is never linked to
 * the bus, or a link goes quiet after its greeting or once silent_ is set. The destructor wakes
 * the thread through the pipe and joins it before closing what it uses.
 */
#include "support/FallingSilentBus.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace tabrix::test {

namespace {

// Gives a descriptor that the caller must close, or -1 on failure. The path must be shorter than
// sun_path, so that the zeroed address still ends it with a NUL. The listen parameter hides the
// function of that name, hence the :: on the calls.
int UnixSocket(const QString& path, bool listen) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (size_t(name.size()) >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const auto* at = reinterpret_cast<const sockaddr*>(&address);
  const bool ok = listen ? ::bind(fd, at, sizeof address) == 0 && ::listen(fd, 16) == 0
                         : ::connect(fd, at, sizeof address) == 0;
  if (!ok) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A stream socket may take only part of the data, so this repeats until nothing is left.
// MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end the
// process.
bool SendAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= sent;
  }
  return true;
}

// One client's connection and, unless it is never answered, the bus's.
struct TLink {
  int client = -1, bus = -1;
  // What the client sent that has not gone on yet, and how far its
  // greeting has come: the authentication lines, then the Hello message.
  QByteArray held;
  enum { Authenticating, Greeting, Dropping } stage = Authenticating;
  qsizetype helloLeft = -1;

  // The link owns both descriptors, so erasing it from the list is what hangs up. A copy would
  // close them twice, which is why links are held by unique_ptr.
  ~TLink() {
    if (client >= 0) ::close(client);
    if (bus >= 0) ::close(bus);
  }
  // Passes on what of the client's bytes the greeting allows; false when
  // the bus's side has gone.
  bool PassGreeting() {
    for (;;) {
      if (stage == Authenticating) {
        // The NUL byte that opens the stream, then one line at a time.
        const qsizetype lineEnd = held.indexOf("\r\n");
        // The NUL goes on alone as one byte, and an unfinished line gives 0 and waits. With NUL,
        // "AUTH\r\n" and "BEG" held, 1 byte and then 6 are sent, and "BEG" stays.
        const qsizetype end = held.startsWith('\0') ? 1 : lineEnd < 0 ? 0 : lineEnd + 2;
        if (end == 0) return true;
        const QByteArray line = held.left(end);
        held.remove(0, end);
        if (!SendAll(bus, line.constData(), line.size())) return false;
        if (line == "BEGIN\r\n") stage = Greeting;
      } else if (stage == Greeting) {
        // A negative value means the length is not known yet; it is worked out once, when 16 bytes
        // are there. With 109 bytes of fields and no body it is 16 + 112 + 0 = 128.
        if (helloLeft < 0) {
          // The fixed header: its body's length and its fields' length,
          // the fields padded to eight bytes.
          if (held.size() < 16) return true;
          const auto number = [this](qsizetype at) {
            const uchar* bytes = reinterpret_cast<const uchar*>(held.constData()) + at;
            return held.at(0) == 'B' ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
          };
          const quint32 body = number(4), fields = number(12);
          helloLeft = 16 + ((qsizetype(fields) + 7) & ~qsizetype(7)) + qsizetype(body);
        }
        // Part of the message can go on at once, since helloLeft keeps count across calls. Bytes
        // beyond the message stay in held, and the next turn of the loop drops them.
        const qsizetype now = std::min(helloLeft, held.size());
        if (!SendAll(bus, held.constData(), now)) return false;
        held.remove(0, now);
        helloLeft -= now;
        if (helloLeft > 0) return true;
        stage = Dropping;
      } else {
        held.clear();
        return true;
      }
    }
  }
};

}  // namespace

TFallingSilentBus::TFallingSilentBus(const QString& path, const QString& busPath, TSilence silence)
    : path_(path), busPath_(busPath), silence_(silence) {
  listen_ = UnixSocket(path, true);
  // On failure no thread is started, and the destructor sees that from relay_ not being joinable.
  if (listen_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) return;
  relay_ = std::thread([this] { Run(); });
}

TFallingSilentBus::~TFallingSilentBus() {
  if (relay_.joinable()) {
    // The thread waits in poll without a time limit, so only a readable pipe is sure to wake it.
    const char quit = 'q';
    (void)::write(stop_[1], &quit, 1);
    relay_.join();
  }
  for (int fd : {listen_, stop_[0], stop_[1]})
    if (fd >= 0) ::close(fd);
  // Closing a listening Unix socket leaves its file behind.
  QFile::remove(path_);
}

void TFallingSilentBus::Run() {
  std::vector<std::unique_ptr<TLink>> links;
  for (;;) {
    std::vector<pollfd> watched{{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
    // Each link's client (unless it is never answered) and its bus.
    for (const auto& link : links) {
      // An unanswered client is left unwatched because its bytes are never read; they would make
      // poll return at once, over and over.
      if (link->bus < 0) continue;
      watched.push_back({link->client, POLLIN, 0});
      watched.push_back({link->bus, POLLIN, 0});
    }
    if (::poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents) return;
    if (watched[1].revents & POLLIN) {
      auto link = std::make_unique<TLink>();
      link->client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (link->client >= 0) ++connections_;
      // With NextConnection only the first accepted client is answered; the second brings the
      // count to 2 and keeps bus at -1. Otherwise silent_ decides at the moment of accepting.
      const bool answered = silence_ == TSilence::NextConnection ? connections_ == 1 : !silent_;
      if (link->client >= 0 && answered) link->bus = UnixSocket(busPath_, false);
      // An unreachable bus must not look like silence: dropping the link closes the client's
      // connection.
      if (answered && link->bus < 0) link.reset();
      if (link && link->client >= 0) links.push_back(std::move(link));
    }
    std::vector<int> gone;
    size_t at = 2;
    for (size_t i = 0; i < links.size(); ++i) {
      TLink& link = *links[i];
      if (link.bus < 0) continue;
      const pollfd fromClient = watched[at++], fromBus = watched[at++];
      char buffer[65536];
      bool open = true;
      // Traffic from the bus is passed on even after silence has begun, which lets the reply to
      // Hello reach the client.
      if (fromBus.revents) {
        const ssize_t got = ::recv(link.bus, buffer, sizeof buffer, 0);
        open = got > 0 && SendAll(link.client, buffer, got);
      }
      if (open && fromClient.revents) {
        // Reading goes on during silence and the bytes are discarded, so the client's sends do not
        // block and its hanging up is still noticed.
        const ssize_t got = ::recv(link.client, buffer, sizeof buffer, 0);
        if (got <= 0) {
          open = false;
        } else if (silence_ == TSilence::AfterHello) {
          link.held.append(buffer, got);
          open = link.PassGreeting();
        } else if (!silent_) {
          open = SendAll(link.bus, buffer, got);
        }
      }
      if (!open) gone.push_back(int(i));
    }
    // Erasing from the back keeps the remaining indexes right: with 1 and 3 gone, erasing 1 first
    // would move 3 to 2.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) links.erase(links.begin() + *it);
  }
}

}  // namespace tabrix::test
