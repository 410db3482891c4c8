#pragma once
// Publishing a web site: its documents, with the files they link to, sent
// to the site's FTP server or copied into its local upload folder, each HTML
// document first put through the site's publishing rules when publishing is
// on. A run starts at the whole site, at one folder or at one document; it
// shows the progress window, keeps the main window disabled, and ends
// saying what was sent and what failed.
//
// Within a run each remote folder is listed at most once: the listing is
// kept and brought up to date after every file stored and folder made, and
// answers whether folders exist and how old the remote copies are.

#include "website/fPublishTo.h"
#include "website/uPublishTransforms.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tabrix {

class HTMLTextDocument;
class TBrindleFTP;
class TLongOperation;
class TPageLinkCache;
class TPageTags;
class TSiteWalk;
class TWebSiteFile;
class TWebSiteLocks;
struct tWWWServerType;

/// What a run sent and what it could not send ("path: reason").
struct TPublishResult {
  QStringList Sent;
  QStringList Failed;
  bool Ran = false;  ///< false when the run ended before sending anything (declined, cancelled dialog)
  /// The password box was cancelled: the publish did not happen, and the
  /// user was told so.
  bool LoginCancelled = false;
};

/// Shows the box that tells the user why the client's last operation
/// failed (none for failures without a text); true when there was an error.
bool ShowFtpErrorBox(TBrindleFTP& ftp);

class TWebSitePublisher {
 public:
  /// file: the open web site; locks may be null (nothing checked out, nothing
  /// kept off); stop: the web-site operations' shared stop flag.
  TWebSitePublisher(TWebSiteFile& file, TWebSiteLocks* locks, bool& stop);
  ~TWebSitePublisher();
  TWebSitePublisher(const TWebSitePublisher&) = delete;
  TWebSitePublisher& operator=(const TWebSitePublisher&) = delete;

  // --- what a run asks outside; each has the program's own default
  /// The Publishing Options dialog; false when cancelled.
  std::function<bool(TPublishTarget& target)> ChooseTarget;
  /// Publishes an open document through its window; false when the file is
  /// not open in one (the file is then published on disk).
  std::function<bool(const QString& file)> PublishOpenDocument;
  /// The web site's properties on the named page; true when closed with OK.
  std::function<bool(const QString& page)> EditProperties;
  /// Told of each file sent ("sent", path) or failed ("failed", path: reason).
  std::function<void(const QString& verdict, const QString& text)> OnFile;
  /// Told of the password the server accepted when the publish logged in.
  std::function<void(const QString& password)> PasswordAccepted;
  /// Whether the closing summary box is shown (the command-line tool prints
  /// its own).
  bool ShowSummary = true;

  // --- entry points: by FTP, or into the local upload folder when the web
  // site says so
  TPublishResult UploadWebSite();
  TPublishResult UploadFolder(const QString& folder);
  TPublishResult UploadSelectedDocuments(const QString& file);
  TPublishResult CopyWebSiteToLocalDir();
  TPublishResult CopyFolderToLocalDir(const QString& folder);
  TPublishResult CopySelectedDocumentsToLocalDir(const QString& file);

  // --- the steps, public for the link checks and for tests
  /// Every HTML file of folder and its subfolders, with its links.
  void UploadDirectoryTree(const QString& folder, bool localCopy);
  void UploadDocumentWithLinks(const QString& file);
  void CopyDocumentWithLinks(const QString& file);
  /// Sends one file (when the upload option lets it); timeSource is the
  /// file whose age decides "only newer" (the document a published copy was
  /// made from). True when it was sent.
  bool UploadFile(const QString& local, const QString& remote, const QString& timeSource = QString());
  bool CopyFileToLocalUploadDir(const QString& local, const QString& relative, const QString& timeSource = QString());
  /// Makes every missing level of a remote folder (relative to the folder
  /// the run works in).
  bool MakeRemoteDirectories(const QString& folder);
  bool ConnectToServer();
  /// Measures how far the server's clock runs ahead of ours.
  void ProbeServerClock();
  bool IsLocalFileNewer(const QString& local, const QString& remote);
  /// The listed time of a remote file; nothing when it is not listed or its
  /// date does not read.
  std::optional<QDateTime> GetRemoteFileDate(const QString& remote);
  /// The server's time of a remote file to the second (UTC, the server's
  /// clock); nothing when the server does not tell it.
  std::optional<QDateTime> GetExactRemoteTime(const QString& remote);
  bool ConfirmRemoteOverwrite(const QString& remote);
  bool ConfirmLocalOverwrite(const QString& target);
  /// Shows the box for the client's error, stops the run when there is an
  /// error, and logs it.
  void ReportFtpError();
  /// The progress window's Cancel.
  void AbortTransfer();
  void AddLogLine(const QString& line);
  bool HasCheckedUploadTags(const QString& file) const;
  bool IsUploadTagChecked(const QString& tagText) const;
  bool GetUploadTagLink(const QString& tagText, QString& link, int& offset) const;
  qint64 ClockOffsetSeconds() const { return offset_; }
  TBrindleFTP* Ftp() const { return ftp_.get(); }

  /// The next tag element at or after position: its element length in
  /// element and its text in tagText, position moved to its start; tagText
  /// empty when there is none.
  static void NextTag(HTMLTextDocument& doc, int& elementLength, QString& tagText, int& position);
  /// True unless path lies in base or below it, decided on whole path
  /// components after "." and ".." are resolved.
  static bool IsOutsideWebSite(const QString& base, const QString& path);
  /// Whether a file may ever be sent: the web site's own files (the site
  /// file, its lock file and change marker) never are.
  static bool IsSendable(const QString& path);

 private:
  void UploadDirectoryTree(const QString& folder, bool localCopy, TSiteWalk& walk);
  enum class TEntry { Site, Folder, Document };
  struct TRemoteFolder;
  TPublishResult Start(TEntry entry, const QString& path, bool local);
  bool CheckServer(TEntry entry);
  bool CheckBaseFolder(TEntry entry);
  void RunFtp(TEntry entry, const QString& path);
  void RunLocal(TEntry entry, const QString& path);
  bool EnterServerDirectory(const QString& directory);
  void WithLinks(const QString& file, bool localCopy);
  /// False, sending nothing, when the page is too large to be read.
  bool SendLinkedFiles(const QString& file, const QString& source, bool localCopy);
  /// The files a page (read from source) links through its checked upload
  /// tags, resolved from file, each once in the order first linked; none
  /// at all when the page is too large to be read.
  std::optional<QStringList> ReadLinkedFiles(const QString& file, const QString& source);
  void SendLinkedFile(const QString& local, bool localCopy);
  /// Only newer, over a folder: finds the files a link could still send
  /// (newer than their copies, or without one), leaving out the pages the
  /// walk of folder sends by itself. Without such files a page left as it
  /// was needs no reading for links.
  void FindWaitingFiles(const QString& folder, bool localCopy);
  /// Whether the page's links must be read: always, unless only newer
  /// knows that the page is left as it was and no linked file waits.
  bool NeedsLinkScan(const QString& file, const QString& relative, bool localCopy);
  /// A file sent or left as it was no longer waits.
  void Settle(const QString& origin);
  bool IsSent(const QString& key, const QString& origin) const;
  /// Whether the run left that remote copy as it was (only newer: the
  /// local file is not newer).
  bool IsKept(const QString& key, const QString& origin) const;
  /// Whether a linked file inside the site was sent or kept already.
  bool IsSettled(const QString& local) const;
  /// Records a copy sent or left as it was (key: its remote or relative path).
  void Note(QHash<QString, QString>& copies, const QString& key, const QString& origin);
  TRemoteFolder& Listing(const QString& folder);
  bool RemoteDirExists(const QString& folder);
  void NoteRemote(const QString& remote, bool folder);
  QString UploadTagAttribute(const QString& tagText) const;
  /// Whether a tag's name is one of the upload tags, read in place.
  bool IsUploadTagName(QStringView tagText) const;
  /// The same for a tag's UTF-8 bytes.
  bool IsUploadTagName(QByteArrayView tagText) const;
  void FtpInfo(int info, const QString& text);
  QString FtpReason() const;
  bool IsHTML(const QString& file) const;
  bool CanUpload(const QString& path) const;
  bool Stopped();
  TPublishCallbacks Callbacks();
  void Status(const QString& text);
  void FileStatus(const QString& text);
  void Failed(const QString& path, const QString& reason);
  /// Fails the file origin (its name in the run: path) once: a file failed
  /// in this run is not tried again, as a page or as a link.
  void FileFailed(const QString& origin, const QString& path, const QString& reason);
  /// Ends a run whose password box was cancelled, saying so.
  void LoginCancelled(TEntry entry);
  /// What the user reads when a run of that entry did not happen.
  static QString NotUploadedText(TEntry entry);
  void Sent(const QString& path);
  void Summarise(const TPublishResult& result) const;

  TWebSiteFile& file_;
  TWebSiteLocks* locks_;
  bool& stop_;
  TPublishRules rules_;
  QString base_;
  int uploadOption_ = 0;
  bool yesToAll_ = false;
  TPublishTarget target_ = ptServer;
  bool uploading_ = false;
  qint64 offset_ = 0;
  // The same offset measured to the second, where the server tells a file's
  // exact time: it decides what a listing's minutes leave open.
  std::optional<qint64> exactOffsetMs_;
  QHash<QString, QString> sent_;  // remote path (or relative path) -> local path
  QHash<QString, QString> kept_;  // the same for copies left as they were
  QSet<QString> settled_;         // local files in either, under their own paths
  QSet<QString> failed_;          // local files failed in this run
  // Only newer over a folder: the local files, outside the walk's own pages,
  // that a link would still send; unknown (every page read) otherwise.
  std::optional<QSet<QString>> waiting_;
  std::unique_ptr<TPageTags> page_;  // one reader for every page: its buffers stay
  // The links read from pages, kept from run to run and session to session.
  std::unique_ptr<TPageLinkCache> links_;
  QHash<QString, TUploadTag> uploadTags_;  // by upper-case tag name
  QStringList uploadTagNames_;             // their upper-case names
  QList<QByteArray> uploadTagNamesUtf8_;   // the same, as bytes
  QString linkRules_;  // the base folder and the upload tags, as one text
  QStringList extensions_;
  std::unique_ptr<TBrindleFTP> ftp_;
  std::unique_ptr<tWWWServerType> server_;  // the server details, for the run
  std::unique_ptr<QFile> log_;
  QHash<QString, std::shared_ptr<TRemoteFolder>> listings_;
  QHash<QString, std::optional<QDateTime>> listedDates_;  // a listing's date text, read (in UTC)
  QDateTime now_;  // when the run read its first listed date: the year of dates listed without one
  TLongOperation* operation_ = nullptr;
  TPublishResult result_;
  qint64 lastPump_ = 0;
};

}  // namespace tabrix
