/*
 * Leads the user through the pages of a new web site and then writes its .tws file. Next checks
 * the page being left and returns the name of the control to focus, or empty text when there is
 * nothing to correct; Back retraces the same path. CreateWebSiteFile repeats the main checks,
 * clears away an existing site of that name after asking, and writes the settings, removing the
 * file again on failure. Result hands over the choices together with the path that a successful
 * creation stored. The helpers for extensions, text questions and server fields also serve the
 * site properties model.
 */
#include "website/uProjectWiz.h"

#include "common/uScrambler.h"
#include "ftp/fRemoteDlg.h"
#include "ftp/uInternetFiles.h"
#include "platform/AppPaths.h"
#include "platform/AtomicSave.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"
#include "website/fServerWizard.h"
#include "website/uInternetSite.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteMove.h"
#include "website/uWebSiteProperties.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>

namespace tabrix {

QString HomePageTemplate() {
  return QStringLiteral(
      "<HTML>\r\n<HEAD>\r\n<TITLE> Type_Document_Title_Here </TITLE>\r\n"
      "<META NAME=\"generator\" CONTENT=\"Brindle Software Tabrix Professional 5\">\r\n"
      "</HEAD>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>");
}

QString FindHomePage(const QString& folder) {
  // The order is the preference: with both index.htm and default.html present, index.htm is
  // returned. With none of the four the result is empty.
  for (const char* name : {"index.html", "index.htm", "default.html", "default.htm"}) {
    const QString path = QDir(folder).absoluteFilePath(QLatin1String(name));
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

QString WebSiteNameCharacters() { return QStringLiteral("\\/:*?\"<>|"); }

// Replaces all six server fields with those of the stored site, including anything typed into them
// before.
void TServerFields::FillFromSite(const QString& name) {
  const TInternetSite site = ReadInternetSite(InternetSitePath(name));
  WebServer = site.Server;
  WebDir = site.Directory;
  User = site.Login;
  Password = site.Password;
  Port = site.Port;
  TimeOut = site.TimeOut;
}

QStringList InternetSiteNames() {
  QStringList names;
  TInternetFiles::GetSiteNames(names);
  return names;
}

bool AskText(const QString& caption, const QString& prompt, QString& value) {
  bool ok = false;
  // value is both the text offered and the answer. On Cancel getText returns a null string, so the
  // offered text is gone and callers must test the result first.
  value = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
  return ok;
}

bool AddExtensionAsked(const TInputText& input, QStringList& extensions) {
  QString value;
  if (!input || !input(QStringLiteral("Add File Extension"), QStringLiteral("Enter new File Extension"), value)) return false;
  // The answer is added just as typed, without changing its case or comparing it with the list.
  extensions.append(value);
  return true;
}

bool RemoveExtensionAsked(QStringList& extensions, int index) {
  // Tested before the question, so nothing is asked when no entry is selected.
  if (index < 0 || index >= extensions.size()) return false;
  if (MessageDlg(QStringLiteral("Do you want to remove this File Extension?"), mtConfirmation, mbYes | mbNo) != mrYes) return false;
  extensions.removeAt(index);
  return true;
}

TProjectWizModel::TProjectWizModel() : Extensions(TWebSiteFile::DefaultExtensions()) {
  // site and folder are set only after OK, so a cancelled dialog leaves the caller's values alone.
  ChooseRemoteFolder = [](TSiteInfo& site, QString& folder) {
    TfrmRemoteDlg dialog(QApplication::activeWindow());
    dialog.Model.Filter = QStringLiteral("All Files(*.*)|*.*");
    dialog.Model.DirectoryMode = true;
    dialog.Prepare();
    if (ShowModal(dialog) != mrOk) return false;
    site = dialog.Model.SiteInfo;
    folder = dialog.Model.RemoteFile;
    return true;
  };
  RunInternetSiteWizard = [] { return tabrix::RunInternetSiteWizard(nullptr); };
  SiteNames = InternetSiteNames;
  InputText = AskText;
  Servers = {QLatin1String(kNone)};
}

void TProjectWizModel::ShowStatus(const QString& text) const {
  if (Status) Status(text);
}

// Reads the site names anew and selects the given one, or [None] when it is not among them.
void TProjectWizModel::FillServers(const QString& select) {
  Servers = QStringList{QLatin1String(kNone)} + SiteNames();
  ServerName = Servers.contains(select) ? select : QLatin1String(kNone);
}

void TProjectWizModel::ServerChosen(const QString& name) {
  ServerName = name;
  // Choosing [None] leaves the server details as they are, so values typed by hand survive.
  if (name != QLatin1String(kNone)) FillFromSite(name);
}

// Selects the new site without reading its details. Next does that through ServerChosen when the
// servers page is left.
bool TProjectWizModel::AddSite() {
  const QString name = RunInternetSiteWizard ? RunInternetSiteWizard() : QString();
  if (name.isEmpty()) return false;
  FillServers(name);
  return ServerName == name;
}

// The name becomes part of a file name in CreateWebSiteFile, so characters that Windows forbids
// there are refused. An empty name passes here and is caught by the callers' own tests.
bool TProjectWizModel::NameLeft() {
  for (const QChar c : WebSiteNameCharacters()) {
    if (!Name.contains(c)) continue;
    QStringList shown;
    for (const QChar d : WebSiteNameCharacters()) shown.append(d);
    MessageDlg(QStringLiteral("WebSite Names cannot contain any of the following characters :\r\n") + shown.join(QLatin1Char(' ')),
               mtWarning, mbOK);
    // The refused name is replaced by the remembered one, so Name is valid again only as far as
    // that one is.
    Name = rememberedName_;
    return false;
  }
  return true;
}

bool TProjectWizModel::AddExtension() { return AddExtensionAsked(InputText, Extensions); }

bool TProjectWizModel::RemoveExtension(int index) { return RemoveExtensionAsked(Extensions, index); }

// Returns the problem as text and shows nothing itself; Next and CreateWebSiteFile show the
// message. Both limits are inclusive, so port 65535 and a timeout of 60 pass.
QString TProjectWizModel::CheckServerDetails() const {
  if (Port < 1 || Port > 65535) return QStringLiteral("The port number must lie between 1 and 65535.");
  if (TimeOut < 1 || TimeOut > 60) return QStringLiteral("The timeout must lie between 1 and 60 seconds.");
  return {};
}

QString TProjectWizModel::PageFocus() const {
  switch (page_) {
    case tabSelect: return StartKind == 2 ? QStringLiteral("radFTP") : StartKind == 1 ? QStringLiteral("radDir") : QStringLiteral("radNew");
    case tab2: return QStringLiteral("txtName");
    default: return {};
  }
}

QString TProjectWizModel::Next() {
  switch (page_) {
    case tabSelect:
      if (StartKind == 2) {
        // Filled as locals first, so cancelling the folder choice keeps an earlier site and
        // folder.
        TSiteInfo site;
        QString folder;
        if (!ChooseRemoteFolder || !ChooseRemoteFolder(site, folder)) return QStringLiteral("radFTP");
        site_ = site;
        remoteFolder_ = folder;
        // Preselects the server on which the remote folder was chosen.
        FillServers(SiteNameOfFile(QFileInfo(site.SiteFile).fileName()));
      }
      page_ = tab2;
      break;
    case tab2:
      if (Name.isEmpty()) {
        MessageDlg(QStringLiteral("Please give your WebSite a name"), mtInformation, mbOK);
        return QStringLiteral("txtName");
      }
      if (!NameLeft()) return QStringLiteral("txtName");
      if (Documents.isEmpty() || !QFileInfo(Documents).isDir()) {
        MessageDlg(QStringLiteral("Tabrix could not find your base directory. Please enter a new directory."), mtInformation, mbOK);
        return QStringLiteral("txtDocuments");
      }
      page_ = tabServers;
      break;
    case tabServers:
      if (PublishLocal) {
        if (PublishLocalDir.isEmpty() || !QFileInfo(PublishLocalDir).isDir()) {
          MessageDlg(QStringLiteral("Tabrix could not find your local upload directory. Please enter a new directory."),
                     mtInformation, mbOK);
          return QStringLiteral("txtPublishLocal");
        }
        if (const QString problem = LocalUploadFolderProblem(PublishLocalDir, Documents); !problem.isEmpty()) {
          MessageDlg(problem, mtWarning, mbOK);
          return QStringLiteral("txtPublishLocal");
        }
        // A site published to a local folder needs no server, so the server details page is
        // skipped. Back makes the same jump in reverse.
        page_ = tabFileTypes;
      } else {
        // Reads the chosen site's details each time this page is left, so they replace edits made
        // on the details page during an earlier pass.
        if (ServerName != QLatin1String(kNone)) ServerChosen(ServerName);
        page_ = tabServerDetails;
      }
      break;
    case tabServerDetails:
      if (const QString problem = CheckServerDetails(); !problem.isEmpty()) {
        MessageDlg(problem, mtInformation, mbOK);
        return QStringLiteral("spinPort");
      }
      page_ = tabFileTypes;
      break;
    case tab5:
      return {};
    default:
      // Pages without checks advance by one, so the enumerators must stay in page order with tab5
      // as the last.
      page_ = Page(page_ + 1);
      break;
  }
  // Decided on each arrival at the last page, as the start kind or folder may have changed. Start
  // kind 0 offers a home page; kind 1 does so only when the folder holds no files, where hidden
  // files count and subfolders do not; kind 2 does not. The tick is set anew each time too.
  if (page_ == tab5) {
    const bool empty = QDir(Documents).entryList(QDir::Files | QDir::Hidden).isEmpty();
    HomePageVisible = StartKind == 0 || (StartKind == 1 && empty);
    CreateHomePage = HomePageVisible;
  }
  return {};
}

void TProjectWizModel::Back() {
  if (page_ == tab1) return;
  // Skips the server details page when Next skipped it.
  if (page_ == tabFileTypes) page_ = PublishLocal ? tabServers : tabServerDetails;
  else page_ = Page(page_ - 1);
}

TWebSiteWizardResult TProjectWizModel::Result() const {
  TWebSiteWizardResult result;
  result.StartKind = StartKind;
  result.Site = site_;
  result.RemoteFolder = remoteFolder_;
  result.BaseFolder = Documents;
  result.WebSiteFile = writtenFile_;
  return result;
}

bool TProjectWizModel::CreateWebSiteFile() {
  QDir().mkpath(QDir(AppDir()).absoluteFilePath(QStringLiteral("WebSites")));
  if (Name.isEmpty() || !QFileInfo(Documents).isDir()) {
    MessageDlg(Name.isEmpty() ? QStringLiteral("Please give your WebSite a name")
                              : QStringLiteral("Tabrix could not find your base directory. Please enter a new directory."),
               mtInformation, mbOK);
    return false;
  }
  // With local publishing the port and timeout are not stored, so their values must not hold up
  // the creation.
  if (!PublishLocal) {
    if (const QString problem = CheckServerDetails(); !problem.isEmpty()) {
      MessageDlg(problem, mtInformation, mbOK);
      return false;
    }
  }
  // The site file lies in the base directory itself: the name Shop in C:/Site gives
  // C:/Site/Shop.tws.
  const QString path = QDir(Documents).absoluteFilePath(Name + QStringLiteral(".tws"));
  QString error;
  if (QFileInfo::exists(path)) {
    // Its users would lose the file from under them.
    if (!ActiveCopies(path).isEmpty()) {
      MessageDlg(QStringLiteral("Sorry. The WebSite %1 is currently in use by another user. It cannot be overwritten at this time.")
                     .arg(Name),
                 mtInformation, mbOK);
      return false;
    }
    if (MessageDlg(QStringLiteral("A WebSite of the name ") + Name + QStringLiteral(" already exists. Do you wish to overwrite it?"),
                   mtConfirmation, mbYes | mbNo) != mrYes)
      return false;
    // Read before the file goes: the server and user its password was kept for.
    QString oldServer, oldUser;
    int oldPort = 21;
    {
      // The inner block ends this object's life before the files are removed below.
      const TWebSiteFile old(path);
      oldServer = old.Server();
      oldUser = old.User();
      oldPort = old.Port();
    }
    if (!TrashWebSiteFiles(path, error)) {
      MessageDlg(QStringLiteral("The existing WebSite could not be overwritten. ") + error, mtError, mbOK);
      return false;
    }
    // The site made in its place starts without it, whatever server it names.
    ForgetWebSitePassword(path, oldServer, oldPort, oldUser);
  }
  const QString creating = QStringLiteral("Creating WebSite.");
  int dots = 0;
  auto step = [&] { ShowStatus(creating + QString(dots++ % 4 + 1, QLatin1Char('.'))); };
  TWebSiteFile file(path);
  bool ok = true;
  // Keeps the error of the first failed write, so a later one cannot hide the cause.
  auto check = [&](bool written) {
    if (!written && ok) {
      ok = false;
      error = file.LastError();
    }
    step();
  };
  check(file.SetVersion(QStringLiteral("5")) && file.SetRevision(QStringLiteral("5")) &&
        file.SetCreated(FormatDisplayDate(QDateTime::currentDateTime())) && file.SetDocuments(Documents));
  if (ok && PublishLocal) {
    check(file.SetUploadLocal(true) && file.SetUploadDirectory(PublishLocalDir));
  } else if (ok) {
    check(file.SetServer(WebServer) && file.SetDirectory(WebDir) && file.SetUser(User) && file.SetPort(Port) &&
          file.SetTimeOut(TimeOut) && file.SetInternetSiteName(ServerName));
    // The password goes to the keyring, for this server and user; the
    // file's field stays empty. With no keyring it lasts for this session
    // only, and the user is told.
    if (ok && !Password.isEmpty())
      KeepGivenPassword({Name, WebServer, Port, User, WebSitePasswordPlace(path, WebServer, Port, User)}, Password,
                        TellWhenKeptForTheSession());
  }
  if (ok)
    check(file.SetUploadTags(TWebSiteFile::DefaultUploadTags(UploadImages, UploadJava, UploadLinks, UploadEmbed, UploadSound)) &&
          file.SetUploadOption(Overwrite));
  // An existing index.html is replaced only after a Yes. A No is no failure: the page stays and
  // creation goes on.
  if (ok && CreateHomePage) {
    const QString index = QDir(Documents).absoluteFilePath(QStringLiteral("index.html"));
    if (!QFileInfo::exists(index) ||
        MessageDlg(QStringLiteral("Tabrix has found an Index page in your WebSite directory. Do you want to overwrite it with a new one?"),
                   mtWarning, mbYes | mbNo) == mrYes) {
      QString why;
      if (!SaveFileAtomically(index, HomePageTemplate().toUtf8(), &why)) {
        ok = false;
        error = QStringLiteral("%1 could not be written: %2").arg(index, why);
      }
    }
  }
  if (ok) {
    // Searched after the step above, so a freshly written index.html is found as well as a page
    // that was already there. With none, no home page is stored.
    const QString home = FindHomePage(Documents);
    if (!home.isEmpty()) check(file.SetHomePage(home));
  }
  if (ok) check(file.SetExtensions(Extensions));
  if (!ok) {
    // A half-written file would open as a web site missing its settings.
    QFile::remove(path);
    ShowStatus(QString());
    MessageDlg(QStringLiteral("The WebSite file could not be created. ") + error, mtError, mbOK);
    return false;
  }
  // Set only once everything is written, so after a failed creation Result does not name the
  // removed file as new.
  writtenFile_ = path;
  ShowStatus(QStringLiteral("WebSite Created."));
  return true;
}

}  // namespace tabrix
