/*
 * Opens, shows and closes one web-site file at a time, keeping a folder tree and a file list in
 * step with the disk. OpenWebSite creates file_ (the settings) and locks_ (check-outs shared with
 * other running copies) and ReleaseSite drops both, so code that needs them tests them or isOpen_
 * first. Tree nodes hold folder names, GetFolderPath turns a node into a path, and the folder and
 * document commands work on that path, then refresh the list. Changes to check-outs touch a
 * marker, which a timer watches so that one copy follows another. Documents, file choosers and the
 * trash are reached through host_.
 */
#include "website/uProject.h"

#include "platform/PTShellList.h"

#include "common/UPTStructuredStorage.h"
#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "common/uUIChores.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uDocumentServices.h"
#include "document/uMDI.h"
#include "platform/AtomicSave.h"
#include "platform/FileOps.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"
#include "shell/uShellServices.h"
#include "website/uLinkCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace tabrix {

namespace {

// Reads every stream below root whole; raises what the first failure
// raises. The storages wait on a list of their own rather than on the call
// stack, and one buffer serves every stream: a file may nest its storages as
// deep as the reader takes them. Each storage is opened when its turn comes,
// so no more than one child of a storage is open at a time.
void ReadEveryStream(std::unique_ptr<TPTStgStorage> root) {
  // A storage still to be read. It shares ownership of its parent, because the parent must stay
  // open until its last waiting child has been opened, long after the loop has moved on from it.
  struct TPending {
    std::shared_ptr<TPTStgStorage> parent;  // none for the root
    QString name;
    QString path;  // of its elements, ending in "\\"
  };
  std::shared_ptr<TPTStgStorage> top = std::move(root);
  // The root is the one entry without a parent; its empty path makes the names in messages start
  // at the top of the file.
  std::vector<TPending> pending{{nullptr, QString(), QString()}};
  std::vector<char> piece(65536);
  while (!pending.empty()) {
    // Moved out before pop_back, which destroys the entry. Taking from the back goes down into one
    // branch before its neighbours.
    const TPending next = std::move(pending.back());
    pending.pop_back();
    const std::shared_ptr<TPTStgStorage> storage = next.parent ? std::shared_ptr<TPTStgStorage>(next.parent->OpenStorage(next.name)) : top;
    TPTStgSearchRec rec;
    QStringList streams, storages;
    // The names are gathered first and the search is closed before any stream is opened, so
    // reading never happens in the middle of a listing.
    for (bool f = storage->FindFirstElement(stgFindStorages | stgFindStreams, rec); f; f = storage->FindNextElement(rec))
      (rec.Info->GetKind() == stgKindStorage ? storages : streams).append(rec.Info->GetName());
    storage->FindCloseElements(rec);
    for (const QString& name : streams) {
      std::unique_ptr<TPTStgStream> stream = storage->OpenStream(name);
      // In pieces: a size that lies must not ask for its memory at once.
      const int32_t size = stream->Size();
      // A stream of 150000 bytes is read as 65536, 65536 and 18928. A Read that gives nothing, or
      // an error below zero, ends the loop early and leaves read short of size, which the test
      // below turns into an exception.
      int32_t read = 0;
      for (int32_t n; read < size && (n = stream->Read(piece.data(), int32_t(std::min<qint64>(size - read, qint64(piece.size()))))) > 0;)
        read += n;
      if (size < 0 || read != size)
        throw EPTStgException(-1, QStringLiteral("the part \"%1\" is cut short").arg(next.path + name));
    }
    // The path grows by one element for each level: storage "B" inside "A" waits with the path
    // "A\B\", so a short stream "C" in it is reported as "A\B\C".
    for (const QString& name : storages) pending.push_back({storage, name, next.path + name + QLatin1Char('\\')});
  }
}

// Why the web-site file cannot be read, reading every part of it; empty
// when all of it reads.
QString WebSiteFileProblem(const QString& path) {
  // Both kinds of failure end up as text for the message in OpenWebSite. The storage exception is
  // caught on its own because it carries its message as a QString, which needs no conversion.
  try {
    ReadEveryStream(OpenStorageFile(path, stgmWebSiteFile));
  } catch (const EPTStgException& e) {
    return e.Message;
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  }
  return {};
}

// The toolbar command of the web site in the main toolbar's table.
constexpr int kWebSiteToolbarCommand = 4;

// Buttons and pages the model enables (shows) while a site is open.
const char* const kOpenControls[] = {"tabTasks",          "tabChecks",         "tabBrowse",        "spdWebSiteClose",
                                     "spdWebSiteProp",    "spdWebSiteUpload",  "spdWebViewRefresh", "spdWebSiteErrorCheck",
                                     "spdWebSiteAddTask", "spdWebSiteReplace", "spdTaskNew",       "spdTaskDelete",
                                     "spdWebViewTask"};

// NewFolder refuses a name holding one of these, and lists them in its warning by walking the same
// string, so the test and the message cannot drift apart.
const QString kFolderCharacters = QStringLiteral("\\/:*?\"<>|");

// Leaves exactly the slash that is there, or adds one, so a name can be appended directly. An
// empty folder would come out as "/", the root of the file system.
QString WithSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// Sets a flag for the length of a block and puts back the value it had before, not simply false.
// That lets scopes nest: ExpandFolderNode sets busy_, ShowFolderFiles inside it sets busy_ again,
// and when the inner one ends the flag is still true. The flag must outlive the scope.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = was_; }

 private:
  bool& flag_;
  bool was_;
};

// Keeps the hourglass up and a flag set for as long as it lives.
class TBusyScope {
 public:
  explicit TBusyScope(bool& flag) : flag_(flag) {}

 private:
  // Members are destroyed in reverse order, so the cursor is put back before the flag drops.
  TFlagScope flag_;
  TBusyCursor cursor_;
};

}  // namespace

// Compares a whole file name without regard to case, so it must be given the bare name and not a
// path. ListDirectory uses it to keep these pages out of the file list.
bool IsPreviewPage(const QString& name) {
  return name.compare(QLatin1String("~tx4prev.htm"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("~txprev.htm"), Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------- the host

bool TProjectHost::CloseAllDocuments() { return tabrix::CloseAllDocuments(); }

bool TProjectHost::IsDocumentOpen(const QString& path) { return MDI() && MDI()->FindByFileName(path); }

bool TProjectHost::FindOrOpenDocument(const QString& path) { return tabrix::FindOrOpenDocument(path) != nullptr; }

// Documents without a file name and those from the internet are passed over, since
// AddOpenDocuments copies what it gets here from the disk.
QStringList TProjectHost::OpenDocumentFiles() {
  QStringList files;
  if (!MDI()) return files;
  for (int i = 0; i < MDI()->Count(); ++i)
    if (TfrmDoc* doc = MDI()->Documents(i); doc && !doc->FileName().isEmpty() && !doc->InternetFile())
      files.append(doc->FileName());
  return files;
}

// Three answers are told apart: nullopt when no document is active, an empty string when the
// active one has no local file, and otherwise its path. AddCurrentDocument does nothing for the
// first and asks for a save on the second.
std::optional<QString> TProjectHost::ActiveDocumentFile() {
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  if (!doc) return std::nullopt;
  return doc->InternetFile() ? QString() : doc->FileName();
}

QString TProjectHost::ChooseDirectory(const QString& start) {
  return ChooseExistingFolder(QApplication::activeWindow(), QStringLiteral("Choose Directory"), start);
}

QString TProjectHost::ChooseWebSiteFile(const QString& startFolder) {
  return ChooseFileToOpen(QApplication::activeWindow(), QStringLiteral("Open WebSite"), startFolder,
                          QStringLiteral("Tabrix WebSites (*.tws);;All Files (*)"));
}

QStringList TProjectHost::ChooseDocumentsToAdd(const QString& startFolder) {
  return ChooseFilesToOpen(
      QApplication::activeWindow(), QStringLiteral("Add Documents To WebSite"), startFolder,
      QStringLiteral("HTML Files (*.htm *.html *.shtml);;Tabrix Template (*.tpl);;ASP Files (*.asp);;"
                     "Cold Fusion Markup Files (*.cfm);;All Files (*)"));
}

// value is the text offered and also the result. Cancelling leaves it empty instead of restoring
// what was offered, so a caller has to look at the returned bool before using it.
bool TProjectHost::InputText(const QString& caption, const QString& prompt, QString& value) {
  bool ok = false;
  value = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
  return ok;
}

bool TProjectHost::MoveToTrash(const QString& path) { return tabrix::MoveToTrash(path); }

void TProjectHost::ShowStatus(const QString& text) { ShowStatusText(text); }

void TProjectHost::EnableToolbarCommand(int command, bool enabled) {
  MainWindowParts().EnableToolbarCommand(command, enabled);
}

// ---------------------------------------------------------------- creation

TTabrixProject::TTabrixProject(TProjectHost* host, QObject* parent, const QString& id)
    : QObject(parent),
      host_(host),
      tree_(new QStandardItemModel(this)),
      files_(new QStandardItemModel(this)) {
  // A host passed in is not owned and has to outlive the project, because closing the site in the
  // destructor still calls it. Without one the project makes and owns a default host.
  if (!host_) {
    ownHost_ = std::make_unique<TProjectHost>();
    host_ = ownHost_.get();
  }
  pid_ = id.isEmpty() ? RunningCopyId(LoadInstallationId()) : id;
  // One tick a minute, so the "Time Open" figure TimeOpenTick raises by one counts minutes. The
  // timer runs only between OpenWebSite and ReleaseSite.
  timeOpenTimer_.setInterval(60000);
  connect(&timeOpenTimer_, &QTimer::timeout, this, &TTabrixProject::TimeOpenTick);
  LoadHistory();
}

// An open site is closed here without questions, while file_, locks_ and the models still exist.
TTabrixProject::~TTabrixProject() {
  SaveHistory();
  if (isOpen_) CloseOnExit();
}

QString TTabrixProject::WebSiteFileName() const { return file_ ? file_->FileName() : QString(); }

// ---------------------------------------------------------------- settings

#define TABRIX_READ(type, name) \
  type TTabrixProject::name() const { return TWebSiteProperties(file_.get()).name(); }
// Each getter builds a TWebSiteProperties around the current file for the one call and keeps no
// copy, so a changed setting shows at the next call. The pointer handed over is null while no site
// is open.
TABRIX_READ(QString, GetHTMLDirectory)
TABRIX_READ(QString, GetHomePage)
TABRIX_READ(QString, GetLocalUploadDir)
TABRIX_READ(bool, GetUploadToLocalDir)
TABRIX_READ(QString, GetCreateDate)
TABRIX_READ(QString, GetLastDate)
TABRIX_READ(QString, GetTimeOpen)
TABRIX_READ(tWWWServerType, GetServerDetails)
TABRIX_READ(bool, GetHasServer)
TABRIX_READ(int, GetUploadFileOption)
TABRIX_READ(bool, GetPublish)
TABRIX_READ(bool, GetPublishCR)
TABRIX_READ(int, GetPublishFileFormat)
TABRIX_READ(bool, GetPublishExtChar)
TABRIX_READ(bool, GetPublishSlash)
TABRIX_READ(int, GetPublishTagCase)
TABRIX_READ(QStringList, LoadExtensions)
#undef TABRIX_READ

void TTabrixProject::SetLocalUploadDir(const QString& folder) {
  if (file_) file_->UpdateUploadDirectory(folder);
}

void TTabrixProject::SetUploadToLocalDir(bool on) {
  if (file_) file_->WriteBool(QStringLiteral("Uploading"), QStringLiteral("UploadLocal"), on);
}

// Moves a password that worked from the web-site file to the system's secret store. The copy in
// the file is emptied only after the store reports Ok, so a failed store leaves the password where
// it was. With no site open it returns at once and told is not called.
void TTabrixProject::ServerPasswordConfirmed(const QString& password, TSecretStored told) {
  if (!file_) return;
  const QString site = file_->FileName();
  // The store may end after the site was closed or another opened: only the
  // file it was kept for loses its copy.
  const TSecretPlace place = WebSitePasswordPlace(site, file_->Server(), file_->Port(), file_->User());
  SaveSecret(place.Service, place.Account, password, place.Label,
             [self = QPointer<TTabrixProject>(this), site, told = std::move(told)](KeyringStatus kept) {
               // The QPointer turns null if the project has been destroyed meanwhile. The path
               // comparison catches another site having been opened, and the last test avoids
               // writing to the file when it holds no password.
               if (kept == KeyringStatus::Ok && self && self->file_ && self->file_->FileName() == site &&
                   !self->file_->Password().isEmpty())
                 self->file_->UpdatePassword(QString());
               if (told) told(kept);
             });
}

bool TTabrixProject::IsHTMLFile(const QString& fileName) const {
  return TWebSiteProperties(file_.get()).IsHTMLFile(fileName);
}

// ---------------------------------------------------------------- controls

void TTabrixProject::SetControls(bool open) {
  // Cleared first, so closing leaves nothing enabled. StateChanged goes out last, when the set and
  // the toolbar already agree.
  enabled_.clear();
  if (open)
    for (const char* name : kOpenControls) enabled_.insert(QLatin1String(name));
  host_->EnableToolbarCommand(kWebSiteToolbarCommand, open);
  emit StateChanged();
}

QStandardItem* TTabrixProject::GetProjectNode() const { return tree_->rowCount() ? tree_->item(0) : nullptr; }

// Makes a node of kind 1. Its prFolder holds only the folder's own name, so renaming a folder
// higher up needs no change here. The "Dummy" child lets a view offer expansion before the
// subfolders are read; it has no prKind, which is how other methods tell it from a real folder,
// and FillFolderNode removes it.
QStandardItem* TTabrixProject::MakeFolderNode(const QString& name) {
  auto* node = new QStandardItem(name);
  node->setData(name, prFolder);
  node->setData(1, prKind);
  node->setData(10, prImageIndex);
  node->appendRow(new QStandardItem(QStringLiteral("Dummy")));
  return node;
}

// The root is of kind 0 and, unlike folder nodes, its prFolder holds the full base folder. That
// comes from GetHTMLDirectory, so file_ must be set before this is called. The model takes
// ownership of the node.
QStandardItem* TTabrixProject::AddWebSiteRootNode(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) return nullptr;
  auto* root = new QStandardItem(QFileInfo(fileName).completeBaseName());
  root->setData(fileName, prFileName);
  root->setData(GetHTMLDirectory(), prFolder);
  root->setData(0, prKind);
  root->setData(9, prImageIndex);
  root->appendRow(new QStandardItem(QStringLiteral("Dummy")));
  tree_->appendRow(root);
  return root;
}

// Climbs from the node to the root, putting each name in front. With a root folder of "/srv/site"
// and node "icons" under "img", path goes "icons/", "img/icons/", "/srv/site/img/icons/". The
// result ends in a slash, which DeleteFolder and RenameFolder rely on; a null or placeholder node
// gives an empty string.
QString TTabrixProject::GetFolderPath(const QStandardItem* node) const {
  if (!node || !node->data(prKind).isValid()) return {};
  QString path;
  while (node && node->data(prKind).toInt() == 1) {
    path.prepend(node->data(prFolder).toString() + QLatin1Char('/'));
    node = node->parent();
  }
  // A chain of folders that never reaches a root has no full path, and a relative one would be
  // looked up in the working directory.
  if (!node) return {};
  path.prepend(WithSlash(node->data(prFolder).toString()));
  static const QRegularExpression doubled(QStringLiteral("/{2,}"));
  return path.replace(doubled, QStringLiteral("/"));
}

// Folders are told apart by device and inode, so a link back to a folder above is recognised
// whatever its name. inside_ holds only the chain of folders being walked, so one reached twice
// side by side is entered both times. Leave is due only after a true result; an unmatched call
// would drop the parent's entry.
bool TSiteWalk::Enter(const QString& folder) {
  const TFileStamp stamp = ReadFileStamp(folder);
  // A folder that cannot be told apart is one the walk cannot list either.
  const QPair<qint64, qint64> id(stamp.Device, stamp.Inode);
  if (!stamp.Exists() || inside_.contains(id)) return false;
  inside_.append(id);
  return true;
}

void TSiteWalk::Leave() {
  if (!inside_.isEmpty()) inside_.removeLast();
}

// Two links to one file count as the same file, and only the first gets true. A file whose real
// path cannot be found is not remembered and gets true each time.
bool TSiteWalk::FirstTime(const QString& file) {
  // By the path links lead to: a save puts a new file in the old one's
  // place, so what the disk calls it changes with the first change made.
  const QString real = QFileInfo(file).canonicalFilePath();
  if (real.isEmpty()) return true;
  if (files_.contains(real)) return false;
  files_.insert(real);
  return true;
}

bool TSiteWalk::LiesInside(const QString& file, const QString& site) {
  // A save follows links, so a page linked to a file elsewhere would be
  // written there: the real file decides, and one whose real place cannot
  // be found is left alone as well.
  const QString real = QFileInfo(file).canonicalFilePath();
  return !real.isEmpty() && !site.isEmpty() && IsInsideFolder(real, site);
}

// Without a site folder nothing is restricted. Otherwise a refused file is also noted in outside_,
// so the caller can tell afterwards which ones were left alone.
bool TSiteWalk::MayChange(const QString& file) {
  if (site_.isEmpty() || LiesInside(file, site_)) return true;
  outside_ << file;
  return false;
}

// Gives absolute paths sorted by name, hidden entries included, for one level only. Both lists are
// emptied even when the result is false, so callers that ignore the result see an empty folder.
bool TTabrixProject::ListDirectory(const QString& folder, QStringList& files, QStringList& folders) {
  files.clear();
  folders.clear();
  QDir dir(folder);
  // An empty path is tested for itself, because QDir takes it to mean the working directory, which
  // exists and would be listed.
  if (folder.isEmpty() || !dir.exists()) return false;
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
    if (info.isDir()) folders.append(info.absoluteFilePath());
    else if (!IsPreviewPage(info.fileName())) files.append(info.absoluteFilePath());
  }
  return true;
}

// Replaces all children with one level of subfolders, each with its own placeholder for the next
// level. Pointers to the old children are dead afterwards. nodeDelete_ is up for the whole change,
// marking that rows vanish because of the program.
void TTabrixProject::FillFolderNode(QStandardItem* node, const QString& folder) {
  TFlagScope deleting(nodeDelete_);
  node->removeRows(0, node->rowCount());
  QStringList files, folders;
  ListDirectory(folder, files, folders);
  for (const QString& sub : folders) node->appendRow(MakeFolderNode(QFileInfo(sub).fileName()));
}

bool TTabrixProject::ExpandFolderNode(QStandardItem* node) {
  if (!node) return false;
  TBusyScope busy(busy_);
  const QString folder = GetFolderPath(node);
  if (QFileInfo(folder).isDir()) {
    // Set before the refill, since selected_ may point at a child that FillFolderNode is about to
    // delete.
    selected_ = node;
    FillFolderNode(node, folder);
    ShowFolderFiles(node);
  }
  return false;
}

// Makes the node's folder the current one and lists its files. With a null or placeholder node the
// current folder stays as it was and is merely read again.
void TTabrixProject::ShowFolderFiles(QStandardItem* node) {
  TBusyScope busy(busy_);
  {
    TFlagScope deleting(nodeDelete_);
    files_->removeRows(0, files_->rowCount());
  }
  if (node && node->data(prKind).isValid()) {
    currentDir_ = GetFolderPath(node);
    selected_ = node;
  }
  RefreshFileStates();
}

void TTabrixProject::SetFilterIndex(int index) {
  if (index == filterIndex_) return;
  filterIndex_ = index;
  RefreshFileStates();
}

// Rebuilds the file list from the disk: the files of currentDir_ that match the filter, each with
// its state picture. The list is emptied before the folder is read, so a folder that has gone
// shows no files instead of old ones.
void TTabrixProject::RefreshFileStates() {
  files_->removeRows(0, files_->rowCount());
  QStringList files, folders;
  if (currentDir_.isEmpty() || !ListDirectory(currentDir_, files, folders)) return;
  // A negative index means no filter. Otherwise a pattern such as "*.htm;*.html" is split at the
  // semicolons, and one with no parts left falls back to "*" so that it does not hide everything.
  const QStringList patterns = filterIndex_ < 0 ? QStringList{QStringLiteral("*")}
                                                : TabrixOptions().GetFilterPattern(filterIndex_).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  QStringList shown;
  for (const QString& file : files)
    if (QDir::match(patterns.isEmpty() ? QStringList{QStringLiteral("*")} : patterns, QFileInfo(file).fileName()))
      shown.append(file);
  // States are asked for in one call and matched to files by position, so shown must not be
  // reordered or thinned out between here and the loop. Without locks each file gets -1.
  const std::vector<int> states = locks_ ? locks_->GetFileStateIndexes(shown) : std::vector<int>(size_t(shown.size()), -1);
  for (int i = 0; i < shown.size(); ++i) {
    auto* item = new QStandardItem(QFileInfo(shown[i]).fileName());
    item->setData(shown[i], prFileName);
    item->setData(states[size_t(i)], prImageIndex);
    files_->appendRow(item);
  }
}

// ---------------------------------------------------------------- open and close

bool TTabrixProject::OpenWebSite(const QString& fileName) {
  // The open site goes first, unless work on it is under way.
  if (isOpen_ && !CloseWebSite()) return false;
  TBusyScope busy(busy_);
  // The absolute path names this site in the registry and in later comparisons, so it must not
  // depend on the working directory.
  const QString path = QFileInfo(fileName).absoluteFilePath();
  if (!IsStorageFile(path) && !ConvertOldWebSite(path)) return false;
  // A damaged file is said to be one and left alone: every question below
  // would lead to writing over it.
  if (const QString problem = WebSiteFileProblem(path); !problem.isEmpty()) {
    MessageDlg(QStringLiteral("The WebSite file %1 cannot be read: %2\n\nThe file has been left as it is.")
                   .arg(QDir::toNativeSeparators(path), problem),
               mtError, mbOK);
    return false;
  }
  // Becomes true only as the last step of the try block. Whatever throws before that leads to the
  // clean-up below, which is why failures inside throw instead of returning.
  bool reached = false;
  host_->ShowStatus(QStringLiteral("Opening WebSite File..."));
  try {
    // The order counts: the root node reads its folder through file_, and the file list asks
    // locks_ for its states. The marker is remembered before the timer starts, so only changes
    // made after this point cause a reload.
    file_ = std::make_unique<TWebSiteFile>(path);
    locks_ = std::make_unique<TWebSiteLocks>(path, pid_);
    locks_->RememberMarker();
    QString base = file_->Documents();
    if (!QFileInfo(base).isDir()) {
      const int answer = MessageDlg(
          QStringLiteral("The WebSite directory does not exist. Would you like to select a new one?\r\n"
                         "Warning: if this is a multi-user WebSite then this change may cause problems for other users."),
          mtConfirmation, mbYes | mbNo);
      // Answering no and cancelling the chooser both leave chosen empty, and the site is then not
      // opened. A chosen folder has to be stored in the file before it is used.
      const QString chosen = answer == mrYes ? host_->ChooseDirectory(QFileInfo(path).absolutePath()) : QString();
      if (chosen.isEmpty() || !file_->UpdateDocuments(chosen)) throw std::runtime_error("no base folder");
      base = chosen;
    }
    TFlagScope guard(updating_);
    QStandardItem* root = AddWebSiteRootNode(path);
    if (!root) throw std::runtime_error("the web-site file went");
    FillFolderNode(root, base);
    ShowFolderFiles(root);
    selected_ = root;
    locks_->MarkProcessActive();
    TTabrixReg& reg = TabrixReg();
    // The path is the name of the value, so several open sites can be listed side by side;
    // ReleaseSite removes the same value.
    if (reg.OpenSection(QStringLiteral("Projects\\Active"), true)) reg.WriteString(path, QStringLiteral("Active"));
    reg.CloseKey();
    file_->WriteString(QStringLiteral("History"), QStringLiteral("Last Open"), FormatDisplayDate(QDateTime::currentDateTime()));
    timeOpenTimer_.start();
    // Polls twice a second for changes by other copies. A new timer is made for each open site and
    // deleted by ReleaseSite.
    sharedTimer_ = new QTimer(this);
    sharedTimer_->setInterval(500);
    connect(sharedTimer_, &QTimer::timeout, this, &TTabrixProject::CheckSharedChanges);
    sharedTimer_->start();
    isOpen_ = true;
    reached = true;
  } catch (const std::exception&) {
  }
  if (reached) {
    SetControls(true);
    // The site counts as open by now, so a desktop or task list that cannot be restored is dropped
    // quietly and does not close it again.
    try {
      RestoreDesktop();
      RestoreTasks();
      RefreshFileStates();
    } catch (const std::exception&) {
    }
  } else {
    // Undoes a partly finished opening. The models are emptied along with selected_ and
    // currentDir_, which would otherwise point into the deleted tree or at the wrong site.
    TFlagScope deleting(nodeDelete_);
    tree_->clear();
    files_->clear();
    selected_ = nullptr;
    currentDir_.clear();
    file_.reset();
    locks_.reset();
  }
  host_->ShowStatus(QString());
  return reached;
}

// Lets go of everything the open site holds, without asking or saving tasks; callers do both
// beforehand if wanted. The models and timers go while file_ and locks_ still exist, because the
// last entries in the file, the registry and the marker need them.
void TTabrixProject::ReleaseSite() {
  checker_.reset();
  {
    TFlagScope deleting(nodeDelete_);
    tree_->clear();
    files_->clear();
  }
  selected_ = nullptr;
  currentDir_.clear();
  // Gone before locks_ is, so no further poll can arrive for a site that is being closed.
  delete sharedTimer_;
  sharedTimer_ = nullptr;
  isOpen_ = false;
  tasks_.clear();
  unsavedTasks_.clear();
  FillTaskList();
  // Taken now because WebSiteFileName is empty once file_ is reset.
  const QString path = WebSiteFileName();
  if (locks_) {
    locks_->MarkProcessInactive();
    TTabrixReg& reg = TabrixReg();
    if (reg.OpenSection(QStringLiteral("Projects\\Active"), false)) {
      reg.DeleteValue(path);
      // The Active key is removed with its last value. It is closed first and then deleted from
      // its parent section, since a key is deleted by name from the one above it.
      const bool empty = reg.GetValueNames().isEmpty();
      reg.CloseKey();
      if (empty && reg.OpenSection(QStringLiteral("Projects"), false)) reg.DeleteKey(QStringLiteral("Active"));
    }
    reg.CloseKey();
  }
  if (file_) file_->WriteString(QStringLiteral("History"), QStringLiteral("Last Open"), FormatDisplayDate(QDateTime::currentDateTime()));
  timeOpenTimer_.stop();
  // Touched after the closing entries have been written, so another copy that notices the change
  // finds the final state.
  if (locks_) locks_->TouchMarkerFile();
  file_.reset();
  locks_.reset();
  SetControls(false);
}

bool TTabrixProject::CloseWebSite() {
  if (!isOpen_) return true;
  // Publishing, a check, a replace or a download holds the site's file,
  // locks and checker, and goes on in the event loop: closing the site now
  // would take them from under it.
  if (InUse()) {
    MessageDlg(QStringLiteral("The WebSite cannot be closed while work on it is under way.\n\n"
                              "Wait until it has finished, or stop it, and try again."),
               mtInformation, mbOK);
    return false;
  }
  // A failed save does not keep the site open. Saving comes before the documents are closed, so if
  // closing them is refused below, the site stays open with its tasks and desktop already stored.
  try {
    SaveDesktop();
    SaveTasks();
  } catch (const std::exception&) {
  }
  // Documents close before the site is released, because DocumentClosed gives back a check-out
  // only while isOpen_ is true.
  if (!host_->CloseAllDocuments()) return false;
  ReleaseSite();
  return true;
}

// The closing that cannot be refused: no question, no InUse test. Each step has its own try, so
// one failure does not skip the next, and nothing may escape because the destructor calls this.
// The current site is remembered first, while its path is still known.
void TTabrixProject::CloseOnExit() {
  try {
    RememberCurrentWebSite();
  } catch (const std::exception&) {
  }
  if (!isOpen_) return;
  try {
    SaveTasks();
  } catch (const std::exception&) {
  }
  try {
    ReleaseSite();
  } catch (const std::exception&) {
  }
}

void TTabrixProject::ReopenWebSite() {
  const QString path = WebSiteFileName();
  if (path.isEmpty()) return;
  // Work on the site still holds what a reopen replaces: it comes once the
  // work is over.
  if (InUse()) {
    // Tries again every 200 ms until the work ends. If another site has been opened by then the
    // path differs and the reopen is dropped, and with this as context the call does not come
    // after the project is destroyed.
    QTimer::singleShot(200, this, [this, path] {
      if (WebSiteFileName() == path) ReopenWebSite();
    });
    return;
  }
  // Check-outs are kept by path: after a new base folder they would name
  // files this copy no longer edits, so let them go first.
  ReleaseSite();
  OpenWebSite(path);
}

// Returns the opened file's absolute path, or an empty string on failure. The history is written
// here and not in OpenWebSite, so reopening a site or restoring the last one adds no entry.
QString TTabrixProject::OpenWebSiteFile(const QString& fileName) {
  if (!OpenWebSite(fileName)) return {};
  AddToHistory(WebSiteFileName());
  return WebSiteFileName();
}

QString TTabrixProject::ChooseAndOpenWebSite() {
  const QString chosen = host_->ChooseWebSiteFile(TabrixOptions().DocumentDirectory());
  if (chosen.isEmpty() || !OpenWebSite(chosen)) return {};
  TabrixOptions().SetLastHTMLDir(QFileInfo(chosen).absolutePath());
  AddToHistory(WebSiteFileName());
  return WebSiteFileName();
}

// Opens nothing if a site is open already, if no entry was stored, if it is empty, or if the file
// has gone. The section is closed before OpenWebSite, which opens registry sections itself.
void TTabrixProject::OpenLastWebSite() {
  if (isOpen_) return;
  TTabrixReg& reg = TabrixReg();
  QString current;
  if (reg.OpenSection(QStringLiteral("Projects"), false)) current = ReadRegString(QStringLiteral("Current"));
  reg.CloseKey();
  if (current != QLatin1String("KeyNotExist") && !current.isEmpty() && QFileInfo(current).isFile()) OpenWebSite(current);
}

// With no site open an empty path is stored, so that OpenLastWebSite does not bring back a site
// the user had closed.
void TTabrixProject::RememberCurrentWebSite() {
  TTabrixReg& reg = TabrixReg();
  if (reg.OpenSection(QStringLiteral("Projects"), true)) reg.WriteString(QStringLiteral("Current"), isOpen_ ? WebSiteFileName() : QString());
  reg.CloseKey();
  if (isOpen_) SaveDesktop();
}

// The caller owns the document and must expect null, which comes back after the reason has been
// shown.
std::unique_ptr<HTMLTextDocument> TTabrixProject::CreateDocumentObject() {
  try {
    auto doc = std::make_unique<HTMLTextDocument>();
    doc->SetSyntaxManager(DocumentNeighbours().SyntaxManager());
    return doc;
  } catch (const std::exception& e) {
    MessageDlg(QString::fromLocal8Bit(e.what()), mtError, mbOK);
    return nullptr;
  }
}

// Written to the file at each tick instead of at closing, so a copy that ends abruptly loses no
// more than the running minute.
void TTabrixProject::TimeOpenTick() {
  if (file_) file_->WriteInteger(QStringLiteral("History"), QStringLiteral("Time Open"), file_->TimeOpen() + 1);
}

// ---------------------------------------------------------------- folders

void TTabrixProject::NewFolder(QStandardItem* node) {
  if (!node || !node->data(prKind).isValid()) return;
  QString name;
  if (!host_->InputText(QStringLiteral("New Folder"), QStringLiteral("Enter new Folder Name"), name) || name.isEmpty()) return;
  for (const QChar c : kFolderCharacters) {
    if (name.contains(c)) {
      QStringList shown;
      for (const QChar d : kFolderCharacters) shown.append(d);
      MessageDlg(QStringLiteral("WebSite Folders cannot contain any of the following characters :\r\n") + shown.join(QLatin1Char(' ')),
                 mtWarning, mbOK);
      return;
    }
  }
  // Both names exist in every folder, so mkpath would succeed and a node for the folder itself or
  // its parent would be added.
  if (name == QLatin1String(".") || name == QLatin1String("..")) return;
  const QString parent = node->data(prKind).toInt() == 0 ? GetHTMLDirectory() : GetFolderPath(node);
  // mkpath also succeeds for a folder that exists already, which is why the children are searched
  // before a node is added.
  if (!QDir().mkpath(WithSlash(parent) + name)) return;
  // A folder of that name already listed is selected, not listed twice.
  for (int row = 0; row < node->rowCount(); ++row) {
    QStandardItem* listed = node->child(row);
    if (listed->data(prKind).toInt() == 1 && listed->data(prFolder).toString() == name) {
      selected_ = listed;
      return;
    }
  }
  QStandardItem* child = MakeFolderNode(name);
  node->appendRow(child);
  selected_ = child;
}

bool TTabrixProject::RenameFolder(QStandardItem* node, const QString& newName) {
  if (!node || node->data(prKind).toInt() != 1) return false;
  QString old = GetFolderPath(node);
  // GetFolderPath ends in a slash. Without it "/srv/site/img" has the parent "/srv/site", and the
  // new name is put after that; with it the parent would come out as the folder itself.
  old.chop(1);
  const QString renamed = QFileInfo(old).absolutePath() + QLatin1Char('/') + newName;
  // A slash would turn the rename into a move, and "." or ".." name other folders. A name already
  // taken is refused before the disk is touched.
  const bool plain = !newName.isEmpty() && !newName.contains(QLatin1Char('/')) && newName != QLatin1String(".") &&
                     newName != QLatin1String("..") && !QFileInfo::exists(renamed);
  if (plain && QDir().rename(old, renamed)) {
    // GetFolderPath builds paths from prFolder, so this one change also corrects the path of each
    // node below. It is made only after the disk has agreed.
    node->setData(newName, prFolder);
    node->setText(newName);
    return true;
  }
  MessageDlg(QStringLiteral("Error renaming Folder"), mtError, mbOK);
  return false;
}

void TTabrixProject::DeleteFolder(QStandardItem* node) {
  if (!node || node->data(prKind).toInt() != 1) return;
  if (MessageDlg(QStringLiteral("Are you sure you want to remove the Folder ") + node->text() + QStringLiteral(" and all its contents?."),
                 mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  const QString folder = GetFolderPath(node);
  // A document another copy is editing would come back when it saves.
  if (locks_) {
    for (const TCheckedFile& held : locks_->ReadCheckedFiles()) {
      // folder ends in a slash, so "/srv/site/img/" does not match a file in "/srv/site/img2/".
      // Check-outs of this copy, and those left by copies no longer running, do not stop the
      // removal.
      if (held.PID != pid_ && held.Name.startsWith(folder) && locks_->IsProcessActive(held.PID)) {
        MessageDlg(QStringLiteral("The Folder %1 cannot be removed: %2 is being edited by another user.")
                       .arg(node->text(), QDir::toNativeSeparators(held.Name)),
                   mtWarning, mbOK);
        return;
      }
    }
  }
  TBusyScope busy(busy_);
  QStandardItem* parent = node->parent();
  // The view moves to the parent before the folder goes, so that neither currentDir_ nor selected_
  // is left naming it.
  if (parent) ShowFolderFiles(parent);
  QString path = folder;
  path.chop(1);
  if (!host_->MoveToTrash(path)) {
    MessageDlg(QStringLiteral("The Folder %1 could not be moved to the trash.").arg(node->text()), mtError, mbOK);
    return;
  }
  TFlagScope deleting(nodeDelete_);
  // Deletes the node, so it must not be used after this line. It is reached only once the folder
  // has really gone to the trash.
  if (parent) parent->removeRow(node->row());
}

// Opens the pages of the folder and then, one by one, those of its subfolders. The walk refuses a
// folder it is already inside, without which a link to a folder above would recurse without end.
void TTabrixProject::OpenFolderDocuments(QStandardItem* node) {
  TSiteWalk walk;
  std::function<void(const QString&)> open = [&](const QString& folder) {
    QStringList files, folders;
    const TSiteWalk::TInside inside(walk, folder);
    if (!inside || !ListDirectory(folder, files, folders)) return;
    for (const QString& file : files)
      if (IsHTMLFile(QFileInfo(file).fileName())) host_->FindOrOpenDocument(file);
    for (const QString& sub : folders) open(sub);
  };
  const QString folder = GetFolderPath(node);
  if (!folder.isEmpty()) open(folder);
}

// ---------------------------------------------------------------- adding files

void TTabrixProject::CopyInto(const QString& file, const QString& folder, bool overwrite) {
  // Copies under the file's own name. Callers pass as overwrite whether they saw the target and
  // got a yes for it, so a file that appears after their check is left alone instead of replaced
  // unasked.
  const QString target = WithSlash(folder) + QFileInfo(file).fileName();
  if (!overwrite && QFileInfo::exists(target)) return;
  // The old file goes only once its replacement is whole; a file added to
  // its own folder is already there.
  QString error;
  if (CopyFileSafely(file, target, &error) == TCopyResult::Failed)
    MessageDlg(QStringLiteral("The file ") + QFileInfo(file).fileName() + QStringLiteral(" could not be copied: ") + error,
               mtError, mbOK);
}

void TTabrixProject::AddDocuments(QStandardItem* node) {
  const QString folder = GetFolderPath(node);
  if (folder.isEmpty()) return;
  TBusyScope busy(busy_);
  for (const QString& file : host_->ChooseDocumentsToAdd(TabrixOptions().DocumentDirectory())) {
    const QString name = QFileInfo(file).fileName();
    // A file of the folder itself is there already: nothing to ask.
    if (IsSameFile(file, WithSlash(folder) + name)) continue;
    const bool exists = QFileInfo::exists(WithSlash(folder) + name);
    if (!exists || MessageDlg(QStringLiteral("The file ") + name +
                                  QStringLiteral(" already exists in this folder. Do you want to replace the existing file?"),
                              mtConfirmation, mbYes | mbNo) == mrYes)
      CopyInto(file, folder, exists);
  }
  ShowFolderFiles(node);
}

void TTabrixProject::AddCurrentDocument(QStandardItem* node) {
  const QString folder = GetFolderPath(node);
  const std::optional<QString> active = host_->ActiveDocumentFile();
  if (folder.isEmpty() || !active) return;
  if (active->isEmpty()) {
    MessageDlg(QStringLiteral("You need to save this document before you can add it to a WebSite."), mtInformation, mbOK);
    return;
  }
  if (IsSameFile(*active, WithSlash(folder) + QFileInfo(*active).fileName())) return;
  const bool exists = QFileInfo::exists(WithSlash(folder) + QFileInfo(*active).fileName());
  if (!exists || MessageDlg(QStringLiteral("This file already exists in this folder. Do you want to replace the existing file?"),
                            mtConfirmation, mbYes | mbNo) == mrYes)
    CopyInto(*active, folder, exists);
  ShowFolderFiles(node);
}

// Unlike AddDocuments this offers a cancel: no passes over one file, cancel ends the whole run
// without the closing message. Files copied before that stay, and the list is refreshed to show
// them.
void TTabrixProject::AddOpenDocuments(QStandardItem* node) {
  const QString folder = GetFolderPath(node);
  if (folder.isEmpty()) return;
  int copied = 0;
  for (const QString& file : host_->OpenDocumentFiles()) {
    const QString name = QFileInfo(file).fileName();
    if (IsSameFile(file, WithSlash(folder) + name)) continue;
    const bool exists = QFileInfo::exists(WithSlash(folder) + name);
    if (exists) {
      const int answer = MessageDlg(QStringLiteral("The file ") + name +
                                        QStringLiteral(" already exists in this folder. Do you want to replace the existing file?"),
                                    mtConfirmation, mbYesNoCancel);
      if (answer == mrCancel) {
        if (copied) ShowFolderFiles(node);
        return;
      }
      if (answer != mrYes) continue;
    }
    CopyInto(file, folder, exists);
    ++copied;
  }
  if (copied) ShowFolderFiles(node);
  MessageDlg(copied ? QStringLiteral("The currently open documents were successfully added to the current Folder.")
                    : QStringLiteral("No saved documents to add to the current Folder."),
             mtInformation, mbOK);
}

// ---------------------------------------------------------------- documents

void TTabrixProject::OpenListDocument(int row, bool refresh) {
  // A row that does not exist gives an empty path, which is not a file, so it ends in the same
  // message as a file deleted since the list was read.
  QStandardItem* item = files_->item(row);
  const QString path = item ? item->data(prFileName).toString() : QString();
  if (!QFileInfo(path).isFile()) {
    MessageDlg(QStringLiteral("Tabrix cannot find this file."), mtError, mbOK);
    return;
  }
  OpenForEditing(path, refresh);
}

void TTabrixProject::OpenSiteDocument(const QString& path) {
  if (QFileInfo(path).isFile()) OpenForEditing(path, true);
}

void TTabrixProject::OpenForEditing(const QString& path, bool refresh) {
  const QString ext = QFileInfo(path).suffix();
  if (!TabrixOptions().IsEditableExtension(ext)) {
    MessageDlg(QStringLiteral("Sorry. Tabrix can't edit files of type \"%1\"").arg(ext), mtError, mbOK);
    return;
  }
  // Only a check-out by another copy stands in the way. A document already open here is simply
  // brought up, and one checked out under this copy's pid_ may be opened again.
  if (locks_ && !host_->IsDocumentOpen(path) && locks_->IsFileCheckedOut(path) && locks_->GetFileCheckOwner(path) != pid_) {
    MessageDlg(QStringLiteral("This document is currently being edited by another user."), mtInformation, mbOK);
    return;
  }
  // Remembers whether this very call took the check-out. If the document then fails to open, only
  // such a check-out is given back, and one held from before is kept.
  const bool tookIt = locks_ && !locks_->IsFileCheckedOut(path) && locks_->CheckOutDocument(path);
  if (!host_->FindOrOpenDocument(path) && tookIt) locks_->CheckInDocument(path);
  if (refresh) RefreshFileStates();
  TouchMarkerFile();
}

void TTabrixProject::DeleteSelectedFiles(const QList<int>& rows) {
  // Paths are collected before anything is removed, because row numbers mean nothing once the list
  // changes. Rows without an item are passed over.
  QStringList paths;
  for (int row : rows)
    if (QStandardItem* item = files_->item(row)) paths.append(item->data(prFileName).toString());
  TShellListRules::TrashWithQuestion(paths, [this](const QString& path) { return host_->MoveToTrash(path); });
  RefreshFileStates();
}

void TTabrixProject::DocumentClosed(const QString& path) {
  if (!isOpen_) return;
  try {
    locks_->CheckInDocument(path);
    RefreshFileStates();
    TouchMarkerFile();
  } catch (const std::exception&) {
  }
}

void TTabrixProject::DocumentSaved(const QString& path) {
  if (!isOpen_) return;
  emit ReloadBrowse(path);
}

// The check-out moves from the old name to the new one. If the new path is checked out already,
// whoever holds it keeps it. The browse page is told of the old path, not the new one.
void TTabrixProject::DocumentSavedAs(const QString& oldPath, const QString& newPath) {
  if (!isOpen_) return;
  try {
    locks_->CheckInDocument(oldPath);
    if (!locks_->IsFileCheckedOut(newPath)) locks_->CheckOutDocument(newPath);
    RefreshFileStates();
    TouchMarkerFile();
  } catch (const std::exception&) {
  }
  emit ReloadBrowse(oldPath);
}

// ---------------------------------------------------------------- shared sites

void TTabrixProject::ToggleNoUpload(int row) {
  QStandardItem* item = files_->item(row);
  if (!item || !locks_) return;
  locks_->ToggleNoUpload(item->data(prFileName).toString());
  RefreshFileStates();
  TouchMarkerFile();
}

// Signals other copies that something changed. updating_ is up meanwhile, so CheckSharedChanges
// does not run in the middle of it.
void TTabrixProject::TouchMarkerFile() {
  if (!isOpen_ || !locks_) return;
  TFlagScope guard(updating_);
  locks_->TouchMarkerFile();
}

void TTabrixProject::CheckSharedChanges() {
  if (!isOpen_ || !locks_ || updating_) return;
  // Stopped for the length of the reload, so a slow one is not started a second time by the next
  // tick.
  if (sharedTimer_) sharedTimer_->stop();
  if (locks_->HasMarkerChanged()) {
    TFlagScope guard(updating_);
    try {
      ReloadSharedWebSite();
    } catch (const std::exception&) {
    }
    // Remembered even when the reload failed; otherwise the same change would be found again at
    // each tick, twice a second.
    locks_->RememberMarker();
  }
  if (sharedTimer_) sharedTimer_->start();
}

// Takes the requests left for this copy and acts on them. Tasks counts only together with Reload,
// while the file states are refreshed for each marker change, since a check-out by another copy
// alters them without a request.
void TTabrixProject::ReloadSharedWebSite() {
  if (!locks_) return;
  host_->ShowStatus(QStringLiteral("Updating shared WebSite..."));
  // The web-site file is read afresh on every look-up, so a reload request
  // needs nothing more than the tasks reloaded when asked.
  const TReloadRequest request = locks_->TakeRequests();
  if (request.Reload) {
    if (request.Tasks) LoadTasks();
    emit SharedReload(request.Tasks);
  }
  RefreshFileStates();
  host_->ShowStatus(QString());
}

}  // namespace tabrix
