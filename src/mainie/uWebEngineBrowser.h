#pragma once
// The browser control on Qt WebEngine, and what the start-up asks of it. The
// rest of the program reaches Qt WebEngine only through this file; without
// the package the control is absent and its version is -1.

#include "mainie/uBrowserControl.h"

#include <QSet>
#include <QString>
#include <QStringList>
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
  /// A document shown inside the page: a frame, an inline frame, an object.
  Frame,
  /// What the page's markup names: pictures, style sheets, scripts, fonts,
  /// media.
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

/// The addresses a page's markup names as documents to show in it or to
/// follow into one of its frames: the SRC of FRAME, IFRAME and EMBED, the
/// DATA of OBJECT, the HREF of A and AREA. What scripts, style sheets and
/// comments hold is not markup and names nothing.
QStringList MarkupDocumentAddresses(const QString& html);

/// The preview's request rules with what they keep between requests. On top
/// of PreviewRequestAllowed, a local page shows a local document in a frame
/// only when the page's markup, or the markup of a document it already shows
/// that way, names it: the page's own frames load and their links open, but
/// a frame a script makes for a file beside the page, whose text the script
/// could read, stays empty.
class TPreviewRequestRules {
 public:
  void SetSiteFolder(const QString& folder) { site_ = folder; }
  bool Allowed(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind);

 private:
  void StartPage(const QString& page);
  void ReadNames(const QString& document);

  QString site_;
  // The page whose names are kept (its real path), the documents whose
  // markup was read, and the real paths they name.
  QString page_;
  QSet<QString> read_;
  QSet<QString> named_;
};

}  // namespace tabrix::mainie
