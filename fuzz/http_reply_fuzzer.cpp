// Feeds arbitrary bytes, as a server's whole reply, to the HTTP client's
// reply reader (status line, header fields, chunks, trailers, gzip and
// deflate codings): a server on loopback in the same event loop reads the
// request, sends the bytes and closes. The first byte picks the request
// (GET or HEAD) and where the body goes (lines, one buffer, a stream); the
// rest is the reply. Nothing may crash or hang; the request ends, either
// whole or with one of the client's failures or the reply's own status;
// the body given is exactly what the data events delivered, within the
// size limit; and no redirect is followed (no address but loopback).
#include "platform/HttpCli.h"

#include <QBuffer>
#include "FuzzLoopback.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace tabrix;
using tabrix::fuzz::Fault;
using tabrix::fuzz::LoopbackServer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 256 * 1024) return 0;
  QTcpServer& server = LoopbackServer();
  const uint8_t options = data[0];
  const QByteArray reply(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));

  // Answers the one request of this input once it has come whole, so the
  // close never meets request bytes unread (which would reset the reply).
  QObject scope;
  QObject::connect(&server, &QTcpServer::newConnection, &scope, [&server, &reply, &scope] {
    while (QTcpSocket* peer = server.nextPendingConnection()) {
      peer->setParent(&scope);  // gone with this input
      auto request = std::make_shared<QByteArray>();
      QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, request, &reply] {
        if (request->contains("\r\n\r\n")) return;
        *request += peer->readAll();
        if (!request->contains("\r\n\r\n")) return;
        peer->write(reply);
        peer->disconnectFromHost();
      });
    }
  });

  THttpCli http;
  http.URL = QStringLiteral("http://127.0.0.1:%1/page.htm").arg(server.serverPort());
  http.FollowRelocation = false;
  http.IdleLimitMs = 10000;
  http.RequestLimitMs = 30000;
  http.MaxBodyBytes = 1024 * 1024;
  http.MaxHeaderBytes = 16 * 1024;
  QStringList lines;
  QByteArray body;
  QBuffer stream;
  stream.open(QIODevice::WriteOnly);
  const int sink = (options >> 1) % 3;
  if (sink == 0) http.SetRcvdLines(&lines);
  else if (sink == 1) http.SetRcvdBody(&body);
  else http.SetRcvdStream(&stream);
  QByteArray delivered;
  int done = 0;
  QObject::connect(&http, &THttpCli::OnDocData, &scope, [&delivered](const QByteArray& piece) { delivered += piece; });
  QObject::connect(&http, &THttpCli::OnRequestDone, &scope, [&done](THttpRequest, int) { ++done; });
  QObject::connect(&http, &THttpCli::OnTrace, &scope, [](const QString&) { Fault(); });  // a redirect followed

  bool whole = true;
  try {
    if (options & 1) http.Head();
    else http.Get();
  } catch (const EHttpException& e) {
    whole = false;
    const bool ownFailure = e.ErrorCode >= hceBadAddress && e.ErrorCode <= hceCoding;
    if (!ownFailure && !(e.ErrorCode >= 400 && e.ErrorCode == http.StatusCode())) Fault();
    if (e.ErrorCode == hceBadAddress || e.ErrorCode == hceBusy || e.ErrorCode == hceRedirect) Fault();
  }
  if (done != 1 || http.State() != hsReady) Fault();
  if (http.RcvdCount() > reply.size()) Fault();
  if (delivered.size() > http.MaxBodyBytes) Fault();
  if (whole) {
    if (http.StatusCode() >= 400) Fault();
    if (sink == 1 && body != delivered) Fault();
    if (sink == 2 && stream.data() != delivered) Fault();
    if ((options & 1) && !delivered.isEmpty()) Fault();  // HEAD has no body
  }
  // What the server's side left behind goes before the next input.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
