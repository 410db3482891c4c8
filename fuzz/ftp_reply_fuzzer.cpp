// Feeds arbitrary bytes to the readers of an FTP server's words:
//  - as the whole control connection of a server on loopback, in the same
//    event loop, which gives them as its replies, one for each command, then
//    closes its side while it goes on reading the client's commands: the
//    client logs in, asks for the working folder and a size, goes into a
//    folder and back to the one the server named, and changes folder,
//    taking each reply as it comes (multi-line replies, codes, limits);
//  - line by line as a listing of each server type, and as a SYST and an
//    opening reply.
// Nothing may crash or hang; a login that fails says why; no command the
// client sends holds a CR, LF or NUL of a reply; a listing entry is a file,
// a link or a folder, and a wrapped VMS name holds one line at most.
#include "ftp/uBrinFTP.h"

#include "FuzzLoopback.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstddef>
#include <cctype>
#include <cstdint>
#include <memory>
#include <sys/socket.h>

using namespace tabrix;
using tabrix::fuzz::Fault;
using tabrix::fuzz::LoopbackServer;

namespace {

void ParseListing(const QByteArray& bytes) {
  const QList<QByteArray> lines = bytes.split('\n');
  for (int type = ftpstDefault; type <= ftpstVMVPS; ++type) {
    TListParseState state;
    for (QByteArray raw : lines) {
      if (raw.endsWith('\r')) raw.chop(1);
      const QString line = QString::fromUtf8(raw);
      const QString held = state.HeldLine;
      TFtpListEntry entry;
      const bool listed = ParseFtpListLine(FTPServerType(type), line, entry, state);
      if (listed != (entry.Kind != 0) || entry.Kind > 3) Fault();
      // What is held is this line, or what an empty line left held.
      if (!state.HeldLine.isEmpty() && state.HeldLine != line && (!line.isEmpty() || state.HeldLine != held)) Fault();
    }
  }
  for (const QByteArray& raw : lines) {
    const QString line = QString::fromUtf8(raw);
    const FTPServerType type = ServerTypeFromSyst(line);
    if (type < ftpstDefault || type > ftpstVMVPS) Fault();
    if (!line.contains(SizeFromOpeningReply(line))) Fault();
  }
}

// Each command the client sent is one line: no CR, LF or NUL a reply held
// reaches the server inside one, where it would end the command early or
// start another. The last may have been cut off by the server's close.
void CheckCommands(const QByteArray& sent) {
  QList<QByteArray> commands = sent.split('\n');
  const QByteArray last = commands.takeLast();
  for (QByteArray command : commands) {
    if (!command.endsWith('\r')) Fault();
    command.chop(1);
    if (command.contains('\r') || command.contains('\0')) Fault();
  }
  if (last.contains('\0') || (last.indexOf('\r') >= 0 && last.indexOf('\r') != last.size() - 1)) Fault();
}

// The bytes as the replies a server gives one at a time: each ends with a
// line that begins with three digits and a blank, or holds those digits
// alone (the last line of a reply); what follows the last such line is one
// more.
QList<QByteArray> Replies(const QByteArray& bytes) {
  QList<QByteArray> replies;
  qsizetype start = 0;
  for (qsizetype at = 0; at < bytes.size();) {
    qsizetype end = bytes.indexOf('\n', at);
    end = end < 0 ? bytes.size() : end + 1;
    const QByteArray line = bytes.mid(at, end - at);
    at = end;
    const bool coded = line.size() >= 3 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1])) && std::isdigit(uchar(line[2]));
    if (coded && (line.size() == 3 || line[3] == ' ' || line[3] == '\r' || line[3] == '\n')) {
      replies << bytes.mid(start, at - start);
      start = at;
    }
  }
  if (start < bytes.size()) replies << bytes.mid(start);
  return replies;
}

// A server that gives the replies one for each command line it reads (the
// first on connecting), or the next after a pause without a command (the
// client waits after a preliminary reply), and closes its side once all
// are written, while it goes on reading.
void Serve(QTcpSocket* peer, const QByteArray& bytes, QByteArray& sent) {
  struct TPace {
    QList<QByteArray> replies;
    qsizetype next = 0;
    bool done() const { return next == replies.size(); }
  };
  auto pace = std::make_shared<TPace>();
  pace->replies = Replies(bytes);
  auto* pause = new QTimer(peer);
  pause->setSingleShot(true);
  pause->setInterval(10);
  const auto reply = [peer, pace, pause] {
    if (pace->done()) return;
    peer->write(pace->replies[pace->next++]);
    if (!pace->done()) pause->start();
  };
  QObject::connect(pause, &QTimer::timeout, peer, reply);
  // The client's commands are read at once, so closing never meets bytes
  // unread (which would reset the connection under the replies).
  QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, &sent, reply] {
    const QByteArray commands = peer->readAll();
    sent += commands;
    for (qsizetype i = commands.count('\n'); i > 0; --i) reply();
  });
  QObject::connect(peer, &QTcpSocket::bytesWritten, peer, [peer, pace] {
    if (pace->done() && peer->bytesToWrite() == 0) ::shutdown(int(peer->socketDescriptor()), SHUT_WR);
  });
  if (pace->replies.isEmpty()) ::shutdown(int(peer->socketDescriptor()), SHUT_WR);
  else reply();
}

void Converse(const QByteArray& bytes) {
  QTcpServer& server = LoopbackServer();
  QByteArray sent;  // outlives the peers, which scope takes with it
  QObject scope;
  QObject::connect(&server, &QTcpServer::newConnection, &scope, [&server, &scope, &bytes, &sent] {
    while (QTcpSocket* peer = server.nextPendingConnection()) {
      peer->setParent(&scope);  // gone with this input
      Serve(peer, bytes, sent);
    }
  });
  TBrindleFTP ftp;
  ftp.SetServer(QStringLiteral("127.0.0.1"));
  ftp.SetPort(server.serverPort());
  ftp.SetUserName(QStringLiteral("web"));
  ftp.SetUserPassword(QStringLiteral("secret"));
  ftp.SetTimeOut(10000);
  ftp.SetIdleTimeOut(10000);
  if (!ftp.Connect()) {
    if (ftp.LastError() == errNone) Fault();
    return;
  }
  (void)ftp.PWD();
  (void)ftp.RemoteSize(QStringLiteral("index.htm"));
  // Changes there and back to the folder the server named.
  (void)ftp.DirExists(QStringLiteral("pages"));
  // Refused once the server has gone (an info, not an error), or answered.
  (void)ftp.ChangeDir(QStringLiteral("pages"));
  ftp.Disconnect();
  QCoreApplication::processEvents();
  CheckCommands(sent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  LoopbackServer();
  ParseListing(bytes);
  Converse(bytes);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
