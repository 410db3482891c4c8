#pragma once
// Opens an address (a web page, or a file as a "file:///" address) in the
// author's external browser: the browser used last when it is still there,
// else the first one listed, else the offer to choose one.

#include "common/uDialogHook.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <utility>

namespace tabrix {

/// The browsers the author listed, as (name shown in menus, program) in the
/// order they were listed. The bookmark-file setting that shares their key
/// is no browser.
QList<std::pair<QString, QString>> ListedBrowsers();
/// The program to start for a browser entry: an existing file, or a name
/// without "/" found on the search path; empty otherwise.
QString BrowserProgramPath(const QString& browser);
/// Why a browser is asked for: to view a page or site, and for a
/// document's external preview.
inline const QString kNoBrowserToView = QStringLiteral("You need to select a browser before you can view this site.");
inline const QString kNoBrowserToPreview =
    QStringLiteral("You need to select a browser before you can do an external preview.");
/// Without a browser to start: says the reason, asks whether to choose one
/// now, and Yes opens the Preferences dialog's page of browsers.
void OfferBrowserChoice(const QString& reason);
/// Starts the browser program on the target, its one argument (no shell);
/// a browser that does not start is reported. True when it started.
bool StartBrowser(const QString& program, const QString& target);
/// The program PreviewInBrowser would start; empty when no browser is listed.
QString PreviewBrowserProgram();
/// Starts that browser on the address (no shell; the address is its one
/// argument). Without a browser the user is asked whether to choose one now,
/// and Yes opens the Preferences dialog's page of browsers; a browser that
/// does not start is reported. True when a browser started.
bool PreviewInBrowser(const QString& address);

/// Tests and tools see the program and address instead of a browser
/// starting; the answer says whether it started.
using TBrowserStartHook = TDialogHook<QStringList, bool>;
TBrowserStartHook& BrowserStartHook();

}  // namespace tabrix
