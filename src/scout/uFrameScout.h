#pragma once
// TFrameScout: the viewer's browser control. It shows a single page or a
// frames document from a file or from an http or https address, one
// TWebScout view per frame; routes link clicks to the frame their target
// names; keeps a browser-wide history of documents (each entry a sleeping
// frame set) beside each view's own; and hands its settings and handlers to
// every view it makes.
//
// While the browser is busy (its own load, or a load of one of its views),
// the open operations called from outside are refused and answer false; the
// browser's own steps inside a load go on. A clicked link is followed after
// the click has been handled, so a link may replace the frame or the set it
// was clicked in. Errors of a followed link are shown in a message box;
// those of the open operations are raised to their caller (EScoutLoadError).

#include "scout/uFrameSets.h"
#include "scout/uScoutFetch.h"
#include "scout/uWebScout.h"

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QMenu;
class QAction;

namespace tabrix::scout {

/// A link was clicked; setting handled stops the browser's own handling.
using THotSpotTargetClickEvent =
    std::function<void(QObject* sender, const QString& target, const QString& url, bool& handled)>;

/// One entry of the browser's history (index 0 is the newest).
struct TFrameHistoryEntry {
  QString Name;
  TFrameSet* Set = nullptr;
  QString Title;
  qint64 Position = 0;
};

class TFrameScout : public QWidget {
  Q_OBJECT
 public:
  /// The User-Agent text the browser sends unless told otherwise.
  static const QString DefaultUserAgent;

  explicit TFrameScout(QWidget* parent = nullptr);
  ~TFrameScout() override;

  // --- Opening. Each answers false when refused because the browser is busy
  // (or, for Navigate, the address is empty).
  /// An address typed by the user: a name starting with "/" is a local file;
  /// one with neither "/" first nor "://" gets "http://" in front.
  bool Navigate(const QString& address);
  bool Load(const QString& address);
  /// A file into a new top set (an http or https address goes to OpenRemote).
  bool OpenLocal(const QString& address);
  bool OpenRemote(const QString& url);
  /// Every frame of the current set again, at its position.
  bool Reload();
  bool ClearDocument();
  /// Stops the browser's request and every busy view's; a page being read
  /// shows what was read of it.
  void Abort();
  /// True while a view of the current set reads its page in the background.
  bool Reading() const;
  /// Gives up the readings under way, showing nothing of them: a newer page
  /// is on its way.
  void CancelReading();

  bool FetchURLToString(const QString& url, QString& text);
  /// What a fetch that failed says: the address, then why it failed.
  QString FetchFailureText(const QString& url) const;
  bool FetchURLToFile(const QString& url, const QString& fileName);

  /// The absolute name of a link or frame source, against the active view's
  /// BASE chain and the document shown.
  virtual QString ResolveLink(const QString& link);
  QString GetBase() const;
  QString GetTarget() const;

  // --- History
  void SetHistoryIndex(int index);
  int HistoryIndex() const { return historyIndex_; }
  int HistoryMaxCount() const { return historyMaxCount_; }
  void SetHistoryMaxCount(int value);
  const std::vector<TFrameHistoryEntry>& History() const { return history_; }
  QStringList HistoryNames() const;
  void ClearHistory();
  /// An in-place step of a single-view set.
  void AddHistoryEntry(const QString& name, const QString& title, qint64 position);

  // --- State
  QString GetDocumentName() const { return TopSet->DocumentName; }
  QString GetDocumentTitle() const { return TopSet->Title; }
  TWebScout* GetActiveView() const { return TopSet->GetActiveView(); }
  TWebScout* GetView(int index) const;
  int ViewCount() const { return int(TopSet->Views->size()); }
  QString GetClickedURL() const { return clickedURL_; }
  QString GetHostName() const { return fetch_->Client()->HostName(); }
  TMyHttpState HttpState() const { return fetch_->HttpState(); }
  /// The text behind the address last given to Navigate.
  QString GetHTMLSource() const;
  QString HTTPBuffer() const { return httpBuffer_; }
  QString LastAddress() const { return lastAddress_; }
  int SelLength() const;
  void ClearBusyViews();
  bool IsProcessing() const { return processing_ || viewsBusy_; }
  bool Aborted() const { return fetch_->Aborted; }
  TFrameSet* TopSet;

  // --- Properties handed to views
  bool ViewImages() const { return viewImages_; }
  void SetViewImages(bool on);
  int ImageCacheCount() const { return imageCacheCount_; }
  void SetImageCacheCount(int count);
  bool NoSelect() const { return noSelect_; }
  void SetNoSelect(bool on);
  TColor DefBackground() const { return defBackground_; }
  void SetDefBackground(TColor color);
  QString DefFontName() const { return defFontName_; }
  void SetDefFontName(const QString& name);
  QString DefPreFontName() const { return defPreFontName_; }
  void SetDefPreFontName(const QString& name);
  int DefFontSize() const { return defFontSize_; }
  void SetDefFontSize(int size);
  TColor DefFontColor() const { return defFontColor_; }
  void SetDefFontColor(TColor color);
  TColor DefHotSpotColor() const { return defHotSpotColor_; }
  void SetDefHotSpotColor(TColor color);
  Qt::CursorShape Cursor() const { return cursor_; }
  void SetCursor(Qt::CursorShape cursor);
  bool WebActive() const { return fetch_->WebActive; }
  void SetWebActive(bool on);
  bool DeferredPaint() const { return deferredPaint_; }
  void SetDeferredPaint(bool on);
  QString UserAgent() const { return fetch_->UserAgent; }
  void SetUserAgent(const QString& agent) { fetch_->UserAgent = agent; }
  int TimeOut() const { return fetch_->TimeOut; }
  void SetTimeOut(int seconds) { fetch_->TimeOut = qMax(0, seconds); }
  TWebFormSubmitEvent OnFormSubmit() const { return onFormSubmit_; }
  void SetOnFormSubmit(TWebFormSubmitEvent handler);
  TGetBitmapEvent OnBitmapRequest() const { return onBitmapRequest_; }
  void SetOnBitmapRequest(TGetBitmapEvent handler);
  /// A menu of the owner's for the views; without one the browser's own
  /// "Forward in Frame" / "Back in Frame" menu is used.
  QMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

  THotSpotTargetClickEvent OnHotSpotTargetClick;

  // --- What the frames call
  /// A view's link was clicked (its OnHotSpotClick).
  void HotSpotClick(TWebScout* sender, const QString& url, bool& handled);
  void HotSpotCovered(TWebScout* sender, const QString& src, const QString& qurl);
  void ViewProcessing(TWebScout* view, bool on);
  /// Gives a new view the browser's settings and handlers.
  void SetUpView(TWebScout* view);
  /// The built-in menu's items for the view it opens on.
  void FramePopup(TWebScout* view);
  void FrameHistoryClick(QAction* item, TWebScout* view);
  QMenu* BuiltInMenu() const { return builtInMenu_; }
  QAction* ForwardItem() const { return forwardItem_; }
  QAction* BackItem() const { return backItem_; }
  /// The mouse over a frame without a document.
  void EmptyFrameMouse(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos);

 signals:
  void OnHotSpotTargetCovered(QObject* sender, const QString& target, const QString& url, const QString& qurl);
  void OnBlankWindowRequest(QObject* sender, const QString& target, const QString& url);
  void OnHistoryChange(QObject* sender);
  void OnProcessing(QObject* sender, bool processingOn);
  void OnHttpError(QObject* sender, quint16 errorCode, const QString& message);
  void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void OnMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void OnKeyDown(int key, Qt::KeyboardModifiers shift);
  void OnKeyUp(int key, Qt::KeyboardModifiers shift);
  void OnKeyPress(const QString& text);
  // The HTTP client's events, passed through as they come.
  void OnTrace(const QString& text);
  void OnCommand(const QString& requestLine);
  void OnHeaderBegin();
  void OnHeaderData(const QString& line);
  void OnHeaderEnd();
  void OnDocBegin();
  void OnDocData(const QByteArray& data);
  void OnDocEnd();
  void OnSendBegin();
  void OnSendData(qint64 bytes);
  void OnSendEnd();
  void OnStateChange(tabrix::TMyHttpState state);
  void OnRequestDone(tabrix::THttpRequest kind, int error);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TBusyBracket;
  void SetBusy(bool processing, bool viewsBusy);
  bool DoOpenLocal(const QString& address);
  bool DoOpenRemote(const QString& url);
  /// Shows a new top set filled by load; the old one goes to the history.
  /// When load raises, the old set comes back and the error passes on.
  void ReplaceTopSet(const std::function<void(TFrameSet&)>& load);
  void InsertSet(TFrameSet* set);
  /// The top set is about to give way to another: when the keyboard was in
  /// the old one, it goes to the new one's view (hiding the old one would
  /// send it to whatever widget comes next, the editor as likely as not).
  void HandOverFocus(TFrameSet* from, TFrameSet* to);
  void FollowClickedLink(QPointer<TWebScout> sender, const QString& url, const QString& target);
  void AddFrameSetToHistory(TFrameSet* old, qint64 oldPos);
  /// The forward entries dropped, the top set as the new entry 0, the
  /// oldest entry beyond the limit dropped.
  void PushTopSet();
  void FreeUnlistedFrameSet(TFrameSet* set);
  bool Listed(const TFrameSet* set) const;
  void ForEachView(const std::function<void(TWebScout&)>& apply);

  TScoutFetch* fetch_;
  QString httpBuffer_;
  bool deferredPaint_ = false;
  QString lastAddress_;
  QString clickedURL_;
  QString clickedTarget_;
  std::vector<QPointer<TWebScout>> busyViews_;
  std::vector<TFrameHistoryEntry> history_;
  int historyIndex_ = 0;
  int historyMaxCount_ = 0;
  bool processing_ = false;
  bool viewsBusy_ = false;
  QMenu* popupMenu_ = nullptr;
  QPointer<TWebScout> menuView_;
  QMenu* builtInMenu_ = nullptr;
  QAction* forwardItem_ = nullptr;
  QAction* backItem_ = nullptr;

  bool viewImages_ = true;
  int imageCacheCount_ = 5;
  bool noSelect_ = false;
  TColor defBackground_ = clBtnFace;
  QString defFontName_ = QStringLiteral("Times New Roman");
  QString defPreFontName_ = QStringLiteral("Courier New");
  int defFontSize_ = 12;
  TColor defFontColor_ = clBtnText;
  TColor defHotSpotColor_ = clBlue;
  Qt::CursorShape cursor_ = Qt::IBeamCursor;
  TWebFormSubmitEvent onFormSubmit_;
  TGetBitmapEvent onBitmapRequest_;
};

}  // namespace tabrix::scout
