#pragma once
// The viewer's HTTP GET: a page into text or an image into a file, through
// one HTTP client owned here. A view owns one and passes the client's events
// on; the document's images are fetched through it as well.
//
// Nothing is requested unless WebActive is on. A status of 400 or more, the
// client's own failures and a time-out all fail the fetch and are reported
// through OnHttpError; an abort fails it without a report and sets Aborted,
// which stays set until the owner clears it for a load the user starts.

#include "platform/HttpCli.h"
#include "scout/uImageCache.h"

#include <QObject>
#include <QString>

namespace tabrix::scout {

/// A page's bytes as text (UTF-8 when valid, else Windows-1252), its lines
/// joined with CR LF whatever ended them, and no line end after the last.
QString BodyWithCrLfLines(const QByteArray& body);

class TScoutFetch : public QObject, public TImageFetcher {
  Q_OBJECT
 public:
  explicit TScoutFetch(QObject* parent = nullptr);

  bool WebActive = false;
  QString UserAgent;
  /// Seconds a request may take; 0 means no limit.
  int TimeOut = 0;

  /// The last fetch failed.
  bool Failed = false;
  /// Between the start of a response header and the end of its document.
  bool Busy = false;
  /// A fetch was aborted.
  bool Aborted = false;
  /// Why the last fetch failed, as the client said it; empty after one that worked.
  QString LastError;
  /// The text a failed load shows: what could not be fetched, and why.
  QString FailureText(const QString& url) const;

  THttpCli* Client() const { return client_; }
  TMyHttpState HttpState() const { return client_->State(); }

  /// The document's text, its lines joined with CR LF; with finalUrl the
  /// address it came from after any redirects. False when it failed.
  bool FetchURLToString(const QString& url, QString& text, QString* finalUrl = nullptr);
  /// The body written to a new file of that name. False when it failed.
  bool FetchURLToFile(const QString& url, const QString& fileName) override;
  /// Ends the request under way; nothing when the client is ready.
  void Abort();

 signals:
  void OnHttpError(quint16 code, const QString& message);

 private:
  bool Fetch(const QString& url);

  THttpCli* client_;
};

/// Passes the client's events on as the owner's signals of the same names,
/// with the same arguments.
template <class TOwner>
void ForwardClientEvents(THttpCli* client, TOwner* owner) {
  QObject::connect(client, &THttpCli::OnTrace, owner, &TOwner::OnTrace);
  QObject::connect(client, &THttpCli::OnCommand, owner, &TOwner::OnCommand);
  QObject::connect(client, &THttpCli::OnHeaderBegin, owner, &TOwner::OnHeaderBegin);
  QObject::connect(client, &THttpCli::OnHeaderData, owner, &TOwner::OnHeaderData);
  QObject::connect(client, &THttpCli::OnHeaderEnd, owner, &TOwner::OnHeaderEnd);
  QObject::connect(client, &THttpCli::OnDocBegin, owner, &TOwner::OnDocBegin);
  QObject::connect(client, &THttpCli::OnDocData, owner, &TOwner::OnDocData);
  QObject::connect(client, &THttpCli::OnDocEnd, owner, &TOwner::OnDocEnd);
  QObject::connect(client, &THttpCli::OnSendBegin, owner, &TOwner::OnSendBegin);
  QObject::connect(client, &THttpCli::OnSendData, owner, &TOwner::OnSendData);
  QObject::connect(client, &THttpCli::OnSendEnd, owner, &TOwner::OnSendEnd);
  QObject::connect(client, &THttpCli::OnStateChange, owner, &TOwner::OnStateChange);
  QObject::connect(client, &THttpCli::OnRequestDone, owner, &TOwner::OnRequestDone);
}

}  // namespace tabrix::scout
