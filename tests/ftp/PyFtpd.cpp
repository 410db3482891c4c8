/*
 * Runs the FTP fixture script as a child process and builds on disk the folder trees that download
 * walks are tested on. Neither half applies a site's Settings: they belong in the environment the
 * script is started with, while ServeWalkedSite writes only files, folders and links below the
 * root.
 */
#include "PyFtpd.h"

#include "../support/FixtureProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <utime.h>

namespace tabrix::test {

bool TPyFtpd::Start(const QString& root, const QString& user, const QString& password, int bytesPerSecond) {
  // Lets one object be started again, with another root or environment, without keeping two
  // processes.
  Stop();
  const QByteArray line = StartFixtureServer(
      process_, {QStringLiteral(TABRIX_FTPD_SCRIPT), root, user, password, QString::number(bytesPerSecond)}, error_);
  if (!line.isEmpty()) {
    // The port follows a five-character prefix: with 2121 after it, port_ becomes 2121. Text that
    // is no number parses as 0, which counts as a failed start.
    port_ = quint16(line.mid(5).toUInt());
    return port_ != 0;
  }
  // Stop clears the port but leaves error_, so the caller can still read why the start failed.
  Stop();
  return false;
}

void TPyFtpd::Stop() {
  StopFixtureServer(process_);
  port_ = 0;
}

const std::vector<TWalkedSite>& SitesAWalkMustTell() {
  // Built once, so references to it stay valid. Paths in Settings count from the served root,
  // those in Files from "site".
  static const std::vector<TWalkedSite> sites = {
      {"a folder holding only a folder of its own name, nothing telling",
       {{"TABRIX_FTPD_NO_FACTS", "1"}},
       {QStringLiteral("docs/docs/index.html")}},
      {"a file growing between listings beside a link shown as a folder, nothing telling",
       {{"TABRIX_FTPD_NO_FACTS", "1"}, {"TABRIX_FTPD_LINKS_AS_FOLDERS", "1"}, {"TABRIX_FTPD_GROWING", "site/log.txt"}},
       {QStringLiteral("index.html"), QStringLiteral("log.txt")},
       {"loop", "."}},
      {"a link shown as a folder where the unique fact names the path",
       {{"TABRIX_FTPD_UNIQUE_PER_PATH", "1"}, {"TABRIX_FTPD_LINKS_AS_FOLDERS", "1"}},
       {QStringLiteral("index.html"), QStringLiteral("sub/page.html")},
       {"loop", "."}},
      {"a folder holding what its parent holds, a link back to that parent below it, the server's facts telling",
       {{"TABRIX_FTPD_LINKS_AS_FOLDERS", "1"}},
       {QStringLiteral("a/b/index.html"), QStringLiteral("a/index.html")},
       {"a/b/b", ".."}},
      {"facts refused in one folder",
       {{"TABRIX_FTPD_MLST_REFUSED_IN", "/site/sub"}},
       {QStringLiteral("index.html"), QStringLiteral("sub/deeper/x.html"), QStringLiteral("sub/page.html")}},
      {"a chain of folders of one name, the server's facts telling them apart",
       {},
       {QStringLiteral("lib/lib/lib/deep.html")}},
      {"a chain of folders of one name, nothing telling",
       {{"TABRIX_FTPD_NO_FACTS", "1"}},
       {QStringLiteral("lib/lib/lib/deep.html")}},
      {"the site a link the server names by where it leads, a file there growing between listings, nothing telling",
       {{"TABRIX_FTPD_NO_FACTS", "1"}, {"TABRIX_FTPD_FOLLOW_LINKS", "1"}, {"TABRIX_FTPD_GROWING", "real/log.txt"}},
       {QStringLiteral("index.html"), QStringLiteral("log.txt"), QStringLiteral("sub/page.html")},
       {},
       "real"},
  };
  return sites;
}

void ServeWalkedSite(const TWalkedSite& site, const QString& root) {
  const QString top = root + QStringLiteral("/site");
  // A link left by an earlier site goes first, as removing recursively through it would empty the
  // folder it leads to and leave the link standing.
  if (QFileInfo(top).isSymLink()) QFile::remove(top);
  QDir(top).removeRecursively();
  if (site.LinkedTo) {
    const QString real = root + u'/' + QLatin1String(site.LinkedTo);
    QDir(real).removeRecursively();
    QDir().mkpath(real);
    // The target is relative, so it resolves beside the link, in root; the files below are then
    // written through it.
    QFile::link(QLatin1String(site.LinkedTo), top);
  }
  for (const QString& file : site.Files) {
    const QString path = top + u'/' + file;
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) out.write(file.toUtf8());
  }
  // Made after the files, whose folders it needs: "a/b/b" leading to ".." resolves from site/a/b
  // to site/a.
  if (site.Loop.Path) QFile::link(QLatin1String(site.Loop.To), top + u'/' + QLatin1String(site.Loop.Path));
  // Folders alike to the listing's last digit.
  const utimbuf time{1577880000, 1577880000};
  ::utime(QFile::encodeName(top).constData(), &time);
  // Times are set last because adding an entry changes its folder's time. The iterator does not
  // descend into links, so a loop cannot trap it.
  QDirIterator it(top, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) ::utime(QFile::encodeName(it.next()).constData(), &time);
}

}  // namespace tabrix::test
