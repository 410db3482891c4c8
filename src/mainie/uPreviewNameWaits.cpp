// The preview's own lookups of the names a local page's resources come
// from; they need nothing of the engine.
#include "mainie/uWebEngineBrowser.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <algorithm>

namespace tabrix::mainie {

namespace {

// Names remembered at most; past it, what is no longer needed goes.
constexpr qsizetype kMaxNames = 4096;

bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool IsHex(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
  });
}

}  // namespace

// Four 32-bit words give 32 hex digits, drawn anew for each object, so an address wrapped by one
// object is not unwrapped by another.
TNameWaitAddresses::TNameWaitAddresses() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  secret_ = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

QUrl TNameWaitAddresses::Wrap(const QUrl& remote) const {
  QUrl wait;
  wait.setScheme(QLatin1String(kNameWaitScheme));
  // Hex keeps the whole address, query and all, out of the way of any
  // reading of the wrapper's own syntax.
  wait.setPath(secret_ + QLatin1Char('.') + QString::fromLatin1(remote.toEncoded().toHex()));
  return wait;
}

QUrl TNameWaitAddresses::Unwrap(const QUrl& wait) const {
  if (wait.scheme() != QLatin1String(kNameWaitScheme) || secret_.isEmpty()) return {};
  const QString path = wait.path();
  const QString prefix = secret_ + QLatin1Char('.');
  if (!path.startsWith(prefix)) return {};
  const QString hex = path.mid(prefix.size());
  // fromHex skips characters that are not hex digits, so a stray one or an odd length is refused
  // here rather than decoded into another address. Empty hex passes, but then fails IsWebAddress
  // for want of a host.
  if (hex.size() % 2 != 0 || !IsHex(hex)) return {};
  const QUrl remote = QUrl::fromEncoded(QByteArray::fromHex(hex.toLatin1()), QUrl::StrictMode);
  return IsWebAddress(remote) ? remote : QUrl();
}

QSet<QString> HostsFileNames(const QByteArray& text) {
  QSet<QString> names;
  for (QByteArray line : text.split('\n')) {
    if (const qsizetype hash = line.indexOf('#'); hash >= 0) line.truncate(hash);
    const QList<QByteArray> fields = line.simplified().split(' ');
    // An address, then its names; a line whose first field is no address
    // gives none.
    if (fields.size() < 2 || QHostAddress(QString::fromLatin1(fields.first())).isNull()) continue;
    for (qsizetype i = 1; i < fields.size(); ++i) names.insert(QString::fromUtf8(fields[i]).toLower());
  }
  return names;
}

// The hosts file's names must be in lower case, as HostsFileNames returns them; "Box." is looked
// for as "box".
bool NameNeedsNoLookup(const QString& host, const QSet<QString>& hostsFile) {
  if (!QHostAddress(host).isNull()) return true;
  QString name = host.toLower();
  if (name.endsWith(QLatin1Char('.'))) name.chop(1);
  // The engine answers localhost, and every name below it, itself.
  if (name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"))) return true;
  return hostsFile.contains(name);
}

// Only resources of a local page qualify, that is, one whose first party has the preview or file
// scheme.
bool PreviewLooksUpName(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind,
                        const QSet<QString>& hostsFile) {
  if (kind != TPreviewRequestKind::PageResource || !IsWebAddress(url)) return false;
  if (NameNeedsNoLookup(url.host(), hostsFile)) return false;
  const QString page = firstParty.scheme();
  return page == QLatin1String(kPreviewScheme) || page == QLatin1String("file");
}

bool WebProxyNamed() {
  // A variable that is set but empty names no proxy.
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
    if (!qEnvironmentVariableIsEmpty(name)) return true;
  return false;
}

TPreviewNameWaits::TState TPreviewNameWaits::State(const QString& host, qint64 now) const {
  const auto it = names_.constFind(host.toLower());
  if (it == names_.constEnd()) return Unknown;
  switch (it->phase) {
    case Queued:
    case Waited:
      return Looking;
    case Unwaited:
      return GivenUp;
    case Idle:
      break;
  }
  // A result holds until its time is up; after that the name is Unknown again and may be looked up
  // anew.
  return now < it->until ? it->last : Unknown;
}

void TPreviewNameWaits::Wait(const QString& host, qint64 now) {
  const QString name = host.toLower();
  // A name already queued or being looked up keeps its first deadline and is not queued twice.
  if (const auto it = names_.constFind(name); it != names_.constEnd() && it->phase != Idle) return;
  if (names_.size() >= kMaxNames) {
    // Expired results go first, then all finished ones. Names in progress stay even above the
    // limit, because the counters and waiting_ still depend on them.
    names_.removeIf([now](const auto& entry) { return entry.value().phase == Idle && entry.value().until <= now; });
    if (names_.size() >= kMaxNames) names_.removeIf([](const auto& entry) { return entry.value().phase == Idle; });
  }
  TEntry& entry = names_[name];
  entry.phase = Queued;
  entry.deadline = now + kNameWaitMs;
  waiting_.append(name);
}

// Takes the most recently wanted names first. The started names stay in waiting_ for Expire, and
// the caller must report each through Ended, or running_ never falls.
QStringList TPreviewNameWaits::Startable() {
  QStringList start;
  for (qsizetype i = waiting_.size() - 1; i >= 0 && waited_ < kMaxWaitedLookups && running_ < kMaxLookups; --i) {
    TEntry& entry = names_[waiting_[i]];
    if (entry.phase != Queued) continue;
    entry.phase = Waited;
    ++waited_;
    ++running_;
    start.append(waiting_[i]);
  }
  return start;
}

void TPreviewNameWaits::GiveUp(TEntry& entry, qint64 now) {
  entry.phase = Idle;
  entry.last = GivenUp;
  entry.until = now + kGivenUpMs;
}

QStringList TPreviewNameWaits::Expire(qint64 now) {
  QStringList over;
  // Deadlines grow in the order names are wanted.
  while (!waiting_.isEmpty()) {
    const QString name = waiting_.first();
    const auto it = names_.find(name);
    if (it != names_.end() && it->phase != Idle && it->phase != Unwaited) {
      // The first name still in time ends the loop, since those behind it have deadlines no
      // earlier.
      if (it->deadline > now) break;
      if (it->phase == Queued) {
        GiveUp(*it, now);
      } else {
        // The lookup itself goes on and still counts in running_ until Ended; only its place among
        // the waited ones is freed for another name.
        it->phase = Unwaited;
        --waited_;
      }
      over.append(name);
    }
    waiting_.removeFirst();
  }
  return over;
}

// Gives the earliest deadline still pending, which may already have passed, or -1 when nobody
// waits.
qint64 TPreviewNameWaits::NextExpiry() const {
  for (const QString& name : waiting_) {
    const auto it = names_.constFind(name);
    if (it != names_.constEnd() && (it->phase == Queued || it->phase == Waited)) return it->deadline;
  }
  return -1;
}

// Records an answer even when it comes after the wait was given up, so that the next request finds
// the name Known. True means that the page went without this name and is worth showing again,
// which is said at most once until PageStarted resets it.
bool TPreviewNameWaits::Ended(const QString& host, bool found, qint64 now) {
  const QString name = host.toLower();
  TEntry& entry = names_[name];
  // A waited lookup lowers both counters, an unwaited one only running_, as Expire has already
  // lowered the other.
  if (entry.phase == Waited) --waited_;
  if (entry.phase == Waited || entry.phase == Unwaited) --running_;
  if (entry.phase != Idle) waiting_.removeOne(name);
  entry.phase = Idle;
  entry.last = found ? Known : GivenUp;
  entry.until = now + (found ? kKnownMs : kGivenUpMs);
  if (!found || shownAgain_ || !without_.contains(name)) return false;
  shownAgain_ = true;
  return true;
}

void TPreviewNameWaits::PageStarted() {
  without_.clear();
  // With again_ set, this start leaves shownAgain_ as it is, which keeps one page from being shown
  // again and again.
  if (again_) {
    again_ = false;
    return;
  }
  shownAgain_ = false;
}

// Stored in lower case, as Ended compares it.
void TPreviewNameWaits::WentWithout(const QString& host) { without_.insert(host.toLower()); }

}  // namespace tabrix::mainie
