/*
 * Shows a page in a scrolling widget: a load parses its source into a section list, which is laid
 * out in short timed slices and painted on the inner panel. Long HTML files are read on a worker
 * thread into a separate document, which the view swaps in once the worker has ended. The
 * processing_ flag ties this together: while it is on, new loads are refused and the document is
 * not drawn, and switching it off repaints. Links and history entries end in the same Open as
 * direct loads. Work started by a click or a submission is queued, so that it runs after the
 * handler has returned.
 */
#include "scout/uWebScout.h"

#include <QDeadlineTimer>

#include "platform/Threads.h"
#include "common/WebSiteQuery.h"
#include "common/uPathUtils.h"
#include "common/uUIChores.h"
#include "document/uDocumentFiles.h"
#include "platform/MessageDlg.h"
#include "scout/uScoutRender.h"
#include "scout/uScoutTables.h"
#include "scout/uScoutUrls.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QSignalBlocker>
#include <QUrl>
#include <exception>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unordered_set>

namespace tabrix::scout {

/// The surface the document is painted on; the parent of the page's form
/// controls. Qt double-buffers it; it paints every pixel itself.
class TPaintPanel : public QWidget {
 public:
  explicit TPaintPanel(TWebScout* view) : QWidget(view), view_(view) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and PanelMouseMove could not
    // show the hand cursor or announce a link under the pointer.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    view_->PaintPanelArea(painter, event->rect());
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    view_->PanelMouseDown(event->button(), event->modifiers(), p.x(), p.y());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    view_->PanelMouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    view_->PanelMouseUp(event->button(), event->modifiers(), p.x(), p.y());
  }

 private:
  TWebScout* view_;
};

namespace {

constexpr int kVerticalStep = 16;
constexpr int kHorizontalStep = 15;
constexpr int kAutoScrollMs = 100;
constexpr int kDeferredPaintMs = 1000;
constexpr int kMaxAnchor = 255;
constexpr int kMaxFontName = 33;

/// Every section of a cell, those of its tables' cells and captions included.
void CollectSections(const TCell& cell, std::unordered_set<const TSectionBase*>& into) {
  // Adds the addresses of the sections and recurses into tables at any depth. Rows may hold empty
  // cell slots, which are passed over. LayoutFinished uses the set to tell which anchors still
  // point at a section.
  for (const auto& section : cell) {
    into.insert(section.get());
    if (const auto* table = dynamic_cast<const ThtmlTable*>(section.get())) {
      if (table->Caption) CollectSections(table->Caption->Cell, into);
      for (const auto& row : table->Rows) {
        for (const auto& cellObj : *row) {
          if (cellObj) CollectSections(cellObj->Cell, into);
        }
      }
    }
  }
}

bool IsPictureExtension(const QString& name) {
  const QString ext = GetURLExtension(name).toUpper().left(5);
  return ext == QLatin1String(".BMP") || ext == QLatin1String(".GIF") || ext == QLatin1String(".JPG") ||
         ext == QLatin1String(".JPEG") || ext == QLatin1String(".PNG");
}

/// The markup of a picture document: the file named by an escaped file URL,
/// so that no character of the name can change the markup.
QByteArray PictureMarkup(const QString& source) {
  // The source goes in as it is, so the caller escapes it first: Open passes a percent-encoded
  // file URL, and LoadWithHistory passes text run through toHtmlEscaped.
  return "<img src=\"" + source.toUtf8() + "\">";
}

QString FileUrlOf(const QString& path) {
  return QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

}  // namespace

/// Processing on for its lifetime, then back to what it was.
class TProcessingScope {
 public:
  // Restoring the earlier value rather than switching off lets scopes nest: an inner scope that
  // ends while an outer one is still at work leaves processing on.
  explicit TProcessingScope(TWebScout& view) : view_(view), previous_(view.Processing()) { view_.SetProcessing(true); }
  ~TProcessingScope() { view_.SetProcessing(previous_); }
  /// Processing stays on past the scope (a reading goes on in the background).
  void KeepOn() { previous_ = true; }
  TProcessingScope(const TProcessingScope&) = delete;
  TProcessingScope& operator=(const TProcessingScope&) = delete;

 private:
  TWebScout& view_;
  bool previous_;
};

// A document keeps one measurer pointer while the measuring itself has to change threads. The
// relay gives it a fixed address, and Target is switched from the view's measurer to the worker's
// and back. Between those stages Target is null and nothing may be measured.
class TWebScout::TRelayMeasurer : public TTextMeasurer {
 public:
  TFontMetricsInfo Metrics(const TFontSpec& font) override { return Target->Metrics(font); }
  int TextWidth(const TFontSpec& font, QStringView text) override { return Target->TextWidth(font, text); }
  TTextMeasurer* Target = nullptr;
};

namespace {

/// Gives the memory the program has freed back to the system. The worker
/// builds its document in memory of its own thread, where what the view's
/// thread freed just before (the preview's copies of the text) could not be
/// used again; handed back, it does not add to the program's peak.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

/// A page read on the worker thread into a document of its own. Nothing of
/// it is touched by the view's thread until the worker has ended; then the
/// view takes the document over.
struct TWebScout::TReading {
  // Names this reading in the queued call the worker makes at its end. A number can be compared
  // even when the reading has been freed meanwhile, which a pointer would not allow.
  uint64_t Serial = 0;
  std::unique_ptr<TRelayMeasurer> Relay;
  std::unique_ptr<TSectionList> Document;
  TAnchorList Anchors;
  QString Title, Base, BaseTarget;
  QString OldName, Anchor;
  // Why the reading ended before the file's end, when it failed.
  QString Failure;
  bool OutOfMemory = false;
  // Written by the view's thread and polled by the parser on the worker, hence atomic.
  std::atomic<bool> Stop{false};
  std::thread Worker;

  // Stop is raised before the join so that the wait ends early, and the join is required, since
  // destroying a joinable std::thread ends the program. The document is freed while the relay it
  // measures through still exists.
  ~TReading() {
    Stop = true;
    if (Worker.joinable()) Worker.join();
    Document.reset();
  }
};

// --- construction ----------------------------------------------------------

TWebScout::TWebScout(QWidget* parent)
    : QWidget(parent),
      measurer_(std::make_unique<TQtTextMeasurer>()),
      document_(std::make_unique<TSectionList>(this, measurer_.get())),
      fetch_(new TScoutFetch(this)),
      panel_(new TPaintPanel(this)),
      vBar_(new QScrollBar(Qt::Vertical, this)),
      hBar_(new QScrollBar(Qt::Horizontal, this)),
      autoScrollTimer_(new QTimer(this)) {
  resize(150, 150);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  panel_->move(1, 1);
  document_->PaintPanel = panel_;
  document_->OnBackgroundChange = [this](TSectionList&) { panel_->update(); };
  for (QScrollBar* bar : {vBar_, hBar_}) {
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    bar->setRange(0, 0);
  }
  vBar_->setSingleStep(kVerticalStep);
  hBar_->setSingleStep(kHorizontalStep);
  barWidth_ = vBar_->sizeHint().width();
  connect(vBar_, &QScrollBar::valueChanged, this, &TWebScout::VerticalScrolled);
  connect(hBar_, &QScrollBar::valueChanged, panel_, qOverload<>(&QWidget::update));
  // Using a bar gives the view the focus.
  for (QScrollBar* bar : {vBar_, hBar_}) connect(bar, &QScrollBar::actionTriggered, this, [this] { setFocus(); });
  sliceTimer_ = new QTimer(this);
  sliceTimer_->setSingleShot(true);
  // A single shot of zero milliseconds fires when the event loop comes round again, so input and
  // paint events get their turn between two slices of layout.
  sliceTimer_->setInterval(0);
  connect(sliceTimer_, &QTimer::timeout, this, &TWebScout::LayoutSlice);
  autoScrollTimer_->setInterval(kAutoScrollMs);
  connect(autoScrollTimer_, &QTimer::timeout, this, &TWebScout::AutoScrollStep);

  ForwardClientEvents(fetch_->Client(), this);
  connect(fetch_, &TScoutFetch::OnHttpError, this,
          [this](quint16 code, const QString& message) { emit OnHttpError(this, code, message); });

  PrepareDocument(*document_, {defFontName_, defPreFontName_, defBackground_, defHotSpotColor_, defFontColor_,
                               defFontSize_});
  document_->ImageCache.SetCacheCount(imageCacheCount_);
  ArrangeScrollBars();
}

TWebScout::~TWebScout() {
  // Workers still reading end first; the document's controls are children
  // of the panel: free the document while the panel still stands.
  reading_.reset();
  // Cancelled readings may still have a running worker. Clearing the list joins each one, so none
  // of them can post a call to a view that is gone.
  dropped_.clear();
  document_.reset();
}

QWidget* TWebScout::PaintPanel() const { return panel_; }

void TWebScout::SetProcessing(bool on) {
  // Returning when nothing changes means OnProcessing tells of real changes only, however the
  // scopes nest.
  if (on == processing_) return;
  processing_ = on;
  emit OnProcessing(this, on);
  // PaintDocument draws nothing while processing is on, so this update is what brings the page up.
  if (!on) panel_->update();
}

// --- loading ---------------------------------------------------------------

void TWebScout::PrepareForParse() {
  document_->ClearContent();
  document_->ImageCache.AgeImages();
  document_->SetDefaults(defFontName_, defPreFontName_, defBackground_, defHotSpotColor_, defFontColor_, defFontSize_);
  // The anchors point at sections of the content just cleared, and the two cursor positions count
  // characters in its text, so none of them may outlast it.
  anchorNames_.clear();
  selAnchor_ = -1;
  lastCursorPos_ = 0;
}

// Also runs after a parse that threw: the title, base and sections read up to that point are
// shown, and the caller rethrows afterwards.
void TWebScout::TakeParseResults(const THtmlParser& parser) {
  title_ = parser.Title;
  base_ = parser.Base;
  baseTarget_ = parser.BaseTarget;
  document_->GetBackgroundImage();
  LayoutInSlices();
}

void TWebScout::StartReading(const QString& fileName, const QString& oldName, const QString& anchor) {
  auto reading = std::make_unique<TReading>();
  TReading* r = reading.get();
  // Each reading gets a new number, so a late notice from a cancelled one cannot be taken for the
  // current one.
  r->Serial = ++readingSerial_;
  r->OldName = oldName;
  r->Anchor = anchor;
  r->Relay = std::make_unique<TRelayMeasurer>();
  r->Relay->Target = measurer_.get();
  r->Document = std::make_unique<TSectionList>(nullptr, r->Relay.get());
  r->Document->ViewImages = document_->ViewImages;
  PrepareDocument(*r->Document, {defFontName_, defPreFontName_, defBackground_, defHotSpotColor_, defFontColor_,
                                 defFontSize_});
  // While the document is prepared on this thread it may measure with the view's measurer. The
  // link is cut before the worker starts, which then puts in a measurer of its own.
  r->Relay->Target = nullptr;
  ReturnFreedMemory();
  // Runs on the worker and reaches the reading through the raw pointer r. That stays good when the
  // unique_ptr moves to reading_ or dropped_, and the destructor of TReading joins before anything
  // is freed.
  const auto read = [r, view = this, fileName] {
    {
      // Fonts are measured on this thread with a measurer of its own.
      TQtTextMeasurer measurer;
      r->Relay->Target = &measurer;
      THtmlParser parser(*r->Document, r->Anchors);
      parser.SetStopFlag(&r->Stop);
      // A reading that fails (a file gone or unreadable since the load
      // began, memory run out) shows what was read, and says why.
      try {
        parser.ParseHTMLFile(fileName);
      } catch (const EFileNotFound& e) {
        r->Failure = e.Message();
      } catch (const std::bad_alloc&) {
        r->OutOfMemory = true;
      } catch (const std::exception& e) {
        r->Failure = QString::fromLocal8Bit(e.what());
      } catch (...) {
        r->Failure = QStringLiteral("Can't read file: ") + fileName;
      }
      r->Title = parser.Title;
      r->Base = parser.Base;
      r->BaseTarget = parser.BaseTarget;
      // The measurer is local to this block, so the relay must let go of it before the block ends.
      r->Relay->Target = nullptr;
    }
    // The view outlives the worker: its destructor waits for it.
    QMetaObject::invokeMethod(view, [view, serial = r->Serial] { view->ReadingEnded(serial); }, Qt::QueuedConnection);
  };
  // Where no thread can be made the page is read here, the window waiting.
  if (!MakeThread(r->Worker, read)) read();
  // A worker that has finished before this line does no harm: its notice is queued to this thread
  // and runs only once control is back in the event loop. The same holds when the page was read
  // right here.
  reading_ = std::move(reading);
}

// A cancelled reading is found in dropped_ and freed here. The current one is shown. When
// FinishReading has already taken the page over, neither test matches and the notice has no
// effect.
void TWebScout::ReadingEnded(uint64_t serial) {
  std::erase_if(dropped_, [serial](const std::unique_ptr<TReading>& r) { return r->Serial == serial; });
  if (reading_ && reading_->Serial == serial) ShowRead(std::move(reading_));
}

// Brings a page still being read into view at once, for callers that need its contents now. The
// join in ShowRead makes this thread wait for the worker to finish the file.
void TWebScout::FinishReading() const {
  auto* self = const_cast<TWebScout*>(this);
  if (self->reading_) self->ShowRead(std::move(self->reading_));
}

void TWebScout::CancelReading() {
  if (!reading_) return;
  reading_->Stop = true;
  // Destroying the reading here would join the worker and hold up the window. It is parked
  // instead, and ReadingEnded frees it when the worker reports.
  dropped_.push_back(std::move(reading_));
  pendingPosition_.reset();
  // Open left processing on for the background reading, so cancelling has to switch it off.
  SetProcessing(false);
}

void TWebScout::ShowRead(std::unique_ptr<TReading> reading) {
  // From here on the document belongs to this thread. Called by ReadingEnded the wait is short,
  // since posting the notice is the worker's last step.
  if (reading->Worker.joinable()) reading->Worker.join();
  TSectionList& read = *reading->Document;
  TSectionList& shown = *document_;
  // The worker's document was made without a view, so everything the outside has attached to the
  // shown document is carried over before the two change places.
  read.View = this;
  read.PaintPanel = shown.PaintPanel;
  read.OnBackgroundChange = shown.OnBackgroundChange;
  read.OnSubmit = shown.OnSubmit;
  read.OnBitmapRequest = shown.OnBitmapRequest;
  read.ErrorSink = shown.ErrorSink;
  read.SelectionReceiver = shown.SelectionReceiver;
  read.ViewImages = shown.ViewImages;
  // The view's cached images live on in the new document; the old document takes the reading's
  // cache with it when it is freed.
  std::swap(read.ImageCache, shown.ImageCache);
  // The document goes on measuring through its relay, now with the view's own measurer, so the
  // relay has to be kept in relay_ as long as the document.
  reading->Relay->Target = measurer_.get();
  // The emptied document goes before the relay it measured through.
  document_ = std::move(reading->Document);
  relay_ = std::move(reading->Relay);
  anchorNames_ = std::move(reading->Anchors);
  title_ = reading->Title;
  // A BASE the page names wins over one a frame set gave meanwhile.
  if (!reading->Base.isEmpty()) base_ = reading->Base;
  baseTarget_ = reading->BaseTarget;
  // LoadWithHistory makes the history entry as soon as Open returns, when the title of a page read
  // in the background is still empty. The title is filled in here, provided the entry still names
  // this page.
  if (!history_.isEmpty() && history_[historyIndex_] == documentName_) titleHistory_[historyIndex_] = title_;
  document_->GetBackgroundImage();
  LayoutInSlices();
  ShowLoaded(reading->OldName, reading->Anchor);
  // Applies the place SetPosition put aside during the reading. reading_ is empty by now, as it
  // was moved into this call; otherwise SetPosition would only put the place aside again.
  if (pendingPosition_) SetPosition(*std::exchange(pendingPosition_, std::nullopt));
  SetProcessing(false);
  if (!reading->Failure.isEmpty() || reading->OutOfMemory) {
    // Said once the caller that wanted the page is done with it, as a failed
    // load is said to whoever follows a link.
    QMetaObject::invokeMethod(
        this,
        [failure = reading->Failure, outOfMemory = reading->OutOfMemory, name = documentName_] {
          if (outOfMemory) SayNotEnoughMemoryToOpen(name);
          else MessageDlg(failure, mtError, mbOK, 0);
        },
        Qt::QueuedConnection);
  }
}

// An anchor that is found decides the place. Without one, another document starts at its top left,
// while the same document keeps its scroll position, cut down by ScrollTo if the page has become
// shorter.
void TWebScout::ShowLoaded(const QString& oldName, const QString& anchor) {
  const bool jumped = !anchor.isEmpty() && JumpToAnchor(anchor);
  if (jumped) {
    // The anchor's section is on top.
  } else if (documentName_ != oldName) {
    ScrollTo(0);
    hBar_->setValue(0);
  } else {
    ScrollTo(ScrollTop());
  }
  panel_->update();
}

void RequireReadableSource(const QString& fileName) {
  // Thrown before Open has changed the document or its name, so the page in view stays as it was.
  if (!IsReadableSource(fileName)) throw EScoutLoadError(UnreadableSourceText(fileName));
}

bool TWebScout::Open(const QString& name, int fileType, TSource source, const QString& text) {
  if (processing_) return false;
  const TBusyCursor wait;
  QString fileName = name;
  QString anchor;
  // A "#" starts an anchor, unless the whole name is an existing file.
  const qsizetype hash = name.indexOf(QLatin1Char('#'));
  // "x.htm#top" is split into "x.htm" and "top", but an existing file named "a#b.htm" is opened
  // whole.
  if (hash >= 0 && !(source == TSource::File && IsReadableSource(name))) {
    anchor = name.mid(hash + 1).left(kMaxAnchor);
    fileName = name.left(hash);
  }
  TProcessingScope processing(*this);
  QString content;
  QString loadedName = fileName;
  if (source == TSource::File) {
    RequireReadableSource(fileName);
    loadedName = QFileInfo(fileName).absoluteFilePath();
    if (fileType == 0 && QFileInfo(loadedName).size() >= kBackgroundReadBytes) {
      // A long page is read on the worker; the view shows it when it is in.
      PrepareForParse();
      const QString oldName = documentName_;
      // The name is set at once although nothing has been read: links, history and ReadingEnded's
      // title update go by it. The old name travels with the reading, because ShowLoaded needs it
      // to choose between scrolling to the top and staying.
      documentName_ = loadedName;
      fileType_ = fileType;
      fromString_ = false;
      stringText_.clear();
      title_.clear();
      base_.clear();
      baseTarget_.clear();
      docHeight_ = docWidth_ = 0;
      document_->SetScrollTop(0);
      ArrangeScrollBars();
      panel_->update();
      StartReading(loadedName, oldName, anchor);
      // Keeps the scope's destructor from ending processing, so other loads are refused until
      // ShowRead or CancelReading switches it off.
      processing.KeepOn();
      return true;
    }
  } else if (source == TSource::Url) {
    QString finalUrl;
    if (fetch_->FetchURLToString(fileName, content, &finalUrl)) {
      // Relative links resolve against where the page really came from.
      if (!finalUrl.isEmpty()) loadedName = finalUrl;
    } else if (!fetch_->Aborted) {
      // A failed fetch leaves by exception before PrepareForParse, so the old page remains. A
      // fetch the user aborted goes on with empty content instead and shows an empty page.
      throw EScoutLoadError(fetch_->FailureText(fileName));
    } else {
      content.clear();
    }
  } else {
    content = text;
  }

  PrepareForParse();
  THtmlParser parser(*document_, anchorNames_);
  // An error in parsing is held back until the names, the layout and the scroll position fit what
  // was read, and is thrown on after that. The view is consistent when the caller catches it.
  std::exception_ptr failure;
  try {
    if (source != TSource::File) {
      parser.ParseHTMLBuffer(content.toUtf8());
    } else if (fileType == 1) {
      parser.ParseTextFile(loadedName);
    } else if (fileType == 2) {
      parser.ParseHTMLBuffer(PictureMarkup(FileUrlOf(loadedName)));
    } else {
      parser.ParseHTMLFile(loadedName);
    }
  } catch (const EFileNotFound& e) {
    failure = std::make_exception_ptr(EScoutLoadError(e.Message()));
  } catch (...) {
    failure = std::current_exception();
  }
  const QString oldName = documentName_;
  documentName_ = loadedName;
  // The values 0 to 2 stand for files read as HTML, text or picture. A page from a URL or a string
  // gets 3, which is how Reopen knows not to look for a file.
  fileType_ = source == TSource::File ? fileType : 3;
  fromString_ = source == TSource::String;
  stringText_ = fromString_ ? text : QString();
  TakeParseResults(parser);
  ShowLoaded(oldName, anchor);
  if (failure) std::rethrow_exception(failure);
  return true;
}

bool TWebScout::OpenFile(const QString& name, int fileType) {
  if (processing_) return false;
  SetAborted(false);
  return Open(name, qBound(0, fileType, 2), TSource::File, QString());
}

bool TWebScout::OpenURL(const QString& url) {
  if (processing_) return false;
  SetAborted(false);
  return Open(url, 3, TSource::Url, QString());
}

bool TWebScout::OpenString(const QString& name, const QString& text) {
  if (processing_) return false;
  SetAborted(false);
  return Open(name, 3, TSource::String, text);
}

bool TWebScout::LoadWithHistory(const QString& name, int fileType, TSource source) {
  if (processing_ || name.isEmpty()) return false;
  SetAborted(false);
  const QString oldName = documentName_;
  const QString oldTitle = title_;
  const qint64 oldPos = GetPosition();
  // Taken before Open, which replaces the name, the text and the scroll position. The page being
  // left can be recorded only from this copy.
  const PositionObj left{oldPos, uint8_t(fileType_), fromString_, stringText_};
  QString text;
  if (source == TSource::String) {
    // A remote picture: shown by itself, fetched by the image loader.
    text = QString::fromUtf8(PictureMarkup(name.toHtmlEscaped()));
  }
  if (!Open(name, fileType, source, text)) return false;
  // Loading the shown document again in the same way makes no history entry, and neither does a
  // load that throws.
  if (documentName_ != oldName || fileType_ != left.FileType) {
    PushHistory(oldName, oldTitle, left);
  }
  return true;
}

bool TWebScout::LoadFile(const QString& name) { return LoadWithHistory(name, 0, TSource::File); }
bool TWebScout::LoadURL(const QString& url) { return LoadWithHistory(url, 3, TSource::Url); }
bool TWebScout::LoadTextFile(const QString& name) { return LoadWithHistory(name, 1, TSource::File); }
bool TWebScout::LoadImageFile(const QString& name) { return LoadWithHistory(name, 2, TSource::File); }

bool TWebScout::LoadFromMemory(const std::function<void(THtmlParser&)>& parse) {
  if (processing_) return false;
  SetAborted(false);
  const TProcessingScope processing(*this);
  PrepareForParse();
  THtmlParser parser(*document_, anchorNames_);
  std::exception_ptr failure;
  try {
    parse(parser);
  } catch (...) {
    failure = std::current_exception();
  }
  TakeParseResults(parser);
  ScrollTo(0);
  hBar_->setValue(0);
  panel_->update();
  // A page from memory has no name to be opened by again. With the name empty, Reload refuses and
  // PushHistory records nothing.
  documentName_.clear();
  fromString_ = false;
  stringText_.clear();
  if (failure) std::rethrow_exception(failure);
  return true;
}

bool TWebScout::LoadStrings(const QStringList& lines, int kind) {
  return LoadFromMemory([&](THtmlParser& parser) {
    if (kind == 1) parser.ParseTextStrings(lines);
    else parser.ParseHTMLStrings(lines);
  });
}

bool TWebScout::LoadBuffer(const QByteArray& buffer) {
  return LoadFromMemory([&](THtmlParser& parser) { parser.ParseHTMLBuffer(buffer); });
}

// Opens a page again from what its history entry holds: files by name, string pages from the text
// kept with them, anything else from the network.
bool TWebScout::Reopen(const QString& name, int fileType, bool fromString, const QString& text) {
  if (fileType <= 2) return Open(name, fileType, TSource::File, QString());
  if (fromString) return Open(name, 3, TSource::String, text);
  return Open(name, 3, TSource::Url, QString());
}

bool TWebScout::Reload() {
  if (processing_ || documentName_.isEmpty()) return false;
  SetAborted(false);
  const qint64 position = GetPosition();
  if (!Reopen(documentName_, fileType_, fromString_, stringText_)) return false;
  // The position counts sections rather than pixels, so it still fits after a change of layout.
  // For a page read in the background it is put aside and applied by ShowRead.
  SetPosition(position);
  return true;
}

// --- HTTP --------------------------------------------------------------------

bool TWebScout::FetchURLToString(const QString& url, QString& text) {
  if (!fetch_->WebActive) return false;
  const TBusyCursor wait;
  return fetch_->FetchURLToString(url, text);
}

bool TWebScout::FetchURLToFile(const QString& url, const QString& fileName) {
  if (!fetch_->WebActive) return false;
  const TBusyCursor wait;
  return fetch_->FetchURLToFile(url, fileName);
}

void TWebScout::Abort() {
  // A page being read ends where the reading has got to, and shows that.
  if (reading_) reading_->Stop = true;
  if (fetch_->HttpState() == hsReady) return;
  // The flags are set before the transfer is stopped, so that Open, on finding the fetch failed,
  // sees Aborted and does not report an error.
  fetch_->Failed = true;
  fetch_->Aborted = true;
  fetch_->Abort();
}

// --- links -------------------------------------------------------------------

QString TWebScout::ResolveLink(const QString& link) {
  const QString l = HtmlTrim(link);
  if (IsRemoteURL(documentName_) || IsRemoteURL(l)) return CombineURL(base_.isEmpty() ? documentName_ : base_, l);
  // A file URL names its file absolutely, with its escapes.
  if (URLScheme(l) == QLatin1String("file")) {
    const QUrl url(l);
    return url.isLocalFile() ? url.toLocalFile() : FileURLToDosName(l);
  }
  // With this base, links are taken as written and not joined to any folder.
  if (base_.compare(QLatin1String("DosPath"), Qt::CaseInsensitive) == 0) return l;
  QString folder;
  if (!base_.isEmpty()) {
    // A local BASE is the folder links are taken from.
    const QUrl url(base_);
    folder = url.isLocalFile() ? url.toLocalFile() : FileURLToDosName(base_);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  } else {
    folder = documentName_;
  }
  const QString site = WebSiteQuery().IsOpen() ? WebSiteQuery().HTMLDirectory() : QString();
  return ResolveLinkPath(folder, l, site);
}

bool TWebScout::DoHotSpotClick() {
  bool handled = false;
  if (OnHotSpotClick) OnHotSpotClick(this, linkURL_, handled);
  return handled;
}

// The handler of OnHotSpotClick may take the link over entirely. Otherwise a link within the page
// only scrolls, pictures and pages go through the loads with history, and a link to the shown
// document itself becomes a jump to its anchor.
void TWebScout::FollowLink() {
  if (DoHotSpotClick()) return;
  // Read before any jump, since the history entry must hold the place the reader left.
  const qint64 position = GetPosition();
  QString link = linkURL_;
  if (link.startsWith(QLatin1Char('#'))) {
    if (JumpToAnchor(link)) AddToHistory(documentName_, title_, fileType_, position);
    return;
  }
  QString anchor;
  const qsizetype hash = link.indexOf(QLatin1Char('#'));
  if (hash > 0) {
    // The anchor keeps its "#", so link + anchor can be handed to Open as one name, and
    // JumpToAnchor strips the sign itself. The link is resolved without it.
    anchor = link.mid(hash).left(kMaxAnchor);
    link = link.left(hash);
  }
  link = ResolveLink(link);
  const bool remote = IsRemoteURL(link);
  // A page that came from the network never opens local files.
  if (!remote && !MayReadLocalFiles(documentName_)) return;
  if (IsPictureExtension(link)) {
    if (remote) LoadWithHistory(link, 3, TSource::String);
    else LoadImageFile(link);
    return;
  }
  if (link != documentName_) {
    if (remote) LoadURL(link + anchor);
    else LoadFile(link + anchor);
  } else if (JumpToAnchor(anchor)) {
    AddToHistory(documentName_, title_, fileType_, position);
  }
}

bool TWebScout::JumpToAnchor(const QString& name) {
  QString n = name;
  if (n.startsWith(QLatin1Char('#'))) n.remove(0, 1);
  if (n.isEmpty()) return false;
  const TSectionBase* section = anchorNames_.Find(n.toUpper());
  if (!section) return false;
  // A section far down may not have been laid out yet, and its TopY is of use only once it has
  // been.
  FinishLayout();
  ScrollTo(section->TopY);
  hBar_->setValue(0);
  return true;
}

void TWebScout::SetBase(const QString& base) {
  // The first base stands: one the page has named, or one set earlier, is not replaced.
  if (base_.isEmpty()) base_ = base;
}

// --- history -----------------------------------------------------------------

void TWebScout::AddToHistory(const QString& name, const QString& title, int fileType, qint64 position) {
  const bool sameAsShown = name == documentName_;
  // The text of a string page is at hand only for the document being shown; for another name the
  // entry is stored without any.
  PushHistory(name, title,
              PositionObj{position, uint8_t(fileType), sameAsShown && fromString_, sameAsShown ? stringText_ : QString()});
}

// Records the page being left and puts the shown one in front. Index 0 is the newest. With D
// loaded while B is shown in the list C, B, A at index 1, B's entry is refreshed, C is dropped,
// and D goes in front: D, B, A at index 0.
void TWebScout::PushHistory(const QString& name, const QString& title, const PositionObj& entry) {
  if (historyMaxCount_ < 1 || documentName_.isEmpty()) return;
  // Nothing has moved, for example after a jump to an anchor already on top, so there is no entry
  // to make.
  if (name == documentName_ && entry.FileType == fileType_ && entry.Pos == GetPosition()) return;
  if (!history_.isEmpty() && !name.isEmpty()) {
    history_[historyIndex_] = name;
    titleHistory_[historyIndex_] = title;
    positionHistory_[size_t(historyIndex_)] = entry;
    for (int i = 0; i < historyIndex_; ++i) {
      history_.removeFirst();
      titleHistory_.removeFirst();
      positionHistory_.erase(positionHistory_.begin());
    }
  }
  historyIndex_ = 0;
  history_.insert(0, documentName_);
  titleHistory_.insert(0, title_);
  positionHistory_.insert(positionHistory_.begin(), PositionObj{GetPosition(), uint8_t(fileType_), fromString_, stringText_});
  // Only one entry is added per call, so dropping the oldest one is enough to keep the limit. The
  // three lists must stay equally long, as one index serves them all.
  if (history_.size() > historyMaxCount_) {
    history_.removeAt(historyMaxCount_);
    titleHistory_.removeAt(historyMaxCount_);
    positionHistory_.erase(positionHistory_.begin() + historyMaxCount_);
  }
  emit OnHistoryChange(this);
}

void TWebScout::SetHistoryIndex(int index) {
  if (index == historyIndex_ || index < 0 || index >= history_.size() || processing_) return;
  if (!documentName_.isEmpty()) {
    // The page being left is saved under its own index first, so coming back finds the place the
    // reader scrolled to and not the one from when the entry was made.
    history_[historyIndex_] = documentName_;
    titleHistory_[historyIndex_] = title_;
    positionHistory_[size_t(historyIndex_)] = PositionObj{GetPosition(), uint8_t(fileType_), fromString_, stringText_};
  }
  const PositionObj entry = positionHistory_[size_t(index)];
  const QString name = history_[index];
  SetAborted(false);
  const QString shown = documentName_;
  try {
    // Entries for the same document differ only in position, so moving between them scrolls
    // without loading the page again.
    if (name != documentName_ || entry.FileType != fileType_) Reopen(name, entry.FileType, entry.FromString, entry.Text);
  } catch (...) {
    // The index follows what is shown: a page that could not be found left
    // the old one in place, one that failed part way is shown as far as it got.
    if (documentName_ != shown) {
      historyIndex_ = index;
      emit OnHistoryChange(this);
    }
    throw;
  }
  SetPosition(entry.Pos);
  historyIndex_ = index;
  emit OnHistoryChange(this);
}

void TWebScout::SetHistoryMaxCount(int count) {
  if (count == historyMaxCount_ || count < 0) return;
  // A lower limit empties the whole history instead of trimming it; a higher one keeps the
  // entries.
  if (count < historyMaxCount_) ClearHistory();
  historyMaxCount_ = count;
}

void TWebScout::ClearHistory() {
  const bool had = !history_.isEmpty();
  history_.clear();
  titleHistory_.clear();
  positionHistory_.clear();
  historyIndex_ = 0;
  if (had) emit OnHistoryChange(this);
}

// --- form submission -----------------------------------------------------------

void TWebScout::SetOnFormSubmit(TWebFormSubmitEvent handler) {
  onFormSubmit_ = std::move(handler);
  if (!onFormSubmit_) {
    document_->OnSubmit = nullptr;
    return;
  }
  document_->OnSubmit = [this](const QString& action, const QString& method, const QStringList& results) {
    submitAction_ = action;
    submitMethod_ = method;
    submitResults_ = results;
    // A call is already on its way. Several submissions before it runs are delivered as one, with
    // the values of the last.
    if (submitPending_) return;
    submitPending_ = true;
    // The owner hears of it after the click that submitted has finished.
    QMetaObject::invokeMethod(this, &TWebScout::DeliverSubmit, Qt::QueuedConnection);
  };
}

void TWebScout::DeliverSubmit() {
  // Cleared before the handler runs, so a submission made from inside the handler is queued anew.
  submitPending_ = false;
  if (onFormSubmit_) onFormSubmit_(this, submitAction_, submitMethod_, submitResults_);
}

void TWebScout::SetOnBitmapRequest(TGetBitmapEvent handler) {
  // Kept in the view and also in the document, which is what asks for the bitmaps; ShowRead passes
  // the document's copy on to the next document.
  onBitmapRequest_ = handler;
  document_->OnBitmapRequest = std::move(handler);
}

// --- layout and scrolling --------------------------------------------------------

int TWebScout::PanelHeight() const { return panel_->height(); }
int TWebScout::PanelWidth() const { return panel_->width(); }
int TWebScout::MaxScrollTop() const { return qMax(0, docHeight_ - PanelHeight()); }

void TWebScout::ClearDocument() {
  if (processing_) return;
  document_->ClearContent();
  document_->SetDefaults(defFontName_, defPreFontName_, defBackground_, defHotSpotColor_, defFontColor_, defFontSize_);
  anchorNames_.clear();
  base_.clear();
  baseTarget_.clear();
  title_.clear();
  docHeight_ = docWidth_ = 0;
  document_->SetScrollTop(0);
  ArrangeScrollBars();
  lastCursorPos_ = 0;
  selAnchor_ = -1;
  update();
  panel_->update();
}

int TWebScout::LayoutWidth() const {
  // The 10 pixels are the side margins, five of which PaintDocument puts on the left. The bar's
  // width comes off whenever a vertical bar is allowed, shown or not, so a bar that appears later
  // does not force another layout. A view 500 wide with a bar of 16 gives 474.
  int width = this->width() - 10;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) width -= barWidth_;
  return width;
}

// Lays out the whole document in one go while the window waits; loads and resizing use
// LayoutInSlices instead. The timer is stopped first, as a slice still due would have nothing left
// to do.
void TWebScout::LayoutDocument() {
  sliceTimer_->stop();
  docWidth_ = 0;
  int32_t maxWidth = 0;
  docHeight_ = tabrix::scout::LayoutDocument(*document_, LayoutWidth(), maxWidth);
  docWidth_ = maxWidth;
  LayoutFinished();
  ArrangeScrollBars();
}

namespace {
// A slice of layout keeps the event loop waiting no longer than this.
constexpr int kLayoutSliceMs = 40;
}  // namespace

// Starts the layout over. The first slice runs at once and asks for a screen's height below the
// scroll position, so there is something to show right away; the timer brings the rest through
// LayoutSlice.
void TWebScout::LayoutInSlices() {
  sliceTimer_->stop();
  docWidth_ = 0;
  document_->BeginLayout(LayoutWidth());
  const bool done =
      document_->ContinueLayout(QDeadlineTimer(kLayoutSliceMs), document_->ScrollTop + qMax(height(), 1));
  TakeLaidExtent();
  if (done) LayoutFinished();
  else sliceTimer_->start();
}

void TWebScout::LayoutSlice() {
  if (document_->LayoutComplete()) return;
  // If 5000 pixels were laid out before and the view shows the first 600, new sections lie below
  // it and only the scroll bars change. A repaint is needed just when the old end of the page was
  // inside the view.
  const int before = docHeight_;
  const bool done = document_->ContinueLayout(QDeadlineTimer(kLayoutSliceMs));
  TakeLaidExtent();
  if (done) LayoutFinished();
  else sliceTimer_->start();
  // What came may be in view already.
  if (before < document_->ScrollTop + PanelHeight()) panel_->update();
}

// Completes a layout under way without a time limit, for callers that need final heights or
// positions; a finished layout costs nothing.
void TWebScout::FinishLayout() const {
  auto* self = const_cast<TWebScout*>(this);
  if (self->document_->LayoutComplete()) return;
  self->sliceTimer_->stop();
  self->document_->ContinueLayout(QDeadlineTimer(QDeadlineTimer::Forever));
  self->TakeLaidExtent();
  self->LayoutFinished();
  self->panel_->update();
}

void TWebScout::TakeLaidExtent() {
  int32_t maxWidth = 0;
  docHeight_ = document_->LaidSoFar(maxWidth);
  docWidth_ = maxWidth;
  ArrangeScrollBars();
}

void TWebScout::LayoutFinished() {
  if (!document_->LayoutErrors.empty()) {
    // A dropped table takes its sections along: forget anchors into it.
    std::unordered_set<const TSectionBase*> live;
    CollectSections(*document_, live);
    // The test compares addresses only and does not look into the section, which may already be
    // gone. An anchor left behind would make JumpToAnchor read TopY from freed memory.
    std::erase_if(anchorNames_, [&live](const TAnchor& a) { return !live.count(a.Section); });
  }
}

void TWebScout::ArrangeScrollBars() {
  const int W = width();
  const int H = height();
  const int b = borderStyle_ == htNone ? 0 : 1;
  const bool vAllowed = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  const bool hAllowed = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
  // Each bar takes room that may make the other necessary. With a view of 300 by 400, bars of 16
  // and a page 280 by 390, neither bar would be needed alone; but 284 is less than 290 and 390 is
  // at least 382, so both are shown.
  const bool vShow = vAllowed && (docHeight_ >= H - 2 || (hAllowed && docHeight_ >= H - barWidth_ - 2 &&
                                                          W - barWidth_ < docWidth_ + 10));
  const bool hShow = hAllowed && (W < docWidth_ + 10 || (vShow && W - barWidth_ < docWidth_ + 10));
  const int w = vShow ? W - barWidth_ : W;
  const int panelWidth = qMax(0, w - 2 * b);
  const int panelHeight = qMax(0, H - 2 * b - (hShow ? barWidth_ : 0));
  // Set before the ranges below, because MaxScrollTop reads the panel's new height.
  panel_->setGeometry(b, b, panelWidth, panelHeight);

  {
    const QSignalBlocker block(hBar_);
    hBar_->setVisible(hShow);
    hBar_->setPageStep(qMax(1, w - 20));
    hBar_->setGeometry(b, H - barWidth_ - b, w - b, barWidth_);
    const int hMax = qMax(0, qMax(docWidth_ + 10, w - 2 * b));
    // A page 600 wide in a panel of 300 can be scrolled by 310, the margins of 10 included.
    hBar_->setRange(0, qMax(0, hMax - panelWidth));
  }
  {
    // Changing the range or the value would otherwise send valueChanged into VerticalScrolled,
    // which would scroll in the middle of the arrangement.
    const QSignalBlocker block(vBar_);
    vBar_->setGeometry(W - barWidth_ - b, b, barWidth_, panelHeight);
    vBar_->setPageStep(qMax(1, panelHeight - kVerticalStep));
    vBar_->setVisible(vShow);
    vBar_->setRange(0, MaxScrollTop());
    vBar_->setValue(document_->ScrollTop);
  }
}

void TWebScout::Relayout() {
  if (processing_) return;
  const TProcessingScope processing(*this);
  // Heights change with the width, so a pixel position would land on other text; a section number
  // with an offset brings the same paragraph back.
  const qint64 position = GetPosition();
  LayoutInSlices();
  SetPosition(position);
}

// Packs the section at the top of the view into the high 32 bits and the pixels scrolled past its
// top into the low 32. Section 3 starting at 1200 with the view at 1230 gives (3 << 32) | 30. An
// empty place gives 0, the start of the page.
qint64 TWebScout::GetPosition() const {
  const int y = document_->ScrollTop;
  int32_t top = 0;
  int index = 0;
  if (!document_->SectionAtY(y, top, index)) return 0;
  return (qint64(index) << 32) | qint64(quint32(y - top));
}

void TWebScout::SetPosition(qint64 position) {
  if (reading_) {
    pendingPosition_ = position;
    return;
  }
  const qint64 index = position >> 32;
  // A position from an earlier, longer version of the page may name a section that no longer
  // exists; it is ignored and the scroll position stays.
  if (index < 0 || index >= document_->Count()) return;
  const int32_t offset = int32_t(position & 0xFFFFFFFF);
  if (index >= document_->LaidCount()) {
    // Laid out as far as the place and a screen below it; the rest comes
    // in slices still.
    document_->ContinueLayout(QDeadlineTimer(0), -1, int(index));
    const int32_t below = document_->SectionTop(int(index)) + offset + qMax(height(), 1);
    const bool done = document_->ContinueLayout(QDeadlineTimer(0), below);
    TakeLaidExtent();
    if (done) LayoutFinished();
    else sliceTimer_->start();
  }
  ScrollTo(int(document_->SectionTop(int(index)) + offset));
}

void TWebScout::LayOutTo(int y) {
  // MaxScrollTop grows as layout proceeds, so without this a jump far down would be cut off at the
  // part laid out so far. A place within reach needs no work.
  if (document_->LayoutComplete() || y <= MaxScrollTop()) return;
  const bool done = document_->ContinueLayout(QDeadlineTimer(0), y + PanelHeight());
  TakeLaidExtent();
  if (done) {
    sliceTimer_->stop();
    LayoutFinished();
  }
}

void TWebScout::ScrollTo(int y) {
  LayOutTo(y);
  y = qBound(0, y, MaxScrollTop());
  {
    // The bar is set silently, since its signal would lead back here through VerticalScrolled
    // before the document has its new scroll position.
    const QSignalBlocker block(vBar_);
    vBar_->setValue(y);
  }
  document_->SetScrollTop(y);
  panel_->update();
}

void TWebScout::MoveVertical(int y) {
  LayOutTo(y);
  y = qBound(0, y, MaxScrollTop());
  const int dy = y - document_->ScrollTop;
  if (dy == 0) return;
  {
    const QSignalBlocker block(vBar_);
    vBar_->setValue(y);
  }
  document_->SetScrollTop(y);
  // One line moves what is shown and paints the uncovered strip; form
  // controls are placed by a full paint.
  if (qAbs(dy) == kVerticalStep && document_->FormList.Count() == 0) panel_->scroll(0, -dy);
  else panel_->update();
}

void TWebScout::VerticalScrolled(int y) {
  // Stops the call that merely echoes the position the document already has.
  if (y == document_->ScrollTop) return;
  MoveVertical(y);
}

void TWebScout::MoveHorizontal(int x) {
  hBar_->setValue(qBound(0, x, hBar_->maximum()));
  panel_->update();
}

void TWebScout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Text is broken by width, so a change of height alone only rearranges the bars. While
  // processing, Relayout would refuse anyway, and the bars still have to follow the window.
  if (width() == lastWidth_ || processing_) {
    ArrangeScrollBars();
  } else {
    Relayout();
  }
  lastWidth_ = width();
  if (docHeight_ < PanelHeight()) ScrollTo(0);
  else ScrollTo(document_->ScrollTop);
}

// --- painting ------------------------------------------------------------------

void TWebScout::PaintPanelArea(QPainter& painter, const QRect& clip) {
  // Guards against a paint started from within a paint; RepaintPanel checks the same flag.
  if (painting_) return;
  painting_ = true;
  PaintBackground(painter, clip);
  const bool drawn = PaintDocument(painter, clip);
  painting_ = false;
  // Controls are placed by a paint that drew the page; one put off for
  // later leaves them where they are until it comes.
  if (drawn && document_->FormList.Count() > 0) {
    // Controls move once the paint is over.
    QMetaObject::invokeMethod(this, [this] { document_->ApplyControlPlacements(); }, Qt::QueuedConnection);
  }
}

void TWebScout::PaintBackground(QPainter& painter, const QRect& clip) {
  const QImage bitmap = document_->ViewImages ? document_->BackgroundBitmap : QImage();
  if (!bitmap.isNull() && bitmap.width() > 0 && bitmap.height() > 0) {
    // The pattern scrolls with the page.
    TPainterCanvas canvas(painter);
    const int h = hBar_->value();
    const int v = document_->ScrollTop;
    // The tile starts at the scroll offset within one tile: scrolled by 250 with a tile 100 high,
    // it starts at -50, so the pattern moves with the text. The modulo needs the check above for
    // sizes over zero.
    canvas.TileImage(bitmap, -(h % bitmap.width()), -(v % bitmap.height()), clip);
    return;
  }
  painter.fillRect(clip, ToQColor(document_->Background));
}

bool TWebScout::PaintDocument(QPainter& painter, const QRect& clip) {
  if (deferredPaint_ && !paintNow_) {
    // Every paint request starts the timer again, so the page is drawn only when a full interval
    // has passed without one. The background has been painted already.
    deferredTimer_->start();
    return false;
  }
  // A document being read or laid out is not drawn; the end of processing
  // paints it.
  if (processing_) return false;
  ++drawCount_;
  TPainterCanvas canvas(painter);
  // The five pixels are the left margin, and the horizontal scroll position shifts the page left
  // from there.
  document_->Draw(canvas, clip, document_->LaidMaxWidth, 5 - hBar_->value(), 0);
  return true;
}

void TWebScout::RepaintPanel() {
  if (!painting_) panel_->update();
}

void TWebScout::SetDeferredPaint(bool on) {
  if (on == deferredPaint_) return;
  deferredPaint_ = on;
  if (on) {
    deferredTimer_ = new QTimer(this);
    deferredTimer_->setSingleShot(true);
    deferredTimer_->setInterval(kDeferredPaintMs);
    connect(deferredTimer_, &QTimer::timeout, this, &TWebScout::DeferredPaintFired);
  } else {
    delete deferredTimer_;
    deferredTimer_ = nullptr;
    paintNow_ = false;
    panel_->repaint();
  }
}

void TWebScout::DeferredPaintFired() {
  // The flag lets PaintDocument draw just for this call. It has to be repaint, which paints before
  // returning; an update would paint later, when the flag is off again.
  paintNow_ = true;
  panel_->repaint();
  paintNow_ = false;
}

void TWebScout::paintEvent(QPaintEvent* event) {
  // The one-pixel frame around the panel: the text colour while focused (or
  // always with htSingle), else the view's colour, which hides it.
  QPainter painter(this);
  const bool shown = (hasFocus() && borderStyle_ == htFocused) || borderStyle_ == htSingle;
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  if (borderStyle_ == htNone) return;
  painter.setPen(shown ? ToQColor(clBtnText) : palette().color(QPalette::Window));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(0, 0, width() - 1, height() - 1);
}

void TWebScout::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  emit OnEnter(this);
  update();
}

void TWebScout::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

// --- mouse -----------------------------------------------------------------------

void TWebScout::PanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  emit OnMouseDown(button, shift, x, y);
  // Noted before setFocus changes it: a click that merely brings the focus to the view neither
  // moves the selection nor starts one.
  mouseDownFocused_ = hasFocus();
  setFocus();
  if (button != Qt::LeftButton || !mouseDownFocused_ || processing_) return;
  TCell* cell = nullptr;
  int32_t caretHeight = 0, caretY = 0, caretX = 0;
  const int p = document_->CursorAt(x, cell, caretHeight, caretY, caretX, y + document_->ScrollTop);
  selAnchor_ = p;
  if (p >= 0) {
    // A repaint is due only if there was a visible selection to take away; the new one is empty.
    if (document_->SelStart != document_->SelEnd) panel_->update();
    document_->SelStart = document_->SelEnd = p;
    lastCursorPos_ = p;
  }
}

void TWebScout::PanelMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y) {
  emit OnMouseMove(shift, x, y);
  lastMouse_ = QPoint(x, y);
  if (processing_) return;
  std::unique_ptr<TUrlTarget> link;
  QString url, target;
  if (document_->HotSpotAt(x, link, y + document_->ScrollTop) && link) {
    panel_->setCursor(Qt::PointingHandCursor);
    url = link->URL;
    target = link->Target;
  } else {
    panel_->setCursor(Qt::IBeamCursor);
  }
  // OnHotSpotCovered is sent when the address under the pointer changes, not on every move, and
  // with empty strings when the pointer leaves a link.
  if (url != linkURL_) {
    linkURL_ = url;
    linkTarget_ = target;
    emit OnHotSpotCovered(this, url, url.isEmpty() ? QString() : ResolveLink(url));
  }
  if (buttons & Qt::LeftButton) {
    if (!autoScrolling_ && (y <= 0 || y > height())) {
      autoScrolling_ = true;
      QMetaObject::invokeMethod(this, [this] {
        // The button may have been released between the move and this queued call, in which case
        // no timer may start.
        if (!autoScrolling_) return;
        autoScrollTimer_->start();
        AutoScrollStep();
      }, Qt::QueuedConnection);
    }
    if (!noSelect_) ExtendSelection(x, y);
  }
}

void TWebScout::ExtendSelection(int x, int y) {
  if (!mouseDownFocused_ || selAnchor_ < 0) return;
  // A pointer dragged outside the view counts as being on its edge, so the selection runs to the
  // last visible line while AutoScrollStep moves the page.
  y = qBound(0, y, height());
  TCell* cell = nullptr;
  int32_t caretHeight = 0, caretY = 0, caretX = 0;
  const int c = document_->CursorAt(x, cell, caretHeight, caretY, caretX, y + document_->ScrollTop);
  if (c >= 0 && c != lastCursorPos_ && !noSelect_) {
    // The anchor stays where the button went down and the pointer may be on either side: anchor 40
    // and pointer 25 give a selection from 25 to 40.
    document_->SelStart = qMin(selAnchor_, c);
    document_->SelEnd = qMax(selAnchor_, c);
    panel_->update();
  }
  if (c >= 0) lastCursorPos_ = c;
}

void TWebScout::AutoScrollStep() {
  const int y = lastMouse_.y();
  if (!autoScrolling_ || (y > 0 && y <= height())) {
    autoScrolling_ = false;
    autoScrollTimer_->stop();
    return;
  }
  // The speed depends on how far out the pointer is: within 15 pixels of the edge one step of 16
  // per tick, farther out 128. The timer ticks every 100 milliseconds.
  int step = kVerticalStep;
  if (y < -15) step = -8 * kVerticalStep;
  else if (y <= 0) step = -kVerticalStep;
  else if (y > height() + 15) step = 8 * kVerticalStep;
  const int top = qBound(0, document_->ScrollTop + step, MaxScrollTop());
  {
    const QSignalBlocker block(vBar_);
    vBar_->setValue(top);
  }
  document_->SetScrollTop(top);
  // New text has come under a pointer that did not move, so no mouse event arrives and the
  // selection has to be extended from here.
  ExtendSelection(lastMouse_.x(), y);
  panel_->update();
}

void TWebScout::PanelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  emit OnMouseUp(button, shift, x, y);
  if (button != Qt::LeftButton) return;
  ExtendSelection(x, y);
  mouseDownFocused_ = false;
  autoScrolling_ = false;
  autoScrollTimer_->stop();
  // A selection of two or more characters means the mouse was dragged, and no link is followed.
  // One character, such as 10 to 11, still counts as a click made with an unsteady hand.
  if (processing_ || document_->SelStart + 1 < document_->SelEnd) return;
  std::unique_ptr<TUrlTarget> link;
  if (!document_->HotSpotAt(x, link, y + document_->ScrollTop) || !link) return;
  linkURL_ = link->URL;
  linkTarget_ = link->Target;
  // A second click before the queued call runs only updates linkURL_; the link is followed once,
  // and FollowLink reads the latest address.
  if (followPending_) return;
  followPending_ = true;
  // Followed once the mouse handler has returned: the load may replace or
  // free what handled the click.
  QMetaObject::invokeMethod(this, [this] {
    followPending_ = false;
    try {
      FollowLink();
    } catch (const std::exception& e) {
      // Load errors are shown here because an exception must not pass out into Qt's event loop.
      MessageDlg(QString::fromStdString(e.what()), mtError, mbOK, 0);
    }
  }, Qt::QueuedConnection);
}

// --- keys ------------------------------------------------------------------------

void TWebScout::keyPressEvent(QKeyEvent* event) {
  emit OnKeyDown(event->key(), event->modifiers());
  if (!event->text().isEmpty()) emit OnKeyPress(event->text());
  switch (event->key()) {
    case Qt::Key_PageUp: MoveVertical(document_->ScrollTop - vBar_->pageStep()); break;
    case Qt::Key_PageDown: MoveVertical(document_->ScrollTop + vBar_->pageStep()); break;
    case Qt::Key_Up: MoveVertical(document_->ScrollTop - kVerticalStep); break;
    case Qt::Key_Down: MoveVertical(document_->ScrollTop + kVerticalStep); break;
    case Qt::Key_Home: MoveVertical(0); break;
    // docHeight_ is final only after the layout is complete. Passing the full height is fine, as
    // MoveVertical limits it to the last screen.
    case Qt::Key_End: FinishLayout(); MoveVertical(docHeight_); break;
    case Qt::Key_Left: MoveHorizontal(hBar_->value() - kHorizontalStep); break;
    case Qt::Key_Right: MoveHorizontal(hBar_->value() + kHorizontalStep); break;
    // Other keys go to the base class, which leaves them unaccepted so that the parent widget can
    // have them.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void TWebScout::keyReleaseEvent(QKeyEvent* event) {
  emit OnKeyUp(event->key(), event->modifiers());
  QWidget::keyReleaseEvent(event);
}

// Takes the paging keys alone; arrow keys and the rest fall to the default and do nothing here.
void TWebScout::ControlKeyToView(int key) {
  switch (key) {
    case Qt::Key_PageUp: MoveVertical(document_->ScrollTop - vBar_->pageStep()); break;
    case Qt::Key_PageDown: MoveVertical(document_->ScrollTop + vBar_->pageStep()); break;
    case Qt::Key_Home: MoveVertical(0); break;
    case Qt::Key_End: FinishLayout(); MoveVertical(docHeight_); break;
    default: break;
  }
}

// --- properties ------------------------------------------------------------------

void TWebScout::SetViewImages(bool on) {
  if (on == document_->ViewImages || processing_) return;
  const TProcessingScope processing(*this);
  const TBusyCursor wait;
  document_->ViewImages = on;
  if (document_->Count() > 0) {
    // Switching pictures changes the heights of sections, so the place is kept by section and set
    // again after the layout.
    const qint64 position = GetPosition();
    LayoutDocument();
    SetPosition(position);
    panel_->update();
  }
  document_->GetBackgroundImage();
}

void TWebScout::SetDefBackground(TColor color) {
  if (processing_) return;
  defBackground_ = color;
  document_->SetBackgroundColor(color);
  panel_->update();
}

void TWebScout::SetBorderStyle(THTMLBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  ArrangeScrollBars();
  update();
}

void TWebScout::SetDefFontName(const QString& name) {
  if (name.compare(document_->DefFontName, Qt::CaseInsensitive) == 0) return;
  defFontName_ = name.left(kMaxFontName);
  document_->DefFontName = defFontName_;
  // The fonts are renewed before the layout, which measures text with them.
  document_->RefreshFonts();
  if (document_->Count() > 0) Relayout();
  panel_->update();
}

void TWebScout::SetDefPreFontName(const QString& name) {
  if (name.compare(document_->DefPreFontName, Qt::CaseInsensitive) == 0) return;
  defPreFontName_ = name.left(kMaxFontName);
  document_->DefPreFontName = defPreFontName_;
  document_->RefreshFonts();
  if (document_->Count() > 0) Relayout();
  panel_->update();
}

void TWebScout::SetDefFontSize(int size) {
  // Sizes below 6 are raised to 6, so zero and negative values are accepted too.
  defFontSize_ = qMax(6, size);
  document_->DefFontSize = defFontSize_;
  document_->RefreshFonts();
  if (document_->Count() > 0) Relayout();
  panel_->update();
}

void TWebScout::SetDefFontColor(TColor color) {
  defFontColor_ = color;
  document_->DefFontColor = color;
  // A colour does not alter the size of the text, so a repaint will do and no layout follows;
  // SetDefHotSpotColor works the same way.
  document_->RefreshFonts();
  panel_->update();
}

void TWebScout::SetDefHotSpotColor(TColor color) {
  defHotSpotColor_ = color;
  document_->DefHotSpotColor = color;
  document_->RefreshFonts();
  panel_->update();
}

void TWebScout::SetImageCacheCount(int count) {
  // Limited before the comparison, so 25 counts as no change when 20 is already set.
  count = qBound(0, count, 20);
  if (count == imageCacheCount_) return;
  imageCacheCount_ = count;
  document_->ImageCache.SetCacheCount(count);
}

void TWebScout::SetNoSelect(bool on) {
  if (on == noSelect_) return;
  noSelect_ = on;
  if (on) {
    // -1 at both ends stands for no selection; what was marked disappears with the repaint.
    document_->SelStart = document_->SelEnd = -1;
    panel_->update();
  }
}

void TWebScout::SetScrollBars(TScrollStyle style) {
  if (style == scrollBars_) return;
  scrollBars_ = style;
  const TProcessingScope processing(*this);
  // LayoutWidth depends on whether a vertical bar is allowed, so the text has to be broken anew
  // and not just the bars moved.
  LayoutDocument();
  panel_->update();
}

}  // namespace tabrix::scout
