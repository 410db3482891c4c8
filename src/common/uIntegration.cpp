/*
 * Finds and starts programs outside this one and keeps small lists about them. Browsers come from
 * the desktop's default entry and a table of known names, both resolved on the search path into
 * "caption|path" entries. Partner programs start from desktop entries in the program folder, and
 * when that fails the user gets a download offer, which depends on an address in the settings
 * store. The browser-control version comes from a probe that other code installs. Failures of the
 * settings store are caught here and read as a missing setting.
 */
#include "common/uIntegration.h"

#include "common/ServiceSlot.h"

#include <algorithm>

#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include "common/DesktopEntry.h"
#include "common/DocumentListQuery.h"
#include "common/Execfile.h"
#include "common/MainWindowServices.h"
#include "common/PreferencesServices.h"
#include "common/uPathUtils.h"
#include "common/uRegistry.h"
#include "common/uTagUtils.h"
#include "common/uUIChores.h"
#include "platform/AppPaths.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"
#include "platform/ProgramLaunch.h"

namespace tabrix {

namespace {

const QString kPartnerFolder = QStringLiteral("Partner Applications");
// These two markers enclose one block of the partner editor in a document;
// SelectInteractorBlockAtCaret finds blocks by them, so they must match the document text exactly.
const QString kInteractorStart = QStringLiteral("<!--Interactor mBedlet - Do not modify-->");
const QString kInteractorEnd = QStringLiteral("<!--/Interactor mBedlet - Do not modify-->");

const QString kInteractorMessage = QStringLiteral(
    "mBed Interactor is a graphical Dynamic HTML editor.You do not currently have mBed Interactor installed. Do you "
    "wish to download the program now?");
const QString kLinkbotMessage = QStringLiteral(
    "Linkbot is a suite of site management utilities that helps Webmasters maintain, test and organize their sites. "
    "You do not currently have Linkbot installed. Do you wish to download the program now?");
const QString kPaintShopProMessage = QStringLiteral(
    "Paint Shop Pro is an image editing application. You do not currently have Paint Shop Pro Installed. Do you "
    "wish to download the program now?");

// Browsers looked for on the search path, with the captions shown for them.
struct TKnownBrowser {
  const char* program;
  const char* caption;
};
// The order here is the order in which FindBrowsers lists what it finds, after the default
// browser.
constexpr TKnownBrowser kKnownBrowsers[] = {
    {"firefox", "Firefox"},     {"firefox-esr", "Firefox ESR"}, {"chromium", "Chromium"},
    {"google-chrome", "Google Chrome"}, {"brave-browser", "Brave"}, {"vivaldi", "Vivaldi"},
    {"opera", "Opera"},         {"epiphany", "Web"},            {"falkon", "Falkon"},
    {"konqueror", "Konqueror"},
};

// The desktop entry the desktop opens web addresses with, from the first
// mimeapps.list that names one.
QString DefaultBrowserEntryId() {
  // The configuration folders go in before the application folders, so a choice made in the former
  // wins over a list that lies beside the desktop entries.
  QStringList lists;
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
    lists << folder + QStringLiteral("/mimeapps.list");
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
    lists << folder + QStringLiteral("/mimeapps.list");
  for (const QString& fileName : lists) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    bool inDefaults = false;
    while (!file.atEnd()) {
      const QString line = QString::fromUtf8(file.readLine()).trimmed();
      // Every group heading sets the flag anew, so the same key under another group, such as
      // "[Added Associations]", is passed over.
      if (line.startsWith(QLatin1Char('['))) inDefaults = line == QLatin1String("[Default Applications]");
      else if (inDefaults && line.startsWith(QLatin1String("x-scheme-handler/http=")))
        return line.section(QLatin1Char('='), 1).section(QLatin1Char(';'), 0, 0).trimmed();
    }
  }
  return {};
}

}  // namespace

// The identifier is only a file name such as "firefox.desktop"; it is looked up in the application
// folders. Without one the result is a default-made entry.
TDesktopEntry DefaultBrowserDesktopEntry() {
  const QString id = DefaultBrowserEntryId();
  if (id.isEmpty()) return {};
  return ReadDesktopEntry(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id));
}

namespace {

// The default browser's entry: its own name beside its own program.
QString DefaultBrowserEntry() {
  // The validity test has to come first: the code below takes the first word of Exec and steps
  // past it, which needs at least one word.
  const TDesktopEntry entry = DefaultBrowserDesktopEntry();
  if (!entry.IsValid()) return {};
  // The list keeps a program alone; an entry that needs arguments of its own
  // (a sandboxed one run as "flatpak run ...") would start something else.
  const auto isFieldCode = [](const QString& word) { return word.size() == 2 && word.startsWith(QLatin1Char('%')); };
  // A two-character word such as "%u" only marks where an address would go and can be dropped, so
  // "firefox %u" is accepted.
  if (!std::all_of(entry.Exec.begin() + 1, entry.Exec.end(), isFieldCode)) return {};
  const QString program = FindProgramOnPath(entry.Exec.first());
  if (program.isEmpty()) return {};
  // An entry without a name is shown by its program's file name: "/usr/bin/firefox" gives
  // "firefox|/usr/bin/firefox".
  return (entry.Name.isEmpty() ? QFileInfo(program).fileName() : entry.Name) + QLatin1Char('|') + program;
}

// True when the list already holds an entry for that program.
bool HoldsProgram(const QStringList& list, const QString& program) {
  for (const QString& entry : list)
    if (entry.section(QLatin1Char('|'), 1) == program) return true;
  return false;
}

// Starts the partner's desktop entry with the files as its arguments, in
// the partner folder, without a shell. False when nothing was started.
bool StartPartner(const QString& baseName, const QStringList& files) {
  const TDesktopEntry entry = ReadDesktopEntry(PartnerShortcut(baseName));
  if (!entry.IsValid()) return false;
  const QStringList arguments = ExecArguments(entry, files);
  // value(0) gives an empty text when the entry yields no words, so that case does not read past
  // the list.
  const QString program = FindProgramOnPath(arguments.value(0));
  if (program.isEmpty()) return false;
  return StartDetachedProgram(program, arguments.mid(1), JoinPath(AppDir(), kPartnerFolder));
}

// A missing entry, an invalid one, a program not on the path and a failed start all lead to the
// same offer, because StartPartner answers false for each.
void StartPartnerOrOfferDownload(const QString& baseName, const QStringList& files, const QString& message) {
  if (StartPartner(baseName, files)) return;
  OfferDownload(message);
}

// Selects the partner editor's block that holds the caret, when nothing is selected.
void SelectInteractorBlockAtCaret() {
  IDocumentListQuery& documents = DocumentListQuery();
  // A selection the user has made is left alone.
  if (documents.Count() == 0 || documents.SelLength() != 0) return;
  QStringList blocks;
  ExtractAllFragments(documents.ActiveText(), kInteractorStart, kInteractorEnd, true, blocks);
  const int caret = documents.SelStart();
  for (const QString& block : blocks) {
    // Each fragment begins with its offset and a comma, and the rest is the block itself. For
    // "120,abcde" the offset is 120 and the length 9 - 3 - 1 = 5, so a caret from 120 to 124
    // selects it and one at 125 does not.
    const int offset = block.section(QLatin1Char(','), 0, 0).toInt();
    const int length = int(block.size() - block.indexOf(QLatin1Char(',')) - 1);
    if (offset <= caret && offset + length > caret) {
      documents.SetSelection(offset, length);
      return;
    }
  }
}

}  // namespace

// The key is opened without creating it. A missing key, a missing value and a store that cannot be
// read all give an empty address, which OfferDownload takes as "no page".
QString DownloadPageAddress() {
  try {
    TRegistry reg;
    if (reg.OpenKey(QLatin1Char('\\') + QString(rkProduct), false) && reg.ValueExists(QStringLiteral("DownloadURL")))
      return reg.ReadString(QStringLiteral("DownloadURL")).trimmed();
  } catch (const ERegistryException&) {
  }
  return {};
}

void OfferDownload(const QString& question) {
  // Yes could lead nowhere: no offer is made that cannot be kept.
  if (DownloadPageAddress().isEmpty()) {
    MessageDlg(kNoDownloadPage, mtWarning, mbOK);
    return;
  }
  if (AskYesNo(question)) PreferencesServices().DownloadKitbagz(QString());
}

bool FindBrowsers(QStringList& list) {
  list.clear();
  ShowStatusText(QStringLiteral("Searching for WWW Browsers..."));
  // The status line tells of the search only while it runs.
  const auto searching = qScopeGuard([] { ShowStatusText(QString()); });
  try {
    // The default browser is added before the table is walked, which puts it first and lets
    // HoldsProgram drop its twin.
    const QString defaultBrowser = DefaultBrowserEntry();
    if (!defaultBrowser.isEmpty()) list << defaultBrowser;
    for (const TKnownBrowser& browser : kKnownBrowsers) {
      const QString program = FindProgramOnPath(QString::fromLatin1(browser.program));
      if (!program.isEmpty() && !HoldsProgram(list, program))
        list << QString::fromLatin1(browser.caption) + QLatin1Char('|') + program;
    }
  } catch (...) {
    // Entries found before the exception stay in the list although the result is false.
    return false;
  }
  return !list.isEmpty();
}

namespace {
// Held inside a function so that it exists at its first use, even when another library installs
// its probe during start-up.
std::function<int()>& BrowserControlProbe() {
  static std::function<int()> probe;
  return probe;
}
}  // namespace

int GetWebBrowserControlVersion() {
  const std::function<int()>& probe = BrowserControlProbe();
  return probe ? probe() : -1;
}

// Replaces any earlier probe; an empty function takes it away, and the version is -1 again.
void InstallWebBrowserControlProbe(std::function<int()> probe) { BrowserControlProbe() = std::move(probe); }

void AddRecentFile(const QString& fileName) {
  QStringList& recent = MainWindowServices().RecentFiles();
  // A name already listed exactly ends the call here, so opening the same file again does not move
  // it to the head.
  if (recent.contains(fileName, Qt::CaseSensitive)) return;
  // Another name of the same file (a linked folder, a hard link) gives way
  // to the newer name, as a case twin does.
  recent.removeIf([&](const QString& listed) {
    return listed.compare(fileName, Qt::CaseInsensitive) == 0 || IsSameFile(listed, fileName);
  });
  recent.prepend(fileName);
  while (recent.size() > kMaxRecentFiles) recent.removeLast();
}

// The path is cleared first, so whatever goes wrong the caller sees an empty text and no older
// content.
void GetExpressInstallPath(QString& path) {
  path.clear();
  try {
    TRegistry reg;
    if (reg.OpenKey(rkExpressGeneral, false) && reg.ValueExists(rvExpressPath)) path = reg.ReadString(rvExpressPath);
  } catch (const ERegistryException&) {
    path.clear();
  }
}

bool RunExpressEdition() {
  QString path;
  GetExpressInstallPath(path);
  if (path.isEmpty()) return false;
  TExecFile launcher;
  launcher.Associate = false;
  launcher.CommandLine = path;
  launcher.Wait = false;
  launcher.Execute();
  const int code = launcher.GetLastErrorCode();
  // Codes 1 to 32 count as failure, after the Windows convention that a launch result above 32
  // means success; 0 means that no error was recorded.
  return code == 0 || code > 32;
}

// RunInteractor and StartPartner both build the path here, so the test for the entry and the start
// look at the same file.
QString PartnerShortcut(const QString& baseName) {
  return JoinPath(JoinPath(AppDir(), kPartnerFolder), baseName + QStringLiteral(".desktop"));
}

void RunInteractor() {
  // The selection is changed only when the partner's entry exists; a user who merely gets the
  // download offer keeps the caret as it was.
  if (QFileInfo::exists(PartnerShortcut(QStringLiteral("Interactor")))) SelectInteractorBlockAtCaret();
  StartPartnerOrOfferDownload(QStringLiteral("Interactor"), {}, kInteractorMessage);
}

void RunLinkbot() { StartPartnerOrOfferDownload(QStringLiteral("Linkbot"), {}, kLinkbotMessage); }

void OpenInPaintShopPro(const QString& fileName) {
  // An empty name becomes an empty list, not a list with one empty argument, so the program starts
  // without a file.
  const QStringList files = fileName.isEmpty() ? QStringList() : QStringList{fileName};
  StartPartnerOrOfferDownload(QStringLiteral("Paint Shop Pro"), files, kPaintShopProMessage);
}

void RegisterEditorComponents() {}

void GetSyntaxFileList(QStringList& list) {
  try {
    TRegistry reg;
    if (!reg.OpenKey(QString(rkProduct) + QLatin1Char('\\') + rkSyntaxFiles, false)) return;
    // The unnamed value of the key is skipped. Texts added before an exception remain in the list.
    for (const QString& name : reg.GetValueNames())
      if (!name.isEmpty()) list << reg.ReadValueAsText(name);
  } catch (const ERegistryException&) {
  }
}

namespace {
// The condition is true while no probe is installed, and it looks at the probe anew each time it
// is called.
const TServiceSlotRegistration registered{"WebBrowserControlProbe", [] { return !BrowserControlProbe(); }};
}  // namespace

}  // namespace tabrix
