#pragma once
// The browser control on Qt WebEngine, and what the start-up asks of it. The
// rest of the program reaches Qt WebEngine only through this file; without
// the package the control is absent and its version is -1.

#include "mainie/uBrowserControl.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QIODevice;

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

/// The scheme local documents are shown under. Each document gets a host
/// of its own, so that the page and each of its frames is an origin of its
/// own and no script reads another local document; what a document merely
/// shows (pictures, style sheets, scripts) is loaded as a file, which the
/// engine keeps from the page's scripts as well (a canvas that draws a local
/// picture is tainted).
inline constexpr char kPreviewScheme[] = "tabrix-local";

/// The scheme a local page's request for a remote resource goes through
/// while the name of the resource's host is looked up; its addresses wrap
/// the remote one.
inline constexpr char kNameWaitScheme[] = "tabrix-name";

/// How long a local page's preview waits for the name of a host its
/// resources come from before it does without them.
inline constexpr int kNameWaitMs = 2000;

/// The addresses of the name-wait scheme. Only the program makes them: each
/// carries a secret drawn afresh for every browser control, and an address
/// without it leads nowhere, so a page that names one itself makes nothing
/// be looked up.
class TNameWaitAddresses {
 public:
  /// With a secret of its own.
  TNameWaitAddresses();
  explicit TNameWaitAddresses(const QString& secret) : secret_(secret) {}
  /// The address that stands for the http or https address remote.
  QUrl Wrap(const QUrl& remote) const;
  /// The http or https address a name-wait address of this secret stands
  /// for; an invalid address for anything else.
  QUrl Unwrap(const QUrl& wait) const;

 private:
  QString secret_;
};

/// The names the hosts file's text gives addresses (lower case).
QSet<QString> HostsFileNames(const QByteArray& text);

/// Whether the engine reaches host without a name server: an address,
/// localhost or a name below it, or a name of hostsFile (see
/// HostsFileNames).
bool NameNeedsNoLookup(const QString& host, const QSet<QString>& hostsFile);

/// Whether the preview looks up the host of url itself before the engine
/// may ask for it: a picture, style sheet, script, font or medium a local
/// page names on a host given by a name only a name server knows. A style
/// sheet or script in a page's head holds back its first paint, and every
/// resource its loading's end; a name no name server answers would hold
/// both for the resolver's whole time-outs (half a minute with three name
/// servers).
bool PreviewLooksUpName(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind,
                        const QSet<QString>& hostsFile = {});

/// True when the environment names a proxy for web addresses (http_proxy,
/// https_proxy, all_proxy, in either case). The engine then sends every
/// remote request there and the proxy looks the names up: one this machine
/// cannot find may still be reached, so the preview waits on no lookup of
/// its own.
bool WebProxyNamed();

/// What the preview knows of the names it looks up, and which lookups run.
/// A request waits on a name at most kNameWaitMs; a lookup not begun by
/// then is dropped, and one that runs on goes on unwaited, holding no place
/// of the lookups that are waited on, so no page's names wait behind
/// another's. A name found stays known a while, a name not found (or not
/// found in time) is done without a while; one lookup runs per name,
/// however many requests wait on it. A name found after the page shown went
/// without it shows that page again, once. Times are milliseconds of a
/// steady clock.
class TPreviewNameWaits {
 public:
  enum TState {
    /// Found lately: the engine may ask for it.
    Known,
    /// Never looked up, or too long ago.
    Unknown,
    /// Being looked up, or about to be, in time.
    Looking,
    /// Not found lately, or not in time: done without.
    GivenUp,
  };
  TState State(const QString& host, qint64 now) const;
  /// A request waits on host: its lookup is wanted, unless it is already.
  void Wait(const QString& host, qint64 now);
  /// The lookups to begin now, the name wanted last first (the page shown
  /// now before those left); each counts as running from here.
  QStringList Startable();
  /// The waits over by now: the names whose requests go without. A lookup
  /// not begun is dropped; one that runs goes on unwaited.
  QStringList Expire(qint64 now);
  /// When the next wait is over; -1 when none is waited on.
  qint64 NextExpiry() const;
  /// The lookup of host ended, or could not begin. True when the page shown
  /// went without host and is to be shown again (once a page).
  bool Ended(const QString& host, bool found, qint64 now);
  /// A page begins to load: what the last one went without is forgotten,
  /// unless it is that page shown again.
  void PageStarted();
  /// The page shown is about to be loaded again for a name found late.
  void ShowingAgain() { again_ = true; }
  /// The page shown goes without what comes from host.
  void WentWithout(const QString& host);
  /// The lookups that run (waited on or not).
  int Running() const { return running_; }

  /// How many lookups are waited on at once, and how many run at all.
  static constexpr int kMaxWaitedLookups = 8;
  static constexpr int kMaxLookups = 64;
  /// How long a name found, and a name given up, is remembered.
  static constexpr qint64 kKnownMs = 5 * 60 * 1000;
  static constexpr qint64 kGivenUpMs = 30 * 1000;

 private:
  enum TPhase { Idle, Queued, Waited, Unwaited };
  struct TEntry {
    TState last = Unknown;  // what the last lookup ended with
    qint64 until = 0;       // when that is forgotten
    TPhase phase = Idle;
    qint64 deadline = 0;  // when the wait ends (Queued, Waited)
  };
  void GiveUp(TEntry& entry, qint64 now);
  QHash<QString, TEntry> names_;
  // The names queued and waited on, in the order they were wanted.
  QStringList waiting_;
  int waited_ = 0;
  int running_ = 0;
  QSet<QString> without_;
  bool shownAgain_ = false;
  bool again_ = false;
};

/// A local file's URL for an address of the preview scheme; any other
/// address as it stands.
QUrl PreviewFileUrl(const QUrl& url);

/// What the status line shows for a link under the pointer: a local
/// document's address of the preview scheme as its file's path (with the
/// link's anchor), any other address as it stands.
QString LinkShownAs(const QString& address);

/// The folders a local page's documents and resources may come from: the
/// page's folder, and siteFolder when that holds the page.
QStringList PreviewRoots(const QString& page, const QString& siteFolder);

/// Whether the preview may load url for a page at firstParty (addresses of
/// the preview scheme count as the files they name). Only file, http and
/// https (and data and blob, which reach nothing) pass. A page opens any
/// local file in the main frame; a local page's own resources stay inside
/// its folder, or inside siteFolder when that holds the page, and never
/// reach a hidden name; a script never reads a local file, so a page saved
/// from the web cannot send the files beside it away.
bool PreviewRequestAllowed(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind,
                           const QString& siteFolder);

/// The content type a local document of that type is sent to the engine
/// with. Text that is valid UTF-8 (the preview file the program writes is)
/// says so, so the preview shows the editor's text as written whether or
/// not the page declares a character set; other text, and other types, go
/// without one, so a page's own declaration decides.
QByteArray PreviewContentType(const QString& mimeName, const QByteArray& bytes);

/// The type a local document is sent to the engine as, taken from its name
/// as a browser opening the file from disk takes it: the extensions of the
/// pages the program opens (.htm, .html, .shtm, .shtml, .tpl, .asp) are
/// HTML whatever the page holds (an XHTML DOCTYPE without a namespace is
/// still HTML); only a name that tells nothing leaves it to the content.
QString PreviewMimeType(const QString& path, QIODevice* content);

/// The addresses a page's markup names as documents to show in it: the SRC
/// of FRAME, IFRAME and EMBED, the DATA of OBJECT. A link's address is no
/// frame's source; what scripts, style sheets and comments hold is not
/// markup and names nothing.
QStringList MarkupDocumentAddresses(const QString& html);

/// The hosts of the preview scheme handed out so far. A host serves one
/// document once: a document asked for again (a reload, a frame's page
/// named by the page that holds it, history) is sent to a new host, so no
/// two documents ever share an origin.
class TPreviewDocuments {
 public:
  /// A new address of the preview scheme for the file at path, which may
  /// serve files below roots only; page, the document the roots were made
  /// for, is served even when its own name is hidden.
  QUrl Issue(const QString& path, const QStringList& roots, const QString& page = QString());
  /// As Issue, for a page the program opens by its path in the main frame:
  /// a page opened so before is served again from the host it had, so a
  /// refresh keeps the page's origin (and the engine the page's process);
  /// no other document is ever served from that host.
  QUrl IssuePage(const QString& path, const QStringList& roots, const QString& page = QString());
  /// True when url's host was handed out and has not served yet.
  bool Fresh(const QUrl& url) const;
  /// True when url's host was handed out (and is not forgotten).
  bool Knows(const QUrl& url) const;
  /// What the scheme handler does with url: the file to send (its host is
  /// spent then); else, when redirect is valid, the engine is sent there;
  /// else the request is refused. Only the file the host was handed out
  /// for, below the host's folders, through no hidden name, is sent.
  QString Serve(const QUrl& url, QUrl& redirect);

 private:
  struct THost {
    QString path;
    QStringList roots;
    QString page;  // real path
    bool fresh = true;
  };
  QHash<QString, THost> hosts_;
  // The host of each page opened by its path.
  QHash<QString, QString> pageHosts_;
};

/// What the preview does with a request.
struct TPreviewDecision {
  enum TAction { Pass, Block, Redirect };
  TAction action = Block;
  QUrl target;
};

/// The preview's request rules with what they keep between requests. On top
/// of PreviewRequestAllowed, a local page shows a local document in a frame
/// only when the page's markup, or the markup of a document it already shows
/// that way, names it, or when the user followed a link into a frame: the
/// page's own frames load and their links open, but a frame a script makes
/// for a file beside the page stays empty.
class TPreviewRequestRules {
 public:
  void SetSiteFolder(const QString& folder) { site_ = folder; }
  bool Allowed(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind);
  /// A link followed into one of the page's frames names its target.
  void FrameLinkFollowed(const QUrl& url);
  /// Allowed, and where the request goes: a local document to an address
  /// of the preview scheme of its own, a local resource that a preview
  /// address names to its file.
  TPreviewDecision Decide(const QUrl& url, const QUrl& firstParty, TPreviewRequestKind kind);
  TPreviewDocuments& Documents() { return documents_; }

 private:
  void StartPage(const QString& page);
  void ReadNames(const QString& document);

  QString site_;
  // The page whose names are kept (its real path), the documents whose
  // markup was read, and the real paths they name.
  QString page_;
  QSet<QString> read_;
  QSet<QString> named_;
  TPreviewDocuments documents_;
};

}  // namespace tabrix::mainie
