#pragma once
// Fetching a web site from its FTP server: the remote folder tree below a
// start folder copied into a local base folder, asking before it replaces
// files of a local folder that exists. Names the server lists are taken
// only when each is one plain path component, so a listing can never make
// it write outside the base folder.

#include "ftp/uServerWalk.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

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
  /// How many server folders one download walks at most.
  int WalkFolderBound = kMaxWalkFolders;

  TDownloadResult DownloadWebSite(const TSiteInfo& site, const QString& remoteFolder, const QString& localFolder);
  /// A folder of the walk: the full path the client goes back to it by, as
  /// the server named it, and which folder it is, for telling whether a
  /// link leads somewhere the walk already is or was. They differ where the
  /// server names a linked folder by the link's path.
  struct TRemoteFolder {
    QString At;
    QString Real;
  };
  /// Downloads the current remote folder (`here`) into localParent/name,
  /// then its subfolders; answer is the answer so far (0, or a dialog
  /// result). The caller brings the server back to the folder it was in.
  int DownloadDirectoryTree(const QString& name, const QString& localParent, int answer, const TRemoteFolder& here,
                            int depth = 0);
  /// True when a listed name is one plain path component.
  static bool IsPlainName(const QString& name);

 private:
  void Failed(const QString& path, const QString& reason);
  void ReportFtpError();
  void EntryFailed(const QString& path);
  bool Stopped();
  QString Relative(const QString& path) const;
  void FtpInfo(int info, const QString& text);
  /// The full path of `folder`: itself when full, else named from the
  /// folder the server stands in, whose path the server named and showed
  /// to hold; empty when that cannot be told.
  QString FullRemotePath(const QString& folder);
  /// Enters the listed folder or link `name` of `here` and downloads it
  /// into local/name when it leads to a folder the walk may take, then
  /// goes back to `here` by its full path. A link the server will not
  /// enter is added to `files`, to be fetched as a file.
  int EnterFolder(const QString& name, bool isLink, const QString& target, const QString& local,
                  const TRemoteFolder& here, int answer, int depth, QStringList& files);
  /// Which folder the client is in after entering `name` of `here`, from
  /// what PWD named (`named`) or, for a link named by its own path, from
  /// its listed target; nothing when that cannot be told.
  std::optional<TRemoteFolder> FolderEntered(const QString& name, bool isLink, const QString& named,
                                             const QString& target, const TRemoteFolder& here) const;
  /// The folder a link's listed target leads to from the folder `from`,
  /// where every step is known to be a folder of its own (no link); empty
  /// when that cannot be told.
  QString TargetFolder(const QString& from, const QString& target) const;
  /// Why the walk may not enter `folder` (a link's, when `isLink`); empty
  /// when it may.
  QString Refusal(const QString& folder, bool isLink) const;

  bool& stop_;
  std::unique_ptr<TBrindleFTP> ftp_;
  TLongOperation* operation_ = nullptr;
  QString base_;
  TDownloadResult result_;
  bool cancelled_ = false;
  // The server could not be brought back to a folder of the walk: names
  // listed elsewhere must not be taken for the folder it is in, so the
  // walk ends.
  bool lost_ = false;
  // The folders being walked, outermost first, and every one walked (with
  // the local folder it went to), by which folder each is.
  QStringList inWalk_;
  QHash<QString, QString> walked_;
  // The names each walked folder lists as folders of its own (not links).
  QHash<QString, QSet<QString>> listedFolders_;
  // Where the walk stands and has been, by what the server tells of each folder.
  TServerWalk walk_;
};

}  // namespace tabrix
