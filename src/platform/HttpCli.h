#pragma once
// A blocking HTTP/1.1 client over Qt Network's sockets. A request waits in a
// local event loop, so the program keeps serving its events (input, timers,
// other views) while it runs; callers keep a second load out with their own
// busy flags, and the client itself refuses a second request while one runs.
//
// Only http and https are ever requested, redirects included; certificate
// failures end the request; a transfer that receives nothing for a minute
// ends, and so does a request still running after five minutes, however
// its bytes trickle in; a response header over 256 KB ends the request as
// soon as that much has come, and a body over 64 MB is refused. The client
// reads the response itself rather than through QNetworkAccessManager,
// which holds a header of any size in memory before it hands any over.
//
// A body coded with gzip or deflate, as a transfer coding or a content
// coding, is decoded as it comes (the 64 MB hold for what it decodes to);
// a reply in any other coding ends the request with a message naming it,
// so that no coded bytes are ever taken for the page. An interim reply
// (100, 102, 103) is passed over; any other 1xx, such as a switch to
// another protocol that was never asked for, ends the request.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <stdexcept>
#include <vector>

class QEventLoop;
class QIODevice;
class QSslSocket;
class QTimer;

namespace tabrix {

enum TMyHttpState { hsReady, hsNotConnected, hsDnsLookup, hsWaitingHeader, hsWaitingBody, hsAborting };

/// The kind of a finished request; an abort reports itself as httpAbort.
enum THttpRequest { httpAbort = 0, httpGET = 1, httpHEAD = 2 };

/// Codes of the client's own failures; a status of 400 or more is reported
/// with the status itself.
enum THttpCliError : quint16 {
  hceNone = 0,
  hceBadAddress = 1,      // not an http or https address
  hceBusy = 2,            // a request is already running
  hceTimeOut = 3,         // TimeOut seconds passed
  hceIdle = 4,            // nothing received for the idle limit
  hceTooLarge = 5,        // the body is over the size limit
  hceRedirect = 6,        // a redirect that is not followed
  hceConnection = 7,      // refused, reset, cut short, unknown host
  hceCertificate = 8,     // the peer's certificate was not accepted
  hceWrite = 9,           // the receiving stream refused the data
  hceHeader = 10,         // the response header is over its size limit
  hceCoding = 11,         // a coding that is not decoded, or a body not whole in its coding
};

class EHttpException : public std::runtime_error {
 public:
  EHttpException(quint16 code, const QString& message)
      : std::runtime_error(message.toStdString()), ErrorCode(code), Message(message) {}
  quint16 ErrorCode;
  QString Message;
};

class THttpCli : public QObject {
  Q_OBJECT
 public:
  explicit THttpCli(QObject* parent = nullptr);
  ~THttpCli() override;

  QString URL;
  /// The User-Agent text; none is sent when empty.
  QString Agent;
  /// Follow redirects (at most MaxRedirects, only to http and https, never
  /// from https to http). Without it a redirect answers like any status.
  bool FollowRelocation = true;
  /// Seconds a request may take; 0 means RequestLimitMs.
  int TimeOut = 0;
  /// How long a request may take, redirects included, when TimeOut sets no
  /// limit (milliseconds; 0: none).
  int RequestLimitMs = 5 * 60 * 1000;
  /// A request ends when nothing arrives for this long.
  int IdleLimitMs = 60000;
  qint64 MaxBodyBytes = 64LL * 1024 * 1024;
  /// Most bytes a response header may take, status line and all its fields
  /// together (a chunked body's trailer counts against it too).
  qint64 MaxHeaderBytes = 256 * 1024;
  static constexpr int MaxRedirects = 10;

  /// Where the body goes: decoded text split into lines (UTF-8 when valid,
  /// else Windows-1252), the bytes as they come into a stream, or the whole
  /// body as it came into one buffer. None is owned; setting one clears the
  /// others.
  void SetRcvdLines(QStringList* lines);
  void SetRcvdStream(QIODevice* stream);
  void SetRcvdBody(QByteArray* body);

  /// Blocking requests. Each returns when the request has ended; an abort
  /// returns normally (reported by OnRequestDone with httpAbort). A status of
  /// 400 or more and the client's own failures raise EHttpException.
  void Get();
  void Head();
  /// Ends the request under way; nothing when none runs.
  void Abort();

  TMyHttpState State() const { return state_; }
  QString HostName() const;
  /// The last request's status and reason phrase (0 and empty before one).
  int StatusCode() const { return statusCode_; }
  QString ReasonPhrase() const { return reasonPhrase_; }
  /// The address the last request ended at, after any redirects.
  QString FinalURL() const { return finalUrl_.toString(); }
  /// The last response's Content-Type header.
  QString ContentType() const { return contentType_; }
  qint64 RcvdCount() const { return received_; }

 signals:
  void OnTrace(const QString& text);
  void OnCommand(const QString& requestLine);
  void OnHeaderBegin();
  void OnHeaderData(const QString& line);
  void OnHeaderEnd();
  void OnDocBegin();
  void OnDocData(const QByteArray& data);
  void OnDocEnd();
  void OnSendBegin();
  void OnSendData(qint64 bytes);
  void OnSendEnd();
  void OnStateChange(tabrix::TMyHttpState state);
  void OnRequestDone(tabrix::THttpRequest kind, int error);

 private:
  // Where the response stands: its header, a chunk's size line, a chunk's
  // bytes, the line ending a chunk, the trailer, a body up to the close.
  enum class TRead { Header, ChunkSize, ChunkData, ChunkEnd, Trailer, Body, Done };

  void Run(THttpRequest kind);
  void StartRequest(const QUrl& url);
  void DropSocket();
  void SetState(TMyHttpState state);
  void Fail(quint16 code, const QString& message);
  void Finish();
  void SocketConnected();
  void SocketReadyRead();
  void SocketClosed();
  void SocketError();
  // Each takes what it can from in_; false when the request ended or waits
  // for more.
  bool ReadHeader();
  bool ReadChunkSize();
  bool ReadTrailer();
  void HeaderDone(const QList<QByteArray>& lines);
  void TakeBody(const QByteArray& data);
  // Sets up the decoding of the codings named in the header (content codings
  // first, then transfer codings, in the order they were applied); false
  // when the request ended because one is not decoded here.
  bool ChooseDecoders(const QStringList& codings);
  // Passes data through the decoders from step on; false once the request
  // ended (or the client is gone).
  bool Decode(size_t step, QByteArrayView data);
  // Hands decoded body bytes to the events and the receiver; false once the
  // request ended (or the client is gone).
  bool Deliver(const QByteArray& bytes);
  void FollowRedirect();
  void Idle();
  void TimedOut();

  QSslSocket* socket_ = nullptr;
  QTimer* idleTimer_;
  QTimer* timeOutTimer_;
  QEventLoop* loop_ = nullptr;
  QStringList* rcvdLines_ = nullptr;
  QByteArray* rcvdBody_ = nullptr;
  QPointer<QIODevice> rcvdStream_;

  TMyHttpState state_ = hsReady;
  THttpRequest kind_ = httpGET;
  QUrl currentUrl_;
  QUrl finalUrl_;
  int redirects_ = 0;
  bool running_ = false;
  bool aborted_ = false;
  bool finished_ = false;
  bool docBegun_ = false;
  quint16 errorCode_ = hceNone;
  QString errorMessage_;
  QString certificateErrors_;
  int statusCode_ = 0;
  QString reasonPhrase_;
  QString contentType_;
  QString location_;
  QByteArray body_;
  qint64 received_ = 0;
  qint64 delivered_ = 0;  // body bytes after decoding

  // The response being read.
  TRead read_ = TRead::Header;
  QByteArray in_;              // bytes read from the socket, not yet taken
  qint64 headerBytes_ = 0;     // header and trailer bytes so far
  qint64 contentLength_ = -1;  // -1: none given
  qint64 chunkLeft_ = 0;
  class TInflater;
  std::vector<std::unique_ptr<TInflater>> decoders_;  // in the order they are undone
};

}  // namespace tabrix
