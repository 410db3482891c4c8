/*
 * Answers questions about a web site from its file, which may be null, and works out where its
 * server password is kept. Finding, asking for and forgetting that password share one account
 * built from file, server, port and user, so all three must keep building it the same way. Login
 * details are copied from the file into one record, which then gains the password from the keyring
 * or the file.
 */
#include "website/uWebSiteProperties.h"

#include "common/uScrambler.h"
#include "ftp/fLoginPassword.h"
#include "platform/FileOps.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"
#include "website/uWebSiteFile.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace tabrix {

QString WebSiteKeyringService() { return QStringLiteral("Tabrix"); }

namespace {
// What an earlier version keyed a web site's password by: the file alone.
QString OlderWebSiteKeyringAccount(const QString& webSiteFile) { return QStringLiteral("WebSite\\") + webSiteFile; }
}  // namespace

// Server, port and user are added to the file-only account, so a change to one of them leads to
// another account.
QString WebSiteKeyringAccount(const QString& webSiteFile, const QString& server, int port, const QString& user) {
  return ServerPasswordAccount(OlderWebSiteKeyringAccount(webSiteFile), server, port, user);
}

TSecretPlace WebSitePasswordPlace(const QString& webSiteFile, const QString& server, int port, const QString& user) {
  return {WebSiteKeyringService(), WebSiteKeyringAccount(webSiteFile, server, port, user),
          QStringLiteral("Tabrix web site ") + QFileInfo(webSiteFile).completeBaseName()};
}

void ForgetWebSitePassword(const QString& webSiteFile, const QString& server, int port, const QString& user) {
  const TSecretPlace place = WebSitePasswordPlace(webSiteFile, server, port, user);
  ForgetSessionPassword(place);
  ForgetSecret(place.Service, place.Account);
  ForgetSecret(place.Service, OlderWebSiteKeyringAccount(webSiteFile));
}

// 59 gives "59 minutes", 60 gives "1 hours 0 minutes" and 125 gives "2 hours 5 minutes".
QString FormatTimeOpen(int minutes) {
  if (minutes < 60) return QStringLiteral("%1 minutes").arg(minutes);
  return QStringLiteral("%1 hours %2 minutes").arg(minutes / 60).arg(minutes % 60);
}

bool MatchesExtensions(const QString& fileName, const QStringList& extensions) {
  // A walk asks this for every file with the same few extensions: each mask
  // is made once.
  static thread_local QHash<QString, QRegularExpression> masks;
  for (const QString& value : extensions) {
    auto mask = masks.constFind(value);
    if (mask == masks.constEnd()) {
      // clear() invalidates the iterator in mask; the insert below sets it anew. The cache is
      // emptied when a 257th mask is needed.
      if (masks.size() >= 256) masks.clear();
      // The key is the untrimmed text, so " htm" and "htm" take two entries with the same pattern.
      // The conversion anchors the pattern: "htm" matches "A.HTM" but not "a.html".
      mask = masks.insert(value, QRegularExpression(QRegularExpression::wildcardToRegularExpression(QStringLiteral("*.") + value.trimmed()),
                                                    QRegularExpression::CaseInsensitiveOption));
    }
    if (mask->match(fileName).hasMatch()) return true;
  }
  return false;
}

// The conditional evaluates expr only when there is a file, so expr may use file_ without a check.
#define TABRIX_PROPERTY(type, name, def, expr) \
  type TWebSiteProperties::name() const { return file_ ? (expr) : (def); }

// GetPublish and GetHasServer negate what the file gives, yet both are false without a file.
TABRIX_PROPERTY(QString, GetHTMLDirectory, QString(), file_->Documents())
TABRIX_PROPERTY(QString, GetHomePage, QString(), file_->HomePage())
TABRIX_PROPERTY(QString, GetLocalUploadDir, QString(), file_->UploadDirectory())
TABRIX_PROPERTY(bool, GetUploadToLocalDir, false, file_->UploadLocal())
TABRIX_PROPERTY(bool, GetHasServer, false, !file_->Server().isEmpty())
TABRIX_PROPERTY(int, GetUploadFileOption, 0, file_->UploadOption())
TABRIX_PROPERTY(bool, GetPublish, false, !file_->NoPublish())
TABRIX_PROPERTY(bool, GetPublishCR, false, file_->RemoveCR())
TABRIX_PROPERTY(bool, GetPublishExtChar, false, file_->ExtChar())
TABRIX_PROPERTY(bool, GetPublishSlash, false, file_->ReplaceSlash())
TABRIX_PROPERTY(int, GetPublishTagCase, 0, file_->TagCase())
TABRIX_PROPERTY(int, GetPublishFileFormat, 0, file_->FileFormat())
TABRIX_PROPERTY(QString, GetCreateDate, QString(), file_->Created())
TABRIX_PROPERTY(QString, GetLastDate, QString(), file_->LastOpen())
TABRIX_PROPERTY(QString, GetTimeOpen, FormatTimeOpen(0), FormatTimeOpen(file_->TimeOpen()))
TABRIX_PROPERTY(QStringList, LoadExtensions, QStringList(), file_->Extensions())
#undef TABRIX_PROPERTY

QString TWebSiteProperties::StoredPassword() const {
  if (!file_) return {};
  // The lookup uses the server, port and user the file holds now, so a password kept before one of
  // them changed is not picked up.
  const KeyringResult kept = LoadSecret(
      WebSiteKeyringService(), WebSiteKeyringAccount(file_->FileName(), file_->Server(), file_->Port(), file_->User()));
  // A status other than Ok, be it a missing entry or a failed read, falls through to the file's
  // own field.
  if (kept.status == KeyringStatus::Ok) return kept.secret;
  // An older file keeps the password scrambled in the file itself.
  const QString scrambled = file_->Password();
  return scrambled.isEmpty() ? QString() : ScramblePassword(scrambled, QStringLiteral("DEC"));
}

tWWWServerType TWebSiteProperties::GetServerDetails() const {
  tWWWServerType server;
  if (!file_) return server;
  server.Server = file_->Server();
  server.Directory = file_->Directory();
  server.User = file_->User();
  server.Password = StoredPassword();
  server.Port = file_->Port();
  server.TimeOut = file_->TimeOut();
  return server;
}

bool TWebSiteProperties::GetLoginDetails(tWWWServerType& server) const {
  server = GetServerDetails();
  // Without a file the caller gets a default record and true, and no question is asked.
  if (!file_) return true;
  return EnsureLoginPassword(LoginAccount(server), server.Password);
}

TLoginAccount TWebSiteProperties::LoginAccount(const tWWWServerType& server) const {
  const QString site = file_ ? file_->FileName() : QString();
  return {QFileInfo(site).completeBaseName(), server.Server, server.Port, server.User,
          WebSitePasswordPlace(site, server.Server, server.Port, server.User)};
}

bool TWebSiteProperties::HasPassword() const { return !StoredPassword().isEmpty(); }

bool TWebSiteProperties::IsHTMLFile(const QString& fileName) const {
  return MatchesExtensions(fileName, LoadExtensions());
}

QString LocalUploadFolderProblem(const QString& uploadFolder, const QString& siteFolder) {
  if (uploadFolder.isEmpty() || siteFolder.isEmpty()) return {};
  if (IsSameFile(uploadFolder, siteFolder))
    return QStringLiteral(
        "The local upload folder is the WebSite's own folder: publishing there would overwrite your pages. Choose "
        "another folder.");
  // The site's folder is the first argument: with the site in /w/site, /w is refused here while
  // /w/site/out passes. Swapped, the check would refuse a folder inside the site instead.
  if (IsInsideFolder(siteFolder, uploadFolder))
    return QStringLiteral(
        "The local upload folder holds the WebSite's own folder: publishing there could overwrite your pages. Choose "
        "another folder.");
  return {};
}

}  // namespace tabrix
