#include "scout/uScoutFetch.h"

#include <QCoreApplication>
#include <QFile>

namespace tabrix::scout {

TScoutFetch::TScoutFetch(QObject* parent) : QObject(parent), client_(new THttpCli(this)) {
  connect(client_, &THttpCli::OnHeaderBegin, this, [this] { Busy = true; });
  connect(client_, &THttpCli::OnDocEnd, this, [this] { Busy = false; });
  connect(client_, &THttpCli::OnRequestDone, this, [this](THttpRequest kind, int error) {
    if (kind == httpAbort) {
      Failed = true;
      Aborted = true;
    } else if (error != 0) {
      Failed = true;
    }
  });
}

void TScoutFetch::Abort() {
  if (client_->State() != hsReady) client_->Abort();
}

bool TScoutFetch::Fetch(const QString& url) {
  Busy = false;
  Failed = false;
  client_->URL = url;
  client_->Agent = UserAgent;
  client_->TimeOut = TimeOut;
  try {
    client_->Get();
  } catch (const EHttpException& e) {
    Failed = true;
    emit OnHttpError(e.ErrorCode, e.Message);
  }
  // Let what the request queued run before the result is used.
  QCoreApplication::processEvents();
  return !Failed;
}

bool TScoutFetch::FetchURLToString(const QString& url, QString& text, QString* finalUrl) {
  if (!WebActive) return false;
  QStringList lines;
  client_->SetRcvdLines(&lines);
  const bool ok = Fetch(url);
  client_->SetRcvdLines(nullptr);
  if (ok) {
    text = lines.join(QStringLiteral("\r\n"));
    if (finalUrl) *finalUrl = client_->FinalURL();
  }
  return ok;
}

bool TScoutFetch::FetchURLToFile(const QString& url, const QString& fileName) {
  if (!WebActive) return false;
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    Failed = true;
    emit OnHttpError(hceWrite, QStringLiteral("Can't create file: ") + fileName);
    return false;
  }
  client_->SetRcvdStream(&file);
  const bool ok = Fetch(url) && file.flush();
  client_->SetRcvdStream(nullptr);
  file.close();
  return ok && file.error() == QFileDevice::NoError;
}

}  // namespace tabrix::scout
