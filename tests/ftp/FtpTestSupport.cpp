/*
 * Plays the far end of an FTP session for tests: scripted control replies, data connections opened
 * back to the client, in-memory models of files and folders, and a server that floods whoever
 * connects. Control bytes are cut into lines, stripped of Telnet sequences and passed to the
 * handler registered for their verb; registering a verb again replaces its handler, which is how
 * the stores and helpers build on the defaults. A transfer needs a PORT first, since that sets
 * where the data socket connects. The fake server lives on the event loop, so a test must keep
 * events running, while the flooding server blocks on a thread of its own.
 */
#include "FtpTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <cstring>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tabrix::test {

namespace {

// Removes Telnet IAC sequences (two bytes each) from a command line.
QByteArray WithoutTelnet(const QByteArray& line) {
  QByteArray out;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (quint8(line[i]) == 0xFF) {
      // Skips the byte after 0xFF as well, so FF F4 FF F2 followed by "ABOR" leaves "ABOR". A 0xFF
      // at the very end simply ends the loop.
      ++i;
      continue;
    }
    out += line[i];
  }
  return out;
}

}  // namespace

TFakeFtpServer::TFakeFtpServer() {
  InstallDefaults();
  QObject::connect(&pieceTimer_, &QTimer::timeout, this, [this] { SendPiece(); });
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { Accepted(); });
  // Port 0 lets the system pick a free port, so several servers can run at once.
  server_.listen(QHostAddress::LocalHost, 0);
}

TFakeFtpServer::~TFakeFtpServer() {
  CloseData();
  if (control_) control_->abort();
  server_.close();
}

// The last handler set for a verb wins. Register verbs in upper case, because Dispatch converts to
// upper case before it looks them up.
void TFakeFtpServer::On(const QString& verb, THandler handler) { handlers_[verb] = std::move(handler); }

void TFakeFtpServer::Reply(const QString& verb, const QByteArray& reply) {
  On(verb, [reply](TFakeFtpServer& s, const QString&) { s.Send(reply); });
}

// An empty handler leaves the client waiting without a reply, whereas a verb with no handler at
// all is answered with 500.
void TFakeFtpServer::Ignore(const QString& verb) {
  On(verb, [](TFakeFtpServer&, const QString&) {});
}

void TFakeFtpServer::InstallDefaults() {
  Reply(QStringLiteral("USER"), "331 Password required\r\n");
  Reply(QStringLiteral("PASS"), "230 Logged in\r\n");
  Reply(QStringLiteral("ACCT"), "230 Account ok\r\n");
  Reply(QStringLiteral("SYST"), "215 UNIX Type: L8\r\n");
  Reply(QStringLiteral("PWD"), "257 \"/home\" is the current directory\r\n");
  Reply(QStringLiteral("TYPE"), "200 Type set\r\n");
  Reply(QStringLiteral("CWD"), "250 Okay\r\n");
  Reply(QStringLiteral("MKD"), "257 Created\r\n");
  Reply(QStringLiteral("RMD"), "250 Removed\r\n");
  Reply(QStringLiteral("DELE"), "250 Deleted\r\n");
  Reply(QStringLiteral("RNFR"), "350 Ready for RNTO\r\n");
  Reply(QStringLiteral("RNTO"), "250 Renamed\r\n");
  Reply(QStringLiteral("NOOP"), "200 Okay\r\n");
  Reply(QStringLiteral("SITE"), "200 Done\r\n");
  Reply(QStringLiteral("MDTM"), "213 20261214063000\r\n");
  Reply(QStringLiteral("ABOR"), "225 No transfer to abort\r\n");
  On(QStringLiteral("QUIT"), [](TFakeFtpServer& s, const QString&) {
    s.Send("221 Bye\r\n");
    s.CloseControl();
  });
  On(QStringLiteral("PORT"), [](TFakeFtpServer& s, const QString& argument) { s.AcceptPort(argument); });
  for (const char* verb : {"LIST", "RETR"}) {
    const bool listing = QByteArray(verb) == "LIST";
    On(QLatin1String(verb), [listing](TFakeFtpServer& s, const QString&) {
      s.Send("150 Opening data connection\r\n");
      if (!s.ConnectData()) return s.Send("425 Cannot open data connection\r\n");
      // The data is chosen when the command arrives, so a test may change it after construction.
      // The 226 follows without waiting for the data socket to drain, so a client may read it
      // before the last data bytes.
      s.SendData(listing ? s.ListingData : s.FileData);
      s.Send("226 Transfer complete\r\n");
    });
  }
  On(QStringLiteral("STOR"), [](TFakeFtpServer& s, const QString&) {
    s.Send("150 Ready to receive\r\n");
    if (!s.ConnectData()) return s.Send("425 Cannot open data connection\r\n");
    s.StartStore();
  });
}

// Takes the six numbers of PORT: four for the host, two for the port. A tail of 195,80 gives 195 *
// 256 + 80 = 50000. A wrong count of fields gets 501 and leaves the earlier target in place.
void TFakeFtpServer::AcceptPort(const QString& argument) {
  const QStringList n = argument.split(QLatin1Char(','));
  if (n.size() != 6) return Send("501 Bad PORT\r\n");
  dataHost_ = QStringList(n.mid(0, 4)).join(QLatin1Char('.'));
  dataPort_ = quint16(n[4].toInt() * 256 + n[5].toInt());
  Send("200 PORT okay\r\n");
}

// The client ends an upload by closing the data connection, so the final 226 waits for that
// signal.
void TFakeFtpServer::StartStore() {
  Stored.clear();
  // The handlers keep their own pointer because data_ may be cleared or replaced by a later
  // ConnectData.
  QTcpSocket* data = data_;
  QObject::connect(data, &QTcpSocket::readyRead, this, [this, data] { Stored += data->readAll(); });
  QObject::connect(data, &QTcpSocket::disconnected, this, [this, data] {
    // Picks up bytes that were still buffered when the connection closed.
    Stored += data->readAll();
    Send("226 Stored\r\n");
  });
}

void TFakeFtpServer::Accepted() {
  // One newConnection signal may stand for several waiting clients. The newest one becomes the
  // control connection.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (control_) control_->deleteLater();
    control_ = socket;
    ++Connections;
    // Half a command left by the previous client must not become the start of the new client's
    // first line.
    rest_.clear();
    // Urgent data (the abort's data mark) stays in the stream, in order.
    int on = 1;
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_OOBINLINE, &on, sizeof on);
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this] { ControlReadable(); });
    if (!Greeting.isEmpty()) Send(Greeting);
  }
}

// Reads need not match lines: "USER a\r\nPA" dispatches "USER a" and keeps "PA" in rest_ until its
// line feed comes. Received keeps the raw bytes, Telnet sequences included.
void TFakeFtpServer::ControlReadable() {
  if (!control_) return;
  const QByteArray bytes = control_->readAll();
  Received += bytes;
  rest_ += bytes;
  qsizetype end;
  while ((end = rest_.indexOf('\n')) >= 0) {
    QByteArray line = rest_.left(end);
    rest_.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    Dispatch(QString::fromUtf8(WithoutTelnet(line)));
  }
}

// Only the first blank splits the line, so "cwd my dir" gives the verb "CWD" and the argument "my
// dir". Commands records the line with its case as sent.
void TFakeFtpServer::Dispatch(const QString& line) {
  Commands << line;
  const qsizetype blank = line.indexOf(QLatin1Char(' '));
  const QString verb = (blank < 0 ? line : line.left(blank)).toUpper();
  const QString argument = blank < 0 ? QString() : line.mid(blank + 1);
  const auto handler = handlers_.find(verb);
  if (handler == handlers_.end())
    Send("500 Unknown command\r\n");
  else
    handler->second(*this, argument);
}

// Replies go out at once, or through the timer in pieces when PieceSize is positive, to exercise a
// client that has to join partial replies. Without a control connection the reply is dropped.
void TFakeFtpServer::Send(const QByteArray& bytes) {
  if (!control_) return;
  QByteArray out = bytes;
  if (LfOnly) out.replace("\r\n", "\n");
  if (PieceSize > 0) {
    pendingOut_ += out;
    if (!pieceTimer_.isActive()) pieceTimer_.start(1);
    return;
  }
  control_->write(out);
  // Flushing matters because handlers go on to block in ConnectData. Without it the 150 would sit
  // in Qt's buffer until the event loop ran again.
  control_->flush();
}

// Each tick sends one piece. With PieceSize 4, "226 Stored\r\n" leaves as "226 ", "Stor" and
// "ed\r\n", and a fourth tick finds nothing left and stops the timer.
void TFakeFtpServer::SendPiece() {
  if (!control_ || pendingOut_.isEmpty()) {
    pieceTimer_.stop();
    return;
  }
  control_->write(pendingOut_.left(PieceSize));
  control_->flush();
  pendingOut_.remove(0, PieceSize);
}

void TFakeFtpServer::CloseControl() {
  // A graceful close: bytes already written to the socket, such as the 221, are still sent first.
  if (control_) control_->disconnectFromHost();
}

// Drops any earlier data connection, then blocks for up to three seconds. A client on the same
// thread only has to be listening already, since the kernel completes the connection from its
// backlog. On false the callers answer 425.
bool TFakeFtpServer::ConnectData() {
  CloseData();
  data_ = new QTcpSocket(this);
  data_->connectToHost(dataHost_, dataPort_);
  return data_->waitForConnected(3000);
}

void TFakeFtpServer::SendData(const QByteArray& bytes, bool thenClose) {
  if (!data_) return;
  data_->write(bytes);
  // Without the close the client gets the bytes but no end of data.
  if (thenClose) data_->disconnectFromHost();
}

void TFakeFtpServer::ResetData() {
  if (!data_) return;
  // A linger time of zero turns the close into a TCP reset, so the client sees a connection error
  // and not a normal end of file.
  linger hard{1, 0};
  ::setsockopt(int(data_->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  data_->abort();
}

void TFakeFtpServer::CloseData() {
  if (!data_) return;
  // Handlers are detached before the abort. Otherwise the disconnected signal would run the upload
  // handler and send a 226 for a transfer that was thrown away.
  data_->disconnect(this);
  data_->abort();
  data_->deleteLater();
  data_ = nullptr;
}

TFloodServer::TFloodServer(QByteArray flood, bool inGreeting, qint64 limit)
    : flood_(std::move(flood)), inGreeting_(inGreeting), limit_(limit) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof at;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
  ::listen(listener_, 1);
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &len);
  // The socket was bound with port 0, so the real port is known only after getsockname.
  port_ = ntohs(at.sin_port);
  // The thread starts last because Serve uses the listener and the other members straight away.
  thread_ = std::thread([this] { Serve(); });
}

TFloodServer::~TFloodServer() {
  ::shutdown(listener_, SHUT_RDWR);  // ends a waiting accept
  // The exchange settles who owns the connection. If Serve has stored its descriptor, it is shut
  // down here and closed below; if not, the -2 makes the exchange in Serve fail, and Serve closes
  // its own.
  const int connection = connection_.exchange(-2);
  if (connection >= 0) ::shutdown(connection, SHUT_RDWR);  // ends a blocked read or write
  // Descriptors are closed only after the join, so the thread can't use a number the system has
  // already given to something else.
  thread_.join();
  if (connection >= 0) ::close(connection);
  ::close(listener_);
}

// Plays a login on a blocking socket and returns true once SYST is answered. Other commands get no
// reply. False means that the client closed or a send failed.
bool TFloodServer::AnswerLogin(int fd) {
  // MSG_NOSIGNAL makes a write to a closed connection return an error where SIGPIPE would end the
  // test process.
  auto say = [fd](const char* text) { return ::send(fd, text, std::strlen(text), MSG_NOSIGNAL) > 0; };
  if (!say("220 Ready\r\n")) return false;
  QByteArray rest;
  char buffer[512];
  for (;;) {
    const qsizetype end = rest.indexOf('\n');
    if (end < 0) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      rest.append(buffer, int(n));
      continue;
    }
    const QByteArray verb = rest.left(4).toUpper();
    rest.remove(0, end + 1);
    if (verb == "USER" && !say("331 Password\r\n")) return false;
    if (verb == "PASS" && !say("230 Logged in\r\n")) return false;
    if (verb == "SYST") return say("215 UNIX Type: L8\r\n");
  }
}

void TFloodServer::Serve() {
  const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  // Accept fails when the destructor shuts the listener down before a client has come.
  if (fd < 0) return;
  int expected = -1;
  if (!connection_.compare_exchange_strong(expected, fd)) {
    ::close(fd);
    return;
  }
  if (inGreeting_ || AnswerLogin(fd)) {
    // The flood is repeated into a large block to keep the number of sends low. It must not be
    // empty, or the block would never reach its size.
    QByteArray block;
    while (block.size() < 65536) block += flood_;
    // The limit is checked between sends, so it may be overshot: with a 65536-byte block and a
    // limit of 100000, two full sends give 131072.
    for (qint64 sent = 0; sent < limit_;) {
      const ssize_t n = ::send(fd, block.constData(), size_t(block.size()), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
    }
  }
  ::shutdown(fd, SHUT_WR);  // the client sees the end; the descriptor goes with the server
}

int OpenDescriptorCount() {
  // Descriptors of sockets and pipes show up as links to no real file, and QDir::System makes Qt
  // list them too. Reading the folder may itself hold a descriptor, so compare two counts rather
  // than trust one.
  return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System | QDir::AllEntries).size());
}

// Runs the event loop until done() holds or time is up. The last check counts a condition met
// right at the deadline.
bool ServeFor(int milliseconds, const std::function<bool()>& done) {
  const QDeadlineTimer deadline(milliseconds);
  QTimer wakeUp;  // a coarse timer may fire early, so it keeps ticking
  // WaitForMoreEvents sleeps until something happens. Without this tick a quiet connection would
  // hold the loop past the deadline.
  wakeUp.start(10);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

}  // namespace tabrix::test

namespace tabrix::test {

namespace {

// A path without a slash comes back whole, because lastIndexOf gives -1 and the cut starts at 0.
// "dir/" gives an empty name.
QString BaseName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

// The store is flat: handlers look only at the last part of a path, so "/a/x.htm" and "x.htm" are
// the same entry. The handlers hold this, so the store must live as long as the server may get
// commands.
TFakeFileStore::TFakeFileStore(TFakeFtpServer& server) : server_(server) {
  server.Reply(QStringLiteral("PWD"), "257 \"/\" is the current directory\r\n");
  server.On(QStringLiteral("LIST"), [this](TFakeFtpServer& s, const QString& filter) {
    if (FailListing) return s.Send("450 Listing not available\r\n");
    QByteArray listing;
    // A name lists that entry; a folder's path ("/", "dir/") lists them all.
    const QString only = BaseName(filter);
    const bool all = only.isEmpty() || only == QLatin1String(".");
    // The C locale keeps month names in English whatever the machine is set to.
    const QString when = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("MMM dd HH:mm"));
    for (const QString& name : Folders) {
      if (all || name == only)
        listing += QStringLiteral("drwxr-xr-x   2 web  users 4096 %1 %2\r\n").arg(when, name).toUtf8();
    }
    for (const auto& [name, file] : Files) {
      // HideDotFiles also applies when the file is asked for by name, so a hidden file can exist
      // yet never be listed.
      if ((!all && name != only) || (HideDotFiles && name.startsWith(QLatin1Char('.')))) continue;
      // Date and name are filled in by one arg call, so a "%1" inside a file name isn't taken for
      // a placeholder. Listing times are local, while MDTM below answers in UTC.
      listing += QStringLiteral("-rw-r--r--   1 web  users %1 %2 %3\r\n")
                     .arg(file.Data.size())
                     .arg(QLocale::c().toString(file.Modified.toLocalTime(), QStringLiteral("MMM dd HH:mm")), name)
                     .toUtf8();
    }
    s.Send("150 Opening data connection\r\n");
    if (!s.ConnectData()) return s.Send("425 Cannot open data connection\r\n");
    s.SendData(listing);
    s.Send("226 Transfer complete\r\n");
  });
  server.On(QStringLiteral("MKD"), [this](TFakeFtpServer& s, const QString& path) {
    s.Send(Folders.count(BaseName(path)) || Files.count(BaseName(path)) ? "550 File exists\r\n" : "257 Created\r\n");
  });
  // Names the store doesn't know are accepted. Only closed folders are refused, and files too
  // unless EnterFiles is set.
  server.On(QStringLiteral("CWD"), [this](TFakeFtpServer& s, const QString& path) {
    const QString name = BaseName(path);
    if (ClosedFolders.count(name)) return s.Send("550 Permission denied\r\n");
    s.Send(Files.count(name) && !EnterFiles ? "550 Not a directory\r\n" : "250 Okay\r\n");
  });
  server.On(QStringLiteral("RETR"), [this](TFakeFtpServer& s, const QString& path) {
    const auto it = Files.find(BaseName(path));
    if (it == Files.end()) return s.Send("550 No such file\r\n");
    s.Send("150 Opening data connection\r\n");
    if (!s.ConnectData()) return s.Send("425 Cannot open data connection\r\n");
    s.SendData(it->second.Data);
    s.Send("226 Transfer complete\r\n");
  });
  server.On(QStringLiteral("STOR"), [this](TFakeFtpServer&, const QString& path) { Store(BaseName(path)); });
  server.On(QStringLiteral("DELE"), [this](TFakeFtpServer& s, const QString& path) {
    // Counts down on files that exist: a value of 2 refuses two deletes and lets the third
    // through. Deleting a missing name doesn't use one up.
    if (RefuseDeletes > 0 && Files.count(BaseName(path))) {
      --RefuseDeletes;
      return s.Send("550 Permission denied\r\n");
    }
    s.Send(Files.erase(BaseName(path)) ? "250 Deleted\r\n" : "550 No such file\r\n");
  });
  server.On(QStringLiteral("RNFR"), [this](TFakeFtpServer& s, const QString& path) {
    // A 502 here lasts as long as the flag is set, while the count below refuses only that many
    // renames with 550.
    if (RefuseRenames) return s.Send("502 Command not implemented\r\n");
    if (RefuseRenameCount > 0) {
      --RefuseRenameCount;
      return s.Send("550 Permission denied\r\n");
    }
    renaming_ = BaseName(path);
    s.Send(Files.count(renaming_) || Folders.count(renaming_) ? "350 Ready for RNTO\r\n" : "550 No such file\r\n");
  });
  server.On(QStringLiteral("RNTO"), [this](TFakeFtpServer& s, const QString& path) {
    const QString to = BaseName(path);
    if (Folders.count(to)) return s.Send("553 Is a folder\r\n");
    if (NoRenameOver && Files.count(to)) return s.Send("553 File exists\r\n");
    if (Folders.erase(renaming_)) {
      Folders.insert(to);
    } else {
      const auto it = Files.find(renaming_);
      if (it == Files.end()) return s.Send("503 RNFR first\r\n");
      // Copied before the erase makes the iterator invalid. Inserting last also keeps a file that
      // is renamed to its own name.
      TFile moved = it->second;
      Files.erase(it);
      Files[to] = moved;
    }
    s.Send("250 Renamed\r\n");
    // The move is done and the 250 written before the connection closes. Clearing the name first
    // makes this happen once, so a client that reconnects can go on.
    if (!DropAfterMoving.isEmpty() && renaming_ == DropAfterMoving) {
      DropAfterMoving.clear();
      s.CloseControl();
      if (OnDrop) OnDrop();
    }
  });
  for (const char* verb : {"SIZE", "MDTM"}) {
    const bool size = QByteArray(verb) == "SIZE";
    server.On(QLatin1String(verb), [this, size](TFakeFtpServer& s, const QString& path) {
      const auto it = Files.find(BaseName(path));
      if (!size && TimesForFolders && Folders.count(BaseName(path))) return s.Send("213 20261214063000\r\n");
      if (it == Files.end()) return s.Send("550 No such file\r\n");
      s.Send("213 " +
             (size ? QByteArray::number(it->second.Data.size())
                   : it->second.Modified.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()) +
             "\r\n");
    });
  }
}

// Holds one fault at a time. It stays armed until Store accepts a matching upload.
void TFakeFileStore::Break(const QString& name, TFault fault) {
  broken_ = name;
  fault_ = fault;
}

// Sends the given number of filler bytes for whatever file is asked and still reports success, so
// a client can notice the loss only by comparing sizes.
void CutRetrievalsShort(TFakeFtpServer& server, int bytes) {
  server.On(QStringLiteral("RETR"), [bytes](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening data connection\r\n");
    if (!s.ConnectData()) return s.Send("425 No data connection\r\n");
    s.SendData(QByteArray(bytes, 'p'));
    s.Send("226 Transfer complete\r\n");
  });
}

TFakeFolders::TFakeFolders(TFakeFtpServer& server) {
  server.On(QStringLiteral("CWD"), [this](TFakeFtpServer& s, const QString& to) {
    // Relative paths are resolved against Current: from "/home/a", ".." becomes "/home".
    const QString path = QDir::cleanPath(to.startsWith(u'/') ? to : Current + u'/' + to);
    if (!Listings.count(path)) return s.Send("550 No such folder\r\n");
    // Moves can send the client to another folder while the reply stays 250. An empty result keeps
    // the requested path. Other helpers also use it as a hook for changing things on entry.
    const QString moved = Moves ? Moves(Current, path) : QString();
    Current = moved.isEmpty() ? path : moved;
    s.Send("250 Okay\r\n");
  });
  server.On(QStringLiteral("PWD"), [this](TFakeFtpServer& s, const QString&) {
    // Quotes inside the path are doubled, as FTP clients expect in a 257 reply: /a"b is sent as
    // "/a""b".
    s.Send("257 \"" + QString(Current).replace(u'"', QStringLiteral("\"\"")).toUtf8() + "\" is the current folder\r\n");
  });
  server.On(QStringLiteral("LIST"), [this](TFakeFtpServer& s, const QString&) {
    s.Send("150 Opening data connection\r\n");
    if (!s.ConnectData()) return s.Send("425 No data connection\r\n");
    s.SendData(Listings[Current]);
    s.Send("226 Transfer complete\r\n");
  });
}

// Going from /home/a back to /home ends up in /moved under a plain 250, so only PWD gives it away.
// Both folders list an index.htm, which makes the wrong one easy to mistake for the right one.
void ServeAWayBackThatLandsElsewhere(TFakeFolders& folders) {
  folders.Listings[QStringLiteral("/home")] = "drwxr-xr-x   2 web  users 4096 Jan 10 12:00 a\r\n"
                                              "-rw-r--r--   1 web  users   12 Jan 10 12:00 index.htm\r\n";
  folders.Listings[QStringLiteral("/home/a")] = "-rw-r--r--   1 web  users   12 Jan 10 12:00 x.htm\r\n";
  folders.Listings[QStringLiteral("/moved")] = "-rw-r--r--   1 web  users   12 Jan 10 12:00 index.htm\r\n";
  folders.Moves = [](const QString& from, const QString& to) {
    return from == QLatin1String("/home/a") && to == QLatin1String("/home") ? QStringLiteral("/moved") : QString();
  };
}

// Replaces a local path with a link to outside in the middle of a session, when the chosen verb
// arrives for the chosen file. The returned list stays empty until then and afterwards holds what
// outside contained just after the swap, so a test can compare it with the final state.
std::shared_ptr<QStringList> ServeALateLink(TFakeFtpServer& server, TFakeFolders& folders, const TLateLink& late,
                                            const QString& local, const QString& outside) {
  folders.Current = QStringLiteral("/home");
  folders.Listings[QStringLiteral("/home")] = "drwxr-xr-x   2 web  users 4096 Jan 10 12:00 a\r\n"
                                              "-rw-r--r--   1 web  users    - Jan 10 12:00 index.htm\r\n";
  folders.Listings[QStringLiteral("/home/a")] = "drwxr-xr-x   2 web  users 4096 Jan 10 12:00 b\r\n";
  folders.Listings[QStringLiteral("/home/a/b")] = "-rw-r--r--   1 web  users    - Jan 10 12:00 x.htm\r\n";
  auto outsideOnceSwapped = std::make_shared<QStringList>();
  const auto put = [late, local, outside, outsideOnceSwapped](const QString& name) {
    // The argument must be the bare file name. A SIZE or RETR with a full path doesn't set off the
    // swap.
    if (name != QFileInfo(QLatin1String(late.File)).fileName()) return;
    const QString at = local + u'/' + QLatin1String(late.Swapped);
    const QString away = outside + u'/' + QLatin1String(late.Swapped);
    QDir().mkpath(QFileInfo(away).path());
    // Something already there is moved outside and linked back. Otherwise a new file outside
    // becomes the target of the link.
    if (QFileInfo::exists(at)) {
      QDir().rename(at, away);
    } else {
      QFile file(away);
      if (file.open(QIODevice::WriteOnly)) file.write("outside");
    }
    QFile::link(away, at);
    *outsideOnceSwapped = EntriesOf(outside);
  };
  if (late.Verb == QLatin1String("CWD")) {
    const QString entered = QStringLiteral("/home/") + QLatin1String(late.File);
    // CWD belongs to TFakeFolders, so its Moves hook is used here. The empty result leaves the
    // client in the folder it asked for.
    folders.Moves = [put, entered](const QString&, const QString& to) {
      if (to == entered) put(QFileInfo(to).fileName());
      return QString();
    };
  }
  server.On(QStringLiteral("SIZE"), [put, late](TFakeFtpServer& s, const QString& name) {
    // The swap comes before the reply, so the link is already in place when the client acts on the
    // answer.
    if (late.Verb == QLatin1String("SIZE")) put(name);
    s.Send("213 12\r\n");
  });
  server.On(QStringLiteral("RETR"), [put, late](TFakeFtpServer& s, const QString& name) {
    if (late.Verb == QLatin1String("RETR")) put(name);
    s.Send("150 Opening data connection\r\n");
    if (!s.ConnectData()) return s.Send("425 No data connection\r\n");
    s.SendData(s.FileData);
    s.Send("226 Transfer complete\r\n");
  });
  return outsideOnceSwapped;
}

std::shared_ptr<bool> ServeTheChosenFolderSwapped(TFakeFtpServer& server, TFakeFolders& folders, const QString& chosen,
                                                  const QString& outside) {
  // Sets up the folders, listings and transfers. The Moves hook is assigned after this call so
  // that the one below is the one that stays.
  ServeALateLink(server, folders, TLateLink{"", "", "", ""}, chosen, outside);
  auto swapped = std::make_shared<bool>(false);
  folders.Moves = [chosen, outside, swapped](const QString&, const QString& to) {
    // Swaps as the client enters /home/a. The flag turns true only if both the rename and the link
    // worked, so a test should check it before drawing conclusions.
    if (to == QLatin1String("/home/a") && !*swapped)
      *swapped = QDir().rename(chosen, chosen + QStringLiteral(".old")) && QFile::link(outside, chosen);
    return QString();
  };
  return swapped;
}

// Lists files, folders and links at every depth as relative paths. Sorting makes two results
// comparable, since the file system gives no fixed order.
QStringList EntriesOf(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
  out.sort();
  return out;
}

// Gives one "path=content" entry per file, so comparing two trees also finds changed bytes. Empty
// folders don't appear.
QStringList TreeOf(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    out << QDir(folder).relativeFilePath(path) + QLatin1Char('=') + QString::fromUtf8(file.readAll());
  }
  out.sort();
  return out;
}

// Takes an upload through its checks, an optional one-time fault and the data connection. Both
// data handlers share one buffer, and a normal upload reaches Files only when the client closes.
void TFakeFileStore::Store(const QString& name) {
  if (Folders.count(name)) return server_.Send("553 Is a folder\r\n");
  if (NoNewNames && !Files.count(name)) return server_.Send("553 Cannot create new files\r\n");
  // A fault waits for a store the server takes.
  TFault fault = TFault::None;
  // With renames or new names refused, the name must match exactly. Otherwise the ending is
  // enough, so an upload as "tmp.index.htm" still meets a fault set for "index.htm". The swap
  // resets fault_, so it strikes once.
  if (fault_ != TFault::None && (RefuseRenames || NoNewNames ? name == broken_ : name.endsWith(broken_)))
    std::swap(fault, fault_);
  // Refused before the target is emptied, so an existing file keeps its content.
  if (fault == TFault::Refused) return server_.Send("553 Not allowed\r\n");
  // The target is emptied as the command arrives.
  Files[name] = {QByteArray(), QDateTime::currentDateTimeUtc()};
  if (fault == TFault::Stall) {
    // No reply is sent at all. OnStall runs 50 ms later from the event loop, when the client is
    // already waiting.
    QTimer::singleShot(50, &server_, [this] {
      if (OnStall) OnStall();
    });
    return;
  }
  server_.Send("150 Ready to receive\r\n");
  if (!server_.ConnectData()) return server_.Send("425 Cannot open data connection\r\n");
  QTcpSocket* data = server_.DataSocket();
  auto received = std::make_shared<QByteArray>();
  QObject::connect(data, &QTcpSocket::readyRead, &server_, [this, data, name, fault, received] {
    *received += data->readAll();
    // These two cases only collect bytes here and are settled when the client closes.
    if (fault == TFault::None || fault == TFault::OverQuota) return;
    // Part of what came reaches the disk; then the transfer breaks.
    Files[name].Data = received->left(received->size() / 2);
    // Detached before the reset, or the disconnected handler would store the full data and answer
    // 226. If 1000 bytes had come, the 500 saved above stay as the broken file.
    QObject::disconnect(data, nullptr, &server_, nullptr);
    server_.ResetData();
    if (fault == TFault::Cut426)
      server_.Send("426 Connection closed; transfer aborted\r\n");
    else
      server_.CloseControl();
  });
  QObject::connect(data, &QTcpSocket::disconnected, &server_, [this, data, name, fault, received] {
    *received += data->readAll();
    // The quota error comes only after all the data was taken, and the file is gone afterwards.
    if (fault == TFault::OverQuota) {
      Files.erase(name);
      return server_.Send("552 " + name.toUtf8() + ": Quota exceeded\r\n");
    }
    Files[name] = {*received, QDateTime::currentDateTimeUtc()};
    server_.Send("226 Stored\r\n");
  });
}

}  // namespace tabrix::test
