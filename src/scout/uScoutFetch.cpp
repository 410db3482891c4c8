/*
 * Runs HTTP GET requests through one client and reduces their outcome to a few flags, an error
 * text and a signal. Both public fetches give the client a place for the body, call Fetch and then
 * take that place away again, because it is a local variable of theirs. Handlers connected in the
 * constructor keep Busy, Failed and Aborted up to date from the client's events, and Fetch takes
 * its result from Failed.
 */
#include "scout/uScoutFetch.h"

#include "components/uTextStore.h"
#include "components/uUtf8Decoder.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

namespace tabrix::scout {

// For "a\nb\n" the buffer holds 4 + 2 characters, the decoder fills it with two CR LF lines, and
// the last line end is cut off. Just one is cut, so an empty line before it stays.
QString BodyWithCrLfLines(const QByteArray& body) {
  // Well-formed UTF-8, the usual case, is decoded and its line ends made
  // CR LF in one pass, into a string sized once: each line end grows by one
  // character at most.
  const qsizetype skip = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  const qsizetype ends = std::count_if(body.cbegin() + skip, body.cend(), [](char c) { return c == '\n' || c == '\r'; });
  // Decoded UTF-8 never has more UTF-16 units than it had bytes, so the bytes plus one for each
  // line end are always enough. A CR LF pair is counted twice, which only leaves room that
  // truncate() removes.
  QString text(body.size() - skip + ends, Qt::Uninitialized);
  TLineEndCounts counts;
  const qsizetype written = DecodeUtf8WithWindowsLineEnds(body.constData() + skip, body.size() - skip,
                                                          reinterpret_cast<char16_t*>(text.data()), counts);
  // A negative count means the bytes were not valid UTF-8.
  if (written >= 0) {
    text.truncate(written);
  } else {
    text = ToWindowsLineEnds(DecodeWindows1252(body));
  }
  // The lines joined: a last line end opens no empty line.
  if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
  return text;
}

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

// Failed must be cleared first, since the event handlers only ever set it. Aborted is left as it
// is.
bool TScoutFetch::Fetch(const QString& url) {
  Busy = false;
  Failed = false;
  LastError.clear();
  client_->URL = url;
  client_->Agent = UserAgent;
  client_->TimeOut = TimeOut;
  try {
    client_->Get();
  } catch (const EHttpException& e) {
    Failed = true;
    LastError = e.Message;
    emit OnHttpError(e.ErrorCode, e.Message);
  }
  // Let what the request queued run before the result is used.
  QCoreApplication::processEvents();
  return !Failed;
}

QString TScoutFetch::FailureText(const QString& url) const {
  const QString text = QStringLiteral("GetRemoteURL Failed on: ") + url;
  return LastError.isEmpty() ? text : text + QStringLiteral("\n") + LastError;
}

bool TScoutFetch::FetchURLToString(const QString& url, QString& text, QString* finalUrl) {
  LastError.clear();
  if (!WebActive) return false;
  QByteArray body;
  client_->SetRcvdBody(&body);
  const bool ok = Fetch(url);
  client_->SetRcvdBody(nullptr);
  if (ok) {
    text = BodyWithCrLfLines(body);
    if (finalUrl) *finalUrl = client_->FinalURL();
  }
  return ok;
}

// The file is opened, and an existing one emptied, before the request starts; if that fails,
// nothing is requested.
bool TScoutFetch::FetchURLToFile(const QString& url, const QString& fileName) {
  LastError.clear();
  if (!WebActive) return false;
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    Failed = true;
    emit OnHttpError(hceWrite, QStringLiteral("Can't create file: ") + fileName);
    return false;
  }
  client_->SetRcvdStream(&file);
  // Flushing brings out write errors, such as a full disk, while they can still change the result.
  const bool ok = Fetch(url) && file.flush();
  client_->SetRcvdStream(nullptr);
  file.close();
  return ok && file.error() == QFileDevice::NoError;
}

}  // namespace tabrix::scout
