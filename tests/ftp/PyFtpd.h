#pragma once
// A real FTP server (pyftpdlib) on a free port of 127.0.0.1, serving one
// folder to one user, started and stopped by its owner.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tabrix::test {

class TPyFtpd {
 public:
  ~TPyFtpd() { Stop(); }
  /// Starts it; false (with `Error`) when it did not come up within seconds.
  /// A non-zero rate throttles every data connection to that many bytes a second.
  bool Start(const QString& root, const QString& user, const QString& password, int bytesPerSecond = 0);
  void Stop();
  quint16 Port() const { return port_; }
  const QString& Error() const { return error_; }

 private:
  QProcess process_;
  quint16 port_ = 0;
  QString error_;
};

/// A link below "site" back into a folder the walk has been through, by
/// its path there and what it leads to.
struct TLinkBack {
  const char* Path = nullptr;
  const char* To = nullptr;
};

/// A site served below "site" that a download walk must read right: how
/// the server is set (the fixture's environment), the files (each holding
/// its own name), a link back into a folder of the site where there is
/// one (the one folder a walk names and leaves), and where "site" is
/// itself a link, the folder it leads to.
struct TWalkedSite {
  const char* Label;
  std::vector<std::pair<const char*, const char*>> Settings;
  QStringList Files;  // sorted
  TLinkBack Loop = {};
  const char* LinkedTo = nullptr;
};

/// Sites whose folders a walk tells apart by what they hold, or by facts
/// that stop or name paths: a real folder named as the one it is in, a
/// chain of them, a link shown as a folder beside a file growing between
/// listings or on a server whose "unique" fact names the path, a folder
/// holding what its parent holds with a link back to that parent below
/// it, facts refused in one folder, and the site reached through a link the server
/// names by where it leads while a file in it grows.
const std::vector<TWalkedSite>& SitesAWalkMustTell();
/// Writes `site` afresh as `root`/site, every folder with one time.
void ServeWalkedSite(const TWalkedSite& site, const QString& root);

}  // namespace tabrix::test
