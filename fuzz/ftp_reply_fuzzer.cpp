// Feeds arbitrary bytes to the readers of an FTP server's words:
//  - as the whole control connection of a server on loopback, in the same
//    event loop, which sends the bytes at once, then closes its side while
//    it goes on reading the client's commands: the client logs in, asks for
//    the working folder and a size and changes folder, taking each reply as
//    it comes (multi-line replies, codes, limits);
//  - line by line as a listing of each server type, and as a SYST and an
//    opening reply.
// Nothing may crash or hang; a login that fails says why; a listing entry is
// a file, a link or a folder, and a wrapped VMS name holds one line at most.
#include "ftp/uBrinFTP.h"

#include "FuzzLoopback.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>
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
      TFtpListEntry entry;
      const bool listed = ParseFtpListLine(FTPServerType(type), line, entry, state);
      if (listed != (entry.Kind != 0) || entry.Kind > 3) Fault();
      if (state.HeldLine.size() > line.size()) Fault();
    }
  }
  for (const QByteArray& raw : lines) {
    const QString line = QString::fromUtf8(raw);
    const FTPServerType type = ServerTypeFromSyst(line);
    if (type < ftpstDefault || type > ftpstVMVPS) Fault();
    if (!line.contains(SizeFromOpeningReply(line))) Fault();
  }
}

void Converse(const QByteArray& bytes) {
  QTcpServer& server = LoopbackServer();
  QObject scope;
  QObject::connect(&server, &QTcpServer::newConnection, &scope, [&server, &scope, &bytes] {
    while (QTcpSocket* peer = server.nextPendingConnection()) {
      peer->setParent(&scope);  // gone with this input
      // The client's commands are read and dropped, so closing never meets
      // bytes unread (which would reset the connection under the replies).
      QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->readAll(); });
      QObject::connect(peer, &QTcpSocket::bytesWritten, peer, [peer] {
        if (peer->bytesToWrite() == 0) ::shutdown(int(peer->socketDescriptor()), SHUT_WR);
      });
      if (bytes.isEmpty()) ::shutdown(int(peer->socketDescriptor()), SHUT_WR);
      else peer->write(bytes);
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
  // Refused once the server has gone (an info, not an error), or answered.
  (void)ftp.ChangeDir(QStringLiteral("pages"));
  ftp.Disconnect();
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
