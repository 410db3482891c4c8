// The preview's request rules; they need nothing of the engine.
#include "mainie/uWebEngineBrowser.h"

#include <QDir>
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

}  // namespace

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

}  // namespace tabrix::mainie
