#pragma once
// The browser control on Qt WebEngine, and what the start-up asks of it. The
// rest of the program reaches Qt WebEngine only through this file; without
// the package the control is absent and its version is -1.

#include "mainie/uBrowserControl.h"

#include <QString>
#include <QUrl>
#include <memory>

namespace tabrix::mainie {

/// True when the program was built with the engine.
bool WebEngineBuiltIn();
/// 4 when the engine is built in and its helper program and resources lie
/// where it looks for them; -1 otherwise (a missing helper ends the process
/// at the first page, so nothing is tried without it).
int WebEngineControlVersion();
/// A new control (its view unparented); throws BrowserControlUnavailable
/// when the engine is not there.
std::unique_ptr<IBrowserControl> MakeWebEngineBrowser();

/// What a request of the preview is for.
enum class TPreviewRequestKind {
  /// The page itself.
  MainFrame,
  /// What the page's markup names: frames, pictures, style sheets, scripts,
  /// fonts, media.
  PageResource,
  /// What a script asks for by itself: XMLHttpRequest, fetch, pings and
  /// beacons, workers.
  ScriptRequest,
};

/// Whether the preview may load url for a page at firstParty. Only file,
/// http and https (and data and blob, which reach nothing) pass. A page
/// opens any local file in the main frame; a local page's own resources
/// stay inside its folder, or inside siteFolder when that holds the page,
/// and never reach a hidden name; a script never reads a local file, so a
/// page saved from the web cannot send the files beside it away.
bool PreviewRequestAllowed(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind,
                           const QString& siteFolder);

}  // namespace tabrix::mainie
