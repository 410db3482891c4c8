/*
 * Holds a web site's options as plain fields between the file and the dialog: LoadSettings fills
 * them, the page actions change them, and SaveSettings writes them back. The actions work on the
 * fields alone, so the web site's file keeps its old values until SaveSettings runs. SaveSettings
 * makes its checks and asks its question first, then writes group by group, settles the password,
 * and reopens the site when its base directory changed. LoadSettings has to run first, as it sets
 * the values to be saved and the Corrupt flag that turns saving off.
 */
#include "website/uProjectProps.h"

#include "common/uScrambler.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"
#include "website/fServerWizard.h"
#include "website/uProject.h"
#include "website/uWebSiteMove.h"
#include "website/uWebSiteProperties.h"

#include <QFileInfo>

namespace tabrix {

TProjectPropsModel::TProjectPropsModel(TTabrixProject& project) : project_(project), file_(project.WebSiteFile()) {
  RunInternetSiteWizard = [] { return tabrix::RunInternetSiteWizard(nullptr); };
  SiteNames = InternetSiteNames;
  InputText = AskText;
}

// Status may be left unset. Calling an empty std::function would throw, so the text is dropped
// instead.
void TProjectPropsModel::ShowStatus(const QString& text) const {
  if (Status) Status(text);
}

void TProjectPropsModel::LoadSettings() {
  // The server list and the name are filled before the file check, so they hold values even when
  // loading stops there.
  Servers = QStringList{QLatin1String(kNone)} + SiteNames();
  const QStandardItem* root = project_.ProjectNode();
  Name = root ? root->text() : QString();
  const QString path = root ? root->data(prFileName).toString() : QString();
  if (!file_ || path.isEmpty() || !QFileInfo(path).isFile()) {
    // Corrupt makes SaveSettings return true without writing, so the dialog can close and the
    // defaults of the unloaded fields do not reach the file.
    Corrupt = true;
    MessageDlg(QStringLiteral("Project data file is corrupt."), mtError, mbOK);
    return;
  }
  const TWebSiteProperties site(file_);
  Created = file_->Created();
  LastAccessed = file_->LastOpen();
  TimeOpenText = site.GetTimeOpen();
  Documents = file_->Documents();
  Upload = file_->UploadDirectory();
  HomePage = file_->HomePage();
  const tWWWServerType server = site.GetServerDetails();
  WebServer = server.Server;
  WebDir = server.Directory;
  User = server.User;
  Password = server.Password;
  // A stored site name that is gone from the list becomes [None], and the next save stores that.
  // The server details read above stay as they were.
  ServerName = Servers.contains(file_->InternetSiteName()) ? file_->InternetSiteName() : QLatin1String(kNone);
  Port = server.Port;
  TimeOut = server.TimeOut;
  UploadLocal = file_->UploadLocal();
  UploadOption = file_->UploadOption();
  NoPublish = file_->NoPublish();
  RemoveCR = file_->RemoveCR();
  ConvertExt = file_->ExtChar();
  ReplaceSlash = file_->ReplaceSlash();
  TagCase = file_->TagCase();
  FileFormat = file_->FileFormat();
  Extensions = file_->Extensions();
  Rules = file_->ReplaceRules();
  CurrentRule = -1;
  UploadTags = file_->UploadTags();
  // Brings stored attributes to the same upper case that SetTagAttribute gives to typed ones.
  for (TUploadTag& tag : UploadTags) tag.Attribute = tag.Attribute.toUpper();
  CurrentTag = -1;
}

bool TProjectPropsModel::SaveSettings() {
  if (Corrupt || !file_) return true;
  const QString updating = QStringLiteral("Updating WebSite Options.");
  int dots = 0;
  // The dots run from one to four and start again: the fourth call shows 4 dots, the fifth shows
  // 1.
  auto step = [&] { ShowStatus(updating + QString(dots++ % 4 + 1, QLatin1Char('.'))); };
  step();
  if (Port < 1 || Port > 65535) {
    MessageDlg(QStringLiteral("The port number must lie between 1 and 65535."), mtError, mbOK);
    ShowStatus(QString());
    return false;
  }
  if (const QString problem = LocalUploadFolderProblem(UploadLocal ? Upload : QString(), Documents);
      !problem.isEmpty()) {
    MessageDlg(problem, mtWarning, mbOK);
    ShowStatus(QString());
    return false;
  }
  const QString stored = file_->Documents();
  const bool moved = Documents != stored;
  if (moved) {
    QStringList others = ActiveCopies(file_->FileName());
    // This copy's own process does not count as another user, so only the ids left after its
    // removal block the move.
    others.removeAll(project_.PID());
    if (!others.isEmpty()) {
      MessageDlg(QStringLiteral("Sorry. This WebSite is currently in use by another user. You cannot change it's base directory at "
                                "the moment."),
                 mtError, mbOK);
      Documents = stored;
      ShowStatus(QString());
      return false;
    }
    if (MessageDlg(QStringLiteral("Changing the WebSite directory will remap the WebSite to the new Directory. Are you sure you want "
                                  "to do this?\r\nWarning: if this is a multi-user WebSite then this change may cause problems for "
                                  "other users."),
                   mtConfirmation, mbYes | mbNo) != mrYes) {
      // After a No the typed directory stays in Documents, unlike the refusal above, which puts
      // the stored one back.
      ShowStatus(QString());
      return false;
    }
  }
  bool ok = true;
  // Once ok is false it stays false. The argument is evaluated before the call, so a group without
  // its own test of ok is still attempted after an earlier failure; inside a group, && stops at
  // the first write that fails.
  auto check = [&](bool written) {
    ok = ok && written;
    step();
  };
  // Read before they change: the server and user the password was kept for.
  const QString oldServer = file_->Server(), oldUser = file_->User();
  const int oldPort = file_->Port();
  if (TimeReset) check(file_->SetTimeOpen(0));
  check(file_->UpdateDocuments(Documents) && file_->UpdateUploadDirectory(Upload) && file_->UpdateHomePage(HomePage));
  check(file_->UpdateServer(WebServer) && file_->UpdateDirectory(WebDir) && file_->UpdateUser(User) &&
        file_->UpdateInternetSiteName(ServerName) && file_->UpdatePort(Port) && file_->UpdateTimeOut(TimeOut));
  // A password was given for one server and user: the site pointed
  // elsewhere keeps none of it for the one it left.
  if (ok && ServerUserKey(oldServer, oldPort, oldUser) != ServerUserKey(WebServer, Port, User))
    ForgetWebSitePassword(file_->FileName(), oldServer, oldPort, oldUser);
  // The password lives in the keyring; an older file's scrambled copy goes
  // once the keyring confirmed it holds the new one.
  if (ok && Password != TWebSiteProperties(file_).GetServerDetails().Password) {
    // An emptied field means no password at all, so both the kept one for the server and user now
    // set and the file's own field are cleared.
    if (Password.isEmpty()) {
      ForgetWebSitePassword(file_->FileName(), WebServer, Port, User);
      check(file_->UpdatePassword(QString()));
    } else {
      // An older file's copy of the password replaced would win over the new
      // one after a restart where no keyring holds it: it goes now. A copy of
      // this very password goes once the keyring holds it.
      const QString older = file_->Password();
      if (!older.isEmpty() && ScramblePassword(older, QStringLiteral("DEC")) != Password)
        check(file_->UpdatePassword(QString()));
      project_.ServerPasswordConfirmed(Password, TellWhenKeptForTheSession());
    }
  }
  check(file_->UpdateUploadLocal(UploadLocal) && file_->UpdateUploadOption(UploadOption));
  check(file_->UpdateNoPublish(NoPublish) && file_->UpdateRemoveCR(RemoveCR) && file_->UpdateExtChar(ConvertExt) &&
        file_->UpdateReplaceSlash(ReplaceSlash) && file_->UpdateTagCase(TagCase) && file_->UpdateFileFormat(FileFormat));
  // The three lists are written whole, each only while everything before it succeeded.
  if (ok) check(file_->SetReplaceRules(Rules));
  if (ok) check(file_->SetUploadTags(UploadTags));
  if (ok) check(file_->SetExtensions(Extensions));
  ShowStatus(QString());
  if (!ok) {
    MessageDlg(QStringLiteral("The WebSite Options could not be saved. ") + file_->LastError(), mtError, mbOK);
    return false;
  }
  // Cleared only after a full success. After a failed save the flag is still set, so the next OK
  // stores the zero again.
  TimeReset = false;
  // Comes last, so the new base directory is already in the file when the site is opened again.
  if (moved) project_.ReopenWebSite();
  return true;
}

QString TProjectPropsModel::PageFor(const QString& node) const {
  if (node == QLatin1String("AutoReplace") && NoPublish) return QStringLiteral("Publishing");
  return node;
}

bool TProjectPropsModel::ResetTimeOpen() {
  if (MessageDlg(QStringLiteral("Are you sure you want to reset the Work Timer to zero?"), mtConfirmation, mbYes | mbNo) != mrYes)
    return false;
  // Only the flag and the shown text change here. The file's timer is set to zero by SaveSettings,
  // so leaving the dialog without saving keeps the old time.
  TimeReset = true;
  TimeOpenText = FormatTimeOpen(0);
  return true;
}

void TProjectPropsModel::ServerChosen(const QString& name) {
  ServerName = name;
  // [None] wipes the details of the former server and goes back to port 21, the usual FTP port,
  // and a timeout of 10.
  if (name == QLatin1String(kNone)) {
    WebServer.clear();
    WebDir.clear();
    User.clear();
    Password.clear();
    Port = 21;
    TimeOut = 10;
    return;
  }
  FillFromSite(name);
}

bool TProjectPropsModel::AddSite() {
  const QString name = RunInternetSiteWizard ? RunInternetSiteWizard() : QString();
  if (name.isEmpty()) return false;
  // The list is read again because the wizard may have added a site. The new site is selected, but
  // its server details are not filled in here; ServerChosen does that.
  Servers = QStringList{QLatin1String(kNone)} + SiteNames();
  ServerName = Servers.contains(name) ? name : QLatin1String(kNone);
  return ServerName == name;
}

bool TProjectPropsModel::AddExtension() { return AddExtensionAsked(InputText, Extensions); }

bool TProjectPropsModel::RemoveExtension(int index) { return RemoveExtensionAsked(Extensions, index); }

bool TProjectPropsModel::AddTag() {
  QString value;
  if (!InputText || !InputText(QStringLiteral("Add a Tag"), QStringLiteral("Please enter a new Tag : (e.g. IMG)"), value) ||
      value.isEmpty())
    return false;
  // The new tag goes to the end and becomes current, so the next SetTagAttribute applies to it.
  // With three tags present it gets index 3.
  UploadTags.push_back({value.toUpper(), QString(), true});
  CurrentTag = int(UploadTags.size()) - 1;
  return true;
}

void TProjectPropsModel::RemoveTag(int index) {
  if (index < 0 || index >= int(UploadTags.size())) return;
  UploadTags.erase(UploadTags.begin() + index);
  // The tags behind the removed one move up by one. Without this reset a typed attribute could
  // land on a neighbour.
  CurrentTag = -1;
}

void TProjectPropsModel::SetTagAttribute(const QString& text) {
  if (CurrentTag >= 0 && CurrentTag < int(UploadTags.size())) UploadTags[size_t(CurrentTag)].Attribute = text.toUpper();
}

bool TProjectPropsModel::AddRule() {
  QString value;
  if (!InputText || !InputText(QStringLiteral("Add a New Field"), QStringLiteral("Please enter new Replace string : "), value) ||
      value.isEmpty())
    return false;
  // Case is ignored: with a rule for "Logo" present, "LOGO" is refused.
  for (const TReplaceRule& rule : Rules) {
    if (rule.From.compare(value, Qt::CaseInsensitive) == 0) {
      MessageDlg(QStringLiteral("There is already a Replace item for this string."), mtError, mbOK);
      return false;
    }
  }
  Rules.push_back({value, QString(), false, QString()});
  CurrentRule = int(Rules.size()) - 1;
  return true;
}

bool TProjectPropsModel::DeleteRule() {
  if (CurrentRule < 0 || CurrentRule >= int(Rules.size())) return false;
  if (MessageDlg(QStringLiteral("Are you sure you want to remove this Replace Field?"), mtConfirmation, mbYes | mbNo) != mrYes)
    return false;
  Rules.erase(Rules.begin() + CurrentRule);
  // The following rule slides into the freed index. Removing index 2 of three rules leaves two, so
  // the current one becomes 1; removing the sole rule gives -1, which means none.
  if (CurrentRule >= int(Rules.size())) CurrentRule = int(Rules.size()) - 1;
  return true;
}

}  // namespace tabrix
