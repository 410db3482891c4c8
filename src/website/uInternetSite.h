#pragma once
// Internet sites: a named FTP account kept as a small INI file, the site's
// name with ".tis", in the "Internet" folder of the program folder. Its
// password lives in the keyring; the file's Password field stays empty (an
// older file's scrambled value is still read). The Internet Site Wizard and
// the Internet Server Properties dialog write these files; their logic is
// here, without widgets.

#include <QString>
#include <functional>

namespace tabrix {

struct TInternetSite {
  QString Name;
  QString Server;
  QString Directory;
  QString Login;
  QString Password;  ///< plain text
  int Port = 21;
  bool KeepAlive = true;
  int TimeOut = 10;  ///< seconds
};

/// The folder of the site files, ending with "/".
QString InternetSiteFolder();
/// The site file of a name.
QString InternetSitePath(const QString& name);
/// Empty when name can name a site file, else the message saying why.
QString CheckInternetSiteName(const QString& name);

/// Reads a site file; the readers' defaults for what it lacks.
TInternetSite ReadInternetSite(const QString& path);
/// Writes every key in its order (emptying the file first when fresh) and
/// keeps the password in the keyring for the site's name, server and user. False with a
/// reason in error when the file cannot be written.
bool WriteInternetSite(const QString& path, const TInternetSite& site, bool fresh, QString* error = nullptr);

/// What the wizard tells the Internet Files tree about a new site.
class IInternetSiteTree {
 public:
  virtual ~IInternetSiteTree() = default;
  /// True when the tree shows a site of that file already.
  virtual bool HasSite(const QString& path) = 0;
  virtual void AddSite(const QString& name, const QString& path) = 0;
};

/// The wizard's pages and buttons.
class TServerWizardModel {
 public:
  enum Page { pgIntro, pgServer, pgLogin, pgAdvanced, pgFinal };

  Page CurrentPage() const { return page_; }
  bool BackEnabled() const { return page_ != pgIntro; }
  bool FinishVisible() const { return page_ == pgFinal; }
  bool NextVisible() const { return page_ != pgFinal; }

  /// Moves on; the message to show (and no move) when a required box is empty.
  QString Next();
  /// "&Advanced" on the login page.
  QString Advanced();
  void Back();
  /// Writes the site file. ask answers "replace the existing site?" (true
  /// goes ahead). False, with the message in error, when refused or failed.
  bool SaveSite(const std::function<bool(const QString& question)>& ask, IInternetSiteTree* tree, QString* error);
  /// The new site's name after SaveSite.
  const QString& SiteName() const { return savedName_; }

  TInternetSite Site{QString(), QString(), QString(), QString(), QString(), 21, true, 30};

 private:
  QString CheckServerPage() const;
  QString CheckLoginPage() const;
  Page page_ = pgIntro;
  bool advancedSeen_ = false;
  QString savedName_;
};

/// The Internet Server Properties dialog's load and save.
class TFTPServerModel {
 public:
  /// Fills Site from the file when it exists; form defaults otherwise.
  void LoadSite(const QString& path);
  /// Writes every key back into the same file (never renamed).
  bool SaveSite(QString* error = nullptr);
  const QString& FileName() const { return path_; }

  TInternetSite Site;

 private:
  QString path_;
};

}  // namespace tabrix
