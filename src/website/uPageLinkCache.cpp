#include "website/uPageLinkCache.h"

#include "platform/AtomicSave.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace tabrix {

namespace {

// "TabrixPageLinks" and a version; a file of another version is rebuilt.
constexpr char kMagic[16] = {'T', 'a', 'b', 'r', 'i', 'x', 'P', 'a', 'g', 'e', 'L', 'i', 'n', 'k', 's', '\n'};
constexpr quint32 kVersion = 3;
constexpr int kDigestBytes = 20;  // SHA-1 of all that comes before it
// A page written this recently may change again within the same tick of the
// file system's clock without its time showing it: its links are not kept.
constexpr qint64 kSettledNs = 2'000'000'000;
// The fewest bytes a string of the table, a page and a link take in the
// file: a count that says more than the bytes left can hold is false.
constexpr qsizetype kStringBytes = 4;
constexpr qsizetype kPageBytes = 4 + 4 * 8 + 4;
constexpr qsizetype kLinkBytes = 4;

void PutU32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

void PutI64(QByteArray& out, qint64 v) {
  char b[8];
  qToLittleEndian(v, b);
  out.append(b, 8);
}

void PutText(QByteArray& out, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  PutU32(out, quint32(utf8.size()));
  out += utf8;
}

// Reads what PutU32, PutI64 and PutText wrote; any read past the end fails
// and every later one too.
struct TReader {
  const char* at;
  const char* end;
  bool ok = true;
  bool Take(qsizetype n) {
    ok = ok && end - at >= n;
    return ok;
  }
  // A count of items of at least size bytes each, or a failed read when the
  // bytes left cannot hold them.
  quint32 Count(qsizetype size) {
    const quint32 n = U32();
    ok = ok && qsizetype(n) <= (end - at) / size;
    return ok ? n : 0;
  }
  quint32 U32() {
    if (!Take(4)) return 0;
    const quint32 v = qFromLittleEndian<quint32>(at);
    at += 4;
    return v;
  }
  qint64 I64() {
    if (!Take(8)) return 0;
    const qint64 v = qFromLittleEndian<qint64>(at);
    at += 8;
    return v;
  }
  QString Text() {
    const quint32 n = U32();
    if (!Take(n)) return {};
    QString text = QString::fromUtf8(at, n);
    at += n;
    return text;
  }
};

qint64 NowNs() { return QDateTime::currentMSecsSinceEpoch() * 1'000'000; }

// Makes the cache folder the user's alone. A folder that is a symbolic link
// is not followed: the folder it leads to, whoever's it is, keeps its mode.
void KeepPrivate(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  ::fchmod(fd, 0700);
  ::close(fd);
}

}  // namespace

TPageStamp TPageStamp::Of(const QString& path) {
  struct stat st{};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec, qint64(st.st_ino),
          qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

TPageLinkCache::TPageLinkCache(const QString& folder, const QString& base, const QString& rules) : rules_(rules) {
  const QByteArray key = QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha1).toHex().left(24);
  fileName_ = QDir::cleanPath(folder) + QStringLiteral("/publish-links/") + QString::fromLatin1(key) +
              QStringLiteral(".links");
}

std::optional<QStringList> TPageLinkCache::Find(const QString& page, const TPageStamp& stamp) {
  if (const auto it = pending_.constFind(page); it != pending_.constEnd() && it->Stamp == stamp) return it->Links;
  Load();
  const auto it = entries_.find(page);
  if (it == entries_.end() || !stamp.Exists() || it->Stamp != stamp) return std::nullopt;
  it->Used = true;
  return it->Links;
}

void TPageLinkCache::Store(const QString& page, const TPageStamp& stamp, const QStringList& links) {
  // An entry kept from before has another stamp: it is never trusted for
  // this version of the page, and stays until a settled version replaces it.
  if (!stamp.Exists() || std::max(stamp.ModifiedNs, stamp.ChangedNs) > NowNs() - kSettledNs) return;
  // Merged when the cache is saved: a run that only stores (the pages it
  // reads have all changed) need not read the file first.
  pending_.insert(page, {stamp, links, true});
}

void TPageLinkCache::Load() {
  if (loaded_) return;
  loaded_ = true;
  QFile file(fileName_);
  if (!file.open(QIODevice::ReadOnly)) return;
  if (!Parse(file.readAll())) {
    entries_.clear();
    rejected_ = true;
    changed_ = true;  // written afresh at the end of the run
  }
  loadedPages_ = int(entries_.size());
}

bool TPageLinkCache::Parse(const QByteArray& data) {
  if (data.size() < qsizetype(sizeof kMagic) + 4 + kDigestBytes) return false;
  if (std::memcmp(data.constData(), kMagic, sizeof kMagic) != 0) return false;
  const qsizetype body = data.size() - kDigestBytes;
  if (QCryptographicHash::hash(QByteArrayView(data.constData(), body), QCryptographicHash::Sha1) !=
      QByteArrayView(data.constData() + body, kDigestBytes))
    return false;
  TReader in{data.constData() + sizeof kMagic, data.constData() + body};
  if (in.U32() != kVersion) return false;
  if (in.Text() != rules_ || !in.ok) return false;
  const quint32 strings = in.Count(kStringBytes);
  if (!in.ok) return false;
  QStringList table;
  table.reserve(strings);
  for (quint32 i = 0; i < strings && in.ok; ++i) table.append(in.Text());
  const quint32 pages = in.Count(kPageBytes);
  if (!in.ok) return false;
  entries_.reserve(pages);
  for (quint32 p = 0; p < pages && in.ok; ++p) {
    const quint32 path = in.U32();
    TEntry entry;
    entry.Stamp.Size = in.I64();
    entry.Stamp.ModifiedNs = in.I64();
    entry.Stamp.Inode = in.I64();
    entry.Stamp.ChangedNs = in.I64();
    const quint32 links = in.Count(kLinkBytes);
    if (!in.ok || path >= quint32(table.size())) return false;
    entry.Links.reserve(links);
    for (quint32 l = 0; l < links; ++l) {
      const quint32 link = in.U32();
      if (!in.ok || link >= quint32(table.size())) return false;
      entry.Links.append(table.at(link));
    }
    entries_.insert(table.at(path), std::move(entry));
  }
  return in.ok && in.at == in.end;
}

QByteArray TPageLinkCache::Serialise() const {
  // Every path once, in a table the pages point into: most pages link the
  // same few files.
  QHash<QString, quint32> index;
  // The links read back from the file share their text: most are found by
  // where it lies, without hashing it.
  QHash<const void*, quint32> byData;
  QStringList table;
  index.reserve(entries_.size() * 2);
  byData.reserve(entries_.size() * 2);
  const auto indexOf = [&](const QString& path) {
    if (const auto it = byData.constFind(path.constData()); it != byData.constEnd()) return *it;
    auto it = index.constFind(path);
    if (it == index.constEnd()) {
      it = index.insert(path, quint32(table.size()));
      table.append(path);
    }
    byData.insert(path.constData(), *it);
    return *it;
  };
  QByteArray pages;
  pages.reserve(entries_.size() * 160);
  quint32 count = 0;
  for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
    PutU32(pages, indexOf(it.key()));
    PutI64(pages, it->Stamp.Size);
    PutI64(pages, it->Stamp.ModifiedNs);
    PutI64(pages, it->Stamp.Inode);
    PutI64(pages, it->Stamp.ChangedNs);
    PutU32(pages, quint32(it->Links.size()));
    for (const QString& link : it->Links) PutU32(pages, indexOf(link));
    ++count;
  }
  QByteArray out(kMagic, sizeof kMagic);
  PutU32(out, kVersion);
  PutText(out, rules_);
  PutU32(out, quint32(table.size()));
  for (const QString& path : table) PutText(out, path);
  PutU32(out, count);
  out += pages;
  out += QCryptographicHash::hash(out, QCryptographicHash::Sha1);
  return out;
}

bool TPageLinkCache::Save(QString* error) {
  if (!pending_.isEmpty()) {
    Load();
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
      TEntry& entry = entries_[it.key()];
      if (entry.Stamp != it->Stamp || entry.Links != it->Links) changed_ = true;
      entry = *it;
    }
    pending_.clear();
  }
  if (!loaded_ || !changed_) return true;
  // Pages removed since they were read are forgotten.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->Used && !TPageStamp::Of(it.key()).Exists()) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  const QString folder = QFileInfo(fileName_).absolutePath();
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("the folder %1 could not be made").arg(folder);
    return false;
  }
  KeepPrivate(folder);
  if (!SaveFileAtomically(fileName_, Serialise(), error, 0600)) return false;
  changed_ = false;
  return true;
}

}  // namespace tabrix
