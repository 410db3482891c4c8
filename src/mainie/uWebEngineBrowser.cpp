#include "mainie/uWebEngineBrowser.h"

#include "shell/uInitialise.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#ifdef TABRIX_WEBENGINE
#include "common/WebSiteQuery.h"
#include "mainie/uRenderFocus.h"
#include "platform/RegularFile.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <mutex>
#include <netdb.h>
#include <pthread.h>
#include <stdexcept>
#include <unistd.h>
#endif

namespace tabrix::mainie {

namespace {

QString HelperProgram() {
  const QString set = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
  if (!set.isEmpty()) return set;
  return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
}

QString ResourcesFolder() {
  const QString set = qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH");
  if (!set.isEmpty()) return set;
  return QLibraryInfo::path(QLibraryInfo::DataPath) + QStringLiteral("/resources");
}

}  // namespace

bool WebEngineBuiltIn() {
#ifdef TABRIX_WEBENGINE
  return true;
#else
  return false;
#endif
}

int WebEngineControlVersion() {
  if (!WebEngineBuiltIn()) return -1;
  const QFileInfo helper(HelperProgram());
  if (!helper.isFile() || !helper.isExecutable()) return -1;
  if (!QFileInfo(ResourcesFolder() + QStringLiteral("/qtwebengine_resources.pak")).isFile()) return -1;
  return 4;
}

#ifndef TABRIX_WEBENGINE

std::unique_ptr<IBrowserControl> MakeWebEngineBrowser() {
  throw BrowserControlUnavailable("the program was built without the web engine");
}

#else

namespace {

// The engine takes a scheme only before it starts, which is before the
// application object is made: this runs while the program loads. Its
// documents may show local files (LocalAccessAllowed); each host is an
// origin of its own.
[[maybe_unused]] const bool kPreviewSchemeRegistered = [] {
  QWebEngineUrlScheme scheme(kPreviewScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
  // Only a remote address is ever reached through it, which may be asked
  // for across origins (a font, a script with crossorigin).
  QWebEngineUrlScheme wait(kNameWaitScheme);
  wait.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  wait.setFlags(QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(wait);
  return true;
}();

qint64 SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QString LocationOf(const QUrl& address) {
  const QUrl url = PreviewFileUrl(address);
  return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

TPreviewRequestKind RequestKindOf(QWebEngineUrlRequestInfo::ResourceType type) {
  switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
      return TPreviewRequestKind::MainFrame;
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
      return TPreviewRequestKind::Frame;
    // What a script asks for itself: XMLHttpRequest and fetch, pings and
    // beacons, and what may carry a page's secrets out (reports, workers'
    // own loads, plug-in requests).
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
    case QWebEngineUrlRequestInfo::ResourceTypePing:
    case QWebEngineUrlRequestInfo::ResourceTypeCspReport:
    case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
    case QWebEngineUrlRequestInfo::ResourceTypePrefetch:
    case QWebEngineUrlRequestInfo::ResourceTypeUnknown:
      return TPreviewRequestKind::ScriptRequest;
    default:
      return TPreviewRequestKind::PageResource;
  }
}

// Called on the engine's user-interface thread, as are the scheme handler
// and the page's navigation requests; the lock only keeps that an
// assumption.
class TRequestFilter final : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void SetSiteFolder(const QString& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.SetSiteFolder(folder);
  }
  void FrameLinkFollowed(const QUrl& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.FrameLinkFollowed(url);
  }
  QString Serve(const QUrl& url, QUrl& redirect) {
    std::lock_guard<std::mutex> lock(mutex_);
    return rules_.Documents().Serve(url, redirect);
  }
  // Where a page the program opens goes: a local page straight to its
  // address of the preview scheme, which saves the engine a redirect (and
  // the process it would start for a file's address meanwhile); anything
  // else as it stands, for the request rules to decide.
  QUrl PageAddress(const QUrl& url) {
    if (!url.isLocalFile()) return url;
    std::lock_guard<std::mutex> lock(mutex_);
    const TPreviewDecision decision = rules_.Decide(url, url, TPreviewRequestKind::MainFrame);
    return decision.action == TPreviewDecision::Redirect ? decision.target : url;
  }
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const QUrl url = info.requestUrl();
    // A name-wait address goes to its handler, which only ever sends the
    // engine on to the remote address it wraps, and that comes back here.
    // Only the program makes them, and never while a proxy looks names up.
    if (url.scheme() == QLatin1String(kNameWaitScheme)) {
      if (proxied_ || !addresses_.Unwrap(url).isValid()) info.block(true);
      return;
    }
    const TPreviewRequestKind kind = RequestKindOf(info.resourceType());
    if (kind == TPreviewRequestKind::MainFrame) waits_.PageStarted();
    const TPreviewDecision decision = rules_.Decide(url, info.firstPartyUrl(), kind);
    if (decision.action == TPreviewDecision::Block) info.block(true);
    else if (decision.action == TPreviewDecision::Redirect) info.redirect(decision.target);
    // The hosts file is looked at only for a request that would wait.
    else if (!proxied_ && PreviewLooksUpName(url, info.firstPartyUrl(), kind) &&
             PreviewLooksUpName(url, info.firstPartyUrl(), kind, HostsFile())) {
      switch (waits_.State(url.host(), SteadyMs())) {
        case TPreviewNameWaits::Known:
          break;
        case TPreviewNameWaits::GivenUp:
          waits_.WentWithout(url.host());
          info.block(true);
          break;
        case TPreviewNameWaits::Unknown:
        case TPreviewNameWaits::Looking:
          info.redirect(addresses_.Wrap(url));
          break;
      }
    }
  }
  QUrl Unwrap(const QUrl& wait) {
    std::lock_guard<std::mutex> lock(mutex_);
    return proxied_ ? QUrl() : addresses_.Unwrap(wait);
  }
  TPreviewNameWaits::TState NameState(const QString& host) {
    std::lock_guard<std::mutex> lock(mutex_);
    return waits_.State(host, SteadyMs());
  }
  void WaitForName(const QString& host) {
    std::lock_guard<std::mutex> lock(mutex_);
    waits_.Wait(host, SteadyMs());
  }
  QStringList StartableLookups() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waits_.Startable();
  }
  QStringList ExpiredWaits() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waits_.Expire(SteadyMs());
  }
  // Milliseconds until the next wait is over; -1 when none is waited on.
  qint64 NextExpiryIn() {
    std::lock_guard<std::mutex> lock(mutex_);
    const qint64 next = waits_.NextExpiry();
    return next < 0 ? -1 : qMax<qint64>(0, next - SteadyMs());
  }
  // True when the page shown is to be shown again for the name found.
  bool NameLookedUp(const QString& host, bool found) {
    std::lock_guard<std::mutex> lock(mutex_);
    return waits_.Ended(host, found, SteadyMs());
  }
  void WentWithout(const QString& host) {
    std::lock_guard<std::mutex> lock(mutex_);
    waits_.WentWithout(host);
  }
  void ShowingAgain() {
    std::lock_guard<std::mutex> lock(mutex_);
    waits_.ShowingAgain();
  }

 private:
  // The names the hosts file gives, read again when the file changed.
  const QSet<QString>& HostsFile() {
    static const QString kHosts = QStringLiteral("/etc/hosts");
    const QFileInfo info(kHosts);
    const QDateTime changed = info.lastModified();
    if (changed != hostsChanged_ || info.size() != hostsSize_) {
      hostsChanged_ = changed;
      hostsSize_ = info.size();
      hostsFile_ = HostsFileNames(ReadRegularFile(kHosts, kMaxHostsFileBytes).value_or(QByteArray()));
    }
    return hostsFile_;
  }
  static constexpr qint64 kMaxHostsFileBytes = 4 * 1024 * 1024;

  std::mutex mutex_;
  TPreviewRequestRules rules_;
  TPreviewNameWaits waits_;
  const TNameWaitAddresses addresses_;
  QSet<QString> hostsFile_;
  QDateTime hostsChanged_;
  qint64 hostsSize_ = -1;
  // Read once: the engine takes its proxy as it starts.
  const bool proxied_ = WebProxyNamed();
};

// Where a lookup on a thread of its own sends its answer: to the handler
// while it lives, to no one once it is gone.
struct TLookupMailbox {
  std::mutex mutex;
  QObject* receiver = nullptr;
  std::function<void(QObject*, const QString&, bool)> deliver;
};

struct TLookupTask {
  QString host;
  std::shared_ptr<TLookupMailbox> mailbox;
};

void* RunLookup(void* argument) {
  std::unique_ptr<TLookupTask> task(static_cast<TLookupTask*>(argument));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG;
  addrinfo* found = nullptr;
  const QByteArray name = QUrl::toAce(task->host);
  const bool ok = !name.isEmpty() && ::getaddrinfo(name.constData(), nullptr, &hints, &found) == 0 && found;
  if (found) ::freeaddrinfo(found);
  std::lock_guard<std::mutex> lock(task->mailbox->mutex);
  if (task->mailbox->receiver) task->mailbox->deliver(task->mailbox->receiver, task->host, ok);
  return nullptr;
}

// A lookup's thread needs little of a stack.
constexpr size_t kLookupStackBytes = 256 * 1024;

// Looks host up on a thread of its own, which ends with the lookup however
// long the resolver takes; no one waits for it. False, with the system's
// reason, when the thread cannot be made.
bool StartLookup(const QString& host, const std::shared_ptr<TLookupMailbox>& mailbox, QString* why) {
  pthread_attr_t attributes;
  int error = ::pthread_attr_init(&attributes);
  if (error == 0) {
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, std::max<size_t>(kLookupStackBytes, PTHREAD_STACK_MIN));
    auto* task = new (std::nothrow) TLookupTask{host, mailbox};
    pthread_t thread;
    error = task ? ::pthread_create(&thread, &attributes, RunLookup, task) : ENOMEM;
    if (error != 0) delete task;
    ::pthread_attr_destroy(&attributes);
  }
  if (error != 0 && why) *why = QString::fromLocal8Bit(::strerror(error));
  return error == 0;
}

// Looks up the host of the remote address a name-wait address wraps, and
// sends the engine there once the name is found; a name not found, or not
// in time, fails the request, and the page shows without it. Each name is
// looked up once however many requests wait on it, on a thread of its own;
// a lookup that runs past its wait goes on unwaited, so that a name found
// late is there for the page shown again and the next look.
class TNameWaitHandler final : public QWebEngineUrlSchemeHandler {
 public:
  TNameWaitHandler(TRequestFilter* filter, QObject* parent)
      : QWebEngineUrlSchemeHandler(parent), filter_(filter), mailbox_(std::make_shared<TLookupMailbox>()) {
    mailbox_->receiver = this;
    mailbox_->deliver = [](QObject* receiver, const QString& host, bool found) {
      QMetaObject::invokeMethod(
          receiver, [receiver, host, found] { static_cast<TNameWaitHandler*>(receiver)->LookedUp(host, found); },
          Qt::QueuedConnection);
    };
    expiry_.setSingleShot(true);
    expiry_.setTimerType(Qt::PreciseTimer);
    connect(&expiry_, &QTimer::timeout, this, [this] { Expire(); });
  }
  ~TNameWaitHandler() override {
    std::lock_guard<std::mutex> lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
  }
  /// Called when the page shown went without a name found since.
  std::function<void()> FoundLate;

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QUrl remote = filter_->Unwrap(job->requestUrl());
    if (!remote.isValid()) {
      job->fail(QWebEngineUrlRequestJob::UrlInvalid);
      return;
    }
    const QString host = remote.host().toLower();
    switch (filter_->NameState(host)) {
      case TPreviewNameWaits::Known:
        job->redirect(remote);
        return;
      case TPreviewNameWaits::GivenUp:
        filter_->WentWithout(host);
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
      case TPreviewNameWaits::Unknown:
      case TPreviewNameWaits::Looking:
        break;
    }
    waiting_[host].append({QPointer<QWebEngineUrlRequestJob>(job), remote});
    filter_->WaitForName(host);
    StartLookups();
  }

 private:
  struct TWaiting {
    QPointer<QWebEngineUrlRequestJob> job;
    QUrl remote;
  };
  void StartLookups() {
    for (QStringList start = filter_->StartableLookups(); !start.isEmpty(); start = filter_->StartableLookups()) {
      for (const QString& host : start) {
        QString why;
        if (StartLookup(host, mailbox_, &why)) continue;
        // The page goes without the name rather than wait for nothing.
        qWarning("The preview cannot look up %s: no thread could be made for it (%s).", qPrintable(host),
                 qPrintable(why));
        filter_->NameLookedUp(host, false);
        Answer(host, false);
      }
    }
    const qint64 next = filter_->NextExpiryIn();
    if (next >= 0) expiry_.start(static_cast<int>(qMin<qint64>(next, kNameWaitMs)));
  }
  void Expire() {
    for (const QString& host : filter_->ExpiredWaits()) Answer(host, false);
    StartLookups();
  }
  void LookedUp(const QString& host, bool found) {
    const bool again = filter_->NameLookedUp(host, found);
    Answer(host, found);
    StartLookups();
    if (again && FoundLate) FoundLate();
  }
  void Answer(const QString& host, bool found) {
    for (const TWaiting& waiting : waiting_.take(host)) {
      if (!waiting.job) continue;  // the engine gave up the request
      if (found) {
        waiting.job->redirect(waiting.remote);
      } else {
        filter_->WentWithout(host);
        waiting.job->fail(QWebEngineUrlRequestJob::RequestFailed);
      }
    }
  }

  TRequestFilter* filter_;
  std::shared_ptr<TLookupMailbox> mailbox_;
  QHash<QString, QList<TWaiting>> waiting_;
  QTimer expiry_;
};

// How much of a text file is read to tell its character set.
constexpr qint64 kCharsetPrefixBytes = 1 << 20;

// The bytes at the end of a piece cut from UTF-8 text that begin a
// character the piece does not hold whole (0 to 3).
int IncompleteUtf8Tail(const QByteArray& bytes) {
  const qsizetype size = bytes.size();
  for (int back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// Sends the local documents of the preview scheme, each once (see
// TPreviewDocuments).
class TPreviewSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  TPreviewSchemeHandler(TRequestFilter* filter, QObject* parent) : QWebEngineUrlSchemeHandler(parent), filter_(filter) {}
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    QUrl redirect;
    const QString path = filter_->Serve(job->requestUrl(), redirect);
    if (path.isEmpty()) {
      if (redirect.isValid()) job->redirect(redirect);
      else job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    // The engine reads the file itself, on its own thread, as it needs the
    // bytes: a frame or embed of any size neither waits for a whole read
    // here nor lies in memory whole.
    // Opened without waiting: the name was a regular file when it was
    // looked at, but may be a FIFO by now.
    auto* body = new QFile(job);
    if (!OpenRegularFile(*body, path)) {
      delete body;
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    // By the name, as a browser opening the file from disk goes; the open
    // file tells only when the name does not (the name is not opened twice).
    const QString type = PreviewMimeType(path, body);
    // Without a character set the engine would read the editor's UTF-8 as
    // Latin-1 on every page that declares none; the file's beginning tells.
    QByteArray head;
    if (type.startsWith(QLatin1String("text/"))) {
      head = body->read(kCharsetPrefixBytes);
      if (!body->atEnd()) head.chop(IncompleteUtf8Tail(head));
      body->seek(0);
    }
    job->reply(PreviewContentType(type, head), body);
  }

 private:
  TRequestFilter* filter_;
};

class TPreviewPage final : public QWebEnginePage {
 public:
  TPreviewPage(QWebEngineProfile* profile, QObject* parent, IBrowserEvents** events, TRequestFilter* filter)
      : QWebEnginePage(profile, parent), events_(events), filter_(filter) {}
  /// Told of each page the main frame goes to by a link, a form, the
  /// history or the page's own doing, rather than by the program's load.
  std::function<void()> LeftByUser;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    // A local document moved to an address of its own was asked for already.
    if (type == NavigationTypeRedirect && url.scheme() == QLatin1String(kPreviewScheme)) return true;
    bool cancel = false;
    if (*events_) (*events_)->BeforeNavigate(LocationOf(url), cancel);
    // A link the user follows into a frame names what the frame shows.
    if (!cancel && !isMainFrame && type == NavigationTypeLinkClicked) filter_->FrameLinkFollowed(url);
    if (!cancel && isMainFrame && type != NavigationTypeTyped && LeftByUser) LeftByUser();
    return !cancel;
  }
  // A page's console is its author's business, not the program's output.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
  QWebEnginePage* createWindow(WebWindowType) override {
    bool handled = false;
    if (*events_) (*events_)->NewWindow(handled);
    return nullptr;
  }

 private:
  IBrowserEvents** events_;
  TRequestFilter* filter_;
};

class TWebEngineBrowser final : public QObject, public IBrowserControl {
 public:
  TWebEngineBrowser() {
    // The profile keeps nothing on disk; it belongs to this control.
    profile_ = new QWebEngineProfile(this);
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    filter_ = new TRequestFilter(profile_);
    profile_->setUrlRequestInterceptor(filter_);
    profile_->installUrlSchemeHandler(kPreviewScheme, new TPreviewSchemeHandler(filter_, profile_));
    auto* names = new TNameWaitHandler(filter_, profile_);
    names->FoundLate = [this] { ShowAgainSoon(); };
    profile_->installUrlSchemeHandler(kNameWaitScheme, names);
    QWebEngineSettings* settings = profile_->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // No local document is one origin with another; the page's own files
    // come through the preview scheme.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    connect(profile_, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
    view_ = new QWebEngineView;
    view_->installEventFilter(this);
    handOver_ = new TRenderFocusHandOver(view_);
    MakePage();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
      if (events_ && Inside(now) && !Inside(old)) events_->Enter();
    });
    // The engine lets go of every profile when the application ends, and one
    // whose page still lives takes that page apart under it. The main window
    // outlives the event loop, so the page goes as the loop ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { Release(); });
    paintWait_.setSingleShot(true);
    paintWait_.setInterval(500);
    connect(&paintWait_, &QTimer::timeout, this, [this] { painted_ = true; });
    probeTimer_.setSingleShot(true);
    probeTimer_.setInterval(kProbeMs);
    connect(&probeTimer_, &QTimer::timeout, this, [this] {
      const QUrl url = pending_;
      FreshPage();
      pending_ = url;
      LoadPending();
    });
  }

  ~TWebEngineBrowser() override { Release(); }

  QWidget* Widget() override { return view_; }
  void SetEvents(IBrowserEvents* events) override { events_ = events; }
  void Stop() override {
    if (page_) page_->triggerAction(QWebEnginePage::Stop);
  }
  void GoBack() override {
    if (page_) page_->triggerAction(QWebEnginePage::Back);
  }
  void GoForward() override {
    if (page_) page_->triggerAction(QWebEnginePage::Forward);
  }
  QString LocationURL() const override { return page_ ? LocationOf(page_->url()) : QString(); }
  void Navigate(const QString& address) override {
    const QUrl url = QDir::isAbsolutePath(address) && !address.contains(QLatin1String("://"))
                         ? QUrl::fromLocalFile(address)
                         : QUrl(address);
    if (!url.isValid() || !page_) throw std::runtime_error("not an address");
    UpdateSiteFolder();
    asked_ = url;
    askedAgain_ = false;
    if (loading_ || !loaded_) {
      // The load under way may yet end with what it read before this ask.
      askedWhileLoading_ = loading_ || requested_;
      CancelProbe();
      LoadPage(url);
      return;
    }
    // A page whose script runs on after it loaded lets no later load in;
    // it is asked a question first, and one that does not answer in time
    // gives way to a fresh page.
    pending_ = url;
    const int probe = ++probe_;
    clock_.start();
    page_->runJavaScript(QStringLiteral("0"), [this, probe](const QVariant&) {
      if (probe != probe_) return;
      probeTimer_.stop();
      LoadPending();
    });
    probeTimer_.start();
  }
  bool Loading() const override { return loading_ || probeTimer_.isActive(); }
  qint64 LoadingForMs() const override { return Loading() ? clock_.elapsed() : 0; }
  void FreshPage() override {
    if (!profile_) return;
    CancelProbe();
    QPointer<QWebEnginePage> stuck = page_;
    requested_ = false;
    loading_ = false;
    loaded_ = false;
    // The fresh page's render widget takes the focus the hung one held.
    if (handOver_) handOver_->ExpectReplacement();
    MakePage();
    delete stuck.data();
  }
  bool Painted() const override { return painted_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The engine paints into a child of the view; its first paint after a
    // load is what the user sees.
    if (event->type() == QEvent::ChildAdded && watched == view_) {
      // Each render widget the engine makes arrives as a child of the view.
      static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (event->type() == QEvent::Paint && watched != view_ && !loading_ && loaded_) {
      painted_ = true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool Inside(QWidget* widget) const { return view_ && widget && (widget == view_ || view_->isAncestorOf(widget)); }

  // How long a loaded page has to answer before it counts as hung.
  static constexpr int kProbeMs = 2000;

  // The view lets go of the page, and the page goes before its profile;
  // the control then does nothing more.
  void Release() {
    events_ = nullptr;
    CancelProbe();
    delete view_.data();
    delete page_.data();
    delete profile_;
    profile_ = nullptr;
    filter_ = nullptr;
  }

  void CancelProbe() {
    ++probe_;
    probeTimer_.stop();
    pending_.clear();
  }
  void LoadPending() {
    const QUrl url = pending_;
    pending_.clear();
    if (page_ && url.isValid()) LoadPage(url);
  }
  // Each load the program asks for has an address of its own, so that the
  // engine reads the page's file afresh even where the address it shows,
  // or is loading, names the same file (pages of one folder share their
  // preview file).
  void LoadPage(const QUrl& url) {
    QUrl address = filter_->PageAddress(url);
    if (address.scheme() == QLatin1String(kPreviewScheme)) address.setQuery(QStringLiteral("load=%1").arg(++loads_));
    requested_ = true;
    page_->load(address);
  }

  // A name the page shown went without was found after its wait: the page
  // is shown again, once, a moment later, so that names found together
  // come in one showing; not if another page is shown by then.
  void ShowAgainSoon() {
    if (!page_) return;
    const QUrl shown = page_->url();
    QTimer::singleShot(kShowAgainDelayMs, this, [this, shown] {
      if (!page_ || !filter_ || page_->url() != shown) return;
      const QUrl file = PreviewFileUrl(shown);
      if (!file.isLocalFile()) return;
      filter_->ShowingAgain();
      LoadPage(file);
    });
  }
  static constexpr int kShowAgainDelayMs = 250;

  void UpdateSiteFolder() {
    QString site;
    try {
      if (WebSiteQuery().IsOpen()) site = WebSiteQuery().HTMLDirectory();
    } catch (...) {
    }
    filter_->SetSiteFolder(site);
  }

  void MakePage() {
    auto* page = new TPreviewPage(profile_, this, &events_, filter_);
    page_ = page;
    view_->setPage(page);
    if (QWidget* proxy = view_->focusProxy()) {
      proxy->installEventFilter(this);
      if (handOver_) handOver_->Watch(proxy);
    }
    page->LeftByUser = [this] { asked_.clear(); };
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
      requested_ = false;
      loading_ = true;
      loaded_ = false;
      painted_ = false;
      clock_.start();
      if (events_) events_->DownloadBegin();
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int progress) {
      if (events_ && loading_) events_->ProgressChange(progress, 100);
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) { Finished(ok); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int) {
              if (loading_) Finished(false);
              else loaded_ = false;  // nothing is left to answer a question
            });
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
      if (events_) events_->StatusTextChange(url);
    });
    for (const auto& entry : {std::pair{QWebEnginePage::Back, kCommandBack},
                              std::pair{QWebEnginePage::Forward, kCommandForward}}) {
      // Plain names, not a structured binding: clang before 16 refuses a
      // binding captured by a lambda.
      QAction* a = page->action(entry.first);
      const int command = entry.second;
      connect(a, &QAction::changed, this, [this, a, command] {
        if (events_) events_->CommandStateChange(command, a->isEnabled());
      });
      if (events_) events_->CommandStateChange(command, a->isEnabled());
    }
    connect(page, &QWebEnginePage::featurePermissionRequested, page,
            [page](const QUrl& origin, QWebEnginePage::Feature feature) {
              page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(page, &QWebEnginePage::fullScreenRequested, page,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::registerProtocolHandlerRequested, page,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::fileSystemAccessRequested, page,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  }

  void Finished(bool ok) {
    loading_ = false;
    loaded_ = ok;
    if (events_) {
      events_->ProgressChange(-1, 100);
      events_->DownloadComplete();
      if (ok) events_->NavigateComplete(LocationURL());
    }
    if (ok) paintWait_.start();
    else painted_ = true;
    // What the window asked for last is what shows: a load the engine let
    // go for another, or one that read the page before it was written
    // again, is asked for once more.
    if (page_ && asked_.isValid() && !askedAgain_ && !probeTimer_.isActive() &&
        (askedWhileLoading_ || !ok || QDir::cleanPath(LocationURL()) != QDir::cleanPath(LocationOf(asked_)))) {
      askedAgain_ = true;
      askedWhileLoading_ = false;
      LoadPage(asked_);
    }
  }

  QWebEngineProfile* profile_ = nullptr;
  TRequestFilter* filter_ = nullptr;
  QPointer<QWebEngineView> view_;
  QPointer<QWebEnginePage> page_;
  IBrowserEvents* events_ = nullptr;
  QElapsedTimer clock_;
  QTimer paintWait_;
  QTimer probeTimer_;
  // Each question to the page has its number; an answer to an older one
  // is ignored.
  int probe_ = 0;
  QUrl pending_;
  // The page the window asked for last, forgotten once a link or the
  // history takes the preview elsewhere; whether it was asked while another
  // load was under way, and whether it was asked for once more already.
  QUrl asked_;
  bool askedWhileLoading_ = false;
  bool askedAgain_ = false;
  // A load was asked of the engine and has not started yet.
  bool requested_ = false;
  // The loads asked of the engine so far.
  quint64 loads_ = 0;
  bool loading_ = false;
  bool loaded_ = false;
  bool painted_ = false;
  // The focus a render widget put away held goes to its successor.
  QPointer<TRenderFocusHandOver> handOver_;
};

}  // namespace

std::unique_ptr<IBrowserControl> MakeWebEngineBrowser() {
  if (WebEngineControlVersion() <= 0) throw BrowserControlUnavailable("the web engine is not installed");
  // Chromium's sandbox refuses to run as root and ends the process.
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  return std::make_unique<TWebEngineBrowser>();
}

#endif

}  // namespace tabrix::mainie
