/*
 * Turns a folder of desktop entries into a menu of tools that can be run, and opens web pages in
 * the default browser. A tool travels as a TKitbag: CreateShellLink writes its entry,
 * ReadShellLink loads it back and RunTool starts it. TDiscMonitor reports changes in the folder,
 * and TKitbagz answers by scanning it again and adjusting the menu, so creating a tool only writes
 * a file and leaves the menu to the monitor. Failures are thrown as EKitbagz and end in a message
 * box at the routines that face the user, or as a skipped entry during a scan.
 */
#include "styles/uKitbagz.h"

#include "common/DesktopEntry.h"
#include "common/uIntegration.h"
#include "common/uRegistry.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"
#include "styles/uKitbagzDialog.h"
#include "platform/ProgramLaunch.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace tabrix {

namespace {

const QString kBrowserFailed = QStringLiteral("Unable to launch your default web browser.");
const QString kWebOnly = QStringLiteral("Only web addresses (http or https) can be opened.");
const QString kEntrySuffix = QStringLiteral(".desktop");

// Tests a whole word: "%U" is a field code, while "--url=%U" is an ordinary argument and is kept.
bool IsFieldCode(const QString& word) { return word.size() == 2 && word.startsWith(QLatin1Char('%')); }

// A warning box with a caption of its own; the hook tests and scripts
// install answers it as any other box.
void WarningBox(const QString& caption, const QString& text) {
  // SetMessageDlgHook hands back the hook it replaces, so reading the current one means clearing
  // it and putting it back at once.
  MessageDlgHook hook = SetMessageDlgHook({});
  SetMessageDlgHook(hook);
  if (hook) {
    hook(MessageDlgRequest{text, mtWarning, mbOK, 0, caption});
    return;
  }
  // With no screen, or with an application object that is not a GUI one, a message box could not
  // be shown or answered, so the text goes to stderr.
  if (QGuiApplication::platformName() == QLatin1String("offscreen") || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    return;
  }
  QMessageBox::warning(nullptr, caption, text);
}

}  // namespace

// ---------------------------------------------------------------------------
// Tool entries

void CreateShellLink(const QString& target, const QString& workingFolder, const QString& linkFile,
                     const QString& description) {
  TDesktopEntry entry;
  // Only the last suffix is cut: "my.tool.desktop" gives "my.tool". ReadShellLink takes the name
  // from the file in the same way, not from this field.
  entry.Name = QFileInfo(linkFile).completeBaseName();
  // The description argument holds the parameters text here, as WriteTool passes it. It is split
  // into words so that each becomes an argument of its own after the target.
  entry.Exec = QStringList{target} + SplitExecLine(description);
  entry.Path = workingFolder;
  if (!WriteDesktopEntry(linkFile, entry)) throw EKitbagz(QStringLiteral("Cannot save shell link"));
}

TKitbag ReadShellLink(const QString& linkFile) {
  const TDesktopEntry entry = ReadDesktopEntry(QFileInfo(linkFile).absoluteFilePath());
  if (!entry.IsValid()) throw EKitbagz(QStringLiteral("Cannot load shell link"));
  TKitbag tool;
  tool.Name = QFileInfo(linkFile).completeBaseName();
  // Relies on the IsValid test above: first() on an empty list is undefined. For an Exec of "edit
  // -r %f" the path is "edit" and the parameters are "-r" and "%f".
  tool.Path = entry.Exec.first();
  tool.WorkingFolder = entry.Path;
  tool.Parameters = entry.Exec.mid(1);
  return tool;
}

QStringList ListMatchingFiles(const QString& mask) {
  const QFileInfo info(mask);
  QDir folder(info.path());
  if (!folder.exists()) return {};
  return folder.entryList({info.fileName()}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString ExpandEnvironmentStrings(const QString& text) {
  // The braced form fills group 1 and the bare form group 2. A bare name runs as far as it can, so
  // "$HOMEdir" looks up HOMEdir, while "${HOME}dir" looks up HOME.
  static const QRegularExpression reference(QStringLiteral("\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}|\\$([A-Za-z_][A-Za-z0-9_]*)"));
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QString result;
  // Marks the end of the text already copied. The scan runs over the original text only, so a "$"
  // inside an inserted value is not expanded again.
  qsizetype done = 0;
  for (QRegularExpressionMatchIterator it = reference.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    result += text.mid(done, match.capturedStart() - done);
    // Asks whether the variable exists, not whether its value is empty: one set to nothing
    // disappears from the text, one not set stays as written.
    result += environment.contains(name) ? environment.value(name) : match.captured();
    done = match.capturedEnd();
  }
  return result + text.mid(done);
}

// Expands environment references in the program and the folder only; the parameters go on word by
// word as they were stored.
void RunTool(const TKitbag& tool) {
  const QString target = ExpandEnvironmentStrings(tool.Path);
  const QString folder = ExpandEnvironmentStrings(tool.WorkingFolder);
  QStringList arguments;
  for (const QString& word : tool.Parameters)
    if (!IsFieldCode(word)) arguments << word;
  // Looked up before the start so that a missing program gets a message naming it; later failures
  // carry the reason StartDetachedProgram gives.
  const QString program = FindProgramOnPath(target);
  if (program.isEmpty())
    throw EKitbagz(QStringLiteral("The program \"%1\" could not be found or is not executable.").arg(target));
  QString error;
  if (!StartDetachedProgram(program, arguments, folder, nullptr, &error)) throw EKitbagz(error);
}

QString AddParameterToken(const QString& parameters, const QString& token) {
  // "-r" with "$NAME" gives "-r $NAME"; adding "$NAME" again returns the text unchanged.
  if (parameters.contains(token)) return parameters;
  return parameters.isEmpty() ? token : parameters + QLatin1Char(' ') + token;
}

// ---------------------------------------------------------------------------
// Web pages

QStringList TpvlUrl::BrowserArguments(const QStringList& exec, const QString& url) {
  // An empty result means there is no command. Open checks the entry first, because it calls
  // first() on what it gets from here.
  if (exec.isEmpty()) return {};
  QStringList command{exec.first()};
  // The words before the entry's field code go in front of the address.
  for (const QString& word : exec.mid(1)) {
    // Everything from the field code on is dropped and the address takes its place: "browser --new
    // %u --last" becomes "browser", "--new" and the address.
    if (IsFieldCode(word)) break;
    if (word != QLatin1String("-nohome")) command << word;
  }
  return command << url;
}

void TpvlUrl::Open() const {
  const QUrl address(Url.trimmed(), QUrl::TolerantMode);
  const QString scheme = address.scheme().toLower();
  // The host is tested too, since text with a web scheme but no host can still parse as a valid
  // address. A bare host name has no scheme and is refused.
  if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      address.host().isEmpty())
    throw EKitbagz(kWebOnly);
  const TDesktopEntry entry = DefaultBrowserDesktopEntry();
  if (!entry.IsValid()) throw EKitbagz(kBrowserFailed);
  // Fully encoded, the address holds no blanks or raw non-ASCII characters, and it reaches the
  // browser as one argument.
  const QStringList command = BrowserArguments(entry.Exec, address.toString(QUrl::FullyEncoded));
  const QString program = FindProgramOnPath(command.first());
  if (program.isEmpty() || !StartDetachedProgram(program, command.mid(1))) throw EKitbagz(kBrowserFailed);
}

void DownloadKitbagz(const QString& suffix) {
  TpvlUrl url;
  url.Url = DownloadPageAddress();
  // No page is built in: one that could never load would only mislead.
  if (url.Url.isEmpty()) {
    WarningBox(QStringLiteral("Download Kitbagz"), kNoDownloadPage);
    return;
  }
  // Appended only after the test for an empty address; otherwise a suffix alone would pass for a
  // download page.
  url.Url += suffix;
  url.UrlShowCommand = 11;
  try {
    url.Open();
  } catch (const EKitbagz& e) {
    WarningBox(QStringLiteral("Download Kitbagz"), e.Message());
  }
}

// ---------------------------------------------------------------------------
// The folder monitor

TDiscMonitor::TDiscMonitor(QObject* parent) : QObject(parent) {
  // The path in the signal is ignored, because listeners are only told that something changed and
  // look at the folder themselves.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Changed(); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Changed(); });
}

void TDiscMonitor::SetDirectory(const QString& directory) {
  if (directory == directory_) return;
  directory_ = directory;
  Rewatch();
}

void TDiscMonitor::SetFilters(TMonitorFilters filters) {
  // A refusal leaves the previous set in force, so filters_ is never zero.
  if (filters == 0) {
    MessageDlg(QStringLiteral("Some filter condition must be set."), mtError, mbOK);
    return;
  }
  if (filters == filters_) return;
  filters_ = filters;
  Rewatch();
}

void TDiscMonitor::SetSubTree(bool subTree) {
  if (subTree == subTree_) return;
  subTree_ = subTree;
  Rewatch();
}

// Unlike the other setters this one has no test for an unchanged value: activating again rebuilds
// the watches from the folder's present content.
void TDiscMonitor::SetActive(bool active) {
  active_ = active;
  Rewatch();
}

// The watched paths: the folder (and its subfolders), and the files too when
// their size or time counts.
void TDiscMonitor::Rewatch() {
  // QFileSystemWatcher prints a warning when asked to remove an empty list, hence the two tests.
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  if (!active_) return;
  const QFileInfo folder(directory_);
  // The folder may be missing or refused by the watcher. active_ stays set all the same, so a
  // later Rewatch tries again.
  if (directory_.isEmpty() || !folder.isDir() || !watcher_.addPath(folder.absoluteFilePath())) {
    if (OnInvalid) OnInvalid(this);
    return;
  }
  // A watch on the folder already reports entries that are added, removed or renamed. Changes
  // within a file need a watch on that file.
  const bool files = filters_ & (moSize | moLastWrite | moAttributes | moSecurity);
  QStringList paths;
  QDirIterator it(folder.absoluteFilePath(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  subTree_ ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) {
    it.next();
    // Reads as two questions: a subfolder is added when subTree_ is set, a file when its content
    // or attributes count.
    if (it.fileInfo().isDir() ? subTree_ : files) paths << it.filePath();
  }
  if (!paths.isEmpty()) watcher_.addPaths(paths);
}

// Changes seen in one turn of the event loop make one report.
void TDiscMonitor::Changed() {
  // A burst of signals, such as several files copied at once, finds pending_ set after the first
  // one and adds no further timer.
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the report, so a change made while OnChange runs can queue the next one.
    pending_ = false;
    // The monitor may have been switched off between the signal and this timer.
    if (!active_) return;
    // The watcher drops a file that is deleted or replaced, and new files have no watch yet.
    // Renewing the watches before the report also catches changes made while the listener scans.
    Rewatch();
    if (OnChange) OnChange(this);
  });
}

// ---------------------------------------------------------------------------
// The menu manager

TKitbagz::TKitbagz(QWidget* parent, const QString& folder, int position) : QObject(parent) {
  // Set up while still inactive, so the setters below start no watch. The menu is filled once by
  // hand before the monitor is activated at the end.
  monitor_ = new TDiscMonitor(this);
  monitor_->OnChange = [this](TDiscMonitor*) { FolderChanged(); };
  monitor_->SetDirectory(folder);
  monitor_->SetFilters(TDiscMonitor::moFilename | TDiscMonitor::moSize | TDiscMonitor::moLastWrite);
  folder_ = QDir(folder).absolutePath();
  // With the separator in place, file names can be appended directly, as ScanFolder and WriteTool
  // do.
  if (!folder_.endsWith(QLatin1Char('/'))) folder_ += QLatin1Char('/');

  root_ = new QMenu(QStringLiteral("  &Kitbagz"), parent);
  root_->setObjectName(QStringLiteral("mnuKitbagz"));
  root_->menuAction()->setObjectName(QStringLiteral("mnuKitbagz"));
  QAction* create = root_->addAction(QStringLiteral("&Create Kitbagz ..."), this, [this] { CreateTool(); });
  create->setObjectName(QStringLiteral("mnuKitbagzCreate"));
  QAction* download =
      root_->addAction(QStringLiteral("&Download Kitbagz ..."), this, [] { DownloadKitbagz(QString()); });
  download->setObjectName(QStringLiteral("mnuKitbagzDownload"));
  if (parent) {
    const QList<QAction*> items = parent->actions();
    // With five items, position 2 puts the menu before the third. A position out of range gives a
    // null action, which insertAction takes as "append".
    parent->insertAction(position >= 0 && position < items.size() ? items.at(position) : nullptr, root_->menuAction());
  }
  FolderChanged();
  monitor_->SetActive(true);
}

TKitbagz::~TKitbagz() {
  // The callback captures this object, so it is cut before anything is taken down.
  monitor_->OnChange = nullptr;
  monitor_->SetActive(false);
  // The parent widget owns the menu and may have deleted it already; the QPointer is null then and
  // the delete does nothing. The menu goes before tools_, whose data its actions point to.
  delete root_.data();
}

QStringList TKitbagz::ToolNames() const {
  QStringList names;
  for (const TEntry& entry : tools_) names << entry.Tool->Name;
  return names;
}

const TKitbag* TKitbagz::Tool(const QString& name) const {
  for (const TEntry& entry : tools_)
    if (entry.Tool->Name.compare(name, Qt::CaseInsensitive) == 0) return entry.Tool.get();
  return nullptr;
}

std::vector<TKitbag> TKitbagz::ScanFolder() const {
  std::vector<TKitbag> found;
  for (const QString& name : ListMatchingFiles(folder_ + QStringLiteral("*") + kEntrySuffix)) {
    try {
      found.push_back(ReadShellLink(folder_ + name));
    } catch (const EKitbagz&) {
      // An entry that cannot be read is left out.
    }
  }
  return found;
}

// Tools are matched by name: an entry rewritten under the same name keeps
// its menu item and values until it goes and comes back.
void TKitbagz::FolderChanged() {
  // Both lists are worked out against the old menu before it is touched. With A and B shown and B
  // and C in the folder, A is removed and C added, leaving B, C.
  const std::vector<TKitbag> scanned = ScanFolder();
  QStringList gone;
  for (const TEntry& entry : tools_) {
    const bool kept = std::any_of(scanned.begin(), scanned.end(), [&](const TKitbag& tool) {
      return tool.Name.compare(entry.Tool->Name, Qt::CaseInsensitive) == 0;
    });
    if (!kept) gone << entry.Tool->Name;
  }
  std::vector<TKitbag> added;
  for (const TKitbag& tool : scanned)
    if (!Tool(tool.Name)) added.push_back(tool);
  RemoveTools(gone);
  AddTools(added);
}

void TKitbagz::RemoveTools(const QStringList& names) {
  for (const QString& name : names) {
    for (auto it = tools_.begin(); it != tools_.end(); ++it) {
      if (it->Tool->Name.compare(name, Qt::CaseInsensitive) != 0) continue;
      // The action goes first, because its handler holds a bare pointer to the tool that erase
      // frees.
      delete it->Action.data();
      tools_.erase(it);
      // Needed after erase, which has made the iterator invalid.
      break;
    }
  }
  if (tools_.empty() && separator_) {
    delete separator_;
    separator_ = nullptr;
  }
}

void TKitbagz::AddTools(const std::vector<TKitbag>& tools) {
  if (!root_ || tools.empty()) return;
  if (!separator_) separator_ = root_->addSeparator();
  for (const TKitbag& tool : tools) {
    auto copy = std::make_unique<TKitbag>();
    copy->Assign(tool);
    // The tool lives on the heap so that this address stays good when tools_ grows and moves its
    // entries; a pointer into the vector itself would not.
    const TKitbag* held = copy.get();
    QAction* action = root_->addAction(tool.Name, this, [held] { RunToolShowingErrors(*held); });
    action->setObjectName(QStringLiteral("kitbag:") + tool.Name);
    // The caption is the file's name as it stands, "&" included.
    action->setText(QString(tool.Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    if (!tool.Bitmap.isNull()) action->setIcon(tool.Bitmap);
    tools_.push_back({std::move(copy), action});
  }
}

// Runs from a menu action, and Qt does not support exceptions passing through its signal delivery,
// so the error has to end here.
void TKitbagz::RunToolShowingErrors(const TKitbag& tool) {
  try {
    RunTool(tool);
  } catch (const EKitbagz& e) {
    MessageDlg(e.Message(), mtError, mbOK);
  }
}

bool TKitbagz::WriteTool(const QString& description, const QString& fileName, const QString& workingFolder,
                         const QString& parameters) {
  const QString linkBase = folder_ + description;
  try {
    // A name that is empty or holds a folder separator would write outside
    // the tools folder or a hidden ".desktop".
    if (description.trimmed().isEmpty() || description.contains(QLatin1Char('/')))
      throw EKitbagz(QStringLiteral("Bad tool description"));
    // A bare name such as "edit" stays as it is and is looked up on the path when the tool runs.
    // One with a separator is made absolute, so it no longer depends on the current folder.
    const QString target = fileName.contains(QLatin1Char('/')) ? QFileInfo(fileName).absoluteFilePath() : fileName;
    CreateShellLink(target, workingFolder, linkBase + kEntrySuffix, parameters);
  } catch (const EKitbagz&) {
    MessageDlg(QStringLiteral("Couldn't create the shell link: %1").arg(linkBase), mtError, mbOK);
    return false;
  }
  return true;
}

void TKitbagz::CreateTool() {
  // Lives on the stack, so its fields can still be read after ShowModal returns. Any result but
  // mrOk leaves the folder untouched.
  TfmCreateKitbag dialog;
  if (ShowModal(dialog) != mrOk) return;
  WriteTool(dialog.txtDescription->text(), dialog.txtFileName->text(), dialog.txtWorkingDir->text(),
            dialog.txtParameters->text());
}

}  // namespace tabrix
