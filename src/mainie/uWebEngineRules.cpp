// The preview's request rules; they need nothing of the engine.
#include "mainie/uWebEngineBrowser.h"

#include "common/uTagAttributes.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeDatabase>
#include <QUuid>
#include <optional>

namespace tabrix::mainie {

namespace {

QString RealPath(const QString& path) {
  const QString clean = QDir::cleanPath(path);
  const QString canonical = QFileInfo(clean).canonicalFilePath();
  return canonical.isEmpty() ? clean : canonical;
}

// The part of path below root, or no value when path is not below it.
std::optional<QString> Below(const QString& path, const QString& root) {
  if (root.isEmpty()) return std::nullopt;
  const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  if (!path.startsWith(base)) return std::nullopt;
  return path.mid(base.size());
}

bool HoldsHiddenName(const QString& relative) {
  for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (part.startsWith(QLatin1Char('.'))) return true;
  return false;
}

// Where text whose end tag is </name ends: just past that tag, or the
// text's end.
qsizetype RawTextEnd(const QString& html, qsizetype from, const QString& name) {
  const qsizetype close = html.indexOf(QStringLiteral("</") + name, from, Qt::CaseInsensitive);
  if (close < 0) return html.size();
  const qsizetype end = html.indexOf(QLatin1Char('>'), close);
  return end < 0 ? html.size() : end + 1;
}

// The documents a frame's markup is read for stay small; a bigger one names
// nothing.
constexpr qint64 kMaxMarkupBytes = 4 * 1024 * 1024;

// Spent hosts are forgotten once this many are kept; a document asked for
// again at a forgotten host is refused, which only a page kept open very
// long meets.
constexpr qsizetype kMaxHosts = 4096;

bool IsPreviewAddress(const QUrl& url) { return url.scheme() == QLatin1String(kPreviewScheme); }

QUrl PreviewAddress(const QString& host, const QString& path) {
  QUrl url;
  url.setScheme(QLatin1String(kPreviewScheme));
  url.setHost(host);
  url.setPath(path, QUrl::DecodedMode);
  return url;
}

bool BelowAnyRoot(const QString& path, const QStringList& roots) {
  for (const QString& root : roots) {
    const std::optional<QString> relative = Below(path, root);
    if (relative && !relative->isEmpty() && !HoldsHiddenName(*relative)) return true;
  }
  return false;
}

}  // namespace

QUrl PreviewFileUrl(const QUrl& url) {
  return IsPreviewAddress(url) ? QUrl::fromLocalFile(url.path(QUrl::FullyDecoded)) : url;
}

QString LinkShownAs(const QString& address) {
  const QUrl url(address);
  if (!IsPreviewAddress(url)) return address;
  // The host is only the document's origin; the page named a file.
  QString shown = url.path(QUrl::FullyDecoded);
  if (url.hasQuery()) shown += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
  if (url.hasFragment()) shown += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
  return shown;
}

QStringList PreviewRoots(const QString& page, const QString& siteFolder) {
  const QString real = RealPath(page);
  QStringList roots{QFileInfo(real).path()};
  if (!siteFolder.isEmpty()) {
    const QString site = RealPath(siteFolder);
    if (Below(real, site)) roots << site;
  }
  return roots;
}

QUrl TPreviewDocuments::Issue(const QString& path, const QStringList& roots, const QString& page) {
  if (hosts_.size() >= kMaxHosts) {
    for (auto it = hosts_.begin(); it != hosts_.end();) it = it->fresh ? std::next(it) : hosts_.erase(it);
    pageHosts_.removeIf([this](const auto& entry) { return !hosts_.contains(entry.value()); });
  }
  const QString host = QUuid::createUuid().toString(QUuid::Id128);
  hosts_.insert(host, THost{QDir::cleanPath(path), roots, page.isEmpty() ? QString() : RealPath(page), true});
  return PreviewAddress(host, QDir::cleanPath(path));
}

QUrl TPreviewDocuments::IssuePage(const QString& path, const QStringList& roots, const QString& page) {
  const QString clean = QDir::cleanPath(path);
  const QString host = pageHosts_.value(clean);
  if (const auto it = hosts_.find(host); it != hosts_.end() && it->roots == roots) {
    it->fresh = true;
    return PreviewAddress(host, clean);
  }
  const QUrl url = Issue(clean, roots, page);
  pageHosts_.insert(clean, url.host());
  return url;
}

bool TPreviewDocuments::Fresh(const QUrl& url) const {
  const auto it = hosts_.constFind(url.host());
  return IsPreviewAddress(url) && it != hosts_.constEnd() && it->fresh;
}

bool TPreviewDocuments::Knows(const QUrl& url) const { return IsPreviewAddress(url) && hosts_.contains(url.host()); }

QString TPreviewDocuments::Serve(const QUrl& url, QUrl& redirect) {
  redirect.clear();
  if (!IsPreviewAddress(url)) return {};
  const auto it = hosts_.find(url.host());
  if (it == hosts_.end()) return {};
  const QString path = url.path(QUrl::FullyDecoded);
  if (!it->fresh) {
    const THost spent = *it;
    redirect = Issue(path, spent.roots, spent.page);
    return {};
  }
  // A host sends only the document it was handed out for.
  if (QDir::cleanPath(path) != it->path) return {};
  it->fresh = false;
  const QString real = RealPath(path);
  // The page the user opened is shown whatever its own name; a hidden name
  // stays out of reach for everything it names.
  const bool ownPage = !it->page.isEmpty() && real == it->page;
  if ((!ownPage && !BelowAnyRoot(real, it->roots)) || !QFileInfo(real).isFile()) return {};
  return real;
}

QByteArray PreviewContentType(const QString& mimeName, const QByteArray& bytes) {
  const QByteArray type = mimeName.toUtf8();
  if (!mimeName.startsWith(QLatin1String("text/"))) return type;
  // Bytes that are no UTF-8 go without a character set, so the page's own
  // META (or the engine's guess) decides: a Greek or Cyrillic page is no
  // Latin-1 one.
  if (DecodeText(bytes).encoding == TextEncoding::Windows1252) return type;
  return type + QByteArrayLiteral("; charset=utf-8");
}

QString PreviewMimeType(const QString& path, QIODevice* content) {
  static const QStringList kPages{QStringLiteral("htm"),  QStringLiteral("html"), QStringLiteral("shtm"),
                                  QStringLiteral("shtml"), QStringLiteral("tpl"),  QStringLiteral("asp")};
  if (kPages.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive)) return QStringLiteral("text/html");
  const QMimeDatabase types;
  const QMimeType byName = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  return byName.isDefault() ? types.mimeTypeForData(content).name() : byName.name();
}

QStringList MarkupDocumentAddresses(const QString& html) {
  struct Named {
    const char* tag;
    const char* attribute;
  };
  static constexpr Named kNamed[] = {{"frame", "src"}, {"iframe", "src"}, {"embed", "src"},
                                     {"object", "data"}};
  static constexpr const char* kRawText[] = {"script", "style", "textarea", "title", "xmp"};
  QStringList addresses;
  qsizetype at = 0;
  qsizetype comment = html.indexOf(QLatin1String("<!--"));
  for (TTagSpan tag = FindFirstTag(html); tag.found(); tag = FindFirstTag(html, at)) {
    if (comment >= 0 && comment < tag.start) {
      const qsizetype end = html.indexOf(QLatin1String("-->"), comment + 4);
      if (end < 0) break;
      at = end + 3;
      comment = html.indexOf(QLatin1String("<!--"), at);
      continue;
    }
    const QString text = html.mid(tag.start, tag.length());
    qsizetype nameEnd = 1;
    while (nameEnd < text.size() && text[nameEnd].isLetterOrNumber()) ++nameEnd;
    const QString name = text.mid(1, nameEnd - 1).toLower();
    for (const Named& named : kNamed) {
      if (name != QLatin1String(named.tag)) continue;
      const QString value = MarkupValuePlain(GetWholeTagAttribute(text, QLatin1String(named.attribute))).trimmed();
      if (!value.isEmpty()) addresses << value;
    }
    at = tag.end;
    for (const char* raw : kRawText)
      if (name == QLatin1String(raw)) at = RawTextEnd(html, at, name);
    if (comment >= 0 && comment < at) comment = html.indexOf(QLatin1String("<!--"), at);
  }
  return addresses;
}

bool PreviewRequestAllowed(const QUrl& address, const QUrl& firstPartyAddress, TPreviewRequestKind kind,
                           const QString& siteFolder) {
  const QUrl url = PreviewFileUrl(address);
  const QUrl firstParty = PreviewFileUrl(firstPartyAddress);
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("data") ||
      scheme == QLatin1String("blob"))
    return true;
  if (scheme != QLatin1String("file")) return false;
  if (kind == TPreviewRequestKind::MainFrame) return true;
  if (kind == TPreviewRequestKind::ScriptRequest) return false;
  if (!firstParty.isLocalFile()) return false;
  return BelowAnyRoot(RealPath(url.toLocalFile()), PreviewRoots(firstParty.toLocalFile(), siteFolder));
}

bool TPreviewRequestRules::Allowed(const QUrl& address, const QUrl& firstPartyAddress, TPreviewRequestKind kind) {
  if (!PreviewRequestAllowed(address, firstPartyAddress, kind, site_)) return false;
  const QUrl url = PreviewFileUrl(address);
  const QUrl firstParty = PreviewFileUrl(firstPartyAddress);
  if (!url.isLocalFile()) return true;
  if (kind == TPreviewRequestKind::MainFrame) {
    // A page loaded again may name other frames than before.
    StartPage(RealPath(url.toLocalFile()));
    return true;
  }
  if (kind != TPreviewRequestKind::Frame) return true;
  const QString page = RealPath(firstParty.toLocalFile());
  if (page != page_) StartPage(page);
  const QString wanted = RealPath(url.toLocalFile());
  if (!named_.contains(wanted)) return false;
  ReadNames(wanted);
  return true;
}

void TPreviewRequestRules::FrameLinkFollowed(const QUrl& address) {
  const QUrl url = PreviewFileUrl(address);
  if (url.isLocalFile()) named_.insert(RealPath(url.toLocalFile()));
}

TPreviewDecision TPreviewRequestRules::Decide(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind) {
  // An address of the preview scheme that was never handed out comes from
  // no page of ours.
  if (IsPreviewAddress(url) && !documents_.Knows(url)) return {};
  if (!Allowed(url, firstParty, kind)) return {};
  const QUrl file = PreviewFileUrl(url);
  if (!file.isLocalFile()) return {TPreviewDecision::Pass, {}};
  switch (kind) {
    case TPreviewRequestKind::MainFrame:
    case TPreviewRequestKind::Frame: {
      if (documents_.Fresh(url)) return {TPreviewDecision::Pass, {}};
      const QString page = PreviewFileUrl(kind == TPreviewRequestKind::MainFrame ? url : firstParty).toLocalFile();
      const QStringList roots = PreviewRoots(page, site_);
      if (kind == TPreviewRequestKind::MainFrame && !IsPreviewAddress(url))
        return {TPreviewDecision::Redirect, documents_.IssuePage(file.toLocalFile(), roots, page)};
      return {TPreviewDecision::Redirect, documents_.Issue(file.toLocalFile(), roots, page)};
    }
    case TPreviewRequestKind::PageResource:
      if (IsPreviewAddress(url)) return {TPreviewDecision::Redirect, file};
      return {TPreviewDecision::Pass, {}};
    case TPreviewRequestKind::ScriptRequest:
      break;
  }
  return {};
}

void TPreviewRequestRules::StartPage(const QString& page) {
  page_ = page;
  read_.clear();
  named_.clear();
  ReadNames(page);
}

void TPreviewRequestRules::ReadNames(const QString& document) {
  if (read_.contains(document)) return;
  read_.insert(document);
  // A page may name a FIFO or a device as its frame, or go there itself:
  // only a regular file's markup is read, and never more than the limit.
  const std::optional<QByteArray> markup = ReadRegularFile(document, kMaxMarkupBytes);
  if (!markup) return;
  const QUrl base = QUrl::fromLocalFile(document);
  for (QString address : MarkupDocumentAddresses(QString::fromUtf8(*markup))) {
    // The engine reads a backslash in a file address as a slash.
    address.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl target = base.resolved(QUrl(address));
    if (target.isLocalFile()) named_.insert(RealPath(target.toLocalFile()));
  }
}

}  // namespace tabrix::mainie
