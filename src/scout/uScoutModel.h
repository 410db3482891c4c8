#pragma once
// The viewer's document model: the section interface every block of a page
// implements, the cell (a list of sections, as table cells and the document
// are), the document itself with its images, forms and maps, and the table
// cell record. Layout, drawing and the hit tests walk the sections through
// the interface; measuring goes through the document's TTextMeasurer.

#include "scout/uImageCache.h"
#include "scout/uImageMap.h"
#include "scout/uScoutCanvas.h"
#include "scout/uScoutDocFonts.h"
#include "scout/uScoutFonts.h"
#include "scout/uScoutTextStore.h"
#include "scout/uScoutTypes.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tabrix::scout {

class TCell;
class TSectionList;
class ThtmlForm;
class TFormControlObj;

inline constexpr TColor clBlue = RGBColor(0, 0, 255);

/// Raised by a section's layout when the section cannot be shown (a table
/// with too many columns). The cell reports it and drops the section.
class EProcessError : public std::runtime_error {
 public:
  explicit EProcessError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

/// Where a document reports what it cannot show. The program shows an error
/// box; tests record the messages.
class TScoutErrorSink {
 public:
  virtual ~TScoutErrorSink() = default;
  virtual void ShowError(const QString& message) = 0;
};
/// The sink documents use unless told otherwise: an error box with OK.
TScoutErrorSink& DefaultErrorSink();

/// What the model asks of the view that shows it.
class TScoutHost {
 public:
  virtual ~TScoutHost() = default;
  /// A link or image source as written, resolved against the document.
  virtual QString ResolveLink(const QString& link) = 0;
  /// True once the current load was stopped: nothing more is fetched.
  virtual bool LoadAborted() const = 0;
  /// Asks for the paint panel to be painted again soon; never paints at once.
  virtual void RepaintPanel() = 0;
  /// Fetches remote images; nullptr when nothing may be fetched.
  virtual TImageFetcher* ImageFetcher() = 0;
  /// The name the document was loaded under (a file name or an address).
  virtual QString DocumentName() const = 0;
  /// A scrolling key (Page Up, Page Down, End, Home) pressed in a form
  /// control, for the view to act on as well.
  virtual void ControlKeyToView(int key) { (void)key; }
};

/// The host of documents read outside a view: links resolve against the
/// document's folder, nothing is fetched and nothing is repainted.
class TLocalScoutHost : public TScoutHost {
 public:
  explicit TLocalScoutHost(const QString& documentName = QString()) : documentName_(documentName) {}
  QString ResolveLink(const QString& link) override;
  bool LoadAborted() const override { return Aborted; }
  void RepaintPanel() override { ++RepaintRequests; }
  TImageFetcher* ImageFetcher() override { return Fetcher; }
  QString DocumentName() const override { return documentName_; }

  bool Aborted = false;
  int RepaintRequests = 0;
  TImageFetcher* Fetcher = nullptr;

 private:
  QString documentName_;
};

/// Asked for an image before the cache loads it: may set the bitmap, and a
/// transparent colour other than -1.
using TGetBitmapEvent = std::function<void(const QString& source, QImage& bitmap, TColor& color)>;
/// Hands a form's results to the view.
using TFormSubmitEvent = std::function<void(const QString& action, const QString& method, const QStringList& results)>;

/// One left or right limit of the text flow.
struct IndentRec {
  int32_t Edge = 0;
  int32_t TopY = 0;
  int32_t BottomY = 0;
  int32_t Level = 0;
};

/// The left and right limits of one cell's flow: floating images and list
/// levels.
class IndentManager {
 public:
  int32_t Width = 0;
  int32_t ClipWidth = 0;
  std::vector<IndentRec> LeftList;
  std::vector<IndentRec> RightList;
  int32_t Level = 0;
  int32_t LeftEdge = 0;
  int32_t RightEdge = 0;

  void Clear();
  void Reset(int32_t leftEdge, int32_t rightEdge);
  void AddFloat(int32_t y, TImageObj* image);
  int32_t LeftLimit(int32_t y) const;
  int32_t RightLimit(int32_t y) const;
  int32_t LowestFloat() const;
  void ClearLimits(int32_t& left, int32_t& right) const;
  int32_t LevelFloatBottom() const;
  void EnterLevel(int32_t y, int32_t level);
};

/// Every block of a page: text, a table, a rule, a space, a page mark.
class TSectionBase : public TArenaObject {
 public:
  TSectionBase() = default;
  TSectionBase(const TSectionBase&) = delete;
  TSectionBase& operator=(const TSectionBase&) = delete;
  virtual ~TSectionBase() = default;

  TSectionList* Document = nullptr;
  int32_t FlowHeight = 0;
  int32_t ExtentHeight = 0;
  int32_t TopY = 0;
  int32_t StartPos = 0;

  /// How many character positions the last layout gave the section, from
  /// StartPos on; 0 before the first.
  virtual int32_t PositionCount() const { return 0; }
  /// A deep copy for another document.
  virtual std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const;
  /// Makes the section the document's, with everything in it, when it was
  /// taken out of another one: the runs take this document's fonts and
  /// links, and form controls, which stay with the forms of the document
  /// they were read in, are let go (their markers stay, as in a copy).
  virtual void MoveTo(TSectionList& document);
  /// Hands the selected part to the document's selection receiver.
  virtual void CopySelection();
  /// Lays the section out with its top at document y; returns the flow height.
  virtual int32_t Layout(int32_t y, IndentManager& indents, int32_t& maxWidth, int32_t& curPos);
  /// Paints the section with its top at document y; returns the y below it.
  virtual int32_t Draw(TScoutCanvas& canvas, const QRect& clip, IndentManager& indents, int32_t x, int32_t y);
  /// The link at x (view) and y (relative to the section's top).
  virtual bool HotSpotAt(int32_t x, std::unique_ptr<TUrlTarget>& link, int32_t y);
  /// The character position at the point, or -1.
  virtual int32_t CursorAt(int32_t x, TCell*& cell, int32_t& caretHeight, int32_t& caretY, int32_t& caretX, int32_t y);
  /// The first match at or after `from`, or -1.
  virtual int32_t FindText(int32_t from, const QString& text, bool matchCase);
  virtual bool PositionToPoint(int32_t pos, int32_t& y, int32_t& x);
  virtual void RefreshFonts();
  virtual void UpdateHeight();
  virtual void GetMinMaxWidth(int32_t& minWidth, int32_t& maxWidth);
  /// Moves a laid-out section down by dy and its positions on by dpos.
  virtual void MoveBy(int32_t dy, int32_t dpos);

 protected:
  /// The base part of CreateFrom.
  void CopyBaseFrom(const TSectionBase& source) { FlowHeight = source.FlowHeight; }
};

/// A page mark: no height, no positions, nothing drawn.
class TPage : public TSectionBase {
 public:
  std::unique_ptr<TSectionBase> CreateFrom(TSectionList& document) const override;
};

/// A list of sections: a table cell, a caption, or the document. A long
/// page holds tens of thousands of cells, so a cell has no virtual methods
/// (the document's own Layout and Draw are called on the document) and keeps
/// its document and the floats of its last layout in one word.
class TCell : public TFreeList<TSectionBase> {
 public:
  explicit TCell(TSectionList* document);
  TCell(const TCell&) = delete;
  TCell& operator=(const TCell&) = delete;
  ~TCell();

  /// The document the cell's sections belong to.
  TSectionList* Document() const {
    return (link_ & kHasFloats) ? reinterpret_cast<const TFloats*>(link_ & ~kHasFloats)->Document
                                : reinterpret_cast<TSectionList*>(link_);
  }
  int32_t LaidTopY = 0;
  int32_t FirstPos = 0;
  int32_t CharCount = 0;
  /// The width, height and widest line of the last layout (-1: none yet).
  int32_t LaidWidth = -1;
  int32_t LaidHeight = 0;
  int32_t LaidMax = 0;

  /// Appends the section (nullptr is ignored) and gives it the document.
  void AddSection(std::unique_ptr<TSectionBase> section);
  /// Lays the sections out one below the other; returns the cell's height.
  /// A section that raises EProcessError is reported and dropped.
  int32_t Layout(int32_t y, int32_t width, int32_t& maxWidth, int32_t& curPos);
  /// Lays out the section at index i below height (from y) within the
  /// indents and moves i on; a section that raises EProcessError is
  /// reported and dropped instead.
  void LayoutSection(IndentManager& indents, int& i, int32_t y, int32_t& height, int32_t& maxWidth, int32_t& curPos);
  /// Layout again: at the width of the last layout the sections keep their
  /// lines and only move to y and the position.
  int32_t LayoutAgain(int32_t y, int32_t width, int32_t& maxWidth, int32_t& curPos);
  /// Moves the laid-out cell down by dy and its positions on by dpos.
  void MoveBy(int32_t dy, int32_t dpos);
  void GetMinMaxWidth(int32_t& minWidth, int32_t& maxWidth);
  int32_t Draw(TScoutCanvas& canvas, const QRect& clip, int32_t clipWidth, int32_t x, int32_t y);
  bool HotSpotAt(int32_t x, std::unique_ptr<TUrlTarget>& link, int32_t y);
  int32_t CursorAt(int32_t x, TCell*& cell, int32_t& caretHeight, int32_t& caretY, int32_t& caretX, int32_t y);
  int32_t FindText(int32_t from, const QString& text, bool matchCase);
  bool PositionToPoint(int32_t pos, int32_t& y, int32_t& x);
  void CopySelection();
  void RefreshFonts();
  /// The section covering y (relative to the cell's top), its top and index.
  TSectionBase* SectionAtY(int32_t y, int32_t& top, int& index) const;
  /// Copies every section of the source for this cell's document.
  void CopyFrom(const TCell& source);
  /// Makes the cell and its sections the document's (see TSectionBase::MoveTo).
  void MoveTo(TSectionList& document);

 protected:
  /// Layout with the limits of the flow in `indents`, which the layout
  /// starts afresh.
  int32_t LayoutWithin(IndentManager& indents, int32_t y, int32_t width, int32_t& maxWidth, int32_t& curPos);

 private:
  // The floats and list levels the last layout left, kept only by the cells
  // that had any, with the document: nearly every cell has none. The limits
  // are needed only while a layout runs, and by the drawing of what stands
  // beside a float.
  struct TFloats {
    TSectionList* Document;
    IndentManager Limits;
  };
  // The document, or a TFloats with this bit set: both are aligned, so the
  // bit is free.
  static constexpr std::uintptr_t kHasFloats = 1;
  std::uintptr_t link_;

  TFloats* Floats() const {
    return (link_ & kHasFloats) ? reinterpret_cast<TFloats*>(link_ & ~kHasFloats) : nullptr;
  }
  void SetDocument(TSectionList* document);
  void KeepFloats(IndentManager&& limits);
  void DropFloats();
};

/// Reads a cell's or table's WIDTH: with "%" a percentage, kept only from 1
/// to 100; otherwise pixels.
void ReadSpecWidth(const TAttribute& attribute, int32_t& width, bool& isPercent);

/// One table cell: its sections and what the page gave for it, in one
/// object (a long page holds tens of thousands). Its box follows from the
/// table's columns and rows (ThtmlTable::CellBox).
class TCellObj : public TArenaObject {
 public:
  /// From the TD or TH attributes (nullptr for captions and placeholders).
  TCellObj(TSectionList* document, const TAttributeList* attributes, uint8_t vAlign);
  /// A copy for another document, without the background colour.
  TCellObj(TSectionList* document, const TCellObj& source);

  /// Spans are kept to this many columns: more than a table may have.
  static constexpr int32_t kMaxSpan = 31;

  // In an order that leaves no gaps.
  TCell Cell;
  int32_t SpecWidth = 0;
  int32_t RowSpan = 1;
  TColor BgColor = 0;
  /// 0 for the placeholders that fill a span; never above kMaxSpan.
  int8_t ColSpan = 1;
  /// 0 top, 1 middle, 2 bottom.
  uint8_t VAlign = 1;
  bool SpecWidthIsPercent = false;
  bool HasBgColor = false;
};

/// What the reader is in the middle of while it fills a document: the
/// style of new runs, sub- or superscript, and the form new controls join.
struct TReaderStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  uint8_t Script = 0;
  ThtmlForm* CurrentForm = nullptr;
};

/// The document: a cell with the page-wide state.
class TSectionList : public TCell {
 public:
  TSectionList(TScoutHost* host, TTextMeasurer* measurer);
  TSectionList(const TSectionList&) = delete;
  TSectionList& operator=(const TSectionList&) = delete;
  ~TSectionList();

  /// The limits of the document's flow while it is laid out (in slices,
  /// too) and drawn.
  IndentManager Indents;
  /// Moves on whenever the heights of sections, in the document or in its
  /// cells, may have changed (layout, added sections, new fonts), so what
  /// was worked out from them is redone.
  uint32_t Generation = 0;
  int32_t DefFontSize = 12;
  bool ViewImages = true;
  int32_t ScrollTop = 0;
  bool ControlsMoved = false;
  int32_t SelStart = 0, SelEnd = 0;
  QString DefFontName = QStringLiteral("Times New Roman");
  QString DefPreFontName = QStringLiteral("Courier New");
  TColor DefFontColor = clBtnText;
  TColor DefHotSpotColor = clBlue;
  TScoutHost* View;
  TGetBitmapEvent OnBitmapRequest;
  TColor Background = clBtnFace;
  TStringBitmapList ImageCache;
  std::function<void(TSectionList&)> OnBackgroundChange;
  QImage BackgroundBitmap;
  QString BackgroundName;
  TFreeList<ThtmlForm> FormList;
  TFormSubmitEvent OnSubmit;
  SelTextCount* SelectionReceiver = nullptr;
  TFreeList<TMapItem> MapList;
  /// Where layout errors go.
  TScoutErrorSink* ErrorSink;
  /// The reader's running state while it fills this document.
  TReaderStyle Reading;
  /// The widget form controls are shown on; nullptr shows none.
  QWidget* PaintPanel = nullptr;
  /// The widest line of the last layout; preformatted text is clipped there.
  int32_t LaidMaxWidth = 0;
  /// What the last layout reported and dropped: the cell, the index the
  /// dropped section had there, and the message.
  struct TLayoutError {
    const TCell* Cell;
    int Index;
    QString Message;
  };
  std::vector<TLayoutError> LayoutErrors;

  TTextMeasurer& Measurer() const { return *measurer_; }
  /// Where the document's sections, runs and cells are taken from.
  TScoutArena& Arena() { return arena_; }
  /// Where the text sections keep their characters.
  TTextStore& Texts() { return texts_; }
  /// The measures of a font, kept per font.
  const TFontMetricsInfo& Metrics(const TFontSpec& font);
  /// The record runs in the font share, measured when first asked for; it
  /// stays while the document's content does.
  const TRunFace* Face(const TMyFont& font);
  /// The number of the record runs with the link share, from 1; 0 when URL
  /// and target are both empty. It stays while the document's content does.
  uint32_t LinkNumber(const TUrlTarget& link);
  /// The record of a link number LinkNumber gave.
  const TUrlTarget& NumberedLink(uint32_t number) const { return records_->Links[number - 1]; }

  void ClearContent();
  void SetDefaults(const QString& fontName, const QString& preFontName, TColor background, TColor hotSpotColor,
                   TColor fontColor, int32_t fontSize);
  void SetBackgroundColor(TColor color);
  void SetBackgroundImageName(const QString& name);
  /// The background image, loaded on the first call after a name was set.
  QImage GetBackgroundImage();
  void SetScrollTop(int32_t y);
  int32_t SectionTop(int index) const;
  int32_t SelectedTextLength();
  /// Sizes the forms' controls, then lays the cell out; 0 on any failure.
  int32_t Layout(int32_t y, int32_t width, int32_t& maxWidth, int32_t& curPos);
  /// A layout in slices, for a long page shown while the rest is laid out:
  /// BeginLayout, then ContinueLayout until it answers true. Meanwhile only
  /// the sections laid out so far are drawn. Layout (all at once) ends it.
  void BeginLayout(int32_t width);
  /// Lays out sections until the deadline has passed, but at least until
  /// the laid part reaches below untilY and holds the section at
  /// untilIndex; true once every section is laid out.
  bool ContinueLayout(const QDeadlineTimer& deadline, int32_t untilY = -1, int untilIndex = -1);
  bool LayoutComplete() const { return !slicing_; }
  /// The sections laid out so far (all of them once complete).
  int LaidCount() const { return slicing_ ? slicing_->Next : Count(); }
  /// The height and widest line of what is laid out so far.
  int32_t LaidSoFar(int32_t& maxWidth) const;
  /// Draws the sections; form controls are only recorded where they go,
  /// for ApplyControlPlacements to move once the painting is over.
  int32_t Draw(TScoutCanvas& canvas, const QRect& clip, int32_t clipWidth, int32_t x, int32_t y);
  /// Records that a paint put a control at (x, y) of the panel.
  void PlaceControl(TFormControlObj* control, int32_t x, int32_t y);
  /// Moves and shows the controls the last paint placed; after a scroll,
  /// hides those it did not place. Call it after the paint, never inside it.
  void ApplyControlPlacements();
  /// The bitmap of an image source: from the cache, the view's request
  /// handler or the image readers; null when it cannot be had.
  QImage ObtainBitmap(const QString& source, uint8_t& transparency, QImage& mask);

 private:
  TTextMeasurer* measurer_;
  TScoutArena arena_;
  TTextStore texts_;
  QHash<TFontSpec, TFontMetricsInfo> metrics_;
  // Kept by the arena as well, so sections taken out of the document keep
  // their fonts and links after it is gone.
  std::shared_ptr<TRunRecords> records_;
  void NewRecords();
  struct TPlacement {
    TFormControlObj* Control;
    int32_t X, Y;
  };
  std::vector<TPlacement> placements_;
  // Where each section starts below the document's top, and the lowest
  // point any section up to it reaches, so a paint finds the first section
  // it touches without visiting every one above it. Worked out again when
  // the generation or the number of sections differs from Generation and
  // Count.
  struct TDrawIndex {
    uint32_t Generation = 0;
    int Count = -1;
    bool Usable = false;
    std::vector<int32_t> Top, Reach;
    int32_t Height = 0;
  };
  TDrawIndex drawIndex_;
  void UpdateDrawIndex();
  void PrepareControls();
  struct TSlicing {
    int Next = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t MaxWidth = 0;
    int32_t Pos = 0;
  };
  std::optional<TSlicing> slicing_;
};

/// A new object of the document, taken from its arena.
template <typename T, typename... Args>
std::unique_ptr<T> MakeInDocument(TSectionList& document, Args&&... args) {
  static_assert(alignof(T) <= TScoutArena::kAlignment, "an arena aligns objects to a pointer's width");
  return std::unique_ptr<T>(new (document.Arena()) T(std::forward<Args>(args)...));
}
/// The same where the document may be missing; then from the heap.
template <typename T, typename... Args>
std::unique_ptr<T> MakeInDocument(TSectionList* document, Args&&... args) {
  if (!document) return std::make_unique<T>(std::forward<Args>(args)...);
  return MakeInDocument<T>(*document, std::forward<Args>(args)...);
}

/// The settings a view gives a fresh document before it reads a page.
struct TViewDefaults {
  QString FontName = QStringLiteral("Times New Roman");
  QString PreFontName = QStringLiteral("Courier New");
  TColor Background = clBtnFace;
  TColor HotSpotColor = clBlue;
  TColor FontColor = clBtnText;
  int32_t FontSize = 12;
};
/// Empties the document and applies the defaults, as a view does before a load.
void PrepareDocument(TSectionList& document, const TViewDefaults& defaults = TViewDefaults());

/// A colour as "#RRGGBB", or a system colour by its name ("clBtnText").
QString ColorName(TColor color);

}  // namespace tabrix::scout
