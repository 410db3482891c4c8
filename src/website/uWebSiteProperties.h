#pragma once
// What the program reads of a web site's settings, worked out from its
// web-site file on every call (nothing is kept): the base folder, home page,
// server, upload and publishing settings, dates and working time. With no
// file every reader gives the default a new web site has.

#include "ftp/fLoginPassword.h"
#include "ftp/uServerDetails.h"
#include "platform/Keyring.h"

#include <QString>
#include <QStringList>

namespace tabrix {

class TWebSiteFile;

/// The keyring service and account under which a web site's server
/// password is kept: the web-site file and the server (host and port) and
/// user it was given for, so that a site made again under that file for
/// another server, or pointed elsewhere, never offers it there.
QString WebSiteKeyringService();
QString WebSiteKeyringAccount(const QString& webSiteFile, const QString& server, int port, const QString& user);
/// Where the password of the web site of that file is kept for that server
/// and user.
TSecretPlace WebSitePasswordPlace(const QString& webSiteFile, const QString& server, int port, const QString& user);
/// Forgets the password the keyring and this session keep for the web site
/// of that file and that server and user, and one an earlier version kept
/// under the file alone (which tells no server and is never offered).
void ForgetWebSitePassword(const QString& webSiteFile, const QString& server, int port, const QString& user);

/// Minutes as "2 hours 5 minutes"; under an hour "45 minutes".
QString FormatTimeOpen(int minutes);

/// Why a local upload folder cannot serve a site kept in siteFolder (it is
/// that very folder, also through a link, so each published copy would
/// overwrite its page; or it holds the site's folder, where one published
/// page can land on another), or empty when it can. A folder inside the
/// site is allowed: publishing skips it.
QString LocalUploadFolderProblem(const QString& uploadFolder, const QString& siteFolder);

/// True when the name matches "*." + one of the extensions (trimmed,
/// ignoring case).
bool MatchesExtensions(const QString& fileName, const QStringList& extensions);

class TWebSiteProperties {
 public:
  /// file may be null: every reader then gives its default.
  explicit TWebSiteProperties(const TWebSiteFile* file) : file_(file) {}

  QString GetHTMLDirectory() const;
  QString GetHomePage() const;
  QString GetLocalUploadDir() const;
  bool GetUploadToLocalDir() const;
  /// The server record; the password comes from the keyring, else from an
  /// older file's scrambled field.
  tWWWServerType GetServerDetails() const;
  /// The server details to log in with: with a login but no stored
  /// password, the user is asked for it, naming the web site. False when
  /// the user cancelled.
  bool GetLoginDetails(tWWWServerType& server) const;
  /// Who logs in to the server, for LogIn.
  TLoginAccount LoginAccount(const tWWWServerType& server) const;
  /// True when a password is known (keyring or older file), without
  /// returning it.
  bool HasPassword() const;
  bool GetHasServer() const;
  int GetUploadFileOption() const;
  bool GetPublish() const;
  bool GetPublishCR() const;
  bool GetPublishExtChar() const;
  bool GetPublishSlash() const;
  int GetPublishTagCase() const;
  int GetPublishFileFormat() const;
  QString GetCreateDate() const;
  QString GetLastDate() const;
  QString GetTimeOpen() const;
  QStringList LoadExtensions() const;
  bool IsHTMLFile(const QString& fileName) const;

 private:
  QString StoredPassword() const;
  const TWebSiteFile* file_;
};

}  // namespace tabrix
