#include "website/uPublisher.h"

#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"
#include "components/uHTMLTextDocument.h"
#include "ftp/fLoginPassword.h"
#include "ftp/uBrinFTP.h"
#include "ftp/uFtpMessages.h"
#include "platform/AppPaths.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"
#include "platform/RegularFile.h"
#include "website/uLongOperation.h"
#include "website/uPageLinkCache.h"
#include "website/uPageTags.h"
#include "website/uProject.h"
#include "website/uProjectLocks.h"
#include "website/uRemoteDates.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>

namespace tabrix {

struct TWebSitePublisher::TRemoteFolder {
  struct TItem {
    bool Folder = false;
    QString Date;
    // The date read from Date, once it was asked for.
    bool DateRead = false;
    std::optional<QDateTime> When;
  };
  QHash<QString, TItem> Items;
  // The server answered with a listing: a name it lacks is not there.
  bool Listed = false;
};

namespace {

QString CleanPath(const QString& path) {
  QString clean = QDir::cleanPath(path);
  while (clean.size() > 1 && clean.endsWith(u'/')) clean.chop(1);
  return clean;
}

// A remote path with "/" separators, no leading "/" and no trailing one.
QString RemotePath(QString path) {
  path.replace(u'\\', u'/');
  while (path.startsWith(u'/')) path.remove(0, 1);
  while (path.endsWith(u'/')) path.chop(1);
  return path;
}

bool ClimbsOut(const QString& path) {
  const QStringList parts = QString(path).replace(u'\\', u'/').split(u'/');
  return parts.contains(QStringLiteral(".."));
}

// The remote folder part of a remote path and its last name.
void SplitRemote(const QString& path, QString& folder, QString& name) {
  const qsizetype at = path.lastIndexOf(u'/');
  folder = at < 0 ? QString() : path.left(at);
  name = path.mid(at + 1);
}

// A link's file part: without its "#fragment" and "?query".
QString LinkFile(const QString& link) {
  QString file = link.trimmed();
  for (qsizetype i = 0; i < file.size(); ++i) {
    if (file.at(i) == u'#' || file.at(i) == u'?') {
      file.truncate(i);
      break;
    }
  }
  return file;
}

// The tag name of a tag text, in upper case: from after "<" to the first
// white space, ">" or "/".
QString TagName(const QString& tagText) {
  qsizetype end = 1;
  while (end < tagText.size()) {
    const QChar c = tagText.at(end);
    if (c.isSpace() || c == u'>' || c == u'/') break;
    ++end;
  }
  return tagText.mid(1, end - 1).toUpper();
}

// A file's modification time in UTC; invalid when there is nothing at path.
// Read without the local time zone: a local time asks the system for the
// zone (a look at its file) at every conversion, and a publish of a large
// site compares thousands of times.
QDateTime ModifiedUtc(const QString& path) {
  struct stat st{};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
}

// Whether a copy at target is missing or older than the file it copies.
bool CopyIsOlder(const QString& target, const QString& origin) {
  const QDateTime there = ModifiedUtc(target);
  return !there.isValid() || there < ModifiedUtc(origin);
}

QString Relative(const QString& base, const QString& path) {
  return path.size() > base.size() ? path.mid(base.size() + 1) : QString();
}

}  // namespace

TWebSitePublisher::TWebSitePublisher(TWebSiteFile& file, TWebSiteLocks* locks, bool& stop)
    : file_(file), locks_(locks), stop_(stop), page_(std::make_unique<TPageTags>()) {
  ChooseTarget = [](TPublishTarget& target) { return ChoosePublishTarget(nullptr, target); };
}

TWebSitePublisher::~TWebSitePublisher() = default;

// ---------------------------------------------------------------------------
// Entry points

TPublishResult TWebSitePublisher::UploadWebSite() {
  if (MessageDlg(QStringLiteral("Uploading an entire WebSite may take some time. Are you sure you want to continue?"),
                 mtConfirmation, mbYes | mbNo) != mrYes)
    return {};
  return Start(TEntry::Site, QString(), file_.UploadLocal());
}

TPublishResult TWebSitePublisher::UploadFolder(const QString& folder) {
  return Start(TEntry::Folder, folder, file_.UploadLocal());
}

TPublishResult TWebSitePublisher::UploadSelectedDocuments(const QString& file) {
  if (!QFileInfo(file).isFile() || !CanUpload(file)) return {};
  return Start(TEntry::Document, file, file_.UploadLocal());
}

TPublishResult TWebSitePublisher::CopyWebSiteToLocalDir() { return Start(TEntry::Site, QString(), true); }

TPublishResult TWebSitePublisher::CopyFolderToLocalDir(const QString& folder) {
  return Start(TEntry::Folder, folder, true);
}

TPublishResult TWebSitePublisher::CopySelectedDocumentsToLocalDir(const QString& file) {
  if (!QFileInfo(file).isFile() || !CanUpload(file)) return {};
  return Start(TEntry::Document, file, true);
}

bool TWebSitePublisher::CheckServer(TEntry entry) {
  // Read once a run: the password comes from the keyring, else from the
  // user, asked now; Cancel ends the run.
  server_ = std::make_unique<tWWWServerType>(TWebSiteProperties(&file_).GetServerDetails());
  if (!server_->Server.isEmpty() && !server_->User.isEmpty()) {
    if (TWebSiteProperties(&file_).GetLoginDetails(*server_)) return true;
    LoginCancelled(entry);
    return false;
  }
  if (MessageDlg(QStringLiteral("You don't currently have a Web Server configured for this WebSite. Would you like "
                                "to add those details now?"),
                 mtConfirmation, mbYes | mbNo) == mrYes) {
    if (EditProperties && EditProperties(QStringLiteral("Web Server")) && locks_) {
      locks_->RequestReloadByOthers();
      locks_->TouchMarkerFile();
    }
  } else {
    ShowMessage(NotUploadedText(entry));
  }
  return false;
}

QString TWebSitePublisher::NotUploadedText(TEntry entry) {
  return entry == TEntry::Site     ? QStringLiteral("WebSite not uploaded.")
         : entry == TEntry::Folder ? QStringLiteral("Folder not uploaded.")
                                   : QStringLiteral("Document not uploaded.");
}

void TWebSitePublisher::LoginCancelled(TEntry entry) {
  // Nothing went; the run is not one that found nothing to send.
  result_.Ran = false;
  result_.LoginCancelled = true;
  AddLogLine(QStringLiteral("Cancelled: the password was not given"));
  ShowMessage(NotUploadedText(entry));
}

bool TWebSitePublisher::CheckBaseFolder(TEntry entry) {
  if (!base_.isEmpty()) return true;
  if (entry == TEntry::Site) return false;
  if (MessageDlg(QStringLiteral("You don't currently have an HTML directory configured for this WebSite. Without a "
                                "local base HTML directory Tabrix cannot create your remote directory structure. ") +
                     QStringLiteral("\r\nWould you like to add those details now?"),
                 mtConfirmation, mbYes | mbNo) == mrYes) {
    if (EditProperties && EditProperties(QStringLiteral("Directories")) && locks_) {
      locks_->RequestReloadByOthers();
      locks_->TouchMarkerFile();
    }
  }
  return false;
}

TPublishResult TWebSitePublisher::Start(TEntry entry, const QString& path, bool local) {
  result_ = {};
  sent_.clear();
  kept_.clear();
  settled_.clear();
  failed_.clear();
  server_.reset();
  waiting_.reset();
  listings_.clear();
  listedDates_.clear();
  now_ = {};
  const TWebSiteProperties site(&file_);
  base_ = site.GetHTMLDirectory().isEmpty() ? QString() : CleanPath(site.GetHTMLDirectory());
  if (!local && !CheckServer(entry)) return result_;
  if (!CheckBaseFolder(entry)) return {};
  rules_ = TPublishRules::FromFile(&file_);
  uploadOption_ = file_.UploadOption();
  uploadTags_.clear();
  uploadTagNames_.clear();
  uploadTagNamesUtf8_.clear();
  linkRules_ = base_;
  for (const TUploadTag& tag : file_.UploadTags()) {
    uploadTags_.insert(tag.Tag.toUpper(), tag);
    if (!uploadTagNames_.contains(tag.Tag.toUpper())) {
      uploadTagNames_.append(tag.Tag.toUpper());
      uploadTagNamesUtf8_.append(tag.Tag.toUpper().toUtf8());
    }
    linkRules_ += QStringLiteral("|%1 %2 %3")
                      .arg(tag.Tag.toUpper(), tag.Attribute, tag.Checked ? QStringLiteral("1") : QStringLiteral("0"));
  }
  links_ = std::make_unique<TPageLinkCache>(CacheDir(), base_, linkRules_);
  extensions_ = site.LoadExtensions();
  if (rules_.Publish && (entry != TEntry::Document || IsHTML(path))) {
    TPublishTarget chosen = ptServer;
    if (ChooseTarget && !ChooseTarget(chosen)) return {};
    target_ = chosen;
  }
  yesToAll_ = false;
  result_.Ran = true;
  {
    TLongOperation operation(stop_, QStringLiteral("WebSite Uploader"), [this] { AbortTransfer(); });
    operation_ = &operation;
    try {
      if (local) {
        RunLocal(entry, path);
      } else {
        RunFtp(entry, path);
      }
    } catch (const std::exception& e) {
      Failed(path, QString::fromUtf8(e.what()));
    }
    if (ftp_) {
      ftp_->Disconnect();
      ftp_.reset();
    }
    log_.reset();
    operation_ = nullptr;
  }
  server_.reset();
  // A cache that cannot be written only costs the next run its reading.
  if (links_) links_->Save();
  Summarise(result_);
  return result_;
}

void TWebSitePublisher::RunFtp(TEntry entry, const QString& path) {
  if (!server_) server_ = std::make_unique<tWWWServerType>(TWebSiteProperties(&file_).GetServerDetails());
  tWWWServerType& server = *server_;
  ftp_ = std::make_unique<TBrindleFTP>();
  ftp_->SetServer(server.Server);
  ftp_->SetUserName(server.User);
  ftp_->SetPort(server.Port);
  ftp_->SetSiteTimeOut(server.TimeOut * 1000);
  ftp_->OnFtpInfo = [this](TBrindleFTP*, tFtpInfo info, const QString& text) { FtpInfo(info, text); };
  operation_->Progress().SetCaption(QStringLiteral("Connecting to Server..."));
  // A password the user typed is kept once the server took it; one the
  // server refused is asked for.
  const QString kept = server.Password;
  const TLoginOutcome outcome = LogIn(
      TWebSiteProperties(&file_).LoginAccount(server), server.Password,
      [this](const QString& password) {
        ftp_->SetUserPassword(password);
        return ConnectToServer();
      },
      [this] { return LoginRefused(*ftp_); });
  if (outcome == TLoginOutcome::Cancelled) {
    LoginCancelled(entry);
    return;
  }
  if (outcome == TLoginOutcome::Failed) {
    const QString reason = FtpReason();
    ReportFtpError();
    Failed(server.Server, reason);
    return;
  }
  // An older file's own copy moves to the keyring only when it is what the
  // server took.
  if (PasswordAccepted && server.Password == kept) PasswordAccepted(server.Password);
  operation_->Progress().SetCaption(QStringLiteral("Connected to Server..."));
  if (!server.Directory.isEmpty()) {
    operation_->Progress().SetCaption(QStringLiteral("Preparing to Upload to Server..."));
    if (!EnterServerDirectory(server.Directory)) return;
  }
  switch (entry) {
    case TEntry::Site:
      FindWaitingFiles(base_, false);
      UploadDirectoryTree(base_, false);
      break;
    case TEntry::Folder:
      FindWaitingFiles(CleanPath(path), false);
      UploadDirectoryTree(CleanPath(path), false);
      break;
    case TEntry::Document:
      UploadDocumentWithLinks(CleanPath(path));
      break;
  }
}

void TWebSitePublisher::RunLocal(TEntry entry, const QString& path) {
  if (file_.UploadDirectory().isEmpty()) {
    Failed(path.isEmpty() ? base_ : path, QStringLiteral("no local upload folder is set"));
    return;
  }
  // Each published copy would land on the page it was made from.
  if (const QString problem = LocalUploadFolderProblem(file_.UploadDirectory(), base_); !problem.isEmpty()) {
    result_.Failed.append(problem);
    AddLogLine(QStringLiteral("Failed: ") + problem);
    return;
  }
  switch (entry) {
    case TEntry::Site:
      FindWaitingFiles(base_, true);
      UploadDirectoryTree(base_, true);
      break;
    case TEntry::Folder:
      FindWaitingFiles(CleanPath(path), true);
      UploadDirectoryTree(CleanPath(path), true);
      break;
    case TEntry::Document:
      CopyDocumentWithLinks(CleanPath(path));
      break;
  }
}

bool TWebSitePublisher::EnterServerDirectory(const QString& directory) {
  if (ftp_->ChangeDir(directory)) return true;
  // Every missing level, then into it.
  const bool absolute = directory.startsWith(u'/');
  QString level = absolute ? QStringLiteral("/") : QString();
  for (const QString& part : directory.split(u'/', Qt::SkipEmptyParts)) {
    level += part;
    if (!ftp_->ChangeDir(level) && !ftp_->MakeDir(level)) break;
    level += u'/';
  }
  ftp_->ClearError();
  if (ftp_->ChangeDir(directory)) return true;
  const QString reason = FtpReason();
  ReportFtpError();
  Failed(directory, reason);
  return false;
}

// ---------------------------------------------------------------------------
// Walks

void TWebSitePublisher::UploadDirectoryTree(const QString& folder, bool localCopy) {
  TSiteWalk walk;
  UploadDirectoryTree(folder, localCopy, walk);
}

void TWebSitePublisher::UploadDirectoryTree(const QString& folder, bool localCopy, TSiteWalk& walk) {
  QStringList files, folders;
  // A linked folder that leads back to one the walk is inside would publish
  // the site into itself, one level deeper each time.
  if (Stopped()) return;
  const TSiteWalk::TInside inside(walk, folder);
  if (!inside || !TTabrixProject::ListDirectory(folder, files, folders)) return;
  for (const QString& file : files) {
    if (Stopped()) return;
    if (IsHTML(file)) WithLinks(file, localCopy);
  }
  const QString uploadFolder = localCopy ? CleanPath(file_.UploadDirectory()) : QString();
  for (const QString& sub : folders) {
    if (Stopped()) return;
    // A local upload folder inside the site is not published into itself,
    // whatever link or spelling names it.
    if (!uploadFolder.isEmpty() && IsSameFile(sub, uploadFolder)) continue;
    UploadDirectoryTree(sub, localCopy, walk);
  }
}

void TWebSitePublisher::UploadDocumentWithLinks(const QString& file) {
  WithLinks(file, false);
}

void TWebSitePublisher::CopyDocumentWithLinks(const QString& file) { WithLinks(file, true); }

void TWebSitePublisher::WithLinks(const QString& file, bool localCopy) {
  if (!CanUpload(file) || Stopped()) return;
  const QString relative = Relative(base_, file);
  if (IsOutsideWebSite(base_, file) || relative.isEmpty()) return;
  // Failed already as a file another page links: named once, and still
  // read for its own links, so that the files only it links go or are named.
  if (failed_.contains(file)) {
    if (IsHTML(file) && HasCheckedUploadTags(file) && NeedsLinkScan(file, relative, localCopy))
      SendLinkedFiles(file, file, localCopy);
    return;
  }
  FileStatus(relative);
  QString source = file;
  const bool html = IsHTML(file);
  if (rules_.Publish && html) {
    QString error;
    if (target_ == ptDocument) {
      // Published in place, a page linked to a file elsewhere would be
      // rewritten there.
      if (!TSiteWalk::LiesInside(file, base_)) {
        FileFailed(file, relative, QStringLiteral("links to a file outside the WebSite's folder"));
        return;
      }
      if (locks_ && locks_->IsFileCheckedOut(file) && locks_->GetFileCheckOwner(file) != locks_->Id()) {
        FileFailed(file, relative, QStringLiteral("checked out by ") + locks_->GetFileCheckOwner(file));
        return;
      }
      const bool byWindow = PublishOpenDocument && PublishOpenDocument(file);
      if (!byWindow && !PublishDocument(rules_, file, file, Callbacks(), &error)) {
        FileFailed(file, relative, error);
        return;
      }
    } else {
      source = PublishToTempFile(rules_, file, Callbacks(), &error);
      if (source.isEmpty()) {
        FileFailed(file, relative, error);
        return;
      }
    }
  }
  bool read = true;
  if (html && HasCheckedUploadTags(file) && NeedsLinkScan(file, relative, localCopy))
    read = SendLinkedFiles(file, source, localCopy);
  if (!read) {
    // A page the run could not read is not sent as something it is not;
    // one a link sent whole already is not failed as well.
    if (!IsSent(RemotePath(relative), file)) FileFailed(file, relative, TooLargeToReadText(file));
  } else if (!Stopped()) {
    if (localCopy) {
      CopyFileToLocalUploadDir(source, relative, file);
    } else {
      UploadFile(source, relative, file);
    }
  }
  if (source != file) QFile::remove(source);
}

std::optional<QStringList> TWebSitePublisher::ReadLinkedFiles(const QString& file, const QString& source) {
  // A published copy is made afresh each run: only a page read as it is
  // stored can be remembered.
  const bool remember = source == file && links_;
  TPageStamp stamp;
  if (remember) {
    stamp = TPageStamp::Of(file);
    if (std::optional<QStringList> known = links_->Find(file, stamp)) {
      // The cache file is only as trustworthy as the folder it lies in: what
      // it names is held to the rule the page's own links are read by.
      known->removeIf([this](const QString& local) { return local != CleanPath(local) || IsOutsideWebSite(base_, local); });
      return known;
    }
  }
  Status(QStringLiteral("Parsing HTML Tags..."));
  QStringList links;
  QSet<QString> linked;
  bool stopped = Stopped();
  int visited = 0;
  const auto take = [&](const QString& tagText) {
    QString link;
    int offset = 0;
    if (GetUploadTagLink(tagText, link, offset) && IsUploadTagChecked(tagText)) {
      // Each name the link may stand for: the one that is a file when the
      // page is sent goes, whatever was there when its links were read.
      for (const QString& candidate : LinkFileCandidates(file, LinkFile(link), base_)) {
        const QString local = CleanPath(candidate);
        // Only files inside the site are ever sent.
        if (!linked.contains(local) && !IsOutsideWebSite(base_, local)) {
          linked.insert(local);
          links << local;
        }
      }
    }
  };
  // Most tags are no upload tag: only those are decoded and read.
  TPageTags& page = *page_;
  bool needsLoad = false;
  if (page.LoadBytes(source, needsLoad)) {
    page.ForEachTagInBytes([&](QByteArrayView tag) {
      if (stopped || ((++visited & 255) == 0 && (stopped = Stopped()))) return;
      if (IsUploadTagName(tag)) take(TPageTags::DecodeTag(tag));
    });
  } else if (needsLoad && page.Load(source)) {
    page.ForEachTag([&](int, QStringView tag) {
      if (stopped || ((++visited & 255) == 0 && (stopped = Stopped()))) return;
      if (IsUploadTagName(tag)) take(tag.toString());
    });
  } else if (page.TooLarge()) {
    return std::nullopt;
  } else {
    return QStringList();
  }
  if (stopped || Stopped()) return links;  // read part of the way: not remembered
  if (remember) links_->Store(file, stamp, links);
  return links;
}

void TWebSitePublisher::FindWaitingFiles(const QString& folder, bool localCopy) {
  waiting_.reset();
  if (uploadOption_ != 2 || Stopped()) return;
  const QString uploadFolder = localCopy ? CleanPath(file_.UploadDirectory()) : QString();
  QSet<QString> waiting;
  QStringList folders{base_};
  while (!folders.isEmpty()) {
    const QDir dir(folders.takeLast());
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
      if (Stopped()) return;
      const QString path = info.absoluteFilePath();
      // The copies in a local upload folder inside the site are no files of
      // the site.
      if (info.isDir() && !uploadFolder.isEmpty() && IsSameFile(path, uploadFolder)) continue;
      // A folder reached through a link may hold the same files under other
      // names, or itself: every page is read then, as before.
      if (info.isSymLink() && info.isDir()) return;
      if (info.isDir()) {
        folders.append(path);
        continue;
      }
      if (!info.isFile()) continue;
      // The walk sends its own pages whatever links them; the preview pages
      // beside open documents are no one's link.
      if (IsPreviewPage(info.fileName())) continue;
      if (IsHTML(path) && !IsOutsideWebSite(folder, path)) continue;
      if (!CanUpload(path)) continue;
      const QString relative = RemotePath(Relative(base_, path));
      if (relative.isEmpty() || IsSent(relative, path) || IsKept(relative, path)) continue;
      bool newer = true;
      if (localCopy) {
        newer = CopyIsOlder(CleanPath(JoinPath(uploadFolder, relative)), path);
      } else {
        newer = IsLocalFileNewer(path, relative);
      }
      if (newer) waiting.insert(path);
    }
  }
  waiting_ = std::move(waiting);
}

bool TWebSitePublisher::NeedsLinkScan(const QString& file, const QString& relative, bool localCopy) {
  if (!waiting_ || !waiting_->isEmpty()) return true;
  // The page itself goes out: what it links now is followed.
  if (localCopy) {
    return CopyIsOlder(CleanPath(JoinPath(CleanPath(file_.UploadDirectory()), RemotePath(relative))), file);
  }
  return IsLocalFileNewer(file, RemotePath(relative));
}

void TWebSitePublisher::Settle(const QString& origin) {
  if (waiting_) waiting_->remove(origin);
}

bool TWebSitePublisher::SendLinkedFiles(const QString& file, const QString& source, bool localCopy) {
  const std::optional<QStringList> read = ReadLinkedFiles(file, source);
  if (!read) return false;
  const QStringList& links = *read;
  for (qsizetype i = 0; i < links.size() && !Stopped(); ++i) {
    const QString& local = links.at(i);
    // Most pages link the same few files: one already settled in this run
    // is not looked at again.
    if (!IsSettled(local) && QFileInfo(local).isFile())
      SendLinkedFile(local, localCopy);
    if (operation_) operation_->SetBar(int(i + 1), int(links.size()));
  }
  return true;
}

bool TWebSitePublisher::IsSettled(const QString& local) const {
  return settled_.contains(local) || failed_.contains(local);
}

void TWebSitePublisher::Note(QHash<QString, QString>& copies, const QString& key, const QString& origin) {
  copies.insert(key, origin);
  // A file sent under its own path within the site is settled for every
  // page that links it.
  if (const QString relative = Relative(base_, origin); !relative.isEmpty() && RemotePath(relative) == key)
    settled_.insert(origin);
}

bool TWebSitePublisher::IsKept(const QString& key, const QString& origin) const {
  const auto it = kept_.constFind(key);
  return it != kept_.constEnd() && *it == origin;
}

void TWebSitePublisher::SendLinkedFile(const QString& local, bool localCopy) {
  const QString relative = Relative(base_, local);
  if (relative.isEmpty()) return;
  // A linked page goes out with the rules applied, as it would on its own.
  QString source = local;
  if (rules_.Publish && target_ == ptServer && IsHTML(local) && !IsSent(relative, local)) {
    source = PublishToTempFile(rules_, local, Callbacks());
    if (source.isEmpty()) source = local;
  }
  if (localCopy) {
    CopyFileToLocalUploadDir(source, relative, local);
  } else {
    UploadFile(source, relative, local);
  }
  if (source != local) QFile::remove(source);
}

void TWebSitePublisher::NextTag(HTMLTextDocument& doc, int& elementLength, QString& tagText, int& position) {
  tagText.clear();
  elementLength = 0;
  int i = position;
  const int length = doc.Length();
  while (i < length) {
    int start = 0;
    const THTMLElement element = doc.GetElementAt(i, start);
    if (element.Length <= 0) return;
    position = start;
    if (element.Type == etTag) {
      const QString text = doc.GetTextRange(start, start + element.Length);
      if (!text.trimmed().isEmpty()) {
        tagText = text;
        elementLength = element.Length;
        return;
      }
    }
    i = start + element.Length;
    position = i;
  }
}

bool TWebSitePublisher::IsOutsideWebSite(const QString& base, const QString& path) {
  if (base.isEmpty()) return true;
  const QString b = CleanPath(base), p = CleanPath(path);
  if (p == b) return false;
  return !p.startsWith(b == QLatin1String("/") ? b : b + u'/');
}

bool TWebSitePublisher::IsSendable(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix != QLatin1String("tws") && suffix != QLatin1String("chk") && suffix != QLatin1String("dsk");
}

// ---------------------------------------------------------------------------
// Upload tags

bool TWebSitePublisher::IsUploadTagName(QStringView tagText) const {
  qsizetype end = 1;
  while (end < tagText.size()) {
    const QChar c = tagText.at(end);
    if (c.isSpace() || c == u'>' || c == u'/') break;
    ++end;
  }
  const QStringView name = tagText.sliced(qMin<qsizetype>(1, tagText.size()), qMax<qsizetype>(0, end - 1));
  // Tag names are ASCII but for the odd page: those take the long way.
  constexpr qsizetype kShort = 16;
  char16_t upper[kShort];
  bool ascii = name.size() <= kShort;
  for (qsizetype i = 0; ascii && i < name.size(); ++i) {
    const char16_t c = name.at(i).unicode();
    if (c >= 0x80) ascii = false;
    else upper[i] = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  }
  if (!ascii) return uploadTags_.contains(name.toString().toUpper());
  const QStringView key(upper, name.size());
  for (const QString& tag : uploadTagNames_)
    if (key == tag) return true;
  return false;
}

bool TWebSitePublisher::IsUploadTagName(QByteArrayView tagText) const {
  qsizetype end = 1;
  for (; end < tagText.size(); ++end) {
    const char c = tagText.at(end);
    // A name with other than ASCII in it is read as text.
    if (static_cast<unsigned char>(c) >= 0x80) return IsUploadTagName(TPageTags::DecodeTag(tagText));
    if (c == ' ' || (c >= '\t' && c <= '\r') || c == '>' || c == '/') break;
  }
  const QByteArrayView name = tagText.sliced(qMin<qsizetype>(1, tagText.size()), qMax<qsizetype>(0, end - 1));
  for (const QByteArray& tag : uploadTagNamesUtf8_)
    if (name.size() == tag.size() && qstrnicmp(name.data(), tag.constData(), size_t(tag.size())) == 0) return true;
  return false;
}

QString TWebSitePublisher::UploadTagAttribute(const QString& tagText) const {
  const auto it = uploadTags_.constFind(TagName(tagText));
  return it == uploadTags_.constEnd() ? QString() : it->Attribute;
}

bool TWebSitePublisher::GetUploadTagLink(const QString& tagText, QString& link, int& offset) const {
  const QString attribute = UploadTagAttribute(tagText);
  if (attribute.isEmpty()) return false;
  link = GetWholeTagAttribute(tagText, attribute);
  if (link.isEmpty()) return false;
  offset = int(tagText.indexOf(link)) - 1;
  return true;
}

bool TWebSitePublisher::IsUploadTagChecked(const QString& tagText) const {
  const auto it = uploadTags_.constFind(TagName(tagText));
  return it != uploadTags_.constEnd() && it->Checked;
}

bool TWebSitePublisher::HasCheckedUploadTags(const QString& file) const {
  if (!IsHTML(file)) return false;
  for (const TUploadTag& tag : uploadTags_)
    if (tag.Checked) return true;
  return false;
}

// ---------------------------------------------------------------------------
// One file

bool TWebSitePublisher::IsSent(const QString& key, const QString& origin) const {
  const auto it = sent_.constFind(key);
  return it != sent_.constEnd() && *it == origin;
}

bool TWebSitePublisher::UploadFile(const QString& local, const QString& remotePath, const QString& timeSource) {
  const QString origin = timeSource.isEmpty() ? local : timeSource;
  if (!CanUpload(origin) || !IsSendable(local) || failed_.contains(origin)) return false;
  uploading_ = true;
  if (Stopped() || !QFileInfo(local).isFile()) return false;
  const QString remote = RemotePath(remotePath);
  if (remote.isEmpty() || ClimbsOut(remote)) {
    FileFailed(origin, remotePath, QStringLiteral("the remote path leaves the web site's folder"));
    return false;
  }
  if (IsSent(remote, origin) || IsKept(remote, origin)) return false;
  FileStatus(remote);
  Status(QStringLiteral("Preparing to Upload File..."));
  QString folder, name;
  SplitRemote(remote, folder, name);
  if (!folder.isEmpty() && (!MakeRemoteDirectories(folder) || Stopped())) {
    FileFailed(origin, remote, Stopped() ? QStringLiteral("cancelled") : QStringLiteral("the remote folder could not be made"));
    return false;
  }
  bool send = false;
  switch (uploadOption_) {
    case 0:
      send = true;
      break;
    case 1:
      send = yesToAll_ || ConfirmRemoteOverwrite(remote);
      break;
    case 2:
      // A copy an earlier store left cut is newer than the page it cut.
      send = ftp_->LeftIncomplete(remote) || IsLocalFileNewer(origin, remote);
      // Not newer now, not newer when the next page links it.
      if (!send) {
        Note(kept_, remote, origin);
        Settle(origin);
      }
      break;
    default:
      break;
  }
  if (!send || Stopped()) return false;
  Status(QStringLiteral("Uploading File..."));
  ftp_->SetTransferMode(ttBinaryTransfer);
  // A failed or cancelled upload leaves the server's copy as it was, or
  // none: never a cut one that a later run would take for up to date. A
  // file the server's listing does not hold has no copy there to keep; a
  // listing that failed tells nothing.
  const auto listed = listings_.constFind(folder);
  const bool absent = listed != listings_.constEnd() && (*listed)->Listed && !(*listed)->Items.contains(name);
  if (ftp_->PutFileWhole(local, remote, {}, absent)) {
    Note(sent_, remote, origin);
    Settle(origin);
    NoteRemote(remote, false);
    Sent(remote);
    // A copy of its own the server kept is named, though the page went up.
    if (!ftp_->UploadProblem().isEmpty()) Failed(remote, ftp_->UploadProblem());
    return true;
  }
  if (stop_) {
    Note(sent_, remote, origin);
    // A page the cancel left cut or away from its place is still named.
    const QString problem = ftp_->UploadProblem();
    ftp_->ClearError();
    Failed(remote, problem.isEmpty() ? QStringLiteral("cancelled") : QStringLiteral("cancelled\n") + problem);
    return false;
  }
  const QString reason = FtpReason();
  ReportFtpError();
  FileFailed(origin, remote, reason);
  return false;
}

bool TWebSitePublisher::CopyFileToLocalUploadDir(const QString& local, const QString& relative,
                                                 const QString& timeSource) {
  const QString origin = timeSource.isEmpty() ? local : timeSource;
  if (!CanUpload(origin) || !IsSendable(local) || failed_.contains(origin)) return false;
  uploading_ = true;
  if (Stopped() || !QFileInfo(local).isFile()) return false;
  const QString rel = RemotePath(relative);
  const QString uploadFolder = CleanPath(file_.UploadDirectory());
  const QString target = CleanPath(JoinPath(uploadFolder, rel));
  if (rel.isEmpty() || ClimbsOut(rel) || IsOutsideWebSite(uploadFolder, target)) {
    FileFailed(origin, relative, QStringLiteral("the path leaves the upload folder"));
    return false;
  }
  if (IsSent(rel, origin) || IsKept(rel, origin)) return false;
  FileStatus(rel);
  Status(QStringLiteral("Uploading File..."));
  const QString folder = QFileInfo(target).absolutePath();
  if (!QDir().mkpath(folder) || Stopped()) {
    FileFailed(origin, rel, QStringLiteral("the folder %1 could not be made").arg(folder));
    return false;
  }
  bool copy = false;
  switch (uploadOption_) {
    case 0:
      copy = true;
      break;
    case 1:
      copy = yesToAll_ || ConfirmLocalOverwrite(target);
      break;
    case 2: {
      copy = CopyIsOlder(target, origin);
      if (!copy) {
        Note(kept_, rel, origin);
        Settle(origin);
      }
      break;
    }
    default:
      break;
  }
  if (!copy) return false;
  QString error;
  const TCopyResult copied = CopyFileSafely(local, target, &error);
  if (copied != TCopyResult::Copied) {
    FileFailed(origin, rel, copied == TCopyResult::Same ? QStringLiteral("the file is its own upload copy") : error);
    return false;
  }
  Note(sent_, rel, origin);
  Settle(origin);
  Sent(rel);
  return true;
}

bool TWebSitePublisher::ConfirmRemoteOverwrite(const QString& remote) {
  QString folder, name;
  SplitRemote(remote, folder, name);
  const auto it = Listing(folder).Items.constFind(name);
  if (it == Listing(folder).Items.constEnd() || it->Folder) return true;
  const int answer = MessageDlg(QStringLiteral("Do you want to overwrite the file ") + remote + QLatin1Char('?'),
                                mtConfirmation, mbYes | mbNo | mbAll);
  yesToAll_ = answer == mrAll;
  return answer != mrNo;
}

bool TWebSitePublisher::ConfirmLocalOverwrite(const QString& target) {
  if (!QFileInfo::exists(target)) return true;
  const int answer = MessageDlg(QStringLiteral("Do you want to overwrite the file ") + target + QLatin1Char('?'),
                                mtConfirmation, mbYes | mbNo | mbAll);
  yesToAll_ = answer == mrAll;
  return answer != mrNo;
}

// ---------------------------------------------------------------------------
// Remote folders, kept per run

TWebSitePublisher::TRemoteFolder& TWebSitePublisher::Listing(const QString& folder) {
  if (const auto it = listings_.constFind(folder); it != listings_.constEnd()) return **it;
  auto listing = std::make_shared<TRemoteFolder>();
  listings_.insert(folder, listing);
  if (!folder.isEmpty() && !RemoteDirExists(folder)) return *listing;
  const QString saved = ftp_->GetFilter();
  ftp_->SetFilter(folder);
  const bool listed = ftp_->List();
  ftp_->SetFilter(saved);
  ftp_->ClearError();
  if (!listed) return *listing;
  listing->Listed = true;
  const tFTPServerType type = ftp_->GetServerType();
  for (const QString& line : ftp_->ListingLines()) {
    QString name, size, date, permissions, owner, group;
    quint8 kind = 0;
    if (!ftp_->ParseListLine(type, line, name, size, date, permissions, owner, group, kind)) continue;
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.isEmpty()) continue;
    listing->Items.insert(name, {kind == 3, date});
  }
  return *listing;
}

bool TWebSitePublisher::RemoteDirExists(const QString& folder) {
  const QString path = RemotePath(folder);
  if (path.isEmpty()) return true;
  QString parent, name;
  SplitRemote(path, parent, name);
  TRemoteFolder& listing = Listing(parent);
  const auto it = listing.Items.constFind(name);
  if (it != listing.Items.constEnd() || listing.Listed) return it != listing.Items.constEnd() && it->Folder;
  // The parent could not be listed: the server itself is asked (by going
  // into the folder and back) rather than a folder it holds taken for one
  // to make.
  const bool there = ftp_->DirExists(path);
  if (there) listing.Items.insert(name, {true, {}});
  return there;
}

void TWebSitePublisher::NoteRemote(const QString& remote, bool folder) {
  QString parent, name;
  SplitRemote(remote, parent, name);
  if (const auto it = listings_.constFind(parent); it != listings_.constEnd()) (*it)->Items.insert(name, {folder, {}});
  // A folder just made holds nothing.
  if (folder) {
    auto made = std::make_shared<TRemoteFolder>();
    made->Listed = true;
    listings_.insert(remote, made);
  }
}

bool TWebSitePublisher::MakeRemoteDirectories(const QString& folderPath) {
  const QString folder = RemotePath(folderPath);
  if (folder.isEmpty() || RemoteDirExists(folder)) return true;
  if (folder.contains(u'/')) {
    QString parent, name;
    SplitRemote(folder, parent, name);
    MakeRemoteDirectories(parent);
  }
  if (Stopped()) return false;
  if (!ftp_->MakeDir(folder)) {
    ReportFtpError();
    return false;
  }
  NoteRemote(folder, true);
  return true;
}

// ---------------------------------------------------------------------------
// Connection, clock and dates

bool TWebSitePublisher::ConnectToServer() {
  log_ = std::make_unique<QFile>(AppDir() + QStringLiteral("WebSite.log"));
  if (!log_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) log_.reset();
  if (!ftp_->Connect()) return false;
  ProbeServerClock();
  return true;
}

void TWebSitePublisher::ProbeServerClock() {
  offset_ = 0;
  exactOffsetMs_.reset();
  if (!ftp_ || !ftp_->Connected() || uploadOption_ != 2) return;
  // A name of the probe's own, which no file on the server has: the probe
  // never writes over, nor removes, a file it did not make.
  QString probe;
  for (int attempt = 0; attempt < 5 && probe.isEmpty(); ++attempt) {
    const QString name = QStringLiteral("Brindle-%1.nfo").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    if (!ftp_->FileExists(name)) probe = name;
  }
  if (probe.isEmpty() || !ftp_->Connected()) {
    Failed(QStringLiteral("Brindle.nfo"), QStringLiteral("the server's clock could not be read"));
    return;
  }
  QString error;
  const QString temp = MakeTempFileName(GetTempFolder(), &error);
  if (temp.isEmpty()) {
    Failed(probe, error);
    return;
  }
  {
    QFile out(temp);
    if (out.open(QIODevice::WriteOnly)) out.write("Date/Time Check");
  }
  const QDateTime written = QFileInfo(temp).lastModified();
  if (ftp_->PutFile(temp, probe)) {
    const QString saved = ftp_->GetFilter();
    ftp_->SetFilter(probe);
    const bool listed = ftp_->List();
    ftp_->SetFilter(saved);
    std::optional<QDateTime> listedAt;
    if (listed && !ftp_->ListingLines().isEmpty()) {
      QString name, size, date, permissions, owner, group;
      quint8 kind = 0;
      if (ftp_->ParseListLine(ftp_->GetServerType(), ftp_->ListingLines().last(), name, size, date, permissions,
                              owner, group, kind) &&
          kind != 3)
        listedAt = ParseListingDate(date, ftp_->GetServerType() == stNT, QDateTime::currentDateTime());
    }
    if (listedAt) {
      offset_ = written.secsTo(*listedAt);
      if (const std::optional<QDateTime> exact = GetExactRemoteTime(probe)) exactOffsetMs_ = written.msecsTo(*exact);
    } else {
      Failed(probe, QStringLiteral("the server's clock could not be read"));
    }
    ftp_->ClearError();
    ftp_->DeleteFile(probe);
    ftp_->ClearError();
  } else {
    // An account that may not make new names refuses the probe: dates are
    // compared without the server's clock, and no page of the site failed.
    const bool partial = ftp_->StoreReached();
    ftp_->ClearError();
    if (partial && ftp_->Connected()) {
      ftp_->DeleteFile(probe);
      ftp_->ClearError();
    }
  }
  QFile::remove(temp);
}

std::optional<QDateTime> TWebSitePublisher::GetRemoteFileDate(const QString& remotePath) {
  QString folder, name;
  SplitRemote(RemotePath(remotePath), folder, name);
  TRemoteFolder& listing = Listing(folder);
  const auto it = listing.Items.find(name);
  if (it == listing.Items.end() || it->Folder || it->Date.isEmpty()) return std::nullopt;
  // Linked files are asked for once per page that links them: the date is
  // read once per run.
  if (!it->DateRead) {
    // Most files of a folder share a few listed minutes: each is read once.
    auto known = listedDates_.constFind(it->Date);
    if (known == listedDates_.constEnd()) {
      if (!now_.isValid()) now_ = QDateTime::currentDateTime();
      std::optional<QDateTime> when = ParseListingDate(it->Date, ftp_->GetServerType() == stNT, now_);
      if (when) when = when->toUTC();
      known = listedDates_.insert(it->Date, when);
    }
    it->When = *known;
    it->DateRead = true;
  }
  return it->When;
}

std::optional<QDateTime> TWebSitePublisher::GetExactRemoteTime(const QString& remote) {
  if (!ftp_ || !ftp_->Connected()) return std::nullopt;
  const bool answered = ftp_->SendCommand(QStringLiteral("MDTM ") + RemotePath(remote));
  const QString reply = ftp_->LastReply();
  // A server without the command refuses it: that is no error of the run.
  ftp_->ClearError();
  return answered ? ParseExactTime(reply) : std::nullopt;
}

bool TWebSitePublisher::IsLocalFileNewer(const QString& local, const QString& remote) {
  const QDateTime changed = ModifiedUtc(local);
  switch (CompareWithListed(changed, GetRemoteFileDate(remote), offset_)) {
    case TListedVerdict::Newer:
      return true;
    case TListedVerdict::NotNewer:
      return false;
    case TListedVerdict::Unsure:
      break;
  }
  // Sent within a minute of its last change (most often saved, then
  // published): the server's exact time tells, else it goes again.
  if (!exactOffsetMs_) return true;
  const std::optional<QDateTime> exact = GetExactRemoteTime(remote);
  return !exact || IsNewerThanExact(changed, *exact, *exactOffsetMs_);
}

// ---------------------------------------------------------------------------
// Log, errors, progress

void TWebSitePublisher::FtpInfo(int info, const QString& text) {
  switch (info) {
    case fiReceived:
      AddLogLine(QStringLiteral("In: ") + text);
      break;
    case fiCommandSent:
      AddLogLine(text.contains(QLatin1String("PASS")) ? QStringLiteral("Out: PASS *") : QStringLiteral("Out: ") + text);
      break;
    case fiData:
      if (operation_ && !ftp_->ReceivingListing()) {
        operation_->Progress().ShowProgress(ftp_->BytesTransferred(), ftp_->TransferTime());
        operation_->Pump();
      }
      break;
    case fiSize:
      if (operation_ && !ftp_->ReceivingListing())
        operation_->Progress().StartFile(rules_.Publish ? ftp_->GetRemoteFile() : ftp_->GetLocalFile(),
                                         text.toLongLong(), uploading_);
      break;
    default:
      break;
  }
}

void TWebSitePublisher::AddLogLine(const QString& line) {
  if (!log_) return;
  log_->write(line.toUtf8() + '\n');
  log_->flush();
}

void TWebSitePublisher::AbortTransfer() {
  stop_ = true;
  if (ftp_) ftp_->Abort();
}

QString TWebSitePublisher::FtpReason() const {
  return ftp_ ? UploadFailureReason(*ftp_) : QString();
}

bool ShowFtpErrorBox(TBrindleFTP& ftp) {
  const tFtpError error = ftp.LastError();
  QString text;
  TMsgDlgButtons buttons = mbOK;
  switch (error) {
    case errWInsockNotInitialized:
      text = QStringLiteral("Tabrix could not initialize the winsock interface.\r\nPlease make sure that your "
                            "system is configured for Internet access.");
      break;
    case errNetworkDown:
    case errNetworkUnreachable:
    case errAddressNotAvailable:
    case errHostUnreachable:
      text = QStringLiteral("Tabrix could not connect to the Internet.\r\nPlease make sure that you have "
                            "established a connection to the Internet.");
      break;
    case errInternalError:
    case errGeneralWinsockError:
    case errUnknown:
      text = QStringLiteral("Tabrix has encountered an unexpected error. This connection will be closed.");
      break;
    case errConnAborted:
    case errConnReset:
    case errPrematureDisconnect:
      text = QStringLiteral("The connection was unexpectedly closed by the Internet Site.");
      break;
    case errConnectTimeOut:
      text = QStringLiteral("The connection attempt to the Internet Site has timed out.");
      break;
    case errOutofSockets:
      text = QStringLiteral(
          "The winsock is out of sockets. Please close another winsock application before trying again.");
      break;
    case errConnectionRefused:
      text = QStringLiteral("The Internet Site has refused the connection.\r\nPlease make sure that you have "
                            "entered the correct details for this Internet Site.");
      break;
    case errProtocolError:
      text = QStringLiteral("Tabrix received an unexpected response from the Internet Site.");
      break;
    case errAddressResolutionError:
      text = QStringLiteral("Tabrix could not find the Internet Site named: ") + ftp.GetServer() +
             QStringLiteral(".\r\nPlease check that you have entered the correct details.");
      break;
    case errNoServer:
      text = QStringLiteral("Tabrix does not have an Internet Site name to connect to. Please make that you have "
                            "entered an Internet Site name.");
      break;
    case errFileOpen:
      text = QStringLiteral("Tabrix could not open the file named ") + ftp.GetLocalFile() +
             QStringLiteral(" because it is already open or in use by another program.");
      break;
    case errFileWrite:
      text = QStringLiteral("Tabrix could not write to the file named ") + ftp.GetLocalFile() + u'.';
      break;
    case errFileRead:
      text = QStringLiteral("Tabrix could not read from the file named ") + ftp.GetLocalFile() + u'.';
      break;
    case errFileNotFound:
      text = QStringLiteral("Tabrix could not find the file named ") + ftp.GetRemoteFile() +
             QStringLiteral(" on the Internet Site.");
      break;
    case errServerDown:
      text = QStringLiteral("Tabrix cannot connect to the Internet Site because it appears to be down.");
      break;
    case errDataError:
      text = QStringLiteral("Tabrix has encountered an error while transferring data.");
      break;
    case errUserName:
    case errPassword:
      text = QStringLiteral("Tabrix couldn't log in to your Internet Site because either the User Name was not "
                            "valid for this Site or the Password was incorrect for this User Name.\r\nPlease check "
                            "that you have entered your User Name and Password correctly.");
      buttons = mbOK | mbHelp;
      break;
    default:
      break;
  }
  if (!text.isEmpty()) MessageDlg(text, mtError, buttons);
  return error != errNone;
}

void TWebSitePublisher::ReportFtpError() {
  if (!ftp_) return;
  // A name that cannot be sent to a server (it holds a line break) or a
  // local file that cannot be read fails that file alone: the connection is
  // as good as before, and the rest of the run goes on and is named.
  const tFtpError error = ftp_->LastError();
  const bool oneFile = error == errBadURL || error == errFileOpen || error == errFileRead;
  if (ShowFtpErrorBox(*ftp_) && !oneFile) stop_ = true;
  AddLogLine(QStringLiteral("Error: ") + ftp_->GetLastErrorString());
}

// ---------------------------------------------------------------------------
// Small helpers

bool TWebSitePublisher::IsHTML(const QString& file) const {
  return MatchesExtensions(QFileInfo(file).fileName(), extensions_);
}

bool TWebSitePublisher::CanUpload(const QString& path) const {
  return IsSendable(path) && (!locks_ || locks_->CanUploadFile(path));
}

bool TWebSitePublisher::Stopped() {
  PumpEventsThrottled(lastPump_);
  return stop_;
}

TPublishCallbacks TWebSitePublisher::Callbacks() {
  return {[this] { return Stopped(); }, [this](const QString& text) { Status(text); }};
}

void TWebSitePublisher::Status(const QString& text) {
  if (operation_) operation_->Progress().ShowStatus(text);
}

void TWebSitePublisher::FileStatus(const QString& text) {
  if (operation_) operation_->Progress().ShowFileStatus(text);
}

void TWebSitePublisher::Failed(const QString& path, const QString& reason) {
  const QString line = path + QStringLiteral(": ") + reason;
  result_.Failed.append(line);
  AddLogLine(QStringLiteral("Failed: ") + line);
  if (OnFile) OnFile(QStringLiteral("failed"), line);
}

void TWebSitePublisher::FileFailed(const QString& origin, const QString& path, const QString& reason) {
  failed_.insert(origin);
  Settle(origin);
  Failed(path, reason);
}

void TWebSitePublisher::Sent(const QString& path) {
  result_.Sent.append(path);
  if (OnFile) OnFile(QStringLiteral("sent"), path);
}

void TWebSitePublisher::Summarise(const TPublishResult& result) const {
  if (!ShowSummary || !result.Ran || result.LoginCancelled) return;
  QString text = QStringLiteral("Files sent: %1. Files that failed: %2.").arg(result.Sent.size()).arg(result.Failed.size());
  constexpr int kShown = 10;
  for (int i = 0; i < result.Failed.size() && i < kShown; ++i) text += QStringLiteral("\r\n") + result.Failed.at(i);
  if (result.Failed.size() > kShown) text += QStringLiteral("\r\n...");
  MessageDlg(text, result.Failed.isEmpty() ? mtInformation : mtWarning, mbOK);
}

}  // namespace tabrix
