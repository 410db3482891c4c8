#pragma once
// Fetching a web site from its FTP server: the remote folder tree below a
// start folder copied into a local base folder, asking before it replaces
// files of a local folder that exists. Names the server lists are taken
// only when each is one plain path component, so a listing can never make
// it write outside the base folder.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tabrix {

class TBrindleFTP;
class TLongOperation;
struct TSiteInfo;

/// What a download fetched and what failed ("path: reason"), paths relative
/// to the local base folder.
struct TDownloadResult {
  QStringList Fetched;
  QStringList Failed;
  /// The user cancelled the password asked for before connecting.
  bool Cancelled = false;
};

class TWebSiteDownloader {
 public:
  /// stop: the web-site operations' shared stop flag.
  explicit TWebSiteDownloader(bool& stop);
  ~TWebSiteDownloader();

  /// Told of each file fetched ("fetched", path) or failed ("failed",
  /// path: reason).
  std::function<void(const QString& verdict, const QString& text)> OnFile;
  /// Told of the client while it runs (null when it ends), so that a Stop
  /// elsewhere can abort it.
  std::function<void(TBrindleFTP*)> RegisterClient;

  TDownloadResult DownloadWebSite(const TSiteInfo& site, const QString& remoteFolder, const QString& localFolder);
  /// Downloads the current remote folder into localParent/name, then its
  /// subfolders; answer is the answer so far (0, or a dialog result).
  int DownloadDirectoryTree(const QString& name, const QString& localParent, int answer, int depth = 0);
  /// True when a listed name is one plain path component.
  static bool IsPlainName(const QString& name);

 private:
  void Failed(const QString& path, const QString& reason);
  void ReportFtpError();
  void EntryFailed(const QString& path);
  bool Stopped();
  QString Relative(const QString& path) const;
  void FtpInfo(int info, const QString& text);

  bool& stop_;
  std::unique_ptr<TBrindleFTP> ftp_;
  TLongOperation* operation_ = nullptr;
  QString base_;
  TDownloadResult result_;
  bool cancelled_ = false;
};

}  // namespace tabrix
