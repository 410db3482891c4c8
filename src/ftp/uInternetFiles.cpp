/*
 * Keeps the tree of Internet Sites and their folders, the file list of the chosen folder and the
 * FTP connection behind both. OpenSite closes a site already open, logs in, finds the start
 * folder, builds the nodes down to it and hands the last one to SelectFolder, which shows a cached
 * listing or asks the server for one. The client reports back through FtpError and FtpInfo, where
 * connected_ and errorShown_ decide what the user is told. Settings come from the site file, the
 * password from the keyring or else that file, and CloseSite returns a node to its unopened state.
 */
#include "ftp/uInternetFiles.h"

#include "common/ServiceSlot.h"
#include "common/uListSort.h"
#include "common/uPathUtils.h"
#include "common/uScrambler.h"
#include "common/uSoundEvents.h"
#include "common/uUIChores.h"
#include "ftp/fLoginPassword.h"
#include "ftp/uFtpMessages.h"
#include "platform/AppPaths.h"
#include "platform/FileOps.h"
#include "platform/IniFile.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "shell/uPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMimeDatabase>
#include <algorithm>
#include <numeric>

namespace tabrix {

namespace {

const QString kSection = QStringLiteral("Internet Site");
// Text of the single child under a site that is not open. GetOpenNode recognises the open site by
// the absence of this child.
const QString kDummy = QStringLiteral("Dummy");
const QString kNormal = QStringLiteral("Normal");

TInternetFiles*& Installed() {
  static TInternetFiles* model = nullptr;
  return model;
}

// A listing's own date and time: invalid parts fall back as the list shows them.
QString DateText(const QDate& date, const QTime& time) {
  // Date and time fall back separately: an invalid date reads 01/01/1981 and an invalid time
  // 12:00, so a good date survives a bad time.
  const QDate d = date.isValid() ? date : QDate(1981, 1, 1);
  const QTime t = time.isValid() ? time : QTime(12, 0);
  return d.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + t.toString(QStringLiteral("hh:mm"));
}

int NumberOr(const QString& text, int fallback) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : fallback;
}

// MM-DD-YY hh:mmAM, or with a four-digit year.
QString DosDate(const QString& text, const QDateTime& now) {
  // Traced: "03-07-24  02:15PM" splits at the first blank into month 3, day 7, year 24 and
  // "02:15PM", which becomes 14:15, so the list shows "07/03/2024 14:15".
  const QString t = text.trimmed();
  const int blank = t.indexOf(QLatin1Char(' '));
  const QString datePart = blank < 0 ? t : t.left(blank);
  const QString timePart = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
  const QStringList d = datePart.split(QLatin1Char('-'));
  const int month = NumberOr(d.value(0), 1);
  const int day = NumberOr(d.value(1), 1);
  const QString yearText = d.value(2);
  int year = NumberOr(yearText, -1);
  // A missing or unreadable year counts as the current one.
  if (year < 0) {
    year = now.date().year();
  } else if (yearText.trimmed().size() <= 2) {
    // Two digits from 70 up belong to the 1900s and the rest to the 2000s: 99 is 1999 and 24 is
    // 2024. A four-digit year skips this branch.
    year += year >= 70 ? 1900 : 2000;
  }
  int hour = NumberOr(timePart.left(2), -1);
  const int minute = NumberOr(timePart.mid(3, 2), 0);
  const QString half = timePart.mid(5).trimmed().toUpper();
  // An unreadable hour becomes noon. 12AM is hour 0, while 12PM stays 12 because only hours below
  // 12 are raised; a time without AM or PM is taken as it stands.
  if (hour < 0) {
    hour = 12;
  } else if (half == QLatin1String("PM") && hour < 12) {
    hour += 12;
  } else if (half == QLatin1String("AM") && hour == 12) {
    hour = 0;
  }
  return DateText(QDate(year, month, day), QTime(hour, minute));
}

// Mon DD hh:mm (within the last months) or Mon DD YYYY.
QString UnixDate(const QString& text, const QDateTime& now) {
  // The English names are fixed here so that the user's locale plays no part. A name not in the
  // table leaves the month at January.
  static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // simplified() folds the double blank that pads a one-digit day, so "Mar  7 2023" still gives
  // exactly three parts.
  const QStringList parts = text.simplified().split(QLatin1Char(' '));
  int month = 1;
  for (int m = 0; m < 12; ++m)
    if (parts.value(0) == QLatin1String(months[m])) month = m + 1;
  const int day = NumberOr(parts.value(1), 1);
  const QString rest = parts.value(2);
  const int colon = rest.indexOf(QLatin1Char(':'));
  // No colon means the third part is a year and the server gave no time, so noon stands in.
  // Without a third part the year is 0, which QDate rejects, and DateText falls back to its own
  // date.
  if (colon < 0) return DateText(QDate(NumberOr(rest, 0), month, day), QTime(12, 0));
  bool okHour = false, okMinute = false;
  const int hour = rest.left(colon).toInt(&okHour);
  const int minute = rest.mid(colon + 1).toInt(&okMinute);
  const QTime time = okHour && okMinute ? QTime(hour, minute) : QTime(12, 0);
  // Read on 10 January 2024, "Dec 28 09:30" first becomes 28 December 2024, which lies ahead, and
  // so ends as 28 December 2023. The one day of grace allows for a server whose clock or time zone
  // runs ahead.
  QDate date(now.date().year(), month, day);
  // Servers show the time instead of the year for the last months only: a
  // date more than a day ahead of today is last year's.
  if (date.isValid() && date > now.date().addDays(1)) date = QDate(date.year() - 1, month, day);
  return DateText(date, time);
}

QMimeType MimeOf(const QString& fileName) {
  static QMimeDatabase db;
  // Matched by the name alone, since the file is on the server and there is no local content to
  // look into.
  return db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
}

// The text a cached entry shows in a column of the list.
QString ColumnText(const FTP_FILE_INFO& e, int column) {
  // The same texts serve for display and for sorting, so a change here alters the order of the
  // list as well. Column 0 and unknown columns give the name.
  switch (column) {
    case TInternetFiles::colSize: return TInternetFiles::FormatSizeKB(e.Size);
    case TInternetFiles::colType: return e.FileType;
    case TInternetFiles::colModified: return e.Date;
    case TInternetFiles::colPermissions: return e.Permissions;
    case TInternetFiles::colOwner: return e.Owner;
    case TInternetFiles::colGroup: return e.Group;
    default: return e.Name;
  }
}

// A link's icon, else the icon of the file's type as the file lists show it.
QIcon IconOf(const FTP_FILE_INFO& entry) {
  if (entry.IsLink) {
    static const QIcon link = ProgramIcon(QStringLiteral("icoLink"));
    return link;
  }
  return FileTypeIcon(entry.Name);
}

}  // namespace

// ---------------------------------------------------------------------------
// TDirInfo

FTP_FILE_INFO TDirInfo::GetEntry(int index) const {
  // An index out of range gives an empty entry rather than an error; ShowCachedFiles passes over
  // entries without a name.
  return index >= 0 && index < Count() ? entries_[size_t(index)] : FTP_FILE_INFO{};
}

void TDirInfo::AddEntry(const QString& Name, const QString& Size, const QString& Date, const QString& Permissions,
                        const QString& Owner, const QString& Group, const QString& FileType, int Kind) {
  // The first entry of a name wins. index_ maps each name to its position in entries_, so Count()
  // must be taken before the entry is pushed: at that moment it is the position the new entry will
  // get.
  if (index_.contains(Name)) return;
  index_.insert(Name, Count());
  // The values follow the order of the struct's fields, with the type before owner and group, not
  // the order of the parameters.
  entries_.push_back({Name, Size, Date, Permissions, FileType, Owner, Group, Kind == 2});
}

void TDirInfo::RemoveEntry(const QString& Name) {
  const auto it = index_.constFind(Name);
  if (it == index_.constEnd()) return;
  // The position is read through the iterator before index_ is cleared. Each entry behind the
  // removed one moves up by one, which is why the whole index is built anew.
  entries_.erase(entries_.begin() + *it);
  index_.clear();
  for (int i = 0; i < Count(); ++i) index_.insert(entries_[size_t(i)].Name, i);
}

void TDirInfo::Clear() {
  entries_.clear();
  index_.clear();
}

// ---------------------------------------------------------------------------
// TFileListModel

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == 0) result |= Qt::ItemIsEditable;
  return result;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const FTP_FILE_INFO& e = rows_[size_t(index.row())];
  if (role == Qt::DisplayRole) return ColumnText(e, index.column());
  // Rename starts from the name as it stands.
  if (role == Qt::EditRole && index.column() == 0) return e.Name;
  if (role == Qt::DecorationRole && index.column() == 0) return IconOf(e);
  return {};
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* const names[7] = {"Name", "Size", "Type", "Modified", "Permissions", "Owner", "Group"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 6) return {};
  return QString::fromLatin1(names[section]);
}

QIcon TFileListModel::Icon(int row) const {
  return row >= 0 && row < int(rows_.size()) ? IconOf(rows_[size_t(row)]) : QIcon();
}

QString TFileListModel::Text(int row, int column) const {
  return row >= 0 && row < int(rows_.size()) ? ColumnText(rows_[size_t(row)], column) : QString();
}

void TFileListModel::Assign(std::vector<FTP_FILE_INFO> rows) {
  // A model reset makes views drop their selection and persistent indexes, so row numbers kept
  // from before no longer apply.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void TFileListModel::SortByColumn(int column) {
  // The rows' texts are made once, not at every comparison.
  std::vector<std::pair<TListRow, size_t>> keyed;
  // Each row's texts are paired with its present position, and the pairs are sorted. The stable
  // sort leaves rows that compare equal in the order they had.
  keyed.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    TListRow row;
    row.Caption = ColumnText(rows_[i], 0);
    for (int c = 1; c < 7; ++c) row.SubItems << ColumnText(rows_[i], c);
    keyed.emplace_back(std::move(row), i);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [column](const auto& a, const auto& b) {
    return CompareInternetFileItems(a.first, b.first, column) < 0;
  });
  std::vector<FTP_FILE_INFO> sorted;
  sorted.reserve(rows_.size());
  // Each position occurs once among the pairs, so every row is moved exactly once; Assign then
  // replaces the emptied rows.
  for (const auto& k : keyed) sorted.push_back(std::move(rows_[k.second]));
  Assign(std::move(sorted));
}

void TFileListModel::RemoveRow(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  // Views must hear of the removal before and after it, so the erase has to stay between the two
  // calls, and the range check before them.
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

// ---------------------------------------------------------------------------
// Site files

namespace {
const QString kSiteAccountPrefix = QStringLiteral("Internet Site\\");
}  // namespace

// Server, port and login are part of the account, so a password kept for one server is not looked
// up for another after the site file is edited.
QString SitePasswordAccount(const QString& siteName, const QString& server, int port, const QString& login) {
  // The key holds no backslash: the name is all between the prefix and the last one.
  return ServerPasswordAccount(kSiteAccountPrefix + siteName, server, port, login);
}

QString SiteNameOfFile(const QString& siteFile) {
  const QString name = QFileInfo(siteFile).fileName();
  // Only the last extension is cut: "my.site.tis" gives "my.site". A name without a dot is
  // returned whole.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

TSecretPlace SitePasswordPlace(const QString& siteFile, const QString& server, int port, const QString& login) {
  const QString name = SiteNameOfFile(siteFile);
  return {QLatin1String(kSitePasswordService), SitePasswordAccount(name, server, port, login),
          QStringLiteral("Tabrix Internet Site ") + name};
}

// shownName affects only the name given with the account. The place of the password is derived
// from the file name, so a different caption does not lead to a different keyring entry.
TLoginAccount SiteLoginAccount(const TSiteInfo& site, const QString& shownName) {
  return {shownName.isEmpty() ? SiteNameOfFile(site.SiteFile) : shownName, site.Server, site.Port, site.Login,
          SitePasswordPlace(site.SiteFile, site.Server, site.Port, site.Login)};
}

bool EnsureSitePassword(TSiteInfo& site) { return EnsureLoginPassword(SiteLoginAccount(site), site.Password); }

void ClearSiteFilePassword(const QString& siteFile, const QString& password) {
  if (!QFileInfo(siteFile).isFile()) return;
  try {
    TIniFile ini(siteFile);
    // The file's password is cleared only if it is still the one given. This may run after the
    // keyring has answered, and a different password written to the file by then must stay.
    if (ScramblePassword(ReadSiteFileValues(ini).Password, QStringLiteral("DEC")) != password) return;
    ini.WriteString(kSection, QStringLiteral("Password"), QString());
  } catch (const EIniFileException&) {
    // The file keeps it; the keyring is read first all the same.
  }
}

QString InternetSitesFolder() { return AppDir() + QStringLiteral("Internet"); }

FTP_SITE_INFO ReadSiteFile(const QString& siteFile, bool* passwordFromFile) {
  return ReadSiteFile(TIniFile(siteFile), siteFile, passwordFromFile);
}

// The password is returned as the file holds it, still scrambled; ReadSiteFile decodes it. Missing
// keys give port 21, a time-out of 10 and keep-alive on.
TSiteFileValues ReadSiteFileValues(const TIniFile& ini) {
  TSiteFileValues values;
  values.Name = ini.ReadString(kSection, QStringLiteral("Name"), {});
  values.Server = ini.ReadString(kSection, QStringLiteral("Server"), {});
  values.Login = ini.ReadString(kSection, QStringLiteral("Login"), {});
  values.Directory = ini.ReadString(kSection, QStringLiteral("Directory"), {});
  values.Password = ini.ReadString(kSection, QStringLiteral("Password"), {});
  values.Port = ini.ReadInteger(kSection, QStringLiteral("Port"), 21);
  values.TimeOut = ini.ReadInteger(kSection, QStringLiteral("TimeOut"), 10);
  values.KeepAlive = ini.ReadBool(kSection, QStringLiteral("KeepAlive"), true);
  return values;
}

// Clears three places: the password remembered for the session, the keyring entry for this server,
// port and login, and the entry named by the site alone.
void ForgetSitePassword(const QString& siteFile, const TSiteFileValues& values) {
  const TSecretPlace place = SitePasswordPlace(siteFile, values.Server, values.Port, values.Login);
  ForgetSessionPassword(place);
  ForgetSecret(place.Service, place.Account);
  ForgetSecret(place.Service, kSiteAccountPrefix + SiteNameOfFile(siteFile));
}

bool TrashSiteFile(const QString& siteFile) {
  // A file that is already gone counts as success, so RemoveSite can still take its node out of
  // the tree.
  if (!QFileInfo::exists(siteFile)) return true;
  // Read before the file goes: the server and user its password was kept for.
  TSiteFileValues values;
  try {
    values = ReadSiteFileValues(TIniFile(siteFile));
  } catch (const EIniFileException&) {
    // What the keyring holds for it stays, offered to that server and user only.
  }
  if (!MoveToTrash(siteFile)) {
    MessageDlg(QStringLiteral("The Internet Site file %1 could not be moved to the trash.").arg(siteFile), mtError,
               mbOK);
    return false;
  }
  // Done only after the file has gone to the trash: if the move fails, the site stays usable with
  // its password.
  ForgetSitePassword(siteFile, values);
  return true;
}

FTP_SITE_INFO ReadSiteFile(const TIniFile& ini, const QString& siteFile, bool* passwordFromFile) {
  const TSiteFileValues values = ReadSiteFileValues(ini);
  FTP_SITE_INFO site;
  site.SiteFile = siteFile;
  site.Server = values.Server;
  site.Login = values.Login;
  site.InitialDir = values.Directory;
  site.Port = values.Port;
  // A value of 10 in the file becomes 10000 here. FTP_SITE_INFO and TSiteFileValues therefore hold
  // the time-out in different units.
  site.TimeOut = values.TimeOut * 1000;
  const KeyringResult stored = LoadSecret(QLatin1String(kSitePasswordService),
                                          SitePasswordAccount(SiteNameOfFile(siteFile), site.Server, site.Port, site.Login));
  // Every status but Ok falls back to the file, including a keyring that could not be reached. The
  // flag is then true even if the file has no password either, so callers must test for an empty
  // one themselves.
  const bool fromFile = stored.status != KeyringStatus::Ok;
  site.Password = fromFile ? ScramblePassword(values.Password, QStringLiteral("DEC")) : stored.secret;
  if (passwordFromFile) *passwordFromFile = fromFile;
  return site;
}

// ---------------------------------------------------------------------------
// TInternetFiles

TInternetFiles::TInternetFiles(QObject* owner) : QObject(owner), ftp_(std::make_unique<TBrindleFTP>()) {
  // Both callbacks hold this object's address, so the destructor empties them before the client
  // goes.
  ftp_->OnFtpError = [this](TBrindleFTP*, tFtpError error, const QString& text) { FtpError(error, text); };
  ftp_->OnFtpInfo = [this](TBrindleFTP*, tFtpInfo info, const QString& text) { FtpInfo(info, text); };
  for (int i = 0; i < ColumnCount; ++i) sortOrders_ << kNormal;
  root_ = new QStandardItem(QStringLiteral("Internet"));
  SetNodeImages(root_, 14, 14);
  tree_.appendRow(root_);
  // Once a minute, but the timer is started only by OpenSite for a site that asks for it.
  keepAlive_.setInterval(60000);
  connect(&keepAlive_, &QTimer::timeout, this, &TInternetFiles::KeepAliveTimer);
  InstallInternetFilesSortOrder(this);
}

TInternetFiles::~TInternetFiles() {
  // The object is withdrawn first, so that InternetFiles() no longer hands out a model being taken
  // down. The slot is emptied only if it still holds this model, since another may have been
  // installed meanwhile.
  InstallInternetFilesSortOrder(nullptr);
  if (Installed() == this) Installed() = nullptr;
  keepAlive_.stop();
  if (connected_) ftp_->Disconnect();
  progress_.reset();
  ftp_->OnFtpError = nullptr;
  ftp_->OnFtpInfo = nullptr;
}

TInternetFiles* InternetFiles() { return Installed(); }
void InstallInternetFiles(TInternetFiles* model) { Installed() = model; }

// Counts the steps up to the top: the root is 0, a site 1, its "/" folder 2, folders below that 3
// and more, and null is -1. The checks for 1 and for below 2 in this class rest on these numbers.
int TInternetFiles::NodeLevel(QStandardItem* node) {
  int level = -1;
  for (; node; node = node->parent()) ++level;
  return level;
}

void TInternetFiles::SetNodeImages(QStandardItem* node, int normal, int selected) {
  node->setData(normal, ImageRole);
  node->setData(selected, SelectedImageRole);
}

QStandardItem* TInternetFiles::NewFolderItem(const QString& name) {
  auto* item = new QStandardItem(name);
  SetNodeImages(item, 12, 13);
  return item;
}

// Must run before a node is deleted. The maps are keyed by the node's address, and a later node
// may be given the same address and would then inherit a stale site or cache. The selection moves
// up to the parent.
void TInternetFiles::FreeNodeData(QStandardItem* node) {
  if (!node || node == root_) return;
  sites_.erase(node);
  caches_.erase(node);
  if (lastNode_ == node) lastNode_ = nullptr;
  if (listedNode_ == node) listedNode_ = nullptr;
  if (selected_ == node) selected_ = node->parent();
}

void TInternetFiles::DeleteChildren(QStandardItem* node) {
  nodeDelete_ = true;
  while (node->rowCount() > 0) DeleteNode(node->child(node->rowCount() - 1));
  nodeDelete_ = false;
}

void TInternetFiles::DeleteNode(QStandardItem* node) {
  // The flag is restored rather than cleared, because this method calls itself and is also called
  // from DeleteChildren, where it must stay set until the outermost call ends.
  const bool was = nodeDelete_;
  nodeDelete_ = true;
  while (node->rowCount() > 0) DeleteNode(node->child(node->rowCount() - 1));
  FreeNodeData(node);
  QStandardItem* parent = node->parent() ? node->parent() : tree_.invisibleRootItem();
  // Removing the row destroys the item, so node must not be used after this line. Its children
  // went the same way before it, each through FreeNodeData.
  parent->removeRow(node->row());
  nodeDelete_ = was;
}

// Null means the folder has not been listed; an empty folder that was listed has a cache with no
// entries.
TDirInfo* TInternetFiles::CacheOf(QStandardItem* node) const {
  const auto it = caches_.find(node);
  return it == caches_.end() ? nullptr : it->second.get();
}

const FTP_SITE_INFO* TInternetFiles::SiteOfNode(QStandardItem* node) const {
  const auto it = sites_.find(node);
  return it == sites_.end() ? nullptr : &it->second;
}

QString TInternetFiles::SiteFileOfNode(QStandardItem* node) const {
  const FTP_SITE_INFO* site = SiteOfNode(node);
  return site ? site->SiteFile : QString();
}

QStandardItem* TInternetFiles::FindSiteNode(const QString& name) const {
  for (int i = 0; i < root_->rowCount(); ++i)
    if (root_->child(i)->text() == name) return root_->child(i);
  return nullptr;
}

void TInternetFiles::LoadInternetSites() {
  // Adds to what the tree already holds, so a second call would show each site twice.
  const QDir folder(InternetSitesFolder());
  if (!folder.exists()) return;
  for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.tis")}, QDir::Files, QDir::Name))
    AddSiteNode(file.absoluteFilePath());
}

QStandardItem* TInternetFiles::AddSiteNode(const QString& siteFile) {
  auto* node = new QStandardItem(SiteNameOfFile(siteFile));
  SetNodeImages(node, 15, 15);
  FTP_SITE_INFO site;
  site.SiteFile = QFileInfo(siteFile).absoluteFilePath();
  // Recorded before the node joins the tree, so that code answering the tree's signals already
  // finds the file. Only the path is known at this point; ConnectInternetSite fills in the rest.
  sites_[node] = site;
  node->appendRow(new QStandardItem(kDummy));
  root_->appendRow(node);
  return node;
}

// Reads every site in full, which includes a keyring look-up for each. GetSiteNames needs the file
// names alone and avoids that cost.
void TInternetFiles::GetSiteList(std::vector<FTP_SITE_INFO>& list) {
  list.clear();
  const QDir folder(InternetSitesFolder());
  for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.tis")}, QDir::Files, QDir::Name))
    list.push_back(ReadSiteFile(file.absoluteFilePath()));
}

void TInternetFiles::GetSiteNames(QStringList& names) {
  names.clear();
  const QDir folder(InternetSitesFolder());
  for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.tis")}, QDir::Files, QDir::Name))
    names << SiteNameOfFile(file.fileName());
}

QStandardItem* TInternetFiles::GetOpenNode() const {
  for (int i = 0; i < root_->rowCount(); ++i) {
    QStandardItem* site = root_->child(i);
    if (site->rowCount() == 0 || site->child(0)->text() != kDummy) return site;
  }
  return nullptr;
}

bool TInternetFiles::OpenSite(QStandardItem* siteNode) {
  if (!siteNode || NodeLevel(siteNode) != 1) return false;
  TBusyCursor cursor;
  TBusyScope busy(busy_);
  // Clears the status line on every way out, so the early returns below need not do it.
  struct TStatusClear {
    TInternetFiles* self;
    ~TStatusClear() { self->SetStatus({}); }
  } statusClear{this};
  ftp_->SetWinsockStarted(true);
  if (!ftp_->WinsockStarted()) {
    MessageDlg(QStringLiteral("Couldn't initialise Winsock."), mtError, mbOK);
    return false;
  }
  SetStatus(QStringLiteral("Opening Internet Site..."));
  if (connected_) {
    if (MessageDlg(QStringLiteral("You are already viewing an Internet Site. Do you want to close it and open this site?"),
                   mtConfirmation, mbYes | mbNo) != mrYes)
      return false;
    // The old site is closed before siteSettings_ is replaced, so its settings stay in place while
    // it shuts down.
    CloseSite(GetOpenNode());
  }
  // Set before connecting because FtpError takes the server name for its boxes from these
  // settings, also when the connection fails.
  siteSettings_ = std::make_unique<TIniFile>(SiteFileOfNode(siteNode));
  if (!ConnectInternetSite(siteNode)) return false;
  const TSiteFileValues values = ReadSiteFileValues(*siteSettings_);
  if (values.KeepAlive) keepAlive_.start();
  QString why;
  const QString start = EnterStartFolder(values.Directory, &why);
  if (start.isEmpty()) {
    // The tree would show some other folder as the site's: nothing is
    // shown rather than a folder the user did not choose.
    MessageDlg(QStringLiteral("Tabrix could not open the Internet Site %1: %2.").arg(siteNode->text(), why), mtError,
               mbOK);
    // The login has succeeded by now, so returning false alone would leave the connection and the
    // keep-alive timer running.
    CloseSite(siteNode);
    return false;
  }
  rootDirectory_ = start;
  // "/pub/docs/" becomes "/pub/docs" and gives the nodes "/", "pub" and "docs"; "/" becomes empty
  // and gives the "/" node alone.
  if (rootDirectory_.endsWith(QLatin1Char('/'))) rootDirectory_.chop(1);
  DeleteChildren(siteNode);
  QStandardItem* node = NewFolderItem(QStringLiteral("/"));
  siteNode->appendRow(node);
  QStringList pieces;
  SplitRemotePath(rootDirectory_, pieces);
  for (const QString& piece : pieces) {
    QStandardItem* child = NewFolderItem(piece);
    node->appendRow(child);
    node = child;
  }
  selected_ = node;
  // Not skipped as already selected, since ConnectInternetSite set lastNode_ to null. This is the
  // step that fetches the first listing.
  SelectFolder(node);
  PlaySoundEvent(QStringLiteral("TabrixFTPConnect"));
  return true;
}

QString TInternetFiles::EnterStartFolder(const QString& directory, QString* why) {
  // A folder the server accepted by its full path is known by that path,
  // whatever the server then calls it; one named from the log-in folder
  // is made full from that folder's path, checked.
  QString full;
  // A path from the top is used as it is; another is joined to the log-in folder, so "docs" under
  // "/home/web" gives "/home/web/docs". If the log-in folder is unknown, full stays empty and the
  // name is sent as typed.
  if (directory.startsWith(QLatin1Char('/'))) {
    full = CleanServerPath(directory);
  } else if (!directory.isEmpty()) {
    const QString login = TServerWalk::FolderHere(*ftp_);
    if (!login.isEmpty()) full = CleanServerPath(JoinRemotePath(login, directory));
  }
  if (!directory.isEmpty()) {
    if (ftp_->ChangeDir(full.isEmpty() ? directory : full)) {
      if (!full.isEmpty()) return full;
    } else if (!Cancelled) {
      ShowMessage(QStringLiteral("Couldn't change to initial directory"));
    }
  }
  // Reached with no folder set, with one the server refused, or with one whose full path is
  // unknown. A refused folder is thus no failure: the site opens where the server stands. An empty
  // result makes OpenSite give up.
  return TServerWalk::FolderHere(*ftp_, why);
}

bool TInternetFiles::ConnectInternetSite(QStandardItem* siteNode) {
  TBusyScope busy(busy_);
  connecting_ = true;
  SetStatus(QStringLiteral("Connecting to Internet Site... (ESC to Cancel)"));
  bool passwordFromFile = false;
  FTP_SITE_INFO site = ReadSiteFile(SiteFileOfNode(siteNode), &passwordFromFile);
  // Kept for comparison after the login: if site.Password differs by then, the file's password was
  // not the one that worked and must not be moved to the keyring.
  const QString kept = site.Password;
  // A password the user typed is kept once the server took it; one the
  // server refused is asked for.
  const TLoginOutcome outcome = LogIn(
      SiteLoginAccount(site, siteNode->text()), site.Password,
      [&](const QString& password) {
        ftp_->SetServer(site.Server);
        ftp_->SetUserName(site.Login);
        ftp_->SetUserPassword(password);
        ftp_->SetPort(site.Port);
        ftp_->SetSiteTimeOut(site.TimeOut);
        // Reset for each attempt, so that every try may show one box. Connect() alone does not
        // settle the result: an error reported along the way makes the attempt fail too.
        errorShown_ = false;
        return ftp_->Connect() && !errorShown_;
      },
      [this] { return LoginRefused(*ftp_); });
  connecting_ = false;
  if (outcome != TLoginOutcome::LoggedIn) {
    if (outcome == TLoginOutcome::Failed) SetStatus(QStringLiteral("Error Connecting to Internet Site"));
    SetStatus({});
    return false;
  }
  // A password read from an older file moves to the keyring once it has
  // been shown to work, under the account the file is read by, and leaves
  // the file only once the keyring confirmed it holds it.
  const QString account = SitePasswordAccount(SiteNameOfFile(site.SiteFile), site.Server, site.Port, site.Login);
  // The callback works on its own copies of path and password, so it does not depend on this
  // function's locals. Its parameter kept is the keyring's status, not the password of the same
  // name outside.
  if (passwordFromFile && site.Password == kept && !kept.isEmpty())
    SaveSecret(QLatin1String(kSitePasswordService), account, site.Password,
               QStringLiteral("Internet Site ") + siteNode->text(),
               [file = site.SiteFile, password = site.Password](KeyringStatus kept) {
                 if (kept == KeyringStatus::Ok) ClearSiteFilePassword(file, password);
               });
  connected_ = true;
  FTP_SITE_INFO& record = sites_[siteNode];
  record = site;
  // Set after the copy, which would otherwise overwrite it with the value from the file's record.
  record.Connected = true;
  lastNode_ = nullptr;
  SetStatus(QStringLiteral("Connected to Internet Site"));
  SetStatus({});
  return true;
}

void TInternetFiles::CloseSite(QStandardItem* siteNode) {
  if (!siteNode || NodeLevel(siteNode) != 1) return;
  TBusyScope busy(busy_);
  // Cleared first: the client reports the closed connection while it closes.
  const bool wasConnected = std::exchange(connected_, false);
  if (wasConnected) ftp_->Disconnect();
  keepAlive_.stop();
  list_.Clear();
  listedNode_ = nullptr;
  DeleteChildren(siteNode);
  // Put back once the folder nodes are gone, so that GetOpenNode no longer takes this site for the
  // open one.
  siteNode->appendRow(new QStandardItem(kDummy));
  if (selected_ && NodeLevel(selected_) > 1) selected_ = siteNode;
  rootDirectory_.clear();
  connected_ = false;
  // The record itself stays, because the path of the site file is read from it when the site is
  // opened again.
  sites_[siteNode].Connected = false;
  PlaySoundEvent(QStringLiteral("TabrixFTPDisconnect"));
}

void TInternetFiles::RemoveSite(QStandardItem* siteNode) {
  if (!siteNode || NodeLevel(siteNode) != 1) return;
  if (MessageDlg(QStringLiteral("Are you sure you want to remove the Internet Site ") + siteNode->text() +
                     QLatin1Char('?'),
                 mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  // Closed before its file goes. If the file then cannot be moved to the trash, the node stays in
  // the tree, closed but still usable.
  if (IsOpenSiteNode(siteNode)) CloseSite(siteNode);
  if (!TrashSiteFile(SiteFileOfNode(siteNode))) return;
  DeleteNode(siteNode);
}

// ---------------------------------------------------------------------------
// Folders and listings

void TInternetFiles::SelectFolder(QStandardItem* folderNode) {
  if (!folderNode || folderNode == lastNode_) return;
  TBusyScope busy(busy_);
  TBusyCursor cursor;
  lastNode_ = folderNode;
  // A folder with a cache is shown without a new listing, but the server is still moved there, so
  // that its current folder matches the one on screen.
  if (CacheOf(folderNode)) {
    ShowCachedFiles(folderNode);
    ChangeToNode(folderNode);
    return;
  }
  if (!ChangeToNodeAndList(folderNode)) return;
  SetStatus(QStringLiteral("Displaying Folders..."));
  for (const QString& name : QStringList(ftp_->DirNames())) {
    if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
    if (QStandardItem* child = FindChildNode(folderNode, name)) {
      // A child may exist already, such as one made by OpenSite or NodeOfPath. It is moved to the
      // end rather than made anew: the order then follows the listing, and its subfolders and
      // cache survive.
      folderNode->appendRow(folderNode->takeRow(child->row()));
    } else {
      folderNode->appendRow(NewFolderItem(name));
    }
  }
  SetStatus({});
}

bool TInternetFiles::ChangeToNode(QStandardItem* folderNode) {
  TBusyScope busy(busy_);
  // The full path is sent, so the result does not depend on the folder the server is in at the
  // moment.
  return ftp_->ChangeDir(GetNodePath(folderNode));
}

bool TInternetFiles::ChangeToNodeAndList(QStandardItem* folderNode) {
  if (!folderNode || NodeLevel(folderNode) < 2) return false;
  if (!ChangeToNode(folderNode)) return false;
  const bool listed = ListRemoteDirectory(folderNode);
  // A folder whose listing failed keeps the look of one not listed.
  if (listed) SetNodeImages(folderNode, 10, 11);
  return listed;
}

bool TInternetFiles::ListRemoteDirectory(QStandardItem* folderNode) {
  if (!folderNode || NodeLevel(folderNode) < 2) return false;
  TBusyScope busy(busy_);
  // Built apart from the folder's present cache, which is replaced only after the whole listing
  // has been read.
  auto cache = std::make_unique<TDirInfo>();
  // Taken before the server is asked, so that a change made while the listing runs does not count
  // as older than it.
  cache->ListedAt = TBrindleFTP::NewChangeMark();
  // A higher count after List() means that the events raised meanwhile have already shown a box.
  const int boxesBefore = boxesShown_;
  SetStatus(QStringLiteral("Retrieving File Listing..."));
  if (!ftp_->List()) {
    SetStatus({});
    // The folder keeps what it was known to hold, or stays not listed, so
    // that choosing it again lists it; a failed listing never reads as an
    // empty folder. The user hears why, unless a box said it already.
    if (lastNode_ == folderNode) lastNode_ = nullptr;
    if (boxesShown_ == boxesBefore) TellListingFailed(GetNodePath(folderNode));
    return false;
  }
  listedNode_ = folderNode;
  SetStatus(QStringLiteral("Displaying File Listing..."));
  const tFTPServerType type = ftp_->GetServerType();
  std::vector<FTP_FILE_INFO> shown;
  for (const QString& line : QStringList(ftp_->ListingLines())) {
    QString name, size, date, permissions, owner, group;
    quint8 kind = 0;
    // A line that cannot be parsed is passed over and does not fail the listing; kind 3 is left
    // out as well.
    if (!ftp_->ParseListLine(type, line, name, size, date, permissions, owner, group, kind) || kind == 3) continue;
    const QString normalised = FormatListDate(date);
    const QString typeName = GetFileTypeName(name);
    cache->AddEntry(name, size, normalised, permissions, owner, group, typeName, kind);
    shown.push_back({name, size, normalised, permissions, typeName, owner, group, kind == 2});
  }
  caches_[folderNode] = std::move(cache);
  // These rows keep the order in which the server sent them; sorting by the chosen column takes
  // place in ShowCachedFiles.
  list_.Assign(std::move(shown));
  SetStatus({});
  return true;
}

void TInternetFiles::TellListingFailed(const QString& path) {
  // Nothing is said in quiet mode or after a cancel, which the user brought about and need not be
  // told of.
  if (quiet_ || Cancelled || ftp_->LastError() == errCanceled) return;
  ++boxesShown_;
  MessageDlg(QStringLiteral("Couldn't receive the file list of %1 from the Internet Site.\n%2")
                 .arg(path, ListingFailureReason(*ftp_)),
             mtError, mbOK);
}

void TInternetFiles::ShowCachedFiles(QStandardItem* folderNode) {
  TDirInfo* cache = CacheOf(folderNode);
  if (!cache) return;
  SetStatus(QStringLiteral("Displaying Files..."));
  std::vector<FTP_FILE_INFO> entries;
  entries.reserve(size_t(cache->Count()));
  for (int i = 0; i < cache->Count(); ++i) {
    FTP_FILE_INFO entry = cache->GetEntry(i);
    if (!entry.Name.isEmpty()) entries.push_back(std::move(entry));
  }
  SetStatus(QStringLiteral("Sorting Files..."));
  // The comparer reads only the sort column's text, so rows with the same
  // text sort together in listing order: the distinct texts are sorted,
  // then each one's rows follow in turn. A size or type column has few.
  QHash<QString, int> groupOf;
  // samples and members run in parallel, and groupOf gives the position in both. Sizes shown as
  // 1KB, 2KB, 1KB give two groups with the rows {0, 2} and {1}, so one comparison is enough and
  // the result is 0, 2, 1.
  std::vector<TListRow> samples;
  std::vector<std::vector<int>> members;
  for (size_t i = 0; i < entries.size(); ++i) {
    const FTP_FILE_INFO& e = entries[i];
    // Grouped by the text shown, not the value behind it: files of 100 and 900 bytes both read 1KB
    // and stay in listing order.
    const QString key = ColumnText(e, sortColumn_);
    auto it = groupOf.constFind(key);
    if (it == groupOf.constEnd()) {
      it = groupOf.insert(key, int(samples.size()));
      // The texts must stand in column order behind the name, just as SortByColumn lays them out,
      // because both use the same comparer.
      samples.push_back({e.Name, {FormatSizeKB(e.Size), e.FileType, e.Date, e.Permissions, e.Owner, e.Group}});
      members.emplace_back();
    }
    members[size_t(*it)].push_back(int(i));
  }
  std::vector<int> groups(samples.size());
  std::iota(groups.begin(), groups.end(), 0);
  std::stable_sort(groups.begin(), groups.end(), [&](int a, int b) {
    return CompareInternetFileItems(samples[size_t(a)], samples[size_t(b)], sortColumn_) < 0;
  });
  std::vector<FTP_FILE_INFO> sorted;
  sorted.reserve(entries.size());
  for (int g : groups)
    for (int i : members[size_t(g)]) sorted.push_back(std::move(entries[size_t(i)]));
  listedNode_ = folderNode;
  list_.Assign(std::move(sorted));
  SetStatus({});
}

// The server is asked for two listings: the first gives the folder names for the new child nodes,
// the second, through ChangeToNodeAndList, refills the cache and the file list. If the first
// fails, the tree is left as it was.
void TInternetFiles::RefreshFolderTree(QStandardItem* folderNode) {
  if (!folderNode || NodeLevel(folderNode) < 2) return;
  TBusyCursor cursor;
  TBusyScope busy(busy_);
  if (!ftp_->ChangeDir(GetNodePath(folderNode))) return;
  const int boxesBefore = boxesShown_;
  if (!ftp_->List()) {
    if (boxesShown_ == boxesBefore) TellListingFailed(GetNodePath(folderNode));
    return;
  }
  SetNodeImages(folderNode, 12, 13);
  const QStringList dirs = ftp_->DirNames();
  // The caches of all folders below go with their nodes, so each is listed again when it is next
  // chosen.
  DeleteChildren(folderNode);
  for (const QString& name : dirs)
    if (name != QLatin1String(".") && name != QLatin1String("..")) folderNode->appendRow(NewFolderItem(name));
  ChangeToNodeAndList(folderNode);
}

// Walks down from the site's "/" node and creates what is missing without asking the server, so
// getting a node back is no proof that the folder exists. A path of "/" gives the top node itself.
QStandardItem* TInternetFiles::NodeOfPath(const QString& path) {
  QStandardItem* site = GetOpenNode();
  if (!connected_ || !site || site->rowCount() == 0) return nullptr;
  QStandardItem* node = site->child(0);
  QStringList pieces;
  SplitRemotePath(path, pieces);
  for (const QString& piece : pieces) {
    QStandardItem* child = FindChildNode(node, piece);
    if (!child) {
      child = NewFolderItem(piece);
      node->appendRow(child);
    }
    node = child;
  }
  return node;
}

QString TInternetFiles::GetNodePath(QStandardItem* folderNode) {
  if (!folderNode) return {};
  QString path = folderNode->text();
  // Stops below the site and skips the "/" node: from "docs" under "pub" the path grows to
  // "pub/docs", and the slash in front is added last. The "/" node itself gives "/".
  for (QStandardItem* up = folderNode->parent(); up && NodeLevel(up) > 1; up = up->parent())
    if (up->text() != QLatin1String("/")) path = up->text() + QLatin1Char('/') + path;
  if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
  return path;
}

void TInternetFiles::SplitRemotePath(const QString& path, QStringList& list) {
  // Replaces the list's content. Doubled and trailing slashes vanish: "/pub//docs/" gives "pub"
  // and "docs", and "/" gives no pieces.
  list = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QStandardItem* TInternetFiles::AddFolderNode(const QString& name, QStandardItem* parentNode) {
  if (!parentNode) return nullptr;
  // A node already there is returned with its children and cache, so callers may ask for the same
  // name repeatedly.
  if (QStandardItem* existing = FindChildNode(parentNode, name)) return existing;
  QStandardItem* node = NewFolderItem(name);
  parentNode->appendRow(node);
  return node;
}

QStandardItem* TInternetFiles::FindChildNode(QStandardItem* parentNode, const QString& name) {
  if (!parentNode) return nullptr;
  for (int i = parentNode->rowCount() - 1; i >= 0; --i)
    if (parentNode->child(i)->text() == name) return parentNode->child(i);
  return nullptr;
}

// ---------------------------------------------------------------------------
// Presentation

QString TInternetFiles::FormatSizeKB(const QString& sizeText) {
  bool ok = false;
  qint64 n = sizeText.trimmed().toLongLong(&ok);
  if (!ok || n < 0) return {};
  // Rounds up, so a file of 1 byte shows 1KB and only an empty one 0KB. Text that is no number, or
  // a negative one, gave an empty string above.
  n = (n + 1023) / 1024;
  QString digits = QString::number(n);
  // Works from the right: 1234567 becomes 1234,567 and then 1,234,567. The test at > 0 prevents a
  // comma in front of the first digit.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return digits + QStringLiteral("KB");
}

QString TInternetFiles::FormatListDate(const QString& dateText) const {
  return FormatListDateAt(ftp_->GetServerType(), dateText, Now());
}

// Takes the clock as a parameter, so the same text and moment always give the same result. Only
// the type stNT is read in the DOS form; the others are read as Unix dates.
QString TInternetFiles::FormatListDateAt(tFTPServerType serverType, const QString& dateText, const QDateTime& now) {
  if (dateText.trimmed().isEmpty()) return {};
  return serverType == stNT ? DosDate(dateText, now) : UnixDate(dateText, now);
}

QString TInternetFiles::GetFileTypeName(const QString& fileName) {
  static QHash<QString, QString> cache;
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix.isEmpty()) return {};
  auto it = cache.constFind(suffix);
  if (it != cache.constEnd()) return *it;
  const QMimeType mime = MimeOf(fileName);
  const QString name = mime.isDefault() ? QString() : mime.comment().left(80);
  // An unknown type is stored as an empty text too, so each extension is looked up once, whatever
  // the outcome.
  cache.insert(suffix, name);
  return name;
}

// Records the order and makes the column current, but does not touch the rows on show;
// ShowCachedFiles applies the column. A column out of range changes nothing.
void TInternetFiles::SetSortOrder(int column, const QString& order) {
  if (column < 0 || column >= ColumnCount) return;
  sortOrders_[column] = order;
  sortColumn_ = column;
}

void TInternetFiles::AddLogLine(const QString& text) {
  const QString line = text.trimmed();
  if (line.isEmpty()) return;
  // Each line counts one more than its length. Once the total passes 32768, one old line is
  // dropped for each new one, so the log can stay somewhat above that mark.
  if (logChars_ > 32768 && !log_.isEmpty()) logChars_ -= log_.takeFirst().size() + 1;
  log_ << line;
  logChars_ += line.size() + 1;
  emit LogLineAdded(line);
}

void TInternetFiles::SetStatus(const QString& text) { ShowStatusText(text); }

// ---------------------------------------------------------------------------
// FTP events

namespace {

const char* const kDisconnected = "The Internet Site has been disconnected. This connection will be closed.";

}  // namespace

void TInternetFiles::FtpError(tFtpError error, const QString&) {
  // Only the first error after errorShown_ was reset gets through. The flag is set even when
  // nothing is shown, since ConnectInternetSite reads it as the sign of a failed attempt.
  if (errorShown_) return;
  errorShown_ = true;
  transferring_ = false;
  if (quiet_ || Cancelled) return;
  // The server as the user typed it: a name that did not resolve has no address.
  const QString typed = siteSettings_ ? ReadSiteFileValues(*siteSettings_).Server : ftp_->GetServer();
  if (ShowFtpErrorBox(error, *ftp_, typed)) ++boxesShown_;
  // Closed only after the box, so the text is shown while the site's data is still in place.
  if (error == errServerDisconnected) CloseSite(GetOpenNode());
}

void TInternetFiles::FtpInfo(tFtpInfo info, const QString& addInfo) {
  // A box for the refusals once per connection, as for the errors.
  auto box = [this](const QString& text) {
    // Shares errorShown_ with FtpError, so a refusal and the error that follows it give one box
    // between them. In quiet mode the flag is still set.
    const bool first = !errorShown_;
    errorShown_ = true;
    if (!quiet_ && first) {
      ++boxesShown_;
      ShowMessage(text);
    }
    return first;
  };
  switch (info) {
    case fiNotConnected:
      // During a login, or once CloseSite has begun, there is no open site to report. The flag
      // alone is set, which makes a running attempt count as failed.
      if (!connected_) {
        errorShown_ = true;
        break;
      }
      box(QLatin1String(kDisconnected));
      if (!quiet_) CloseSite(GetOpenNode());
      break;
    case fiReceived:
      AddLogLine(addInfo);
      break;
    case fiCommandSent:
      // Keeps the password out of the log and out of LogLineAdded. PASV does not contain PASS and
      // is logged as sent.
      AddLogLine(addInfo.contains(QLatin1String("PASS")) ? QStringLiteral("PASS *") : addInfo);
      break;
    case fiBusy:
      box(QStringLiteral("Tabrix is already busy with this Internet Site."));
      break;
    case fiData:
      // Listings arrive as data too, but their bytes do not belong to the file shown in the
      // progress window.
      if (progress_ && !ftp_->ReceivingListing()) progress_->ShowProgress(ftp_->BytesTransferred(), ftp_->TransferTime());
      break;
    case fiSize:
      // The size comes as text; if it cannot be read it counts as 0, and the plain progress window
      // then leaves its bar at the start.
      if (progress_) progress_->StartFile(isUpload_ ? ftp_->GetLocalFile() : ftp_->GetRemoteFile(),
                                          addInfo.toLongLong(), isUpload_);
      break;
    case fiRefused:
      box(QStringLiteral("Tabrix has been denied permission by the Internet Site."));
      break;
    case fiNotUnderstood:
      box(QStringLiteral("The Internet Site does not understand this command."));
      break;
    default:
      break;
  }
}

void TInternetFiles::ShowLastError() {
  if (!Cancelled) FtpError(ftp_->LastError(), {});
}

void TInternetFiles::KeepAliveTimer() {
  // busy_ is held while a command or a chain of them runs, and a keep-alive sent in between would
  // disturb the exchange with the server.
  if (busy_ || !connected_ || !siteSettings_) return;
  // Read from the file at each tick, so switching the option off takes effect while the site is
  // open. Switching it on does not, as the timer is started only in OpenSite.
  if (ReadSiteFileValues(TIniFile(siteSettings_->FileName())).KeepAlive) ftp_->KeepAlive();
}

namespace {
const TServiceSlotRegistration registered{"InternetFiles", [] { return Installed() == nullptr; }};
}  // namespace

}  // namespace tabrix
