/*
 * Takes addresses apart and joins them purely as text; the one function here that touches the disk
 * is HtmlTempFileName, which creates a file. CombineURL is the centre: it tests for references
 * that stand by themselves, then uses ExtractURLServer for a reference from the root, or cuts the
 * base back to its folder with the helpers that ExtractURLBase also uses. A host must gain its "/"
 * before the last name is tested for an extension. Functions that find nothing to do hand back
 * their argument or an empty string rather than fail.
 */
#include "scout/uScoutUrls.h"

#include "platform/AppPaths.h"
#include "scout/uScoutTypes.h"

#include <QTemporaryFile>
#include <QUrl>

namespace tabrix::scout {

namespace {

const QString kSchemeMark = QStringLiteral("://");

// The index of the first "/" after the first "://", or -1.
int ServerEnd(const QString& url) {
  const int scheme = url.indexOf(kSchemeMark);
  // Without a "://" the first "/" anywhere counts, but ExtractURLServer looks for the mark itself
  // and then returns the whole text.
  if (scheme < 0) return url.indexOf(QLatin1Char('/'));
  return url.indexOf(QLatin1Char('/'), scheme + kSchemeMark.size());
}

bool HasPathAfterHost(const QString& url) {
  const int scheme = url.indexOf(kSchemeMark);
  const int from = scheme < 0 ? 0 : scheme + kSchemeMark.size();
  return url.indexOf(QLatin1Char('/'), from) >= 0;
}

// A bare host gains "/"; a last name with an extension is cut off.
bool LastNameHasExtension(const QString& url) {
  return url.lastIndexOf(QLatin1Char('.')) > url.lastIndexOf(QLatin1Char('/'));
}

QString SafeSuffix(const QString& suffix) {
  QString kept;
  for (const QChar c : suffix.mid(suffix.startsWith(QLatin1Char('.')) ? 1 : 0)) {
    // The limit of 128 shuts out letters beyond ASCII, which isLetterOrNumber would accept.
    // ".JPEG2000" stops at five characters and gives ".jpeg2".
    if (kept.size() == 5 || c.unicode() >= 128 || !c.isLetterOrNumber()) break;
    kept += c.toLower();
  }
  return kept.isEmpty() ? QStringLiteral(".tmp") : QLatin1Char('.') + kept;
}

}  // namespace

bool IsRemoteURL(const QString& name) {
  return name.contains(QLatin1String("http://")) || name.contains(QLatin1String("https://")) ||
         name.contains(QLatin1String("ftp://"));
}

bool IsFetchableURL(const QString& url) {
  const QUrl parsed(url, QUrl::TolerantMode);
  if (!parsed.isValid() || parsed.host().isEmpty()) return false;
  const QString scheme = parsed.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString URLScheme(const QString& name) {
  const QString text = name.trimmed();
  qsizetype i = 0;
  auto isSchemeChar = [](QChar c, bool first) {
    if (c.unicode() >= 128) return false;
    if (c.isLetter()) return true;
    return !first && (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.'));
  };
  while (i < text.size() && isSchemeChar(text[i], i == 0)) ++i;
  // The run of scheme characters must be non-empty and end right at a colon, so "dir/a:b" has no
  // scheme: the scan stops at the slash.
  if (i == 0 || i >= text.size() || text[i] != QLatin1Char(':')) return {};
  return text.left(i).toLower();
}

QString ExtractURLServer(const QString& url) {
  const int slash = ServerEnd(url);
  const int scheme = url.indexOf(kSchemeMark);
  if (scheme < 0 || slash < 0) return url;
  return url.left(slash);
}

QString ExtractURLBase(const QString& url) {
  QString result = url;
  if (!HasPathAfterHost(result)) result += QLatin1Char('/');
  if (!LastNameHasExtension(result)) return result;
  const int cut = qMax(result.lastIndexOf(QLatin1Char('/')), result.lastIndexOf(QLatin1Char(':')));
  return result.left(cut + 1);
}

QString GetURLExtension(const QString& name) {
  int last = -1;
  for (const QChar c : {QLatin1Char('.'), QLatin1Char('/'), QLatin1Char(':')}) last = qMax(last, name.lastIndexOf(c));
  if (last < 0 || name.at(last) != QLatin1Char('.')) return QString();
  return name.mid(last);
}

QString CombineURL(const QString& base, const QString& reference) {
  if (base.isEmpty()) return reference;
  // These tests come before any joining, so a complete address is not glued to the base.
  if (reference.contains(kSchemeMark) || reference.contains(QLatin1String("mailto:"))) return reference;
  if (reference.startsWith(QLatin1Char('#'))) return reference;
  if (reference.isEmpty()) return base;
  QString ref = reference;
  if (ref.startsWith(QLatin1String("./"))) ref.remove(0, 2);
  if (ref.startsWith(QLatin1Char('/'))) return ExtractURLServer(base) + ref;
  QString folder = base;
  if (!HasPathAfterHost(folder)) folder += QLatin1Char('/');
  if (LastNameHasExtension(folder)) folder.truncate(folder.lastIndexOf(QLatin1Char('/')) + 1);
  if (folder.endsWith(QLatin1Char('/'))) return folder + ref;
  return folder + QLatin1Char('/') + ref;
}

QString FileURLToDosName(const QString& name) {
  if (!name.contains(QLatin1Char('/'))) return name;
  QString result = name;
  const int scheme = result.indexOf(QLatin1String("file://"), 0, Qt::CaseInsensitive);
  if (scheme >= 0) result.remove(scheme, 7);
  return result;
}

QString LinkToDosName(const QString& link) {
  QString result = HtmlTrim(link);
  const int slashes = result.indexOf(QLatin1String("///"));
  if (slashes >= 0) result.remove(0, slashes + 2);
  return result;
}

QString HtmlTempFolder() { return PrivateTempDir() + QLatin1Char('/'); }

QString HtmlTempFileName(const QString& suffix) {
  QTemporaryFile file(HtmlTempFolder() + QStringLiteral("~txXXXXXX") + SafeSuffix(suffix));
  // The QTemporaryFile object dies on return and would take its file along; with this off, the
  // file stays and the caller has to delete it.
  file.setAutoRemove(false);
  if (!file.open()) return QString();
  return file.fileName();
}

}  // namespace tabrix::scout
