// The preview's own lookups of the names a local page's resources come
// from; they need nothing of the engine.
#include "mainie/uWebEngineBrowser.h"

#include <QHostAddress>

namespace tabrix::mainie {

namespace {

// Names remembered at most; past it, what is no longer needed goes.
constexpr qsizetype kMaxNames = 4096;

bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

QUrl NameWaitAddress(const QUrl& remote) {
  QUrl wait;
  wait.setScheme(QLatin1String(kNameWaitScheme));
  // Hex keeps the whole address, query and all, out of the way of any
  // reading of the wrapper's own syntax.
  wait.setPath(QString::fromLatin1(remote.toEncoded().toHex()));
  return wait;
}

QUrl NameWaitTarget(const QUrl& wait) {
  if (wait.scheme() != QLatin1String(kNameWaitScheme)) return {};
  const QString hex = wait.path();
  if (hex.size() % 2 != 0) return {};
  for (const QChar c : hex)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return {};
  const QUrl remote = QUrl::fromEncoded(QByteArray::fromHex(hex.toLatin1()), QUrl::StrictMode);
  return IsWebAddress(remote) ? remote : QUrl();
}

bool PreviewLooksUpName(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind) {
  if (kind != TPreviewRequestKind::PageResource || !IsWebAddress(url)) return false;
  // An address needs no name server.
  if (!QHostAddress(url.host()).isNull()) return false;
  const QString page = firstParty.scheme();
  return page == QLatin1String(kPreviewScheme) || page == QLatin1String("file");
}

bool WebProxyNamed() {
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
    if (!qEnvironmentVariableIsEmpty(name)) return true;
  return false;
}

TPreviewNameWaits::TState TPreviewNameWaits::State(const QString& host, qint64 now) const {
  const auto it = names_.constFind(host.toLower());
  if (it == names_.constEnd()) return Unknown;
  if (it->looking) return it->overdue ? GivenUp : Looking;
  return now < it->until ? it->last : Unknown;
}

bool TPreviewNameWaits::Wait(const QString& host, qint64 now) {
  const QString name = host.toLower();
  if (const auto it = names_.constFind(name); it != names_.constEnd() && it->looking) return false;
  if (names_.size() >= kMaxNames) {
    names_.removeIf([now](const auto& entry) { return !entry.value().looking && entry.value().until <= now; });
    if (names_.size() >= kMaxNames) names_.removeIf([](const auto& entry) { return !entry.value().looking; });
  }
  TEntry& entry = names_[name];
  entry.looking = true;
  entry.overdue = false;
  return true;
}

void TPreviewNameWaits::Ended(const QString& host, bool found, qint64 now) {
  TEntry& entry = names_[host.toLower()];
  entry.looking = false;
  entry.overdue = false;
  entry.last = found ? Known : GivenUp;
  entry.until = now + (found ? kKnownMs : kGivenUpMs);
}

void TPreviewNameWaits::Overdue(const QString& host) {
  const auto it = names_.find(host.toLower());
  if (it != names_.end() && it->looking) it->overdue = true;
}

}  // namespace tabrix::mainie
