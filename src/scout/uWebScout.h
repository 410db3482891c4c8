#pragma once
// TWebScout: the viewer's single-document view. It shows one page, text file
// or picture from a file, from an http or https address, or from a string;
// follows links; keeps a back and forward history; scrolls, selects and
// raises events for its owner.
//
// Loads never nest: while the view processes (a load, a layout) every load
// is refused and answers false. A load that cannot be done raises
// EScoutLoadError with the message the user sees; the document shown before
// stays. A link click is followed through a queued call, after the mouse
// handler has returned, so an owner may replace or free the view from its
// handlers; owners free views with deleteLater.

#include "scout/uReaderParser.h"
#include "scout/uScoutFetch.h"
#include "scout/uScoutFonts.h"
#include "scout/uScoutModel.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPoint>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tabrix::scout {

class TWebScout;

enum THTMLBorderStyle { htFocused, htNone, htSingle };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

/// A load that could not be done: "Can't locate file: " or "GetRemoteURL
/// Failed on: " followed by the name.
class EScoutLoadError : public std::runtime_error {
 public:
  explicit EScoutLoadError(const QString& message) : std::runtime_error(message.toStdString()), Message(message) {}
  QString Message;
};

/// Returns when the viewer can read the local file; raises what it says
/// otherwise: that the file is too large (over kMaxSourceBytes), or "Can't
/// locate file: " and the name for what is missing or no regular file.
void RequireReadableSource(const QString& fileName);

/// One history entry's extra data. A document shown from a string keeps its
/// text here, so going back to it shows it again.
struct PositionObj {
  qint64 Pos = 0;
  uint8_t FileType = 0;
  bool FromString = false;
  QString Text;
};

/// Asked when a link is clicked; setting Handled stops the view following it.
using THotSpotClickEvent = std::function<void(TWebScout* sender, const QString& src, bool& handled)>;
/// A submitted form, delivered after the click that submitted it.
using TWebFormSubmitEvent =
    std::function<void(TWebScout* sender, const QString& action, const QString& method, const QStringList& results)>;

class TPaintPanel;

class TWebScout : public QWidget, public TScoutHost {
  Q_OBJECT
 public:
  explicit TWebScout(QWidget* parent = nullptr);
  ~TWebScout() override;

  // --- Loading: each answers false when refused (processing, empty name).
  /// Type 0 HTML, 1 text, 2 picture. A "#" splits off an anchor unless the
  /// whole name is an existing file. No history entry.
  bool OpenFile(const QString& name, int fileType);
  /// Fetches and shows a remote page; after redirects the document's name is
  /// the address it came from. No history entry.
  bool OpenURL(const QString& url);
  /// Shows the text under the name (a "#" part is jumped to). No history entry.
  bool OpenString(const QString& name, const QString& text);
  bool LoadFile(const QString& name);
  bool LoadURL(const QString& url);
  bool LoadTextFile(const QString& name);
  bool LoadImageFile(const QString& name);
  /// Kind 0 HTML, 1 text; the document's name becomes empty.
  bool LoadStrings(const QStringList& lines, int kind);
  bool LoadHTMLStrings(const QStringList& lines) { return LoadStrings(lines, 0); }
  bool LoadBuffer(const QByteArray& buffer);
  /// Shows the current document again (fetching a remote one again) at the
  /// same position.
  bool Reload();

  // --- HTTP
  bool FetchURLToString(const QString& url, QString& text);
  bool FetchURLToFile(const QString& url, const QString& fileName);
  /// Ends the request under way; nothing when none runs.
  void Abort();
  TMyHttpState HttpState() const { return fetch_->HttpState(); }
  bool Failed() const { return fetch_->Failed; }
  bool Busy() const { return fetch_->Busy; }
  /// A load was stopped: while set, failed fetches are not reported and no
  /// images are loaded. Every load the user starts clears it first.
  bool Aborted() const { return fetch_->Aborted; }
  void SetAborted(bool on) { fetch_->Aborted = on; }

  // --- Links and anchors
  QString ResolveLink(const QString& link) override;
  /// Follows LinkURL (the link last clicked).
  virtual void FollowLink();
  virtual bool DoHotSpotClick();
  bool JumpToAnchor(const QString& name);
  QString GetBase() const { return base_; }
  QString GetBaseTarget() const { return baseTarget_; }
  QString GetTitle() const { return title_; }
  QString GetDocumentName() const { return documentName_; }
  QString GetLinkURL() const { return linkURL_; }
  QString GetLinkTarget() const { return linkTarget_; }
  /// Sets the BASE only while the document has none.
  void SetBase(const QString& base);
  int FileType() const { return fileType_; }
  const TAnchorList& AnchorNames() const { return anchorNames_; }

  // --- History: index 0 is the newest entry; back is HistoryIndex + 1.
  void AddToHistory(const QString& name, const QString& title, int fileType, qint64 position);
  void SetHistoryIndex(int index);
  int HistoryIndex() const { return historyIndex_; }
  int HistoryMaxCount() const { return historyMaxCount_; }
  void SetHistoryMaxCount(int count);
  void ClearHistory();
  const QStringList& History() const { return history_; }
  const QStringList& TitleHistory() const { return titleHistory_; }
  const std::vector<PositionObj>& PositionHistory() const { return positionHistory_; }

  bool Processing() const { return processing_; }
  void SetProcessing(bool on);

  /// An HTML file from this size up is read on a worker thread: the view
  /// stays processing (and the program responsive) until the page is read
  /// and handed over, then shows it. Smaller pages are read at once.
  static constexpr qint64 kBackgroundReadBytes = 1024 * 1024;
  /// True while a page is being read on the worker thread.
  bool Reading() const { return reading_ != nullptr; }
  /// Ends the reading under way without showing what it read: a newer page
  /// is on its way. The view is free at once; the worker ends on its own.
  void CancelReading();
  /// Waits for the reading under way and shows its page.
  void FinishReading() const;

  // --- Display
  virtual void ClearDocument();
  /// Lays the whole document out at once.
  void LayoutDocument();
  /// Lays out the first screen at once and the rest in slices between the
  /// turns of the event loop, showing it as it comes; a page that takes no
  /// longer than a slice is laid out whole at once.
  void LayoutInSlices();
  /// Lays out at once whatever a layout in slices has left.
  void FinishLayout() const;
  bool LayoutComplete() const { return !reading_ && document_->LayoutComplete(); }
  void ArrangeScrollBars();
  void Relayout();
  /// The section at the top of the view in the high 32 bits, the distance
  /// from its top in the low 32 bits; 0 when no section is there.
  qint64 GetPosition() const;
  void SetPosition(qint64 position);
  void ScrollTo(int y);
  int GetSelLength() const { return document_->SelectedTextLength(); }
  void SetDeferredPaint(bool on);
  bool DeferredPaint() const { return deferredPaint_; }

  /// The document, read and laid out whole.
  TSectionList& Document() const {
    FinishReading();
    FinishLayout();
    return *document_;
  }
  QWidget* PaintPanel() const;
  QScrollBar* VScrollBar() const { return vBar_; }
  QScrollBar* HScrollBar() const { return hBar_; }
  int DocWidth() const {
    FinishReading();
    FinishLayout();
    return docWidth_;
  }
  int DocHeight() const {
    FinishReading();
    FinishLayout();
    return docHeight_;
  }
  int BarWidth() const { return barWidth_; }
  int ScrollTop() const { return document_->ScrollTop; }
  int HScrollPos() const { return hBar_->value(); }
  /// How often the document itself has been drawn.
  int DocumentDrawCount() const { return drawCount_; }

  // --- Properties
  bool ViewImages() const { return document_->ViewImages; }
  void SetViewImages(bool on);
  TColor DefBackground() const { return defBackground_; }
  void SetDefBackground(TColor color);
  THTMLBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(THTMLBorderStyle style);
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
  int ImageCacheCount() const { return imageCacheCount_; }
  void SetImageCacheCount(int count);
  bool NoSelect() const { return noSelect_; }
  void SetNoSelect(bool on);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle style);
  bool WebActive() const { return fetch_->WebActive; }
  void SetWebActive(bool on) { fetch_->WebActive = on; }
  QString UserAgent() const { return fetch_->UserAgent; }
  void SetUserAgent(const QString& agent) { fetch_->UserAgent = agent; }
  int TimeOut() const { return fetch_->TimeOut; }
  void SetTimeOut(int seconds) { fetch_->TimeOut = seconds; }

  // --- Events with an answer
  THotSpotClickEvent OnHotSpotClick;
  TGetBitmapEvent OnBitmapRequest() const { return onBitmapRequest_; }
  void SetOnBitmapRequest(TGetBitmapEvent handler);
  TWebFormSubmitEvent OnFormSubmit() const { return onFormSubmit_; }
  void SetOnFormSubmit(TWebFormSubmitEvent handler);

  /// The frame that holds the view; nullptr for a stand-alone view.
  QWidget* OwnerFrame = nullptr;

  // TScoutHost
  bool LoadAborted() const override { return fetch_->Aborted; }
  void RepaintPanel() override;
  TImageFetcher* ImageFetcher() override { return fetch_; }
  QString DocumentName() const override { return documentName_; }
  void ControlKeyToView(int key) override;

 signals:
  void OnHotSpotCovered(tabrix::scout::TWebScout* sender, const QString& src, const QString& url);
  void OnHistoryChange(tabrix::scout::TWebScout* sender);
  void OnProcessing(tabrix::scout::TWebScout* sender, bool processingOn);
  void OnHttpError(tabrix::scout::TWebScout* sender, quint16 errorCode, const QString& message);
  void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void OnMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void OnKeyDown(int key, Qt::KeyboardModifiers shift);
  void OnKeyUp(int key, Qt::KeyboardModifiers shift);
  void OnKeyPress(const QString& text);
  void OnEnter(tabrix::scout::TWebScout* sender);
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
  /// Draws the page into clip; false when the drawing was put off (deferred
  /// painting, or a document still being read).
  virtual bool PaintDocument(QPainter& painter, const QRect& clip);
  virtual void PanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  virtual void PanelMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
  virtual void PanelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  /// The link the mouse is over, as the mouse handlers record it.
  void SetLinkUnderMouse(const QString& url, const QString& target) {
    linkURL_ = url;
    linkTarget_ = target;
  }

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  friend class TPaintPanel;

  enum class TSource { File, Url, String };

  bool Open(const QString& name, int fileType, TSource source, const QString& text);
  bool LoadWithHistory(const QString& name, int fileType, TSource source);
  bool LoadFromMemory(const std::function<void(THtmlParser&)>& parse);
  void PrepareForParse();
  void TakeParseResults(const THtmlParser& parser);
  void ShowLoaded(const QString& oldName, const QString& anchor);
  bool Reopen(const QString& name, int fileType, bool fromString, const QString& text);
  void PushHistory(const QString& name, const QString& title, const PositionObj& entry);
  void PaintBackground(QPainter& painter, const QRect& clip);
  void PaintPanelArea(QPainter& painter, const QRect& clip);
  void ExtendSelection(int x, int y);
  void AutoScrollStep();
  void VerticalScrolled(int y);
  void MoveVertical(int y);
  void MoveHorizontal(int x);
  int PanelHeight() const;
  int PanelWidth() const;
  int MaxScrollTop() const;
  void DeliverSubmit();
  void DeferredPaintFired();

  std::unique_ptr<TQtTextMeasurer> measurer_;
  // A document read on the worker measures through a relay of its own: the
  // worker's measurer while it is read, the view's once it is handed over.
  class TRelayMeasurer;
  std::unique_ptr<TRelayMeasurer> relay_;
  std::unique_ptr<TSectionList> document_;
  struct TReading;
  std::unique_ptr<TReading> reading_;
  // Readings given up: their workers still end, and are joined as they do.
  std::vector<std::unique_ptr<TReading>> dropped_;
  uint64_t readingSerial_ = 0;
  // Where the view goes once the page being read is shown.
  std::optional<qint64> pendingPosition_;
  void StartReading(const QString& fileName, const QString& oldName, const QString& anchor);
  void ReadingEnded(uint64_t serial);
  void ShowRead(std::unique_ptr<TReading> reading);
  TScoutFetch* fetch_;
  TPaintPanel* panel_;
  QScrollBar* vBar_;
  QScrollBar* hBar_;
  TAnchorList anchorNames_;

  QString title_, linkURL_, linkTarget_, base_, baseTarget_, documentName_;
  int fileType_ = 0;
  // A document shown from a string keeps its text for reloads and history.
  bool fromString_ = false;
  QString stringText_;

  QString submitAction_, submitMethod_;
  QStringList submitResults_;
  bool submitPending_ = false;
  TWebFormSubmitEvent onFormSubmit_;
  TGetBitmapEvent onBitmapRequest_;

  QStringList history_, titleHistory_;
  std::vector<PositionObj> positionHistory_;
  int historyIndex_ = 0;
  int historyMaxCount_ = 0;

  bool processing_ = false;
  TColor defBackground_ = clBtnFace;
  THTMLBorderStyle borderStyle_ = htFocused;
  QString defFontName_ = QStringLiteral("Times New Roman");
  QString defPreFontName_ = QStringLiteral("Courier New");
  int defFontSize_ = 12;
  TColor defFontColor_ = clBtnText;
  TColor defHotSpotColor_ = clBlue;
  int imageCacheCount_ = 5;
  bool noSelect_ = false;
  TScrollStyle scrollBars_ = ssBoth;

  int lastWidth_ = -1;
  int lastCursorPos_ = 0;
  int barWidth_ = 16;
  int docWidth_ = 0;
  int docHeight_ = 0;
  bool autoScrolling_ = false;
  bool mouseDownFocused_ = false;
  int selAnchor_ = -1;
  QPoint lastMouse_;
  QTimer* autoScrollTimer_;
  bool deferredPaint_ = false;
  QTimer* deferredTimer_ = nullptr;
  QTimer* sliceTimer_ = nullptr;
  int LayoutWidth() const;
  void LayoutSlice();
  /// Lays out at least as far as a scroll to y shows.
  void LayOutTo(int y);
  void TakeLaidExtent();
  void LayoutFinished();
  bool paintNow_ = false;
  bool painting_ = false;
  bool followPending_ = false;
  int drawCount_ = 0;
};

}  // namespace tabrix::scout
