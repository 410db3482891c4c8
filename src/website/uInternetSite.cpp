#include "website/uInternetSite.h"

#include "common/uScrambler.h"
#include "ftp/fLoginPassword.h"
#include "ftp/uInternetFiles.h"
#include "platform/IniFile.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"
#include "website/uWebSiteProperties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tabrix {

namespace {

const QString kSection = QStringLiteral("Internet Site");

}  // namespace

QString InternetSiteFolder() { return InternetSitesFolder() + QLatin1Char('/'); }

QString InternetSitePath(const QString& name) { return InternetSiteFolder() + name + QStringLiteral(".tis"); }

QString CheckInternetSiteName(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("Please enter the name of your server");
  if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
    return QStringLiteral("The server name \"%1\" cannot be used: it names the site's file, which cannot hold \"/\" "
                          "nor be \".\" or \"..\".")
        .arg(name);
  return {};
}

TInternetSite ReadInternetSite(const QString& path) {
  // The account fields and the password are read as the remote files read them.
  const TIniFile ini(path);
  const FTP_SITE_INFO account = ReadSiteFile(ini, path);
  const TSiteFileValues values = ReadSiteFileValues(ini);
  TInternetSite site;
  site.Name = values.Name;
  site.Server = account.Server;
  site.Directory = account.InitialDir;
  site.Login = account.Login;
  site.Password = account.Password;
  site.Port = account.Port;
  site.KeepAlive = values.KeepAlive;
  site.TimeOut = account.TimeOut / 1000;
  return site;
}

bool WriteInternetSite(const QString& path, const TInternetSite& site, bool fresh, QString* error) {
  // An older file's own copy of a password stays until the keyring holds
  // the one given; a fresh site or no password clears it.
  QString filePassword;
  const bool existed = QFileInfo::exists(path);
  TSiteFileValues before;
  try {
    TIniFile ini(path);
    ini.SetAutoSave(false);
    before = ReadSiteFileValues(ini);
    // A copy of another password, replaced now, would win over the new one
    // after a restart where no keyring holds it: it goes at once.
    if (!fresh && !site.Password.isEmpty() && ScramblePassword(before.Password, QStringLiteral("DEC")) == site.Password)
      filePassword = site.Password;
    // A fresh site starts from nothing; the old file stays whole until the
    // new one replaces it.
    if (fresh) {
      QStringList sections;
      ini.ReadSections(sections);
      for (const QString& section : sections) ini.EraseSection(section);
    }
    ini.WriteString(kSection, QStringLiteral("Name"), site.Name);
    ini.WriteString(kSection, QStringLiteral("Server"), site.Server);
    ini.WriteString(kSection, QStringLiteral("Directory"), site.Directory);
    ini.WriteString(kSection, QStringLiteral("Login"), site.Login);
    if (filePassword.isEmpty()) ini.WriteString(kSection, QStringLiteral("Password"), QString());
    ini.WriteInteger(kSection, QStringLiteral("Port"), site.Port);
    ini.WriteString(kSection, QStringLiteral("KeepAlive"), site.KeepAlive ? QStringLiteral("1") : QStringLiteral("0"));
    ini.WriteInteger(kSection, QStringLiteral("TimeOut"), site.TimeOut);
    ini.UpdateFile();
  } catch (const EIniFileException& e) {
    if (error) *error = e.Message();
    return false;
  }
  const QString name = SiteNameOfFile(path);
  const QString service = QLatin1String(kSitePasswordService);
  const TSecretPlace place = SitePasswordPlace(path, site.Server, site.Port, site.Login);
  const QString& account = place.Account;
  // The password kept for the site replaced, or for the server and user it
  // named before, was given to that server only: it goes.
  if (existed && (fresh || SitePasswordAccount(name, before.Server, before.Port, before.Login) != account))
    ForgetSitePassword(path, before);
  if (site.Password.isEmpty()) {
    ForgetSecret(service, account);
  } else {
    // The password given with the site is kept with it, for its server and
    // user, whether a server met it yet or not. A keyring that refuses the
    // store (locked, no default collection, its prompt dismissed) is told
    // like a missing one, once it has answered.
    KeepGivenPassword({name, site.Server, site.Port, site.Login, place}, site.Password,
                      [path, filePassword, tell = TellWhenKeptForTheSession()](KeyringStatus kept) {
                        if (kept == KeyringStatus::Ok && !filePassword.isEmpty())
                          ClearSiteFilePassword(path, filePassword);
                        tell(kept);
                      });
  }
  return true;
}

// ---------------------------------------------------------------- the wizard

QString TServerWizardModel::CheckServerPage() const {
  if (Site.Name.isEmpty()) return QStringLiteral("Please enter the name of your server");
  if (Site.Server.isEmpty()) return QStringLiteral("Please enter the address of your server");
  return CheckInternetSiteName(Site.Name);
}

QString TServerWizardModel::CheckLoginPage() const {
  if (Site.Login.isEmpty()) return QStringLiteral("Please enter your login name");
  if (Site.Password.isEmpty()) return QStringLiteral("Please enter your password");
  return {};
}

QString TServerWizardModel::Next() {
  QString problem;
  switch (page_) {
    case pgIntro: page_ = pgServer; break;
    case pgServer:
      problem = CheckServerPage();
      if (problem.isEmpty()) page_ = pgLogin;
      break;
    case pgLogin:
      problem = CheckLoginPage();
      if (problem.isEmpty()) page_ = pgFinal;
      break;
    case pgAdvanced: page_ = pgFinal; break;
    case pgFinal: break;
  }
  return problem;
}

QString TServerWizardModel::Advanced() {
  if (page_ != pgLogin) return {};
  const QString problem = CheckLoginPage();
  if (!problem.isEmpty()) return problem;
  advancedSeen_ = true;
  page_ = pgAdvanced;
  return {};
}

void TServerWizardModel::Back() {
  switch (page_) {
    case pgIntro: break;
    case pgServer: page_ = pgIntro; break;
    case pgLogin: page_ = pgServer; break;
    case pgAdvanced: page_ = pgLogin; break;
    case pgFinal: page_ = advancedSeen_ ? pgAdvanced : pgLogin; break;
  }
}

bool TServerWizardModel::SaveSite(const std::function<bool(const QString&)>& ask, IInternetSiteTree* tree, QString* error) {
  const QString refused = CheckInternetSiteName(Site.Name);
  if (!refused.isEmpty()) {
    if (error) *error = refused;
    return false;
  }
  if (!QDir().mkpath(InternetSiteFolder())) {
    if (error) *error = QStringLiteral("The folder %1 could not be made.").arg(InternetSiteFolder());
    return false;
  }
  const QString path = InternetSitePath(Site.Name);
  if (QFileInfo::exists(path) &&
      !ask(QStringLiteral("An Internet Site named %1 already exists. Do you want to replace it?").arg(Site.Name))) {
    if (error) error->clear();
    return false;
  }
  QString why;
  if (!WriteInternetSite(path, Site, true, &why)) {
    if (error) *error = QStringLiteral("The Internet Site %1 could not be saved: %2").arg(Site.Name, why);
    return false;
  }
  if (tree && !tree->HasSite(path)) tree->AddSite(Site.Name, path);
  savedName_ = Site.Name;
  return true;
}

// ---------------------------------------------------------------- the editor

void TFTPServerModel::LoadSite(const QString& path) {
  path_ = path;
  Site = QFileInfo::exists(path) ? ReadInternetSite(path) : TInternetSite{};
}

bool TFTPServerModel::SaveSite(QString* error) { return WriteInternetSite(path_, Site, false, error); }

}  // namespace tabrix
