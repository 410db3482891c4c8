// The preview's request rules; they need nothing of the engine.
#include "mainie/uWebEngineBrowser.h"

#include "common/uTagAttributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

}  // namespace

QStringList MarkupDocumentAddresses(const QString& html) {
  struct Named {
    const char* tag;
    const char* attribute;
  };
  static constexpr Named kNamed[] = {{"frame", "src"}, {"iframe", "src"}, {"embed", "src"},
                                     {"object", "data"}, {"a", "href"},   {"area", "href"}};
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

bool PreviewRequestAllowed(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind,
                           const QString& siteFolder) {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("data") ||
      scheme == QLatin1String("blob"))
    return true;
  if (scheme != QLatin1String("file")) return false;
  if (kind == TPreviewRequestKind::MainFrame) return true;
  if (kind == TPreviewRequestKind::ScriptRequest) return false;
  if (!firstParty.isLocalFile()) return false;
  const QString page = RealPath(firstParty.toLocalFile());
  const QString wanted = RealPath(url.toLocalFile());
  QStringList roots{QFileInfo(page).path()};
  if (!siteFolder.isEmpty()) {
    const QString site = RealPath(siteFolder);
    if (Below(page, site)) roots << site;
  }
  for (const QString& root : roots) {
    const std::optional<QString> relative = Below(wanted, root);
    if (relative && !relative->isEmpty() && !HoldsHiddenName(*relative)) return true;
  }
  return false;
}

bool TPreviewRequestRules::Allowed(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind) {
  if (!PreviewRequestAllowed(url, firstParty, kind, site_)) return false;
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

void TPreviewRequestRules::StartPage(const QString& page) {
  page_ = page;
  read_.clear();
  named_.clear();
  ReadNames(page);
}

void TPreviewRequestRules::ReadNames(const QString& document) {
  if (read_.contains(document)) return;
  read_.insert(document);
  QFile file(document);
  if (file.size() > kMaxMarkupBytes || !file.open(QIODevice::ReadOnly)) return;
  const QUrl base = QUrl::fromLocalFile(document);
  for (QString address : MarkupDocumentAddresses(QString::fromUtf8(file.readAll()))) {
    // The engine reads a backslash in a file address as a slash.
    address.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl target = base.resolved(QUrl(address));
    if (target.isLocalFile()) named_.insert(RealPath(target.toLocalFile()));
  }
}

}  // namespace tabrix::mainie
