#include "common/uPathUtils.h"

#include "common/DocumentListQuery.h"
#include "common/WebSiteQuery.h"
#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "common/uPathCore.h"
#include "common/uTagAttributes.h"
#include "common/uTagUtils.h"
#include "platform/AppPaths.h"
#include "platform/AtomicSave.h"
#include "platform/MessageDlg.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QStringTokenizer>
#include <QVarLengthArray>

#include <cerrno>
#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace tabrix {

namespace {

const QChar kSlash(QLatin1Char('/'));
const QChar kBackslash(QLatin1Char('\\'));

// Index of the last "/", ":" or "\" in text; -1 when there is none.
qsizetype LastPathBreak(const QString& text) {
  for (qsizetype i = text.size() - 1; i >= 0; --i)
    if (text[i] == kSlash || text[i] == kBackslash || text[i] == QLatin1Char(':')) return i;
  return -1;
}

QString DropLeading(const QString& text, QChar separator) {
  return text.startsWith(separator) ? text.mid(1) : text;
}

}  // namespace

// ---- joining and cutting paths

QString JoinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  const QString rest = DropLeading(name, kSlash);
  return folder.endsWith(kSlash) ? folder + rest : folder + kSlash + rest;
}

QString JoinPathSep(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  const QChar separator = folder.contains(kBackslash) ? kBackslash : kSlash;
  QString head = folder;
  if (head.endsWith(separator)) head.chop(1);
  return head + separator + DropLeading(name, separator);
}

QString JoinRemotePath(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (name.isEmpty()) return folder;
  return JoinPath(folder, name);
}

QString ExtractUrlFolder(const QString& text) {
  if (!text.contains(kSlash) && !text.contains(kBackslash)) return QString();
  return text.left(LastPathBreak(text) + 1);
}

QString ExtractRemoteFolder(const QString& text) { return ExtractUrlFolder(text); }

QString ExtractRemoteName(const QString& text) { return text.mid(LastPathBreak(text) + 1).left(255); }

// ---- folders and temporary names

QString GetExeFolder() { return JoinPath(QCoreApplication::applicationDirPath(), QString()); }

QString GetTempFolder() { return JoinPath(PrivateTempDir(), QString()); }

QString GetTempDirectory() { return GetTempFolder(); }

QString GetSystemFolder() { return QString(); }

QString GetTempPreviewFileName() { return GetTempFolder() + QStringLiteral("~txprev.htm"); }

namespace {

// Makes a new, empty file named start, six unique characters and ".tmp" in
// folder (readable by the user alone) and gives its path; empty on failure.
QString CreateUniqueFile(const QString& folder, const QString& start, QString* error) {
  const QString suffix = QStringLiteral(".tmp");
  QByteArray name = QFile::encodeName(JoinPath(folder, start + QStringLiteral("XXXXXX") + suffix));
  const int fd = ::mkostemps(name.data(), int(suffix.size()), O_CLOEXEC);
  if (fd < 0) {
    if (error)
      *error = QStringLiteral("Cannot create a temporary file in %1: %2")
                   .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
  }
  ::close(fd);
  return QFile::decodeName(name);
}

}  // namespace

QString MakeTempFileName(const QString& folder, QString* error) {
  return CreateUniqueFile(folder, QStringLiteral("~tx"), error);
}

QString CreateTempFileName(const QString& prefix, QString* error) {
  return CreateUniqueFile(GetTempFolder(), prefix.isEmpty() ? QStringLiteral("tmp") : prefix, error);
}

// ---- links and URLs

QString RelativeTo(QString base, QString target, QChar separator) {
  if (!base.startsWith(separator) || !target.startsWith(separator)) return target;
  qsizetype i = 0;
  while (i < base.size() && i < target.size() && base[i] == target[i]) {
    if (base[i] == separator) {
      base.remove(0, i + 1);
      target.remove(0, i + 1);
      i = 0;
      continue;
    }
    ++i;
  }
  const QString up = QStringLiteral("..") + separator;
  return up.repeated(base.count(separator)) + target;
}

QString MakeRelativePath(const QString& base, const QString& target) {
  if (target.isEmpty()) return QString();
  if (IsNonFileLink(target)) return target;
  return RelativeTo(base, target, kSlash);
}

namespace {

// Applies the parts of a relative link to a folder: "." and empty parts are
// dropped, ".." climbs one folder but never above the first floor parts.
// A link check resolves every link of a site, so the path is built in one
// string: each folder is written with the "/" before it, and where that "/"
// stands is kept, so climbing is a cut.
QString ApplyLinkParts(QStringView folder, QStringView link, qsizetype floor) {
  QString out;
  out.reserve(folder.size() + link.size() + 1);
  QVarLengthArray<qsizetype, 32> starts;
  const auto add = [&](QStringView part) {
    starts.append(out.size());
    out += kSlash;
    out += part;
  };
  for (QStringView part : folder.tokenize(kSlash, Qt::SkipEmptyParts)) add(part);
  for (QStringView part : link.tokenize(kSlash, Qt::SkipEmptyParts)) {
    if (part == u".") continue;
    if (part == u"..") {
      if (starts.size() > floor) {
        out.truncate(starts.back());
        starts.removeLast();
      }
      continue;
    }
    add(part);
  }
  if (folder.startsWith(kSlash)) {
    if (out.isEmpty()) out = kSlash;
  } else if (!out.isEmpty()) {
    out.remove(0, 1);
  }
  if (link.endsWith(kSlash) && !out.endsWith(kSlash)) out += kSlash;
  return out;
}

// How many folder names a path holds.
qsizetype FolderDepth(QStringView path) {
  qsizetype depth = 0;
  for (QStringView part : path.tokenize(kSlash, Qt::SkipEmptyParts)) {
    Q_UNUSED(part);
    ++depth;
  }
  return depth;
}

}  // namespace

QString ResolveLinkPath(const QString& documentPath, const QString& link, const QString& siteFolder) {
  const QString l = StripQuotes(link);
  // A web address, a data: URI or a fragment names no file in a folder.
  if (!l.trimmed().isEmpty() && IsNonFileLink(l)) return l;
  if (l.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive)) return ApplyLinkParts(QStringLiteral("/"), FileUrlToPath(l), 0);
  if (l.startsWith(kSlash) && !siteFolder.isEmpty()) return ApplyLinkParts(siteFolder, l, FolderDepth(siteFolder));
  return ApplyLinkParts(QStringView(documentPath).left(documentPath.lastIndexOf(kSlash) + 1), l, 0);
}

QStringList LinkFileCandidates(const QString& documentPath, const QString& link, const QString& siteFolder) {
  QStringList candidates{QDir::cleanPath(ResolveLinkPath(documentPath, link, siteFolder))};
  // A file URL's escapes are decoded with it.
  if (!link.contains(u'%') || StripQuotes(link).startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
    return candidates;
  const QString spelt = QUrl::fromPercentEncoding(link.toUtf8());
  const QString decoded = QDir::cleanPath(ResolveLinkPath(documentPath, spelt, siteFolder));
  if (decoded != candidates.front()) candidates << decoded;
  return candidates;
}

QString ResolveLinkFile(const QString& documentPath, const QString& link, const QString& siteFolder,
                        const std::function<bool(const QString&)>& exists) {
  const QStringList candidates = LinkFileCandidates(documentPath, link, siteFolder);
  for (const QString& path : candidates)
    if (exists ? exists(path) : QFileInfo::exists(path)) return path;
  return candidates.front();
}

QString FileUrlToPath(const QString& url) {
  const QString t = StripQuotes(url);
  const qsizetype at = t.indexOf(QStringLiteral("///"));
  if (at < 0) return t;
  const QString path = t.mid(at + 2);
  // A file URL carries its path percent-encoded (a blank as "%20", "#" as
  // "%23"); any other text holding "///" is taken as it stands.
  if (!t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return path;
  return QUrl::fromPercentEncoding(path.toUtf8());
}

QString PathToFileUrl(const QString& path, bool existing) {
  // Encoded, so that a blank, "#", "%", "?" or a letter beyond ASCII in the
  // name still makes one address that reads back as the path.
  if (path.startsWith(kSlash) && !path.startsWith(QLatin1String("//")) && (!existing || QFileInfo(path).isFile()))
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
  return path;
}

namespace {

// The file a link's value points to, for preselecting it in the chooser.
QString PreselectedFile(const QString& documentFile, const QString& value) {
  const QString link = StripQuotes(value).trimmed();
  if (link.isEmpty()) return {};
  if (link.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return FileUrlToPath(link);
  const qsizetype colon = link.indexOf(QLatin1Char(':'));
  const qsizetype slash = link.indexOf(kSlash);
  // Another scheme's address ("http://host/x") names no local file.
  if (colon > 0 && (slash < 0 || colon < slash)) return {};
  if (documentFile.isEmpty()) {
    // Without a document there is no folder to resolve a relative link in;
    // the chooser opens in the last folder with the link's own name.
    return link.startsWith(kSlash) ? link : link.mid(link.lastIndexOf(kSlash) + 1);
  }
  const QString site = WebSiteQuery().IsOpen() ? WebSiteQuery().HTMLDirectory() : QString();
  return ResolveLinkPath(documentFile, link, site);
}

}  // namespace

bool ChooseFileAsUrl(QWidget* owner, const QString& filter, const QString& currentValue, QString& result,
                     QString& lastFolder) {
  result.clear();
  if (DocumentListQuery().Count() == 0) return false;
  const QString documentFile = DocumentListQuery().ActiveFileName();
  TFileDialog dialog(owner);
  dialog.OpenFile = true;
  dialog.Preview = TabrixOptions().DlgPreview();
  dialog.DefaultExt = TabrixOptions().DefaultDocExtension();
  dialog.Filter = filter;
  dialog.FilterIndex = 0;
  dialog.InitialDir = lastFolder;
  dialog.Title = QStringLiteral("Choose File");
  dialog.Filename = PreselectedFile(documentFile, currentValue);
  dialog.WinOptions = kOpenWinOptions;
  dialog.CustomOptions = kOpenCustomOptions;
  if (!dialog.Execute()) return false;
  if (documentFile.isEmpty()) {
    result = PathToFileUrl(dialog.Filename);
  } else {
    lastFolder = JoinPath(QFileInfo(dialog.Filename).path(), QString());
    result = MakeRelativePath(documentFile, dialog.Filename);
  }
  return true;
}

// ---- files and folders

namespace {

// The lines of a text as a string list reads them: CR, LF and CR LF each end
// a line, and a final line end adds no empty line.
QStringList TextLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n')) continue;
    lines << text.mid(start, i - start);
    if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < text.size()) lines << text.mid(start);
  return lines;
}

}  // namespace

bool LoadTextFile(const QString& fileName, QString& text) {
  TextFileContents contents;
  if (!QFileInfo(fileName).isFile() || !ReadTextFile(fileName, contents)) return false;
  QString joined;
  for (const QString& line : TextLines(contents.text)) joined += line + QStringLiteral("\r\n");
  text = joined;
  return true;
}

bool SaveTextFile(const QString& fileName, const QString& text, QString* error) {
  return SaveFileAtomically(fileName, text.toUtf8(), error);
}

bool WriteStringToHandle(QIODevice& device, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return device.write(bytes) == bytes.size();
}

QString ReadFileToString(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  return DecodeText(file.readAll()).text;
}

bool ExtractResourceToFile(const QString& fileName, const QString& resourceName, const QString& resourceType) {
  QString reason;
  QFile resource(QStringLiteral(":/") + resourceType + kSlash + resourceName);
  if (!resource.open(QIODevice::ReadOnly)) {
    reason = QStringLiteral("The resource %1 of type %2 was not found.").arg(resourceName, resourceType);
  } else {
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
      reason = QStringLiteral("The folder %1 could not be created.").arg(folder);
    else
      SaveFileAtomically(fileName, resource.readAll(), &reason);
  }
  if (reason.isEmpty()) return true;
  MessageDlg(QStringLiteral("An error occurred while trying to extract ") + resourceName + QStringLiteral(" to ") +
                 fileName + QStringLiteral(".\n\n") + reason,
             mtError, mbOK, 0);
  return false;
}

namespace {

// Removes the entry name of the folder open as parentFd: a folder with all
// it holds (but its dot entries), anything else by itself. Folders are
// entered by handle with O_NOFOLLOW, so a link, even one swapped in while
// the walk runs, is removed and never entered.
bool RemoveEntryAt(int parentFd, const char* name) {
  const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return ::unlinkat(parentFd, name, 0) == 0;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  std::vector<QByteArray> names;
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  for (const QByteArray& child : names) RemoveEntryAt(::dirfd(dir), child.constData());
  ::closedir(dir);
  return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

}  // namespace

bool DeleteFolderTree(const QString& folder) {
  // "link/" would name what the link points at: the trailing "/" goes first.
  QString path = folder;
  while (path.size() > 1 && path.endsWith(kSlash)) path.chop(1);
  const QFileInfo info(path);
  if (!info.isSymLink() && !info.isDir()) return false;
  const int parentFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) return false;
  const bool removed = RemoveEntryAt(parentFd, QFile::encodeName(info.fileName()).constData());
  ::close(parentFd);
  return removed;
}

void ListFolder(const QString& folder, QStringList& folderNames, QStringList& fileNames) {
  const QDir dir(folder);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries) (entry.isDir() ? folderNames : fileNames) << entry.fileName();
}

void GetFileVersionRecord(const QString& fileName, TVSFixedFileInfo& record) {
  Q_UNUSED(fileName);
  record = TVSFixedFileInfo{};
}

QString GetFileVersionText(const QString& fileName) {
  TVSFixedFileInfo r;
  GetFileVersionRecord(fileName, r);
  return QStringLiteral("%1.%2.%3.%4")
      .arg(r.dwFileVersionMS >> 16)
      .arg(r.dwFileVersionMS & 0xFFFF)
      .arg(r.dwFileVersionLS >> 16)
      .arg(r.dwFileVersionLS & 0xFFFF);
}

}  // namespace tabrix
