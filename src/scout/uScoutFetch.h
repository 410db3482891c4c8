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

}  // namespace tabrix::scout
