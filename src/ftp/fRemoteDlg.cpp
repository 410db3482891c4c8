/*
 * Lets the user browse FTP servers and pick a remote file or folder to open, save to or choose.
 * TRemoteDlgModel holds the connection, the site list, the current folder and the rows to show,
 * while TfrmRemoteDlg passes user actions to it and then redraws from it in Refresh(). Prepare()
 * reads the mode and filters and loads the sites; connecting to a site replaces the site rows with
 * a folder listing. A choice goes through CloseQuery(), and if that agrees, Finish() transfers the
 * file, disconnects and closes the dialog. The slot for the add and modify site dialogs also lives
 * here, with a fallback that tells the user they are unavailable.
 */
#include "ftp/fRemoteDlg.h"

#include "common/ServiceSlot.h"
#include "common/uDetailsInSight.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uRegistry.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "ftp/FtpList.h"
#include "ftp/fLoginPassword.h"
#include "ftp/uFtpMessages.h"
#include "ftp/uServerWalk.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "shell/uPictures.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tabrix {

namespace {

const QString kRegKey = QStringLiteral("Config\\RemoteDlg");
const QString kAddSite = QStringLiteral("Add Internet Site");

// Serves as long as no other site dialogs are installed. AddInternetSite() returns false, which
// callers take as "nothing added", so they do not reload the site list.
class TNoSiteDialogs final : public IInternetSiteDialogs {
 public:
  bool AddInternetSite() override {
    NoteStandInReached(QStringLiteral("Adding Internet Sites"));
    ShowMessage(QStringLiteral("Adding Internet Sites is not available yet."));
    return false;
  }
  void ModifyInternetSite(const FTP_SITE_INFO&) override {
    NoteStandInReached(QStringLiteral("Modifying Internet Sites"));
    ShowMessage(QStringLiteral("Modifying Internet Sites is not available yet."));
  }
};

// Returns a reference to the pointer itself, so the installer and the readers share one slot.
// Being a local static, it is set up on first use and does not depend on the order in which global
// objects are initialised.
IInternetSiteDialogs*& InstalledSiteDialogs() {
  static IInternetSiteDialogs* dialogs = nullptr;
  return dialogs;
}

// Draws a combo box item moved right by its indent.
class TIndentedItems final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Starts one above Qt::UserRole because QComboBox::addItem() stores the item's own data, a site
  // index or a path, under Qt::UserRole.
  static constexpr int IndentRole = Qt::UserRole + 1;
  /// What an item of the site box is: the root, "Add Internet Site", a site
  /// (its index in the data role) or a path item (its path there).
  static constexpr int KindRole = Qt::UserRole + 2;
  enum TKind { kRoot, kAdd, kSite, kPath };

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Moves just the left edge, ten pixels a step: an item with indent 2 starts 20 pixels in. An
    // item without the role gives 0 and stays where it is.
    option->rect.adjust(10 * index.data(IndentRole).toInt(), 0, 0, 0);
  }
};

// The pictures of the site box and the list: "Add Internet Site", a site,
// a folder, a link.
enum TItemImage { kAddSiteImage, kSiteImage, kFolderImage, kLinkImage };

// The enum value is the index into the names, so both lists must keep the same order and length.
QIcon ItemIcon(TItemImage image) {
  static const char* const names[] = {"icoAddInternetSite", "icoInternetSite", "icoFolder", "icoLink"};
  return ProgramIcon(QLatin1String(names[image]));
}

// Tells a typed mask such as "*.css" from a file name; CloseQuery() filters the list by the former
// instead of closing.
bool HasWildcard(const QString& text) { return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')); }

}  // namespace

// Looks at the slot on each call, so dialogs installed later take effect at once.
IInternetSiteDialogs& InternetSiteDialogs() {
  static TNoSiteDialogs standIn;
  return InstalledSiteDialogs() ? *InstalledSiteDialogs() : standIn;
}

// Stores the bare pointer and never deletes it, so the object must outlive its use here. Passing
// nullptr brings the fallback back.
void InstallInternetSiteDialogs(IInternetSiteDialogs* dialogs) { InstalledSiteDialogs() = dialogs; }

// ---------------------------------------------------------------------------
// TRemoteDlgModel

TRemoteDlgModel::TRemoteDlgModel() {
  // Starting values: ConnectRemoteSite() sets the port of the chosen site, and Transfer() sets the
  // mode for the file at hand.
  ctlFTP.SetPort(21);
  ctlFTP.SetTransferMode(ttBinaryTransfer);
  TTabrixReg reg;
  // Opened without creating the section; if it cannot be opened, viewStyle_ keeps its initial
  // value.
  if (reg.OpenSection(kRegKey, false)) viewStyle_ = ReadRegInteger(reg, QStringLiteral("View"), 2);
}

TRemoteDlgModel::~TRemoteDlgModel() { Close(); }

void TRemoteDlgModel::SetSaveMode(bool save) { saveMode_ = save; }

// Choosing a directory takes precedence over the save flag, so the caption is the same whether or
// not save mode is set.
QString TRemoteDlgModel::Caption() const {
  if (DirectoryMode) return QStringLiteral("Choose Directory...");
  return saveMode_ ? QStringLiteral("Save") : QStringLiteral("Open");
}

void TRemoteDlgModel::SetStatus(const QString& text) {
  status_ = text;
  if (OnStatus) OnStatus(text);
}

void TRemoteDlgModel::LoadSites() {
  TInternetFiles::GetSiteList(sites_);
  ShowSiteList();
}

// An index outside the list gives an empty caption, so callers need not check it first.
QString TRemoteDlgModel::SiteCaption(int index) const {
  return index >= 0 && index < int(sites_.size()) ? SiteNameOfFile(sites_[size_t(index)].SiteFile) : QString();
}

// Goes back to the top level. Leaving a site means disconnecting from it, and everything that
// described its folder is cleared along with it.
void TRemoteDlgModel::ShowSiteList() {
  if (ctlFTP.Connected()) {
    SetStatus(QStringLiteral("Disconnecting from Internet Site."));
    ctlFTP.Disconnect();
    SetStatus({});
  }
  currentSite_ = -1;
  pathItems_.clear();
  folder_.clear();
  entries_.clear();
  rows_.clear();
  // "Add Internet Site" takes row 0, so the site with index i stands in row i + 1. RowActivated(),
  // PopListItems() and ModifySite() rely on this shift.
  rows_.push_back({kAddSite});
  for (int i = 0; i < int(sites_.size()); ++i) rows_.push_back({SiteCaption(i)});
}

// Splits Filter into pairs of description and mask: "Web pages|*.html;*.htm|All files|*.*" gives
// two descriptions and two masks at the same positions. It also applies the starting mask, so
// calling it is more than a query.
QStringList TRemoteDlgModel::FileTypes() {
  const QStringList parts = Filter.split(QLatin1Char('|'));
  QStringList descriptions;
  filterMasks_.clear();
  // The test on i + 1 drops a last description that has no mask after it.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    descriptions << parts[i];
    filterMasks_ << parts[i + 1];
  }
  if (DirectoryMode) {
    ApplyMask(QStringLiteral("*.*"));
  } else {
    SelectFileType(FilterIndex);
  }
  return descriptions;
}

// An index without a mask yields an empty string. That leaves maskList_ empty, so Matches()
// refuses each file and the list shows just links and folders.
void TRemoteDlgModel::SelectFileType(int index) { ApplyMask(filterMasks_.value(index)); }

// Takes one or more wildcards separated by semicolons: "*.HTM;*.html" becomes "*.htm" and
// "*.html". fileMask_ keeps the text as given, because CloseQuery() compares it with "*.*".
void TRemoteDlgModel::ApplyMask(const QString& mask) {
  fileMask_ = mask;
  maskList_.clear();
  for (const QString& piece : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) maskList_ << piece.toLower();
  // The rows are rebuilt from the listing already held, without asking the server for it again.
  if (SiteShown()) FillRemoteFileList();
}

bool TRemoteDlgModel::Matches(const QString& name) const {
  for (const QString& mask : maskList_) {
    // "*.*" means every file, with or without a dot, as it always has.
    if (mask == QLatin1String("*.*") || mask == QLatin1String("*")) return true;
    // The expression is anchored at both ends, so the whole name has to fit: "*.htm" matches
    // "INDEX.HTM" but not "index.html".
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask),
                                QRegularExpression::CaseInsensitiveOption);
    if (re.match(name).hasMatch()) return true;
  }
  return false;
}

// Logs in to the site with this index in sites_ (not its row), enters its initial folder and lists
// it. It returns false, with currentSite_ not changed, when the index is out of range, the user
// cancels or the login fails.
bool TRemoteDlgModel::ConnectRemoteSite(int index) {
  if (index < 0 || index >= int(sites_.size())) return false;
  TBusyCursor cursor;
  FTP_SITE_INFO& site = sites_[size_t(index)];
  // Remembers that the site has a login name but came without a password, so that a failed attempt
  // does not leave one behind in sites_.
  const bool asked = !site.Login.isEmpty() && site.Password.isEmpty();
  // A password the user typed is kept once the server took it; one the
  // server refused is asked for.
  const TLoginOutcome outcome = LogIn(
      SiteLoginAccount(site, SiteCaption(index)), site.Password,
      [&](const QString& password) {
        SetStatus(QStringLiteral("Connecting to Internet Site : ") + SiteCaption(index));
        // This function may run while another site is still open, so the old connection is ended
        // before the server and account are changed.
        if (ctlFTP.Connected()) {
          ctlFTP.Disconnect();
          pathItems_.clear();
        }
        ctlFTP.SetServer(site.Server);
        ctlFTP.SetUserName(site.Login);
        ctlFTP.SetUserPassword(password);
        ctlFTP.SetPort(site.Port);
        ctlFTP.SetSiteTimeOut(site.TimeOut);
        SetStatus(QStringLiteral("Connecting to Internet Site..."));
        return ctlFTP.Connect();
      },
      [this] { return LoginRefused(ctlFTP); });
  if (outcome == TLoginOutcome::Cancelled) {
    SetStatus({});
    return false;
  }
  // The password is cleared if it was missing at the start or the server refused the login, so the
  // next attempt does not reuse it. The general message appears when ShowFtpErrorBox() returns
  // false, unless the user cancelled.
  if (outcome == TLoginOutcome::Failed) {
    if (asked || LoginRefused(ctlFTP)) site.Password.clear();
    // Say why, so a wrong password does not look like nothing happened.
    if (!ShowFtpErrorBox(ctlFTP.LastError(), ctlFTP, site.Server) && ctlFTP.LastError() != errCanceled)
      ShowMessage(QStringLiteral("Couldn't connect to the Internet Site."));
    SetStatus({});
    return false;
  }
  // The folder of a previous site must go first: EnterFolder() would otherwise join a relative
  // initial directory onto it.
  folder_.clear();
  if (!site.InitialDir.isEmpty() && !EnterFolder(site.InitialDir))
    ShowMessage(QStringLiteral("Couldn't change to initial directory"));
  // Still empty if there is no initial directory, it could not be entered, or its path could not
  // be told. The connection is then used from wherever the server has put the user, and
  // folderUnknown_ receives the reason if that place has no usable path.
  if (folder_.isEmpty()) folder_ = TServerWalk::FolderHere(ctlFTP, &folderUnknown_);
  SetStatus(QStringLiteral("Connected to Internet Site."));
  currentSite_ = index;
  ShowPath();
  ListFolder();
  SetStatus({});
  return true;
}

// Builds one full path for each level: "/pub/docs" gives "/", "/pub/" and "/pub/docs/". The root
// is there even when folder_ is empty, and each path ends in a slash, which Refresh() relies on
// when it cuts out the captions.
void TRemoteDlgModel::ShowPath() {
  pathItems_.clear();
  QString path = QStringLiteral("/");
  pathItems_ << path;
  for (const QString& piece : folder_.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    path += piece + QLatin1Char('/');
    pathItems_ << path;
  }
}

bool TRemoteDlgModel::ListFolder() {
  TBusyCursor cursor;
  SetStatus(QStringLiteral("Retrieving file list..."));
  const bool ok = ctlFTP.List();
  if (ok) {
    FillRemoteFileList();
  } else {
    MessageDlg(QStringLiteral("Couldn't receive file list from Site."), mtError, mbOK);
  }
  SetStatus({});
  return ok;
}

bool TRemoteDlgModel::EnterFolder(const QString& path) {
  // By the full path built from the names the user chose: that is the
  // folder listed, and the one a page is opened from or saved to,
  // whatever the server calls it. Only from a folder whose path is not
  // known does the server's word for the new one count, checked.
  const QString full = path.startsWith(QLatin1Char('/')) ? CleanServerPath(path)
                       : folder_.isEmpty()               ? QString()
                                                         : CleanServerPath(JoinRemotePath(folder_, path));
  // With a known folder the full path is sent; from an unknown one just the name as given. folder_
  // and folderUnknown_ are not touched until the server has accepted the change, so a refusal
  // leaves them describing the old folder.
  if (!ctlFTP.ChangeDir(full.isEmpty() ? path : full)) return false;
  folderUnknown_.clear();
  folder_ = full.isEmpty() ? TServerWalk::FolderHere(ctlFTP, &folderUnknown_) : full;
  return true;
}

// Accepts a full path, as the path box holds, or a name relative to the current folder, as the
// list rows hold. The result tells whether the folder was entered; a listing that fails afterwards
// is reported by ListFolder() and does not change it.
bool TRemoteDlgModel::ChangeDirectory(const QString& path) {
  if (path.isEmpty()) return false;
  if (!EnterFolder(path)) {
    MessageDlg(QStringLiteral("Couldn't change to directory."), mtError, mbOK);
    return false;
  }
  ListFolder();
  ShowPath();
  return true;
}

void TRemoteDlgModel::UpOneLevel() {
  if (!SiteShown()) return;
  // With the root alone in the path there is no parent left, so the step up leads to the site list
  // and disconnects.
  if (pathItems_.size() <= 1) {
    ShowSiteList();
  } else {
    // The parent the path box shows, by name: where the server followed a
    // link, ".." is the parent of where it led.
    ChangeDirectory(pathItems_[pathItems_.size() - 2]);
  }
}

// Turns the raw listing into rows in two stages. entries_ receives everything that can be parsed,
// then rows_ receives what the mask lets through, so FindFile() can still find a file that is not
// displayed.
void TRemoteDlgModel::FillRemoteFileList() {
  entries_.clear();
  const tFTPServerType type = ctlFTP.GetServerType();
  for (const QString& line : QStringList(ctlFTP.ListingLines())) {
    TEntry e;
    quint8 kind = 0;
    if (!ctlFTP.ParseListLine(type, line, e.Name, e.Size, e.Date, e.Permissions, e.Owner, e.Group, kind)) continue;
    // An entry's Kind is 1 for a file, 2 for a link and 3 for a folder; other kinds are left out,
    // as are the dot entries.
    if (IsDotEntry(e.Name) || kind < 1 || kind > 3) continue;
    e.Kind = kind;
    entries_.push_back(e);
  }
  rows_.clear();
  // Links first, then folders, then the files the mask lets through.
  for (int kind : {2, 3, 1}) {
    // One pass for each kind groups the rows, while within a group the server's own order is kept.
    for (const TEntry& e : entries_) {
      if (e.Kind != kind) continue;
      TRow row{e.Name, TInternetFiles::FormatSizeKB(e.Size)};
      row.Modified = e.Date;
      row.Owner = e.Owner;
      row.Permissions = e.Permissions;
      row.Group = e.Group;
      // Rows number their kinds differently from entries: a file is 2 here, and both folders and
      // links are 1, because activating either one means trying to enter it. IsLink keeps the two
      // apart for the icon. The mask applies to files alone.
      if (kind == 1) {
        if (!Matches(e.Name)) continue;
        row.Type = TInternetFiles::GetFileTypeName(e.Name);
        row.Kind = 2;
      } else {
        row.Type = kind == 2 ? QStringLiteral("Symbolic Link") : QStringLiteral("File Folder");
        row.Kind = 1;
        row.IsLink = kind == 2;
      }
      rows_.push_back(row);
    }
  }
}

// Called when the selection moves. UserChose records that the name comes from the list, which
// stops CloseQuery() from adding the default extension to it.
void TRemoteDlgModel::RowChosen(int index) {
  if (index < 0 || index >= int(rows_.size())) return;
  UserChose = true;
  // Selecting a folder or link leaves FileName alone, so a name already entered survives browsing.
  if (SiteShown() && rows_[size_t(index)].Kind == 2) FileName = rows_[size_t(index)].Caption;
}

// Handles a double click and the menu commands that do the same. The answer is Close just when a
// file was activated and CloseQuery() agreed; the caller must then finish the dialog.
TRemoteClose TRemoteDlgModel::RowActivated(int index) {
  if (index < 0 || index >= int(rows_.size())) return TRemoteClose::Stay;
  UserChose = true;
  // A copy, because ChangeDirectory() rebuilds rows_ and a reference into it would no longer be
  // valid.
  const TRow row = rows_[size_t(index)];
  if (SiteShown()) {
    if (row.Kind == 1) {
      ChangeDirectory(row.Caption);
      return TRemoteClose::Stay;
    }
    FileName = row.Caption;
    return CloseQuery();
  }
  if (index == 0) {
    if (InternetSiteDialogs().AddInternetSite()) LoadSites();
  } else {
    // Row 0 is "Add Internet Site", so row 3 opens the site with index 2.
    ConnectRemoteSite(index - 1);
  }
  return TRemoteClose::Stay;
}

// Searches from the end, so if a name is listed twice the last entry counts. The comparison is
// case sensitive, and links and folders are not found. The pointer is valid until entries_ is next
// rebuilt.
const TRemoteDlgModel::TEntry* TRemoteDlgModel::FindFile(const QString& name) const {
  // Every file of the folder, also those the mask hides.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->Kind == 1 && it->Name == name) return &*it;
  return nullptr;
}

// Decides whether the current choice may close the dialog, asking the user where needed. It may
// change FileName, by trimming it or adding an extension, so the caller copies it back into the
// edit box.
TRemoteClose TRemoteDlgModel::CloseQuery() {
  if (!SiteShown()) return TRemoteClose::Stay;
  if (DirectoryMode) {
    // Without a known path there is nothing the caller could return to later, so the choice is
    // refused with the reason kept in folderUnknown_.
    if (folder_.isEmpty()) {
      MessageDlg(QStringLiteral("This folder cannot be chosen: ") + folderUnknown_ + QLatin1Char('.'), mtError, mbOK);
      return TRemoteClose::Stay;
    }
    // Directory mode transfers nothing, so the results for the caller are filled in here rather
    // than in Transfer().
    RemoteFile = folder_;
    SiteInfo = sites_[size_t(currentSite_)];
    return TRemoteClose::Close;
  }
  QString name = FileName.trimmed();
  if (name.isEmpty()) return TRemoteClose::Stay;
  if (HasWildcard(name)) {
    ApplyMask(name);
    return TRemoteClose::Stay;
  }
  // Adds the extension to a typed name that has none: "report" with DefaultExt "html" becomes
  // "report.html". Names picked from the list stay as they are, since a remote file may really
  // have no extension, and so do names entered while the mask is "*.*".
  if (!UserChose && fileMask_ != QLatin1String("*.*") && !DefaultExt.isEmpty() && QFileInfo(name).suffix().isEmpty())
    name += QLatin1Char('.') + DefaultExt;
  FileName = name;
  // Checked after the extension was added, so the question or warning shows the final name. A
  // missing file can be created when saving but ends the attempt when opening.
  if (!FindFile(name)) {
    if (saveMode_) {
      if (MessageDlg(name + QStringLiteral("\nThis file does not exist.\nDo you wish to create it?"), mtConfirmation,
                     mbYes | mbNo) != mrYes)
        return TRemoteClose::Stay;
    } else {
      MessageDlg(name + QStringLiteral("\nThis file cannot be found.\nMake sure the correct path and filename are given."),
                 mtWarning, mbOK);
      return TRemoteClose::Stay;
    }
  }
  // Asked for opening alone. The suffix is what follows the last dot, so "page.html.bak" is judged
  // as ".bak".
  if (!saveMode_ && !TabrixOptions().IsEditableExtension(QLatin1Char('.') + QFileInfo(name).suffix()) &&
      MessageDlg(QStringLiteral("Tabrix may not be able to edit files of this type.\nWould you like to edit this "
                                "remote file anyway?"),
                 mtConfirmation, mbYes | mbNo) != mrYes)
    return TRemoteClose::Stay;
  return TRemoteClose::Close;
}

// Picks text mode for the four listed extensions, in upper or lower case, and binary for the rest.
// Binary is the careful default, because FTP text mode may convert line ends and so damage other
// data.
TransferType TRemoteDlgModel::TransferTypeOf(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  for (const char* text : {"html", "htm", "shtml", "txt"})
    if (ext == QLatin1String(text)) return ttAsciiTransfer;
  return ttBinaryTransfer;
}

QString TRemoteDlgModel::RemotePathOf(const QString& name) const {
  // Never a path the dialog could not check: a page would go back to it.
  if (folder_.isEmpty()) return {};
  // One leading slash is dropped so that joining does not double it: "/pub" with "a.html" or
  // "/a.html" gives "/pub/a.html", and the root "/" gives "/a.html".
  const QString bare = name.startsWith(QLatin1Char('/')) ? name.mid(1) : name;
  return folder_.endsWith(QLatin1Char('/')) ? folder_ + bare : folder_ + QLatin1Char('/') + bare;
}

// Carries out the choice CloseQuery() accepted, and needs the connection still open. When opening,
// LocalFile is an output that names the downloaded copy; when saving, it is an input that the
// caller must have set to an existing file.
bool TRemoteDlgModel::Transfer() {
  // RemoteFile and SiteInfo were already set by CloseQuery().
  if (DirectoryMode) return SiteShown();
  if (!SiteShown()) return false;
  const QString name = FileName;
  // Set before the transfer, so the caller learns which site and path go with the file.
  SiteInfo = sites_[size_t(currentSite_)];
  RemoteFile = RemotePathOf(name);
  if (RemoteFile.isEmpty())
    return TransferFailed(QStringLiteral("Couldn't ") + (saveMode_ ? QStringLiteral("save ") : QStringLiteral("retrieve ")) +
                              name + QLatin1Char('.'),
                          QStringLiteral("The folder it is in cannot be told: ") + folderUnknown_ + QLatin1Char('.'));
  if (!saveMode_) {
    // A working copy of its own in the private folder, keeping the remote
    // extension; never the server's name in a shared folder.
    LocalFile = UniqueTempCopyName(name);
    if (LocalFile.isEmpty()) return false;
    ctlFTP.SetTransferMode(TransferTypeOf(name));
    SetStatus(QStringLiteral("Retrieving file..."));
    // The bare name is enough, as the server's current directory is the folder shown.
    if (!ctlFTP.GetFile(LocalFile, name, ctlFTP.ListedSize(name))) {
      // Whatever arrived before the failure is removed, so no partial copy stays in the temporary
      // folder.
      QFile::remove(LocalFile);
      return TransferFailed(QStringLiteral("Couldn't retrieve ") + name + QLatin1Char('.'), ctlFTP.GetLastErrorString());
    }
    SetStatus(QStringLiteral("File successfully retrieved."));
    return true;
  }
  // With no local file to send, the save ends without a message.
  if (!QFileInfo(LocalFile).isFile()) return false;
  // The mode follows the extension of the local file here, not that of the remote name.
  ctlFTP.SetTransferMode(TransferTypeOf(LocalFile));
  SetStatus(QStringLiteral("Saving file..."));
  if (!ctlFTP.PutFileWhole(LocalFile, name))
    return TransferFailed(QStringLiteral("Couldn't save ") + name + QLatin1Char('.'), UploadFailureReason(ctlFTP));
  // An upload can succeed and still have something to report; this is added to the status line and
  // does not turn the result into a failure.
  const QString problem = ctlFTP.UploadProblem();
  SetStatus(QStringLiteral("File successfully saved.") + (problem.isEmpty() ? QString() : QLatin1Char(' ') + problem));
  return true;
}

// Returns false in every case, so Transfer() can report a failure and leave in one statement.
bool TRemoteDlgModel::TransferFailed(const QString& what, const QString& reason) {
  SetStatus({});
  MessageDlg(reason.isEmpty() ? what : what + QStringLiteral("\n\n") + reason, mtError, mbOK);
  return false;
}

// May be called more than once: Finish(), a cancelled dialog and the destructor all come here, and
// a closed connection is not closed again.
void TRemoteDlgModel::Close() {
  if (ctlFTP.Connected()) ctlFTP.Disconnect();
  pathItems_.clear();
}

// Written straight away, so the choice lasts even if the dialog is cancelled; column widths are
// saved just by Finish().
void TRemoteDlgModel::SetViewStyle(int style) {
  viewStyle_ = style;
  TTabrixReg reg;
  if (reg.OpenSection(kRegKey, true)) reg.WriteInteger(QStringLiteral("View"), style);
}

// The names serve both as headings and as the registry values for the widths, and their order is
// that of the columns. Renaming one would lose its stored width.
const QStringList& TRemoteDlgModel::ColumnNames() {
  static const QStringList names{QStringLiteral("Name"),  QStringLiteral("Size"),        QStringLiteral("Type"),
                                 QStringLiteral("Modified"), QStringLiteral("Owner"), QStringLiteral("Permissions"),
                                 QStringLiteral("Group")};
  return names;
}

QList<int> TRemoteDlgModel::StoredColumnWidths() {
  QList<int> widths;
  TTabrixReg reg;
  if (!reg.OpenSection(kRegKey, false)) return widths;
  for (const QString& name : ColumnNames()) {
    const int width = ReadRegInteger(reg, name, -1);
    // Stops at the first missing width, so the result covers the leading columns without gaps: if
    // "Type" is missing, just the widths of "Name" and "Size" are returned.
    if (width < 0) break;
    widths << width;
  }
  return widths;
}

void TRemoteDlgModel::SaveViewSettings(const QList<int>& columnWidths) const {
  TTabrixReg reg;
  if (!reg.OpenSection(kRegKey, true)) return;
  reg.WriteInteger(QStringLiteral("View"), viewStyle_);
  for (int c = 0; c < columnWidths.size() && c < ColumnNames().size(); ++c)
    reg.WriteInteger(ColumnNames().at(c), columnWidths.at(c));
}

// Tells which menu commands suit a row. An index outside the list, such as the -1 for no
// selection, allows none of them.
TRemoteDlgModel::TPopListItems TRemoteDlgModel::PopListItems(int index) const {
  TPopListItems items;
  if (index < 0 || index >= int(rows_.size())) return items;
  if (SiteShown()) {
    items.Open = true;
  } else if (index == 0) {
    items.AddSite = true;
  } else {
    items.OpenSite = items.RemoveSite = items.ModifySite = true;
  }
  return items;
}

// Expects a row number of the site list, unlike RemoveSite(), which expects an index into sites_.
// Row 0 is refused, as it is no site.
void TRemoteDlgModel::ModifySite(int index) {
  if (SiteShown() || index < 1 || index > int(sites_.size())) return;
  InternetSiteDialogs().ModifyInternetSite(sites_[size_t(index - 1)]);
}

// Creates the folder inside the one shown. Forbidden characters are caught before the server is
// asked.
void TRemoteDlgModel::NewFolder(const QString& name) {
  if (name.isEmpty() || !SiteShown()) return;
  if (TInternetFiles::HasForbiddenFolderChar(name)) {
    MessageDlg(QStringLiteral("Folder names cannot contain any of the following characters :\n\\ / : * ? \" < > or |"),
               mtWarning, mbOK);
    return;
  }
  if (!ctlFTP.MakeDir(name)) {
    MessageDlg(QStringLiteral("Couldn't create the New Folder."), mtError, mbOK);
    return;
  }
  // The new folder is added at the end of the rows without fetching the listing again; it is not
  // in entries_, from which the rows are next rebuilt.
  TRow row{name};
  row.Type = QStringLiteral("File Folder");
  row.Kind = 1;
  rows_.push_back(row);
}

// Expects an index into sites_, so the menu passes row - 1; row 0 becomes -1 and is refused.
void TRemoteDlgModel::RemoveSite(int index) {
  if (index < 0 || index >= int(sites_.size())) return;
  if (MessageDlg(QStringLiteral("Are you sure you want to remove this Internet Site?"), mtConfirmation,
                 mbYes | mbNo) != mrYes)
    return;
  // The site leaves the list just if its file could be put in the trash; otherwise list and disk
  // would disagree. The indexes behind it then move down by one, so the rows are built anew.
  if (!TrashSiteFile(sites_[size_t(index)].SiteFile)) return;
  sites_.erase(sites_.begin() + index);
  ShowSiteList();
}

// ---------------------------------------------------------------------------
// TfrmRemoteDlg

TfrmRemoteDlg::TfrmRemoteDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmRemoteDlg"));
  EnterPressesTheFocusedButton(this);
  const auto named = [](auto* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
  };
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* LookInTxt = named(new QLabel(QStringLiteral("&FTP Server"), this), "LookInTxt");
  top->addWidget(LookInTxt);
  ptiServers = named(new QComboBox(this), "ptiServers");
  // The sites sit one step in, each folder of the path one more; the
  // captions stay plain so that they read and match as shown.
  ptiServers->setItemDelegate(new TIndentedItems(ptiServers));
  LookInTxt->setBuddy(ptiServers);
  top->addWidget(ptiServers, 1);
  auto tool = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = named(new QToolButton(this), name);
    b->setText(text);
    b->setToolTip(hint);
    top->addWidget(b);
    return b;
  };
  butUpOne = tool("butUpOne", QStringLiteral("Up"), QStringLiteral("Up One Level"));
  butNewFolder = tool("butNewFolder", QStringLiteral("New"), QStringLiteral("Create New Folder"));
  butList = tool("butList", QStringLiteral("List"), QStringLiteral("List"));
  butDetails = tool("butDetails", QStringLiteral("Details"), QStringLiteral("Details"));
  butNewFolder->setEnabled(false);
  layout->addLayout(top);
  lvMain = named(new QTreeWidget(this), "lvMain");
  lvMain->setRootIsDecorated(false);
  lvMain->setHeaderLabels(TRemoteDlgModel::ColumnNames());
  // One starting width for each of the seven columns. The stored widths can be fewer but not more,
  // so writing them over these stays within the list.
  columnWidths_ = {100, 100, 100, 100, 100, 100, 100};
  const QList<int> stored = TRemoteDlgModel::StoredColumnWidths();
  for (int c = 0; c < stored.size(); ++c) columnWidths_[c] = stored.at(c);
  for (int c = 0; c < columnWidths_.size(); ++c) lvMain->setColumnWidth(c, columnWidths_.at(c));
  // Hidden columns (the list view) report no width; the last shown one is kept.
  connect(lvMain->header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (width > 0 && column < columnWidths_.size()) columnWidths_[column] = width;
  });
  layout->addWidget(lvMain, 1);
  KeepDetailsInSight(*this, *lvMain);
  auto* nameRow = new QHBoxLayout;
  auto* lblName = named(new QLabel(QStringLiteral("File &name:"), this), "lblName");
  nameRow->addWidget(lblName);
  txtFileName = named(new QLineEdit(this), "txtFileName");
  lblName->setBuddy(txtFileName);
  nameRow->addWidget(txtFileName, 1);
  butOpen = named(new QPushButton(QStringLiteral("&Open"), this), "butOpen");
  butOpen->setDefault(true);
  nameRow->addWidget(butOpen);
  layout->addLayout(nameRow);
  auto* typeRow = new QHBoxLayout;
  auto* lblType = named(new QLabel(QStringLiteral("Files of &type:"), this), "lblType");
  typeRow->addWidget(lblType);
  cmbFileType = named(new QComboBox(this), "cmbFileType");
  lblType->setBuddy(cmbFileType);
  typeRow->addWidget(cmbFileType, 1);
  butCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "butCancel");
  typeRow->addWidget(butCancel);
  // The help button has nothing behind it.
  butHelp = named(new QPushButton(QStringLiteral("&Help"), this), "butHelp");
  butHelp->setAutoDefault(false);
  typeRow->addWidget(butHelp);
  layout->addLayout(typeRow);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(named(new QLabel(QStringLiteral("FTP Status:"), this), "Label1"));
  lblStatus = named(new QLabel(this), "lblStatus");
  statusRow->addWidget(lblStatus, 1);
  layout->addLayout(statusRow);

  popList = named(new QMenu(this), "popList");
  const auto item = [this, &named](const char* name, const QString& caption) {
    return named(popList->addAction(caption), name);
  };
  popAddSite = item("popAddSite", kAddSite);
  popOpenSite = item("popOpenSite", QStringLiteral("Open Site"));
  popRemoveSite = item("popRemoveSite", QStringLiteral("Remove Site"));
  popModifySite = item("popModifySite", QStringLiteral("Modify Site"));
  popOpen = item("popOpen", QStringLiteral("Open"));
  // The commands are shown or hidden just before the menu opens, so they match the row selected at
  // that moment.
  connect(popList, &QMenu::aboutToShow, this, &TfrmRemoteDlg::popListPopup);
  lvMain->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lvMain, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popList->popup(lvMain->viewport()->mapToGlobal(at)); });
  // Adding a site, opening a site or an entry: what a double click does.
  const auto activate = [this](int row) { ActivateRow(row); };
  connect(popAddSite, &QAction::triggered, this, [this, activate] { RunOnSelectedRow(activate); });
  connect(popOpenSite, &QAction::triggered, this, [this, activate] { RunOnSelectedRow(activate); });
  connect(popOpen, &QAction::triggered, this, [this, activate] { RunOnSelectedRow(activate); });
  connect(popRemoveSite, &QAction::triggered, this, [this] {
    RunOnSelectedRow([this](int row) {
      // RemoveSite() counts sites from 0, without the "Add Internet Site" row.
      Model.RemoveSite(row - 1);
      Refresh();
    });
  });
  connect(popModifySite, &QAction::triggered, this,
          [this] { RunOnSelectedRow([this](int row) { Model.ModifySite(row); }); });
  resize(560, 360);

  Model.OnStatus = [this](const QString& text) { lblStatus->setText(text); };
  // QDialog::accept() calls the virtual done(), where the choice is checked; the dialog can
  // therefore stay open after this button.
  connect(butOpen, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, [this] {
    // Abort() comes before reject(), which leads to done() and there to the normal disconnect.
    Model.ctlFTP.Abort();
    reject();
  });
  connect(butUpOne, &QToolButton::clicked, this, [this] {
    Model.UpOneLevel();
    Refresh();
  });
  connect(butNewFolder, &QToolButton::clicked, this, [this] {
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Create Folder"),
                                               QStringLiteral("Please enter New Folder name:"), QLineEdit::Normal, {},
                                               &ok);
    if (ok) Model.NewFolder(name);
    Refresh();
  });
  connect(butList, &QToolButton::clicked, this, [this] {
    Model.SetViewStyle(2);
    Refresh();
  });
  connect(butDetails, &QToolButton::clicked, this, [this] {
    Model.SetViewStyle(3);
    Refresh();
  });
  connect(lvMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // Refresh() clears and refills the list, which can move the current item; without this test
    // such a move would count as a choice by the user.
    if (refreshing_ || !item) return;
    Model.RowChosen(lvMain->indexOfTopLevelItem(item));
    if (!Model.FileName.isEmpty()) txtFileName->setText(Model.FileName);
  });
  connect(lvMain, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { ActivateRow(lvMain->indexOfTopLevelItem(item)); });
  connect(txtFileName, &QLineEdit::textEdited, this, [this](const QString& text) { Model.NameTyped(text); });
  connect(cmbFileType, &QComboBox::activated, this, [this](int index) {
    Model.SelectFileType(index);
    Refresh();
  });
  // activated is sent for choices by the user and not for setCurrentIndex(), so Refresh() can
  // select an item without starting another connection.
  connect(ptiServers, &QComboBox::activated, this, [this](int index) {
    // The kind tells how to read the item's data: an index into sites_ for a site, a full path for
    // a folder.
    switch (ptiServers->itemData(index, TIndentedItems::KindRole).toInt()) {
      case TIndentedItems::kRoot: Model.ShowSiteList(); break;
      case TIndentedItems::kAdd:
        if (InternetSiteDialogs().AddInternetSite()) Model.LoadSites();
        break;
      case TIndentedItems::kSite: Model.ConnectRemoteSite(ptiServers->itemData(index).toInt()); break;
      default: Model.ChangeDirectory(ptiServers->itemData(index).toString()); break;
    }
    Refresh();
  });
}

// The current item alone is not enough: it can remain current after its selection was removed, and
// a menu command must not act on a row that does not look selected. Returns -1 if there is none.
int TfrmRemoteDlg::SelectedRow() const {
  QTreeWidgetItem* item = lvMain->currentItem();
  return item && item->isSelected() ? lvMain->indexOfTopLevelItem(item) : -1;
}

void TfrmRemoteDlg::RunOnSelectedRow(const std::function<void(int row)>& work) {
  const int row = SelectedRow();
  if (row >= 0) work(row);
}

// On Close it goes directly to Finish(). RowActivated() has already run CloseQuery(), and passing
// through done() would ask the user the same questions twice.
void TfrmRemoteDlg::ActivateRow(int row) {
  if (Model.RowActivated(row) == TRemoteClose::Close) {
    txtFileName->setText(Model.FileName);
    Finish();
    return;
  }
  Refresh();
}

void TfrmRemoteDlg::popListPopup() {
  const TRemoteDlgModel::TPopListItems shown = Model.PopListItems(SelectedRow());
  popAddSite->setVisible(shown.AddSite);
  popOpenSite->setVisible(shown.OpenSite);
  popRemoveSite->setVisible(shown.RemoveSite);
  popModifySite->setVisible(shown.ModifySite);
  popOpen->setVisible(shown.Open);
}

// Brings the controls in line with the model's settings. The caller must set the mode, Filter and
// FilterIndex before this, as they are read here, and the dialog starts at the site list.
void TfrmRemoteDlg::Prepare() {
  setWindowTitle(Model.Caption());
  butOpen->setText(Model.SaveMode() ? QStringLiteral("&Save") : QStringLiteral("&Open"));
  butNewFolder->setEnabled(Model.SaveMode());
  cmbFileType->clear();
  // FileTypes() also fills the masks and applies the one at FilterIndex, which is why setting the
  // index below needs no further call to the model.
  cmbFileType->addItems(Model.FileTypes());
  cmbFileType->setCurrentIndex(Model.FilterIndex);
  txtFileName->setEnabled(!Model.DirectoryMode);
  cmbFileType->setEnabled(!Model.DirectoryMode);
  Model.LoadSites();
  Refresh();
}

// Redraws the site box and the list from the model. Handlers call it after each action that can
// change the sites, the folder or the rows, so the widgets hold no state of their own beyond the
// selection and the typed name.
void TfrmRemoteDlg::Refresh() {
  // Stays set until the end, to keep currentItemChanged from acting on the rebuild.
  refreshing_ = true;
  ptiServers->clear();
  const auto add = [this](const QString& caption, int indent, int kind, const QVariant& data = {}) {
    ptiServers->addItem(ItemIcon(kind == TIndentedItems::kAdd    ? kAddSiteImage
                                 : kind == TIndentedItems::kPath ? kFolderImage
                                                                 : kSiteImage),
                        caption, data);
    ptiServers->setItemData(ptiServers->count() - 1, indent, TIndentedItems::IndentRole);
    ptiServers->setItemData(ptiServers->count() - 1, kind, TIndentedItems::KindRole);
  };
  add(QStringLiteral("Internet Sites (FTP)"), 0, TIndentedItems::kRoot);
  add(kAddSite, 1, TIndentedItems::kAdd);
  // Item 0, the root, is selected unless a site is connected.
  int shown = 0;
  for (int i = 0; i < int(Model.Sites().size()); ++i) {
    add(Model.SiteCaption(i), 1, TIndentedItems::kSite, i);
    if (i != Model.CurrentSite()) continue;
    // The connected site's folder chain follows its own item, each piece a
    // level deeper; the last piece is the folder shown.
    int depth = 2;
    for (const QString& path : Model.PathItems()) {
      // Cuts the last name out of the path: "/pub/docs/" loses its final slash and then all up to
      // the last one, leaving "docs". The root would end up empty, so it is shown as "/".
      QString name = path;
      name.chop(1);
      name = path == QLatin1String("/") ? path : name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
      add(name, depth, TIndentedItems::kPath, path);
      ++depth;
    }
    // Taken right after the chain was added, so it points to the deepest folder, or to the site
    // itself if there is no chain.
    shown = ptiServers->count() - 1;
  }
  ptiServers->setCurrentIndex(shown);
  lvMain->clear();
  for (const TRemoteDlgModel::TRow& row : Model.Rows()) {
    auto* item = new QTreeWidgetItem(
        QStringList{row.Caption, row.Size, row.Type, row.Modified, row.Owner, row.Permissions, row.Group});
    // The site list: "Add Internet Site" first, then the sites; a folder:
    // its links, folders and files, each file by its type.
    const int at = lvMain->topLevelItemCount();
    item->setIcon(0, !Model.SiteShown() ? ItemIcon(at == 0 ? kAddSiteImage : kSiteImage)
                     : row.Kind == 2    ? FileTypeIcon(row.Caption)
                     : row.IsLink       ? ItemIcon(kLinkImage)
                                        : ItemIcon(kFolderImage));
    lvMain->addTopLevelItem(item);
  }
  // The details view, style 3, applies to folders alone; site rows have just a caption, so the
  // other six columns and the header are hidden for them.
  const bool report = Model.SiteShown() && Model.ViewStyle() == 3;
  lvMain->setHeaderHidden(!report);
  for (int c = 1; c < 7; ++c) lvMain->setColumnHidden(c, !report);
  // The dates are the server's own text: their column takes the room they
  // need, whatever width was kept for it.
  if (report) {
    // The cast is needed because QTreeView redeclares sizeHintForColumn() as protected, while it
    // is public in QAbstractItemView. Widening the column also reaches columnWidths_ through
    // sectionResized, so the new width is saved.
    const int dates = static_cast<QAbstractItemView*>(lvMain)->sizeHintForColumn(3);
    if (lvMain->columnWidth(3) < dates) lvMain->setColumnWidth(3, dates);
  }
  butDetails->setEnabled(Model.SiteShown());
  refreshing_ = false;
}

// All ways of closing meet here. Returning without QDialog::done() keeps the dialog open, which is
// how a refused choice or the opening of a site is handled.
void TfrmRemoteDlg::done(int result) {
  if (result == Accepted) {
    if (!Model.SiteShown()) {
      // OK on the site list opens the chosen site.
      const int row = lvMain->currentItem() ? lvMain->indexOfTopLevelItem(lvMain->currentItem()) : -1;
      if (row >= 0) Model.RowActivated(row);
      Refresh();
      return;
    }
    // The edit box has the last word on the name, whatever row was selected before.
    Model.FileName = txtFileName->text();
    if (Model.CloseQuery() != TRemoteClose::Close) {
      txtFileName->setText(Model.FileName);
      txtFileName->selectAll();
      Refresh();
      return;
    }
    txtFileName->setText(Model.FileName);
    Finish();
    return;
  }
  Model.Close();
  QDialog::done(result);
}

// Expects a choice that CloseQuery() has accepted. It calls QDialog::done() itself, because this
// class's own done() would begin the check again.
void TfrmRemoteDlg::Finish() {
  Model.SaveViewSettings(columnWidths_);
  // A failed transfer closes the dialog as cancelled: the caller does nothing.
  const bool ok = Model.Transfer();
  // Comes after the transfer, which needs the connection, and before the dialog ends, so that no
  // connection is left open behind it.
  Model.Close();
  QDialog::done(ok ? Accepted : Rejected);
}

namespace {
// Registers a check instead of a fixed answer, so it reports the slot as it is when asked: true as
// long as no site dialogs are installed.
const TServiceSlotRegistration registered{"InternetSiteDialogs", [] { return InstalledSiteDialogs() == nullptr; }};
}  // namespace

}  // namespace tabrix
