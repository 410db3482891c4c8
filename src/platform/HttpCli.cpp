/*
 * Fetches one http or https document over a QSslSocket and makes the exchange look like a plain
 * blocking call. Run starts the connection and then waits in a local event loop, while the
 * socket's signals feed bytes to SocketReadyRead, where read_ says what the next bytes in in_ are.
 * Body bytes go from TakeBody through the inflaters, if the reply is coded, to Deliver, which
 * hands them to the handlers and the receiver. Success, failure and abort all end in Finish, which
 * quits the loop so that Run can report the result. Handlers run in the middle of this and may
 * abort or free the client, hence the looks at self and finished_ after signals.
 */
#include "platform/HttpCli.h"

#include "platform/TextFile.h"

#include <QEventLoop>
#include <QIODevice>
#include <QRegularExpression>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <zlib.h>

namespace tabrix {

namespace {

// Judges both the address asked for and the target of a redirect. The host must be there too:
// "http:page" has the right scheme but names nothing to connect to.
bool IsHttpScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool IsSecure(const QUrl& url) { return url.scheme().toLower() == QLatin1String("https"); }

// 300 and 304 are left out: they name no single new address to go to, and HeaderDone ends a 304 as
// a reply without a body.
bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Lines as a text file reader makes them: CR LF, LF and CR each end one, and
// a final line end opens no empty line.
QStringList SplitLines(const QString& text) {
  // CR LF stands first so that the pair counts as one line end. "a\r\nb\n" splits into "a", "b"
  // and an empty piece, which is then dropped; an empty text gives an empty list.
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
  QStringList lines = text.split(lineEnd);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Bytes read from the socket at a time, and most it buffers unread.
constexpr qint64 kReadSize = 64 * 1024;

// Most bytes a chunk's size line may take (extensions included).
constexpr qsizetype kChunkLineLimit = 1024;

// Where the header ends in bytes: just past its empty line, or -1 while it
// has not come. A header's lines end in CR LF, or in LF alone.
qsizetype HeaderEnd(const QByteArray& bytes) {
  // Both forms are looked for and the earlier end wins, since a body already in the buffer may
  // hold the other form. The index is that of the LF ending the last field, so 3 steps over LF CR
  // LF and 2 over LF LF.
  const qsizetype crlf = bytes.indexOf("\n\r\n");
  const qsizetype lf = bytes.indexOf("\n\n");
  if (crlf < 0) return lf < 0 ? -1 : lf + 2;
  if (lf < 0) return crlf + 3;
  return std::min(crlf + 3, lf + 2);
}

// Most codings one body may be decoded through: each holds a window of its
// own, and no server codes a page more than twice.
constexpr qsizetype kMaxCodings = 4;

}  // namespace

// Undoes one gzip or deflate coding as the bytes come, handing on what it
// decodes in pieces of at most kReadSize bytes.
class THttpCli::TInflater {
 public:
  // piece_ may stay uninitialized because only the bytes inflate has written are handed on.
  explicit TInflater(bool gzip) : gzip_(gzip), piece_(kReadSize, Qt::Uninitialized) {}
  ~TInflater() {
    // zlib's state exists only once inflateInit2 has succeeded, which is when started_ is set.
    if (started_) inflateEnd(&z_);
  }
  // zlib's inner state points back at its z_stream, so a copied one would not work and both would
  // free the same state.
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // Decodes data; give takes each piece and says whether to go on. False
  // when give stopped it, or with the reason in error when the bytes are
  // not of the coding.
  bool Feed(QByteArrayView data, const std::function<bool(QByteArrayView)>& give, QString& error) {
    // Bytes after the end are accepted and dropped, so that the transfer itself can go on to its
    // own end.
    if (rest_) return true;
    if (!started_) {
      // A deflate body should carry zlib's two-byte header, but some
      // servers send the bare stream: the header's check tells them apart.
      head_.append(data);
      // Adding 16 to the window bits tells zlib to expect a gzip wrapper.
      int windowBits = 16 + MAX_WBITS;
      if (!gzip_) {
        // The bytes may come one at a time; they wait in head_ until the two needed for the check
        // are there.
        if (head_.size() < 2) return true;
        const auto b0 = uchar(head_[0]), b1 = uchar(head_[1]);
        // Example: for 0x78 0x9C the low four bits are 8 (Z_DEFLATED) and 0x789C is 30876, which
        // is 31 * 996, so it is a zlib header. Negative window bits make zlib read a bare stream.
        windowBits = (b0 & 0x0F) == Z_DEFLATED && ((b0 << 8) | b1) % 31 == 0 ? MAX_WBITS : -MAX_WBITS;
      }
      if (inflateInit2(&z_, windowBits) != Z_OK) {
        error = QStringLiteral("no memory to decode it");
        return false;
      }
      started_ = true;
      // first keeps the bytes alive while Inflate reads them through a view, as head_ is emptied
      // before that.
      const QByteArray first = std::move(head_);
      head_.clear();
      return Inflate(first, give, error);
    }
    return Inflate(data, give, error);
  }

  // Whether the coded stream came to its end, or never began.
  bool Whole() const { return ended_ || (!started_ && head_.isEmpty()); }

 private:
  // Runs inflate again and again, handing on one piece_ of output a time, until the input is used
  // up and no output is pending. The stream's state stays in z_ between calls, so the input may be
  // cut anywhere.
  bool Inflate(QByteArrayView data, const std::function<bool(QByteArrayView)>& give, QString& error) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z_.avail_in = uInt(data.size());
    bool member = false;  // a new gzip member after an ended one
    for (;;) {
      if (ended_) {
        if (!gzip_ || z_.avail_in == 0) break;
        // Another gzip member may follow; anything else after the end is
        // left unread, as browsers leave it.
        inflateReset(&z_);
        // The new member must now reach its own end, or Whole reports the body as cut short.
        ended_ = false;
        member = true;
      }
      z_.next_out = reinterpret_cast<Bytef*>(piece_.data());
      z_.avail_out = uInt(piece_.size());
      const int rc = inflate(&z_, Z_NO_FLUSH);
      const qsizetype made = piece_.size() - qsizetype(z_.avail_out);
      // Bytes after a whole member that fail before giving any output are no further member but
      // filler. They end the stream instead of failing a body that has already been decoded.
      if (rc == Z_DATA_ERROR && member && z_.total_out == 0) {
        ended_ = rest_ = true;
        break;
      }
      // Z_BUF_ERROR only says that no progress was possible, as when the last piece was filled
      // exactly and no input is left. It ends the loop below without an error.
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        error = QString::fromLatin1(z_.msg ? z_.msg : "the data is not of the coding");
        return false;
      }
      // A stop by give leaves error empty, which is how Decode tells it from bad data. A handler
      // reached through give may have freed the client and this object with it, so no member may
      // be touched after a false.
      if (made > 0 && !give(QByteArrayView(piece_.constData(), made))) return false;
      if (rc == Z_STREAM_END) {
        ended_ = true;
        continue;
      }
      // Used-up input alone is not enough to stop: a full piece_ can mean that zlib still holds
      // output, so the loop goes round once more.
      if ((z_.avail_in == 0 && z_.avail_out != 0) || rc == Z_BUF_ERROR) break;
    }
    if (rest_ || !ended_) return true;
    // Only gzip has members that can follow one another. A deflate stream is over for good, while
    // a gzip one stays open for a member in the next Feed.
    rest_ = !gzip_;
    return true;
  }

  bool gzip_;
  bool started_ = false;
  bool ended_ = false;
  bool rest_ = false;  // the stream ended: what follows is not read
  QByteArray head_;    // the first bytes, until the stream's form is known
  QByteArray piece_;
  z_stream z_{};
};

// The idle timer starts anew with each read, while the other runs once over the whole request,
// redirects included.
THttpCli::THttpCli(QObject* parent)
    : QObject(parent), idleTimer_(new QTimer(this)), timeOutTimer_(new QTimer(this)) {
  idleTimer_->setSingleShot(true);
  timeOutTimer_->setSingleShot(true);
  connect(idleTimer_, &QTimer::timeout, this, &THttpCli::Idle);
  connect(timeOutTimer_, &QTimer::timeout, this, &THttpCli::TimedOut);
}

// loop_ lives on the stack of a Run that is still waiting. Quitting it lets that Run return, where
// its QPointer shows that the client is gone.
THttpCli::~THttpCli() {
  if (socket_) socket_->disconnect(this);
  if (loop_) loop_->quit();
}

// Each of the three setters clears the other two, so at most one receiver is set and the last call
// wins. Only the pointer is kept: what it points to must outlive the request.
void THttpCli::SetRcvdLines(QStringList* lines) {
  rcvdLines_ = lines;
  rcvdStream_ = nullptr;
  rcvdBody_ = nullptr;
}

void THttpCli::SetRcvdStream(QIODevice* stream) {
  rcvdStream_ = stream;
  rcvdLines_ = nullptr;
  rcvdBody_ = nullptr;
}

void THttpCli::SetRcvdBody(QByteArray* body) {
  rcvdBody_ = body;
  rcvdLines_ = nullptr;
  rcvdStream_ = nullptr;
}

// After a redirect this is the host redirected to; before the first request it is taken from URL.
QString THttpCli::HostName() const {
  return (currentUrl_.isValid() ? currentUrl_ : QUrl(URL)).host();
}

void THttpCli::Get() { Run(httpGET); }
void THttpCli::Head() { Run(httpHEAD); }

void THttpCli::Abort() {
  if (!running_ || aborted_) return;
  // Set before the state changes, so that a handler calling Abort again returns at once. Run then
  // reports httpAbort with error 0 and does not throw.
  aborted_ = true;
  SetState(hsAborting);
  Finish();
}

void THttpCli::SetState(TMyHttpState state) {
  if (state_ == state) return;
  state_ = state;
  emit OnStateChange(state);
}

// Blocks until the request has ended, but events go on being handled meanwhile. A handler can
// therefore call Get or Head again, which running_ answers with hceBusy. Failures of the transfer
// and statuses from 400 up are thrown after OnRequestDone.
void THttpCli::Run(THttpRequest kind) {
  if (running_) throw EHttpException(hceBusy, QStringLiteral("Another request is still running"));
  const QUrl url(URL.trimmed());
  if (!url.isValid() || !IsHttpScheme(url))
    throw EHttpException(hceBadAddress, QStringLiteral("Only http and https addresses can be fetched: ") + URL);

  kind_ = kind;
  running_ = true;
  aborted_ = false;
  finished_ = false;
  redirects_ = 0;
  errorCode_ = hceNone;
  errorMessage_.clear();
  statusCode_ = 0;
  reasonPhrase_.clear();
  contentType_.clear();
  body_.clear();
  received_ = 0;
  delivered_ = 0;
  docBegun_ = false;
  // Emptied at the start, so a request that fails cannot leave the result of an earlier one. A
  // stream is not touched here.
  if (rcvdLines_) rcvdLines_->clear();
  if (rcvdBody_) rcvdBody_->clear();

  QEventLoop loop;
  loop_ = &loop;
  QPointer<THttpCli> self(this);
  // TimeOut is in seconds and goes before RequestLimitMs: 30 gives 30000 ms. When neither is above
  // zero, only the idle limit holds.
  const int limitMs = TimeOut > 0 ? TimeOut * 1000 : RequestLimitMs;
  if (limitMs > 0) timeOutTimer_->start(limitMs);
  StartRequest(url);
  if (!self) return;
  // A handler may have ended the request inside StartRequest. Quitting a loop that does not run
  // yet has no effect, so exec would then wait for a quit that has already been spent.
  if (!finished_) loop.exec();
  if (!self) return;  // freed by a handler while waiting
  loop_ = nullptr;
  idleTimer_->stop();
  timeOutTimer_->stop();
  DropSocket();
  running_ = false;

  // A coded body that stops before its coding's end is cut short, however
  // the transfer ended.
  for (const auto& decoder : decoders_)
    if (!aborted_ && errorCode_ == hceNone && !decoder->Whole()) {
      errorCode_ = hceCoding;
      errorMessage_ = QStringLiteral("The reply of %1 was cut short inside its coding").arg(currentUrl_.host());
    }
  decoders_.clear();
  // Paired with OnDocBegin on failure and abort too, so a handler can close what it opened there.
  if (docBegun_) emit OnDocEnd();
  // The page sent with a status such as 404 is still given to the receiver below; the failure is
  // reported after that.
  const bool httpFailure = !aborted_ && errorCode_ == hceNone && statusCode_ >= 400;
  if (!aborted_ && errorCode_ == hceNone) {
    // The text is decoded only when whole, so no character or CR LF pair is split between two
    // pieces.
    if (rcvdLines_) *rcvdLines_ = SplitLines(DecodeText(body_).text);
    if (rcvdBody_) *rcvdBody_ = std::move(body_);
  }
  body_.clear();
  SetState(hsReady);
  const int error = aborted_ ? 0 : (errorCode_ != hceNone ? int(errorCode_) : (httpFailure ? statusCode_ : 0));
  emit OnRequestDone(aborted_ ? httpAbort : kind_, error);
  if (aborted_) return;
  if (errorCode_ != hceNone) throw EHttpException(errorCode_, errorMessage_);
  if (httpFailure)
    throw EHttpException(quint16(statusCode_), QStringLiteral("%1 %2").arg(statusCode_).arg(reasonPhrase_).trimmed());
}

// Begins one hop, the first or a redirect's, and resets what belongs to a single reply. The
// redirect count and the overall timer run on, as they cover the whole request.
void THttpCli::StartRequest(const QUrl& url) {
  DropSocket();
  currentUrl_ = url;
  finalUrl_ = url;
  statusCode_ = 0;
  reasonPhrase_.clear();
  contentType_.clear();
  location_.clear();
  certificateErrors_.clear();
  read_ = TRead::Header;
  in_.clear();
  headerBytes_ = 0;
  contentLength_ = -1;
  chunkLeft_ = 0;
  decoders_.clear();
  SetState(hsDnsLookup);
  const QString method = kind_ == httpHEAD ? QStringLiteral("HEAD") : QStringLiteral("GET");
  emit OnCommand(method + QLatin1Char(' ') + QString::fromLatin1(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment)) +
                 QStringLiteral(" HTTP/1.1"));
  if (aborted_ || errorCode_ != hceNone) return Finish();

  auto* socket = new QSslSocket(this);
  socket_ = socket;
  // With a bounded buffer the socket stops reading when it is full, so a fast server is held back
  // instead of filling memory.
  socket->setReadBufferSize(kReadSize);
  connect(socket, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::ConnectingState) SetState(hsNotConnected);
  });
  // For https, connected comes before the TLS handshake. Waiting for encrypted means the request
  // is not written before the certificate has been checked.
  if (IsSecure(url))
    connect(socket, &QSslSocket::encrypted, this, &THttpCli::SocketConnected);
  else
    connect(socket, &QAbstractSocket::connected, this, &THttpCli::SocketConnected);
  connect(socket, &QIODevice::readyRead, this, &THttpCli::SocketReadyRead);
  connect(socket, &QAbstractSocket::disconnected, this, &THttpCli::SocketClosed);
  connect(socket, &QAbstractSocket::errorOccurred, this, &THttpCli::SocketError);
  // Keeps the texts for SocketError, which the failed handshake brings next and which puts them in
  // its message.
  connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
    QStringList texts;
    for (const QSslError& e : errors) texts << e.errorString();
    // Not ignored: the handshake fails with them.
    certificateErrors_ = texts.join(QStringLiteral("; "));
  });
  // This one period covers name lookup, connecting and the handshake; it starts anew in
  // SocketConnected.
  idleTimer_->start(IdleLimitMs);
  const quint16 port = quint16(url.port(IsSecure(url) ? 443 : 80));
  if (IsSecure(url))
    socket->connectToHostEncrypted(url.host(), port);
  else
    socket->connectToHost(url.host(), port);
}

// The order matters. socket_ is cleared first so that a running SocketReadyRead sees the change,
// and the signals are cut before abort, which would otherwise call SocketClosed. deleteLater is
// needed because this is often reached from one of the socket's own signals.
void THttpCli::DropSocket() {
  if (!socket_) return;
  QSslSocket* socket = socket_;
  socket_ = nullptr;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void THttpCli::SocketConnected() {
  QByteArray path = currentUrl_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  // An address without a path still needs one in the request line: "?q=1" becomes "/?q=1".
  if (!path.startsWith('/')) path.prepend('/');
  QByteArray request = (kind_ == httpHEAD ? "HEAD " : "GET ") + path + " HTTP/1.1\r\n";
  // A user name and password in the address are left out of the Host field; a port given there
  // stays.
  request += "Host: " + currentUrl_.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
  // A line end inside Agent would end the field and start another, so CR and LF become spaces.
  if (!Agent.isEmpty()) request += "User-Agent: " + Agent.toUtf8().replace('\r', ' ').replace('\n', ' ') + "\r\n";
  // One connection serves one request, and the server's close can then mark the end of a body that
  // has no length.
  request += "Accept: */*\r\nConnection: close\r\n\r\n";
  QPointer<THttpCli> self(this);
  emit OnSendBegin();
  if (!self || finished_) return;
  socket_->write(request);
  emit OnSendEnd();
  if (!self || finished_) return;
  SetState(hsWaitingHeader);
  idleTimer_->start(IdleLimitMs);
}

// The outer loop drains the socket and the inner one takes step after step from in_ until a step
// lacks bytes. A step can follow a redirect and so replace socket_; comparing it with the socket
// begun with stops the old one's reading there.
void THttpCli::SocketReadyRead() {
  QPointer<THttpCli> self(this);
  QSslSocket* const socket = socket_;
  while (self && socket_ == socket && !finished_ && socket->bytesAvailable() > 0) {
    in_ += socket->read(kReadSize);
    idleTimer_->start(IdleLimitMs);
    bool more = true;
    while (more && self && socket_ == socket && !finished_) {
      switch (read_) {
        case TRead::Header: more = ReadHeader(); break;
        case TRead::ChunkSize: more = ReadChunkSize(); break;
        case TRead::Trailer: more = ReadTrailer(); break;
        case TRead::ChunkEnd:
          // A lone CR waits for its LF, while two bytes that are no line end fail the reply.
          if (in_.startsWith("\r\n") || in_.startsWith('\n')) {
            in_.remove(0, in_.startsWith('\n') ? 1 : 2);
            read_ = TRead::ChunkSize;
          } else if (in_.size() >= 2) {
            Fail(hceConnection, QStringLiteral("The reply of %1 is not read as HTTP: a chunk does not end as it should").arg(currentUrl_.host()));
          } else {
            more = false;
          }
          break;
        case TRead::ChunkData:
        case TRead::Body: {
          qint64 take = in_.size();
          // Only the chunk's own bytes are body. With 100 left of the chunk and 300 in in_, 100
          // are taken and the rest is read as chunk framing.
          if (read_ == TRead::ChunkData) take = std::min(take, chunkLeft_);
          else if (contentLength_ >= 0) take = std::min(take, contentLength_ - received_);
          if (take > 0) {
            const QByteArray data = in_.left(take);
            in_.remove(0, take);
            // read_ moves on before TakeBody, which may end the request and set it to Done; set
            // afterwards, it would overwrite that.
            if (read_ == TRead::ChunkData && (chunkLeft_ -= take) == 0) read_ = TRead::ChunkEnd;
            TakeBody(data);
            if (!self) return;
          }
          if (read_ == TRead::Body && contentLength_ >= 0 && received_ >= contentLength_) Finish();
          more = take > 0 && !in_.isEmpty();
          break;
        }
        case TRead::Done: more = false; break;
      }
    }
  }
}

bool THttpCli::ReadHeader() {
  const qsizetype end = HeaderEnd(in_);
  // Checked also while the end has not come, so a header that never ends cannot grow without
  // limit. headerBytes_ carries over from interim replies, which bounds a long run of those as
  // well.
  if ((end < 0 ? headerBytes_ + in_.size() : headerBytes_ + end) > MaxHeaderBytes) {
    Fail(hceHeader, QStringLiteral("The response header of %1 is larger than %2 KB").arg(currentUrl_.host()).arg(MaxHeaderBytes / 1024));
    return false;
  }
  if (end < 0) return false;
  const QByteArray head = in_.left(end);
  in_.remove(0, end);
  headerBytes_ += end;
  QList<QByteArray> lines;
  for (QByteArray line : head.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    // A field continued on the next line (an old form) joins its field.
    if ((line.startsWith(' ') || line.startsWith('\t')) && lines.size() > 1) lines.last() += ' ' + line.trimmed();
    else lines << line;
  }
  // Handlers run in here may free the client, so nothing of it is touched afterwards; the caller
  // looks at self before its next step.
  HeaderDone(lines);
  return true;
}

void THttpCli::HeaderDone(const QList<QByteArray>& lines) {
  static const QRegularExpression statusLine(QStringLiteral("^HTTP/\\d\\.\\d +(\\d\\d\\d)(?: (.*))?$"));
  const QRegularExpressionMatch status = lines.isEmpty() ? QRegularExpressionMatch() : statusLine.match(QString::fromLatin1(lines.first()));
  if (!status.hasMatch()) {
    Fail(hceConnection, QStringLiteral("The reply of %1 is not read as HTTP").arg(currentUrl_.host()));
    return;
  }
  const int code = status.captured(1).toInt();
  // An interim reply (continue, processing, early hints): the real one
  // follows. Any other 1xx would leave HTTP (101 switches to the protocol
  // the server names) or has no meaning here: nothing of it is a page.
  if (code == 100 || code == 102 || code == 103) {
    read_ = TRead::Header;
    return;
  }
  if (code >= 100 && code < 200) {
    const QString reason = status.captured(2).trimmed();
    Fail(hceConnection, QStringLiteral("The reply of %1 is %2, which was not asked for")
                            .arg(currentUrl_.host(), reason.isEmpty() ? QString::number(code) : QString::number(code) + u' ' + reason));
    return;
  }
  statusCode_ = code;
  reasonPhrase_ = status.captured(2).trimmed();
  bool chunked = false;
  QStringList contentCodings, transferCodings;
  // Gives the codings in the order they were applied, in lower case and without identity: "GZIP,
  // identity" gives just "gzip".
  const auto codings = [](const QString& value) {
    QStringList names;
    for (const QString& name : value.split(QLatin1Char(',')))
      if (const QString n = name.trimmed().toLower(); !n.isEmpty() && n != QLatin1String("identity")) names << n;
    return names;
  };
  QList<QPair<QString, QString>> fields;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon <= 0) continue;
    const QString name = QString::fromLatin1(lines[i].left(colon).trimmed());
    const QString value = QString::fromLatin1(lines[i].mid(colon + 1).trimmed());
    fields.append({name, value});
    if (name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) {
      contentType_ = value;
    } else if (name.compare(QLatin1String("Location"), Qt::CaseInsensitive) == 0) {
      location_ = value;
    } else if (name.compare(QLatin1String("Transfer-Encoding"), Qt::CaseInsensitive) == 0) {
      transferCodings += codings(value);
    } else if (name.compare(QLatin1String("Content-Encoding"), Qt::CaseInsensitive) == 0) {
      contentCodings += codings(value);
    } else if (name.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0) {
      bool ok = false;
      const qint64 length = value.toLongLong(&ok);
      // A repeated length must agree with the first: 10 and 10 pass, 10 and 12 fail, since the end
      // of the body would be uncertain.
      if (!ok || length < 0 || (contentLength_ >= 0 && length != contentLength_)) {
        Fail(hceConnection, QStringLiteral("The reply of %1 gives no valid length: %2").arg(currentUrl_.host(), value));
        return;
      }
      contentLength_ = length;
    }
  }
  // A body with a transfer coding says its own length: chunked, or up to
  // the close.
  if (!transferCodings.isEmpty()) contentLength_ = -1;
  // Chunking counts only as the outermost coding. For "gzip, chunked" the chunk states take off
  // the chunks and gzip is left for an inflater; "gzip" alone is read up to the close.
  chunked = !transferCodings.isEmpty() && transferCodings.last() == QLatin1String("chunked");
  if (chunked) transferCodings.removeLast();
  QPointer<THttpCli> self(this);
  emit OnHeaderBegin();
  for (const auto& [name, value] : fields) {
    if (!self || finished_) return;
    emit OnHeaderData(name + QStringLiteral(": ") + value);
  }
  if (!self || finished_) return;
  emit OnHeaderEnd();
  if (!self || finished_) return;
  SetState(hsWaitingBody);
  // Comes before the checks of coding and size, so the body of a redirect is neither judged nor
  // read. With FollowRelocation off or no Location, the reply is treated as an ordinary document.
  if (FollowRelocation && IsRedirect(code) && !location_.isEmpty()) {
    FollowRedirect();
    return;
  }
  // These replies have no body even if they give a Content-Length; waiting for one would end in a
  // failure.
  if (kind_ == httpHEAD || code == 204 || code == 304) {
    Finish();
    return;
  }
  // Transfer codings are applied after content codings, so they go last in the list and are undone
  // first.
  if (!ChooseDecoders(contentCodings + transferCodings)) return;
  // Refuses a body by its announced length before any of it is taken. TakeBody counts the bytes
  // for replies that announce none.
  if (contentLength_ > MaxBodyBytes) {
    Fail(hceTooLarge, QStringLiteral("The document is larger than %1 MB").arg(MaxBodyBytes / (1024 * 1024)));
    return;
  }
  // The whole body goes into one buffer: make its room once.
  if ((rcvdLines_ || rcvdBody_) && contentLength_ > body_.size()) body_.reserve(contentLength_);
  if (!docBegun_) {
    docBegun_ = true;
    emit OnDocBegin();
    if (!self || finished_) return;
  }
  read_ = chunked ? TRead::ChunkSize : TRead::Body;
  // No body byte will come to trigger the end in SocketReadyRead, and the server's close would
  // then count as a transfer cut short.
  if (!chunked && contentLength_ == 0) Finish();
}

// False means either that the line is not whole yet or that the request has failed; finished_
// tells the caller which.
bool THttpCli::ReadChunkSize() {
  const qsizetype end = in_.indexOf('\n');
  if (end < 0 || end > kChunkLineLimit) {
    if (end >= 0 || in_.size() > kChunkLineLimit)
      Fail(hceConnection, QStringLiteral("The reply of %1 is not read as HTTP: a chunk's size line is too long").arg(currentUrl_.host()));
    return false;
  }
  QByteArray line = in_.left(end).trimmed();
  in_.remove(0, end + 1);
  // Extensions after the semicolon are ignored: "1A;name=x" is a chunk of 26 bytes, the size being
  // hexadecimal.
  if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0) line.truncate(semicolon);
  bool ok = false;
  const qint64 size = line.trimmed().toLongLong(&ok, 16);
  if (!ok || size < 0) {
    Fail(hceConnection, QStringLiteral("The reply of %1 is not read as HTTP: a chunk has no valid size").arg(currentUrl_.host()));
    return false;
  }
  if (size == 0) {
    read_ = TRead::Trailer;
  } else {
    chunkLeft_ = size;
    read_ = TRead::ChunkData;
  }
  return true;
}

// Drops the fields after the last chunk and ends the request at the empty line. They count towards
// the header's limit, so they cannot go on without end.
bool THttpCli::ReadTrailer() {
  for (;;) {
    const qsizetype end = in_.indexOf('\n');
    if ((end < 0 ? headerBytes_ + in_.size() : headerBytes_ + end + 1) > MaxHeaderBytes) {
      Fail(hceHeader, QStringLiteral("The response header of %1 is larger than %2 KB").arg(currentUrl_.host()).arg(MaxHeaderBytes / 1024));
      return false;
    }
    if (end < 0) return false;
    const bool last = in_.left(end).trimmed().isEmpty();
    in_.remove(0, end + 1);
    headerBytes_ += end + 1;
    if (last) {
      Finish();
      return false;
    }
  }
}

void THttpCli::TakeBody(const QByteArray& data) {
  // Counts bytes as sent, still coded, which is what Content-Length measures. Deliver counts the
  // decoded bytes against the same limit.
  received_ += data.size();
  if (received_ > MaxBodyBytes) {
    Fail(hceTooLarge, QStringLiteral("The document is larger than %1 MB").arg(MaxBodyBytes / (1024 * 1024)));
    return;
  }
  if (decoders_.empty()) {
    Deliver(data);
  } else {
    Decode(0, data);
  }
}

bool THttpCli::ChooseDecoders(const QStringList& codings) {
  decoders_.clear();
  if (codings.size() > kMaxCodings) {
    Fail(hceCoding, QStringLiteral("The reply of %1 is coded %2 times over: %3").arg(currentUrl_.host()).arg(codings.size()).arg(codings.join(QStringLiteral(", "))));
    return false;
  }
  // The last coding applied is the first undone.
  for (qsizetype i = codings.size() - 1; i >= 0; --i) {
    const QString& name = codings[i];
    if (name != QLatin1String("gzip") && name != QLatin1String("x-gzip") && name != QLatin1String("deflate")) {
      // A failure's own page is not read: its status says what went wrong.
      if (statusCode_ >= 400) {
        // Finish without Fail leaves errorCode_ at hceNone, so Run reports the status, such as
        // 404, and not hceCoding. Decoders already made have been fed nothing and so pass as
        // whole.
        Finish();
        return false;
      }
      Fail(hceCoding, QStringLiteral("The reply of %1 is coded \"%2\", which this program cannot decode").arg(currentUrl_.host(), name));
      return false;
    }
    decoders_.push_back(std::make_unique<TInflater>(name != QLatin1String("deflate")));
  }
  return true;
}

// Each step feeds one inflater, whose pieces go to the next step; past the last one they are
// delivered. With two codings, step 0 feeds step 1 and step 2 delivers. A false from any depth
// unwinds them all.
bool THttpCli::Decode(size_t step, QByteArrayView data) {
  if (step == decoders_.size()) return Deliver(data.toByteArray());
  QString error;
  if (decoders_[step]->Feed(data, [this, step](QByteArrayView piece) { return Decode(step + 1, piece); }, error)) return true;
  // Gone or ended by a handler, the client is not touched again.
  if (!error.isEmpty())
    Fail(hceCoding, QStringLiteral("The coded reply of %1 cannot be decoded: %2").arg(currentUrl_.host(), error));
  return false;
}

bool THttpCli::Deliver(const QByteArray& bytes) {
  delivered_ += bytes.size();
  // A small coded body can decode to a huge one, so the decoded size has a check of its own, made
  // before the bytes are handed on.
  if (delivered_ > MaxBodyBytes) {
    Fail(hceTooLarge, QStringLiteral("The document is larger than %1 MB").arg(MaxBodyBytes / (1024 * 1024)));
    return false;
  }
  QPointer<THttpCli> self(this);
  emit OnDocData(bytes);
  if (!self || finished_) return false;  // a handler ended the request
  if (rcvdStream_) {
    // A short write counts as a failure too, as the rest of the piece would be missing from the
    // stream.
    if (rcvdStream_->write(bytes) != bytes.size()) {
      Fail(hceWrite, QStringLiteral("The received data could not be written: ") + rcvdStream_->errorString());
      return false;
    }
  } else if (rcvdLines_ || rcvdBody_) {
    body_.append(bytes);
  }
  return true;
}

void THttpCli::FollowRedirect() {
  // A relative Location is resolved against the address just fetched: "/new" keeps its scheme,
  // host and port.
  const QUrl target = currentUrl_.resolved(QUrl(location_));
  if (!IsHttpScheme(target)) {
    Fail(hceRedirect, QStringLiteral("A redirect to an address that is not http or https was refused: ") + target.toString());
  } else if (IsSecure(currentUrl_) && !IsSecure(target)) {
    Fail(hceRedirect, QStringLiteral("A redirect from https to http was refused: ") + target.toString());
  } else if (++redirects_ > MaxRedirects) {
    // With MaxRedirects at 5, five are followed and the sixth ends here, which also breaks a
    // circle of redirects.
    Fail(hceRedirect, QStringLiteral("More than %1 redirects; the last was to %2").arg(MaxRedirects).arg(target.toString()));
  } else {
    QPointer<THttpCli> self(this);
    emit OnTrace(QStringLiteral("Redirected to ") + target.toString());
    if (!self || finished_) return;
    StartRequest(target);
  }
}

// A close can be the proper end of a body or a cut. Bytes still unread are taken first, as they
// may complete the reply; what read_ is after that decides.
void THttpCli::SocketClosed() {
  if (finished_) return;
  QPointer<THttpCli> self(this);
  SocketReadyRead();  // what came before the close
  if (!self || finished_) return;
  if (read_ == TRead::Body && contentLength_ < 0) {
    Finish();  // a body that ends with the connection
  } else if (read_ == TRead::Body || read_ == TRead::ChunkData || read_ == TRead::ChunkSize || read_ == TRead::ChunkEnd) {
    Fail(hceConnection, contentLength_ >= 0 ? QStringLiteral("The transfer was cut short after %1 of %2 bytes").arg(received_).arg(contentLength_)
                                            : QStringLiteral("The transfer was cut short after %1 bytes").arg(received_));
  } else {
    Fail(hceConnection, QStringLiteral("%1 closed the connection before its reply was whole").arg(currentUrl_.host()));
  }
}

void THttpCli::SocketError() {
  if (finished_ || !socket_) return;
  const QAbstractSocket::SocketError error = socket_->error();
  // Qt reports the server's close as an error, though with Connection: close it is the usual end,
  // so it is judged in SocketClosed.
  if (error == QAbstractSocket::RemoteHostClosedError) {
    SocketClosed();
  } else if (!certificateErrors_.isEmpty()) {
    Fail(hceCertificate, QStringLiteral("The certificate of %1 was not accepted: %2").arg(currentUrl_.host(), certificateErrors_));
  } else if (error == QAbstractSocket::SslHandshakeFailedError) {
    Fail(hceCertificate, socket_->errorString());
  } else {
    Fail(hceConnection, socket_->errorString());
  }
}

// The one way a request ends; further calls do nothing. It tells the handlers nothing itself: Run
// does so once its loop has returned.
void THttpCli::Finish() {
  if (finished_) return;
  finished_ = true;
  read_ = TRead::Done;
  idleTimer_->stop();
  timeOutTimer_->stop();
  DropSocket();
  if (loop_) loop_->quit();
}

void THttpCli::Fail(quint16 code, const QString& message) {
  // The first failure is kept, since later ones tend to follow from it, and an abort is not turned
  // into a failure.
  if (aborted_ || errorCode_ != hceNone || finished_) return;
  errorCode_ = code;
  errorMessage_ = message;
  Finish();
}

void THttpCli::Idle() {
  Fail(hceIdle, QStringLiteral("Nothing was received from %1 for %2 seconds").arg(currentUrl_.host()).arg(IdleLimitMs / 1000.0));
}

void THttpCli::TimedOut() {
  // The same choice as in Run, so that the message names the limit the timer was started with.
  const int limitMs = TimeOut > 0 ? TimeOut * 1000 : RequestLimitMs;
  Fail(hceTimeOut,
       QStringLiteral("The request to %1 timed out after %2 seconds").arg(currentUrl_.host()).arg(limitMs / 1000.0));
}

}  // namespace tabrix
