#include "platform/HttpCli.h"

#include "platform/TextFile.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslError>
#include <QTimer>

namespace tabrix {

namespace {

bool IsHttpScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Lines as a text file reader makes them: CR LF, LF and CR each end one, and
// a final line end opens no empty line.
QStringList SplitLines(const QString& text) {
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
  QStringList lines = text.split(lineEnd);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

THttpCli::THttpCli(QObject* parent)
    : QObject(parent),
      manager_(new QNetworkAccessManager(this)),
      idleTimer_(new QTimer(this)),
      timeOutTimer_(new QTimer(this)),
      headerTimer_(new QTimer(this)) {
  idleTimer_->setSingleShot(true);
  timeOutTimer_->setSingleShot(true);
  headerTimer_->setSingleShot(true);
  connect(headerTimer_, &QTimer::timeout, this, &THttpCli::HeaderLate);
  connect(idleTimer_, &QTimer::timeout, this, &THttpCli::Idle);
  connect(timeOutTimer_, &QTimer::timeout, this, &THttpCli::TimedOut);
}

THttpCli::~THttpCli() {
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
  }
  if (loop_) loop_->quit();
}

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

QString THttpCli::HostName() const {
  return (currentUrl_.isValid() ? currentUrl_ : QUrl(URL)).host();
}

void THttpCli::Get() { Run(httpGET); }
void THttpCli::Head() { Run(httpHEAD); }

void THttpCli::Abort() {
  if (!running_ || aborted_) return;
  aborted_ = true;
  SetState(hsAborting);
  if (reply_) reply_->abort();
  else if (loop_) loop_->quit();
}

void THttpCli::SetState(TMyHttpState state) {
  if (state_ == state) return;
  state_ = state;
  emit OnStateChange(state);
}

void THttpCli::Run(THttpRequest kind) {
  if (running_) throw EHttpException(hceBusy, QStringLiteral("Another request is still running"));
  const QUrl url(URL.trimmed());
  if (!url.isValid() || !IsHttpScheme(url))
    throw EHttpException(hceBadAddress, QStringLiteral("Only http and https addresses can be fetched: ") + URL);

  kind_ = kind;
  running_ = true;
  aborted_ = false;
  redirects_ = 0;
  errorCode_ = hceNone;
  errorMessage_.clear();
  statusCode_ = 0;
  reasonPhrase_.clear();
  contentType_.clear();
  body_.clear();
  received_ = 0;
  docBegun_ = false;
  if (rcvdLines_) rcvdLines_->clear();
  if (rcvdBody_) rcvdBody_->clear();

  QEventLoop loop;
  loop_ = &loop;
  QPointer<THttpCli> self(this);
  const int limitMs = TimeOut > 0 ? TimeOut * 1000 : RequestLimitMs;
  if (limitMs > 0) timeOutTimer_->start(limitMs);
  StartRequest(url);
  if (reply_) loop.exec();
  if (!self) return;  // freed by a handler while waiting
  loop_ = nullptr;
  idleTimer_->stop();
  timeOutTimer_->stop();
  headerTimer_->stop();
  running_ = false;

  if (docBegun_) emit OnDocEnd();
  const bool httpFailure = !aborted_ && errorCode_ == hceNone && statusCode_ >= 400;
  if (!aborted_ && errorCode_ == hceNone) {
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

void THttpCli::StartRequest(const QUrl& url) {
  currentUrl_ = url;
  finalUrl_ = url;
  redirecting_ = false;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (!Agent.isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, Agent);
  const QString method = kind_ == httpHEAD ? QStringLiteral("HEAD") : QStringLiteral("GET");
  SetState(hsDnsLookup);
  emit OnCommand(method + QLatin1Char(' ') + QString::fromLatin1(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment)) +
                 QStringLiteral(" HTTP/1.1"));
  QNetworkReply* reply = kind_ == httpHEAD ? manager_->head(request) : manager_->get(request);
  reply_ = reply;
  connect(reply, &QNetworkReply::socketStartedConnecting, this, [this, reply] {
    if (reply == reply_) SetState(hsNotConnected);
  });
  connect(reply, &QNetworkReply::requestSent, this, [this, reply] {
    if (reply != reply_) return;
    emit OnSendBegin();
    emit OnSendEnd();
    SetState(hsWaitingHeader);
    idleTimer_->start(IdleLimitMs);
  });
  connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
    if (reply == reply_) ReplyMetaData();
  });
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
    if (reply == reply_) ReplyReadyRead();
  });
  connect(reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError>& errors) {
    if (reply != reply_) return;
    QStringList texts;
    for (const QSslError& e : errors) texts << e.errorString();
    // Not ignored: the handshake fails and the reply finishes with it.
    errorMessage_ = QStringLiteral("The certificate of %1 was not accepted: %2").arg(reply->url().host(), texts.join(QStringLiteral("; ")));
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    if (reply == reply_) ReplyFinished();
    reply->deleteLater();
  });
  idleTimer_->start(IdleLimitMs);
  if (HeaderLimitMs > 0) headerTimer_->start(HeaderLimitMs);
}

void THttpCli::ReplyMetaData() {
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status == 0) return;
  // A header beyond Qt Network's own limits comes through as a status with
  // no fields, and the reply then never ends: the wait for it goes on
  // until the reply ends.
  if (!reply_->rawHeaderPairs().isEmpty()) headerTimer_->stop();
  idleTimer_->start(IdleLimitMs);
  statusCode_ = status;
  reasonPhrase_ = QString::fromLatin1(reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
  contentType_ = reply_->header(QNetworkRequest::ContentTypeHeader).toString();
  qint64 headerBytes = 0;
  for (const auto& [name, value] : reply_->rawHeaderPairs()) headerBytes += name.size() + value.size() + 4;
  if (headerBytes > MaxHeaderBytes) {
    Fail(hceHeader, QStringLiteral("The response header of %1 is larger than %2 KB")
                        .arg(currentUrl_.host())
                        .arg(MaxHeaderBytes / 1024));
    return;
  }
  redirecting_ = FollowRelocation && IsRedirect(status) && reply_->hasRawHeader("Location");
  emit OnHeaderBegin();
  for (const auto& [name, value] : reply_->rawHeaderPairs())
    emit OnHeaderData(QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromLatin1(value));
  emit OnHeaderEnd();
  SetState(hsWaitingBody);
  if (redirecting_) return;
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() > MaxBodyBytes) {
    Fail(hceTooLarge, QStringLiteral("The document is larger than %1 MB").arg(MaxBodyBytes / (1024 * 1024)));
    return;
  }
  // The whole body goes into one buffer: make its room once.
  if ((rcvdLines_ || rcvdBody_) && length.isValid() && length.toLongLong() > body_.size())
    body_.reserve(length.toLongLong());
  if (kind_ == httpGET && !docBegun_) {
    docBegun_ = true;
    emit OnDocBegin();
  }
}

void THttpCli::ReplyReadyRead() {
  const QByteArray data = reply_->readAll();
  idleTimer_->start(IdleLimitMs);
  if (redirecting_ || data.isEmpty()) return;
  received_ += data.size();
  if (received_ > MaxBodyBytes) {
    Fail(hceTooLarge, QStringLiteral("The document is larger than %1 MB").arg(MaxBodyBytes / (1024 * 1024)));
    return;
  }
  if (!docBegun_) {
    docBegun_ = true;
    emit OnDocBegin();
  }
  emit OnDocData(data);
  if (!reply_) return;  // a handler ended the request
  if (rcvdStream_) {
    if (rcvdStream_->write(data) != data.size())
      Fail(hceWrite, QStringLiteral("The received data could not be written: ") + rcvdStream_->errorString());
  } else if (rcvdLines_ || rcvdBody_) {
    body_.append(data);
  }
}

void THttpCli::ReplyFinished() {
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  headerTimer_->stop();
  if (aborted_ || errorCode_ != hceNone) {
    if (loop_) loop_->quit();
    return;
  }
  if (reply->bytesAvailable() > 0) {
    reply_ = reply;
    ReplyReadyRead();
    reply_ = nullptr;
    if (errorCode_ != hceNone) {
      if (loop_) loop_->quit();
      return;
    }
  }
  const QNetworkReply::NetworkError error = reply->error();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

  if (redirecting_ && error == QNetworkReply::NoError) {
    const QUrl target = currentUrl_.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    if (!IsHttpScheme(target)) {
      Fail(hceRedirect, QStringLiteral("A redirect to an address that is not http or https was refused: ") + target.toString());
    } else if (currentUrl_.scheme().toLower() == QLatin1String("https") && target.scheme().toLower() == QLatin1String("http")) {
      Fail(hceRedirect, QStringLiteral("A redirect from https to http was refused: ") + target.toString());
    } else if (++redirects_ > MaxRedirects) {
      Fail(hceRedirect, QStringLiteral("More than %1 redirects; the last was to %2").arg(MaxRedirects).arg(target.toString()));
    } else {
      emit OnTrace(QStringLiteral("Redirected to ") + target.toString());
      if (aborted_ || errorCode_ != hceNone) {
        if (loop_) loop_->quit();
        return;
      }
      StartRequest(target);
      return;
    }
    if (loop_) loop_->quit();
    return;
  }

  if (status == 0 || (status < 400 && error != QNetworkReply::NoError)) {
    if (error == QNetworkReply::SslHandshakeFailedError) {
      errorCode_ = hceCertificate;
      if (errorMessage_.isEmpty()) errorMessage_ = reply->errorString();
    } else {
      errorCode_ = hceConnection;
      errorMessage_ = reply->errorString();
    }
  } else if (status < 400 && kind_ == httpGET && !reply->hasRawHeader("Content-Encoding")) {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != received_) {
      errorCode_ = hceConnection;
      errorMessage_ = QStringLiteral("The transfer was cut short after %1 of %2 bytes").arg(received_).arg(length.toLongLong());
    }
  }
  if (errorCode_ == hceNone) errorMessage_.clear();
  if (loop_) loop_->quit();
}

void THttpCli::Fail(quint16 code, const QString& message) {
  if (aborted_ || errorCode_ != hceNone) return;
  errorCode_ = code;
  errorMessage_ = message;
  idleTimer_->stop();
  timeOutTimer_->stop();
  headerTimer_->stop();
  if (reply_) reply_->abort();  // finishes the reply, which ends the wait
  else if (loop_) loop_->quit();
}

void THttpCli::Idle() {
  Fail(hceIdle, QStringLiteral("Nothing was received from %1 for %2 seconds").arg(currentUrl_.host()).arg(IdleLimitMs / 1000.0));
}

void THttpCli::HeaderLate() {
  Fail(hceHeader, QStringLiteral("No response came from %1 within %2 seconds; its header may be too large")
                      .arg(currentUrl_.host())
                      .arg(HeaderLimitMs / 1000.0));
}

void THttpCli::TimedOut() {
  const int limitMs = TimeOut > 0 ? TimeOut * 1000 : RequestLimitMs;
  Fail(hceTimeOut,
       QStringLiteral("The request to %1 timed out after %2 seconds").arg(currentUrl_.host()).arg(limitMs / 1000.0));
}

}  // namespace tabrix
