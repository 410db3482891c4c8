/*
 * Implements a browser widget that shows one frame set at a time, TopSet, and keeps the sets it
 * has left in history_, newest entry first. The public openers refuse while the browser is busy,
 * then hand over to DoOpenLocal or DoOpenRemote, which build a fresh set through ReplaceTopSet and
 * file the old one in the history. Clicked links are queued and take the same inner path once the
 * view has returned. Busy state has two parts, the browser's own load and the views still at work,
 * and both pass through SetBusy. Settings are stored here, handed to the shown views when they
 * change and to each new view by SetUpView.
 */
#include "scout/uFrameScout.h"

#include "common/uPathUtils.h"
#include "common/uUIChores.h"
#include "platform/MessageDlg.h"
#include "scout/uImageCache.h"
#include "scout/uReaderLexer.h"
#include "scout/uScoutUrls.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QResizeEvent>
#include <algorithm>
#include <set>

namespace tabrix::scout {

const QString TFrameScout::DefaultUserAgent = QStringLiteral("Tabrix Scout/5.0");

/// The browser's own load: busy from construction to destruction, then back
/// to what it was.
class TBusyBracket {
 public:
  explicit TBusyBracket(TFrameScout& browser) : browser_(browser), previous_(browser.processing_) {
    browser_.SetBusy(true, browser_.viewsBusy_);
  }
  // The views' flag is read at this moment rather than saved, since views may have started or
  // finished while the load ran. Restoring previous_ instead of false lets brackets nest: a link
  // followed through DoOpenLocal stays busy until the outer bracket ends.
  ~TBusyBracket() { browser_.SetBusy(previous_, browser_.viewsBusy_); }
  TBusyBracket(const TBusyBracket&) = delete;
  TBusyBracket& operator=(const TBusyBracket&) = delete;

 private:
  TFrameScout& browser_;
  bool previous_;
};

namespace {

bool SameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

// --- construction ------------------------------------------------------------

TFrameScout::TFrameScout(QWidget* parent) : QWidget(parent), TopSet(nullptr), fetch_(new TScoutFetch(this)) {
  resize(150, 150);
  setFocusPolicy(Qt::TabFocus);
  fetch_->UserAgent = DefaultUserAgent;
  ForwardClientEvents(fetch_->Client(), this);
  connect(fetch_, &TScoutFetch::OnHttpError, this,
          [this](quint16 code, const QString& message) { emit OnHttpError(this, code, message); });

  builtInMenu_ = new QMenu(this);
  forwardItem_ = builtInMenu_->addAction(QStringLiteral("Forward in Frame"));
  backItem_ = builtInMenu_->addAction(QStringLiteral("Back in Frame"));
  connect(builtInMenu_, &QMenu::triggered, this, [this](QAction* item) { FrameHistoryClick(item, menuView_); });

  // An empty set stands from the start, so the other methods use TopSet without a null test. It is
  // null only before this point and once the destructor has cleared it, which is why resizeEvent
  // does test it.
  TopSet = new TFrameSet(this);
  InsertSet(TopSet);
}

TFrameScout::~TFrameScout() {
  // The sets go first, while the browser their views report to still stands.
  std::set<TFrameSet*> sets{TopSet};
  // One set can stand under several entries and is often TopSet as well; collecting them in a
  // std::set deletes each just once.
  for (const TFrameHistoryEntry& entry : history_) sets.insert(entry.Set);
  history_.clear();
  busyViews_.clear();
  TopSet = nullptr;
  for (TFrameSet* set : sets) delete set;
}

void TFrameScout::InsertSet(TFrameSet* set) {
  set->setGeometry(rect());
  set->show();
  set->raise();
}

// Moves the keyboard focus to the new set if it was somewhere inside the old one: to its active
// view, else its first view, else the browser itself. Callers run it before hiding the old set,
// because Qt moves the focus on by its own rules when the focused widget is hidden.
void TFrameScout::HandOverFocus(TFrameSet* from, TFrameSet* to) {
  QWidget* focused = QApplication::focusWidget();
  if (!focused || !from->isAncestorOf(focused)) return;
  TWebScout* view = to->GetActiveView();
  if (!view && !to->Views->empty()) view = to->Views->front();
  if (view) view->setFocus(Qt::OtherFocusReason);
  else setFocus(Qt::OtherFocusReason);
}

void TFrameScout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (TopSet) TopSet->setGeometry(rect());
}

// --- busy state ------------------------------------------------------------------

void TFrameScout::SetBusy(bool processing, bool viewsBusy) {
  // OnProcessing goes out only when the combined answer changes, so nested brackets, or a second
  // view starting to read, do not repeat it.
  const bool was = IsProcessing();
  processing_ = processing;
  viewsBusy_ = viewsBusy;
  if (IsProcessing() != was) emit OnProcessing(this, IsProcessing());
}

void TFrameScout::ViewProcessing(TWebScout* view, bool on) {
  // Dropping the view before adding it keeps it listed once even if it reports a start twice.
  // Entries whose view has been freed go at the same time; otherwise the browser would stay busy
  // for a view that can no longer report its end.
  std::erase_if(busyViews_, [view](const QPointer<TWebScout>& v) { return v.isNull() || v == view; });
  if (on) busyViews_.emplace_back(view);
  else if (auto* frame = qobject_cast<TFrame*>(view->OwnerFrame)) frame->ViewRead();
  SetBusy(processing_, !busyViews_.empty());
}

void TFrameScout::ClearBusyViews() {
  busyViews_.clear();
  SetBusy(processing_, false);
}

// --- opening ---------------------------------------------------------------------

bool TFrameScout::Navigate(const QString& address) {
  // False means that nothing was tried; a load that fails throws instead.
  if (address.isEmpty() || IsProcessing()) return false;
  QString a = address;
  if (!a.startsWith(QLatin1Char('/')) && !a.contains(QLatin1String("://"))) a.prepend(QLatin1String("http://"));
  fetch_->Aborted = false;
  if (!IsRemoteURL(a)) a = LinkToDosName(a);
  // Stored before the load, since GetHTMLSource decides from this address where the source text
  // comes from.
  lastAddress_ = a;
  return DoOpenLocal(a);
}

bool TFrameScout::Load(const QString& address) { return OpenLocal(address); }

bool TFrameScout::OpenLocal(const QString& address) {
  if (IsProcessing()) return false;
  // An earlier Abort must not carry over: SetUpView marks new views as aborted while this flag is
  // set, and DoOpenRemote would load nothing into the new set.
  fetch_->Aborted = false;
  return DoOpenLocal(address);
}

bool TFrameScout::OpenRemote(const QString& url) {
  if (IsProcessing()) return false;
  fetch_->Aborted = false;
  return DoOpenRemote(url);
}

// Opens without asking whether the browser is busy, so that FollowClickedLink can call it from
// inside its own bracket, where OpenLocal would refuse. Remote addresses are passed on, so either
// kind may be given. RequireReadableSource runs before the new set is made, and a refusal there
// leaves the shown page untouched.
bool TFrameScout::DoOpenLocal(const QString& address) {
  if (IsRemoteURL(address)) return DoOpenRemote(address);
  QString name, anchor;
  SplitAtHash(address, name, anchor);
  RequireReadableSource(name);
  const TBusyBracket busy(*this);
  ReplaceTopSet([&](TFrameSet& set) { set.LoadFile(name, anchor); });
  return true;
}

// Fetches the text first and replaces the set afterwards, so a failed fetch throws with the old
// page still in place. With WebActive off nothing is fetched and the same exception reports it. A
// fetch the user aborted is no error: the old page gives way to an empty set.
bool TFrameScout::DoOpenRemote(const QString& url) {
  QString name, anchor;
  SplitAtHash(url, name, anchor);
  const TBusyBracket busy(*this);
  QString text, finalUrl;
  bool fetched = false;
  if (fetch_->WebActive) {
    const TBusyCursor wait;
    fetched = fetch_->FetchURLToString(name, text, &finalUrl);
  }
  if (fetched) {
    // LoadBuffer is given only the name and the anchor, so the text has to be in place here first.
    // GetHTMLSource returns the same buffer for a remote page.
    httpBuffer_ = text;
    // Frame sources and links resolve against where the page came from.
    if (!finalUrl.isEmpty()) name = finalUrl;
  } else if (!fetch_->Aborted) {
    throw EScoutLoadError(fetch_->FailureText(name));
  }
  const bool aborted = fetch_->Aborted;
  ReplaceTopSet([&](TFrameSet& set) {
    if (!aborted) set.LoadBuffer(name, anchor);
  });
  return true;
}

// Makes a new set the shown one and runs load on it. The set becomes TopSet before the load, so
// that whatever the load asks of the browser meets the new set. If load throws, the old set, which
// has not been hidden yet, becomes TopSet again and the new one is deleted. After a success the
// old set may be freed by AddFrameSetToHistory, so it must not be used after that call.
void TFrameScout::ReplaceTopSet(const std::function<void(TFrameSet&)>& load) {
  ClearBusyViews();
  TFrameSet* old = TopSet;
  auto* set = new TFrameSet(this);
  TopSet = set;
  InsertSet(set);
  try {
    load(*set);
  } catch (...) {
    TopSet = old;
    delete set;
    throw;
  }
  // One number can hold the place of a single view only; a set with several views, or none, is
  // recorded with 0.
  const qint64 oldPos = old->Views->size() == 1 ? old->Views->front()->GetPosition() : 0;
  old->SaveFrameState();
  HandOverFocus(old, set);
  old->hide();
  AddFrameSetToHistory(old, oldPos);
}

// Loads the same set again in place, so the history gets no new entry and its index stays.
bool TFrameScout::Reload() {
  if (IsProcessing()) return false;
  fetch_->Aborted = false;
  const TBusyBracket busy(*this);
  ClearBusyViews();
  TopSet->SaveFrameState();
  TopSet->ReloadFrameSource(-1);
  return true;
}

bool TFrameScout::ClearDocument() {
  if (IsProcessing()) return false;
  {
    // The inner block ends the bracket before OnHistoryChange is emitted, so a listener does not
    // find the browser still busy with this clearing and have its own call refused.
    const TBusyBracket busy(*this);
    ClearBusyViews();
    TopSet->SaveFrameState();
    TopSet->ClearFrames();
  }
  emit OnHistoryChange(this);
  return true;
}

void TFrameScout::Abort() {
  if (fetch_->HttpState() != hsReady) {
    // The flags are set before the fetch is stopped, so that DoOpenRemote, when its fetch returns,
    // sees an abort by the user and does not throw a load error.
    fetch_->Failed = true;
    fetch_->Aborted = true;
    fetch_->Abort();
  }
  // The views' own fetches (their pictures) stop too.
  const std::vector<QPointer<TWebScout>> busy = busyViews_;
  // The loop runs over a copy because a view that stops may report to ViewProcessing, which erases
  // from busyViews_. The QPointers cover views freed along the way.
  for (const QPointer<TWebScout>& view : busy) {
    if (view) view->Abort();
  }
}

bool TFrameScout::Reading() const {
  return std::any_of(busyViews_.begin(), busyViews_.end(),
                     [](const QPointer<TWebScout>& view) { return view && view->Reading(); });
}

// Unlike Abort, this leaves the browser's own fetch alone and speaks only to the busy views.
void TFrameScout::CancelReading() {
  const std::vector<QPointer<TWebScout>> busy = busyViews_;
  for (const QPointer<TWebScout>& view : busy) {
    if (view) view->CancelReading();
  }
}

// Hands the text to the caller without touching the shown page or httpBuffer_. It returns false at
// once when the web is switched off.
bool TFrameScout::FetchURLToString(const QString& url, QString& text) {
  if (!fetch_->WebActive) return false;
  const TBusyCursor wait;
  return fetch_->FetchURLToString(url, text);
}

QString TFrameScout::FetchFailureText(const QString& url) const { return fetch_->FailureText(url); }

bool TFrameScout::FetchURLToFile(const QString& url, const QString& fileName) {
  if (!fetch_->WebActive) return false;
  const TBusyCursor wait;
  return fetch_->FetchURLToFile(url, fileName);
}

// --- links -------------------------------------------------------------------------

QString TFrameScout::ResolveLink(const QString& link) {
  const QString base = GetBase();
  const QString doc = TopSet->DocumentName;
  const QString l = HtmlTrim(link);
  // One remote part among document, link and base is enough to treat the whole as a URL. The base,
  // when there is one, takes the document's place as the starting point.
  if (IsRemoteURL(doc) || IsRemoteURL(l) || IsRemoteURL(base)) return CombineURL(base.isEmpty() ? doc : base, l);
  const QString r = LocalFileName(l);
  // An absolute name needs no folder, and a base of DosPath, in any case of letters, asks for the
  // link's name to be returned as it is.
  if (IsAbsoluteName(r) || SameText(base, "DosPath")) return r;
  // A local BASE names the folder links are taken from.
  const QString folder = base.isEmpty() ? FolderPart(doc) : AsFolder(LocalFileName(base));
  return ResolveLinkPath(folder, r, QString());
}

namespace {

/// The first non-empty answer of the view, then of the sets enclosing its
/// frame, from the nearest to the top.
QString Inherited(TWebScout* view, const std::function<QString(TWebScout&)>& own,
                  const std::function<QString(TSubFrameSet&)>& ofSet) {
  if (!view) return {};
  QString value = own(*view);
  const auto* frame = qobject_cast<TFrame*>(view->OwnerFrame);
  // The climb stops at the first set that gives an answer, so an inner set's value wins over that
  // of the set around it.
  for (TSubFrameSet* set = frame ? frame->OwnerSet : nullptr; value.isEmpty() && set; set = set->OwnerSet) {
    value = ofSet(*set);
  }
  return value;
}

}  // namespace

QString TFrameScout::GetBase() const {
  return Inherited(
      GetActiveView(), [](TWebScout& v) { return v.GetBase(); }, [](TSubFrameSet& s) { return s.Base; });
}

QString TFrameScout::GetTarget() const {
  // The link's own target comes before the page's base target, and both before those of the
  // enclosing sets. An empty result means the link opens in its own frame.
  return Inherited(
      GetActiveView(),
      [](TWebScout& v) { return v.GetLinkTarget().isEmpty() ? v.GetBaseTarget() : v.GetLinkTarget(); },
      [](TSubFrameSet& s) { return s.BaseTarget; });
}

void TFrameScout::HotSpotClick(TWebScout* sender, const QString& url, bool& handled) {
  if (IsProcessing()) {
    // A click during a load is swallowed: it counts as handled and nothing is queued.
    handled = true;
    return;
  }
  // The sender is entered before GetTarget is called, because GetTarget answers for the active
  // view.
  if (sender) TopSet->ViewEnter(sender);
  clickedURL_ = url;
  clickedTarget_ = GetTarget();
  handled = false;
  if (OnHotSpotTargetClick) OnHotSpotTargetClick(this, clickedTarget_, clickedURL_, handled);
  if (handled) return;
  handled = true;
  // Followed once the view's handlers have returned: the link may free the
  // view, its frame or its set.
  QMetaObject::invokeMethod(
      this, [this, view = QPointer<TWebScout>(sender), url, target = clickedTarget_] {
        FollowClickedLink(view, url, target);
      },
      Qt::QueuedConnection);
}

void TFrameScout::FollowClickedLink(QPointer<TWebScout> view, const QString& url, const QString& target) {
  // Time has passed since the click: the view may be gone, or another load may have begun, and in
  // both cases the click is dropped.
  if (!view || IsProcessing()) return;
  auto* frame = qobject_cast<TFrame*>(view->OwnerFrame);
  TFrameBase* dest = nullptr;
  // A frame that really bears the wanted name is looked up before _top and _parent are given their
  // usual meaning. A name that matches nothing goes out as a request for a new window.
  if (target.isEmpty() || SameText(target, "_self")) {
    dest = frame;
  } else if (TFrame* named = TopSet->FindFrame(target)) {
    dest = named;
  } else if (SameText(target, "_top")) {
    dest = TopSet;
  } else if (SameText(target, "_parent")) {
    dest = frame ? frame->OwnerSet : nullptr;
  } else {
    emit OnBlankWindowRequest(this, target, url);
    return;
  }
  if (!dest) return;
  QString name, anchor;
  SplitAtHash(url, name, anchor);
  // A link such as #part has no name before the hash, so the view only scrolls and nothing is
  // loaded or added to the history here.
  if (name.isEmpty()) {
    view->JumpToAnchor(anchor);
    return;
  }
  name = view->ResolveLink(name);
  const bool remote = IsRemoteURL(name);
  // A page that came from the network never opens local files.
  if (!remote && !MayReadLocalFiles(view->GetDocumentName())) return;
  // This runs from the event loop, where no caller could catch an exception and Qt does not
  // support one passing through, so failures are shown here.
  try {
    const TBusyBracket busy(*this);
    // Leaving a single-page document always opens a new top set.
    if (qobject_cast<TFrame*>(dest) && TopSet->Views->size() == 1 &&
        name.compare(TopSet->DocumentName, Qt::CaseInsensitive) != 0) {
      dest = TopSet;
    }
    if (remote && !WebActive()) return;
    if (auto* destFrame = qobject_cast<TFrame*>(dest)) {
      destFrame->LoadFrameURL(name, anchor);
    } else if (dest == TopSet) {
      // The inner openers are needed because the bracket above already makes the browser busy.
      // They split name and anchor again, so the two are joined here.
      if (remote) DoOpenRemote(name + anchor);
      else DoOpenLocal(name + anchor);
    } else {
      static_cast<TSubFrameSet*>(dest)->ReplaceWithURL(name, anchor);
    }
  } catch (const std::exception& e) {
    MessageDlg(QString::fromStdString(e.what()), mtError, mbOK, 0);
  }
}

void TFrameScout::HotSpotCovered(TWebScout* sender, const QString& src, const QString& qurl) {
  emit OnHotSpotTargetCovered(sender, sender ? sender->GetLinkTarget() : QString(), src, qurl);
}

// --- history -------------------------------------------------------------------------

bool TFrameScout::Listed(const TFrameSet* set) const {
  return std::any_of(history_.begin(), history_.end(), [set](const TFrameHistoryEntry& e) { return e.Set == set; });
}

// Deletes a set that is neither shown nor under any remaining entry. Callers must take their entry
// out of history_ or overwrite it first; otherwise Listed still finds the set and it is kept.
void TFrameScout::FreeUnlistedFrameSet(TFrameSet* set) {
  if (set && set != TopSet && !Listed(set)) delete set;
}

void TFrameScout::PushTopSet() {
  // Entries before the current index are the forward ones, and a new page discards them. With C,
  // B, A listed and A shown at index 2, opening D removes C and B and leaves D, A at index 0.
  for (int i = 0; i < historyIndex_; ++i) {
    TFrameSet* set = history_.front().Set;
    history_.erase(history_.begin());
    FreeUnlistedFrameSet(set);
  }
  historyIndex_ = 0;
  history_.insert(history_.begin(), TFrameHistoryEntry{TopSet->DocumentName, TopSet, TopSet->Title, 0});
  // Each call adds one entry, so at most one is over the limit. With a limit of 10 the eleventh
  // entry, at index 10, is the oldest and goes.
  if (int(history_.size()) > historyMaxCount_) {
    TFrameSet* set = history_[size_t(historyMaxCount_)].Set;
    history_.erase(history_.begin() + historyMaxCount_);
    FreeUnlistedFrameSet(set);
  }
  emit OnHistoryChange(this);
}

void TFrameScout::AddFrameSetToHistory(TFrameSet* old, qint64 oldPos) {
  // TopSet is already the new set here. Without a document name, as after an aborted fetch, it
  // gets no entry, and the old set is freed unless the history still lists it.
  if (historyMaxCount_ <= 0 || TopSet->DocumentName.isEmpty()) {
    FreeUnlistedFrameSet(old);
    return;
  }
  if (!history_.empty() && history_[size_t(historyIndex_)].Set == old && old->DocumentName == TopSet->DocumentName) {
    // The same page opened again (a preview refreshed) takes the place of
    // its earlier copy: one entry, and the old copy goes.
    history_[size_t(historyIndex_)] = TFrameHistoryEntry{TopSet->DocumentName, TopSet, TopSet->Title, 0};
    FreeUnlistedFrameSet(old);
    emit OnHistoryChange(this);
    return;
  }
  if (!history_.empty()) {
    // The current entry is rewritten with the old page's final title and position before the new
    // one goes in front, so that going back returns to where the reader left. With an empty
    // history there is no entry to update, and the old set is freed.
    history_[size_t(historyIndex_)] = TFrameHistoryEntry{old->DocumentName, old, old->Title, oldPos};
  } else {
    FreeUnlistedFrameSet(old);
  }
  PushTopSet();
}

// Records a move within the shown set: name, title and position describe the place being left, and
// the new entry in front refers to the same TopSet. This is how one set comes to stand under
// several entries.
void TFrameScout::AddHistoryEntry(const QString& name, const QString& title, qint64 position) {
  if (historyMaxCount_ <= 0 || name.isEmpty()) return;
  if (!history_.empty()) history_[size_t(historyIndex_)] = TFrameHistoryEntry{name, TopSet, title, position};
  PushTopSet();
}

void TFrameScout::SetHistoryIndex(int index) {
  if (index == historyIndex_ || index < 0 || index >= int(history_.size()) || IsProcessing()) return;
  // A set without a document has nothing worth recording, so the entry keeps the title and
  // position it already had.
  if (!TopSet->DocumentName.isEmpty()) {
    TFrameHistoryEntry& current = history_[size_t(historyIndex_)];
    current.Title = TopSet->Title;
    if (!TopSet->Views->empty()) current.Position = TopSet->Views->front()->GetPosition();
  }
  const TFrameHistoryEntry& entry = history_[size_t(index)];
  TFrameSet* target = entry.Set;
  if (target == TopSet) {
    // A step inside one single-page document only scrolls.
    if (!TopSet->Views->empty()) {
      if (auto* frame = qobject_cast<TFrame*>(TopSet->Views->front()->OwnerFrame)) {
        frame->RestorePosition(entry.Name, entry.Position);
      }
    }
  } else {
    target->LastWidth = 0;
    InsertSet(target);
    target->FrameSetResize();
    target->ReloadFrameSource(-1);
    TopSet->SaveFrameState();
    // Done before the old set is hidden and while TopSet still names it. historyIndex_ follows
    // last, so listeners of OnHistoryChange find the set and the index in agreement.
    HandOverFocus(TopSet, target);
    TopSet->hide();
    TopSet = target;
  }
  historyIndex_ = index;
  emit OnHistoryChange(this);
}

void TFrameScout::SetHistoryMaxCount(int value) {
  if (value == historyMaxCount_ || value < 0) return;
  // The list is emptied before the limit changes, so it can never be longer than the new limit
  // allows. The page on show survives, as TopSet is not freed.
  ClearHistory();
  ForEachView([value](TWebScout& view) {
    view.ClearHistory();
    view.SetHistoryMaxCount(value);
  });
  historyMaxCount_ = value;
}

void TFrameScout::ClearHistory() {
  const bool had = !history_.empty();
  while (!history_.empty()) {
    TFrameSet* set = history_.back().Set;
    // The entry is removed before its set is offered for deletion. A set listed twice therefore
    // goes with its last entry, and TopSet stays.
    history_.pop_back();
    FreeUnlistedFrameSet(set);
  }
  historyIndex_ = 0;
  if (had) emit OnHistoryChange(this);
}

QStringList TFrameScout::HistoryNames() const {
  QStringList names;
  for (const TFrameHistoryEntry& entry : history_) names << entry.Name;
  return names;
}

// --- the built-in menu -----------------------------------------------------------------

void TFrameScout::FramePopup(TWebScout* view) {
  menuView_ = view;
  // With a single view the menu steps through the browser's own history; with several it steps
  // through that of the view clicked on.
  if (TopSet->Views->size() == 1 || !view) {
    forwardItem_->setEnabled(historyIndex_ > 0);
    // The size is cast to int before 1 is subtracted: an empty history gives -1 and disables the
    // item, where unsigned arithmetic would wrap to a huge number.
    backItem_->setEnabled(historyIndex_ < int(history_.size()) - 1);
  } else {
    forwardItem_->setEnabled(view->HistoryIndex() > 0);
    backItem_->setEnabled(view->HistoryIndex() < int(view->History().size()) - 1);
  }
}

void TFrameScout::FrameHistoryClick(QAction* item, TWebScout* view) {
  // Newer pages have lower indexes, so going back adds 1. A step past either end is ignored by
  // SetHistoryIndex.
  const int step = item == backItem_ ? 1 : -1;
  // A page of the history that has gone away is told to the user here, as a
  // link that leads nowhere is: nothing above the menu would show it.
  try {
    if (TopSet->Views->size() == 1 || !view) SetHistoryIndex(historyIndex_ + step);
    else view->SetHistoryIndex(view->HistoryIndex() + step);
  } catch (const std::exception& e) {
    MessageDlg(QString::fromStdString(e.what()), mtError, mbOK, 0);
  }
}

// --- views -------------------------------------------------------------------------------

void TFrameScout::SetUpView(TWebScout* view) {
  // A new view gets the stored settings here; the setters further down reach only the views that
  // exist when they are called. A new setting that views must share needs both places.
  view->SetViewImages(viewImages_);
  view->SetImageCacheCount(imageCacheCount_);
  view->SetNoSelect(noSelect_);
  view->SetDefBackground(defBackground_);
  view->SetDefFontColor(defFontColor_);
  view->SetDefHotSpotColor(defHotSpotColor_);
  view->SetDefFontSize(defFontSize_);
  view->SetDefFontName(defFontName_);
  view->SetDefPreFontName(defPreFontName_);
  if (onFormSubmit_) view->SetOnFormSubmit(onFormSubmit_);
  if (onBitmapRequest_) view->SetOnBitmapRequest(onBitmapRequest_);
  connect(view, &TWebScout::OnMouseDown, this, &TFrameScout::OnMouseDown);
  connect(view, &TWebScout::OnMouseMove, this, &TFrameScout::OnMouseMove);
  connect(view, &TWebScout::OnMouseUp, this, &TFrameScout::OnMouseUp);
  connect(view, &TWebScout::OnKeyDown, this, &TFrameScout::OnKeyDown);
  connect(view, &TWebScout::OnKeyUp, this, &TFrameScout::OnKeyUp);
  connect(view, &TWebScout::OnKeyPress, this, &TFrameScout::OnKeyPress);
  view->SetHistoryMaxCount(historyMaxCount_);
  view->SetWebActive(fetch_->WebActive);
  view->SetDeferredPaint(deferredPaint_);
  // A view created after the user has aborted the load starts out aborted too.
  if (fetch_->Aborted) view->SetAborted(true);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
    // A menu supplied from outside replaces the built-in one entirely; FramePopup is needed only
    // to enable the built-in items.
    if (popupMenu_) {
      popupMenu_->popup(view->mapToGlobal(pos));
      return;
    }
    FramePopup(view);
    builtInMenu_->popup(view->mapToGlobal(pos));
  });
}

void TFrameScout::ForEachView(const std::function<void(TWebScout&)>& apply) {
  // A copy is walked, so apply may change the set's list of views. Only the shown set is reached,
  // not those waiting in the history.
  const std::vector<TWebScout*> views = *TopSet->Views;
  for (TWebScout* view : views) apply(*view);
}

TWebScout* TFrameScout::GetView(int index) const {
  if (index < 0 || index >= ViewCount()) return nullptr;
  return (*TopSet->Views)[size_t(index)];
}

int TFrameScout::SelLength() const {
  const TWebScout* view = GetActiveView();
  return view ? view->GetSelLength() : 0;
}

QString TFrameScout::GetHTMLSource() const {
  // An image has no source text. A remote page answers from the fetched buffer, while a local file
  // is read again from disk and so shows its present content rather than what was loaded.
  if (IsImageFile(lastAddress_)) return {};
  if (IsRemoteURL(lastAddress_)) return httpBuffer_;
  QString text;
  if (IsReadableSource(lastAddress_) && LoadTextFile(lastAddress_, text)) return text;
  return {};
}

void TFrameScout::EmptyFrameMouse(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                  const QPoint& pos) {
  // Sent through the same signals as the views' own mouse events, so a listener need not tell the
  // two apart. Other event types are ignored.
  if (type == QEvent::MouseButtonPress) emit OnMouseDown(button, shift, pos.x(), pos.y());
  else if (type == QEvent::MouseMove) emit OnMouseMove(shift, pos.x(), pos.y());
  else if (type == QEvent::MouseButtonRelease) emit OnMouseUp(button, shift, pos.x(), pos.y());
}

// --- properties ----------------------------------------------------------------------------

void TFrameScout::SetViewImages(bool on) {
  // A change during a load is dropped, not postponed, so the caller has to set it again once the
  // browser is idle. The picture cache count and WebActive behave the same way.
  if (on == viewImages_ || IsProcessing()) return;
  viewImages_ = on;
  ForEachView([on](TWebScout& view) { view.SetViewImages(on); });
}

void TFrameScout::SetImageCacheCount(int count) {
  if (count == imageCacheCount_ || IsProcessing()) return;
  imageCacheCount_ = count;
  ForEachView([count](TWebScout& view) { view.SetImageCacheCount(count); });
}

void TFrameScout::SetWebActive(bool on) {
  if (on == fetch_->WebActive || IsProcessing()) return;
  // The fetcher holds this setting for the browser itself; the views are told separately because
  // they fetch their own pictures.
  fetch_->WebActive = on;
  ForEachView([on](TWebScout& view) { view.SetWebActive(on); });
}

void TFrameScout::SetNoSelect(bool on) {
  if (on == noSelect_) return;
  noSelect_ = on;
  ForEachView([on](TWebScout& view) { view.SetNoSelect(on); });
}

void TFrameScout::SetDefBackground(TColor color) {
  if (color == defBackground_) return;
  defBackground_ = color;
  ForEachView([color](TWebScout& view) { view.SetDefBackground(color); });
}

void TFrameScout::SetDefFontName(const QString& name) {
  // Font names are compared without regard to case, so a change of case alone does not reach the
  // views.
  if (name.compare(defFontName_, Qt::CaseInsensitive) == 0) return;
  defFontName_ = name;
  ForEachView([name](TWebScout& view) { view.SetDefFontName(name); });
}

void TFrameScout::SetDefPreFontName(const QString& name) {
  if (name.compare(defPreFontName_, Qt::CaseInsensitive) == 0) return;
  defPreFontName_ = name;
  ForEachView([name](TWebScout& view) { view.SetDefPreFontName(name); });
}

void TFrameScout::SetDefFontSize(int size) {
  if (size == defFontSize_) return;
  defFontSize_ = size;
  ForEachView([size](TWebScout& view) { view.SetDefFontSize(size); });
}

void TFrameScout::SetDefFontColor(TColor color) {
  if (color == defFontColor_) return;
  defFontColor_ = color;
  ForEachView([color](TWebScout& view) { view.SetDefFontColor(color); });
}

void TFrameScout::SetDefHotSpotColor(TColor color) {
  if (color == defHotSpotColor_) return;
  defHotSpotColor_ = color;
  ForEachView([color](TWebScout& view) { view.SetDefHotSpotColor(color); });
}

void TFrameScout::SetCursor(Qt::CursorShape cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  ForEachView([cursor](TWebScout& view) {
    if (view.PaintPanel()) view.PaintPanel()->setCursor(cursor);
  });
}

void TFrameScout::SetDeferredPaint(bool on) {
  if (on == deferredPaint_) return;
  deferredPaint_ = on;
  ForEachView([on](TWebScout& view) { view.SetDeferredPaint(on); });
}

void TFrameScout::SetOnFormSubmit(TWebFormSubmitEvent handler) {
  onFormSubmit_ = std::move(handler);
  // The handler has been moved into the member, so the views are given the member's value. There
  // is no test for an unchanged handler, and each call hands it on again.
  ForEachView([this](TWebScout& view) { view.SetOnFormSubmit(onFormSubmit_); });
}

void TFrameScout::SetOnBitmapRequest(TGetBitmapEvent handler) {
  onBitmapRequest_ = std::move(handler);
  ForEachView([this](TWebScout& view) { view.SetOnBitmapRequest(onBitmapRequest_); });
}

}  // namespace tabrix::scout
