#pragma once
// The ways the program reaches things outside its own windows: the web
// browsers installed, the recent-files list, the lighter edition, the
// partner programs and the list of active syntax files.

#include "common/DesktopEntry.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tabrix {

/// Clears the list and fills it with the installed browsers, each as its
/// caption, "|" and its program's path: the desktop's default browser first,
/// then the known browsers found on the search path. True when any was found.
bool FindBrowsers(QStringList& list);
/// The desktop entry the desktop opens web addresses with; invalid when
/// none is set or it cannot be read.
TDesktopEntry DefaultBrowserDesktopEntry();
/// The version of the system's web-browser control: what the installed
/// probe says, -1 (none) without one.
int GetWebBrowserControlVersion();
/// Installs the probe the version comes from; the library holding the
/// browser control installs it.
void InstallWebBrowserControlProbe(std::function<int()> probe);

/// Puts the file name at the head of the recent files unless it is there
/// already (paths compare exactly; a name already present keeps its place),
/// then keeps at most 10. A listed name that differs only in case is
/// dropped, as the settings store could not keep both.
void AddRecentFile(const QString& fileName);
inline constexpr int kMaxRecentFiles = 10;

/// The lighter edition's program path, or empty when it is not installed.
void GetExpressInstallPath(QString& path);
/// Starts the lighter edition without waiting; true when it was started.
bool RunExpressEdition();

/// What a download offer says while the setting "DownloadURL" names no page.
inline const QString kNoDownloadPage = QStringLiteral("No download page is configured.");
/// The download page the product key's "DownloadURL" names; empty while it
/// is missing or blank (or cannot be read).
QString DownloadPageAddress();
/// Asks question (a Yes/No offer to download a program) and on Yes opens
/// the download page; while none is configured, says so at once instead.
void OfferDownload(const QString& question);

/// The partner programs, started from the desktop entries of the program
/// folder's "Partner Applications" folder; when one cannot be started the
/// user is offered its download (OfferDownload). RunInteractor first selects the
/// partner editor's block under the caret of the active document.
void RunInteractor();
void RunLinkbot();
void OpenInPaintShopPro(const QString& fileName);
/// The desktop entry of a partner program (its base name, for example "Linkbot").
QString PartnerShortcut(const QString& baseName);

/// The companion components are part of the program here: nothing to register.
void RegisterEditorComponents();

/// Adds the data of every named value of the product key's "SyntaxFiles",
/// in stored order; the list is not cleared.
void GetSyntaxFileList(QStringList& list);

}  // namespace tabrix
